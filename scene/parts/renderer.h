#pragma once
// A renderer and the materials it shares with other renderers and the sky.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/part.h"

namespace convoy {

template <class T>
class ClassBuilder;

// A material shared by renderers and skies; changing it changes it for every user.
struct Material {
  std::string name;
  int32_t render_queue = 2000;
};
using MaterialRef = std::shared_ptr<Material>;

// Draws its object with shared materials.
class Renderer : public Part {
 public:
  static void describe(ClassBuilder<Renderer>& c);
  static constexpr const char* kTypeName = "Renderer";
  std::vector<MaterialRef> shared_materials;
};

}  // namespace convoy
