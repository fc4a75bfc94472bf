#include "scene/parts/button.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "scene/registry.h"
#include "scene/world.h"

namespace convoy {

namespace {

// {"target": id, "op": "Class.Operation", "arg": n}: the operation must exist on a script of the target,
// and take "arg" exactly when it takes an integer. A target written "@TAG" is whatever shown object
// carries the tag when the button is used; only the class and operation can be checked here.
ButtonBinding read_binding(const nlohmann::json& b, FieldContext& ctx) {
  if (!b.is_object()) ctx.fail("a binding must be a JSON object with \"target\" and \"op\"");
  for (auto it = b.begin(); it != b.end(); ++it)
    if (it.key() != "target" && it.key() != "op" && it.key() != "arg")
      ctx.fail(fmt::format("unknown field \"{}\"", it.key()));
  if (!b.contains("target") || !b.contains("op")) ctx.fail("a binding needs \"target\" and \"op\"");
  std::string tag;
  GameObject* target = nullptr;
  if (b["target"].is_string() && b["target"].get_ref<const std::string&>().starts_with('@')) {
    tag = b["target"].get<std::string>().substr(1);
    if (tag.empty()) ctx.fail("\"@\" needs a tag after it");
  } else {
    target = detail::read_object(b["target"], ctx);
    if (!target) ctx.fail("a binding needs a target object");
  }
  const std::string op = detail::read_string(b["op"], ctx);
  const auto dot = op.find('.');
  if (dot == std::string::npos) ctx.fail(fmt::format("\"{}\" must be written Class.Operation", op));
  const std::string cls = op.substr(0, dot), name = op.substr(dot + 1);
  const ClassInfo* info = Registry::global().find(cls);
  if (!info || info->kind != PartKind::kScript) ctx.fail(fmt::format("unknown class \"{}\"", cls));
  Part* script = target ? target->find_part(*info) : nullptr;
  if (target && !script) ctx.fail(fmt::format("object \"{}\" has no {} part", target->name(), cls));
  const OpInfo* oi = info->find_op(name);
  if (!oi) ctx.fail(fmt::format("class {} has no operation \"{}\"", cls, name));
  ButtonBinding binding{Ref<Part>(script), oi, std::nullopt, std::move(tag), info};
  if (b.contains("arg")) {
    if (!oi->takes_int) ctx.fail(fmt::format("operation {} takes no argument", op));
    binding.arg = detail::read_int(b["arg"], ctx);
  } else if (oi->takes_int) {
    ctx.fail(fmt::format("operation {} needs an integer \"arg\"", op));
  }
  return binding;
}

}  // namespace

void Button::describe(ClassBuilder<Button>& c) {
  c.field("interactable", &Button::interactable);
  const std::pair<const char*, std::vector<ButtonBinding> Button::*> lists[] = {
      {"onClick", &Button::bindings},
      {"onPress", &Button::press_bindings},
      {"onRelease", &Button::release_bindings}};
  for (const auto& [name, member] : lists) {
    c.field(
        name, "list of bindings",
        [name = std::string(name), member = member](Button& button, const nlohmann::json& j,
                                                    FieldContext& ctx) {
          const std::size_t n = detail::array_size(j, ctx);
          for (std::size_t i = 0; i < n; ++i) {
            ctx.at_field(fmt::format("{}[{}]", name, i));
            (button.*member).push_back(read_binding(detail::array_at(j, i), ctx));
          }
        },
        /*late=*/true);
  }
}

bool Button::click() { return world().click(*this); }
bool Button::press() { return world().press(*this); }
bool Button::release() { return world().release(*this); }

}  // namespace convoy
