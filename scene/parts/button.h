#pragma once
// A button and its click bindings.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/handle.h"
#include "scene/part.h"

namespace convoy {

template <class T>
class ClassBuilder;

struct OpInfo;

struct ClassInfo;

// One click binding: a named operation of a script part, with its optional integer argument. A
// binding addresses either one script part, or (with `tag` set) the script of class `cls` on whatever
// shown object carries the tag when the button is used: a panel shared by every level reaches the
// running level's controller, a control reaches the vehicle the player chose.
struct ButtonBinding {
  ButtonBinding() = default;
  ButtonBinding(Ref<Part> target_part, const OpInfo* operation, std::optional<int32_t> argument,
                std::string target_tag = {}, const ClassInfo* target_class = nullptr)
      : target(std::move(target_part)),
        op(operation),
        arg(argument),
        tag(std::move(target_tag)),
        cls(target_class) {}

  Ref<Part> target;  // a script part
  const OpInfo* op = nullptr;
  std::optional<int32_t> arg;
  std::string tag;
  const ClassInfo* cls = nullptr;
};

// A button: a click runs its bindings in order, only while it is interactable and its object shown.
// Pressing and releasing run bindings of their own under the same rule, for buttons that are held
// (a click is a press and release over the button, which a viewer reports as well).
class Button : public Part {
 public:
  static void describe(ClassBuilder<Button>& c);
  static constexpr const char* kTypeName = "Button";
  bool interactable = true;
  std::vector<ButtonBinding> bindings;  // on click
  std::vector<ButtonBinding> press_bindings;
  std::vector<ButtonBinding> release_bindings;
  // Held down by a pointer or a scenario right now (steering and pedal buttons act while held).
  bool held = false;
  // Each returns false when refused (not interactable or not shown).
  bool click();
  bool press();
  bool release();
};

}  // namespace convoy
