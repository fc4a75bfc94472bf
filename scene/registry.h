#pragma once
// Registration of part classes by name, built-in parts and scripts alike: their fields (so scene files
// can set them), their named operations (for buttons, delayed calls and scenarios) and their hooks. Each
// class does this in a `describe` function beside its code; the scene-file loader reads every part
// through these descriptions, so a new part kind is one description and no loader change.
//
// A built-in part's fields sit in the part's own JSON object ({"type": "Text", "text": "0:00"}); a
// script's sit under "fields", beside its "enabled" flag.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/list.h"
#include "core/string_hash.h"
#include "scene/object.h"
#include "scene/parts.h"

namespace convoy {

// A value of a scene file (scene/json_view.h); readers that look inside one include that header.
class JsonView;

// A spawnable object description (a scene file's template).
class Template {
 public:
  virtual ~Template() = default;
  virtual const std::string& id() const = 0;
  // Creates the copy (not yet activated) at a world placement and returns its root.
  virtual GameObject& instantiate(World& world, Vec3 position, Quat rotation) const = 0;
};
using TemplateRef = std::shared_ptr<const Template>;

// What a field needs while it is read from a scene file: ids resolved to objects, materials and
// templates, and a way to fail that names the file, object, part and field.
class FieldContext {
 public:
  virtual ~FieldContext() = default;
  virtual GameObject* object(std::string_view id) = 0;
  virtual MaterialRef material(std::string_view id) = 0;
  virtual TemplateRef prefab(std::string_view id) = 0;
  // The part of a class (by its type key) on an object the file names. The loader knows the parts it
  // made and finds one without visiting the parts before it, each a cache miss in a large scene.
  virtual Part* part_of(const GameObject& object, const void* key) {
    for (const auto& p : object.parts())
      if (p->type_key() == key) return p.get();
    return nullptr;
  }
  // The world and id of an object the file names, for the handles fields keep. The loader knows them
  // without reading the object, which is a cache miss per reference in a large scene.
  virtual World* world_of_named(const GameObject& object, ObjectId& id) {
    id = object.id();
    return &object.world();
  }
  // Throws the loader's error for the field being read.
  [[noreturn]] void fail(const std::string& what) {
    raise(what);
    std::abort();  // raise always throws
  }
  // Names the field that later failures are about (an element of a list field, say).
  void at_field(const std::string& field) { enter_field(field); }
  // The same for another field of the part being read (a check across fields).
  [[noreturn]] void fail_at(const std::string& field, const std::string& what) {
    enter_field(field);
    fail(what);
  }

 protected:
  virtual void raise(const std::string& what) = 0;
  virtual void enter_field(const std::string& field) = 0;
};

using HookFn = void (*)(Part&);
using ContactFn = void (*)(Part&, GameObject&);

// One entry of the runtime's dense frame-hook lists (runtime/hook_list.h), which are in creation order.
struct HookSlot {
  Part* part;                // the script while it is runnable, else nullptr: a skipped entry costs no trip
  const GameObject* object;  // the script's owner, so the loop can fetch it ahead without reading the script
};
// Runs the hooks of the entries [from, end) of `list`, which are all scripts of one class, so the hook
// itself is inlined into the loop: one call per run of a class rather than one per script. A hook that
// throws leaves `at` on its own entry for the one fault boundary around the whole pass; the place is
// written as the fault passes through, so the loop stores nothing per entry. The list is indexed afresh
// for each entry: a hook may add scripts, and so move it.
using HookRun = void (*)(const std::vector<HookSlot>& list, std::size_t from, std::size_t end,
                         bool fetch_ahead, std::size_t& at);

namespace detail {
struct CallOnFrame {
  template <class T>
  void operator()(T& script) const {
    script.on_frame();
  }
};
struct CallOnLateFrame {
  template <class T>
  void operator()(T& script) const {
    script.on_late_frame();
  }
};
// Scripts and their objects are separate allocations, each reached through a pointer, so a big scene
// waits on memory twice per script. With `fetch_ahead` both are fetched ahead from the entry itself (an
// address read from the script, as before, was one more wait). The distance covers a trip to the
// last-level cache with the few nanoseconds a hook takes: at 100,000 scripts 32 entries ahead took a
// sixth off 16 ahead. The caller leaves it off for a scene small enough to stay in the caches, where the
// two fetch instructions an entry cost more than they save.
template <class T, class Call>
void run_hooks_of(const std::vector<HookSlot>& list, std::size_t from, std::size_t end, bool fetch_ahead,
                  std::size_t& at) {
  constexpr std::size_t kAhead = 32;
  auto run = [&](std::size_t i) {
    const HookSlot& e = list[i];
    if (e.part) Call{}(static_cast<T&>(*e.part));
  };
  std::size_t i = from;
  try {
    if (fetch_ahead) {
      for (; i + kAhead < end; ++i) {
        __builtin_prefetch(list[i + kAhead].part);
        __builtin_prefetch(list[i + kAhead].object);
        run(i);
      }
    }
    for (; i < end; ++i) run(i);
  } catch (...) {
    at = i;
    throw;
  }
  at = end;
}
}  // namespace detail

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
  HookRun on_frame = nullptr;
  HookRun on_late_frame = nullptr;
  ContactFn on_trigger_enter = nullptr;
  ContactFn on_collision_enter = nullptr;

  const OpInfo* find_op(std::string_view name) const;
  const FieldInfo* find_field(std::string_view name) const;
};

// A class that would register a name twice (a class, a field or an operation) is refused.
[[noreturn]] void throw_registration_error(const std::string& cls, const char* what, const std::string& name);

// How a field type is read from JSON. Specialised below for every type a script field may have.
template <class T>
struct FieldCodec;

namespace detail {
int32_t read_int(const JsonView& j, FieldContext& ctx);
float read_float(const JsonView& j, FieldContext& ctx);
bool read_bool(const JsonView& j, FieldContext& ctx);
std::string read_string(const JsonView& j, FieldContext& ctx);
Vec3 read_vec3(const JsonView& j, FieldContext& ctx);
GameObject* read_object(const JsonView& j, FieldContext& ctx);  // nullptr for JSON null
MaterialRef read_material(const JsonView& j, FieldContext& ctx);
TemplateRef read_template(const JsonView& j, FieldContext& ctx);
std::size_t array_size(const JsonView& j, FieldContext& ctx);
// Calls `each(context, index, element)` for every element of a list (failing on anything else).
void each_element(const JsonView& j, FieldContext& ctx, void* context,
                  void (*each)(void* context, std::size_t i, const JsonView& element));
template <class F>
void each_element(const JsonView& j, FieldContext& ctx, F&& f) {
  using Fn = std::remove_reference_t<F>;
  each_element(j, ctx, &f, [](void* c, std::size_t i, const JsonView& e) { (*static_cast<Fn*>(c))(i, e); });
}
[[noreturn]] void fail_missing_part(FieldContext& ctx, const GameObject& o, const char* type);
}  // namespace detail

const char* type_name_for_key(const void* key);

template <>
struct FieldCodec<int32_t> {
  static std::string type() { return "int"; }
  static int32_t read(const JsonView& j, FieldContext& c) { return detail::read_int(j, c); }
};
template <>
struct FieldCodec<float> {
  static std::string type() { return "float"; }
  static float read(const JsonView& j, FieldContext& c) { return detail::read_float(j, c); }
};
template <>
struct FieldCodec<bool> {
  static std::string type() { return "bool"; }
  static bool read(const JsonView& j, FieldContext& c) { return detail::read_bool(j, c); }
};
template <>
struct FieldCodec<std::string> {
  static std::string type() { return "string"; }
  static std::string read(const JsonView& j, FieldContext& c) { return detail::read_string(j, c); }
};
template <>
struct FieldCodec<Vec3> {
  static std::string type() { return "vector"; }
  static Vec3 read(const JsonView& j, FieldContext& c) { return detail::read_vec3(j, c); }
};
template <>
struct FieldCodec<MaterialRef> {
  static std::string type() { return "material"; }
  static MaterialRef read(const JsonView& j, FieldContext& c) { return detail::read_material(j, c); }
};
template <>
struct FieldCodec<TemplateRef> {
  static std::string type() { return "template"; }
  static TemplateRef read(const JsonView& j, FieldContext& c) { return detail::read_template(j, c); }
};
template <class T>
struct FieldCodec<Ref<T>> {
  static std::string type() {
    if constexpr (std::is_same_v<T, GameObject>)
      return "object";
    else
      return std::string("part ") + part_label();
  }
  static const char* part_label() {
    if constexpr (requires { T::kTypeName; })
      return T::kTypeName;
    else
      return type_name_for_key(part_type_key<T>());
  }
  static Ref<T> read(const JsonView& j, FieldContext& c) {
    GameObject* o = detail::read_object(j, c);
    if (!o) return {};
    ObjectId id;
    World* world = c.world_of_named(*o, id);
    if constexpr (std::is_same_v<T, GameObject>) {
      return Ref<GameObject>(o, world, id);
    } else {
      T* part = static_cast<T*>(c.part_of(*o, part_type_key<T>()));
      if (!part) detail::fail_missing_part(c, *o, part_label());
      return Ref<T>(part, world, id);
    }
  }
};
template <class T>
struct FieldCodec<List<T>> {
  static std::string type() { return "list of " + FieldCodec<T>::type(); }
  static List<T> read(const JsonView& j, FieldContext& c) {
    List<T> out;
    out.items().reserve(detail::array_size(j, c));
    detail::each_element(j, c,
                         [&](std::size_t, const JsonView& e) { out.push_back(FieldCodec<T>::read(e, c)); });
    return out;
  }
};
template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string type() { return "list of " + FieldCodec<T>::type(); }
  static std::vector<T> read(const JsonView& j, FieldContext& c) {
    std::vector<T> out;
    out.reserve(detail::array_size(j, c));
    detail::each_element(j, c,
                         [&](std::size_t, const JsonView& e) { out.push_back(FieldCodec<T>::read(e, c)); });
    return out;
  }
};

// What a class's `describe` function receives.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  // Members may come from a shared base class of twin script classes.
  template <class M, class C>
  requires std::is_base_of_v<C, T> ClassBuilder& field(std::string name, M C::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = FieldCodec<M>::type();
    f.read = [member](Part& s, const JsonView& j, FieldContext& c) {
      static_cast<T&>(s).*member = FieldCodec<M>::read(j, c);
    };
    if constexpr (requires(M & m) { m.set_field_name(""); }) {
      // Names live in the registry for the whole program; handles and lists keep a pointer to them.
      const std::size_t index = info_.fields.size();
      ClassInfo* info = &info_;
      f.bind_name = [member, info, index](Part& s) {
        (static_cast<T&>(s).*member).set_field_name(info->fields[index].name.c_str());
      };
    }
    add_field(std::move(f));
    return *this;
  }

  // A field read by a function of its own, for what a plain member cannot hold (a shape named by a
  // string, a map of flags); `late` ones are read once every part of the file exists.
  ClassBuilder& field(std::string name, std::string type,
                      std::function<void(T&, const JsonView&, FieldContext&)> read, bool late = false) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = std::move(type);
    f.read = [read = std::move(read)](Part& s, const JsonView& j, FieldContext& c) {
      read(static_cast<T&>(s), j, c);
    };
    f.late = late;
    add_field(std::move(f));
    return *this;
  }
  ClassBuilder& check(std::function<void(T&, FieldContext&)> fn) {
    info_.check = [fn = std::move(fn)](Part& p, FieldContext& c) { fn(static_cast<T&>(p), c); };
    return *this;
  }

  template <class C>
  requires std::is_base_of_v<C, T> ClassBuilder& op(std::string name, void (C::*fn)()) {
    add_op(OpInfo{std::move(name), false,
                  [fn](Part& s, std::optional<int32_t>) { (static_cast<T&>(s).*fn)(); }});
    return *this;
  }
  template <class C>
  requires std::is_base_of_v<C, T> ClassBuilder& op(std::string name, void (C::*fn)(int32_t)) {
    add_op(OpInfo{std::move(name), true,
                  [fn](Part& s, std::optional<int32_t> a) { (static_cast<T&>(s).*fn)(a.value_or(0)); }});
    return *this;
  }

 private:
  // Two members of one name would make scene files and bindings ambiguous: the class is refused.
  void add_field(FieldInfo f) {
    if (info_.find_field(f.name)) throw_registration_error(info_.name, "field", f.name);
    f.name_head = string_head(f.name);
    info_.fields.push_back(std::move(f));
  }
  void add_op(OpInfo op) {
    if (info_.find_op(op.name)) throw_registration_error(info_.name, "operation", op.name);
    info_.ops.push_back(std::move(op));
  }
  ClassInfo& info_;
};

// Every registered part class (the built-in parts and the game's scripts), by name and by type.
class Registry {
 public:
  // The built-in parts are registered when it is first used.
  static Registry& global();

  // Registering the same class under the same name again is a no-op (each game folder's register
  // function may run more than once); another class under a taken name, or one class under two names,
  // is a registration error (std::logic_error), never a silent first-wins.
  template <class T>
  const ClassInfo& add(std::string name, PartKind kind) {
    if (const ClassInfo* existing = find(name)) {
      if (existing->key == part_type_key<T>()) return *existing;
      throw_registration_error(name, "class", "(a second class of this name)");
    }
    if (const ClassInfo* same = find_by_key(part_type_key<T>()))
      throw_registration_error(name, "class", "(already registered as " + same->name + ")");
    auto info = std::make_unique<ClassInfo>();
    info->name = std::move(name);
    info->key = part_type_key<T>();
    info->kind = kind;
    info->make = [] { return std::unique_ptr<Part>(std::make_unique<T>()); };
    if constexpr (requires(T & t) { t.set_enabled(true); })
      info->set_enabled = [](Part& p, bool enabled) { static_cast<T&>(p).set_enabled(enabled); };
    if constexpr (requires(T & t) { t.on_create(); })
      info->on_create = [](Part& s) { static_cast<T&>(s).on_create(); };
    if constexpr (requires(T & t) { t.on_show(); })
      info->on_show = [](Part& s) { static_cast<T&>(s).on_show(); };
    if constexpr (requires(T & t) { t.on_hide(); })
      info->on_hide = [](Part& s) { static_cast<T&>(s).on_hide(); };
    if constexpr (requires(T & t) { t.on_start(); })
      info->on_start = [](Part& s) { static_cast<T&>(s).on_start(); };
    if constexpr (requires(T & t) { t.on_frame(); })
      info->on_frame = &detail::run_hooks_of<T, detail::CallOnFrame>;
    if constexpr (requires(T & t) { t.on_late_frame(); })
      info->on_late_frame = &detail::run_hooks_of<T, detail::CallOnLateFrame>;
    if constexpr (requires(T & t, GameObject & o) { t.on_trigger_enter(o); })
      info->on_trigger_enter = [](Part& s, GameObject& o) { static_cast<T&>(s).on_trigger_enter(o); };
    if constexpr (requires(T & t, GameObject & o) { t.on_collision_enter(o); })
      info->on_collision_enter = [](Part& s, GameObject& o) { static_cast<T&>(s).on_collision_enter(o); };
    ClassBuilder<T> builder(*info);
    if constexpr (requires(ClassBuilder<T> & b) { T::describe(b); }) T::describe(builder);
    return insert(std::move(info));
  }

  const ClassInfo* find(std::string_view name) const;
  // By part type key; a name of its own, so a string literal never picks it over the name lookup.
  const ClassInfo* find_by_key(const void* key) const;
  template <class T>
  const ClassInfo& of() const {
    const ClassInfo* info = find_by_key(part_type_key<T>());
    if (!info) throw_fault("part class is not registered");
    return *info;
  }

 private:
  Registry() = default;
  const ClassInfo& insert(std::unique_ptr<ClassInfo> info);
  std::vector<std::unique_ptr<ClassInfo>> classes_;
  StringMap<const ClassInfo*> by_name_;
  std::unordered_map<const void*, const ClassInfo*> by_key_;
};

}  // namespace convoy
