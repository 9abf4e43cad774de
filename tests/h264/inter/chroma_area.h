// Test support of the chroma interpolation tests: the exact source area of a
// block at one eighth-sample position in guarded memory, the standard's
// prediction of it, and the call of one table kernel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "h264/inter/chroma_interp.h"
#include "support/guarded.h"
#include "support/h264_inter_ref.h"

namespace chromatest {

using qxvtest::GuardedPlane;
using qxvtest::Placement;

inline int slotWidth(int slot) { return 2 << std::min(slot >> 2, 2); }

inline std::string slotName(int slot) {
  static const char* const kinds[] = {"copy", "hor", "ver", "horver"};
  return "slot " + std::to_string(slot) + " (width " + std::to_string(slotWidth(slot)) + ", " + kinds[slot & 3] + ")";
}

// The (width + fx) x (height + fy) samples a block at fraction (dx, dy)
// reads, with row 0 at the block's top-left sample.
template <class T>
GuardedPlane<T> sourceArea(int w, int h, int dx, int dy, int stepBytes, Placement pl) {
  return GuardedPlane<T>(w + (dx != 0), h + (dy != 0), stepBytes, pl);
}

// The standard's prediction of the w x h block whose top-left sample is
// row 0 of `src` (raster order).
template <class T>
std::vector<T> expectedBlock(const GuardedPlane<T>& src, int w, int h, int dx, int dy) {
  const qxvtest::h264inter::Sampler ref = [&](int x, int y) { return static_cast<int>(src.at(x, y)); };
  std::vector<T> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(static_cast<T>(qxvtest::h264inter::chromaSample(ref, x, y, dx, dy)));
  return out;
}

inline void runKernel(ownInterpolateKernel* k, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep,
                      int dx, int dy, int height) {
  InterpolateKernelArgs_H264 a = ownChromaArgs(src, srcStep, dst, dstStep, dx, dy, {-1, height});
  a.index = -1;  // neither width nor index is read by the chroma kernels
  k(&a);
}

// Fractions of a position kind: (0, 0) for a copy, every non-zero fraction
// in the kind's directions.
inline std::vector<std::pair<int, int>> positionsOf(int kind) {
  std::vector<std::pair<int, int>> out;
  for (int dy = 0; dy < 8; ++dy)
    for (int dx = 0; dx < 8; ++dx)
      if (ownChromaKindOf(dx, dy) == kind) out.emplace_back(dx, dy);
  return out;
}

}  // namespace chromatest
