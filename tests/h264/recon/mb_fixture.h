// Shared pieces of the macroblock reconstruction tests: a macroblock plane
// with a neighbour margin inside guarded memory, an exactly sized guarded
// coefficient stream (any read past the coded blocks faults), and levels
// drawn so that the standard's reconstruction stays within 16 bits.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/guarded.h"
#include "support/h264_intra8x8_ref.h"
#include "support/h264_intra_ref.h"
#include "support/h264_recon_ref.h"
#include "support/h264_ref_forward.h"
#include "support/rng.h"

namespace recontest {

using qxvtest::GuardedPlane;
using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::h264ref;

// A w x h block with `margin` samples of neighbours left of it and above
// it, and `right` more columns in the rows (for upper-right samples). The
// step is in bytes; step() gives it in samples.
template <class Pixel>
struct MbPlaneOf {
  MbPlaneOf(int w, int h, int margin, int right, int step, Placement pl)
      : w(w), h(h), margin(margin), plane(w + margin + right, h + margin, step, pl) {}
  int w, h, margin;
  GuardedPlane<Pixel> plane;
  Pixel* mb() const { return &plane.at(margin, margin); }
  int step() const { return plane.step() / static_cast<int>(sizeof(Pixel)); }
  Pixel& at(int x, int y) const { return plane.at(margin + x, margin + y); }
  // The block's samples, raster.
  std::vector<int64_t> block() const {
    std::vector<int64_t> v;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) v.push_back(at(x, y));
    return v;
  }
};
using MbPlane = MbPlaneOf<uint8_t>;

// The coded blocks of a call, packed, in a guarded span that ends exactly
// after them.
template <class C>
struct CoeffStreamOf {
  explicit CoeffStreamOf(const std::vector<C>& values)
      : n(static_cast<int>(values.size())), span(n > 0 ? n : 1, Placement::guardAfter()) {
    for (int i = 0; i < n; ++i) span[i] = values[static_cast<size_t>(i)];
    cursor = span.data();
  }
  int n;
  GuardedSpan<C> span;
  C* cursor;
  // Coefficients consumed so far.
  ptrdiff_t consumed() const { return cursor - span.data(); }
};
using CoeffStream = CoeffStreamOf<int16_t>;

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

// AC levels of a 4x4 block (position 0 left 0) whose reconstruction with the
// already scaled DC `dc` keeps every intermediate within 16 bits.
inline std::vector<int16_t> acLevelsWithDC(Rng& rng, int qp, const int64_t* ls, int64_t dc, int64_t* levels) {
  int64_t limit = 2063;
  for (int64_t d[16], r[16];;) {
    const int density = static_cast<int>(rng.range(1, 15));
    for (int i = 0; i < 16; ++i) levels[i] = i > 0 && rng.range(0, 15) < density ? rng.range(-limit, limit) : 0;
    ref::scale4x4(levels, qp, ls, &dc, d);
    ref::Range range;
    ref::inverseTransform4x4(d, r, &range);
    if (range.fits16()) break;
    limit /= 2;
  }
  std::vector<int16_t> v(16);
  for (int i = 0; i < 16; ++i) v[static_cast<size_t>(i)] = static_cast<int16_t>(levels[i]);
  return v;
}

// One 4x4 block of a reconstruction and its residual r. Under the transform
// bypass the stream values (-300..300 when coded, none when not) are the
// residual themselves, position 0 replaced by *dc when a DC is given.
// Otherwise the levels (when coded) are drawn in range and r is the 8.5.12
// residual, with the already scaled *dc in position 0 when given. With a DC,
// position 0 of the stream block holds a value that must not be read.
// Returns the stream values (empty for an uncoded block).
inline std::vector<int16_t> block4x4(Rng& rng, bool coded, bool lossless, int qp, const int64_t* ls, const int64_t* dc,
                                     int64_t* r) {
  int64_t lv[16] = {};
  std::vector<int16_t> b;
  if (coded && lossless) {
    b = ref::randomBlock<int16_t>(rng, -300, 300, 16);
    for (int i = 0; i < 16; ++i) lv[i] = b[static_cast<size_t>(i)];
  } else if (coded) {
    b = dc ? acLevelsWithDC(rng, qp, ls, *dc, lv) : inRangeLevels(rng, qp, ls, false, lv);
  }
  if (dc && coded) b[0] = static_cast<int16_t>(rng.range(-5000, 5000));
  if (lossless) {
    for (int i = 0; i < 16; ++i) r[i] = lv[i];
    if (dc) r[0] = *dc;
  } else {
    ref::residual4x4(lv, qp, ls, dc, r);
  }
  return b;
}

// Position of 4x4 luma block k in decoding order (6.4.3).
inline int lumaBlockX(int k) { return 8 * ((k / 4) % 2) + 4 * (k % 2); }
inline int lumaBlockY(int k) { return 8 * (k / 8) + 4 * ((k / 2) % 2); }

// Availability bits of luma 4x4 block k for edge bits e, as the interface
// tabulates them (1 upper, 2 left, 32 upper-left, 64 upper-right).
inline int availability4x4(int k, unsigned e) {
  switch (k) {
    case 0:
      return (e & 1 ? 0 : 2) | (e & 4 ? 0 : 1 | 64) | (e & 16 ? 0 : 32);
    case 1:
    case 4:
      return e & 4 ? 2 : 99;
    case 5:
      return 2 | (e & 4 ? 0 : 1 | 32) | (e & 32 ? 0 : 64);
    case 2:
    case 8:
    case 10:
      return e & 1 ? 65 : 99;
    case 3:
    case 7:
    case 11:
    case 13:
    case 15:
      return 35;
    default:
      return 99;
  }
}

// The same for 8x8 block b (raster order).
inline int availability8x8(int b, unsigned e) {
  switch (b) {
    case 0:
      return (e & 4 ? 0 : 1 | 64) | (e & 1 ? 0 : 2) | (e & 16 ? 0 : 32);
    case 1:
      return (e & 4 ? 0 : 1 | 32) | 2 | (e & 32 ? 0 : 64);
    case 2:
      return 1 | 64 | (e & 1 ? 0 : 2 | 32);
    default:
      return 35;
  }
}

// The library's substitutes for missing 4x4 neighbours (`def`, 128 for
// 8-bit samples, for the upper row, left column and upper-left sample; the
// last upper sample for missing upper-right samples) and whether mode
// `mode` warns about them.
inline qxvtest::intraref::Neighbours substitute4x4(qxvtest::intraref::Neighbours n, int avail, int def = 128) {
  if (!(avail & 1))
    for (int x = 0; x < 4; ++x) n.top[x] = def;
  if (!(avail & 64))
    for (int x = 4; x < 8; ++x) n.top[x] = n.top[3];
  if (!(avail & 2))
    for (int y = 0; y < 4; ++y) n.left[y] = def;
  if (!(avail & 32)) n.corner = def;
  return n;
}
inline bool warns4x4(int mode, int avail) {
  // Neighbours each mode reads: upper, left, upper-left.
  static constexpr bool kReads[9][3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, 1, 1},
                                        {1, 1, 1}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}};
  return mode != 2 &&
         ((kReads[mode][0] && !(avail & 1)) || (kReads[mode][1] && !(avail & 2)) || (kReads[mode][2] && !(avail & 32)));
}

// A plane held as values, for reference decoders: (x, y) relative to the
// macroblock, with the neighbour margin of an MbPlane.
struct RefPlane {
  template <class Pixel>
  explicit RefPlane(const MbPlaneOf<Pixel>& p, int bitDepth = 8)
      : margin(p.margin), width(p.plane.width()), bitDepth(bitDepth) {
    for (int y = 0; y < p.plane.height(); ++y)
      for (int x = 0; x < width; ++x) v.push_back(p.plane.at(x, y));
  }
  int margin, width, bitDepth;
  std::vector<int64_t> v;
  int64_t& at(int x, int y) { return v[static_cast<size_t>((y + margin) * width + x + margin)]; }
  // Neighbours of the w x h block at (bx, by): `top` samples above, `rows`
  // samples to the left.
  qxvtest::intraref::Neighbours neighbours(int bx, int by, int top, int rows) {
    qxvtest::intraref::Neighbours n;
    n.corner = static_cast<int>(at(bx - 1, by - 1));
    for (int i = 0; i < top; ++i) n.top[i] = static_cast<int>(at(bx + i, by - 1));
    for (int i = 0; i < rows; ++i) n.left[i] = static_cast<int>(at(bx - 1, by + i));
    return n;
  }
  void put(int bx, int by, int w, int h, const int* pred) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) at(bx + x, by + y) = pred[w * y + x];
  }
  // Adds the n x n residual r (raster) with Clip1 at the plane's depth.
  void add(int bx, int by, const int64_t* r, int n = 4) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) at(bx + x, by + y) = ref::clip1(at(bx + x, by + y) + r[n * y + x], bitDepth);
  }
  // Whether the plane p holds exactly these values.
  template <class Pixel>
  ::testing::AssertionResult matches(const MbPlaneOf<Pixel>& p) const {
    for (int y = 0; y < p.plane.height(); ++y)
      for (int x = 0; x < width; ++x)
        if (p.plane.at(x, y) != v[static_cast<size_t>(y * width + x)])
          return ::testing::AssertionFailure()
                 << "sample (" << x - margin << ", " << y - margin << "): expected "
                 << v[static_cast<size_t>(y * width + x)] << ", got " << int(p.plane.at(x, y));
    return p.plane.intact();
  }
};

// The library's substitutes for the 8x8 groups that are not read (default
// value d; t8..t15 repeat t7), marked available so that the standard's
// filter and predictors see the library's values; the flags keep which
// groups are real.
inline qxvtest::intraref::Neighbours8x8 substitute8x8(RefPlane& p, int bx, int by, int avail, int d) {
  qxvtest::intraref::Neighbours8x8 n;
  n.upper = avail & 1;
  n.leftAvail = avail & 2;
  n.upperLeft = avail & 32;
  n.upperRight = avail & 64;
  n.corner = n.upperLeft ? static_cast<int>(p.at(bx - 1, by - 1)) : d;
  for (int x = 0; x < 8; ++x) n.top[x] = n.upper ? static_cast<int>(p.at(bx + x, by - 1)) : d;
  for (int x = 8; x < 16; ++x) n.top[x] = n.upperRight ? static_cast<int>(p.at(bx + x, by - 1)) : n.top[7];
  for (int y = 0; y < 8; ++y) n.left[y] = n.leftAvail ? static_cast<int>(p.at(bx - 1, by + y)) : d;
  return n;
}

}  // namespace recontest
