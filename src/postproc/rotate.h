// 4:2:2 to planar 4:2:0 conversion with rotation, and the rotation index map
// that the reduced RGB conversion shares.
//
// The converted part is W x H, the region's width and height each rounded
// down to even; a last odd column or row is never read. Sources: packed
// CbYCr422 (bytes Cb, Y(2k), Cr, Y(2k+1) per pixel pair) or three planes Cb,
// Y, Cr (chroma one byte per pixel pair, one row per picture row).
// Destinations: Y (W x H, or H x W for codes 1 and 2) and the Cb and Cr
// planes of half that width and height, each plane with its own signed byte
// step. Per 2x2 block the four luma bytes are copied and each chroma byte is
// (row 2j + row 2j+1 + 1) >> 1 in 32-bit arithmetic. Exactly the rotated
// destination footprints are written; source and destinations must not
// overlap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/common.h"

// Element offset of sample (x, y) of a w x h picture once rotated and stored
// with a row step of `step` elements: base + x * dx + y * dy.
//   code 0  row y,         column x
//   code 1  row w - 1 - x, column y          (quarter turn counter-clockwise)
//   code 2  row x,         column h - 1 - y  (quarter turn clockwise)
//   code 3  row h - 1 - y, column w - 1 - x  (half turn)
struct ownRotationIndexMap {
  ptrdiff_t base, dx, dy;
  constexpr ptrdiff_t at(ptrdiff_t x, ptrdiff_t y) const { return base + x * dx + y * dy; }
};

// Codes outside 0..3 are the caller's to reject.
constexpr ownRotationIndexMap ownRotationMap(int32_t code, int32_t w, int32_t h, int32_t step) {
  const ptrdiff_t s = step, wl = ptrdiff_t(w) - 1, hl = ptrdiff_t(h) - 1;
  switch (code) {
    case 1: return {wl * s, -s, 1};
    case 2: return {hl, s, -1};
    case 3: return {hl * s + wl, -1, -s};
    default: return {0, 1, s};
  }
}

// Rotation 0 of one row pair, `pairs` pixel pairs (SSSE3, 8 pairs per step;
// reads 4 * pairs bytes of each packed row or the pairs' bytes of each
// planar row, writes 2 * pairs luma bytes per row and pairs chroma bytes).
// Planar source rows in the order Cb, Y, Cr.
using ownRowPairC2Kernel = void(const uint8_t* r0, const uint8_t* r1, uint8_t* y0, uint8_t* y1, uint8_t* cb,
                                uint8_t* cr, int32_t pairs);
using ownRowPairP3Kernel = void(const uint8_t* const s0[3], const uint8_t* const s1[3], uint8_t* y0, uint8_t* y1,
                                uint8_t* cb, uint8_t* cr, int32_t pairs);
ownRowPairC2Kernel ownqxviCbYCr422ToYCbCr420RowPair_C2P3;
ownRowPairP3Kernel ownqxviCbYCr422ToYCbCr420RowPair_P3P3;
ownRowPairC2Kernel ownqxviCbYCr422ToYCbCr420RowPair_C2P3_scalar;
ownRowPairP3Kernel ownqxviCbYCr422ToYCbCr420RowPair_P3P3_scalar;

// The conversions (even w, h >= 2; code 0..3; pointers valid); rotation 0
// goes through the row-pair kernels. Packed source:
// `src` with byte step `srcStep`. Planar source: planes and steps in the
// order Cb, Y, Cr. Destination planes and steps in the order Y, Cb, Cr.
void ownqxviCbYCr422ToYCbCr420Rotate_C2P3(const uint8_t* src, int32_t srcStep, int32_t w, int32_t h,
                                          uint8_t* const dst[3], const int32_t dstStep[3], int32_t code);
void ownqxviCbYCr422ToYCbCr420Rotate_P3P3(const uint8_t* const src[3], const int32_t srcStep[3], int32_t w,
                                          int32_t h, uint8_t* const dst[3], const int32_t dstStep[3], int32_t code);
