// The scalar model of H.264 weighted sample prediction, for 8-bit and 16-bit
// samples: v = ((a * weight1 + b * weight2 + r) >> shift) + offset with
// r = 2^(shift - 1) (0 when shift is 0), formed in 64 bits, then clamped.
// Every scalar weighting kernel and twin is an instantiation of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/common.h"
#include "core/clip_table.h"

// Clamp of a weighted value: 8-bit through the clamp table for -256..511,
// 0 or 255 beyond; 16-bit to 0..maxSample.
template <class T>
QXV_INLINE T ownWeightClamp(int64_t v, int32_t maxSample) {
  if constexpr (sizeof(T) == 1) {
    (void)maxSample;
    if (v >= -256 && v <= 511) return ownClip255()[v];
    return static_cast<T>(v < 0 ? 0 : 255);
  } else {
    return static_cast<T>(v < 0 ? 0 : (v > maxSample ? maxSample : v));
  }
}

// One sample; shift 0..31. |a * weight1 + b * weight2| < 2^48 for 16-bit
// samples, so no sum below wraps.
template <class T>
QXV_INLINE T ownWeightSample(T a, T b, int32_t shift, int32_t weight1, int32_t weight2, int32_t offset,
                             int32_t maxSample) {
  const int64_t r = shift > 0 ? int64_t{1} << (shift - 1) : 0;
  const int64_t sum = int64_t{a} * weight1 + int64_t{b} * weight2 + r;
  return ownWeightClamp<T>((sum >> shift) + offset, maxSample);
}

// A width x height block; steps in samples. Each destination sample is
// written after the two samples at its place are read, so the destination may
// be one of the sources.
template <class T>
QXV_INLINE void ownWeightBlock(const T* pSrc1, const T* pSrc2, T* pDst, int32_t src1Step, int32_t src2Step,
                               int32_t dstStep, int32_t shift, int32_t weight1, int32_t weight2, int32_t offset,
                               int32_t width, int32_t height, int32_t maxSample) {
  for (int32_t y = 0; y < height; ++y) {
    const T* a = pSrc1 + static_cast<ptrdiff_t>(y) * src1Step;
    const T* b = pSrc2 + static_cast<ptrdiff_t>(y) * src2Step;
    T* d = pDst + static_cast<ptrdiff_t>(y) * dstStep;
    for (int32_t x = 0; x < width; ++x)
      d[x] = ownWeightSample<T>(a[x], b[x], shift, weight1, weight2, offset, maxSample);
  }
}

// The 8-bit kernel of a fixed W x H block (W, H 0: the generic kernel).
template <int W, int H>
QXV_INLINE void ownWeightBlock8u(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, int32_t src1Step,
                                 int32_t src2Step, int32_t dstStep, int32_t shift, int32_t weight1, int32_t weight2,
                                 int32_t offset, int32_t width, int32_t height) {
  if constexpr (W > 0) width = W, height = H;
  ownWeightBlock<uint8_t>(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, shift, weight1, weight2, offset, width,
                          height, 255);
}
