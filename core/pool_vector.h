#pragma once
// A std::vector whose storage comes from the pools (see pool.h) rather than the general allocator. For
// the small lists every scene object keeps (its parts, its scripts, its children): a scene load makes
// tens of thousands of them, and the general allocator's call cost more than filling them. A list
// larger than the pools' largest block goes to the general allocator as before.

#include <cstddef>
#include <vector>

#include "core/pool.h"

namespace convoy {

template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(pool_allocate(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) noexcept { pool_release(block, n * sizeof(T)); }
  friend bool operator==(PoolAllocator, PoolAllocator) noexcept { return true; }
};

template <class T>
using PoolVector = std::vector<T, PoolAllocator<T>>;

}  // namespace convoy
