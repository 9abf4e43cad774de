// Input blocks and placements shared by the tests: uniform and mixed blocks
// of values, guarded copies of them, and the placements a block is tried at.
#pragma once

#include <cstdint>
#include <vector>

#include "support/guarded.h"
#include "support/rng.h"

namespace qxvtest {

// n values drawn uniformly from lo..hi.
template <class T>
std::vector<T> randomBlock(Rng& rng, int64_t lo, int64_t hi, int n) {
  std::vector<T> v(static_cast<size_t>(n));
  for (auto& x : v) x = static_cast<T>(rng.range(lo, hi));
  return v;
}

// n values of which about a third are zero, a third within +-small and a
// third within +-big: levels of every size and many zeros.
template <class T>
std::vector<T> mixedBlock(Rng& rng, int n, int64_t small, int64_t big) {
  std::vector<T> v(static_cast<size_t>(n));
  for (auto& x : v) {
    const int kind = static_cast<int>(rng.range(0, 2));
    x = static_cast<T>(kind == 0 ? 0 : kind == 1 ? rng.range(-small, small) : rng.range(-big, big));
  }
  return v;
}

template <class T>
GuardedSpan<T> guardedCopy(const std::vector<T>& v, Placement p) {
  GuardedSpan<T> s(static_cast<int>(v.size()), p);
  for (size_t i = 0; i < v.size(); ++i) s[static_cast<int>(i)] = v[i];
  return s;
}

// Placements for a block of elements of `elemSize` bytes: against each guard
// page, 16-byte aligned, and two addresses that are aligned for the element
// but not to 16 bytes.
std::vector<Placement> blockPlacements(int elemSize);

}  // namespace qxvtest
