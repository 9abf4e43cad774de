// Reference residuals of H.264 macroblock reconstruction, from the
// standard's equations in exact arithmetic, at any bit depth: 8.5.12 (4x4
// blocks, optionally with an already scaled DC), 8.5.13 (8x8 blocks), 8.5.10
// (Intra16x16 DC) and 8.5.11 (4:2:0 chroma DC) composed with 8.5.12, and the
// Clip1 addition to the prediction (8.5.14). The transform bypass of 8.5.15
// is the identity on the residual. Built on h264_ref_common.h,
// h264_ref_inverse.h and h264_ref_forward.h; blocks are in raster order;
// independent of the library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/h264_ref_common.h"
#include "support/h264_ref_inverse.h"

namespace qxvtest::h264ref {

// Level scales of a 4x4 block at qP % 6 with scaling-list weights w[16]
// (raster), or flat (16) when w is null.
void levelScales4x4(int qP, const int* w, int64_t* ls);
// The same for 8x8 (64 weights).
void levelScales8x8(int qP, const int* w, int64_t* ls);

// r = 8.5.12 residual of levels c (position 0 replaced by *dc when given).
void residual4x4(const int64_t* c, int qP, const int64_t* ls, const int64_t* dc, int64_t* r);
// r = 8.5.13 residual of levels c with 8x8 level scales ls.
void residual8x8(const int64_t* c, int qP, const int64_t* ls, int64_t* r);

// Adds r to w x h samples at p (byte or sample step `step` in elements)
// with Clip1 at bitDepth.
template <class Pixel>
void addClipped(Pixel* p, ptrdiff_t step, int w, int h, const int64_t* r, int bitDepth) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[y * step + x] = static_cast<Pixel>(clip1(p[y * step + x] + r[w * y + x], bitDepth));
}

}  // namespace qxvtest::h264ref
