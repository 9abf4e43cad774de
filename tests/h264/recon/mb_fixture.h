// Shared pieces of the macroblock reconstruction tests: a macroblock plane
// with a neighbour margin inside guarded memory, an exactly sized guarded
// coefficient stream (any read past the coded blocks faults), and levels
// drawn so that the standard's reconstruction stays within 16 bits.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/guarded.h"
#include "support/h264_recon_ref.h"
#include "support/rng.h"

namespace recontest {

using qxvtest::GuardedPlane;
using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::h264ref;

// A w x h block with `margin` samples of neighbours left of it and above
// it, and `right` more columns in the rows (for upper-right samples).
struct MbPlane {
  MbPlane(int w, int h, int margin, int right, int step, Placement pl)
      : w(w), h(h), margin(margin), plane(w + margin + right, h + margin, step, pl) {}
  int w, h, margin;
  GuardedPlane<uint8_t> plane;
  uint8_t* mb() const { return &plane.at(margin, margin); }
  int step() const { return plane.step(); }
  uint8_t& at(int x, int y) const { return plane.at(margin + x, margin + y); }
  // The block's samples, raster.
  std::vector<int64_t> block() const {
    std::vector<int64_t> v;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) v.push_back(at(x, y));
    return v;
  }
};

// The coded blocks of a call, packed, in a guarded span that ends exactly
// after them.
struct CoeffStream {
  explicit CoeffStream(const std::vector<int16_t>& values)
      : n(static_cast<int>(values.size())), span(n > 0 ? n : 1, Placement::guardAfter()) {
    for (int i = 0; i < n; ++i) span[i] = values[static_cast<size_t>(i)];
    cursor = span.data();
  }
  int n;
  GuardedSpan<int16_t> span;
  int16_t* cursor;
  // Coefficients consumed so far.
  ptrdiff_t consumed() const { return cursor - span.data(); }
};

// Levels of one 4x4 block whose reconstruction keeps every intermediate
// within 16 bits, as int16 values (position 0 is meaningless when withDC).
inline std::vector<int16_t> inRangeLevels(Rng& rng, int qp, const int64_t* ls, bool withDC, int64_t* levels,
                                          int64_t* dc = nullptr) {
  const ref::Levels4x4 l = ref::drawLevels4x4(rng, qp, ls, withDC, -32768, 32767, 2063);
  std::vector<int16_t> v(16);
  for (int i = 0; i < 16; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(levels[i] = l.c[i]);
  if (dc) *dc = l.dc;
  return v;
}

inline void append(std::vector<int16_t>& to, const std::vector<int16_t>& v) { to.insert(to.end(), v.begin(), v.end()); }

}  // namespace recontest
