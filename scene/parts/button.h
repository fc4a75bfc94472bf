#pragma once
// A button and its click bindings.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/handle.h"
#include "scene/part.h"

namespace convoy {

template <class T>
class ClassBuilder;

struct OpInfo;

// One click binding: a named operation of a script part, with its optional integer argument.
struct ButtonBinding {
  Ref<Part> target;  // a script part
  const OpInfo* op = nullptr;
  std::optional<int32_t> arg;
};

// A button: a click runs its bindings in order, only while it is interactable and its object shown.
class Button : public Part {
 public:
  static void describe(ClassBuilder<Button>& c);
  static constexpr const char* kTypeName = "Button";
  bool interactable = true;
  std::vector<ButtonBinding> bindings;
  // Held down by a pointer or a scenario right now (steering and pedal buttons act while held).
  bool held = false;
  // Returns false when the click was refused (not interactable or not shown).
  bool click();
};

}  // namespace convoy
