/*
 * Pools the object names, file ids and parent-child name pairs found in the JSON of the scenes a
 * scenario loads or expects, then tests the objects its steps name against that pool.
 * check_scenario_objects gathers the scene names, feeds each scene's objects and templates to
 * KnownObjects::add, and last asks KnownObjects::holds about each step. The pool must be complete
 * before the first question, since a step may name an object of a scene that only a later step
 * mentions.
 */
#include "app/scenario_objects.h"

#include <map>
#include <set>
#include <sstream>
#include <utility>

#include <fmt/format.h>

#include "app/scenario_words.h"
#include "scene/json_file.h"
#include "scene/scene_folder.h"

namespace convoy {

namespace {

// What a scenario may name in a set of scenes: object names, file ids, and parent-child name pairs.
struct KnownObjects {
  std::set<std::string> names, ids;
  std::set<std::pair<std::string, std::string>> children;

  // One list of objects of a file (the scene's, or a template's): ids are local to the list.
  void add(const nlohmann::json& objects) {
    if (!objects.is_array()) return;
    std::map<std::string, std::string> name_of;
    for (const nlohmann::json& o : objects) {
      if (!o.is_object() || !o.contains("id") || !o["id"].is_string()) continue;
      const std::string id = o["id"];
      // An object without a name goes by its id, so it can still be a link in a path.
      const std::string name =
          o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : id;
      ids.insert(id);
      names.insert(name);
      name_of[id] = name;
    }
    // A second pass, because a child may be listed before its parent and name_of must already hold
    // both.
    for (const nlohmann::json& o : objects) {
      if (!o.is_object() || !o.contains("parent") || !o["parent"].is_string()) continue;
      const auto parent = name_of.find(o["parent"].get<std::string>());
      const auto self = name_of.find(o.value("id", std::string()));
      if (parent != name_of.end() && self != name_of.end()) children.emplace(parent->second, self->second);
    }
  }

  bool holds(const std::string& id) const {
    if (names.count(id) || ids.count(id)) return true;
    if (id.find('/') == std::string::npos) return false;
    std::vector<std::string> path;
    std::istringstream in(id);
    for (std::string part; std::getline(in, part, '/');) path.push_back(part);
    // The first name may sit at any depth; after it each neighbouring pair must be a known parent
    // and child. "Canvas/Panel/Play" needs the name Canvas and the pairs (Canvas, Panel) and
    // (Panel, Play).
    if (path.empty() || !names.count(path.front())) return false;
    for (std::size_t i = 1; i < path.size(); ++i)
      if (!children.count({path[i - 1], path[i]})) return false;
    return true;
  }
};

bool names_an_object(const Step& s) { return s.kind != StepKind::kExpectGone && !s.object.empty(); }

}  // namespace

void check_scenario_objects(const Scenario& scenario, const SceneFolder& scenes,
                            std::vector<std::string>& problems) {
  std::set<std::string> named;
  for (const Step& s : scenario.steps) {
    if (s.kind != StepKind::kLoad && s.kind != StepKind::kExpectScene) continue;
    const std::string name = s.build_index ? scenes.name_of(*s.build_index) : s.text;
    if (!name.empty()) named.insert(name);
  }
  if (named.empty()) return;
  KnownObjects known;
  for (const std::string& name : named) {
    const std::filesystem::path file = scenes.file_of(name);
    if (file.empty()) continue;  // not in the build list: reported by the scenario's own check
    const nlohmann::json doc = read_json_file(file);
    if (doc.contains("objects")) known.add(doc["objects"]);
    if (doc.contains("templates") && doc["templates"].is_array())
      for (const nlohmann::json& t : doc["templates"])
        if (t.is_object() && t.contains("objects")) known.add(t["objects"]);
  }
  std::string where;
  for (const std::string& name : named) where += (where.empty() ? "\"" : ", \"") + name + "\"";
  for (const Step& s : scenario.steps)
    for (const std::string* id : {&s.object, &s.other}) {
      // An empty id means the step names nothing in that place, as `expect camera default` does,
      // so it is passed over rather than reported.
      if (id->empty() || (id == &s.object && !names_an_object(s)) || known.holds(*id)) continue;
      problems.push_back(
          fmt::format("{}:{}: {}: no object \"{}\" (by name, path of names or file id) in "
                      "the scenes it loads or expects ({})",
                      scenario.file, s.line, s.source, escape_quoted(*id), where));
    }
}

}  // namespace convoy
