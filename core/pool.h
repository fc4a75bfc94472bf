#pragma once
// Pools for objects and parts: blocks of one size class are cut from large chunks in creation order, so
// the scripts and objects that the frame loops visit one after another also lie one after another in
// memory. Under AddressSanitizer the pools step aside, so every block stays checked on its own.

#include <cstddef>

namespace convoy {

void* pool_allocate(std::size_t size);
void pool_release(void* block, std::size_t size) noexcept;

}  // namespace convoy
