#pragma once
// Room for more elements ahead of a batch of additions, growing geometrically. A plain reserve of
// size + more allocates exactly that, so a caller that reserves before each of many small batches (a
// template spawned one object at a time, say) would reallocate, and copy everything, every time.

#include <algorithm>
#include <cstddef>

namespace convoy {

template <class Vector>
void reserve_more(Vector& v, std::size_t more) {
  const std::size_t want = v.size() + more;
  if (want > v.capacity()) v.reserve(std::max(want, 2 * v.capacity()));
}

}  // namespace convoy
