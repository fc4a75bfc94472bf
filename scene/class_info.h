#pragma once
// What the registry knows of a part class, built-in part or script: its name and type key, how to
// make one, its fields (so scene files can set them), its named operations (for buttons, delayed calls
// and scenarios) and its hooks. A class fills it in through its `describe` (scene/class_builder.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/string_hash.h"
#include "scene/part.h"

namespace convoy {

class FieldContext;
class GameObject;
// A value of a scene file (scene/json_view.h); readers that look inside one include that header.
class JsonView;
// The frame loops of a script class, which the runtime defines and runs (runtime/hook_run.h); a
// class's description only carries them.
struct FrameHooks;

using HookFn = void (*)(Part&);
using ContactFn = void (*)(Part&, GameObject&);

struct OpInfo {
  std::string name;
  bool takes_int = false;
  std::function<void(Part&, std::optional<int32_t>)> invoke;
};

struct FieldInfo {
  std::string name;
  uint64_t name_head = 0;  // string_head(name), set when the field is added: a loader matches keys by it
  std::string type;        // for messages: "int", "object", "list of object", ...
  std::function<void(Part&, const JsonView&, FieldContext&)> read;
  std::function<void(Part&)> bind_name;  // gives handles and lists their name for fault messages
  // Read once every part of the file exists (a button's bindings name operations of other parts).
  bool late = false;
};

enum class PartKind : uint8_t { kBuiltIn, kScript };

struct ClassInfo {
  std::string name;
  const void* key = nullptr;
  PartKind kind = PartKind::kBuiltIn;
  std::unique_ptr<Part> (*make)() = nullptr;  // a plain call: one per part of every load
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  // After a built-in part's fields are read: checks across fields (a slider's range).
  std::function<void(Part&, FieldContext&)> check;
  // A script's "enabled" flag, set by the runtime that owns scripts.
  void (*set_enabled)(Part&, bool) = nullptr;
  HookFn on_create = nullptr;
  HookFn on_show = nullptr;
  HookFn on_hide = nullptr;
  HookFn on_start = nullptr;
  // A script's on_frame and on_late_frame loops; nullptr for a built-in part.
  const FrameHooks* frame_hooks = nullptr;
  ContactFn on_trigger_enter = nullptr;
  ContactFn on_collision_enter = nullptr;

  const OpInfo* find_op(std::string_view name) const;
  const FieldInfo* find_field(std::string_view name) const;
  // The index of the field named `wanted`, fields.size() when there is none; the scene loader's lookup.
  // Files mostly name a class's fields in the order the class gives them, so the one after the field
  // found last (`hint`) is tried first; names are told apart by length and head (string_head), which
  // settle a name of up to 8 bytes without a call to memcmp. A class has no two fields of one name.
  std::size_t field_index(std::string_view wanted, std::size_t hint) const {
    const std::size_t n = fields.size();
    const uint64_t head = string_head(wanted);
    const auto named = [&](std::size_t f) {
      const FieldInfo& field = fields[f];
      return field.name.size() == wanted.size() && field.name_head == head &&
             (wanted.size() <= kStringHead ||
              std::string_view(field.name).substr(kStringHead) == wanted.substr(kStringHead));
    };
    if (hint < n && named(hint)) return hint;
    for (std::size_t f = 0; f < n; ++f)
      if (named(f)) return f;
    return n;
  }
};

// A class that would register a name twice (a class, a field or an operation) is refused.
[[noreturn]] void throw_registration_error(const std::string& cls, const char* what, const std::string& name);

}  // namespace convoy
