// 5x5 Laplace filter passes for 8u, 8s and 16s samples with 1, 3 or 4
// interleaved channels. The mask, rows from two above the output to two
// below it:
//   -1 -3 -4 -3 -1 / -3 0 6 0 -3 / -4 6 20 6 -4 / -3 0 6 0 -3 / -1 -3 -4 -3 -1
// has three distinct rows: outer [-1 -3 -4 -3 -1], inner [-3 0 6 0 -3] and
// centre [-4 6 20 6 -4].
//
// Three-mask row kernels (srcRow, ringOuter, ringInner, ringCentre, count):
// the three row results of one source row, srcRow addressing the sample
// 2 * ch elements left of output element 0, taps ch elements apart. They read
// exactly srcRow[0 .. count + 4 * ch - 1] and write the 16-byte aligned ring
// rows in whole 16-byte groups (see threemask5x5_model.h for the elements
// past count). Ring elements are i16 for 8-bit samples (exact), i32 for 16s.
//
// Five-row column kernels (row0 .. row4, dst, count): row0 = outer ring row
// of source row y - 2, row1 = inner of y - 1, row2 = centre of y, row3 =
// inner of y + 1, row4 = outer of y + 2; dst[x] = the sum S of the five
// elements x:
//   _16s8u   S modulo 2^16 clamped to 0..255
//   _16s     S modulo 2^16
//   _32s16s  S modulo 2^32 saturated to -32768..32767
// The AC4 forms keep dst elements with x mod 4 = 3 (read and written back).
// Rows are read in whole aligned 16-byte groups, up to the group holding
// element count - 1; dst (any alignment) receives exactly count elements.
// Count 0 or below reads and writes nothing; AC4 and four-channel counts are
// multiples of 4.
#pragma once

#include <cstdint>

#include "core/common.h"

using ownLaplace5x5Row8uKernel = void(const uint8_t* srcRow, int16_t* ringOuter, int16_t* ringInner,
                                      int16_t* ringCentre, int32_t count);
using ownLaplace5x5Row8sKernel = void(const int8_t* srcRow, int16_t* ringOuter, int16_t* ringInner, int16_t* ringCentre,
                                      int32_t count);
using ownLaplace5x5Row16sKernel = void(const int16_t* srcRow, int32_t* ringOuter, int32_t* ringInner,
                                       int32_t* ringCentre, int32_t count);
using ownLaplace5x5Column8uKernel = void(const int16_t* row0, const int16_t* row1, const int16_t* row2,
                                         const int16_t* row3, const int16_t* row4, uint8_t* dst, int32_t count);
using ownLaplace5x5Column16sKernel = void(const int16_t* row0, const int16_t* row1, const int16_t* row2,
                                          const int16_t* row3, const int16_t* row4, int16_t* dst, int32_t count);
using ownLaplace5x5Column32sKernel = void(const int32_t* row0, const int32_t* row1, const int32_t* row2,
                                          const int32_t* row3, const int32_t* row4, int16_t* dst, int32_t count);

ownLaplace5x5Row8uKernel ownqxviLaplace5x5Row_8u16s_C1, ownqxviLaplace5x5Row_8u16s_C3, ownqxviLaplace5x5Row_8u16s_C4;
ownLaplace5x5Row8sKernel ownqxviLaplace5x5Row_8s16s_C1;
ownLaplace5x5Row16sKernel ownqxviLaplace5x5Row_16s32s_C1, ownqxviLaplace5x5Row_16s32s_C3,
    ownqxviLaplace5x5Row_16s32s_C4;
ownLaplace5x5Column8uKernel ownqxviLaplace5x5Column_16s8u, ownqxviLaplace5x5Column_16s8u_AC4;
ownLaplace5x5Column16sKernel ownqxviLaplace5x5Column_16s;
ownLaplace5x5Column32sKernel ownqxviLaplace5x5Column_32s16s, ownqxviLaplace5x5Column_32s16s_AC4;

ownLaplace5x5Row8uKernel ownqxviLaplace5x5Row_8u16s_C1_scalar, ownqxviLaplace5x5Row_8u16s_C3_scalar,
    ownqxviLaplace5x5Row_8u16s_C4_scalar;
ownLaplace5x5Row8sKernel ownqxviLaplace5x5Row_8s16s_C1_scalar;
ownLaplace5x5Row16sKernel ownqxviLaplace5x5Row_16s32s_C1_scalar, ownqxviLaplace5x5Row_16s32s_C3_scalar,
    ownqxviLaplace5x5Row_16s32s_C4_scalar;
ownLaplace5x5Column8uKernel ownqxviLaplace5x5Column_16s8u_scalar, ownqxviLaplace5x5Column_16s8u_AC4_scalar;
ownLaplace5x5Column16sKernel ownqxviLaplace5x5Column_16s_scalar;
ownLaplace5x5Column32sKernel ownqxviLaplace5x5Column_32s16s_scalar, ownqxviLaplace5x5Column_32s16s_AC4_scalar;
