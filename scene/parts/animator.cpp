/*
 * Loads an animator's named flags from JSON and answers lookups by scanning a list. Loading uses
 * the same set_bool as other callers, which overwrites a known name, so each name is stored once.
 */
#include "scene/parts/animator.h"

#include <algorithm>
#include <vector>

#include "scene/json_view.h"
#include "scene/registry.h"

namespace convoy {

void Animator::describe(ClassBuilder<Animator>& c) {
  c.field("enabled", &Animator::enabled);
  c.field(
      "parameters", "object of names to true or false",
      [](Animator& a, const JsonView& j, FieldContext& ctx) {
        if (!j.is_object()) ctx.fail("expected a JSON object of names to true or false");
        // In sorted order, as the loader has always read them: the first bad one is the one reported.
        std::vector<std::pair<std::string_view, JsonView>> params;
        j.each_member([&](std::string_view key, const JsonView& value) { params.emplace_back(key, value); });
        // Stability matters for repeated names: {"a":true,"a":false} keeps its file order, so the
        // later false is set last and stays.
        std::stable_sort(params.begin(), params.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [key, value] : params) a.set_bool(std::string(key), detail::read_bool(value, ctx));
      });
}

void Animator::set_bool(const std::string& name, bool value) {
  for (auto& [k, v] : params_) {
    if (k == name) {
      v = value;
      return;
    }
  }
  params_.emplace_back(name, value);
}

bool Animator::get_bool(const std::string& name) const {
  for (const auto& [k, v] : params_)
    if (k == name) return v;
  // A name that was never set reads the same as one set to false.
  return false;
}

}  // namespace convoy
