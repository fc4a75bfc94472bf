#include "scene/scene_file.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

#include <fmt/format.h>

#include "core/file_text.h"
#include "runtime/engine.h"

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

// Builds one list of object descriptions (a scene's or a template's) into an engine.
class Builder : public FieldContext {
 public:
  Builder(Engine& engine, const std::string& file, const MaterialMap& materials, const TemplateSet& templates)
      : engine_(engine), file_(file), materials_(materials), templates_(templates) {}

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
      GameObject& o = engine_.create_object(std::move(name), std::move(tag), shown);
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
    // 3. Parts with their own properties, so that references to parts resolve in step 4.
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const json& d = objects[i];
      at_object(d);
      if (!d.contains("parts")) continue;
      const json& parts = d["parts"];
      if (!parts.is_array()) fail("\"parts\" must be a list");
      for (std::size_t k = 0; k < parts.size(); ++k)
        add_part(*made[i], d["id"].get<std::string>(), parts[k], k);
    }
    // 4. Script fields and button bindings.
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const json& d = objects[i];
      at_object(d);
      if (!d.contains("parts")) continue;
      const json& parts = d["parts"];
      std::size_t script_index = 0, button_index = 0;
      for (std::size_t k = 0; k < parts.size(); ++k) {
        const json& p = parts[k];
        const std::string type = p["type"].get<std::string>();
        at_part(d, k, type);
        if (type == "Button") {
          bind_button(*buttons_of(*made[i])[button_index++], p);
        } else if (const ClassInfo* info = Registry::global().find(type)) {
          Script& s = *made[i]->scripts()[script_index++];
          if (!p.contains("fields")) continue;
          const json& fields = p["fields"];
          if (!fields.is_object()) fail("\"fields\" must be a JSON object");
          for (auto it = fields.begin(); it != fields.end(); ++it) {
            field_ = it.key();
            const FieldInfo* f = info->find_field(it.key());
            if (!f) fail(fmt::format("unknown field of class {}", info->name));
            f->read(s, it.value(), *this);
          }
          field_.clear();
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
  template <class F>
  void with_field(const char* key, F&& f) {
    field_ = key;
    f();
    field_.clear();
  }
  static std::vector<Button*> buttons_of(const GameObject& o) {
    std::vector<Button*> out;
    for (const auto& p : o.parts())
      if (p->type_key() == part_type_key<Button>()) out.push_back(static_cast<Button*>(p.get()));
    return out;
  }

  void add_part(GameObject& o, const std::string& id, const json& p, std::size_t k) {
    loc_ = Loc{nullptr, 0, &id, static_cast<long>(k)};
    if (!p.is_object() || !p.contains("type") || !p["type"].is_string())
      fail("a part needs a \"type\" string");
    const std::string type = p["type"].get<std::string>();
    loc_.type = &type;
    auto keys = [&](std::initializer_list<const char*> allowed) {
      check_keys(p, allowed, [this](std::string m) { fail(m); });
    };
    auto num = [&](const char* key, float& out) {
      if (p.contains(key)) with_field(key, [&] { out = detail::read_float(p[key], *this); });
    };
    auto flag = [&](const char* key, bool& out) {
      if (p.contains(key)) with_field(key, [&] { out = detail::read_bool(p[key], *this); });
    };
    auto vec = [&](const char* key, Vec3& out) {
      if (p.contains(key)) with_field(key, [&] { out = detail::read_vec3(p[key], *this); });
    };
    if (type == "Text") {
      keys({"type", "text"});
      Text& t = o.add<Text>();
      if (p.contains("text")) t.text = field_string(p, "text");
    } else if (type == "Button") {
      keys({"type", "interactable", "onClick"});
      flag("interactable", o.add<Button>().interactable);
    } else if (type == "Slider") {
      keys({"type", "min", "max", "value"});
      Slider& s = o.add<Slider>();
      float mn = s.min(), mx = s.max(), v = s.value();
      num("min", mn);
      num("max", mx);
      num("value", v);
      if (mx < mn) with_field("max", [&] { fail("max is below min"); });
      s.set_min(mn);
      s.set_max(mx);
      s.set_value(v);
    } else if (type == "SoundSource") {
      keys({"type", "enabled", "playOnShow"});
      SoundSource& s = o.add<SoundSource>();
      flag("enabled", s.enabled);
      flag("playOnShow", s.play_on_show);
    } else if (type == "RigidBody") {
      keys({"type", "kinematic"});
      flag("kinematic", o.add<RigidBody>().kinematic);
    } else if (type == "Collider") {
      keys({"type", "shape", "center", "size", "radius", "trigger", "enabled"});
      Collider& c = o.add<Collider>();
      if (p.contains("shape")) {
        const std::string shape = field_string(p, "shape");
        if (shape == "sphere")
          c.shape = Collider::Shape::kSphere;
        else if (shape != "box")
          with_field("shape", [&] { fail("expected \"box\" or \"sphere\""); });
      }
      vec("center", c.center);
      vec("size", c.size);
      num("radius", c.radius);
      flag("trigger", c.trigger);
      flag("enabled", c.enabled);
    } else if (type == "Animator") {
      keys({"type", "enabled", "parameters"});
      Animator& a = o.add<Animator>();
      flag("enabled", a.enabled);
      if (p.contains("parameters")) {
        with_field("parameters", [&] {
          if (!p["parameters"].is_object()) fail("expected a JSON object of names to true or false");
          for (auto it = p["parameters"].begin(); it != p["parameters"].end(); ++it)
            a.set_bool(it.key(), detail::read_bool(it.value(), *this));
        });
      }
    } else if (type == "Renderer") {
      keys({"type", "materials"});
      Renderer& r = o.add<Renderer>();
      if (p.contains("materials")) {
        with_field("materials", [&] {
          const std::size_t n = detail::array_size(p["materials"], *this);
          for (std::size_t i = 0; i < n; ++i) {
            MaterialRef m = detail::read_material(p["materials"][i], *this);
            if (!m) fail("a renderer's materials may not be null");
            r.shared_materials.push_back(std::move(m));
          }
        });
      }
    } else if (const ClassInfo* info = Registry::global().find(type)) {
      keys({"type", "enabled", "fields"});
      Script& s = o.add_script(*info);
      bool enabled = true;
      flag("enabled", enabled);
      if (!enabled) s.set_enabled(false);
    } else {
      fail(fmt::format("unknown class \"{}\"", type));
    }
  }

  void bind_button(Button& button, const json& p) {
    if (!p.contains("onClick")) return;
    field_ = "onClick";
    const std::size_t n = detail::array_size(p["onClick"], *this);
    for (std::size_t i = 0; i < n; ++i) {
      const json& b = p["onClick"][i];
      field_ = fmt::format("onClick[{}]", i);
      if (!b.is_object()) fail("a binding must be a JSON object with \"target\" and \"op\"");
      check_keys(b, {"target", "op", "arg"}, [this](std::string m) { fail(m); });
      if (!b.contains("target") || !b.contains("op")) fail("a binding needs \"target\" and \"op\"");
      GameObject* target = detail::read_object(b["target"], *this);
      if (!target) fail("a binding needs a target object");
      const std::string op = detail::read_string(b["op"], *this);
      const auto dot = op.find('.');
      if (dot == std::string::npos) fail(fmt::format("\"{}\" must be written Class.Operation", op));
      const std::string cls = op.substr(0, dot), name = op.substr(dot + 1);
      const ClassInfo* info = Registry::global().find(cls);
      if (!info) fail(fmt::format("unknown class \"{}\"", cls));
      Script* script = target->find_script(*info);
      if (!script) fail(fmt::format("object \"{}\" has no {} part", target->name(), cls));
      const OpInfo* oi = info->find_op(name);
      if (!oi) fail(fmt::format("class {} has no operation \"{}\"", cls, name));
      ButtonBinding binding{Ref<Script>(script), oi, std::nullopt};
      if (b.contains("arg")) {
        if (!oi->takes_int) fail(fmt::format("operation {} takes no argument", op));
        binding.arg = detail::read_int(b["arg"], *this);
      } else if (oi->takes_int) {
        fail(fmt::format("operation {} needs an integer \"arg\"", op));
      }
      button.bindings.push_back(std::move(binding));
    }
    field_.clear();
  }

  Engine& engine_;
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
};

// A template of a scene file: its objects are built anew for every spawn.
class FileTemplate : public Template {
 public:
  // The set owns its templates, so the back pointer lives as long as this template.
  FileTemplate(std::string id, json objects, std::string file, const TemplateSet& set)
      : id_(std::move(id)), objects_(std::move(objects)), file_(std::move(file)), set_(&set) {}

  const std::string& id() const override { return id_; }

  GameObject& instantiate(Engine& engine, Vec3 position, Quat rotation) const override {
    const std::string label = fmt::format("{} (template \"{}\")", file_, id_);
    Builder builder(engine, label, *set_->materials, *set_);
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

void SceneFile::instantiate(Engine& engine) const { build(engine, false); }

void SceneFile::build(Engine& engine, bool check_templates) const {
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
    EngineOptions options;
    options.new_run = false;
    Engine scratch(std::move(options));
    for (const auto& [id, t] : templates->by_id) t->instantiate(scratch, Vec3(0.0f), identity_rotation());
    templates_checked_ = true;  // a file's templates do not change: once per file is enough
  }
  if (doc_.contains("sky")) {
    const json& s = doc_["sky"];
    if (!s.is_string() || !materials->count(s.get<std::string>()))
      fail("sky", "refers to a missing material id");
    engine.set_sky(materials->at(s.get<std::string>()));
  }
  Builder builder(engine, label_, *materials, *templates);
  static const json kNoObjects = json::array();
  builder.build(doc_.contains("objects") ? doc_["objects"] : kNoObjects, "objects");
  // Templates are otherwise built only when spawned; checking builds each once so problems show now.
  if (check_templates)
    for (const auto& [id, t] : templates->by_id) t->instantiate(engine, Vec3(0.0f), identity_rotation());
}

void SceneFile::validate() const {
  EngineOptions options;
  options.new_run = false;
  Engine scratch(std::move(options));
  build(scratch, true);
}

}  // namespace convoy
