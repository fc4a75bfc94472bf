#include "scene/scene_file.h"

#include <limits>

#include <fmt/format.h>

#include "scene/registry.h"
#include "scene/world.h"

namespace convoy {

namespace {

using json = nlohmann::json;
using MaterialMap = std::unordered_map<std::string, MaterialRef>;

// The templates of one build of a scene file. A reference handed out shares ownership of the whole
// set, so templates may refer to each other and to themselves without an ownership cycle.
struct TemplateSet : std::enable_shared_from_this<TemplateSet> {
  std::unordered_map<std::string, std::unique_ptr<const Template>> by_id;
  std::shared_ptr<const MaterialMap> materials;

  TemplateRef find(const std::string& id) const {
    auto it = by_id.find(id);
    return it == by_id.end() ? nullptr : TemplateRef(shared_from_this(), it->second.get());
  }
};

void check_keys(const json& j, std::initializer_list<const char*> allowed,
                const std::function<void(std::string)>& fail) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) fail(fmt::format("unknown field \"{}\"", it.key()));
  }
}

// Builds one list of object descriptions (a scene's or a template's) into a world.
class Builder : public FieldContext {
 public:
  Builder(World& world, const std::string& file, const MaterialMap& materials, const TemplateSet& templates)
      : world_(world), file_(file), materials_(materials), templates_(templates) {}

  // Returns the objects in file order.
  std::vector<GameObject*> build(const json& objects, const char* what) {
    loc_ = Loc{what};
    if (!objects.is_array()) fail(fmt::format("\"{}\" must be a list of objects", what));
    std::vector<GameObject*> made;
    made.reserve(objects.size());
    ids_.reserve(objects.size());
    // 1. Objects, so that every id resolves whatever the order of the file.
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const json& d = objects[i];
      loc_ = Loc{what, i};
      if (!d.is_object()) fail("must be a JSON object");
      if (!d.contains("id") || !d["id"].is_string()) fail("needs an \"id\" string");
      const std::string& id = d["id"].get_ref<const std::string&>();
      loc_.id = &id;
      check_keys(d, {"id", "name", "tag", "shown", "parent", "position", "rotation", "parts"},
                 [this](std::string m) { fail(m); });
      if (ids_.count(id)) fail("duplicate object id");
      std::string name = id;
      if (d.contains("name")) name = field_string(d, "name");
      std::string tag;
      if (d.contains("tag")) tag = field_string(d, "tag");
      bool shown = true;
      if (d.contains("shown")) {
        field_ = "shown";
        shown = detail::read_bool(d["shown"], *this);
        field_.clear();
      }
      GameObject& o = world_.create_object(std::move(name), std::move(tag), shown);
      ids_.emplace(id, &o);
      made.push_back(&o);
    }
    // 2. Parents and placements.
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const json& d = objects[i];
      at_object(d);
      GameObject& o = *made[i];
      if (d.contains("parent") && !d["parent"].is_null()) {
        field_ = "parent";
        GameObject* p = detail::read_object(d["parent"], *this);
        for (const GameObject* a = p; a; a = a->parent())
          if (a == &o) fail("parent chain loops back to this object");
        o.set_parent(p, false);
        field_.clear();
      }
      if (d.contains("position")) {
        field_ = "position";
        o.set_local_position(detail::read_vec3(d["position"], *this));
      }
      if (d.contains("rotation")) {
        field_ = "rotation";
        o.set_local_rotation(from_euler_degrees(detail::read_vec3(d["rotation"], *this)));
      }
      field_.clear();
    }
    // 3. Parts, with what they hold themselves, so that references to parts resolve in step 4.
    parts_made_.assign(objects.size(), {});
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const json& d = objects[i];
      at_object(d);
      if (!d.contains("parts")) continue;
      const json& parts = d["parts"];
      if (!parts.is_array()) fail("\"parts\" must be a list");
      for (std::size_t k = 0; k < parts.size(); ++k)
        parts_made_[i].push_back(add_part(*made[i], d["id"].get_ref<const std::string&>(), parts[k], k));
    }
    // 4. What refers to other parts: script fields and button bindings.
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const json& d = objects[i];
      for (std::size_t k = 0; k < parts_made_[i].size(); ++k) {
        const json& p = d["parts"][k];
        const PartMade& made_part = parts_made_[i][k];
        const ClassInfo& info = *made_part.info;
        at_part(d, k, info.name);
        if (info.kind == PartKind::kBuiltIn) {
          for (const FieldInfo& f : info.fields)
            if (f.late && p.contains(f.name)) read_field(f, *made_part.part, p[f.name]);
          continue;
        }
        if (!p.contains("fields")) continue;
        const json& fields = p["fields"];
        if (!fields.is_object()) fail("\"fields\" must be a JSON object");
        for (auto it = fields.begin(); it != fields.end(); ++it) {
          field_ = it.key();
          const FieldInfo* f = info.find_field(it.key());
          if (!f) fail(fmt::format("unknown field of class {}", info.name));
          read_field(*f, *made_part.part, it.value());
        }
      }
    }
    return made;
  }

  GameObject* object(const std::string& id) override {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
  }
  MaterialRef material(const std::string& id) override {
    auto it = materials_.find(id);
    return it == materials_.end() ? nullptr : it->second;
  }
  TemplateRef prefab(const std::string& id) override { return templates_.find(id); }
  void export_ids(SceneIds& out) const {
    out.clear();
    out.reserve(ids_.size());
    for (const auto& [id, o] : ids_) out.emplace(id, o->id());
  }

 protected:
  void raise(const std::string& what) override {
    std::string loc;
    if (loc_.id)
      loc = fmt::format("object \"{}\"", *loc_.id);
    else if (loc_.list)
      loc = fmt::format("object {} of \"{}\"", loc_.index, loc_.list);
    if (loc_.part >= 0) loc += fmt::format(", part {}", loc_.part);
    if (loc_.type) loc += fmt::format(" ({})", *loc_.type);
    if (loc.empty()) loc = loc_.list ? loc_.list : "objects";
    if (!field_.empty()) loc += fmt::format(", field \"{}\"", field_);
    throw SceneError(fmt::format("{}: {}: {}", file_, loc, what));
  }
  void enter_field(const std::string& field) override { field_ = field; }

 private:
  void at_object(const json& d) {
    loc_ = Loc{nullptr, 0, &d["id"].get_ref<const std::string&>()};
    field_.clear();
  }
  void at_part(const json& d, std::size_t k, const std::string& type) {
    loc_ = Loc{nullptr, 0, &d["id"].get_ref<const std::string&>(), static_cast<long>(k), &type};
    field_.clear();
  }
  std::string field_string(const json& d, const char* key) {
    field_ = key;
    std::string v = detail::read_string(d[key], *this);
    field_.clear();
    return v;
  }
  struct PartMade {
    Part* part;
    const ClassInfo* info;
  };

  // Every part kind is read through its class description: a built-in part's fields are keys of the
  // part itself, a script's sit under "fields" (read in step 4) beside its "enabled" flag.
  PartMade add_part(GameObject& o, const std::string& id, const json& p, std::size_t k) {
    loc_ = Loc{nullptr, 0, &id, static_cast<long>(k)};
    if (!p.is_object() || !p.contains("type") || !p["type"].is_string())
      fail("a part needs a \"type\" string");
    const std::string& type = p["type"].get_ref<const std::string&>();
    loc_.type = &type;
    const ClassInfo* info = Registry::global().find(type);
    if (!info) fail(fmt::format("unknown class \"{}\"", type));
    const bool script = info->kind == PartKind::kScript;
    for (auto it = p.begin(); it != p.end(); ++it) {
      const std::string& key = it.key();
      const bool known =
          key == "type" || (script ? key == "enabled" || key == "fields" : info->find_field(key) != nullptr);
      if (!known) fail(fmt::format("unknown field \"{}\"", key));
    }
    Part& part = world_.add_part(o, *info);
    if (script) {
      if (p.contains("enabled")) {
        field_ = "enabled";
        const bool enabled = detail::read_bool(p["enabled"], *this);
        field_.clear();
        if (!enabled && info->set_enabled) info->set_enabled(part, false);
      }
    } else {
      for (const FieldInfo& f : info->fields)
        if (!f.late && p.contains(f.name)) read_field(f, part, p[f.name]);
      if (info->check) info->check(part, *this);
      field_.clear();
    }
    return {&part, info};
  }

  void read_field(const FieldInfo& f, Part& part, const json& value) {
    field_ = f.name;
    f.read(part, value, *this);
    field_.clear();
  }

  World& world_;
  const std::string& file_;
  const MaterialMap& materials_;
  const TemplateSet& templates_;
  std::unordered_map<std::string, GameObject*> ids_;
  // Where the builder is, kept as pointers and formatted only when something fails.
  struct Loc {
    const char* list = nullptr;
    std::size_t index = 0;
    const std::string* id = nullptr;
    long part = -1;
    const std::string* type = nullptr;
  };
  Loc loc_;
  std::string field_;
  std::vector<std::vector<PartMade>> parts_made_;
};

// A template of a scene file: its objects are built anew for every spawn.
class FileTemplate : public Template {
 public:
  // The set owns its templates, so the back pointer lives as long as this template.
  FileTemplate(std::string id, json objects, std::string file, const TemplateSet& set)
      : id_(std::move(id)), objects_(std::move(objects)), file_(std::move(file)), set_(&set) {}

  const std::string& id() const override { return id_; }

  GameObject& instantiate(World& world, Vec3 position, Quat rotation) const override {
    const std::string label = fmt::format("{} (template \"{}\")", file_, id_);
    Builder builder(world, label, *set_->materials, *set_);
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
  json objects_;
  std::string file_;
  const TemplateSet* set_;
};

}  // namespace

SceneFile::SceneFile(json doc, std::string label) : doc_(std::move(doc)), label_(std::move(label)) {
  if (!doc_.is_object()) throw SceneError(label_ + ": a scene file must be a JSON object");
  for (auto it = doc_.begin(); it != doc_.end(); ++it) {
    const std::string& k = it.key();
    if (k != "objects" && k != "templates" && k != "materials" && k != "sky")
      throw SceneError(fmt::format("{}: unknown field \"{}\"", label_, k));
  }
}

std::shared_ptr<const SceneFile> SceneFile::load(const std::filesystem::path& file) {
  return std::make_shared<const SceneFile>(read_json_file(file), file.string());
}

std::shared_ptr<const SceneFile> SceneFile::from_text(const std::string& text, const std::string& label) {
  return std::make_shared<const SceneFile>(parse_json_text(text, label), label);
}

void SceneFile::instantiate(World& world, SceneIds* ids) const { build(world, false, ids); }

void SceneFile::build(World& world, bool check_templates, SceneIds* ids) const {
  auto materials = std::make_shared<MaterialMap>();
  auto templates = std::make_shared<TemplateSet>();
  templates->materials = materials;
  auto fail = [&](const std::string& where, const std::string& what) {
    throw SceneError(fmt::format("{}: {}: {}", label_, where, what));
  };
  if (doc_.contains("materials")) {
    const json& ms = doc_["materials"];
    if (!ms.is_array()) fail("materials", "must be a list");
    for (std::size_t i = 0; i < ms.size(); ++i) {
      const json& m = ms[i];
      const std::string where = fmt::format("material {}", i);
      if (!m.is_object() || !m.contains("id") || !m["id"].is_string()) fail(where, "needs an \"id\" string");
      const std::string id = m["id"].get<std::string>();
      const std::string at = fmt::format("material \"{}\"", id);
      for (auto it = m.begin(); it != m.end(); ++it)
        if (it.key() != "id" && it.key() != "name" && it.key() != "renderQueue")
          fail(at, fmt::format("unknown field \"{}\"", it.key()));
      if (materials->count(id)) fail(at, "duplicate material id");
      auto mat = std::make_shared<Material>();
      mat->name = id;
      if (m.contains("name")) {
        if (!m["name"].is_string()) fail(at + ", field \"name\"", "expected a string");
        mat->name = m["name"].get<std::string>();
      }
      if (m.contains("renderQueue")) {
        const json& q = m["renderQueue"];
        // Range-checked here: get<int32_t> would wrap a larger value silently.
        if (!q.is_number_integer() || q < std::numeric_limits<int32_t>::min() ||
            q > std::numeric_limits<int32_t>::max())
          fail(at + ", field \"renderQueue\"", "expected an integer");
        mat->render_queue = q.get<int32_t>();
      }
      materials->emplace(id, std::move(mat));
    }
  }
  if (doc_.contains("templates")) {
    const json& ts = doc_["templates"];
    if (!ts.is_array()) fail("templates", "must be a list");
    for (std::size_t i = 0; i < ts.size(); ++i) {
      const json& t = ts[i];
      if (!t.is_object() || !t.contains("id") || !t["id"].is_string())
        fail(fmt::format("template {}", i), "needs an \"id\" string");
      const std::string id = t["id"].get<std::string>();
      const std::string at = fmt::format("template \"{}\"", id);
      for (auto it = t.begin(); it != t.end(); ++it)
        if (it.key() != "id" && it.key() != "objects")
          fail(at, fmt::format("unknown field \"{}\"", it.key()));
      if (!t.contains("objects")) fail(at, "needs \"objects\"");
      if (templates->by_id.count(id)) fail(at, "duplicate template id");
      templates->by_id.emplace(id, std::make_unique<FileTemplate>(id, t["objects"], label_, *templates));
    }
  }
  if (!check_templates && !templates->by_id.empty() && !templates_checked_) {
    // Templates are otherwise built only when spawned: a broken one is a load error, not a surprise
    // at the first spawn, and it is found before any object of the scene is made.
    World scratch;
    for (const auto& [id, t] : templates->by_id) t->instantiate(scratch, Vec3(0.0f), identity_rotation());
    templates_checked_ = true;  // a file's templates do not change: once per file is enough
  }
  if (doc_.contains("sky")) {
    const json& s = doc_["sky"];
    if (!s.is_string() || !materials->count(s.get<std::string>()))
      fail("sky", "refers to a missing material id");
    world.set_sky(materials->at(s.get<std::string>()));
  }
  Builder builder(world, label_, *materials, *templates);
  static const json kNoObjects = json::array();
  builder.build(doc_.contains("objects") ? doc_["objects"] : kNoObjects, "objects");
  if (ids) builder.export_ids(*ids);
  // Templates are otherwise built only when spawned; checking builds each once so problems show now.
  if (check_templates)
    for (const auto& [id, t] : templates->by_id) t->instantiate(world, Vec3(0.0f), identity_rotation());
}

void SceneFile::validate() const {
  // A plain world runs no script: building into it checks every class, field, type and reference.
  World scratch;
  build(scratch, true, nullptr);
}

}  // namespace convoy
