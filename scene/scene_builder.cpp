#include "scene/scene_builder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <string_view>

#include <fmt/format.h>

#include "core/string_hash.h"
#include "scene/builder_tables.h"
#include "scene/field_codec.h"
#include "scene/json_file.h"
#include "scene/registry.h"
#include "scene/world.h"

namespace convoy {

namespace {

using Value = std::optional<JsonView>;

// A key against a name of the format; the name's length is known here, so the comparison is inlined.
template <std::size_t N>
bool is(std::string_view key, const char (&name)[N]) {
  return key.size() == N - 1 && __builtin_memcmp(key.data(), name, N - 1) == 0;
}

// Builds one list of object descriptions (a scene's or a template's) into a world. The file is walked
// in steps (objects, placements, parts, references), each over the parsed document, which costs no
// more than reading an array; what a step finds is kept for the next ones, so no key is looked up twice.
// What the later steps look up by an object's place in the file (its object, id, parts) sits in dense
// arrays of its own, so a reference to a random object touches a few small entries, not the object.
// A load stops at the first problem; a check (kCollect) notes each and goes on. Two builds of one
// class, so that the load's loops carry no trace of the check.
template <bool kCollect>
class Builder : public FieldContext {
 public:
  Builder(World& world, const std::string& file, const MaterialMap& materials, const TemplateSet& templates)
      : world_(world), file_(file), materials_(materials), templates_(templates) {}
  ~Builder() { BuilderTables::give_back(std::move(tables_)); }

  // A check that goes on past a problem of a placement, a part or a field, noting each (up to the
  // bound); a load stops at the first. An object's own keys (its id above all) still stop the check,
  // since what comes after them is read by the object's place in the file.
  void collect(SceneProblems& problems, std::size_t bound) {
    problems_ = &problems;
    bound_ = bound;
  }

  // Returns the objects in file order; no list at all is an empty one.
  std::vector<GameObject*> build(const Value& objects, const char* what) {
    in_list(what, 0);
    if (!objects) return {};
    if (!objects->is_array()) fail(fmt::format("\"{}\" must be a list of objects", what));
    const std::size_t n = objects->size();
    made_.reserve(n);
    lines_.reserve(n);
    ids_.reserve(n);
    descs_.reserve(n);
    world_.reserve_objects(n);
    // 1. Objects, so that every id resolves whatever the order of the file.
    objects->each_element([&](std::size_t i, const JsonView& d) {
      in_list(what, i);
      if (!d.is_object()) fail("must be a JSON object");
      // Filled where it stays: a copy would read its flags back as words right after storing them as
      // bytes, which stalls.
      Desc& desc = descs_.emplace_back();
      Value id, name, tag, shown;
      UnknownKey unknown;
      d.each_member([&](std::string_view key, const JsonView& v) {
        if (is(key, "id"))
          id = v;
        else if (is(key, "name"))
          name = v;
        else if (is(key, "tag"))
          tag = v;
        else if (is(key, "shown"))
          shown = v;
        else if (is(key, "parent"))
          desc.parent = v;
        else if (is(key, "position"))
          desc.position = v;
        else if (is(key, "rotation"))
          desc.rotation = v;
        else if (is(key, "parts"))
          desc.parts = v;
        else
          unknown.note(key);
      });
      if (!id || !id->is_string()) fail("needs an \"id\" string");
      desc.id = id->string();
      at_object(desc.id);
      if (unknown) fail(fmt::format("unknown field \"{}\"", unknown.key()));
      IdTable::Slot* slot = ids_.insert(desc.id);
      if (!slot) fail("duplicate object id");
      std::string object_name = name ? field_string(*name, "name") : std::string(desc.id);
      std::string object_tag = tag ? field_string(*tag, "tag") : std::string();
      bool is_shown = true;
      if (shown) {
        field_ = "shown";
        is_shown = detail::read_bool(*shown, *this);
        field_ = {};
      }
      GameObject& o = world_.create_object(std::move(object_name), std::move(object_tag), is_shown);
      made_.push_back(Made{&o, o.id()});
      slot->object = &o;
      slot->id = o.id();
    });
    // 2. Parents and placements, then 3. parts with what they hold themselves, object by object, so
    // that each object's part of the document is read while it is at hand. A failing part is
    // reported only once every later placement has been checked, as when all placements came first.
    for (std::size_t i = 0; i < n; ++i) {
      fetch_ahead(i);
      attempt([&] { place(i); });
      try {
        make_parts(i);
      } catch (...) {
        for (std::size_t j = i + 1; j < n; ++j) place(j);
        throw;
      }
    }
    // 4. What refers to other parts (they all exist now): script fields and button bindings.
    parts_done_ = true;
    for (std::size_t at = 0; at < later_.size(); ++at) {
      if (at + kLaterAhead < later_.size() && later_[at + kLaterAhead].object + 1 < n)
        fetch_document(later_[at + kLaterAhead].object);
      const Later& l = later_[at];
      at_part(descs_[l.object].id, l.index);
      at_type(l.info->name);
      attempt([&] {
        if (l.info->kind == PartKind::kBuiltIn) {
          read_late_fields(*l.info, *l.part, l.value);
        } else {
          read_script_fields(*l.info, *l.part, l.value);
        }
      });
    }
    std::vector<GameObject*> made(n);
    for (std::size_t i = 0; i < n; ++i) made[i] = made_[i].object;
    return made;
  }

  // The objects step 1 made are cold again by the time step 2 comes to them, and the parent's
  // id slot is a random read: each is fetched a few objects ahead, the object's own block first and the
  // block it points to once that has arrived.
  void fetch_ahead(std::size_t i) {
    constexpr std::size_t kObject = 8, kCold = 4;
    const std::size_t n = made_.size();
    if (i + kObject < n) __builtin_prefetch(made_[i + kObject].object, 1);
    if (i + kObject + 1 < n) fetch_document(i + kObject);
    if (i + kCold < n) {
      made_[i + kCold].object->prefetch_cold();
      const Value& parent = descs_[i + kCold].parent;
      if (parent && parent->is_string()) ids_.prefetch(parent->string());
    }
  }
  // The strings of one object, which step 1 read and which have left the cache since: simdjson keeps
  // them in file order, so they end where the next object's begin (and the last object is not
  // fetched). Where its values lie is simdjson's own business.
  void fetch_document(std::size_t i) const {
    const char* from = descs_[i].id.data();
    const std::ptrdiff_t size = std::min<std::ptrdiff_t>(descs_[i + 1].id.data() - from, 2048);
    for (std::ptrdiff_t at = 0; at < size; at += 64) __builtin_prefetch(from + at);
  }
  // Step 4 fetches the document of the entry it comes to this many entries later.
  static constexpr std::size_t kLaterAhead = 4;

  void place(std::size_t i) {
    const Desc& d = descs_[i];
    at_object(d.id);
    GameObject& o = *made_[i].object;
    if (d.parent && !d.parent->is_null()) {
      field_ = "parent";
      GameObject* p = detail::read_object(*d.parent, *this);
      for (const GameObject* a = p; a; a = a->parent())
        if (a == &o) fail("parent chain loops back to this object");
      o.set_parent(p, false);
      field_ = {};
    }
    if (d.position) {
      field_ = "position";
      o.set_local_position(detail::read_vec3(*d.position, *this));
    }
    if (d.rotation) {
      field_ = "rotation";
      o.set_local_rotation(from_euler_degrees(detail::read_vec3(*d.rotation, *this)));
    }
    field_ = {};
  }
  void make_parts(std::size_t i) {
    const Desc& d = descs_[i];
    at_object(d.id);
    lines_.emplace_back();
    if (!d.parts) return;
    if (!d.parts->is_array()) fail("\"parts\" must be a list");
    made_[i].object->reserve_parts(d.parts->size());
    d.parts->each_element([&](std::size_t k, const JsonView& p) { attempt([&] { add_part(i, p, k); }); });
  }

  GameObject* object(std::string_view id) override {
    last_found_ = ids_.find(id);
    return last_found_ ? last_found_->object : nullptr;
  }
  World* world_of_named(const GameObject& o, ObjectId& id) override {
    // Usually the object of the id just looked up.
    if (last_found_ && last_found_->object == &o) {
      id = last_found_->id;
      return &world_;
    }
    return FieldContext::world_of_named(o, id);
  }
  Part* part_of(const GameObject& o, const void* key) override {
    // The same; before step 4 not every object has its parts yet.
    if (parts_done_ && last_found_ && last_found_->object == &o) {
      for (const PartEntry& e : lines_[last_found_->entry - 1].first) {
        if (e.key == key) return e.part;
        if (!e.key) return nullptr;
      }
      // More parts than a line holds; the object has them all.
    }
    return FieldContext::part_of(o, key);
  }
  MaterialRef material(std::string_view id) override {
    auto it = materials_.find(id);
    return it == materials_.end() ? nullptr : it->second;
  }
  TemplateRef prefab(std::string_view id) override { return templates_.find(id); }
  void export_ids(SceneIds& out) const {
    out.clear();
    out.reserve(ids_.size());
    for (std::size_t i = 0; i < ids_.size(); ++i) out.emplace(std::string(ids_.id(i)), made_[i].id);
  }

 protected:
  void raise(const std::string& what) override {
    std::string loc;
    if (loc_.has_id)
      loc = fmt::format("object \"{}\"", loc_.id);
    else if (loc_.list)
      loc = fmt::format("object {} of \"{}\"", loc_.index, loc_.list);
    if (loc_.part >= 0) loc += fmt::format(", part {}", loc_.part);
    if (loc_.has_type) loc += fmt::format(" ({})", loc_.type);
    if (loc.empty()) loc = loc_.list ? loc_.list : "objects";
    if (!field_.empty()) loc += fmt::format(", field \"{}\"", field_);
    throw SceneError(fmt::format("{}: {}: {}", file_, loc, what));
  }
  void enter_field(const std::string& field) override {
    field_named_ = field;
    field_ = field_named_;
  }

 private:
  // Member by member: a whole Loc copied would read its flags back as words just after they were
  // stored as bytes, which stalls.
  void in_list(const char* list, std::size_t index) {
    loc_.list = list;
    loc_.index = index;
    loc_.has_id = loc_.has_type = false;
    loc_.part = -1;
  }
  void at_object(std::string_view id) {
    loc_.list = nullptr;
    loc_.index = 0;
    loc_.id = id;
    loc_.has_id = true;
    loc_.has_type = false;
    loc_.part = -1;
    field_ = {};
  }
  void at_part(std::string_view id, std::size_t k) {
    at_object(id);
    loc_.part = static_cast<long>(k);
  }
  void at_type(std::string_view type) {
    loc_.type = type;
    loc_.has_type = true;
  }
  std::string field_string(const JsonView& v, const char* key) {
    field_ = key;
    std::string s = detail::read_string(v, *this);
    field_ = {};
    return s;
  }

  // Every part kind is read through its class description: a built-in part's fields are keys of the
  // part itself, a script's sit under "fields" (read in step 4) beside its "enabled" flag. The part's
  // keys are walked once, into a buffer, as its type decides what the others mean.
  void add_part(std::size_t object, const JsonView& p, std::size_t k) {
    at_part(descs_[object].id, k);
    members_.clear();
    Value type;
    if (p.is_object())
      p.each_member([&](std::string_view key, const JsonView& v) {
        if (is(key, "type"))
          type = v;
        else
          members_.emplace_back(key, v);
      });
    if (!type || !type->is_string()) fail("a part needs a \"type\" string");
    at_type(type->string());
    const ClassInfo* info = find_class(loc_.type);
    if (!info) fail(fmt::format("unknown class \"{}\"", loc_.type));
    const bool script = info->kind == PartKind::kScript;
    slots_.assign(info->fields.size(), Value());
    Value enabled, fields;
    bool late = false;
    UnknownKey unknown;
    std::size_t hint = 0;
    for (const auto& [key, v] : members_) {
      if (script) {
        if (is(key, "enabled"))
          enabled = v;
        else if (is(key, "fields"))
          fields = v;
        else
          unknown.note(key);
        continue;
      }
      const std::size_t f = info->field_index(key, hint);
      if (f == info->fields.size()) {
        unknown.note(key);
        continue;
      }
      hint = f + 1;
      slots_[f] = v;
      late = late || info->fields[f].late;
    }
    if (unknown) fail(fmt::format("unknown field \"{}\"", unknown.key()));
    GameObject& o = *made_[object].object;
    Part& part = world_.add_part(o, *info);
    if (k < PartLine::kParts) lines_[object].first[k] = PartEntry{info->key, &part};
    const auto later = [&](const JsonView& v) {
      later_.push_back(Later{static_cast<uint32_t>(object), static_cast<uint32_t>(k), &part, info, v});
    };
    if (script) {
      if (enabled) {
        field_ = "enabled";
        const bool on = detail::read_bool(*enabled, *this);
        field_ = {};
        if (!on && info->set_enabled) info->set_enabled(part, false);
      }
      if (fields) later(*fields);
      return;
    }
    for (std::size_t f = 0; f < info->fields.size(); ++f)
      if (!info->fields[f].late && slots_[f]) read_field(info->fields[f], part, *slots_[f]);
    if (info->check) attempt([&] { info->check(part, *this); });
    field_ = {};
    if (late) later(p);
  }

  // A file names few classes many times: the last ones found are kept, so most parts cost no hash.
  const ClassInfo* find_class(std::string_view type) {
    for (const ClassInfo* c : recent_classes_)
      if (c && c->name == type) return c;
    const ClassInfo* info = Registry::global().find(type);
    if (info) {
      recent_classes_[next_recent_] = info;
      next_recent_ = (next_recent_ + 1) % recent_classes_.size();
    }
    return info;
  }

  void read_late_fields(const ClassInfo& info, Part& part, const JsonView& p) {
    for (const FieldInfo& f : info.fields)
      if (f.late)
        if (const Value v = p.find(f.name)) read_field(f, part, *v);
  }

  // In sorted order of their names, as the loader has always read them, the last of a repeated name
  // counting: the first failing field is the one reported. A script whose keys are all its own fields,
  // each named once, is read in file order first, which needs no sort; only when a read fails is it
  // read again in sorted order, so that the failure reported is the same one.
  void read_script_fields(const ClassInfo& info, Part& part, const JsonView& fields) {
    if (!fields.is_object()) fail("\"fields\" must be a JSON object");
    found_.clear();
    bool plain = info.fields.size() <= 64;
    uint64_t seen = 0;
    std::size_t hint = 0;
    fields.each_member([&](std::string_view key, const JsonView& v) {
      if (!plain) return;
      const std::size_t f = info.field_index(key, hint);
      if (f == info.fields.size() || (seen >> f & 1)) {
        plain = false;
        return;
      }
      hint = f + 1;
      seen |= uint64_t{1} << f;
      found_.emplace_back(&info.fields[f], v);
    });
    std::exception_ptr failed;
    if (plain) {
      try {
        for (const auto& [f, v] : found_) read_field(*f, part, v);
        return;
      } catch (const TooManyProblems&) {
        throw;
      } catch (...) {
        failed = std::current_exception();
      }
    }
    members_.clear();
    fields.each_member([&](std::string_view key, const JsonView& v) { members_.emplace_back(key, v); });
    // An insertion sort: a script has a handful of fields, and it keeps repeated names in file order.
    for (std::size_t m = 1; m < members_.size(); ++m)
      for (std::size_t k = m; k > 0 && members_[k].first < members_[k - 1].first; --k)
        std::swap(members_[k], members_[k - 1]);
    for (std::size_t m = 0; m < members_.size(); ++m) {
      if (m + 1 < members_.size() && members_[m + 1].first == members_[m].first) continue;
      field_ = members_[m].first;
      const FieldInfo* f = info.find_field(members_[m].first);
      if (!f) fail(fmt::format("unknown field of class {}", info.name));
      read_field(*f, part, members_[m].second);
    }
    // A reader that failed once and not again still failed.
    if (failed) std::rethrow_exception(failed);
  }

  void read_field(const FieldInfo& f, Part& part, const JsonView& value) {
    field_ = f.name;
    attempt([&] { f.read(part, value, *this); });
    field_ = {};
  }

  // Runs `step`; when collecting, a problem it raises is noted and the build goes on after it.
  template <class F>
  void attempt(F&& step) {
    if constexpr (!kCollect) {
      step();
      return;
    }
    try {
      step();
    } catch (const SceneError& e) {
      problems_->lines.emplace_back(e.what());
      if (problems_->lines.size() >= bound_) throw TooManyProblems{};
    }
  }

 private:
  using Desc = BuilderTables::Desc;
  using Made = BuilderTables::Made;
  using Later = BuilderTables::Later;
  using PartEntry = BuilderTables::PartEntry;
  using PartLine = BuilderTables::PartLine;

  World& world_;
  const std::string& file_;
  const MaterialMap& materials_;
  const TemplateSet& templates_;
  std::unique_ptr<BuilderTables> tables_ = BuilderTables::take();
  IdTable& ids_ = tables_->ids;
  // Where the builder is, kept as views and formatted only when something fails.
  struct Loc {
    const char* list = nullptr;  // with index, an object whose id is not known yet
    std::size_t index = 0;
    std::string_view id, type;
    long part = -1;
    bool has_id = false, has_type = false;
  };
  Loc loc_;
  std::string_view field_;
  std::string field_named_;  // a field name made up while reading (an element of a list)
  std::vector<Desc>& descs_ = tables_->descs;
  std::vector<Made>& made_ = tables_->made;
  const IdTable::Slot* last_found_ = nullptr;  // of the last id looked up; no id is added after step 1
  bool parts_done_ = false;
  std::vector<PartLine>& lines_ = tables_->lines;
  std::vector<Later>& later_ = tables_->later;
  std::vector<Value> slots_;
  std::vector<std::pair<std::string_view, JsonView>> members_;
  std::vector<std::pair<const FieldInfo*, JsonView>> found_;
  std::array<const ClassInfo*, 8> recent_classes_{};
  std::size_t next_recent_ = 0;
  SceneProblems* problems_ = nullptr;  // collecting, when set
  std::size_t bound_ = 0;
};

}  // namespace

std::vector<GameObject*> build_objects(World& world, const std::string& file, const MaterialMap& materials,
                                       const TemplateSet& templates, const std::optional<JsonView>& objects,
                                       const char* what, SceneIds* ids) {
  Builder<false> builder(world, file, materials, templates);
  std::vector<GameObject*> made = builder.build(objects, what);
  if (ids) builder.export_ids(*ids);
  return made;
}

void check_objects(World& world, const std::string& file, const MaterialMap& materials,
                   const TemplateSet& templates, const std::optional<JsonView>& objects, const char* what,
                   SceneProblems& problems, std::size_t bound) {
  Builder<true> builder(world, file, materials, templates);
  builder.collect(problems, bound);
  builder.build(objects, what);
}

}  // namespace convoy
