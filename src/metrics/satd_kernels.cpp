// SSSE3 kernels of the SATD and 8x8 transformed-difference sums.
//
// 8-bit: the first horizontal butterfly stage is folded into the loads (each
// row's bytes in both halves of a vector, or a 16-wide row once, multiply-
// added with +1/+1 and +1/-1 byte patterns, the reference's lanes subtracted
// from the source's), the vertical
// stages run on whole vectors, and the last horizontal stage is never formed:
// |a + b| + |a - b| = 2 max(|a|, |b|), so the pair maxima are added up in
// 16-bit lanes and the total doubled once. 16-bit: wrapped 16-bit
// differences, sign-extended to 32 bits, every stage formed, the block
// transposed between the vertical and the horizontal stages.
#include "metrics/metrics_simd.h"
#include "metrics/satd.h"

namespace {

// 8 bytes at p in both halves of a vector (exactly 8 bytes read).
QXV_INLINE __m128i load8Twice(const uint8_t* p) {
  const __m128i v = ownLoad8(p);
  return _mm_unpacklo_epi64(v, v);
}

// An 8-wide row of d = s - r after the first horizontal stage: lanes
// d0+d1, d2+d3, d4+d5, d6+d7, d0-d1, d2-d3, d4-d5, d6-d7 (at most 510).
QXV_INLINE __m128i rowStage8(const uint8_t* s, const uint8_t* r) {
  const __m128i k = _mm_setr_epi8(1, 1, 1, 1, 1, 1, 1, 1, 1, -1, 1, -1, 1, -1, 1, -1);
  return _mm_sub_epi16(_mm_maddubs_epi16(load8Twice(s), k), _mm_maddubs_epi16(load8Twice(r), k));
}

// A 16-wide row after the first horizontal stage, as the sums d0+d1,
// d2+d3, ..., d14+d15 and the differences d0-d1, ..., d14-d15 (the lanes of
// rowStage8 for columns 0..7 and 8..15, regrouped).
QXV_INLINE void rowStage16(const uint8_t* s, const uint8_t* r, __m128i& sums, __m128i& diffs) {
  const __m128i plus = _mm_set1_epi8(1), minus = _mm_set1_epi16(-255);  // bytes 1, -1, 1, -1, ...
  const __m128i a = ownLoad16(s), b = ownLoad16(r);
  sums = _mm_sub_epi16(_mm_maddubs_epi16(a, plus), _mm_maddubs_epi16(b, plus));
  diffs = _mm_sub_epi16(_mm_maddubs_epi16(a, minus), _mm_maddubs_epi16(b, minus));
}

// Two 4-wide rows y and y + 1 after the first horizontal stage: lanes
// d0+d1, d2+d3, d0-d1, d2-d3 of row y, then of row y + 1.
QXV_INLINE __m128i rowPairStage4(const uint8_t* s0, const uint8_t* s1, const uint8_t* r0, const uint8_t* r1) {
  const __m128i k = _mm_setr_epi8(1, 1, 1, 1, 1, -1, 1, -1, 1, 1, 1, 1, 1, -1, 1, -1);
  const __m128i twice = _mm_setr_epi8(0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7);
  const __m128i s = _mm_shuffle_epi8(_mm_unpacklo_epi32(ownLoad4(s0), ownLoad4(s1)), twice);
  const __m128i r = _mm_shuffle_epi8(_mm_unpacklo_epi32(ownLoad4(r0), ownLoad4(r1)), twice);
  return _mm_sub_epi16(_mm_maddubs_epi16(s, k), _mm_maddubs_epi16(r, k));
}

// Butterflies over whole vectors: v[i] and v[i + half] for every i without
// the bit `half`, for half = 1, 2, ... N / 2 (the N-point transform).
template <int N, class Add, class Sub>
QXV_INLINE void verticalStages(__m128i* v, Add add, Sub sub) {
  for (int half = 1; half < N; half *= 2)
    for (int i = 0; i < N; ++i)
      if ((i & half) == 0) {
        const __m128i a = v[i], b = v[i + half];
        v[i] = add(a, b);
        v[i + half] = sub(a, b);
      }
}
template <int N>
QXV_INLINE void verticalStages16(__m128i* v) {
  verticalStages<N>(
      v, [](__m128i a, __m128i b) { return _mm_add_epi16(a, b); },
      [](__m128i a, __m128i b) { return _mm_sub_epi16(a, b); });
}
template <int N>
QXV_INLINE void verticalStages32(__m128i* v) {
  verticalStages<N>(
      v, [](__m128i a, __m128i b) { return _mm_add_epi32(a, b); },
      [](__m128i a, __m128i b) { return _mm_sub_epi32(a, b); });
}

// max(|lane 2k|, |lane 2k + 1|) in the even 16-bit lanes; the odd lanes hold
// |lane 2k + 1| and are never read.
QXV_INLINE __m128i pairMax(__m128i v) {
  v = _mm_abs_epi16(v);
  return _mm_max_epi16(v, _mm_srli_epi32(v, 16));
}

template <int W, int H>
QXV_INLINE int32_t satd8u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep) {
  const auto s = [&](int y) { return ownRowPtr(pSrc, srcStep, y); };
  const auto r = [&](int y) { return ownRowPtr(pRef, refStep, y); };
  // Even lanes: sums of pair maxima (at most 32 of 2040 each), unsigned.
  __m128i acc = _mm_setzero_si128();
  if constexpr (W == 4) {
    for (int y = 0; y < H; y += 4) {
      const __m128i a = rowPairStage4(s(y), s(y + 1), r(y), r(y + 1));
      const __m128i b = rowPairStage4(s(y + 2), s(y + 3), r(y + 2), r(y + 3));
      const __m128i p = _mm_add_epi16(a, b), q = _mm_sub_epi16(a, b);  // rows 0 +- 2 | rows 1 +- 3
      const __m128i x = _mm_unpacklo_epi64(p, q), z = _mm_unpackhi_epi64(p, q);
      acc = _mm_add_epi16(acc, pairMax(_mm_add_epi16(x, z)));
      acc = _mm_add_epi16(acc, pairMax(_mm_sub_epi16(x, z)));
    }
  } else if constexpr (W == 16) {
    // Each 16-wide row gives the sums and the differences of both 8-wide
    // halves; the pairs of the last stage are lanes 2k and 2k + 1 in both.
    for (int y = 0; y < H; y += 4) {
      __m128i v[8];
      for (int i = 0; i < 4; ++i) rowStage16(s(y + i), r(y + i), v[i], v[4 + i]);
      verticalStages16<4>(v);
      verticalStages16<4>(v + 4);
      for (const __m128i& c : v) acc = _mm_add_epi16(acc, pairMax(c));
    }
  } else {
    for (int x = 0; x < W; x += 8)
      for (int y = 0; y < H; y += 4) {
        __m128i v[4];
        for (int i = 0; i < 4; ++i) v[i] = rowStage8(s(y + i) + x, r(y + i) + x);
        verticalStages16<4>(v);
        for (const __m128i& c : v) acc = _mm_add_epi16(acc, pairMax(c));
      }
  }
  return 2 * ownSumLanes32(_mm_and_si128(acc, _mm_set1_epi32(0xFFFF)));
}

// max(|32-bit lane 2k|, |32-bit lane 2k + 1|) per 16-bit half, in the even
// 32-bit lanes.
QXV_INLINE __m128i quadMax(__m128i v) {
  v = _mm_abs_epi16(v);
  return _mm_max_epi16(v, _mm_srli_epi64(v, 32));
}

QXV_INLINE int32_t sat8x8d8u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep) {
  __m128i v[8];
  for (int y = 0; y < 8; ++y) v[y] = rowStage8(ownRowPtr(pSrc, srcStep, y), ownRowPtr(pRef, refStep, y));
  verticalStages16<8>(v);  // at most 4080
  // Second horizontal stage for two rows at once: the even 16-bit lanes of
  // both rows against their odd lanes (at most 8160); the third stage by the
  // maxima of 32-bit lanes 2k and 2k + 1. Each kept lane gathers 8 maxima.
  const __m128i low = _mm_set1_epi32(0xFFFF);
  __m128i acc = _mm_setzero_si128();
  for (int i = 0; i < 8; i += 2) {
    const __m128i x = _mm_or_si128(_mm_and_si128(v[i], low), _mm_slli_epi32(v[i + 1], 16));
    const __m128i y = _mm_or_si128(_mm_srli_epi32(v[i], 16), _mm_andnot_si128(low, v[i + 1]));
    acc = _mm_add_epi16(acc, quadMax(_mm_add_epi16(x, y)));
    acc = _mm_add_epi16(acc, quadMax(_mm_sub_epi16(x, y)));
  }
  // 16-bit lanes 0, 1, 4 and 5 hold the sums, unsigned.
  const __m128i t = _mm_add_epi32(_mm_and_si128(acc, low), _mm_srli_epi32(acc, 16));
  return 2 * (_mm_cvtsi128_si32(t) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(t, t)));
}

QXV_INLINE int32_t sat8x8d16u(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef, int32_t refStep) {
  // rows[y] columns 0..3, rows[8 + y] columns 4..7, as 32-bit values.
  __m128i rows[16];
  for (int y = 0; y < 8; ++y) {
    const __m128i d = _mm_sub_epi16(ownLoad16(ownRowPtr(pSrc, srcStep, y)), ownLoad16(ownRowPtr(pRef, refStep, y)));
    rows[y] = _mm_srai_epi32(_mm_unpacklo_epi16(d, d), 16);
    rows[8 + y] = _mm_srai_epi32(_mm_unpackhi_epi16(d, d), 16);
  }
  verticalStages32<8>(rows);
  verticalStages32<8>(rows + 8);
  // Transposed: cols[x] rows 0..3 of column x, cols[8 + x] rows 4..7.
  __m128i cols[16];
  for (int q = 0; q < 4; ++q) {
    const int rowBase = (q & 1) * 4, colHalf = q >> 1;  // source rows 0..3 or 4..7, columns 0..3 or 4..7
    __m128i t[4];
    for (int i = 0; i < 4; ++i) t[i] = rows[8 * colHalf + rowBase + i];
    ownTranspose4x4_epi32(t[0], t[1], t[2], t[3]);
    for (int i = 0; i < 4; ++i) cols[8 * (q & 1) + 4 * colHalf + i] = t[i];
  }
  verticalStages32<8>(cols);
  verticalStages32<8>(cols + 8);
  __m128i sum[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
  for (int i = 0; i < 16; ++i) sum[i & 1] = _mm_add_epi32(sum[i & 1], _mm_abs_epi32(cols[i]));
  return ownSumLanes32(_mm_add_epi32(sum[0], sum[1]));
}

}  // namespace

#define OWN_SATD8U(name, W, H)                                                                            \
  void name(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, int32_t* pSATD) { \
    *pSATD = satd8u<W, H>(pSrc, srcStep, pRef, refStep);                                                  \
  }
OWN_SATD8U(ownqxviSATD4x4_8u32s, 4, 4)
OWN_SATD8U(ownqxviSATD4x8_8u32s, 4, 8)
OWN_SATD8U(ownqxviSATD8x4_8u32s, 8, 4)
OWN_SATD8U(ownqxviSATD8x8_8u32s, 8, 8)
OWN_SATD8U(ownqxviSATD8x16_8u32s, 8, 16)
OWN_SATD8U(ownqxviSATD16x8_8u32s, 16, 8)
OWN_SATD8U(ownqxviSATD16x16_8u32s, 16, 16)
#undef OWN_SATD8U

void ownqxviSAT8x8D_8u32s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, int32_t* pSATD) {
  *pSATD = sat8x8d8u(pSrc, srcStep, pRef, refStep);
}

void ownqxviSAT8x8D_16u32s(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef, int32_t refStep,
                           int32_t* pSATD) {
  *pSATD = sat8x8d16u(pSrc, srcStep, pRef, refStep);
}
