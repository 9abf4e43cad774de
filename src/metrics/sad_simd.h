// The SSSE3 single-block SAD kernels as templates over block size and
// position, shared by the table kernels (sad_kernels.cpp) and the entries,
// which run the full-sample position inline.
//
// 8-bit: one sum of absolute byte differences per vector of packed rows (one
// 16-wide row, two 8-wide or four 4-wide rows), summed in 64-bit lanes over
// two accumulators. 16-bit: |s - p| by two saturating subtractions, summed
// by a multiply-add with ones (which adds the lanes as signed 16-bit values)
// into 32-bit lanes.
#pragma once

#include "metrics/metrics_simd.h"
#include "qxvmd.h"

template <int W, int H, int Pos, bool AlignedSrc>
QXV_INLINE int32_t ownSAD8u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep) {
  OwnPred8u<W, Pos> pred(pRef);
  __m128i acc[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
  ownForBandGroups8u<W, H>(pSrc, srcStep, pRef, refStep,
                           [&](const OwnBand8u& src, const OwnBand8u& ref, int group, int j) {
                             // The source second: an aligned source load becomes a memory operand.
                             const __m128i p = pred.group(ref, j);
                             __m128i& a = acc[group & 1];
                             a = _mm_add_epi64(a, _mm_sad_epu8(p, ownBandGroup8u<W, AlignedSrc>(src, j)));
                           });
  return ownSumHalves(_mm_add_epi64(acc[0], acc[1]));
}

// 16-wide blocks read the source with aligned loads when its rows allow it.
template <int W, int H, int Pos>
QXV_INLINE qxvStatus ownSAD8uAt(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                int32_t* pSAD) {
  if constexpr (W == 16)
    if (QXV_LIKELY(((reinterpret_cast<uintptr_t>(pSrc) | static_cast<uint32_t>(srcStep)) & 15) == 0)) {
      *pSAD = ownSAD8u<W, H, Pos, true>(pSrc, srcStep, pRef, refStep);
      return qxvStatusOk;
    }
  *pSAD = ownSAD8u<W, H, Pos, false>(pSrc, srcStep, pRef, refStep);
  return qxvStatusOk;
}

template <int W, int H, int Pos>
QXV_INLINE qxvStatus ownSAD16uAt(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef, int32_t refStep,
                                 int32_t* pSAD) {
  OwnPredRows16u<W, Pos> pred(pRef, refStep);
  const __m128i ones = _mm_set1_epi16(1);
  __m128i acc = _mm_setzero_si128();
  for (int y = 0; y < H; ++y) {
    const OwnRow16u<W> s = ownLoadRow16u<W>(ownRowPtr(pSrc, srcStep, y));
    const OwnRow16u<W> p = pred.next();
    for (int i = 0; i < OwnRow16u<W>::kVectors; ++i)
      acc = _mm_add_epi32(acc, _mm_madd_epi16(ownAbsDiff_epu16(s.v[i], p.v[i]), ones));
  }
  *pSAD = ownSumLanes32(acc);
  return qxvStatusOk;
}
