// Test models of VC-1 sub-sample interpolation, written from the coding
// standard's interpolation equations sample by sample, sharing no code with
// the library.
#pragma once

#include <cstdint>
#include <vector>

#include "qxvmd.h"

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

// The reference area of an intensity-compensated call, (W + 3) x (H + 3)
// samples ((2W + 6) bytes for channels 2) in rows of that many bytes, built
// step by step as the decoder's padding rules state: in-picture rows mapped
// through their field's table, rows outside by the progressive, interlaced
// field or interlaced frame rule, areas wholly above, below, left or right,
// then the columns outside replicated (whole pairs for interleaved chroma).
// For pictures at least as large as the area.
std::vector<uint8_t> icArea(const qxvInterpICParams& p, int channels);

// The row clamp of the padding rules.
int clampCoord(int limit, int base, int row);

}  // namespace qxvtest::vc1interp
