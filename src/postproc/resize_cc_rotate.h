// Reduced-size conversion of packed CbYCr422 to RGB555 or RGB565 with
// rotation.
//
// The region is reduced by d (2, 4, 8) in both directions to Wd = width / d
// by Hd = height / d pixels; columns and rows beyond d * Wd and d * Hd are
// not read. Output pixel (xo, yo) covers source pixels d*xo .. d*xo + d - 1
// of rows d*yo .. d*yo + d - 1. Pixels go in pairs (xo even, xo + 1) that
// share the chroma of the pair's 2d-pixel area; when Wd is odd the last pixel
// of each row stands alone with the chroma of its own d pixels. Mode 1 takes
// the first luma sample and the first pixel pair's chroma of the area (row
// d*yo); mode 2 averages by a2(a, b) = (a + b + 1) >> 1 trees in a fixed
// order (factor 4: rows first; factor 8: columns first), and the lone pixel
// of factors 4 and 8 by rounded sums. Colour, 32-bit integers, flooring
// shifts: Y' = 1192 * (Y - 16), B = (Y' + 2065 U) >> 13, G = (Y' - 833 V -
// 401 U) >> 13 (555) or >> 12 (565), R = (Y' + 1634 V) >> 13, each clamped to
// its field. Pixels are native 16-bit words placed by the rotation index map
// with Wd, Hd, and the destination step in pixels; exactly the Wd x Hd
// (rotated) footprint is written.
#pragma once

#include <cstdint>

#include "core/common.h"

// One routine per factor: source, its byte step, Wd, Hd (>= 1), destination,
// its step in pixels, mode (1 or 2), RGB555 (else RGB565), rotation 0..3.
using ownResizeCCRotateKernel = void(const uint8_t* src, int32_t srcStep, int32_t wd, int32_t hd, uint16_t* dst,
                                     int32_t dstStepPixels, int32_t mode, bool rgb555, int32_t rotation);

void ownqxviResizeCCRotate2_8u_C2R(const uint8_t*, int32_t, int32_t, int32_t, uint16_t*, int32_t, int32_t, bool,
                                   int32_t);
void ownqxviResizeCCRotate4_8u_C2R(const uint8_t*, int32_t, int32_t, int32_t, uint16_t*, int32_t, int32_t, bool,
                                   int32_t);
void ownqxviResizeCCRotate8_8u_C2R(const uint8_t*, int32_t, int32_t, int32_t, uint16_t*, int32_t, int32_t, bool,
                                   int32_t);

// Indexed by ownResizeCCRotateSlot(d) for d = 2, 4, 8.
extern ownResizeCCRotateKernel* const ResizeCCRotateTable[3];
constexpr int ownResizeCCRotateSlot(int32_t d) { return d == 2 ? 0 : (d == 4 ? 1 : 2); }

// Y, Cb, Cr to one RGB555 or RGB565 pixel.
QXV_INLINE uint16_t ownYCbCrToRGB16(int32_t y, int32_t cb, int32_t cr, bool rgb555) {
  auto clamp = [](int32_t v, int32_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
  const int32_t yy = 1192 * y - 19072, u = cb - 128, v = cr - 128;
  const int32_t b = clamp((yy + 2065 * u) >> 13, 31);
  const int32_t r = clamp((yy + 1634 * v) >> 13, 31);
  const int32_t gs = yy - 833 * v - 401 * u;
  const int32_t g = rgb555 ? clamp(gs >> 13, 31) : clamp(gs >> 12, 63);
  return static_cast<uint16_t>(b | g << 5 | r << (rgb555 ? 10 : 11));
}
