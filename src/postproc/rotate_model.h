// The one scalar model of the 4:2:2 to 4:2:0 conversion: one pixel pair of
// a row pair, packed or planar.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/common.h"

// Pixel pair k of two packed CbYCr422 rows: luma to y0[2k], y0[2k + 1],
// y1[2k], y1[2k + 1] (destination indices given), chroma means to the
// chroma destinations.
QXV_INLINE void ownPackedPairLuma(const uint8_t* r0, const uint8_t* r1, ptrdiff_t k, uint8_t y[4]) {
  y[0] = r0[4 * k + 1], y[1] = r0[4 * k + 3], y[2] = r1[4 * k + 1], y[3] = r1[4 * k + 3];
}
QXV_INLINE uint8_t ownChromaMean(uint32_t a, uint32_t b) { return static_cast<uint8_t>((a + b + 1) >> 1); }

// Rotation 0 of a packed row pair, pixel pairs k0 .. pairs - 1.
QXV_INLINE void ownRowPairC2(const uint8_t* r0, const uint8_t* r1, uint8_t* y0, uint8_t* y1, uint8_t* cb, uint8_t* cr,
                             ptrdiff_t k0, ptrdiff_t pairs) {
  for (ptrdiff_t k = k0; k < pairs; ++k) {
    uint8_t y[4];
    ownPackedPairLuma(r0, r1, k, y);
    y0[2 * k] = y[0], y0[2 * k + 1] = y[1], y1[2 * k] = y[2], y1[2 * k + 1] = y[3];
    cb[k] = ownChromaMean(r0[4 * k], r1[4 * k]);
    cr[k] = ownChromaMean(r0[4 * k + 2], r1[4 * k + 2]);
  }
}

// Rotation 0 of a planar row pair (source rows of Cb, Y, Cr), pixel pairs
// k0 .. pairs - 1.
QXV_INLINE void ownRowPairP3(const uint8_t* const s0[3], const uint8_t* const s1[3], uint8_t* y0, uint8_t* y1,
                             uint8_t* cb, uint8_t* cr, ptrdiff_t k0, ptrdiff_t pairs) {
  for (ptrdiff_t k = k0; k < pairs; ++k) {
    y0[2 * k] = s0[1][2 * k], y0[2 * k + 1] = s0[1][2 * k + 1];
    y1[2 * k] = s1[1][2 * k], y1[2 * k + 1] = s1[1][2 * k + 1];
    cb[k] = ownChromaMean(s0[0][k], s1[0][k]);
    cr[k] = ownChromaMean(s0[2][k], s1[2][k]);
  }
}
