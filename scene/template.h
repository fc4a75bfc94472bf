#pragma once
// A spawnable object description: a scene file's template, which a script holds in a field and the
// runtime spawns copies of.

#include <memory>
#include <string>

#include "core/math.h"

namespace convoy {

class GameObject;
class World;

class Template {
 public:
  virtual ~Template() = default;
  virtual const std::string& id() const = 0;
  // Creates the copy (not yet activated) at a world placement and returns its root.
  virtual GameObject& instantiate(World& world, Vec3 position, Quat rotation) const = 0;
};
using TemplateRef = std::shared_ptr<const Template>;

}  // namespace convoy
