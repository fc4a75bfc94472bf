#pragma once
// The scene builder's tables (scene/scene_builder.cpp): what one step of a build finds, by an object's
// place in the file, for the steps after it. They come to megabytes for a large scene, so they are kept
// from one build to the next, one set per thread (builds do not nest): a load does not pay for fresh
// memory page by page.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/handle.h"
#include "scene/class_info.h"
#include "scene/id_table.h"
#include "scene/json_view.h"

namespace convoy {

class GameObject;
class Part;

struct BuilderTables {
  // What step 1 found in one object, for the later steps; the views point into the document.
  struct Desc {
    std::string_view id;
    std::optional<JsonView> parent, position, rotation, parts;
  };
  // A part that step 4 reads again: a script's "fields", a built-in part with late fields itself.
  struct Later {
    uint32_t object;  // in file order
    uint32_t index;   // among the object's parts
    Part* part;
    const ClassInfo* info;
    JsonView value;
  };
  // The objects step 1 made, with their ids.
  struct Made {
    GameObject* object;
    ObjectId id;
  };
  // The first parts of an object, their class keys and the parts, for references to parts: one cache
  // line an object, so a reference to a random object's part waits on that line only.
  struct PartEntry {
    const void* key = nullptr;  // nullptr past the object's last part
    Part* part = nullptr;
  };
  struct alignas(64) PartLine {
    static constexpr std::size_t kParts = 4;
    std::array<PartEntry, kParts> first;
  };

  IdTable ids;
  std::vector<Desc> descs;
  std::vector<Made> made;
  std::vector<PartLine> lines;
  std::vector<Later> later;

  // The thread's spare set, or a new one.
  static std::unique_ptr<BuilderTables> take();
  // Empties the set, keeping its memory, as the thread's spare for the next build.
  static void give_back(std::unique_ptr<BuilderTables> tables);
};

}  // namespace convoy
