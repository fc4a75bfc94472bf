/*
 * Describes a renderer to the scene loader in two stages. The field readers store the shape and
 * colour as written; the check then validates them with the extents and centre, and derives the
 * enum and colour values from the texts. Changing a text after loading does not by itself update
 * its derived value.
 */
#include "scene/parts/renderer.h"

#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "scene/registry.h"

namespace convoy {

const char* shape_name(Renderer::Shape shape) {
  switch (shape) {
    case Renderer::Shape::kBox:
      return "box";
    case Renderer::Shape::kCylinder:
      return "cylinder";
    case Renderer::Shape::kSphere:
      return "sphere";
    case Renderer::Shape::kPlane:
      return "plane";
    // kCount only marks the end of the enum, so it has no name and falls through to the null
    // result.
    case Renderer::Shape::kCount:
      break;
  }
  return nullptr;
}

void Renderer::describe(ClassBuilder<Renderer>& c) {
  c.field("materials", "list of material", [](Renderer& r, const JsonView& j, FieldContext& ctx) {
    detail::each_element(j, ctx, [&](std::size_t, const JsonView& e) {
      MaterialRef m = detail::read_material(e, ctx);
      // read_material returns an empty reference for a JSON null, which would otherwise end up in
      // the list.
      if (!m) ctx.fail("a renderer's materials may not be null");
      r.shared_materials.push_back(std::move(m));
    });
  });
  c.field("shape", &Renderer::shape_name)
      .field("size", &Renderer::size)
      .field("color", &Renderer::color_text);
  c.field("center", &Renderer::center).field("visible", &Renderer::visible);
  c.check([](Renderer& r, FieldContext& ctx) {
    bool known = false;
    // Stops before kCount, whose name is a null pointer that a std::string must not be compared
    // with. The convoy:: qualifier is needed because the plain name finds the member string here.
    for (int s = 0; s < static_cast<int>(Shape::kCount); ++s)
      if (r.shape_name == convoy::shape_name(static_cast<Shape>(s))) {
        r.shape = static_cast<Shape>(s);
        known = true;
      }
    if (!known)
      ctx.fail_at("shape",
                  fmt::format("unknown shape \"{}\" (box, cylinder, sphere or plane)", r.shape_name));
    const bool flat = r.shape == Shape::kPlane;
    for (int i = 0; i < 3; ++i) {
      // With size [10, 0, 10] a plane passes, since index 1 is skipped, while a box fails on its
      // height.
      const float v = r.size[i];
      // A plane has no height; every other extent must be a real, positive length.
      if (flat && i == 1) continue;
      if (!std::isfinite(v) || v <= 0.0f)
        ctx.fail_at("size", fmt::format("size [{}, {}, {}] needs finite extents above 0", r.size.x, r.size.y,
                                        r.size.z));
    }
    if (!std::isfinite(r.center.x) || !std::isfinite(r.center.y) || !std::isfinite(r.center.z))
      ctx.fail_at("center", "the centre must be finite");
    r.color = checked_color(r.color_text, "color", ctx);
  });
}

}  // namespace convoy
