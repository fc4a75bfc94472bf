#pragma once
// Pools for objects and parts: blocks of one size class are cut from large chunks in creation order, so
// the scripts and objects that the frame loops visit one after another also lie one after another in
// memory. Under AddressSanitizer the pools step aside, so every block stays checked on its own.

#include <cstddef>

namespace convoy {

void* pool_allocate(std::size_t size);
void pool_release(void* block, std::size_t size) noexcept;

// A base that gives a class the pools' operator new and delete. A polymorphic class needs a virtual
// destructor, so that the size released is its own rather than the base's.
struct PoolAllocated {
  static void* operator new(std::size_t size) { return pool_allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { pool_release(block, size); }
};

}  // namespace convoy
