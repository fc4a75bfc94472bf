#pragma once
// The terrains of the loaded scenes and their height fields, made when a terrain is first needed while
// shown: a scene holding twenty levels generates only the ground of the one being played.

#include <memory>
#include <optional>
#include <vector>

#include "core/handle.h"
#include "dynamics/height_field.h"
#include "scene/object.h"
#include "scene/parts/terrain.h"

namespace convoy {

class Grounds {
 public:
  // Terrains are noted as they are added; weak handles, so one whose scene went drops out.
  void on_part_added(Part& part);
  // The height of the shown ground at a world (x, z) (the first terrain made that covers it).
  std::optional<float> height(float x, float z);
  float friction(float x, float z, float otherwise);
  // The height field of a terrain, generated now if it has none yet.
  const HeightField& field_of(const Terrain& terrain);
  // The same, shared: the collision shape reads the heights in place, so it keeps them while it lives.
  std::shared_ptr<const HeightField> shared_field_of(const Terrain& terrain);
  // Each shown terrain with its field, in the order they were made.
  template <class F>
  void each_shown(F&& f) {
    prune();
    for (Entry& e : entries_) {
      const Terrain* t = e.terrain.get();
      if (t && t->game_object().shown() && !t->game_object().destroy_pending()) f(*t, field(e));
    }
  }
  std::size_t memory_bytes() const;

 private:
  struct Entry {
    Ref<Terrain> terrain;
    std::shared_ptr<HeightField> field;
  };
  const HeightField& field(Entry& e);
  Entry& entry_of(const Terrain& terrain);
  void prune();
  std::vector<Entry> entries_;
};

}  // namespace convoy
