/*
 * Keeps an object's tag, active flag, parent link, placement and parts. Placement is stored
 * relative to the parent, so world values are worked out by climbing the parents on each call.
 * Changes that others depend on are made first and reported to the world afterwards, so its
 * handlers see the new state.
 */
#include "scene/object.h"

#include <algorithm>

#include <fmt/format.h>

#include "scene/registry.h"
#include "scene/world.h"

namespace convoy {

GameObject::GameObject() : cold_(new Cold) {}

GameObject::~GameObject() { delete cold_; }

void throw_missing_part(const GameObject& object, const char* type) {
  throw_fault(fmt::format("object '{}' has no {} part", object.name(), type));
}

void GameObject::set_tag(std::string tag) {
  if (tag == cold_->tag) return;
  std::string old = std::exchange(cold_->tag, std::move(tag));
  world_->on_tag_changed(*this, old);
}

void GameObject::set_active(bool active) {
  if (active_self_ == active) return;
  active_self_ = active;
  world_->on_active_changed(*this);
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
  if (parent == parent_) return;
  // Starting at the new parent itself also refuses an object as its own parent. Nothing has
  // changed yet, so a refused move leaves the tree as it was.
  for (const GameObject* p = parent; p; p = p->parent_)
    if (p == this)
      throw_fault(fmt::format("object '{}' cannot be put under its own descendant", cold_->name));
  // Only a move that keeps the world placement needs it, and finding it walks every ancestor.
  const Vec3 world_pos = keep_world ? position() : Vec3(0.0f);
  const Quat world_rot = keep_world ? rotation() : Quat(1.0f, 0.0f, 0.0f, 0.0f);
  GameObject* old = parent_;
  if (old) {
    auto& siblings = old->cold_->children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  }
  parent_ = parent;
  if (parent) parent->cold_->children.push_back(this);
  // These setters convert through parent_, so they must follow the relinking. An object at world x
  // = 5 put under an unrotated parent at x = 3 gets local x = 2.
  if (keep_world) {
    set_position(world_pos);
    set_rotation(world_rot);
  }
  world_->on_parent_changed(*this);
}

Vec3 GameObject::position() const {
  return parent_ ? parent_->position() + parent_->rotation() * local_position_ : local_position_;
}

Quat GameObject::rotation() const {
  return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
}

void GameObject::set_position(Vec3 world) {
  local_position_ = parent_ ? glm::inverse(parent_->rotation()) * (world - parent_->position()) : world;
}

void GameObject::set_rotation(Quat world) {
  local_rotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

Part* GameObject::find_part(const ClassInfo& info) const {
  for (const auto& p : cold_->parts)
    if (p->type_key() == info.key) return p.get();
  return nullptr;
}

Part& GameObject::attach(std::unique_ptr<Part> part, const void* key, const ClassInfo* info) {
  Part& p = *part;
  // The part needs its owner, world and key before on_part_added receives it. Moving the pointer
  // into the list leaves the part where it is, so p stays valid.
  p.owner_ = this;
  p.world_ = world_;
  p.type_key_ = key;
  cold_->parts.push_back(std::move(part));
  world_->on_part_added(p, info);
  return p;
}

}  // namespace convoy
