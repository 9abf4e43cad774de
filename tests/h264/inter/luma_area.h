// Test support of the luma interpolation tests: the exact source area of a
// block at one quarter-sample position, in guarded memory, and the call of
// one table kernel on it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "h264/inter/luma_interp.h"
#include "support/compare.h"
#include "support/guarded.h"
#include "support/h264_inter_ref.h"
#include "support/rng.h"

namespace lumatest {

using qxvtest::GuardedBytes;
using qxvtest::GuardedPlane;
using qxvtest::Placement;
using qxvtest::Rng;

// Whether a w x h block at fraction (dx, dy) needs source sample (c, r)
// (relative to its top-left full sample): the rectangle widened by 2 before
// and 3 after in each fractional direction, and of it only the half-sample
// row and column for the diagonal positions.
inline bool needed(int w, int h, int dx, int dy, int c, int r) {
  const bool rowIn = dy ? (r >= -2 && r <= h + 2) : (r >= 0 && r < h);
  const bool colIn = dx ? (c >= -2 && c <= w + 2) : (c >= 0 && c < w);
  if (!rowIn || !colIn) return false;
  if ((dx & 1) && (dy & 1)) {
    const int band = dy == 3 ? 1 : 0, col = dx == 3 ? 1 : 0;
    return (r >= band && r < h + band) || (c >= col && c < w + col);
  }
  return true;
}

enum class Fill { Random, Extreme };

// The bytes from the lowest to the highest needed sample of a block's
// source, all readable and filled, with an inaccessible page right before
// the lowest or right after the highest (or row 0 at an alignment mod 64).
class SourceArea {
 public:
  SourceArea(int w, int h, int dx, int dy, int64_t step, Placement pl) : step_(step) {
    int64_t lo = INT64_MAX, hi = INT64_MIN;
    for (int r = -2; r <= h + 2; ++r)
      for (int c = -2; c <= w + 2; ++c)
        if (needed(w, h, dx, dy, c, r)) lo = std::min(lo, r * step + c), hi = std::max(hi, r * step + c);
    const size_t size = static_cast<size_t>(hi - lo + 1);
    switch (pl.kind) {
      case Placement::GuardBefore: bytes_ = std::make_unique<GuardedBytes>(0, size, 64, true, false); break;
      case Placement::GuardAfter: bytes_ = std::make_unique<GuardedBytes>(64, size, 0, false, true); break;
      case Placement::Aligned:
        bytes_ = std::make_unique<GuardedBytes>(64 + (((pl.align + lo) % 64 + 64) % 64), size, 64, false, false);
        break;
    }
    src_ = bytes_->data() - lo;
  }
  const uint8_t* src() const { return src_; }
  int64_t step() const { return step_; }
  uint8_t* bytes() const { return bytes_->data(); }
  size_t size() const { return bytes_->size(); }
  void fill(Rng& rng, Fill f) const {
    for (size_t i = 0; i < size(); ++i)
      bytes()[i] = f == Fill::Random ? rng.value<uint8_t>(0, 255) : (rng.coin() ? 255 : 0);
  }

 private:
  std::unique_ptr<GuardedBytes> bytes_;
  uint8_t* src_;
  int64_t step_;
};

// The standard's prediction of the w x h block of `area` (raster order).
inline std::vector<uint8_t> expectedBlock(const SourceArea& area, int w, int h, int dx, int dy) {
  const auto ref = qxvtest::h264inter::rawSamples(area.src(), area.step());
  std::vector<uint8_t> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(static_cast<uint8_t>(qxvtest::h264inter::lumaSample(ref, x, y, dx, dy)));
  return out;
}

inline void runKernel(ownInterpolateKernel* k, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep,
                      int height) {
  InterpolateKernelArgs_H264 a;
  a.src = src;
  a.srcStep = srcStep;
  a.dst = dst;
  a.dstStep = dstStep;
  a.width = -1;  // never read by the luma kernels
  a.height = height;
  k(&a);
}

// Whether `out` holds `want` (raster order) and nothing around it changed.
inline ::testing::AssertionResult holds(const GuardedPlane<uint8_t>& out, const std::vector<uint8_t>& want,
                                        const std::string& what) {
  if (auto r = qxvtest::SamePlane(want.data(), out.width(), out.origin(), out.step(), out.width(), out.height(), what);
      !r)
    return r;
  if (auto r = out.intact(); !r) return ::testing::AssertionFailure() << what << ": " << r.message();
  return ::testing::AssertionSuccess();
}

inline std::string slotName(int slot) {
  return "slot " + std::to_string(slot) + " (width " + std::to_string(4 << std::min(slot >> 4, 2)) + ", dx " +
         std::to_string(slot & 3) + ", dy " + std::to_string((slot >> 2) & 3) + ")";
}

// One row of a check-order table of the plain-argument entries.
struct EntryCase {
  const char* what;
  bool nullSrc, nullDst;
  int dx, dy, w, h;
  qxvStatus want;
};

// Calls call(src or null, dst or null, case) for every case on a fresh
// destination and expects the case's status, and an untouched destination
// on refusal.
template <class Call, size_t N>
void expectStatuses(const EntryCase (&cases)[N], Rng& rng, Call call) {
  GuardedPlane<uint8_t> src(48, 48, 48), dst(16, 40, 16);
  src.fillRandom(rng, 0, 255);
  for (const EntryCase& c : cases) {
    dst.fillRandom(rng, 0, 255);
    const std::vector<uint8_t> before = dst.snapshot();
    EXPECT_EQ(call(c.nullSrc ? nullptr : src.row(8) + 8, c.nullDst ? nullptr : dst.origin(), c), c.want) << c.what;
    if (c.want != qxvStatusOk) {
      EXPECT_EQ(dst.snapshot(), before) << c.what << ": written on refusal";
    }
    EXPECT_TRUE(dst.intact()) << c.what;
  }
}

}  // namespace lumatest
