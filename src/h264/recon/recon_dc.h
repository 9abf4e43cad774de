// DC transforms of the 8-bit macroblock reconstructions, in place on one DC
// block of 16-bit values (raster order of the 4x4 blocks whose DCs they
// are): the 2x2 chroma DC (4 values) and the 4x4 Intra16x16 luma DC (16
// values), each with the built-in scale rule or the caller-scale shift rule.
// No checks.
//
// Arithmetic (sat16: clamp to -32768..32767; >> arithmetic; products of
// 16-bit values exact in 32 bits; `scale` and `round` are taken as their low
// 16 bits, signed):
//   chroma, built-in: a0 = sat16(c0 + c2), a1 = sat16(c0 - c2), a2 =
//     sat16(c1 + c3), a3 = sat16(c1 - c3); F00 = a0 s + a2 s, F01 = a0 s - a2
//     s, F10 = a1 s + a3 s, F11 = a1 s - a3 s in 32 bits with wrap-around;
//     stored sat16(F >> 1);
//   chroma, shifts: the same a, then f00 = sat16(a0 + a2), f01 = sat16(a0 -
//     a2), f10 = sat16(a1 + a3), f11 = sat16(a1 - a3); stored
//     wrap16(sat16((f s) >> rshift) << lshift) (rshift 0..31, lshift 0..15);
//   luma: the inverse 4x4 Hadamard, rows first, then columns, each pass
//     o0 = (c0 + c1) + (c2 + c3), o1 = (c0 + c1) - (c2 + c3), o2 = (c0 - c1)
//     - (c2 - c3), o3 = (c0 - c1) + (c2 - c3), every sum sat16; then
//     built-in: sat16((f s + code) >> code) (code 0..2); shifts:
//     sat16(((f s + round) >> shift) << lshift) in 32 bits with wrap-around
//     (shift 0..31, lshift 0..31).
#pragma once

#include <cstdint>

using ownChromaDCKernel = void(int16_t* pDC, int32_t scale);
using ownChromaDCShiftKernel = void(int16_t* pDC, int32_t scale, int32_t lshift, int32_t rshift);
using ownLumaDCKernel = void(int16_t* pDC, int32_t scale, int32_t code);
using ownLumaDCShiftKernel = void(int16_t* pDC, int32_t scale, int32_t round, int32_t shift, int32_t lshift);

// SSSE3 kernels.
ownChromaDCKernel ownqxviTransformDequantChromaDC2x2_H264;
ownChromaDCShiftKernel ownqxviTransformDequantChromaDC2x2Shift_H264;
ownLumaDCKernel ownqxviTransformDequantLumaDC4x4_H264;
ownLumaDCShiftKernel ownqxviTransformDequantLumaDC4x4Shift_H264;

// Scalar twins.
ownChromaDCKernel ownqxviTransformDequantChromaDC2x2_H264_scalar;
ownChromaDCShiftKernel ownqxviTransformDequantChromaDC2x2Shift_H264_scalar;
ownLumaDCKernel ownqxviTransformDequantLumaDC4x4_H264_scalar;
ownLumaDCShiftKernel ownqxviTransformDequantLumaDC4x4Shift_H264_scalar;
