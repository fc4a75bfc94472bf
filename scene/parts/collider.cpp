/*
 * Sets how a collider is read from a scene file: the shape through a reader of its own, the rest
 * as plain members.
 */
#include "scene/parts/collider.h"

#include "scene/registry.h"

namespace convoy {

void Collider::describe(ClassBuilder<Collider>& c) {
  // FieldCodec has no specialisation for the enum, so the name is mapped by hand; without this key
  // the shape stays kBox.
  c.field("shape", "\"box\" or \"sphere\"", [](Collider& col, const JsonView& j, FieldContext& ctx) {
    const std::string name = detail::read_string(j, ctx);
    if (name == "sphere")
      col.shape = Shape::kSphere;
    else if (name == "box")
      col.shape = Shape::kBox;
    else
      ctx.fail("expected \"box\" or \"sphere\"");
  });
  c.field("center", &Collider::center)
      .field("size", &Collider::size)
      .field("radius", &Collider::radius)
      .field("trigger", &Collider::trigger)
      .field("enabled", &Collider::enabled);
}

}  // namespace convoy
