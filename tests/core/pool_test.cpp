// The object and part pools: blocks made on one thread and freed on another.

#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/pool.h"
#include "tests/support.h"

namespace convoy {
namespace {

// A block may be freed by a thread other than the one that made it (an object made by a loader thread
// and destroyed by the game's); the freeing thread serves its own next blocks of that size from it,
// and the blocks stay whole throughout.
TEST(Pools, BlocksMadeOnOneThreadAndFreedOnAnotherStayWholeAndServeAgain) {
  CONVOY_NATIVE_ONLY("starts a second thread");
  constexpr std::size_t kSize = 200, kCount = 2000;
  std::vector<void*> made;
  std::thread maker([&] {
    for (std::size_t i = 0; i < kCount; ++i) {
      void* b = pool_allocate(kSize);
      std::memset(b, static_cast<int>(i & 0xff), kSize);
      made.push_back(b);
    }
  });
  maker.join();
  for (std::size_t i = 0; i < kCount; ++i) {
    const auto* bytes = static_cast<const unsigned char*>(made[i]);
    ASSERT_EQ(bytes[0], i & 0xff);
    ASSERT_EQ(bytes[kSize - 1], i & 0xff);
  }
  for (void* b : made) pool_release(b, kSize);
  // Made again on this thread, and written over, while the maker's thread is gone.
  std::vector<void*> again;
  for (std::size_t i = 0; i < kCount; ++i) {
    again.push_back(pool_allocate(kSize));
    std::memset(again.back(), 0x5a, kSize);
  }
  for (void* b : again) pool_release(b, kSize);
}

}  // namespace
}  // namespace convoy
