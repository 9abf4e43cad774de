// 5x5 Gauss filter passes (weights summing to 571) for 8u and 16s samples
// with 1, 3 or 4 interleaved channels. The mask, rows from two above the
// output to two below it:
//   2 7 12 7 2 / 7 31 52 31 7 / 12 52 127 52 12 / 7 31 52 31 7 / 2 7 12 7 2
// has three distinct rows: outer [2 7 12 7 2], inner [7 31 52 31 7] and
// centre [12 52 127 52 12].
//
// Three-mask row kernels (srcRow, ringOuter, ringInner, ringCentre, count):
// the three row results of one source row, srcRow addressing the sample
// 2 * ch elements left of output element 0, taps ch elements apart. They read
// exactly srcRow[0 .. count + 4 * ch - 1] and write the 16-byte aligned ring
// rows in whole 16-byte groups (see threemask5x5_model.h for the elements
// past count). Ring elements are u16 for 8u samples (computed modulo 2^16,
// exact: at most 65025) and i32 for 16s samples.
//
// Five-row column kernels (row0 .. row4, dst, count): row0 = outer ring row
// of source row y - 2, row1 = inner of y - 1, row2 = centre of y, row3 =
// inner of y + 1, row4 = outer of y + 2; with S the sum of the five elements
// x:
//   _16u8u   S exact in 32 bits, times the single-precision 1/571, converted
//            to an integer, saturated to -32768..32767, then clamped to 0..255
//   _32s16s  S modulo 2^32, times the double-precision 1/571, converted to an
//            integer, saturated to -32768..32767
// The conversions round under the caller's floating-point rounding mode,
// which the kernels neither read nor change; under round-to-nearest the
// result is the integer nearest to S / 571 for every sum of row results.
// The AC4 forms keep dst elements with x mod 4 = 3 (read and written back).
// Rows are read in whole aligned 16-byte groups, up to the group holding
// element count - 1; dst (any alignment) receives exactly count elements.
// Count 0 or below reads and writes nothing; AC4 and four-channel counts are
// multiples of 4.
#pragma once

#include <bit>
#include <cstdint>

#include "core/common.h"

using ownGauss5x5Row8uKernel = void(const uint8_t* srcRow, uint16_t* ringOuter, uint16_t* ringInner,
                                    uint16_t* ringCentre, int32_t count);
using ownGauss5x5Row16sKernel = void(const int16_t* srcRow, int32_t* ringOuter, int32_t* ringInner, int32_t* ringCentre,
                                     int32_t count);
using ownGauss5x5Column8uKernel = void(const uint16_t* row0, const uint16_t* row1, const uint16_t* row2,
                                       const uint16_t* row3, const uint16_t* row4, uint8_t* dst, int32_t count);
using ownGauss5x5Column16sKernel = void(const int32_t* row0, const int32_t* row1, const int32_t* row2,
                                        const int32_t* row3, const int32_t* row4, int16_t* dst, int32_t count);

ownGauss5x5Row8uKernel ownqxviGauss5x5Row_8u16u_C1, ownqxviGauss5x5Row_8u16u_C3, ownqxviGauss5x5Row_8u16u_C4;
ownGauss5x5Row16sKernel ownqxviGauss5x5Row_16s32s_C1, ownqxviGauss5x5Row_16s32s_C3, ownqxviGauss5x5Row_16s32s_C4;
ownGauss5x5Column8uKernel ownqxviGauss5x5Column_16u8u, ownqxviGauss5x5Column_16u8u_AC4;
ownGauss5x5Column16sKernel ownqxviGauss5x5Column_32s16s, ownqxviGauss5x5Column_32s16s_AC4;

ownGauss5x5Row8uKernel ownqxviGauss5x5Row_8u16u_C1_scalar, ownqxviGauss5x5Row_8u16u_C3_scalar,
    ownqxviGauss5x5Row_8u16u_C4_scalar;
ownGauss5x5Row16sKernel ownqxviGauss5x5Row_16s32s_C1_scalar, ownqxviGauss5x5Row_16s32s_C3_scalar,
    ownqxviGauss5x5Row_16s32s_C4_scalar;
ownGauss5x5Column8uKernel ownqxviGauss5x5Column_16u8u_scalar, ownqxviGauss5x5Column_16u8u_AC4_scalar;
ownGauss5x5Column16sKernel ownqxviGauss5x5Column_32s16s_scalar, ownqxviGauss5x5Column_32s16s_AC4_scalar;

// 1/571 in single precision (8u results) and double precision (16s results).
inline constexpr float kOwnGauss571F = std::bit_cast<float>(0x3AE58C54u);
inline constexpr double kOwnGauss571D = std::bit_cast<double>(0x3F5CB18A8930DE60ull);
