// Motion-weighted deinterlace blend with its weight-ramp state.
//
// State (created by InitAlloc, read-only afterwards): a table of 512 u16,
// entry m (0..255) the weight w(m) in 0..256 of the spatial estimate at
// motion value m and entry 256 + m = 256 - w(m); the ramp's slope and
// intercept (Q8) and the motion bounds (every m > motionHigh has weight 256,
// every m < motionLow weight 0). The ramp is built in double precision;
// products and differences of the ramp's integers are formed in 64 bits, and
// double-to-i32 conversions take the processor's truncation (INT32_MIN for
// NaN or out of range values).
//
// Row kernel BlendRows: rebuilt rows r = 0, 2, ..., 2 (rows - 1) counted
// from the sources' row pointers (previous, current, next picture, one step;
// pRef is the previous or the next picture, the motion reference). Reads rows
// r - 1, r, r + 1 of each picture and writes pDst row r (rows advance by two
// steps in every plane), width >= 1 samples:
//   m = max(|Y - M|, avg(avg(|Pa - A|, |Na - A|), avg(|Pb - B|, |Nb - B|))),
//   out = (S w + Med (256 - w)) >> 8 with w = table[m], Med the median of
//   (A, Y, B) and S the edge-directed average (columns 0 and width - 1: A,
//   or B when edgeFromLower). Sums are at most 65280 (16-bit lanes).
// The vector kernel works 16 samples at a time over columns 1..width - 2 of
// rows wider than 17 (scalar columns 0, width - 1 and the tail). A group
// whose motion values all lie below motionLow or all above motionHigh takes
// Med or S; other groups form w in 16-bit lanes as clamp(laneIntercept +
// laneSlope m, 0, 256) inside [motionLow, motionHigh] (0 below, 256 above),
// which equals the table for every state InitAlloc builds (see
// ownDeinterlaceRampLanes). The twin reads the table for every sample.
//
// ownqxviMedianOfThreeRows_8u: the median of three rows, 16 samples at a time
// from the destination's 16-byte alignment on.
#pragma once

#include <cstdint>

#include "qxvmd.h"

struct qxvDeinterlaceBlendState {
  uint16_t* weightTable;  // 512 entries, separately allocated
  int32_t slopeQ8;
  int32_t interceptQ8;
  int32_t motionHigh;
  int32_t motionLow;
};

// What the row kernel reads of a state.
struct ownDeinterlaceRamp {
  const uint16_t* table;
  int32_t laneSlope, laneIntercept;  // both within the signed 16-bit range
  int32_t motionLow, motionHigh;     // clamped to 0..256 and -1..255
};

using ownDeinterlaceBlendRowsKernel = void(const uint8_t* pPrev, const uint8_t* pCur, const uint8_t* pNext,
                                           const uint8_t* pRef, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                           int32_t width, int32_t rows, int32_t edgeFromLower,
                                           const ownDeinterlaceRamp* ramp);

ownDeinterlaceBlendRowsKernel ownqxviDeinterlaceBlendRows_8u;
ownDeinterlaceBlendRowsKernel ownqxviDeinterlaceBlendRows_8u_scalar;

// -8 for a null rows, pDst or row pointer, -6 for a width or height below 1;
// else row y of pDst = median(rows[0], rows[1], rows[2] at row y), 0.
qxvStatus ownqxviMedianOfThreeRows_8u(const uint8_t* const* rows, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                      qxvRegionSize size);
qxvStatus ownqxviMedianOfThreeRows_8u_scalar(const uint8_t* const* rows, int32_t srcStep, uint8_t* pDst,
                                             int32_t dstStep, qxvRegionSize size);

// Sorts the caller's thresholds and weights in place (hi at most 32767.0, lo
// at least -32768.0; NaN stays NaN) and fills the state's ramp fields and
// table (the state's table is allocated).
void ownDeinterlaceBlendInit(qxvDeinterlaceBlendState* state, int32_t* thresholds, double* weights);
// The kernel's view of a state: the 16-bit lane form of the ramp is its
// slope and intercept when both fit in 16 bits; otherwise (slopes above
// 32767 leave at most one motion value inside the ramp) slope 0 and the
// table's weight at motionLow.
ownDeinterlaceRamp ownDeinterlaceRampLanes(const qxvDeinterlaceBlendState* state);
// The blend behind the export's checks.
void ownDeinterlaceBlendPath(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                             int32_t width, int32_t height, int32_t fieldOrder, int32_t keptParity, uint32_t copyKept,
                             const qxvDeinterlaceBlendState* state);
