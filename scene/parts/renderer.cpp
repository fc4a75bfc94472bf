#include "scene/parts/renderer.h"

#include <nlohmann/json.hpp>

#include "scene/registry.h"

namespace convoy {

void Renderer::describe(ClassBuilder<Renderer>& c) {
  c.field("materials", "list of material", [](Renderer& r, const nlohmann::json& j, FieldContext& ctx) {
    const std::size_t n = detail::array_size(j, ctx);
    for (std::size_t i = 0; i < n; ++i) {
      MaterialRef m = detail::read_material(detail::array_at(j, i), ctx);
      if (!m) ctx.fail("a renderer's materials may not be null");
      r.shared_materials.push_back(std::move(m));
    }
  });
}

}  // namespace convoy
