// 3x3 high-pass and sharpen centre-row kernels for 8-bit samples: after the
// box column pass of the box filter family (three-row sums b_k =
// rowBuffer[i + k*n], S = b0 + b1 + b2 the 3x3 sum), with the centre row c
// (the source row of the destination row, from the sample under
// destination element 0), for 0 <= i < count:
//   Hipass 8u (C1, C3, C4, AC4)  clamp(9c - S, 0, 255): 9c minus b0, b1 and
//                                b2 in turn, u16 stopping at 0;
//   Hipass 8u16s, 8s16s (C1)     9c - S in 16-bit lanes with signed
//                                saturation (-2295..2295 over box sums of
//                                8u or 8s samples, exact);
//   Sharpen 8u (C1, C3, C4, AC4) t = max(0, 17c - S) (u16 stopping at 0),
//                                ((t + 4) >> 3) - [t mod 16 = 4] (t / 8
//                                rounded half to even), clamped to 255.
// Masks: Hipass -1 everywhere and 8 at the centre; Sharpen (-1 everywhere,
// 16 at the centre) / 8.
//
// The centre row is read exactly count elements (any alignment). The row
// buffer (u16 sums of 8u samples, i16 sums of 8s samples) starts on a
// 16-byte boundary; the kernels read only the aligned 16-byte groups holding
// some of rowBuffer[0 .. count + 2n). They write exactly dst[0 .. count)
// (any alignment); AC4 kernels read every fourth element (3, 7, ...) and
// write it back unchanged. count is a multiple of 3 for C3 and of 4 for C4
// and AC4; 0 or below touches nothing. 16 elements per step.
#pragma once

#include <cstdint>

using ownHipass3x3RowKernel_8u = void(const uint8_t* centre, const uint16_t* rowBuffer, uint8_t* dst, int32_t count);
using ownHipass3x3RowKernel_8u16s = void(const uint8_t* centre, const uint16_t* rowBuffer, int16_t* dst,
                                         int32_t count);
using ownHipass3x3RowKernel_8s16s = void(const int8_t* centre, const int16_t* rowBuffer, int16_t* dst, int32_t count);

ownHipass3x3RowKernel_8u ownqxviHipass3x3Row_8u_C1, ownqxviHipass3x3Row_8u_C3, ownqxviHipass3x3Row_8u_C4,
    ownqxviHipass3x3Row_8u_AC4;
ownHipass3x3RowKernel_8u ownqxviHipass3x3Row_8u_C1_scalar, ownqxviHipass3x3Row_8u_C3_scalar,
    ownqxviHipass3x3Row_8u_C4_scalar, ownqxviHipass3x3Row_8u_AC4_scalar;

ownHipass3x3RowKernel_8u16s ownqxviHipass3x3Row_8u16s_C1, ownqxviHipass3x3Row_8u16s_C1_scalar;
ownHipass3x3RowKernel_8s16s ownqxviHipass3x3Row_8s16s_C1, ownqxviHipass3x3Row_8s16s_C1_scalar;

// Sharpen has the Hipass 8u form.
ownHipass3x3RowKernel_8u ownqxviSharpen3x3Row_8u_C1, ownqxviSharpen3x3Row_8u_C3, ownqxviSharpen3x3Row_8u_C4,
    ownqxviSharpen3x3Row_8u_AC4;
ownHipass3x3RowKernel_8u ownqxviSharpen3x3Row_8u_C1_scalar, ownqxviSharpen3x3Row_8u_C3_scalar,
    ownqxviSharpen3x3Row_8u_C4_scalar, ownqxviSharpen3x3Row_8u_AC4_scalar;
