#include "core/pool.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CONVOY_NO_POOLS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CONVOY_NO_POOLS 1
#endif

namespace convoy {

#ifdef CONVOY_NO_POOLS

// The sanitizer sees every block on its own.
void* pool_allocate(std::size_t size) { return ::operator new(size); }
void pool_release(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 1024;  // larger blocks come from the general allocator
constexpr std::size_t kClasses = kLargest / kGranule;
// A class's chunks double from 64 KiB to 2 MiB: small programs stay small, and a big scene's objects lie
// in a few long runs rather than pieces scattered among other classes' (docs/performance.md).
constexpr std::size_t kFirstChunk = 64 * 1024;
constexpr std::size_t kLargestChunk = 2 * 1024 * 1024;

// Chunks start on a cache line, so a block of 64 bytes fills exactly one and the hot first
// fields of a larger one share a line (from the general allocator a chunk starts 16 bytes in, and
// every script of 64 bytes would straddle two lines).
constexpr std::size_t kLine = 64;

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;
  char* next = nullptr;  // bump pointer into the newest chunk
  char* end = nullptr;
  std::size_t chunk_bytes = kFirstChunk;  // the size of the next chunk
};

// Chunks live until the program ends; freed blocks are reused by their size class. Each thread has pools
// of its own, so taking a block needs no lock. A block freed on another thread than the one that made it
// joins the freeing thread's list: chunks are never returned, so any thread may reuse any block.
struct Pools {
  std::array<SizeClass, kClasses> classes;
  std::vector<void*> chunks;  // never freed; kept so that leak checkers see them reachable
};

// Every thread's pools, so they stay reachable after their thread ends (leak checkers see them).
struct AllPools {
  std::mutex mutex;
  std::vector<Pools*> pools;
};

Pools* make_pools() {
  // Never destroyed, not even with its thread: objects may be freed during static destruction, or
  // outlive the thread that made them.
  static AllPools* all = new AllPools();
  auto* p = new Pools();
  std::lock_guard lock(all->mutex);
  all->pools.push_back(p);
  return p;
}

// A constant-initialised pointer, tested by hand: a thread_local with a dynamic initialiser is reached
// through a guard on every use.
thread_local Pools* t_pools = nullptr;

[[gnu::noinline, gnu::cold]] Pools& first_pools() {
  t_pools = make_pools();
  return *t_pools;
}

Pools& pools() { return __builtin_expect(t_pools != nullptr, 1) ? *t_pools : first_pools(); }

std::size_t class_of(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

// Takes a block from a new chunk. Out of line, like first_pools, so the common allocation (a pop or a
// bump) saves no registers.
[[gnu::noinline, gnu::cold]] void* from_new_chunk(Pools& p, SizeClass& sc, std::size_t block) {
  const std::size_t bytes = sc.chunk_bytes;
  void* chunk = ::operator new (bytes, std::align_val_t{kLine});
  p.chunks.push_back(chunk);
  sc.chunk_bytes = std::min(bytes * 2, kLargestChunk);
  sc.end = static_cast<char*>(chunk) + bytes;
  sc.next = static_cast<char*>(chunk) + block;
  return chunk;
}

}  // namespace

void* pool_allocate(std::size_t size) {
  if (size == 0) size = 1;
  if (size > kLargest) return ::operator new(size);
  Pools& p = pools();
  const std::size_t c = class_of(size);
  const std::size_t block = (c + 1) * kGranule;
  SizeClass& sc = p.classes[c];
  if (FreeBlock* b = sc.free) {
    sc.free = b->next;
    // The blocks a torn-down scene left are cold by the time the next one is built, and each pop waits
    // on the block's own link: fetching the next block now puts that wait under the work done before
    // the class is asked again.
    __builtin_prefetch(sc.free, 1);
    return b;
  }
  if (sc.next == nullptr || sc.next + block > sc.end) return from_new_chunk(p, sc, block);
  void* out = sc.next;
  sc.next += block;
  return out;
}

void pool_release(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size == 0) size = 1;
  if (size > kLargest) {
    ::operator delete(block);
    return;
  }
  Pools& p = pools();
  SizeClass& sc = p.classes[class_of(size)];
  sc.free = new (block) FreeBlock{sc.free};
}

#endif

}  // namespace convoy
