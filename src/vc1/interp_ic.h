// VC-1 intensity-compensated interpolation with padding: the scratch copy
// of the reference area and the row clamp it uses.
//
// The area is (W + 3) x (H + 3) samples, picture columns x-1..x+W+1 and rows
// y-1..y+H+1 ((x, y) = blockPos; interleaved chroma: bytes x-2..x+2W+3). It
// is written from scratch row 0, column 0, every byte through the table of
// its source row's field (a null table copies the row), rows and columns
// outside the picture replicated (whole byte pairs for interleaved chroma).
// Every source byte read is clamped into the picture: picture rows at
// pSrc + r * S (S = srcStep, twice that for a field reference), and for
// interlaced padding frame rows at O = pSrc - bottomField * srcStep,
// 0..frame height - 1.
#pragma once

#include <cstdint>

#include "qxvmd.h"

// Scratch rows and row steps in bytes: 19 (one channel) and 38.
inline constexpr int kIcScratchRowsVC1 = 19;
inline constexpr int kIcScratchStepVC1 = 19;
inline constexpr int kIcScratchStepVC1_C2 = 38;

// If row >= limit, row = limit + base - 1; then, if row <= 0 (the updated
// value), row = base.
constexpr void ownqxviClampCoord_VC1(int32_t limit, int32_t base, int32_t* row) {
  if (*row >= limit) *row = limit + base - 1;
  if (*row <= 0) *row = base;
}

// The source of the interpolation: the reference itself (the direct path:
// no tables and the area inside the picture) or the scratch block, filled
// here. `channels` is 1 or 2; blockSize is supported, the picture at least
// one row and column (checked by the exports). Returns the record for the
// entry (pDst, fractions, size and rounding from p).
qxvInterpQPParams ownInterpICSourceVC1(const qxvInterpICParams* p, int channels, uint8_t* scratch);
