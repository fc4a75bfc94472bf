#pragma once
// The scene loader's table of a file's object ids: each id to the object built for it, in one slot
// that a reference reads and nothing else.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/handle.h"
#include "core/string_hash.h"

namespace convoy {

// The objects of one build by the ids the file gave them, as every reference between objects is a
// lookup here, each to a random place. Open addressing over 32-byte slots that hold an id's length,
// up to 8 of its bytes, and the object with its id: a reference to an object by a short id reads one
// slot and nothing else (a slot with an index into separate tables of ids and objects cost a cache
// miss for each table). Longer ids are compared in full against a copy of their text.
class IdTable {
 public:
  struct Slot {
    uint32_t entry = 0;  // 1 + the index of the id in insertion order, 0 for a free slot
    uint32_t size = 0;
    uint64_t head = 0;  // string_head of the id
    GameObject* object = nullptr;
    ObjectId id;
  };

  // Empties the table; its memory stays for the next build.
  void clear() {
    slots_.clear();
    entries_.clear();
    text_.clear();
  }
  // Room for n ids in all: at most two thirds of the slots taken, so that a probe rarely runs on.
  void reserve(std::size_t n) {
    entries_.reserve(n);
    std::size_t capacity = 16;
    while (2 * capacity < 3 * n) capacity *= 2;
    if (capacity <= slots_.size()) return;
    // Sized for n, not for the memory a larger build left behind: a spawn of a small template clears
    // a small table.
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(capacity, Slot{});
    for (const Slot& slot : old)
      if (slot.entry) *free_slot(view(entries_[slot.entry - 1])) = slot;
  }
  // The slot of an id, nullptr when it is missing.
  const Slot* find(std::string_view key) const {
    if (slots_.empty()) return nullptr;
    const std::size_t mask = slots_.size() - 1;
    const uint64_t head = string_head(key);
    for (std::size_t i = hash_of(key, head) & mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (!slot.entry) return nullptr;
      if (same(slot, key, head)) return &slot;
    }
  }
  // Brings the slot where a find of the id starts towards the cache.
  void prefetch(std::string_view key) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash_of(key, string_head(key)) & (slots_.size() - 1)]);
  }
  // Appends an id unless it is taken (then nullptr): one probe finds it or the free slot it goes to,
  // which the caller fills with the object (valid until the next insert).
  Slot* insert(std::string_view key) {
    if (3 * (entries_.size() + 1) > 2 * slots_.size())
      reserve(std::max<std::size_t>(16, 2 * entries_.size() + 1));
    const std::size_t mask = slots_.size() - 1;
    const uint64_t head = string_head(key);
    std::size_t i = hash_of(key, head) & mask;
    for (; slots_[i].entry; i = (i + 1) & mask)
      if (same(slots_[i], key, head)) return nullptr;
    entries_.push_back(Entry{static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(key.size())});
    text_.append(key);
    slots_[i] =
        Slot{static_cast<uint32_t>(entries_.size()), static_cast<uint32_t>(key.size()), head, nullptr, {}};
    return &slots_[i];
  }
  std::size_t size() const { return entries_.size(); }
  std::string_view id(std::size_t index) const { return view(entries_[index]); }

 private:
  struct Entry {
    uint32_t offset, size;  // in text_
  };
  // Eight bytes a step: the first word is the head (all of an id of up to 8 bytes, with its length),
  // the last one ends where the id does, overlapping the one before; the sum is mixed once at the end
  // (MurmurHash3's finaliser, after which every bit of the slot number depends on every input bit).
  // FNV-1a went a byte at a time, a multiply that waited on the one before for every byte: a third of
  // each lookup's instructions.
  static uint32_t hash_of(std::string_view key, uint64_t head) {
    const std::size_t n = key.size();
    uint64_t h = head ^ (n * 0xC2B2AE3D27D4EB4Full);
    for (std::size_t at = kStringHead; at < n; at += kStringHead) {
      uint64_t word;
      std::memcpy(&word, key.data() + std::min(at, n - kStringHead), kStringHead);
      h = (h ^ word) * 0x9E3779B97F4A7C15ull;
      h = (h << 31) | (h >> 33);
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<uint32_t>(h);
  }
  Slot* free_slot(std::string_view key) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash_of(key, string_head(key)) & mask;
    while (slots_[i].entry) i = (i + 1) & mask;
    return &slots_[i];
  }
  bool same(const Slot& slot, std::string_view key, uint64_t head) const {
    if (slot.size != key.size() || slot.head != head) return false;
    if (key.size() <= kStringHead) return true;
    return view(entries_[slot.entry - 1]).substr(kStringHead) == key.substr(kStringHead);
  }
  std::string_view view(const Entry& e) const { return std::string_view(text_).substr(e.offset, e.size); }
  std::vector<Slot> slots_;
  std::vector<Entry> entries_;
  std::string text_;
};

}  // namespace convoy
