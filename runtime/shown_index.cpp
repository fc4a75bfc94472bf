#include "runtime/shown_index.h"

#include <algorithm>

#include "runtime/script.h"
#include "scene/object.h"

namespace convoy {

namespace {

uint64_t seq_of(const GameObject* o) { return o->sequence(); }
uint64_t seq_of(const Script* s) { return s->game_object().sequence(); }

// Objects are mostly shown in creation order, so the common insert is an append.
template <class T, class A>
void ordered_insert(std::vector<T*, A>& set, T* item) {
  const uint64_t seq = seq_of(item);
  if (set.empty() || seq_of(set.back()) <= seq) {
    set.push_back(item);
    return;
  }
  auto it = std::upper_bound(set.begin(), set.end(), seq, [](uint64_t s, T* x) { return s < seq_of(x); });
  set.insert(it, item);
}

template <class T, class A>
void ordered_erase(std::vector<T*, A>& set, T* item) {
  const uint64_t seq = seq_of(item);
  auto it = std::lower_bound(set.begin(), set.end(), seq, [](T* x, uint64_t s) { return seq_of(x) < s; });
  for (; it != set.end() && seq_of(*it) == seq; ++it) {
    if (*it == item) {
      set.erase(it);
      return;
    }
  }
}

const PoolVector<GameObject*> kNone;

}  // namespace

void ShownIndex::add(GameObject& o) {
  ordered_insert(by_tag_[o.tag()], &o);
  for (Script* s : o.scripts()) ordered_insert(by_class_[&s->class_info()], s);
}

void ShownIndex::reserve(std::size_t objects) {
  // Only ever grows, and geometrically, as reserve_more does for a vector: reserving less than the table
  // holds would rehash it smaller, and reserving just enough at each spawn would rehash it at every one.
  const std::size_t want = by_tag_.size() + objects;
  if (static_cast<float>(want) > by_tag_.max_load_factor() * static_cast<float>(by_tag_.bucket_count()))
    by_tag_.reserve(std::max(want, 2 * by_tag_.size()));
}

void ShownIndex::remove(GameObject& o) {
  if (auto it = by_tag_.find(o.tag()); it != by_tag_.end()) ordered_erase(it->second, &o);
  for (Script* s : o.scripts()) ordered_erase(by_class_[&s->class_info()], s);
}

void ShownIndex::retag(GameObject& o, const std::string& old_tag) {
  if (auto it = by_tag_.find(old_tag); it != by_tag_.end()) ordered_erase(it->second, &o);
  ordered_insert(by_tag_[o.tag()], &o);
}

void ShownIndex::add_script(Script& s) { ordered_insert(by_class_[&s.class_info()], &s); }

void ShownIndex::clear() {
  // The lists keep their memory: the next scene refills them.
  for (auto& [tag, set] : by_tag_) set.clear();
  for (auto& [cls, set] : by_class_) set.clear();
}

GameObject* ShownIndex::first_with_tag(std::string_view tag) const {
  auto it = by_tag_.find(tag);
  return it == by_tag_.end() || it->second.empty() ? nullptr : it->second.front();
}

const PoolVector<GameObject*>& ShownIndex::all_with_tag(std::string_view tag) const {
  auto it = by_tag_.find(tag);
  return it == by_tag_.end() ? kNone : it->second;
}

Script* ShownIndex::first_of(const ClassInfo& info) const {
  auto it = by_class_.find(&info);
  return it == by_class_.end() || it->second.empty() ? nullptr : it->second.front();
}

}  // namespace convoy
