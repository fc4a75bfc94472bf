/*
 * Hands out unique indices; the atomic counter covers types first used concurrently.
 */
#include "runtime/class_values.h"

#include <atomic>

namespace convoy {

uint32_t ClassValueTable::next_index() {
  static std::atomic<uint32_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace convoy
