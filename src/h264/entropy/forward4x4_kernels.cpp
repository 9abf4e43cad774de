// H.264 4x4 forward transform and quantisation kernels (SSSE3).
#include <tmmintrin.h>

#include "core/common.h"
#include "core/simd.h"
#include "h264/entropy/forward4x4.h"
#include "h264/entropy/h264_tables.h"
#include "h264/entropy/quant_arith.h"
#include "h264/entropy/transform_arith.h"

namespace {

// ---------------------------------------------------------------------------
// 16-bit transform on a block held as [row 0 | row 1], [row 2 | row 3].

// One pass of the forward core transform on [x0 | x1], [x2 | x3] (four lanes
// each), giving [y0 | y1], [y2 | y3], in the grouping of ownFwd4.
template <class V>
QXV_INLINE void fwdPass4Packed(__m128i& ab, __m128i& cd) {
  const __m128i highHalf = _mm_set_epi32(-1, -1, 0, 0);
  const __m128i dc = _mm_shuffle_epi32(cd, _MM_SHUFFLE(1, 0, 3, 2));  // [x3 | x2]
  const __m128i s = V::add(ab, dc);                                   // [s0 | s1]
  const __m128i d = V::sub(ab, dc);                                   // [d0 | d1]
  const __m128i lo = _mm_unpacklo_epi64(s, d);                        // [s0 | d0]
  const __m128i hi = _mm_unpackhi_epi64(s, d);                        // [s1 | d1]
  const __m128i p = V::add(lo, _mm_and_si128(lo, highHalf));          // [s0 | d0 + d0]
  const __m128i q = V::sub(lo, _mm_and_si128(hi, highHalf));          // [s0 | d0 - d1]
  ab = V::add(p, hi);
  cd = V::sub(q, hi);
}

// Rows first (the block transposed, so that each lane is a row), then
// columns.
template <class V>
QXV_INLINE void fwd4x4Packed(__m128i& a, __m128i& b) {
  ownTranspose4x4_epi16(a, b);
  fwdPass4Packed<V>(a, b);
  ownTranspose4x4_epi16(a, b);
  fwdPass4Packed<V>(a, b);
}

// 32-bit transform on four row vectors.
QXV_INLINE void fwd4x4Rows32(__m128i r[4]) {
  ownTranspose4x4_epi32(r[0], r[1], r[2], r[3]);
  ownFwd4<ownVecWrap32>(r[0], r[1], r[2], r[3]);
  ownTranspose4x4_epi32(r[0], r[1], r[2], r[3]);
  ownFwd4<ownVecWrap32>(r[0], r[1], r[2], r[3]);
}

// Built-in multipliers of QP % 6 as two vectors of eight 16-bit values.
QXV_INLINE void builtinScale16(int rem, __m128i& m0, __m128i& m1) {
  m0 = ownLoadAligned16(ownQuantScale4x4_16[rem]);
  m1 = ownLoadAligned16(ownQuantScale4x4_16[rem] + 8);
}

// The multipliers of a 4x4 quantiser, the caller's (shift QP / 6 + 11) or the
// built-in ones of QP % 6 (shift QP / 6 + 15); returns the shift.
QXV_INLINE int quantScale16(const int16_t* pQuantScale, int div, int rem, __m128i& m0, __m128i& m1) {
  if (pQuantScale) {
    m0 = ownLoad16(pQuantScale);
    m1 = ownLoad16(pQuantScale + 8);
    return div + 11;
  }
  builtinScale16(rem, m0, m1);
  return div + 15;
}

// Count of non-zero levels and largest scan position among them, from the
// 16-bit "level is zero" masks of 16 coefficients.
QXV_INLINE void countLast16(__m128i zero0, __m128i zero1, __m128i scan0, __m128i scan1, int32_t& count,
                            int32_t& last) {
  count = 16 - ownCountMaskBytes(_mm_packs_epi16(zero0, zero1));
  // Zero lanes count as rank 0, so the result is never below 0.
  const __m128i m = _mm_max_epi16(_mm_max_epi16(_mm_andnot_si128(zero0, scan0), _mm_andnot_si128(zero1, scan1)),
                                  _mm_setzero_si128());
  last = ownHMaxEpi16(m);
}

// Levels of eight 16-bit coefficients x with signed 16-bit multipliers m:
// the low 16 bits of sign(x) * ((|x| * m + round) >> shift), with |x| up to
// 32768 and the product and the sum exact in 32 bits (|x| * |m| <= 2^30,
// round < 2^23).
QXV_INLINE __m128i quantLow16(__m128i x, __m128i m, __m128i round, __m128i shift) {
  const __m128i a = _mm_abs_epi16(x);  // 32768 for -32768, read unsigned
  const __m128i lo = _mm_mullo_epi16(a, m);
  // The signed high half reads a = 32768 as -32768, which lacks m there.
  const __m128i hi = _mm_add_epi16(_mm_mulhi_epi16(a, m), _mm_and_si128(_mm_srai_epi16(a, 15), m));
  const __m128i p0 = _mm_sra_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), round), shift);
  const __m128i p1 = _mm_sra_epi32(_mm_add_epi32(_mm_unpackhi_epi16(lo, hi), round), shift);
  return _mm_sign_epi16(ownPackLow16Epi32(p0, p1), x);
}

// Levels of four 32-bit coefficients: sign(x) * ((|x| * m + round) >> shift)
// in 32-bit wrap-around arithmetic (|-2^31| read unsigned) with an
// arithmetic shift. A zero x gives 0, since round < 2^shift.
QXV_INLINE __m128i quantLevel32(__m128i x, __m128i m, __m128i round, __m128i shift) {
  const __m128i t = _mm_sra_epi32(_mm_add_epi32(ownMulLo32(_mm_abs_epi32(x), m), round), shift);
  return _mm_sign_epi32(t, x);
}

// Count and last position of four vectors of 32-bit levels.
QXV_INLINE void countLast32(const __m128i lv[4], const int16_t* pScanPos, int32_t& n, int32_t& last) {
  const __m128i zero = _mm_setzero_si128();
  countLast16(_mm_packs_epi32(_mm_cmpeq_epi32(lv[0], zero), _mm_cmpeq_epi32(lv[1], zero)),
              _mm_packs_epi32(_mm_cmpeq_epi32(lv[2], zero), _mm_cmpeq_epi32(lv[3], zero)), ownLoad16(pScanPos),
              ownLoad16(pScanPos + 8), n, last);
}

template <bool Aligned>
void transformQuant16s32s(const int16_t* pSrc, int32_t* pDst, int32_t QP, int32_t* pNumLevels, int32_t isIntra,
                          const int16_t* pScanPos, int32_t* pLastPos, const uint16_t* pQuantScale) {
  const int div = QpDivMod6_H264[QP][0], rem = QpDivMod6_H264[QP][1];
  const __m128i a = ownLoad16If<Aligned>(pSrc), b = ownLoad16If<Aligned>(pSrc + 8);
  __m128i r[4] = {ownWiden16Lo(a), ownWiden16Hi(a), ownWiden16Lo(b), ownWiden16Hi(b)};
  fwd4x4Rows32(r);

  __m128i m[4];
  int shift;
  if (pQuantScale) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i q0 = ownLoad16If<Aligned>(pQuantScale), q1 = ownLoad16If<Aligned>(pQuantScale + 8);
    m[0] = _mm_unpacklo_epi16(q0, zero);
    m[1] = _mm_unpackhi_epi16(q0, zero);
    m[2] = _mm_unpacklo_epi16(q1, zero);
    m[3] = _mm_unpackhi_epi16(q1, zero);
    shift = div + 11;
  } else {
    for (int i = 0; i < 4; ++i) m[i] = ownLoad16(QuantScale4x4_H264[rem] + 4 * i);
    shift = div + 15;
  }
  const __m128i round = _mm_set1_epi32(ownQuantRound4x4(shift, isIntra != 0));
  const __m128i count = _mm_cvtsi32_si128(shift);
  __m128i z[4];
  for (int i = 0; i < 4; ++i) {
    const __m128i mag = _mm_srl_epi32(_mm_add_epi32(ownMulLo32(_mm_abs_epi32(r[i]), m[i]), round), count);
    const __m128i level = _mm_sign_epi32(mag, r[i]);
    ownStore16If<Aligned>(pDst + 4 * i, level);
    z[i] = _mm_cmpeq_epi32(level, _mm_setzero_si128());
  }
  int32_t n, last;
  countLast16(_mm_packs_epi32(z[0], z[1]), _mm_packs_epi32(z[2], z[3]), ownLoad16If<Aligned>(pScanPos),
              ownLoad16If<Aligned>(pScanPos + 8), n, last);
  *pNumLevels = pDst[0] != 0 ? -n : n;
  *pLastPos = last;
}

template <bool Aligned>
qxvStatus transformQuantResidual(int16_t* pSrcDst, int32_t QP, int8_t* pNumLevels, uint8_t isIntra,
                                 const int16_t* pScanPos, uint8_t* pLastPos) {
  const int div = QpDivMod6_H264[QP][0], rem = QpDivMod6_H264[QP][1];
  __m128i x[2] = {ownLoad16If<Aligned>(pSrcDst), ownLoad16If<Aligned>(pSrcDst + 8)};
  fwd4x4Packed<ownVecWrap16>(x[0], x[1]);
  ownStore16If<Aligned>(pSrcDst, x[0]);
  ownStore16If<Aligned>(pSrcDst + 8, x[1]);

  __m128i m[2];
  builtinScale16(rem, m[0], m[1]);
  const int shift = div + 15;
  const __m128i round = _mm_set1_epi32(ownQuantRound4x4(shift, isIntra != 0));
  const __m128i count = _mm_cvtsi32_si128(shift);
  const __m128i limit = _mm_set1_epi16(kH264MaxLevel);
  __m128i z[2];
  for (int h = 0; h < 2; ++h) {
    const __m128i mag = ownQuantMag16<true>(_mm_abs_epi16(x[h]), m[h], round, count);
    if (_mm_movemask_epi8(_mm_cmpgt_epi16(mag, limit))) return qxvStatusLevelOverflow;
    const __m128i level = _mm_sign_epi16(mag, x[h]);
    ownStore16If<Aligned>(pSrcDst + 8 * h, level);
    z[h] = _mm_cmpeq_epi16(level, _mm_setzero_si128());
  }
  int32_t n, last;
  countLast16(z[0], z[1], ownLoad16If<Aligned>(pScanPos), ownLoad16If<Aligned>(pScanPos + 8), n, last);
  *pNumLevels = static_cast<int8_t>(pSrcDst[0] != 0 ? -n : n);
  *pLastPos = static_cast<uint8_t>(last & 0x7F);
  return qxvStatusOk;
}

template <bool Aligned>
void transform32(const int32_t* pSrc, int32_t* pDst) {
  __m128i r[4];
  for (int i = 0; i < 4; ++i) r[i] = ownLoad16If<Aligned>(pSrc + 4 * i);
  fwd4x4Rows32(r);
  for (int i = 0; i < 4; ++i) ownStore16If<Aligned>(pDst + 4 * i, r[i]);
}

}  // namespace

void ownqxviTransformResidual4x4Fwd_H264_16s(const int16_t* pSrc, int16_t* pDst) {
  __m128i a = ownLoad16(pSrc), b = ownLoad16(pSrc + 8);
  fwd4x4Packed<ownVecSat16>(a, b);
  ownStore16(pDst, a);
  ownStore16(pDst + 8, b);
}

void ownqxviTransformResidual4x4Fwd_H264_32s(const int32_t* pSrc, int32_t* pDst) {
  ownAlignedPath(ownAllAligned16(pSrc, pDst), [&](auto a) { transform32<decltype(a)::value>(pSrc, pDst); });
}

void ownqxviQuantizeResidual4x4Fwd_H264_16s(const int16_t* pSrc, int16_t* pDst, uint32_t* pNumLevels,
                                            uint32_t* pLastPos, const int16_t* pQuantScale,
                                            const int16_t* pScanPos, int32_t QP, int32_t isIntra) {
  const int div = QpDivMod6_H264[QP][0], rem = QpDivMod6_H264[QP][1];
  __m128i m[2];
  const int shift = quantScale16(pQuantScale, div, rem, m[0], m[1]);
  const __m128i round = _mm_set1_epi32(ownQuantRound4x4(shift, isIntra != 0));
  const __m128i count = _mm_cvtsi32_si128(shift);
  const __m128i minMag = _mm_set1_epi16(-32767);
  __m128i z[2];
  for (int h = 0; h < 2; ++h) {
    const __m128i x = ownLoad16(pSrc + 8 * h);
    const __m128i mag = ownQuantMag16<false>(_mm_abs_epi16(_mm_max_epi16(x, minMag)), m[h], round, count);
    const __m128i level = _mm_sign_epi16(mag, x);
    ownStore16(pDst + 8 * h, level);
    z[h] = _mm_cmpeq_epi16(level, _mm_setzero_si128());
  }
  int32_t n, last;
  countLast16(z[0], z[1], ownLoad16(pScanPos), ownLoad16(pScanPos + 8), n, last);
  *pNumLevels = static_cast<uint32_t>(n);
  *pLastPos = static_cast<uint32_t>(last);
}

void ownqxviTransformQuantFwd4x4_H264_16s32s(const int16_t* pSrc, int32_t* pDst, int32_t QP, int32_t* pNumLevels,
                                             int32_t isIntra, const int16_t* pScanPos, int32_t* pLastPos,
                                             const uint16_t* pQuantScale) {
  ownAlignedPath(ownAllAligned16(pSrc, pDst, pScanPos) && (!pQuantScale || ownIsAligned16(pQuantScale)), [&](auto a) {
    transformQuant16s32s<decltype(a)::value>(pSrc, pDst, QP, pNumLevels, isIntra, pScanPos, pLastPos, pQuantScale);
  });
}

qxvStatus ownqxviTransformQuantResidual_H264_16s(int16_t* pSrcDst, int32_t QP, int8_t* pNumLevels, uint8_t isIntra,
                                                 const int16_t* pScanPos, uint8_t* pLastPos) {
  return ownAlignedPath(ownAllAligned16(pSrcDst, pScanPos), [&](auto a) {
    return transformQuantResidual<decltype(a)::value>(pSrcDst, QP, pNumLevels, isIntra, pScanPos, pLastPos);
  });
}

void ownqxviQuantizeResidual4x4Fwd_H264_16s32s(const int16_t* pSrc, int16_t* pDst, uint32_t* pNumLevels,
                                               uint32_t* pLastPos, const int32_t* pQuantScale,
                                               const int16_t* pScanPos, int32_t QP, int32_t isIntra) {
  const int shift = QpDivMod6_H264[QP][0] + 11;
  const __m128i round = _mm_set1_epi32(ownQuantRound4x4(shift, isIntra != 0));
  const __m128i count = _mm_cvtsi32_si128(shift);
  // |x| * m modulo 2^32 from 16-bit pieces: with m = mh 2^16 + ml (unsigned
  // halves) and |x| <= 32768, |x| ml + ((|x| mh) mod 2^16) 2^16.
  const __m128i halves = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15);
  __m128i low[2], nonZero[2];
  for (int h = 0; h < 2; ++h) {
    const __m128i x = ownLoad16(pSrc + 8 * h);
    // [low halves | high halves] of four multipliers each.
    const __m128i m0 = _mm_shuffle_epi8(ownLoad16(pQuantScale + 8 * h), halves);
    const __m128i m1 = _mm_shuffle_epi8(ownLoad16(pQuantScale + 8 * h + 4), halves);
    const __m128i ml = _mm_unpacklo_epi64(m0, m1), mh = _mm_unpackhi_epi64(m0, m1);
    const __m128i a = _mm_abs_epi16(x);  // 32768 for -32768, read unsigned
    const __m128i lo = _mm_mullo_epi16(a, ml);
    const __m128i hi = _mm_add_epi16(_mm_mulhi_epu16(a, ml), _mm_mullo_epi16(a, mh));
    // The magnitudes (|x| * m + round) >> shift; a level is zero exactly
    // where its magnitude is, since round < 2^shift.
    const __m128i t0 = _mm_sra_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), round), count);
    const __m128i t1 = _mm_sra_epi32(_mm_add_epi32(_mm_unpackhi_epi16(lo, hi), round), count);
    // The low 16 bits of sign(x) * magnitude.
    low[h] = _mm_sign_epi16(ownPackLow16Epi32(t0, t1), x);
    // Signed saturation keeps every non-zero 32-bit magnitude non-zero.
    nonZero[h] = _mm_packs_epi32(t0, t1);
  }
  ownStore16(pDst, low[0]);
  ownStore16(pDst + 8, low[1]);
  int32_t n, last;
  const __m128i zero = _mm_setzero_si128();
  countLast16(_mm_cmpeq_epi16(nonZero[0], zero), _mm_cmpeq_epi16(nonZero[1], zero), ownLoad16(pScanPos),
              ownLoad16(pScanPos + 8), n, last);  // the full 32-bit levels count
  *pNumLevels = static_cast<uint32_t>(n);
  *pLastPos = static_cast<uint32_t>(last);
}

void ownqxviQuantizeResidual4x4Fwd_H264_32s(const int32_t* pSrc, int32_t* pDst, uint32_t* pNumLevels,
                                            uint32_t* pLastPos, const int32_t* pQuantScale, const int16_t* pScanPos,
                                            int32_t QP, int32_t isIntra) {
  const int div = QpDivMod6_H264[QP][0], rem = QpDivMod6_H264[QP][1];
  const int shift = div + (pQuantScale ? 11 : 15);
  const __m128i round = _mm_set1_epi32(ownQuantRound4x4(shift, isIntra != 0));
  const __m128i count = _mm_cvtsi32_si128(shift);
  const int32_t* m = pQuantScale ? pQuantScale : QuantScale4x4_H264[rem];
  __m128i lv[4];
  for (int i = 0; i < 4; ++i) lv[i] = quantLevel32(ownLoad16(pSrc + 4 * i), ownLoad16(m + 4 * i), round, count);
  for (int i = 0; i < 4; ++i) ownStore16(pDst + 4 * i, lv[i]);
  int32_t n, last;
  countLast32(lv, pScanPos, n, last);
  *pNumLevels = static_cast<uint32_t>(n);
  *pLastPos = static_cast<uint32_t>(last);
}

void ownqxviTransformQuantFwd4x4_H264_16s(const int16_t* pSrc, int16_t* pDst, int32_t QP, int32_t* pNumLevels,
                                          int32_t isIntra, const int16_t* pScanPos, int32_t* pLastPos,
                                          const int16_t* pQuantScale) {
  const int div = QpDivMod6_H264[QP][0], rem = QpDivMod6_H264[QP][1];
  // The exact transform kept to 16 bits is the transform in wrap-around
  // arithmetic.
  __m128i x[2] = {ownLoad16(pSrc), ownLoad16(pSrc + 8)};
  fwd4x4Packed<ownVecWrap16>(x[0], x[1]);
  __m128i m[2];
  const int shift = quantScale16(pQuantScale, div, rem, m[0], m[1]);
  const __m128i round = _mm_set1_epi32(ownQuantRound4x4(shift, isIntra != 0));
  const __m128i count = _mm_cvtsi32_si128(shift);
  __m128i lv[2], z[2];
  for (int h = 0; h < 2; ++h) {
    lv[h] = quantLow16(x[h], m[h], round, count);
    z[h] = _mm_cmpeq_epi16(lv[h], _mm_setzero_si128());
  }
  ownStore16(pDst, lv[0]);
  ownStore16(pDst + 8, lv[1]);
  int32_t n, last;
  countLast16(z[0], z[1], ownLoad16(pScanPos), ownLoad16(pScanPos + 8), n, last);
  *pNumLevels = static_cast<int16_t>(_mm_cvtsi128_si32(lv[0])) != 0 ? -n : n;
  *pLastPos = last;
}
