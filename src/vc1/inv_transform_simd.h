// VC-1 inverse transform on SSSE3: the vector lane policy of
// inv_transform_model.h (eight 16-bit lanes, their 32-bit values as two
// vectors of four) and the block arrangement of every path.
#pragma once

#include <tmmintrin.h>

#include <cstdint>

#include "core/common.h"
#include "core/simd.h"
#include "vc1/inv_transform_model.h"

struct ownVc1Vec32 {
  __m128i lo, hi;
};

struct ownVc1VecLanes {
  using T16 = __m128i;
  using T32 = ownVc1Vec32;
  // The pair (CA, CB) in each 32-bit lane, CA in the low half.
  template <int CA, int CB>
  static QXV_INLINE __m128i pair() {
    return _mm_set1_epi32(static_cast<int32_t>((uint32_t{static_cast<uint16_t>(CB)} << 16) |
                                               uint32_t{static_cast<uint16_t>(CA)}));
  }
  template <int CA, int CB>
  static QXV_INLINE T32 madd(T16 a, T16 b) {
    const __m128i c = pair<CA, CB>();
    return {_mm_madd_epi16(_mm_unpacklo_epi16(a, b), c), _mm_madd_epi16(_mm_unpackhi_epi16(a, b), c)};
  }
  static QXV_INLINE T32 add(T32 a, T32 b) { return {_mm_add_epi32(a.lo, b.lo), _mm_add_epi32(a.hi, b.hi)}; }
  static QXV_INLINE T32 sub(T32 a, T32 b) { return {_mm_sub_epi32(a.lo, b.lo), _mm_sub_epi32(a.hi, b.hi)}; }
  static QXV_INLINE T16 add16(T16 a, T16 b) { return ownVecWrap16::add(a, b); }
  static QXV_INLINE T16 sub16(T16 a, T16 b) { return ownVecWrap16::sub(a, b); }
  template <int R, int S>
  static QXV_INLINE T16 pack(T32 v) {
    const __m128i r = _mm_set1_epi32(R);
    return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(v.lo, r), S), _mm_srai_epi32(_mm_add_epi32(v.hi, r), S));
  }
};

// First RW coefficients of a row into the low lanes (the rest zero).
template <int RW, bool Aligned>
QXV_INLINE __m128i ownVc1LoadRow(const int16_t* p) {
  if constexpr (RW == 8)
    return ownLoad16If<Aligned>(p);
  else if constexpr (RW == 4)
    return ownLoad8(p);
  else
    return ownLoad4(p);
}

// A W x H path reading the RW x RH square: the rows as vectors, transposed
// so that each vector holds one coefficient position of every row, the row
// pass, transposed back, the column pass, then the W x H stores.
template <int W, int H, int RW, int RH, bool Aligned>
QXV_INLINE void ownVc1InvTransformVec(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  using V = ownVc1VecLanes;
  __m128i r[8];
  for (int i = 0; i < 8; ++i)
    r[i] = i < RH ? ownVc1LoadRow<RW, Aligned>(ownRowPtr(pSrc, srcStep, i)) : _mm_setzero_si128();
  ownTranspose8x8_epi16(r);
  __m128i e[8];
  for (int i = 0; i < 8; ++i) e[i] = _mm_setzero_si128();
  ownVc1Inv<V, W, false>(r, e);
  ownTranspose8x8_epi16(e);
  __m128i y[8];
  ownVc1Inv<V, H, true>(e, y);
  for (int m = 0; m < H; ++m) {
    int16_t* d = ownRowPtr(pDst, dstStep, m);
    if constexpr (W == 8)
      ownStore16If<Aligned>(d, y[m]);
    else
      ownStore8(d, y[m]);
  }
}
