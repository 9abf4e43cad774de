// Comparison helpers: report the first differing sample, so that a failing
// SIMD kernel points at one position of one block.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <type_traits>

#include "support/guarded.h"

namespace qxvtest {

// One-byte samples are widened to int because a stream prints uint8_t as a character: 65 would
// show as "A". The branch needs `if constexpr`, since its two returns can deduce different types.
template <class T>
auto printable(T v) {
  if constexpr (sizeof(T) == 1)
    return static_cast<int>(v);
  else
    return v;
}

// Equality is tested as !(a == b), so a NaN differs even from a NaN. With n == 0 it succeeds and
// neither pointer is read.
template <class T>
::testing::AssertionResult SameSamples(const T* expected, const T* actual, size_t n,
                                       const std::string& what = "") {
  for (size_t i = 0; i < n; ++i)
    if (!(expected[i] == actual[i]))
      return ::testing::AssertionFailure() << what << (what.empty() ? "" : ": ") << "first difference at index "
                                           << i << ": expected " << printable(expected[i]) << ", got "
                                           << printable(actual[i]);
  return ::testing::AssertionSuccess();
}

// Compares w x h samples of two planes given by origin and byte step.
template <class T>
::testing::AssertionResult SamePlane(const T* expected, ptrdiff_t expectedStep, const T* actual,
                                     ptrdiff_t actualStep, int w, int h, const std::string& what = "") {
  for (int y = 0; y < h; ++y) {
    // Steps count bytes, not samples, so the row address is formed on a byte pointer and then cast
    // back. A negative step walks upwards; for wide T each step must keep rows aligned.
    const T* e = reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(expected) + y * expectedStep);
    const T* a = reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(actual) + y * actualStep);
    for (int x = 0; x < w; ++x)
      if (!(e[x] == a[x]))
        return ::testing::AssertionFailure() << what << (what.empty() ? "" : ": ") << "first difference at (x "
                                             << x << ", y " << y << "): expected " << printable(e[x])
                                             << ", got " << printable(a[x]);
  }
  return ::testing::AssertionSuccess();
}

// The size is taken from `actual` alone, so `expected` must be at least as wide and high.
template <class T>
::testing::AssertionResult SamePlane(const GuardedPlane<T>& expected, const GuardedPlane<T>& actual,
                                     const std::string& what = "") {
  return SamePlane(expected.origin(), expected.step(), actual.origin(), actual.step(), actual.width(),
                   actual.height(), what);
}

}  // namespace qxvtest
