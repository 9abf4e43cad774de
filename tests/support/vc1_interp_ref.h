// Test models of VC-1 sub-sample interpolation, written from the coding
// standard's interpolation equations sample by sample, sharing no code with
// the library.
#pragma once

#include <cstdint>

namespace qxvtest::vc1interp {

// Bicubic prediction of a w x h block at quarter-sample position (dx, dy),
// 0..3 each, rounding control rnd 0 or 1. s(x, y) is src[y * srcStep + x].
// dx = dy = 0 copies; one fraction zero filters in the other direction only;
// both non-zero filter vertically, then horizontally.
void bicubic(int w, int h, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int dx, int dy,
             int rnd);

// Bilinear prediction of a block of `bytes` bytes by h rows at (fx, fy),
// 0..3 each, rounding rnd 0 or 1: each output byte from the sample, the one
// `pitch` bytes right (1 for one channel, 2 for interleaved chroma), and the
// two below them, p = ((4-fx)(4-fy)a + fx(4-fy)b + (4-fx)fy c + fx fy d +
// 8 - rnd) / 16 rounded down.
void bilinear(int bytes, int h, int pitch, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int fx,
              int fy, int rnd);

}  // namespace qxvtest::vc1interp
