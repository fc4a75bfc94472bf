/*
 * Turns a parsed scene file into live objects in a world, or into a list of what is wrong with it.
 * Loading, validating and collecting problems all run through one build, whose arguments decide
 * whether templates are built too and whether a problem throws or is noted. Each build reads
 * materials first, then templates, then the sky, then the objects, because later steps look up
 * names that earlier ones registered. Templates hold only a view of their JSON and run the object
 * builder again at every spawn, reading from the document their set keeps alive.
 */
#include "scene/scene_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include <fmt/format.h>

#include "core/file_text.h"
#include "scene/json_view.h"
#include "scene/object.h"
#include "scene/scene_builder.h"
#include "scene/scene_document.h"
#include "scene/template_set.h"
#include "scene/world.h"

namespace convoy {

namespace {

using Value = std::optional<JsonView>;

// A template of a scene file: its objects are built anew for every spawn.
class FileTemplate : public Template {
 public:
  // The set owns its templates, so the back pointer lives as long as this template; the set keeps the
  // document the objects are read from.
  FileTemplate(std::string id, JsonView objects, std::string file, const TemplateSet& set)
      : id_(std::move(id)), objects_(objects), file_(std::move(file)), set_(&set) {}

  const std::string& id() const override { return id_; }

  // Works on the same builder as the scene's own objects, with a label such as `a.json (template
  // "blast")` so that an error tells the two apart.
  GameObject& instantiate(World& world, Vec3 position, Quat rotation) const override {
    const std::string label = fmt::format("{} (template \"{}\")", file_, id_);
    std::vector<GameObject*> made = build_objects(world, label, *set_->materials, *set_, objects_, "objects");
    GameObject* root = nullptr;
    // The root is the one object without a parent. With two of them, the first sets `root` and the
    // second throws; with an empty list the loop leaves `root` null and the check below throws.
    for (GameObject* o : made)
      if (!o->parent())
        root = root ? throw SceneError(label + ": a template needs exactly one root object") : o;
    if (!root) throw SceneError(label + ": a template needs exactly one root object");
    // The spawn placement replaces whatever position and rotation the file gave the root.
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

// `fail` must throw: the code after each call relies on the check having passed, for instance by
// dereferencing `id`.
void read_materials(const JsonView& ms, MaterialMap& materials,
                    const std::function<void(const std::string&, const std::string&)>& fail) {
  if (!ms.is_array()) fail("materials", "must be a list");
  ms.each_element([&](std::size_t i, const JsonView& m) {
    std::array<Value, 3> member;
    // An entry that is not an object leaves all members empty, so it ends in the missing id
    // message. An unknown key is held back until the id is known, so that its message can name the
    // material.
    const UnknownKey unknown =
        m.is_object() ? m.pick<3>({"id", "name", "renderQueue"}, member) : UnknownKey();
    const auto& [id, name, queue] = member;
    if (!id || !id->is_string()) fail(fmt::format("material {}", i), "needs an \"id\" string");
    const std::string_view material_id = id->string();
    const std::string at = fmt::format("material \"{}\"", material_id);
    if (unknown) fail(at, fmt::format("unknown field \"{}\"", unknown.key()));
    // Checked by hand because `emplace` would silently keep the first entry.
    if (materials.count(material_id)) fail(at, "duplicate material id");
    auto mat = std::make_shared<Material>();
    mat->name = std::string(material_id);
    if (name) {
      if (!name->is_string()) fail(at + ", field \"name\"", "expected a string");
      mat->name = std::string(name->string());
    }
    if (queue) {
      // The type is tested first, so the value is read only from an integer. The range test then
      // keeps the cast below from changing it: 2147483647 passes, 2147483648 fails.
      if (queue->type() != JsonView::Type::INT64 || queue->int64() < std::numeric_limits<int32_t>::min() ||
          queue->int64() > std::numeric_limits<int32_t>::max())
        fail(at + ", field \"renderQueue\"", "expected an integer");
      mat->render_queue = static_cast<int32_t>(queue->int64());
    }
    materials.emplace(std::string(material_id), std::move(mat));
  });
}

// Only registers the templates: the content of `objects` is not looked at until a template is
// instantiated. Each one keeps a pointer to `templates`, so the set must stay at its address.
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

// With `problems`, faults in objects and templates are collected up to `bound` and `ids` is left
// unfilled; without it, the first one throws.
void SceneFile::build(World& world, bool check_templates, SceneIds* ids, SceneProblems* problems,
                      std::size_t bound) const {
  auto materials = std::make_shared<MaterialMap>();
  // Has to be owned by a shared_ptr, since `TemplateSet::find` hands out references through
  // `shared_from_this`.
  auto templates = std::make_shared<TemplateSet>();
  templates->materials = materials;
  templates->doc = doc_;
  // Throws even when problems are being collected, so a bad material, template list or sky ends
  // the check.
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
    // Reached only when every template was built, so a file with a broken one is tested again at
    // the next attempt.
    templates_checked_ = true;  // a file's templates do not change: once per file is enough
  }
  if (doc_->sky) {
    const JsonView& s = *doc_->sky;
    // A sky that is not a string takes the same path as an unknown id and gets the same message.
    auto found = s.is_string() ? materials->find(s.string()) : materials->end();
    if (found == materials->end()) fail("sky", "refers to a missing material id");
    world.set_sky(found->second);
  }
  if (problems)
    check_objects(world, label_, *materials, *templates, doc_->objects, "objects", *problems, bound);
  else
    build_objects(world, label_, *materials, *templates, doc_->objects, "objects", ids);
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
        // A template adds at most one line, as its build stops at its first problem. With a bound
        // of 3 and two lines from the objects, the first broken template makes three and ends the
        // check.
        problems->lines.emplace_back(e.what());
        if (problems->lines.size() >= bound) throw TooManyProblems{};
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
    // A bound of 0 counts as 1, so a broken file still yields a line.
    build(scratch, true, nullptr, &found, std::max<std::size_t>(bound, 1));
  } catch (const TooManyProblems&) {
    found.cut = true;
  } catch (const SceneError& e) {
    // What stops the check (the file's lists, an object's own keys) is its last problem.
    found.lines.emplace_back(e.what());
  }
  return found;
}

}  // namespace convoy
