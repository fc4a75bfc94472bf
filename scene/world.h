#pragma once
// The world: every object of the loaded scenes, in slots with generations, and the sky. It builds
// objects and parts and tells whoever runs it (the engine) about every change through the notification
// hooks below; a plain World, which runs nothing, is what scene files are checked against.
//
// Notifications, in the order a build makes them: on_object_created (the object exists, not yet
// shown), on_part_added (per part, in part order), then, as scripts and the scene change it,
// on_active_changed, on_parent_changed and on_tag_changed.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/handle.h"
#include "core/slot_table.h"
#include "scene/parts/renderer.h"

namespace convoy {

class GameObject;
class Part;
class Button;
struct ClassInfo;

class World {
 public:
  World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  virtual ~World();

  // The object is under construction until the runtime activates it; a plain World never does.
  GameObject& create_object(std::string name, std::string tag = {}, bool active = true,
                            GameObject* parent = nullptr);
  // A builder about to create `count` objects says so, so that what grows with them grows once.
  virtual void reserve_objects(std::size_t count);
  // A part of a registered class (built-in or script), made and attached.
  Part& add_part(GameObject& object, const ClassInfo& info);
  GameObject* get(ObjectId id) const { return alive(id) ? objects_[id.slot].get() : nullptr; }
  bool alive(ObjectId id) const { return objects_.matches(id.slot, id.gen) && objects_[id.slot]; }
  // Any state, any scene, the oldest of that name; scans, so it is for tools and scenarios.
  GameObject* find_by_name(std::string_view name) const;
  std::size_t object_count() const { return live_objects_; }
  // Unique to this world in the process, never reused: what a cache of handles outside the world keys
  // on, since a world made where a gone one lay hands out the same slots and generations again.
  uint64_t serial() const { return serial_; }
  // Every live object, in slot order (the window's draw lists, tools); scripts use the lookups.
  template <class F>
  void for_each_object(F&& f) const {
    for (uint32_t i = 0; i < objects_.size(); ++i)
      if (GameObject* o = objects_[i].get()) f(*o);
  }

  const MaterialRef& sky() const { return sky_; }
  void set_sky(MaterialRef m) { sky_ = std::move(m); }

  // A click through the button's bindings; a plain World runs no operations and refuses it.
  virtual bool click(Button& button);
  virtual bool press(Button& button);
  virtual bool release(Button& button);

  // Notifications; see the order above. Called by objects and parts, not by scripts.
  virtual void on_object_created(GameObject& object);
  virtual void on_part_added(Part& part, const ClassInfo* info);
  virtual void on_active_changed(GameObject& object);
  virtual void on_parent_changed(GameObject& object);
  virtual void on_tag_changed(GameObject& object, const std::string& old_tag);

 protected:
  // Frees the object's slot (its parts go with it); the caller has already unlinked it.
  void free_object(GameObject& object);
  // Destroys every object at once, without notifications (teardown).
  void clear_objects();
  SlotTable<std::unique_ptr<GameObject>> objects_;

 private:
  std::size_t live_objects_ = 0;
  uint64_t next_seq_ = 1;
  MaterialRef sky_;
  uint64_t serial_;
};

}  // namespace convoy
