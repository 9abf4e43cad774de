// VC-1 overlap smoothing across one block edge: 16-bit reconstructed blocks
// in, 8-bit samples out. Kernels and their scalar twins; kernels make no
// checks (the exports in overlap.cpp test the pointers).
//
// Per line the four samples x0, x1 | x2, x3 across the edge give
//   y0 = (7x0 + x3 + R) >> 3,           y1 = (-x0 + 7x1 + x2 + x3 + R') >> 3,
//   y2 = (x0 + x1 + 7x2 - x3 + R) >> 3, y3 = (x0 + 7x3 + R') >> 3,
// R = 4 or 3 by line, R' = 7 - R, in 16-bit arithmetic (overlap_model.h):
// the one-channel kernels in the 7x form (7x as low16, each add saturating,
// in each kernel's order), the interleaved ones in the difference form. Both
// equal the formulas for samples within -3276..3276. Outputs are the y
// clamped to 0..255; no offset is added.
//
// Horizontal kernels: x0, x1 in rows 0 and 1 of the upper source, x2, x3 in
// rows 0 and 1 of the lower one, 8 columns (16 bytes a row); y0..y3 to
// destination rows -2..+1, 8 bytes (interleaved: 16 bytes, U in even, V in
// odd bytes). R = 4 in even columns. The sources are only read.
// Vertical kernels: 8 rows; x0, x1 the two samples at the left source of
// each row, x2, x3 the two at the right one; y0..y3 to destination bytes
// -2..+1 (interleaved: -4..+3 as U y0, V y0, .., V y3). R: rounding mode 0
// alternates 4, 3 from row 0, mode 1 is 3 and mode 2 is 4 on every row (the
// interleaved kernel: mode 0). The 16-bit y, before clamping, are stored
// back over x0..x3 once all four are formed; nothing else in the sources
// changes. Source steps are bytes; samples may sit at any byte address.
// Sixteen-byte source rows use aligned loads when the pointer and step are
// multiples of 16, with the same results.
#pragma once

#include <cstdint>

using ownSmoothingHorEdgeC1Kernel = void(const int16_t* pSrcUpper, int32_t srcUpperStep, const int16_t* pSrcLower,
                                         int32_t srcLowerStep, uint8_t* pDst, int32_t dstStep);
using ownSmoothingHorEdgeP2C2Kernel = void(const int16_t* pSrcUpperU, int32_t srcUpperUStep,
                                           const int16_t* pSrcLowerU, int32_t srcLowerUStep,
                                           const int16_t* pSrcUpperV, int32_t srcUpperVStep,
                                           const int16_t* pSrcLowerV, int32_t srcLowerVStep, uint8_t* pDst,
                                           int32_t dstStep);
using ownSmoothingVerEdgeC1Kernel = void(int16_t* pSrcLeft, int32_t srcLeftStep, int16_t* pSrcRight,
                                         int32_t srcRightStep, uint8_t* pDst, int32_t dstStep,
                                         int32_t roundingMode);
using ownSmoothingVerEdgeP2C2Kernel = void(int16_t* pSrcLeftU, int32_t srcLeftUStep, int16_t* pSrcRightU,
                                           int32_t srcRightUStep, int16_t* pSrcLeftV, int32_t srcLeftVStep,
                                           int16_t* pSrcRightV, int32_t srcRightVStep, uint8_t* pDst,
                                           int32_t dstStep);

ownSmoothingHorEdgeC1Kernel ownqxviSmoothingHorEdge_VC1_16s8u_C1R;
ownSmoothingHorEdgeP2C2Kernel ownqxviSmoothingHorEdge_VC1_16s8u_P2C2R;
ownSmoothingVerEdgeC1Kernel ownqxviSmoothingVerEdge_VC1_16s8u_C1R;
ownSmoothingVerEdgeP2C2Kernel ownqxviSmoothingVerEdge_VC1_16s8u_P2C2R;

ownSmoothingHorEdgeC1Kernel ownqxviSmoothingHorEdge_VC1_16s8u_C1R_scalar;
ownSmoothingHorEdgeP2C2Kernel ownqxviSmoothingHorEdge_VC1_16s8u_P2C2R_scalar;
ownSmoothingVerEdgeC1Kernel ownqxviSmoothingVerEdge_VC1_16s8u_C1R_scalar;
ownSmoothingVerEdgeP2C2Kernel ownqxviSmoothingVerEdge_VC1_16s8u_P2C2R_scalar;

// Eight 7s; 4, 3, 4, 3, ..; eight 3s; eight 4s (the last three: R of
// rounding modes 0, 1 and 2).
extern const int16_t SmoothingConst_VC1[4][8];

// Row of SmoothingConst_VC1 holding R for a vertical rounding mode (modes
// other than 1 and 2 act as 0).
constexpr int ownSmoothingRoundingRow(int32_t mode) { return mode == 1 ? 2 : (mode == 2 ? 3 : 1); }
