/*
 * Pairs terrains with height fields, each generated on first request and then kept in the
 * terrain's entry. Point queries walk the shown terrains in entry order, and the first one
 * covering the point answers.
 */
#include "dynamics/grounds.h"

#include "scene/object.h"
#include "scene/parts/terrain.h"

namespace convoy {

void Grounds::on_part_added(Part& part) {
  if (part.type_key() != part_type_key<Terrain>()) return;
  const GameObject& o = part.game_object();
  entries_.push_back({Ref<Terrain>(&static_cast<Terrain&>(part), &o.world(), o.id()), nullptr});
}

const HeightField& Grounds::field(Entry& e) {
  // Needs a live terrain; the field is a snapshot, so later edits to the terrain don't rebuild it.
  if (!e.field) e.field = std::make_shared<HeightField>(*e.terrain.get());
  return *e.field;
}

void Grounds::prune() {
  std::erase_if(entries_, [](const Entry& e) { return !e.terrain.get(); });
}

// The reference points into entries_: the next push_back or prune can invalidate it.
Grounds::Entry& Grounds::entry_of(const Terrain& terrain) {
  for (Entry& e : entries_)
    if (e.terrain.get() == &terrain) return e;
  const GameObject& o = terrain.game_object();
  entries_.push_back({Ref<Terrain>(const_cast<Terrain*>(&terrain), &o.world(), o.id()), nullptr});
  return entries_.back();
}

const HeightField& Grounds::field_of(const Terrain& terrain) { return field(entry_of(terrain)); }

std::shared_ptr<const HeightField> Grounds::shared_field_of(const Terrain& terrain) {
  Entry& e = entry_of(terrain);
  // Without this, e.field could still be null.
  field(e);
  return e.field;
}

std::optional<float> Grounds::height(float x, float z) {
  std::optional<float> out;
  each_shown([&](const Terrain&, const HeightField& f) {
    // The walk can't stop early, so later shown terrains still get fields.
    if (!out) out = f.height(x, z);
  });
  return out;
}

float Grounds::friction(float x, float z, float otherwise) {
  std::optional<float> out;
  each_shown([&](const Terrain&, const HeightField& f) {
    // HeightField::friction has no bounds check and returns a value even outside the terrain.
    if (!out && f.covers(x, z)) out = f.friction(x, z);
  });
  return out.value_or(otherwise);
}

std::size_t Grounds::memory_bytes() const {
  std::size_t total = 0;
  for (const Entry& e : entries_)
    if (e.field) total += e.field->memory_bytes();
  return total;
}

}  // namespace convoy
