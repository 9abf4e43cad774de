// MPEG-4 quarter-sample block copies: kernels, their scalar twins and the
// constant tables of the SIMD kernels. Kernels make no checks; the exports
// in qpel_copy.cpp do.
//
// A kernel predicts one W x H block (W = 8 or 16, H = 8 or 16 rows) at the
// fractional position quarterPos = fx + 4 * fy (fx, fy in quarter samples,
// not both 0) with rounding control r = roundControl (0 or 1). It reads
// columns 0..W - 1 of rows 0..H - 1 from pSrc, column W as well when fx != 0
// and row H as well when fy != 0 (at most (W + 1) x (H + 1) bytes), nothing
// left of or above pSrc, and writes exactly W bytes of each of H destination
// rows. The half-sample filter (-1, 3, -6, 20, 20, -6, 3, -1) takes samples
// mirrored about the edge of that area where it reaches past it (-1 -> 0,
// -2 -> 1, -3 -> 2, W + 1 -> W, W + 2 -> W - 1, W + 3 -> W - 2; rows the
// same with H); sums are at most 46 * 255 and at least -14 * 255, exact in
// 16-bit lanes. Diagonal positions filter the clamped, rounded horizontal
// results again. Arithmetic: qpel_copy_model.h. Steps are signed and may be
// odd; source and destination must not overlap.
#pragma once

#include <cstdint>

using ownCopyQP8x8Kernel = void(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                int32_t quarterPos, int32_t roundControl);
using ownCopyQP16xNKernel = void(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                 int32_t quarterPos, int32_t roundControl, int32_t rows);

// quarterPos 1..15, roundControl 0 or 1; rows 8 or 16.
ownCopyQP8x8Kernel ownqxviCopyQP8x8_MPEG4;
ownCopyQP16xNKernel ownqxviCopyQP16xN_MPEG4;

ownCopyQP8x8Kernel ownqxviCopyQP8x8_MPEG4_scalar;
ownCopyQP16xNKernel ownqxviCopyQP16xN_MPEG4_scalar;

// The horizontal tap pairs (-1, 3), (-6, 20), (20, -6), (3, -1) as signed
// bytes, the vertical multipliers 3, 6 and 20 as 16-bit lanes, and the
// shuffles that gather the mirrored sample pairs of eight outputs: `narrow`
// from the vector holding samples 0..7 then 1..8 of an 8-wide row, `wide`
// (outputs 0..7 from samples 0..15, outputs 8..15 from samples 1..16) of a
// 16-wide row. Pair k of output x holds the samples at x - 3 + 2k and
// x - 2 + 2k.
struct alignas(16) ownQpelTaps {
  int8_t pairs[4][16];
  int16_t mul[3][8];
  int8_t narrow[4][16];
  int8_t wide[2][4][16];
};
extern const ownQpelTaps QpelTaps_MPEG4;

// Sample position p of a row of n + 1 samples (0..n) mirrored about its
// ends, for -3 <= p <= n + 3.
constexpr int ownQpelMirror(int p, int n) { return p < 0 ? -1 - p : (p > n ? 2 * n + 1 - p : p); }
