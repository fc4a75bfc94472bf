#include "scene/scene_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "core/file_text.h"
#include "scene/id_table.h"
#include "scene/json_view.h"
#include "scene/registry.h"
#include "scene/world.h"

namespace convoy {

struct SceneDocument {
  simdjson::dom::document dom;
  std::optional<JsonView> objects, templates, materials, sky;
};

namespace {

using MaterialMap = StringMap<MaterialRef>;
using Value = std::optional<JsonView>;

// The templates of one build of a scene file. A reference handed out shares ownership of the whole
// set, so templates may refer to each other and to themselves without an ownership cycle.
struct TemplateSet : std::enable_shared_from_this<TemplateSet> {
  StringMap<std::unique_ptr<const Template>> by_id;
  std::shared_ptr<const MaterialMap> materials;
  std::shared_ptr<const SceneDocument> doc;  // what the templates' objects are read from

  TemplateRef find(std::string_view id) const {
    auto it = by_id.find(id);
    return it == by_id.end() ? nullptr : TemplateRef(shared_from_this(), it->second.get());
  }
};

// A key against a name of the format; the name's length is known here, so the comparison is inlined.
template <std::size_t N>
bool is(std::string_view key, const char (&name)[N]) {
  return key.size() == N - 1 && __builtin_memcmp(key.data(), name, N - 1) == 0;
}

// Thrown when a check has noted as many problems as it was asked for.
struct TooMany {};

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
      desc.place = d.place();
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
  // The document of one object, which step 1 read and which has left the cache since: its values and,
  // as simdjson keeps them apart in file order too, its strings (both ending where the next object's
  // begin, so the last object is not fetched).
  void fetch_document(std::size_t i) const {
    const auto fetch = [](const char* from, const char* to) {
      const std::ptrdiff_t size = std::min<std::ptrdiff_t>(to - from, 2048);
      for (std::ptrdiff_t at = 0; at < size; at += 64) __builtin_prefetch(from + at);
    };
    fetch(descs_[i].place, descs_[i + 1].place);
    fetch(descs_[i].id.data(), descs_[i + 1].id.data());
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
  // What step 1 found in one object, for the later steps; the views point into the document.
  struct Desc {
    const char* place;  // of the object in the document
    std::string_view id;
    Value parent, position, rotation, parts;
  };
  // A part that step 4 reads again: a script's "fields", a built-in part with late fields itself.
  struct Later {
    uint32_t object;  // in file order
    uint32_t index;   // among the object's parts
    Part* part;
    const ClassInfo* info;
    JsonView value;
  };

  // Member by member: a whole Loc built and copied stored its flags as bytes and read them back as
  // words, a stalled load each time.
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
      const std::size_t f = field_index(*info, key, hint);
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

  // Files mostly name a class's fields in the order the class gives them, so the one after the field
  // found last (`hint`) is tried first; names are told apart by length and head (string_head), which
  // settle a name of up to 8 bytes: comparing the bytes was a call to memcmp for every field a part
  // names, a tenth of a million calls in a 10,000-object scene. A class has no two fields of one name.
  static std::size_t field_index(const ClassInfo& info, std::string_view key, std::size_t hint) {
    const std::size_t n = info.fields.size();
    const uint64_t head = string_head(key);
    const auto named = [&](std::size_t f) {
      const FieldInfo& field = info.fields[f];
      return field.name.size() == key.size() && field.name_head == head &&
             (key.size() <= kStringHead ||
              std::string_view(field.name).substr(kStringHead) == key.substr(kStringHead));
    };
    if (hint < n && named(hint)) return hint;
    for (std::size_t f = 0; f < n; ++f)
      if (named(f)) return f;
    return n;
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
      const std::size_t f = field_index(info, key, hint);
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
      } catch (const TooMany&) {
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
      if (problems_->lines.size() >= bound_) throw TooMany{};
    }
  }

  // By place in the file: the objects step 1 made, with their ids.
  struct Made {
    GameObject* object;
    ObjectId id;
  };
  // The first parts of each object, by place in the file: their class keys and the parts, for references
  // to parts. One cache line an object, so a reference to a random object's part waits on that line
  // only; a range in one array of every part, found through the object's entry, was a wait for each.
  struct PartEntry {
    const void* key = nullptr;  // nullptr past the object's last part
    Part* part = nullptr;
  };
  struct alignas(64) PartLine {
    static constexpr std::size_t kParts = 4;
    std::array<PartEntry, kParts> first;
  };
  // The builder's tables, megabytes for a large scene. They are kept from one build to the next (one
  // set per thread, as builds do not nest), so that a load does not pay for fresh memory page by page.
  struct Tables {
    IdTable ids;
    std::vector<Desc> descs;
    std::vector<Made> made;
    std::vector<PartLine> lines;
    std::vector<Later> later;
  };
  static std::unique_ptr<Tables>& spare_tables() {
    thread_local std::unique_ptr<Tables> spare;
    return spare;
  }
  static std::unique_ptr<Tables> take_tables() {
    std::unique_ptr<Tables> t = std::move(spare_tables());
    return t ? std::move(t) : std::make_unique<Tables>();
  }

 public:
  ~Builder() {
    tables_->ids.clear();
    tables_->descs.clear();
    tables_->made.clear();
    tables_->lines.clear();
    tables_->later.clear();
    spare_tables() = std::move(tables_);
  }

 private:
  World& world_;
  const std::string& file_;
  const MaterialMap& materials_;
  const TemplateSet& templates_;
  std::unique_ptr<Tables> tables_ = take_tables();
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

// A template of a scene file: its objects are built anew for every spawn.
class FileTemplate : public Template {
 public:
  // The set owns its templates, so the back pointer lives as long as this template; the set keeps the
  // document the objects are read from.
  FileTemplate(std::string id, JsonView objects, std::string file, const TemplateSet& set)
      : id_(std::move(id)), objects_(objects), file_(std::move(file)), set_(&set) {}

  const std::string& id() const override { return id_; }

  GameObject& instantiate(World& world, Vec3 position, Quat rotation) const override {
    const std::string label = fmt::format("{} (template \"{}\")", file_, id_);
    Builder<false> builder(world, label, *set_->materials, *set_);
    std::vector<GameObject*> made = builder.build(objects_, "objects");
    GameObject* root = nullptr;
    for (GameObject* o : made)
      if (!o->parent())
        root = root ? throw SceneError(label + ": a template needs exactly one root object") : o;
    if (!root) throw SceneError(label + ": a template needs exactly one root object");
    root->set_position(position);
    root->set_rotation(rotation);
    return *root;
  }

 private:
  std::string id_;
  JsonView objects_;
  std::string file_;
  const TemplateSet* set_;
};

const char* const kBom = "\xEF\xBB\xBF";

// A document whose file is gone goes back here for the next file to fill. simdjson sizes a document for
// the largest text it may hold, and fresh memory of that size costs more in page faults than parsing
// the file into it: a document that is already mapped is most of the way to simdjson's own speed.
class SpareDocument {
 public:
  static SpareDocument& get() {
    static auto* spare = new SpareDocument;  // never destroyed: documents may go after static destructors
    return *spare;
  }
  std::shared_ptr<SceneDocument> take() {
    std::unique_ptr<SceneDocument> doc;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      doc = std::move(spare_);
    }
    if (!doc) doc = std::make_unique<SceneDocument>();
    return std::shared_ptr<SceneDocument>(doc.release(), [](SceneDocument* d) { get().give_back(d); });
  }

 private:
  void give_back(SceneDocument* d) {
    std::unique_ptr<SceneDocument> doc(d);
    doc->objects = doc->templates = doc->materials = doc->sky = std::nullopt;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!spare_ || spare_->dom.capacity() < doc->dom.capacity()) spare_ = std::move(doc);
  }
  std::mutex mutex_;
  std::unique_ptr<SceneDocument> spare_;
};

std::shared_ptr<const SceneDocument> parse_scene(const std::string& text, const std::string& label) {
  // Its buffers, and the padded copy of a text simdjson cannot read in place, are kept from one file to
  // the next.
  thread_local simdjson::dom::parser parser;
  thread_local std::unique_ptr<char[]> padded;
  thread_local std::size_t padded_capacity = 0;
  // nlohmann, which read scene files before, skips a byte order mark; simdjson does not.
  const std::string_view body =
      std::string_view(text).starts_with(kBom) ? std::string_view(text).substr(3) : std::string_view(text);
  // simdjson reads a little past the end of the text: a string with that room to spare is read in place
  // (as simdjson does for one), any other is copied first.
  const char* bytes = body.data();
  if (text.capacity() - text.size() < simdjson::SIMDJSON_PADDING) {
    if (padded_capacity < body.size() + simdjson::SIMDJSON_PADDING) {
      padded_capacity = body.size() + simdjson::SIMDJSON_PADDING;
      padded = std::make_unique<char[]>(padded_capacity);
    }
    std::memcpy(padded.get(), body.data(), body.size());
    std::memset(padded.get() + body.size(), 0, simdjson::SIMDJSON_PADDING);
    bytes = padded.get();
  }
  std::shared_ptr<SceneDocument> doc = SpareDocument::get().take();
  simdjson::dom::element root;
  const auto error =
      parser.parse_into_document(doc->dom, reinterpret_cast<const uint8_t*>(bytes), body.size(), false)
          .get(root);
  if (error) {
    // simdjson says only what is wrong; nlohmann's message says where too, in the words the loader has
    // always used. Bad JSON is rare enough that it may be read twice.
    parse_json_text(text, label);
    // What nlohmann reads and simdjson does not: an integer no 64 bits hold, which nlohmann made a double.
    if (error == simdjson::NUMBER_ERROR)
      throw SceneError(
          fmt::format("{}: malformed JSON: an integer outside the 64-bit range (write it as a "
                      "number with a fraction or an exponent)",
                      label));
    throw SceneError(fmt::format("{}: malformed JSON: {}", label, simdjson::error_message(error)));
  }
  const JsonView top(root);
  if (!top.is_object()) throw SceneError(label + ": a scene file must be a JSON object");
  std::array<Value, 4> member;
  const UnknownKey unknown = top.pick<4>({"objects", "templates", "materials", "sky"}, member);
  doc->objects = member[0];
  doc->templates = member[1];
  doc->materials = member[2];
  doc->sky = member[3];
  if (unknown) throw SceneError(fmt::format("{}: unknown field \"{}\"", label, unknown.key()));
  return doc;
}

void read_materials(const JsonView& ms, MaterialMap& materials,
                    const std::function<void(const std::string&, const std::string&)>& fail) {
  if (!ms.is_array()) fail("materials", "must be a list");
  ms.each_element([&](std::size_t i, const JsonView& m) {
    std::array<Value, 3> member;
    const UnknownKey unknown =
        m.is_object() ? m.pick<3>({"id", "name", "renderQueue"}, member) : UnknownKey();
    const auto& [id, name, queue] = member;
    if (!id || !id->is_string()) fail(fmt::format("material {}", i), "needs an \"id\" string");
    const std::string_view material_id = id->string();
    const std::string at = fmt::format("material \"{}\"", material_id);
    if (unknown) fail(at, fmt::format("unknown field \"{}\"", unknown.key()));
    if (materials.count(material_id)) fail(at, "duplicate material id");
    auto mat = std::make_shared<Material>();
    mat->name = std::string(material_id);
    if (name) {
      if (!name->is_string()) fail(at + ", field \"name\"", "expected a string");
      mat->name = std::string(name->string());
    }
    if (queue) {
      if (queue->type() != JsonView::Type::INT64 || queue->int64() < std::numeric_limits<int32_t>::min() ||
          queue->int64() > std::numeric_limits<int32_t>::max())
        fail(at + ", field \"renderQueue\"", "expected an integer");
      mat->render_queue = static_cast<int32_t>(queue->int64());
    }
    materials.emplace(std::string(material_id), std::move(mat));
  });
}

void read_templates(const JsonView& ts, TemplateSet& templates, const std::string& label,
                    const std::function<void(const std::string&, const std::string&)>& fail) {
  if (!ts.is_array()) fail("templates", "must be a list");
  ts.each_element([&](std::size_t i, const JsonView& t) {
    std::array<Value, 2> member;
    const UnknownKey unknown = t.is_object() ? t.pick<2>({"id", "objects"}, member) : UnknownKey();
    const auto& [id, objects] = member;
    if (!id || !id->is_string()) fail(fmt::format("template {}", i), "needs an \"id\" string");
    const std::string template_id(id->string());
    const std::string at = fmt::format("template \"{}\"", template_id);
    if (unknown) fail(at, fmt::format("unknown field \"{}\"", unknown.key()));
    if (!objects) fail(at, "needs \"objects\"");
    if (templates.by_id.count(template_id)) fail(at, "duplicate template id");
    templates.by_id.emplace(template_id,
                            std::make_unique<FileTemplate>(template_id, *objects, label, templates));
  });
}

}  // namespace

SceneFile::SceneFile(std::shared_ptr<const SceneDocument> doc, std::string label)
    : doc_(std::move(doc)), label_(std::move(label)) {}

std::shared_ptr<const SceneFile> SceneFile::load(const std::filesystem::path& file) {
  FileText read = read_input_file(file);
  if (!read.text) throw SceneError(fmt::format("{}: {}", file.string(), read.problem));
  return from_text(*read.text, file.string());
}

std::shared_ptr<const SceneFile> SceneFile::from_text(const std::string& text, const std::string& label) {
  return std::make_shared<const SceneFile>(parse_scene(text, label), label);
}

void SceneFile::instantiate(World& world, SceneIds* ids) const { build(world, false, ids); }

void SceneFile::build(World& world, bool check_templates, SceneIds* ids, SceneProblems* problems,
                      std::size_t bound) const {
  auto materials = std::make_shared<MaterialMap>();
  auto templates = std::make_shared<TemplateSet>();
  templates->materials = materials;
  templates->doc = doc_;
  auto fail = [&](const std::string& where, const std::string& what) {
    throw SceneError(fmt::format("{}: {}: {}", label_, where, what));
  };
  if (doc_->materials) read_materials(*doc_->materials, *materials, fail);
  if (doc_->templates) read_templates(*doc_->templates, *templates, label_, fail);
  if (!check_templates && !templates->by_id.empty() && !templates_checked_) {
    // Templates are otherwise built only when spawned: a broken one is a load error, not a surprise
    // at the first spawn, and it is found before any object of the scene is made.
    World scratch;
    for (const auto& [id, t] : templates->by_id) t->instantiate(scratch, Vec3(0.0f), identity_rotation());
    templates_checked_ = true;  // a file's templates do not change: once per file is enough
  }
  if (doc_->sky) {
    const JsonView& s = *doc_->sky;
    auto found = s.is_string() ? materials->find(s.string()) : materials->end();
    if (found == materials->end()) fail("sky", "refers to a missing material id");
    world.set_sky(found->second);
  }
  if (problems) {
    Builder<true> builder(world, label_, *materials, *templates);
    builder.collect(*problems, bound);
    builder.build(doc_->objects, "objects");
  } else {
    Builder<false> builder(world, label_, *materials, *templates);
    builder.build(doc_->objects, "objects");
    if (ids) builder.export_ids(*ids);
  }
  // Templates are otherwise built only when spawned; checking builds each once so problems show now.
  if (check_templates)
    for (const auto& [id, t] : templates->by_id) {
      if (!problems) {
        t->instantiate(world, Vec3(0.0f), identity_rotation());
        continue;
      }
      try {
        t->instantiate(world, Vec3(0.0f), identity_rotation());
      } catch (const SceneError& e) {
        problems->lines.emplace_back(e.what());
        if (problems->lines.size() >= bound) throw TooMany{};
      }
    }
}

void SceneFile::validate() const {
  // A plain world runs no script: building into it checks every class, field, type and reference.
  World scratch;
  build(scratch, true, nullptr);
}

SceneProblems SceneFile::problems(std::size_t bound) const {
  SceneProblems found;
  World scratch;
  try {
    build(scratch, true, nullptr, &found, std::max<std::size_t>(bound, 1));
  } catch (const TooMany&) {
    found.cut = true;
  } catch (const SceneError& e) {
    // What stops the check (the file's lists, an object's own keys) is its last problem.
    found.lines.emplace_back(e.what());
  }
  return found;
}

}  // namespace convoy
