// 5x5 Sobel and second-derivative passes, row pass first, from one-channel
// 8u or 8s samples to 16s results.
//
// Source row kernels: ringRow[x] = sum over k = 0..4 of H[k] * srcRow[x + k]
// for 0 <= x < count, srcRow addressing the sample two left of output column
// 0 (8s samples sign-extended), with H the row mask:
//   Diff [1 2 0 -2 -1], Smooth [1 4 6 4 1], SecondDeriv [1 0 -2 0 1].
// They read exactly srcRow[0 .. count + 3] and write whole groups of eight
// elements: ringRow[0 .. roundup8(count) - 1], which must be 16-byte aligned.
// The elements from count on are the same sums with every sample past
// srcRow[count + 3] taken as 0; they carry no meaning for a filter.
//
// Five-row column kernels: dst[x] = sum over k of V[k] * rowk[x] modulo 2^16,
// rows from two above the output row (row0) to two below it (row4), with V
// the column mask: Smooth [1 4 6 4 1], Deriv [-1 -2 0 2 1], SecondDeriv
// [1 0 -2 0 1]. A row whose weight is 0 is not read (it may be null). The
// rows are 16-byte aligned and read in whole 16-byte groups, up to the group
// holding element count - 1; dst (any alignment) receives exactly count
// elements. Count 0 or below reads and writes nothing.
//
// Every row pass result is exact in 16 bits, and every pair of a row and a
// column pass except Smooth under Smooth stays within -32768..32767 for 8-bit
// samples.
#pragma once

#include <cstdint>

#include "core/common.h"

using ownSobel5x5Row8uKernel = void(const uint8_t* srcRow, int16_t* ringRow, int32_t count);
using ownSobel5x5Row8sKernel = void(const int8_t* srcRow, int16_t* ringRow, int32_t count);
using ownFiveRowColumn16sKernel = void(const int16_t* row0, const int16_t* row1, const int16_t* row2,
                                       const int16_t* row3, const int16_t* row4, int16_t* dst, int32_t count);

ownSobel5x5Row8uKernel ownqxviDiff5x5Row_8u16s_C1, ownqxviSmooth5x5Row_8u16s_C1, ownqxviSecondDeriv5x5Row_8u16s_C1;
ownSobel5x5Row8sKernel ownqxviDiff5x5Row_8s16s_C1, ownqxviSmooth5x5Row_8s16s_C1, ownqxviSecondDeriv5x5Row_8s16s_C1;
ownFiveRowColumn16sKernel ownqxviSmooth5x5Column_16s, ownqxviDeriv5x5Column_16s, ownqxviSecondDeriv5x5Column_16s;

ownSobel5x5Row8uKernel ownqxviDiff5x5Row_8u16s_C1_scalar, ownqxviSmooth5x5Row_8u16s_C1_scalar,
    ownqxviSecondDeriv5x5Row_8u16s_C1_scalar;
ownSobel5x5Row8sKernel ownqxviDiff5x5Row_8s16s_C1_scalar, ownqxviSmooth5x5Row_8s16s_C1_scalar,
    ownqxviSecondDeriv5x5Row_8s16s_C1_scalar;
ownFiveRowColumn16sKernel ownqxviSmooth5x5Column_16s_scalar, ownqxviDeriv5x5Column_16s_scalar,
    ownqxviSecondDeriv5x5Column_16s_scalar;

// The 1-D masks of the passes.
enum class ownMask5 { Diff, Smooth, SecondDeriv, Deriv };
template <ownMask5 M>
constexpr int ownMask5Weight(int k) {
  constexpr int diff[5] = {1, 2, 0, -2, -1}, smooth[5] = {1, 4, 6, 4, 1}, second[5] = {1, 0, -2, 0, 1},
                deriv[5] = {-1, -2, 0, 2, 1};
  return M == ownMask5::Diff          ? diff[k]
         : M == ownMask5::Smooth      ? smooth[k]
         : M == ownMask5::SecondDeriv ? second[k]
                                      : deriv[k];
}
