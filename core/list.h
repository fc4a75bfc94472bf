#pragma once
// A list field of a script. Indexing is checked: an index outside the list is a script fault naming
// the field, the index and the size, never an out-of-bounds read.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/pool_vector.h"

namespace convoy {

[[noreturn]] void throw_index_fault(const char* field, long long index, std::size_t size);

template <class T>
class List {
 public:
  List() = default;
  List(std::initializer_list<T> items) : items_(items) {}
  explicit List(const std::vector<T>& items) : items_(items.begin(), items.end()) {}
  List(const List& o) : items_(o.items_) {}
  List(List&& o) noexcept : items_(std::move(o.items_)) {}
  // Assigning a new list keeps this field's name for fault messages.
  List& operator=(const List& o) {
    items_ = o.items_;
    return *this;
  }
  List& operator=(List&& o) noexcept {
    items_ = std::move(o.items_);
    return *this;
  }

  T& operator[](long long i) { return items_[check(i)]; }
  const T& operator[](long long i) const { return items_[check(i)]; }
  int32_t size() const { return static_cast<int32_t>(items_.size()); }
  bool empty() const { return items_.empty(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  void push_back(T v) { items_.push_back(std::move(v)); }
  void clear() { items_.clear(); }
  PoolVector<T>& items() { return items_; }
  const PoolVector<T>& items() const { return items_; }

  void set_field_name(const char* name) { field_ = name; }

 private:
  std::size_t check(long long i) const {
    if (i < 0 || static_cast<std::size_t>(i) >= items_.size()) throw_index_fault(field_, i, items_.size());
    return static_cast<std::size_t>(i);
  }

  // From the pools: a scene load reads a list for many of its scripts, and the general allocator's
  // call cost more than reading the list.
  PoolVector<T> items_;
  const char* field_ = nullptr;
};

}  // namespace convoy
