#pragma once
// What a build of a scene file resolves names against besides its objects: the file's materials and
// templates, by id.

#include <memory>
#include <string_view>

#include "core/string_hash.h"
#include "scene/parts/renderer.h"
#include "scene/template.h"

namespace convoy {

struct SceneDocument;

using MaterialMap = StringMap<MaterialRef>;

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

}  // namespace convoy
