// H.264 weighted sample prediction kernels: explicit and implicit
// bidirectional weighting, unidirectional weighting and the weighted average
// of two blocks, for 8-bit samples and for deeper samples in 16-bit words.
//
// Every entry reduces to one arithmetic on a sample a of the first block and
// b of the second:
//   v = ((a * weight1 + b * weight2 + r) >> shift) + offset,
//   r = 2^(shift - 1) when shift > 0, else 0,
// clamped to 0..255 (8-bit) or 0..maxSample (16-bit), with ">>" rounding
// toward minus infinity:
//   explicit bidirectional  shift = logWD + 1, offset = (o1 + o2 + 1) >> 1;
//   implicit                shift = 6, offset = 0;
//   unidirectional          shift = logWD, weight2 = 0 (b unused);
//   weighted average        shift and offset as given.
//
// Kernel arguments: source 1, source 2, destination, their steps (bytes for
// 8-bit samples, samples for 16-bit ones; any sign), shift 0..31, weight1,
// weight2, offset, width, height (and maxSample for 16-bit samples). A kernel
// reads exactly width samples of height rows of each source and writes
// exactly width samples of height rows of the destination, in raster order.
// The destination may be one of the sources (same pointer and step): every
// sample is read before it is written; no other overlap is allowed.
//
// Arithmetic widths:
//   - the scalar kernels (the 2-wide and generic slots and every twin) form
//     v in 64 bits: exact for any 32-bit weights and offset;
//   - the 16-bit kernel: see ownqxviWeightBlock_H264_16u below;
//   - the 8-bit SSSE3 kernels need weight1 and weight2 in -32768..32767 and are
//     exact then. They take one of two paths per call, decided once:
//       bytes    weights in -128..127 whose positive parts and whose negative
//                parts each sum to at most 128, shift 0..15 and offset in
//                -32768..32767: unsigned-by-signed byte products summed in
//                16 bits (exact under those bounds); then, for shift 0..7
//                when 2^(shift - 1) + offset * 2^shift fits 16 bits, that
//                bias added with 16-bit saturation and an arithmetic shift,
//                else the rounded shift as a rounding 16-bit multiply by
//                2^(15 - shift) and the offset added with 16-bit saturation;
//       words    any other call: 16-bit products summed in 32 bits (at most
//                2 * 255 * 32768 in magnitude), the offset saturated to
//                -2^25..2^25 (the clamp gives the same result then) and the
//                32-bit sum saturated to 16 bits before the byte clamp.
//     The entries give the SIMD kernels weights that fit (the explicit P3P1R
//     entry passes the low 16 bits of its weights, as its contract says) and
//     send any other call to the generic scalar kernel.
// Kernels check nothing.
#pragma once

#include <array>
#include <cstdint>

// 8-bit kernels (BiDirWeightTable_H264_P3P1 and the generic kernel).
using ownWeightKernel_8u = void(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, int32_t src1Step,
                                int32_t src2Step, int32_t dstStep, int32_t shift, int32_t weight1, int32_t weight2,
                                int32_t offset, int32_t width, int32_t height);

// 16-bit kernel: steps in samples, results clamped to 0..maxSample (0..65535).
using ownWeightKernel_16u = void(const uint16_t* pSrc1, const uint16_t* pSrc2, uint16_t* pDst, int32_t src1Step,
                                 int32_t src2Step, int32_t dstStep, int32_t shift, int32_t weight1, int32_t weight2,
                                 int32_t offset, int32_t width, int32_t height, int32_t maxSample);

// Block dimension -> size class: 2 -> 0, 4 -> 1, 8 -> 2, 16 -> 3, every other
// entry 0.
inline constexpr std::array<int32_t, 17> BlockSizeIndex_H264 = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3};

// Slot of BiDirWeightTable_H264_P3P1 for a block of width x height, both in
// {2, 4, 8, 16}. Sizes with a fixed kernel: 2x2, 2x4 (scalar), 4x2, 4x4,
// 4x8, 8x4, 8x8, 8x16, 16x8, 16x16 (SSSE3); the other six hold the generic
// kernel.
constexpr int ownBiDirWeightSlot(int32_t width, int32_t height) {
  return BlockSizeIndex_H264[width] * 4 + BlockSizeIndex_H264[height];
}

// BiDirWeightTable_H264_P3P1: the fixed kernels ignore width and height;
// the 2-wide ones are scalar. The generic kernel takes any width and height
// (nothing is done when either is 0 or below).
extern ownWeightKernel_8u* const BiDirWeightTable_H264_P3P1[16];
ownWeightKernel_8u ownqxviBiDirWeightBlock_H264_8u;

// Scalar twins: the table of the same slots and the generic kernel.
extern ownWeightKernel_8u* const BiDirWeightTable_H264_P3P1_scalar[16];
ownWeightKernel_8u ownqxviBiDirWeightBlock_H264_8u_scalar;

// Whether an SSSE3 kernel takes its bytes path for these arguments (weights
// in -32768..32767 assumed).
constexpr bool ownWeightBytePath(int32_t shift, int32_t weight1, int32_t weight2, int32_t offset) {
  // Unsigned range tests: weights in -128..127, shift 0..15, offset in
  // -32768..32767 (weights in -32768..32767, so no sum below wraps). Byte
  // weights of opposite signs (or a zero one) sum their positive parts and
  // their negative parts to at most 128 each; weights of one sign do when
  // their sum lies in -128..128.
  const uint32_t w1 = static_cast<uint32_t>(weight1) + 128, w2 = static_cast<uint32_t>(weight2) + 128;
  const uint32_t o = static_cast<uint32_t>(offset) + 32768;
  if (((w1 | w2) >> 8) != 0 || ((static_cast<uint32_t>(shift) >> 4) | (o >> 16)) != 0) return false;
  return (weight1 ^ weight2) < 0 || static_cast<uint32_t>(weight1 + weight2 + 128) <= 256;
}

// The 16-bit kernel, any width and height. SSSE3 when
// ownWeight16VectorPath holds: the samples, taken less 32768 as signed
// 16-bit values (a * w = (a - 32768) * w + 32768 * w), are multiplied and
// summed in 32 bits, the bias 32768 * (weight1 + weight2) + r + offset *
// 2^shift added (so that the shift also adds the offset), then shifted; the
// result is saturated to 16 bits and clamped to 0..maxSample. The products
// sum to at most 2^29 in magnitude and the bias to at most 2^30, so no 32-bit
// sum wraps and the results are exact. Any other call runs the scalar model.
ownWeightKernel_16u ownqxviWeightBlock_H264_16u;
ownWeightKernel_16u ownqxviWeightBlock_H264_16u_scalar;

constexpr int64_t ownWeight16Bias(int32_t shift, int32_t weight1, int32_t weight2, int32_t offset) {
  return 32768 * (int64_t{weight1} + weight2) + (shift > 0 ? int64_t{1} << (shift - 1) : 0) +
         int64_t{offset} * (int64_t{1} << shift);
}
// shift 0..31 assumed.
constexpr bool ownWeight16VectorPath(int32_t shift, int32_t weight1, int32_t weight2, int32_t offset,
                                     int32_t maxSample) {
  const int64_t w = (weight1 < 0 ? -int64_t{weight1} : weight1) + (weight2 < 0 ? -int64_t{weight2} : weight2);
  if (maxSample > 32767 || w > 16384) return false;
  const int64_t bias = ownWeight16Bias(shift, weight1, weight2, offset);
  return bias >= -(int64_t{1} << 30) && bias <= (int64_t{1} << 30);
}

// Rounded average (a + b + 1) >> 1 of two 16-bit blocks, any width and
// height (steps in samples, any sign); SSSE3 and its twin.
using ownAverageKernel_16u = void(const uint16_t* pSrc1, const uint16_t* pSrc2, uint16_t* pDst, int32_t src1Step,
                                  int32_t src2Step, int32_t dstStep, int32_t width, int32_t height);
ownAverageKernel_16u ownqxviAverageBlock_H264_16u;
ownAverageKernel_16u ownqxviAverageBlock_H264_16u_scalar;

// The combined offset (offset1 + offset2 + 1) >> 1 of the explicit entries,
// formed without overflow.
constexpr int32_t ownCombinedOffset(int32_t offset1, int32_t offset2) {
  return static_cast<int32_t>((static_cast<int64_t>(offset1) + offset2 + 1) >> 1);
}
