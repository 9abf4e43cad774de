// VC-1 quarter-sample interpolation entries: the size classes they accept.
// Kernels and tables: bicubic.h, bilinear.h (full-sample bicubic copies:
// the generic block copies of core/block_copy.h).
#pragma once

#include <cstdint>

// Bicubic: 8x8 -> 0, 16x8 -> 1, 16x16 -> 2; any other size -1.
constexpr int ownBicubicSizeVC1(int32_t w, int32_t h) {
  return w == 8 && h == 8 ? 0 : w == 16 && h == 8 ? 1 : w == 16 && h == 16 ? 2 : -1;
}
// One-channel bilinear: 4x4 0, 8x4 1, 8x8 2, 16x16 3; any other size -1.
constexpr int ownBilinearSizeVC1(int32_t w, int32_t h) {
  return w == 4 && h == 4 ? 0 : w == 8 && h == 4 ? 1 : w == 8 && h == 8 ? 2 : w == 16 && h == 16 ? 3 : -1;
}
// Interleaved bilinear, samples per channel: 4x4 0, 8x4 1, 8x8 2; else -1.
constexpr int ownBilinearSizeVC1_C2(int32_t w, int32_t h) {
  const int s = ownBilinearSizeVC1(w, h);
  return s == 3 ? -1 : s;
}
