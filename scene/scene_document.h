#pragma once
// A parsed scene file: simdjson's document and the file's top-level members, which the scene file and
// its templates keep and read their objects from.

#include <memory>
#include <optional>
#include <string>

#include <simdjson.h>

#include "scene/json_view.h"

namespace convoy {

struct SceneDocument {
  simdjson::dom::document dom;
  std::optional<JsonView> objects, templates, materials, sky;
};

// Parses the text of a scene file; a SceneError names the file (`label`) and, for malformed JSON, where.
std::shared_ptr<const SceneDocument> parse_scene(const std::string& text, const std::string& label);

}  // namespace convoy
