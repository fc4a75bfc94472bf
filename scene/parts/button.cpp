/*
 * Turns a button's JSON lists into bindings and hands its clicks, presses and releases to the
 * world. Each entry is resolved in order, target, class, operation, then argument, and the first
 * mismatch ends the reading with a message. What can be looked up is stored in the binding as
 * pointers, so using it needs no search by class or operation name.
 */
#include "scene/parts/button.h"

#include <fmt/format.h>

#include "scene/json_view.h"
#include "scene/registry.h"
#include "scene/world.h"

namespace convoy {

namespace {

// {"target": id, "op": "Class.Operation", "arg": n}: the operation must exist on a script of the target,
// and take "arg" exactly when it takes an integer. A target written "@TAG" is whatever shown object
// carries the tag when the button is used; only the class and operation can be checked here.
ButtonBinding read_binding(const JsonView& b, FieldContext& ctx) {
  if (!b.is_object()) ctx.fail("a binding must be a JSON object with \"target\" and \"op\"");
  std::array<std::optional<JsonView>, 3> member;
  const UnknownKey unknown = b.pick<3>({"target", "op", "arg"}, member);
  const auto& [target_value, op_value, arg_value] = member;
  // Checked before missing members, so a misspelt "opp" is itself reported and not the lack of
  // "op".
  if (unknown) ctx.fail(fmt::format("unknown field \"{}\"", unknown.key()));
  if (!target_value || !op_value) ctx.fail("a binding needs \"target\" and \"op\"");
  std::string tag;
  GameObject* target = nullptr;
  // "@Door" leaves target null and keeps the tag "Door"; any other value must resolve to an object
  // now.
  if (target_value->is_string() && target_value->string().starts_with('@')) {
    tag = std::string(target_value->string().substr(1));
    if (tag.empty()) ctx.fail("\"@\" needs a tag after it");
  } else {
    target = detail::read_object(*target_value, ctx);
    if (!target) ctx.fail("a binding needs a target object");
  }
  const std::string op = detail::read_string(*op_value, ctx);
  // The first dot splits the text, so "A.B.C" means class "A" and operation "B.C".
  const auto dot = op.find('.');
  if (dot == std::string::npos) ctx.fail(fmt::format("\"{}\" must be written Class.Operation", op));
  const std::string cls = op.substr(0, dot), name = op.substr(dot + 1);
  const ClassInfo* info = Registry::global().find(cls);
  if (!info || info->kind != PartKind::kScript) ctx.fail(fmt::format("unknown class \"{}\"", cls));
  // The script must already be attached to the target to be found here. With a tag there is no
  // object to search, so script stays null and the binding carries the tag and class instead.
  Part* script = target ? target->find_part(*info) : nullptr;
  if (target && !script) ctx.fail(fmt::format("object \"{}\" has no {} part", target->name(), cls));
  const OpInfo* oi = info->find_op(name);
  if (!oi) ctx.fail(fmt::format("class {} has no operation \"{}\"", cls, name));
  ButtonBinding binding{Ref<Part>(script), oi, std::nullopt, std::move(tag), info};
  if (arg_value) {
    if (!oi->takes_int) ctx.fail(fmt::format("operation {} takes no argument", op));
    binding.arg = detail::read_int(*arg_value, ctx);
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
    // The reader holds its own copies of name and member, since it runs after this function's
    // local table is gone.
    c.field(
        name, "list of bindings",
        [name = std::string(name), member = member](Button& button, const JsonView& j, FieldContext& ctx) {
          detail::each_element(j, ctx, [&](std::size_t i, const JsonView& b) {
            // Set before the entry is read, so a failure in the third click binding is placed at
            // onClick[2].
            ctx.at_field(fmt::format("{}[{}]", name, i));
            (button.*member).push_back(read_binding(b, ctx));
          });
        },
        /*late=*/true);
  }
}

bool Button::click() { return world().click(*this); }
bool Button::press() { return world().press(*this); }
bool Button::release() { return world().release(*this); }

}  // namespace convoy
