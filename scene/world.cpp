#include "scene/world.h"

#include <atomic>

#include "scene/object.h"
#include "scene/registry.h"

namespace convoy {

namespace {
std::atomic<uint64_t> g_world_serials{0};
}  // namespace

World::World() : serial_(++g_world_serials) {}

World::~World() { clear_objects(); }

GameObject& World::create_object(std::string name, std::string tag, bool active, GameObject* parent) {
  const uint32_t slot = objects_.acquire();
  auto object = std::unique_ptr<GameObject>(new GameObject());
  GameObject& o = *object;
  o.world_ = this;
  o.cold_->id = ObjectId{slot, objects_.gen(slot)};
  o.cold_->seq = next_seq_++;
  o.cold_->name = std::move(name);
  o.cold_->tag = std::move(tag);
  o.active_self_ = active;
  objects_[slot] = std::move(object);
  ++live_objects_;
  if (parent) {
    // The kept-across-loads mark follows the parent, here as when an object is moved later.
    o.parent_ = parent;
    o.kept_ = parent->kept_;
    parent->cold_->children.push_back(&o);
  }
  on_object_created(o);
  return o;
}

Part& World::add_part(GameObject& object, const ClassInfo& info) {
  std::unique_ptr<Part> part = info.make();
  for (const FieldInfo& f : info.fields)
    if (f.bind_name) f.bind_name(*part);
  return object.attach(std::move(part), info.key, &info);
}

GameObject* World::find_by_name(std::string_view name) const {
  GameObject* best = nullptr;
  for (uint32_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (o && o->cold_->name == name && (!best || o->cold_->seq < best->cold_->seq)) best = o;
  }
  return best;
}

void World::free_object(GameObject& object) {
  const uint32_t slot = object.cold_->id.slot;
  objects_.release(slot);  // destroys the object and its parts
  --live_objects_;
}

void World::clear_objects() {
  // Last to first: the pools hand freed blocks out again last-in first-out, so the next scene's objects
  // and parts get these blocks in the order they were made, one after another in memory. Freed first
  // to last, every other load was built in falling address order, about 5 % slower.
  for (uint32_t i = objects_.size(); i-- > 0;) objects_[i].reset();
  objects_.clear();
  live_objects_ = 0;
}

void World::reserve_objects(std::size_t) {}
bool World::click(Button&) { return false; }
bool World::press(Button&) { return false; }
bool World::release(Button&) { return false; }
void World::on_object_created(GameObject&) {}
void World::on_part_added(Part&, const ClassInfo*) {}
void World::on_active_changed(GameObject&) {}
void World::on_parent_changed(GameObject&) {}
void World::on_tag_changed(GameObject&, const std::string&) {}

// Out of line in core/handle.h, so handles need no world definition.
bool object_alive(const World* world, ObjectId id) { return world && world->alive(id); }
World* world_of(const GameObject* object) { return &object->world(); }
ObjectId id_of(const GameObject* object) { return object->id(); }
GameObject* owner_of(const Part* part) { return &part->game_object(); }

}  // namespace convoy
