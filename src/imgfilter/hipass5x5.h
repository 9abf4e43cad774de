// 5x5 high-pass centre-row kernels for 8u and 16s samples with 1, 3 or 4
// interleaved channels: 25 times the centre sample minus the sum of its 5x5
// neighbourhood (mask 24 at the centre, -1 elsewhere), over the five-row
// column sums of the 5x5 box filter's row buffer (filled by its initial
// column and column update kernels).
//
// Form (srcCentre, rowBuffer, dst, count): srcCentre addresses the output
// row's own source sample at output element 0; rowBuffer element i is the
// five-row column sum of window element i, counted from 2 * ch elements
// left of output element 0. With c = srcCentre[x] and S = the sum of
// rowBuffer[x + k * ch] over k = 0..4, for 0 <= x < count:
//   8u       S modulo 2^16; 25 * c - S with a negative difference becoming 0,
//            then clamped to 255
//   32s16s   S modulo 2^32; 16 * c - (S - 9 * c) modulo 2^32, saturated to
//            -32768..32767
// The AC4 forms keep dst elements with x mod 4 = 3 (read and written back).
// Reads srcCentre[0 .. count - 1] and rowBuffer[0 .. g + 4 * ch - 1], g =
// count rounded up to a multiple of 8 (8u) or 4 (16s); rowBuffer needs no
// alignment. dst (any alignment) receives exactly count elements. Count 0 or
// below reads and writes nothing; four-channel counts are multiples of 4.
#pragma once

#include <cstdint>

#include "core/common.h"

using ownHipass5x5Row8uKernel = void(const uint8_t* srcCentre, const uint16_t* rowBuffer, uint8_t* dst, int32_t count);
using ownHipass5x5Row16sKernel = void(const int16_t* srcCentre, const int32_t* rowBuffer, int16_t* dst, int32_t count);

ownHipass5x5Row8uKernel ownqxviHipass5x5Row_8u_C1, ownqxviHipass5x5Row_8u_C3, ownqxviHipass5x5Row_8u_C4,
    ownqxviHipass5x5Row_8u_AC4;
ownHipass5x5Row16sKernel ownqxviHipass5x5Row_32s16s_C1, ownqxviHipass5x5Row_32s16s_C3, ownqxviHipass5x5Row_32s16s_C4,
    ownqxviHipass5x5Row_32s16s_AC4;

ownHipass5x5Row8uKernel ownqxviHipass5x5Row_8u_C1_scalar, ownqxviHipass5x5Row_8u_C3_scalar,
    ownqxviHipass5x5Row_8u_C4_scalar, ownqxviHipass5x5Row_8u_AC4_scalar;
ownHipass5x5Row16sKernel ownqxviHipass5x5Row_32s16s_C1_scalar, ownqxviHipass5x5Row_32s16s_C3_scalar,
    ownqxviHipass5x5Row_32s16s_C4_scalar, ownqxviHipass5x5Row_32s16s_AC4_scalar;

// Row-buffer elements a kernel reads for count results and ch channels.
template <class T>
constexpr int32_t ownHipass5x5BufferReach(int32_t count, int ch) {
  constexpr int32_t g = sizeof(T) == 1 ? 8 : 4;
  return (count + g - 1) / g * g + 4 * ch;
}
