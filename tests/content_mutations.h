#pragma once
// Random authoring mistakes for robustness tests: one change to a scene document that a careless
// author could make (a reference emptied or swapped, a list cut short, a number out of proportion, a
// button bound to the wrong object).

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scene/scene_file.h"

namespace convoy::test {

using json = nlohmann::json;

// A number in [lo, hi] from the generator. The standard distributions draw differently in each C++
// library, so the native and the WebAssembly suites would try different mistakes from one seed; this
// draws the same in both.
template <class T>
T draw(std::mt19937& rng, T lo, T hi) {
  return static_cast<T>(lo + static_cast<T>(rng() % (static_cast<uint64_t>(hi - lo) + 1)));
}

// Every script field of the scene, as (object index, part index, field name).
struct FieldAt {
  std::size_t object, part;
  std::string name;
};

inline std::vector<FieldAt> script_fields(const json& doc) {
  std::vector<FieldAt> out;
  const json& objects = doc["objects"];
  for (std::size_t o = 0; o < objects.size(); ++o) {
    if (!objects[o].contains("parts")) continue;
    const json& parts = objects[o]["parts"];
    for (std::size_t p = 0; p < parts.size(); ++p) {
      if (!parts[p].contains("fields")) continue;
      for (auto it = parts[p]["fields"].begin(); it != parts[p]["fields"].end(); ++it)
        out.push_back({o, p, it.key()});
    }
  }
  return out;
}

// One random change that a careless scene author could make.
inline void mutate(json& doc, std::mt19937& rng) {
  const std::vector<FieldAt> fields = script_fields(doc);
  const FieldAt& f = fields[draw<std::size_t>(rng, 0, fields.size() - 1)];
  json& value = doc["objects"][f.object]["parts"][f.part]["fields"][f.name];
  const json& objects = doc["objects"];
  const std::string some_id = objects[draw<std::size_t>(rng, 0, objects.size() - 1)]["id"].get<std::string>();
  switch (draw<int>(rng, 0, 4)) {
    case 0:  // a reference left empty
      value = nullptr;
      break;
    case 1:  // a list cut short
      if (value.is_array() && !value.empty())
        value.erase(value.size() - 1);
      else
        value = json::array();
      break;
    case 2:  // a reference to the wrong object
      if (value.is_string())
        value = some_id;
      else if (value.is_array() && !value.empty())
        value[0] = some_id;
      break;
    case 3:  // a list entry emptied
      if (value.is_array() && !value.empty() && value[0].is_string()) value[0] = nullptr;
      break;
    case 4:  // a number out of all proportion
      if (value.is_number()) value = draw<int>(rng, 0, 1) ? -1e30 : 1e30;
      break;
  }
}

// A button binding pointed at another object, or a button action's scene renamed.
inline void mutate_binding(json& doc, std::mt19937& rng) {
  std::vector<json*> bindings;
  for (json& o : doc["objects"])
    if (o.contains("parts"))
      for (json& p : o["parts"])
        if (p.value("type", "") == "Button" && p.contains("onClick"))
          for (json& b : p["onClick"]) bindings.push_back(&b);
  if (bindings.empty()) return;
  json& b = *bindings[draw<std::size_t>(rng, 0, bindings.size() - 1)];
  const json& objects = doc["objects"];
  b["target"] = objects[draw<std::size_t>(rng, 0, objects.size() - 1)]["id"];
}

// The mutated document as a checked scene file, or nothing when loading it gives a scene error (a
// clear load error is a fine answer to bad content).
inline std::shared_ptr<const SceneFile> checked_or_refused(const json& doc) {
  try {
    auto file = SceneFile::from_text(doc.dump(), "mutated.json");
    file->validate();
    return file;
  } catch (const SceneError&) {
    return nullptr;
  }
}

}  // namespace convoy::test
