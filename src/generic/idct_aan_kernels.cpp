// SSSE3 inverse 8x8 DCT kernels of transposed blocks, their tables and the
// paths by count.
//
// Products of a 16-bit value x and a cosine C (0..65535) are formed modulo
// 2^32 as x * (C - 65536) by pmaddwd plus x << 16 for cosines of 32768 and
// more. The x << 16 terms of a sum only move its high half, so they are
// summed in 16-bit lanes (wrapping) and added after the shift by 16: the
// first pass gives hi16(sum + r) + corr, the second (hi16(sum + r) + corr)
// >> 2, which equals the model's 32-bit (sum + r) >> 16 and >> 18.
#include <tmmintrin.h>

#include <type_traits>

#include "core/simd.h"
#include "generic/idct_aan.h"
#include "generic/idct_aan_model.h"

namespace {

constexpr int16_t kC1 = 64276 - 65536, kC2 = 60547 - 65536, kC3 = 54491 - 65536, kC4 = 46340 - 65536,
                  kC5 = 36409 - 65536, kC6 = 25079, kC7 = 12785;

QXV_INLINE __m128i pairs(int16_t a, int16_t b) { return _mm_set_epi16(b, a, b, a, b, a, b, a); }
QXV_INLINE __m128i madd(__m128i p, int16_t a, int16_t b) { return _mm_madd_epi16(p, pairs(a, b)); }

// (sum >> 16) of the eight outputs of T8 over one half (four lanes) of x,
// with rounding R, without the x << 16 terms.
template <bool Corner, bool Hi>
QXV_INLINE void sumsHalf(const __m128i* x, int32_t R, __m128i s[8]) {
  auto un = [](__m128i a, __m128i b) { return Hi ? _mm_unpackhi_epi16(a, b) : _mm_unpacklo_epi16(a, b); };
  const __m128i r = _mm_set1_epi32(R);
  __m128i e[4], o[4];
  if constexpr (Corner) {
    const __m128i p02 = un(x[0], x[2]), p13 = un(x[1], x[3]);
    e[0] = madd(p02, kC4, kC2);
    e[1] = madd(p02, kC4, kC6);
    e[2] = madd(p02, kC4, -kC6);
    e[3] = madd(p02, kC4, -kC2);
    o[0] = madd(p13, kC1, kC3);
    o[1] = madd(p13, kC3, -kC7);
    o[2] = madd(p13, kC5, -kC1);
    o[3] = madd(p13, kC7, -kC5);
  } else {
    const __m128i p04 = un(x[0], x[4]), p26 = un(x[2], x[6]), p13 = un(x[1], x[3]), p57 = un(x[5], x[7]);
    const __m128i a0 = madd(p04, kC4, kC4), a1 = madd(p04, kC4, -kC4);
    const __m128i b0 = madd(p26, kC2, kC6), b1 = madd(p26, kC6, -kC2);
    e[0] = _mm_add_epi32(a0, b0);
    e[1] = _mm_add_epi32(a1, b1);
    e[2] = _mm_sub_epi32(a1, b1);
    e[3] = _mm_sub_epi32(a0, b0);
    o[0] = _mm_add_epi32(madd(p13, kC1, kC3), madd(p57, kC5, kC7));
    o[1] = _mm_add_epi32(madd(p13, kC3, -kC7), madd(p57, -kC1, -kC5));
    o[2] = _mm_add_epi32(madd(p13, kC5, -kC1), madd(p57, kC7, kC3));
    o[3] = _mm_add_epi32(madd(p13, kC7, -kC5), madd(p57, kC3, -kC1));
  }
  for (int k = 0; k < 4; ++k) {
    e[k] = _mm_add_epi32(e[k], r);
    s[k] = _mm_srai_epi32(_mm_add_epi32(e[k], o[k]), 16);
    s[7 - k] = _mm_srai_epi32(_mm_sub_epi32(e[k], o[k]), 16);
  }
}

// The x << 16 terms of the eight outputs, in 16-bit lanes.
template <bool Corner>
QXV_INLINE void highTerms(const __m128i* x, __m128i c[8]) {
  __m128i ce[4], co[4];
  if constexpr (Corner) {
    ce[0] = _mm_add_epi16(x[0], x[2]);
    ce[1] = ce[2] = x[0];
    ce[3] = _mm_sub_epi16(x[0], x[2]);
    co[0] = _mm_add_epi16(x[1], x[3]);
    co[1] = x[1];
    co[2] = _mm_sub_epi16(x[1], x[3]);
    co[3] = _mm_sub_epi16(_mm_setzero_si128(), x[3]);
  } else {
    const __m128i ca0 = _mm_add_epi16(x[0], x[4]), ca1 = _mm_sub_epi16(x[0], x[4]);
    ce[0] = _mm_add_epi16(ca0, x[2]);
    ce[1] = _mm_sub_epi16(ca1, x[6]);
    ce[2] = _mm_add_epi16(ca1, x[6]);
    ce[3] = _mm_sub_epi16(ca0, x[2]);
    co[0] = _mm_add_epi16(_mm_add_epi16(x[1], x[3]), x[5]);
    co[1] = _mm_sub_epi16(_mm_sub_epi16(x[1], x[5]), x[7]);
    co[2] = _mm_add_epi16(_mm_sub_epi16(x[1], x[3]), x[7]);
    co[3] = _mm_sub_epi16(_mm_sub_epi16(x[5], x[3]), x[7]);
  }
  for (int k = 0; k < 4; ++k) {
    c[k] = _mm_add_epi16(ce[k], co[k]);
    c[7 - k] = _mm_sub_epi16(ce[k], co[k]);
  }
}

// T8 on the eight lanes of x: hi16(sum + R) + high terms, in 16-bit lanes.
// LoOnly: lanes 4..7 of x are zero and R >> 16 is 0, so they give 0.
template <bool Corner, bool LoOnly>
QXV_INLINE void t8(const __m128i* x, int32_t R, __m128i y[8]) {
  __m128i lo[8], hi[8], c[8];
  sumsHalf<Corner, false>(x, R, lo);
  if constexpr (!LoOnly) sumsHalf<Corner, true>(x, R, hi);
  highTerms<Corner>(x, c);
  for (int k = 0; k < 8; ++k)
    y[k] = _mm_add_epi16(_mm_packs_epi32(lo[k], LoOnly ? _mm_setzero_si128() : hi[k]), c[k]);
}

// Row k of the output: eight clamped 16-bit values.
template <class Out, int Stride>
QXV_INLINE void storeRow(Out* row, __m128i v) {
  if constexpr (std::is_same_v<Out, uint8_t>) {
    const __m128i b = _mm_packus_epi16(v, v);
    if constexpr (Stride == 1) {
      ownStore8(row, b);
    } else {
      alignas(16) uint8_t t[16];
      ownStoreAligned16(t, b);
      for (int i = 0; i < 8; ++i) ownIdctAanPut(row, 2 * i, t[i]);
    }
  } else {
    v = _mm_max_epi16(_mm_min_epi16(v, _mm_set1_epi16(255)), _mm_set1_epi16(-256));
    if constexpr (Stride == 1) {
      ownStore16(row, v);
    } else {
      alignas(16) int16_t t[8];
      ownStoreAligned16(t, v);
      for (int i = 0; i < 8; ++i) ownIdctAanPut(row, 2 * i, t[i]);
    }
  }
}

// The transform of one block into y[k], output row k before its clamp.
template <bool Corner, bool Aligned>
QXV_INLINE void transform(const int16_t* pSrc, __m128i y[8]) {
  __m128i x[8], t[8];
  // First pass down the stored columns: lanes are stored columns b.
  if constexpr (Corner) {
    for (int k = 0; k < 4; ++k) x[k] = ownLoad8(pSrc + 8 * k);
  } else {
    for (int k = 0; k < 8; ++k) x[k] = ownLoad16If<Aligned>(pSrc + 8 * k);
  }
  t8<Corner, Corner>(x, 32768, t);
  // t[n] holds T[b][n] in lane b; transposed, t[b] holds T[b][i] in lane i.
  ownTranspose8x8_epi16(t);
  t8<Corner, false>(t, 163840, y);
  for (int k = 0; k < 8; ++k) y[k] = _mm_srai_epi16(y[k], 2);
}

template <bool Corner, class Out, int Stride, bool Aligned>
QXV_INLINE void idct(const int16_t* pSrc, Out* pDst, int32_t dstStep) {
  __m128i y[8];
  transform<Corner, Aligned>(pSrc, y);
  for (int k = 0; k < 8; ++k) storeRow<Out, Stride>(ownRowPtr(pDst, dstStep, k), y[k]);
}

// The transform path of a count of 1 or more.
QXV_INLINE void transformByCount(const int16_t* pSrc, int32_t count, __m128i y[8]) {
  if (count < 10)
    transform<true, false>(pSrc, y);
  else
    ownAlignedPath(ownAllAligned16(pSrc), [&](auto aligned) { transform<false, decltype(aligned)::value>(pSrc, y); });
}

template <bool Corner, class Out, int Stride>
void kernel(const int16_t* pSrc, Out* pDst, int32_t dstStep) {
  if constexpr (Corner)
    idct<true, Out, Stride, false>(pSrc, pDst, dstStep);
  else
    ownAlignedPath(ownAllAligned16(pSrc),
                   [&](auto aligned) { idct<false, Out, Stride, decltype(aligned)::value>(pSrc, pDst, dstStep); });
}

template <class Out, int Stride>
QXV_INLINE void fill(Out* pDst, int32_t dstStep, Out v) {
  for (int k = 0; k < 8; ++k) {
    Out* row = ownRowPtr(pDst, dstStep, k);
    for (int i = 0; i < 8; ++i) ownIdctAanPut(row, i * Stride, v);
  }
}

template <class Out, int Stride>
QXV_INLINE void byCount(const int16_t* pSrc, Out* pDst, int32_t dstStep, int32_t count) {
  auto* const* table = [] {
    if constexpr (std::is_same_v<Out, uint8_t>)
      return ownqxviDCT8x8InvAAN_16s8u;
    else
      return ownqxviDCT8x8InvAAN_16s;
  }();
  if (count >= 10)
    table[ownIdctAanSlot(false, Stride)](pSrc, pDst, dstStep);
  else if (count >= 1)
    table[ownIdctAanSlot(true, Stride)](pSrc, pDst, dstStep);
  else if (std::is_same_v<Out, int16_t> && count < 0)
    fill<Out, Stride>(pDst, dstStep, 0);
  else
    fill<Out, Stride>(pDst, dstStep, ownIdctAanDcValue<Out>(pSrc[0]));
}

}  // namespace

ownIdctAan8uKernel* const ownqxviDCT8x8InvAAN_16s8u[4] = {kernel<false, uint8_t, 1>, kernel<true, uint8_t, 1>,
                                                          kernel<false, uint8_t, 2>, kernel<true, uint8_t, 2>};
ownIdctAan16sKernel* const ownqxviDCT8x8InvAAN_16s[4] = {kernel<false, int16_t, 1>, kernel<true, int16_t, 1>,
                                                         kernel<false, int16_t, 2>, kernel<true, int16_t, 2>};

void ownqxviDCT8x8InvAAN_16s8u_C1(const int16_t* pSrc, uint8_t* pDst, int32_t dstStep, int32_t count) {
  byCount<uint8_t, 1>(pSrc, pDst, dstStep, count);
}
void ownqxviDCT8x8InvAAN_16s_C1(const int16_t* pSrc, int16_t* pDst, int32_t dstStep, int32_t count) {
  byCount<int16_t, 1>(pSrc, pDst, dstStep, count);
}
// Two blocks that both take a transform path are written row by row, each
// element once from its own block; otherwise each block by its own path.
void ownqxviDCT8x8InvAAN_16s8u_P2(const int16_t* pSrcU, const int16_t* pSrcV, uint8_t* pDst, int32_t dstStep,
                                  int32_t countU, int32_t countV) {
  if (countU >= 1 && countV >= 1) {
    __m128i u[8], v[8];
    transformByCount(pSrcU, countU, u);
    transformByCount(pSrcV, countV, v);
    for (int k = 0; k < 8; ++k)
      ownStore16(ownRowPtr(pDst, dstStep, k), _mm_unpacklo_epi8(_mm_packus_epi16(u[k], u[k]), _mm_packus_epi16(v[k], v[k])));
    return;
  }
  byCount<uint8_t, 2>(pSrcU, pDst, dstStep, countU);
  byCount<uint8_t, 2>(pSrcV, pDst + 1, dstStep, countV);
}
void ownqxviDCT8x8InvAAN_16s_P2(const int16_t* pSrcU, const int16_t* pSrcV, int16_t* pDst, int32_t dstStep,
                                int32_t countU, int32_t countV) {
  if (countU >= 1 && countV >= 1) {
    __m128i u[8], v[8];
    transformByCount(pSrcU, countU, u);
    transformByCount(pSrcV, countV, v);
    const __m128i top = _mm_set1_epi16(255), bottom = _mm_set1_epi16(-256);
    for (int k = 0; k < 8; ++k) {
      const __m128i a = _mm_max_epi16(_mm_min_epi16(u[k], top), bottom);
      const __m128i b = _mm_max_epi16(_mm_min_epi16(v[k], top), bottom);
      int16_t* row = ownRowPtr(pDst, dstStep, k);
      ownStore16(row, _mm_unpacklo_epi16(a, b));
      ownStore16(row + 8, _mm_unpackhi_epi16(a, b));
    }
    return;
  }
  byCount<int16_t, 2>(pSrcU, pDst, dstStep, countU);
  byCount<int16_t, 2>(pSrcV, pDst + 1, dstStep, countV);
}
