#pragma once
// A renderer and the materials it shares with other renderers and the sky.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/math.h"
#include "scene/part.h"
#include "scene/parts/color.h"

namespace convoy {

template <class T>
class ClassBuilder;

// A material shared by renderers and skies; changing it changes it for every user.
struct Material {
  std::string name;
  int32_t render_queue = 2000;
};
using MaterialRef = std::shared_ptr<Material>;

// Draws its object as a shape of a size and colour, with shared materials. The shape is centred on
// `center` in the object's frame (as a collider's is) and turns with it; a plane lies flat (its size's y
// is ignored).
class Renderer : public Part {
 public:
  static void describe(ClassBuilder<Renderer>& c);
  static constexpr const char* kTypeName = "Renderer";
  enum class Shape : uint8_t { kBox, kCylinder, kSphere, kPlane, kCount };
  std::vector<MaterialRef> shared_materials;
  // As written in the scene file ("shape", "size", "color"), checked when the part is read.
  std::string shape_name = "box";
  Vec3 size{1.0f};
  Vec3 center{0.0f};
  std::string color_text = "#9a9a9a";
  // Derived from the two texts by the check, so drawing parses nothing.
  Shape shape = Shape::kBox;
  Color color{0.6f, 0.6f, 0.6f, 1.0f};
  bool visible = true;  // scripts may hide the shape without hiding the object
};

// The scene-file name of a shape ("box", ...); nothing for an unknown name.
const char* shape_name(Renderer::Shape shape);

}  // namespace convoy
