// Edge-preserving smoothing of one region of an 8-bit one-channel picture.
//
// Passes (all scratch in the caller's buffer of 2 (w + 3)(h + 3) bytes,
// flags first, then the box-filtered samples, both of row step w + 3, row 0
// and column 0 holding picture row max(Y0 - 1, 0) and column max(X0 - 1, 0)):
//   1. the 3x3 box mean B of the picture rows Y0 - 1 .. Y0 + h + 1 and
//      columns X0 - 1 .. X0 + w + 1 inside the picture, computed where the
//      3x3 neighbourhood lies inside (rows 1..H-2, columns 1..W-2) and
//      replicated outward: S(y, x) = B(clamp(y, 1, H-2), clamp(x, 1, W-2));
//   2. edge flags E(y, x) = 255 when max(|S(y,x) - S(y+1,x+1)|,
//      |S(y,x+1) - S(y+1,x)|) >= T (unsigned 32-bit compare: T = 0 marks
//      everything, T > 255 nothing), and 255 on the picture's last row and
//      column;
//   3. region samples on the picture's outer rows and columns and edge
//      samples are copied; every other one becomes min((sum x
//      SmoothReciprocalTable[count]) >> 16, 255) over itself and its
//      non-edge neighbours.
// pSrc is read inside the picture only; pDst is written inside the region
// only.
#pragma once

#include <cstdint>

#include "qxvmd.h"

// Entry n (1..9) is floor(65535 / n + 0.5); entry 0 is 1.
extern const uint16_t SmoothReciprocalTable[10];

// flags[i][j] for 0 <= i < rows, 0 <= j < cols from image rows i and i + 1,
// columns j and j + 1 (image and flags share `step`). Nothing when rows < 1
// or cols < 1.
using ownSmoothEdgeMaskKernel = void(const uint8_t* image, uint8_t* flags, int32_t rows, int32_t cols, int32_t step,
                                     uint32_t threshold);
ownSmoothEdgeMaskKernel ownqxviSmoothEdgeMask_8u, ownqxviSmoothEdgeMask_8u_scalar;

// Border bits of the plane pass: the region touches the picture's left,
// right, top or bottom edge.
inline constexpr uint32_t ownSmoothLeft = 1, ownSmoothRight = 2, ownSmoothTop = 4, ownSmoothBottom = 8;

// The plane pass over a region of `size`: pFlags addresses the flag of the
// region's first sample (row step size.width + 3); flags of the eight
// neighbours of every sample not copied as border are read, and pSrc at the
// same neighbours.
using ownSmoothPlaneKernel = void(const uint8_t* pSrc, const uint8_t* pFlags, uint8_t* pDst, qxvRegionSize size,
                                  int32_t srcStep, int32_t dstStep, uint32_t borderFlags);
ownSmoothPlaneKernel ownqxviSmoothPlane_8u, ownqxviSmoothPlane_8u_scalar;

// Fills size.width x size.height bytes with value: -8 for a null pDst, -6
// for a width or height below 1, else 0. One run when the step equals the
// width; streaming stores when the area exceeds 524288 bytes and is at least
// the largest cache the platform reports.
qxvStatus ownFillRegion_8u_C1R(uint8_t value, uint8_t* pDst, int32_t step, qxvRegionSize size);

// The passes behind the export, on checked arguments: 0, or -9 with nothing
// written when the box filter finds no row buffer.
qxvStatus ownSmoothRegion_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, qxvRegionSize frame,
                        qxvSampleRect region, uint32_t threshold, uint8_t* pBuffer);
