#pragma once
// Slots with generations: the one way the engine hands out ids for things that come and go (objects,
// routines). An id names a slot and the generation that lived in it; freeing a slot bumps its
// generation, so every old id stops matching and a stale id can never reach a newcomer in the slot.
// Freed slots are reused last-in first-out, which keeps the table dense.

#include <cstdint>
#include <vector>

namespace convoy {

template <class T>
class SlotTable {
 public:
  // A free slot (reused or new), holding a default value; its generation stays as the last free left it.
  uint32_t acquire() {
    if (!free_.empty()) {
      const uint32_t slot = free_.back();
      free_.pop_back();
      return slot;
    }
    entries_.push_back(Entry{});
    return static_cast<uint32_t>(entries_.size() - 1);
  }
  // Resets the value, bumps the generation and makes the slot free for reuse.
  void release(uint32_t slot) {
    Entry& e = entries_[slot];
    e.value = T{};
    ++e.gen;
    free_.push_back(slot);
  }
  bool matches(uint32_t slot, uint32_t gen) const {
    return slot < entries_.size() && entries_[slot].gen == gen;
  }
  uint32_t gen(uint32_t slot) const { return entries_[slot].gen; }
  T& operator[](uint32_t slot) { return entries_[slot].value; }
  const T& operator[](uint32_t slot) const { return entries_[slot].value; }
  // Slots ever made, free ones included: the bound for walking the table.
  uint32_t size() const { return static_cast<uint32_t>(entries_.size()); }
  void clear() {
    entries_.clear();
    free_.clear();
  }

 private:
  struct Entry {
    T value{};
    uint32_t gen = 1;  // 0 is never a live generation, so a default id never matches
  };
  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
};

}  // namespace convoy
