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

QXV_INLINE __m128i ownLo64(__m128i a, __m128i b) { return _mm_unpacklo_epi64(a, b); }
QXV_INLINE __m128i ownHi64(__m128i a, __m128i b) { return _mm_unpackhi_epi64(a, b); }

// The first RW lanes of rows r[0..RH-1] into column vectors c[0..RW-1], lane
// i of c[k] holding row i. Lanes of rows at or beyond RH are zero where an
// 8-point column pass reads them; a 4-point one may leave them anything.
template <int H, int RW, int RH>
QXV_INLINE void ownVc1RowsToColumns(__m128i r[8], __m128i c[8]) {
  const __m128i zero = _mm_setzero_si128();
  for (int k = 0; k < 8; ++k) c[k] = zero;
  if constexpr (RW <= 4 && RH <= 4) {
    __m128i a = ownLo64(r[0], r[1]), b = ownLo64(r[2], r[3]);
    ownTranspose4x4_epi16(a, b);
    c[0] = ownLo64(a, zero), c[1] = ownHi64(a, zero), c[2] = ownLo64(b, zero), c[3] = ownHi64(b, zero);
  } else if constexpr (RW == 4) {
    __m128i a = ownLo64(r[0], r[1]), b = ownLo64(r[2], r[3]), p = ownLo64(r[4], r[5]), q = ownLo64(r[6], r[7]);
    ownTranspose4x4_epi16(a, b);
    ownTranspose4x4_epi16(p, q);
    c[0] = ownLo64(a, p), c[1] = ownHi64(a, p), c[2] = ownLo64(b, q), c[3] = ownHi64(b, q);
  } else if constexpr (RH == 4) {
    static_assert(H == 4);
    const __m128i t0 = _mm_unpacklo_epi16(r[0], r[1]), t1 = _mm_unpackhi_epi16(r[0], r[1]);
    const __m128i t2 = _mm_unpacklo_epi16(r[2], r[3]), t3 = _mm_unpackhi_epi16(r[2], r[3]);
    const __m128i u[4] = {_mm_unpacklo_epi32(t0, t2), _mm_unpackhi_epi32(t0, t2), _mm_unpacklo_epi32(t1, t3),
                          _mm_unpackhi_epi32(t1, t3)};
    for (int k = 0; k < 4; ++k) c[2 * k] = u[k], c[2 * k + 1] = ownHi64(u[k], u[k]);
  } else {
    for (int k = 0; k < 8; ++k) c[k] = r[k];
    ownTranspose8x8_epi16(c);
  }
}

// Row-pass results e[0..W-1] (lane i: row i; rows at or beyond RH are zero)
// into row vectors z[0..H-1] (lanes: positions; beyond W anything).
template <int W, int H, int RH>
QXV_INLINE void ownVc1ColumnsToRows(const __m128i e[8], __m128i z[8]) {
  const __m128i zero = _mm_setzero_si128();
  for (int i = 0; i < 8; ++i) z[i] = zero;
  if constexpr (W == 4 && (H == 4 || RH <= 4)) {
    __m128i a = ownLo64(e[0], e[1]), b = ownLo64(e[2], e[3]);
    ownTranspose4x4_epi16(a, b);
    z[0] = a, z[1] = ownHi64(a, a), z[2] = b, z[3] = ownHi64(b, b);
  } else if constexpr (W == 4) {
    const __m128i t0 = _mm_unpacklo_epi16(e[0], e[1]), t1 = _mm_unpackhi_epi16(e[0], e[1]);
    const __m128i t2 = _mm_unpacklo_epi16(e[2], e[3]), t3 = _mm_unpackhi_epi16(e[2], e[3]);
    const __m128i u[4] = {_mm_unpacklo_epi32(t0, t2), _mm_unpackhi_epi32(t0, t2), _mm_unpacklo_epi32(t1, t3),
                          _mm_unpackhi_epi32(t1, t3)};
    for (int k = 0; k < 4; ++k) z[2 * k] = u[k], z[2 * k + 1] = ownHi64(u[k], u[k]);
  } else if constexpr (H == 4 || RH <= 4) {
    __m128i t[4];
    for (int k = 0; k < 4; ++k) t[k] = _mm_unpacklo_epi16(e[2 * k], e[2 * k + 1]);
    const __m128i u0 = _mm_unpacklo_epi32(t[0], t[1]), u1 = _mm_unpackhi_epi32(t[0], t[1]);
    const __m128i u2 = _mm_unpacklo_epi32(t[2], t[3]), u3 = _mm_unpackhi_epi32(t[2], t[3]);
    z[0] = ownLo64(u0, u2), z[1] = ownHi64(u0, u2), z[2] = ownLo64(u1, u3), z[3] = ownHi64(u1, u3);
  } else {
    for (int i = 0; i < 8; ++i) z[i] = e[i];
    ownTranspose8x8_epi16(z);
  }
}

// A W x H path reading the RW x RH square: the rows as vectors, transposed
// so that each vector holds one coefficient position of every row, the row
// pass, transposed back, the column pass, then the W x H stores.
template <int W, int H, int RW, int RH, bool Aligned>
QXV_INLINE void ownVc1InvTransformVec(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  using V = ownVc1VecLanes;
  const __m128i zero = _mm_setzero_si128();
  __m128i r[8];
  for (int i = 0; i < 8; ++i)
    r[i] = i < RH ? ownVc1LoadRow<RW, Aligned>(ownRowPtr(pSrc, srcStep, i)) : zero;
  __m128i c[8], e[8], z[8], y[8];
  ownVc1RowsToColumns<H, RW, RH>(r, c);
  for (int i = 0; i < 8; ++i) e[i] = zero;
  ownVc1Inv<V, W, false>(c, e);
  ownVc1ColumnsToRows<W, H, RH>(e, z);
  ownVc1Inv<V, H, true>(z, y);
  for (int m = 0; m < H; ++m) {
    int16_t* d = ownRowPtr(pDst, dstStep, m);
    if constexpr (W == 8)
      ownStore16If<Aligned>(d, y[m]);
    else
      ownStore8(d, y[m]);
  }
}
