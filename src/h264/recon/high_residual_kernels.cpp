// SSSE3 High-depth residual kernels: 32-bit lanes for the dequantisation
// (the 32-bit products from 16-bit multiplies when the coefficients fit in
// 16 bits, else the 32-bit product; the shift direction of qp / 6 chosen
// once per call) and the transforms (the butterflies of transform_arith.h and
// luma_residual_model.h over ownVecWrap32), 16-bit lanes for the clipped
// addition.
#include <tmmintrin.h>

#include "core/arith.h"
#include "core/simd.h"
#include "h264/entropy/transform_arith.h"
#include "h264/recon/high_residual.h"
#include "h264/recon/luma_residual_model.h"

namespace {

// (c * s + 2^(base - 1 - q6)) >> (base - q6) below q6 = base (Up false),
// else (c * s) << (q6 - base) (Up true); the product and the sum wrap
// modulo 2^32.
template <bool Up>
struct Dequant {
  Dequant(int32_t q6, int base)
      : round(_mm_set1_epi32(Up ? 0 : 1 << (base - 1 - q6))), count(_mm_cvtsi32_si128(Up ? q6 - base : base - q6)) {}
  __m128i shift(__m128i prod) const {
    if constexpr (Up)
      return _mm_sll_epi32(prod, count);
    else
      return _mm_sra_epi32(_mm_add_epi32(prod, round), count);
  }
  __m128i operator()(__m128i c, __m128i s) const { return shift(ownMulLo32(c, s)); }
  // The same for eight coefficients of 16 bits (c16) and their scales: the
  // exact 32-bit products from the low and high halves of the 16-bit ones.
  void apply16(__m128i c16, __m128i s, __m128i& lo, __m128i& hi) const {
    const __m128i pl = _mm_mullo_epi16(c16, s), ph = _mm_mulhi_epi16(c16, s);
    lo = shift(_mm_unpacklo_epi16(pl, ph));
    hi = shift(_mm_unpackhi_epi16(pl, ph));
  }
  __m128i round, count;
};

// Runs f with the dequantisation of q6 for the given base.
template <int Base, class F>
QXV_INLINE void withDequant(int32_t q6, const F& f) {
  if (q6 >= Base)
    f(Dequant<true>(q6, Base));
  else
    f(Dequant<false>(q6, Base));
}

// Whether every 32-bit lane of v[0..N-1] lies in -32767..32767 (the
// absolute value of INT32_MIN keeps its top bit and fails the test).
template <int N>
QXV_INLINE bool fits16(const __m128i* v) {
  __m128i m = _mm_abs_epi32(v[0]);
  for (int i = 1; i < N; ++i) m = _mm_or_si128(m, _mm_abs_epi32(v[i]));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(m, 15), _mm_setzero_si128())) == 0xFFFF;
}

// Samples p (any 16-bit values) plus residuals r (32-bit lanes, eight in
// lo and hi), each residual limited to -maxSample..maxSample, the sum
// clipped to 0..maxSample, for maxSample at most 2^14 - 1. Formed as
// min(max(min(p, 2 maxSample) + max(r, -maxSample), 0), maxSample) with the
// packs and the addition saturating at 16 bits: a sample above 2 maxSample
// gives maxSample for every limited residual, and a residual above
// maxSample (or a sum saturated at 32767) gives maxSample as its limited
// value does.
struct AddClip {
  explicit AddClip(int32_t maxSample)
      : vmax(_mm_set1_epi16(static_cast<int16_t>(maxSample))),
        vneg(_mm_set1_epi16(static_cast<int16_t>(-maxSample))),
        v2max(_mm_set1_epi16(static_cast<int16_t>(2 * maxSample))) {}
  __m128i operator()(__m128i p, __m128i lo, __m128i hi) const { return add16(p, _mm_packs_epi32(lo, hi)); }
  __m128i add16(__m128i p, __m128i r16) const {
    const __m128i pc = _mm_sub_epi16(p, _mm_subs_epu16(p, v2max));
    const __m128i t = _mm_adds_epi16(pc, _mm_max_epi16(r16, vneg));
    return _mm_min_epi16(_mm_max_epi16(t, _mm_setzero_si128()), vmax);
  }
  __m128i vmax, vneg, v2max;
};

// Transpose of an 8x8 block of 32-bit values, in[2 * row + half] holding
// columns 4 * half .. 4 * half + 3 of a row; out the same for the columns.
QXV_INLINE void transpose8x8(const __m128i in[16], __m128i out[16]) {
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b) {
      __m128i w0 = in[2 * (4 * a) + b], w1 = in[2 * (4 * a + 1) + b];
      __m128i w2 = in[2 * (4 * a + 2) + b], w3 = in[2 * (4 * a + 3) + b];
      ownTranspose4x4_epi32(w0, w1, w2, w3);
      out[2 * (4 * b) + a] = w0;
      out[2 * (4 * b + 1) + a] = w1;
      out[2 * (4 * b + 2) + a] = w2;
      out[2 * (4 * b + 3) + a] = w3;
    }
}

// Whether the eight-point inverse butterfly (ownInv8LevelScale) over the
// 16-bit lanes of d[0..7] (one transform per lane) keeps every
// intermediate and output inside -32767..32767, so that 16-bit lanes give
// the 32-bit results exactly. Every such value is bounded by E + 1.5 O + 5,
// E and O the sums of |d| over the even and the odd inputs of its lane
// (each >> 1 or >> 2 adds at most 1); E + O + (O >> 1) is formed with
// unsigned saturation and must not exceed 32700. A lane that saturated
// when packed holds +-32767 or -32768 and fails.
QXV_INLINE bool inv8Fits16(const __m128i d[8]) {
  const __m128i e = _mm_adds_epu16(_mm_adds_epu16(_mm_abs_epi16(d[0]), _mm_abs_epi16(d[2])),
                                   _mm_adds_epu16(_mm_abs_epi16(d[4]), _mm_abs_epi16(d[6])));
  const __m128i o = _mm_adds_epu16(_mm_adds_epu16(_mm_abs_epi16(d[1]), _mm_abs_epi16(d[3])),
                                   _mm_adds_epu16(_mm_abs_epi16(d[5]), _mm_abs_epi16(d[7])));
  const __m128i t = _mm_adds_epu16(_mm_adds_epu16(e, o), _mm_srli_epi16(o, 1));
  const __m128i over = _mm_subs_epu16(t, _mm_set1_epi16(32700));
  return _mm_movemask_epi8(_mm_cmpeq_epi16(over, _mm_setzero_si128())) == 0xFFFF;
}

// The 16-bit lanes of v sign-extended into lo (lanes 0..3) and hi (4..7).
QXV_INLINE void widen16(__m128i v, __m128i& lo, __m128i& hi) {
  const __m128i sign = _mm_srai_epi16(v, 15);
  lo = _mm_unpacklo_epi16(v, sign);
  hi = _mm_unpackhi_epi16(v, sign);
}

// The column pass of the 8x8 residual and its addition, from v[2 * y + h]
// holding columns 4 h .. 4 h + 3 of row y after the row pass, with the + 32
// of every output already in row 0: each 4-column half through the
// butterfly, >> 6, stored to c; then the samples of each half-row pair.
QXV_INLINE void columns8x8Add(const __m128i v[16], int32_t* c, uint16_t* p, ptrdiff_t step, const AddClip& add) {
  for (int h = 0; h < 2; ++h) {
    __m128i d[8];
    for (int y = 0; y < 8; ++y) d[y] = v[2 * y + h];
    ownInv8LevelScale<ownVecWrap32>(d);
    for (int y = 0; y < 8; ++y) ownStore16(c + 8 * y + 4 * h, _mm_srai_epi32(d[y], 6));
  }
  for (int y = 0; y < 8; y += 2)
    for (int h = 0; h < 2; ++h) {
      uint16_t* row0 = p + y * step + 4 * h;
      uint16_t* row1 = row0 + step;
      const __m128i v01 = add(_mm_unpacklo_epi64(ownLoad8(row0), ownLoad8(row1)), ownLoad16(c + 8 * y + 4 * h),
                              ownLoad16(c + 8 * y + 8 + 4 * h));
      ownStore8(row0, v01);
      ownStore8Hi(row1, v01);
    }
}

// The low 16 bits of 32-bit lanes, sign-extended.
QXV_INLINE __m128i wrap16(__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); }

}  // namespace

void ownqxviReconResidual4x4High_16s8u(uint8_t* pSrcDst, ptrdiff_t step, int16_t* pCoeffs, const int16_t* pDC,
                                       const int16_t* pLevelScale, int32_t q6) {
  // Every 16-bit value is held sign-extended in a 32-bit lane; the row
  // pass has no shift of a sum, so wrapping its outputs equals wrapping
  // each of its sums.
  __m128i r[4];
  withDequant<4>(q6, [&](const auto& dq) {
    dq.apply16(ownLoad16(pCoeffs), ownLoad16(pLevelScale), r[0], r[1]);
    dq.apply16(ownLoad16(pCoeffs + 8), ownLoad16(pLevelScale + 8), r[2], r[3]);
  });
  for (__m128i& v : r) v = wrap16(v);
  if (pDC) r[0] = _mm_or_si128(_mm_and_si128(r[0], _mm_setr_epi32(0, -1, -1, -1)), _mm_cvtsi32_si128(*pDC));
  ownTranspose4x4_epi32(r[0], r[1], r[2], r[3]);
  __m128i g[4];
  ownInv4<ownVecWrap32>(r[0], r[1], r[2], r[3], g[0], g[1], g[2], g[3]);
  for (__m128i& v : g) v = wrap16(v);
  ownTranspose4x4_epi32(g[0], g[1], g[2], g[3]);
  // Columns: the e terms wrap to 16 bits, the rounding and the sums are
  // exact in 32 bits.
  const __m128i round = _mm_set1_epi32(32);
  const __m128i e0 = _mm_add_epi32(wrap16(_mm_add_epi32(g[0], g[2])), round);
  const __m128i e1 = _mm_add_epi32(wrap16(_mm_sub_epi32(g[0], g[2])), round);
  const __m128i e2 = wrap16(_mm_sub_epi32(_mm_srai_epi32(g[1], 1), g[3]));
  const __m128i e3 = wrap16(_mm_add_epi32(g[1], _mm_srai_epi32(g[3], 1)));
  const __m128i y0 = _mm_srai_epi32(_mm_add_epi32(e0, e3), 6), y1 = _mm_srai_epi32(_mm_add_epi32(e1, e2), 6);
  const __m128i y2 = _mm_srai_epi32(_mm_sub_epi32(e1, e2), 6), y3 = _mm_srai_epi32(_mm_sub_epi32(e0, e3), 6);
  // |y| <= 1025: the packs are exact.
  const __m128i r01 = _mm_packs_epi32(y0, y1), r23 = _mm_packs_epi32(y2, y3);
  ownStore16(pCoeffs, r01);
  ownStore16(pCoeffs + 8, r23);
  const __m128i lim = _mm_set1_epi16(256), zero = _mm_setzero_si128();
  const __m128i rows[2] = {r01, r23};
  for (int k = 0; k < 2; ++k) {
    uint8_t* row0 = pSrcDst + 2 * k * step;
    uint8_t* row1 = row0 + step;
    const __m128i p = _mm_unpacklo_epi8(_mm_unpacklo_epi32(ownLoad4(row0), ownLoad4(row1)), zero);
    const __m128i rl = _mm_min_epi16(_mm_max_epi16(rows[k], _mm_sub_epi16(zero, lim)), lim);
    const __m128i v = _mm_packus_epi16(_mm_add_epi16(p, rl), zero);
    ownStore4(row0, v);
    ownStore4(row1, _mm_srli_si128(v, 4));
  }
}

void ownqxviReconResidual4x4High_32s16u(uint16_t* pSrcDst, ptrdiff_t step, int32_t* pCoeffs, const int32_t* pDC,
                                        const int16_t* pLevelScale, int32_t q6, int32_t maxSample) {
  __m128i r[4];
  for (int i = 0; i < 4; ++i) r[i] = ownLoad16(pCoeffs + 4 * i);
  const bool narrow = fits16<4>(r);
  withDequant<4>(q6, [&](const auto& dq) {
    if (narrow) {
      dq.apply16(_mm_packs_epi32(r[0], r[1]), ownLoad16(pLevelScale), r[0], r[1]);
      dq.apply16(_mm_packs_epi32(r[2], r[3]), ownLoad16(pLevelScale + 8), r[2], r[3]);
    } else {
      for (int i = 0; i < 4; ++i) r[i] = dq(r[i], ownWiden16Lo(ownLoad8(pLevelScale + 4 * i)));
    }
  });
  if (pDC) r[0] = _mm_or_si128(_mm_and_si128(r[0], _mm_setr_epi32(0, -1, -1, -1)), _mm_cvtsi32_si128(*pDC));
  ownTranspose4x4_epi32(r[0], r[1], r[2], r[3]);
  __m128i g[4], y[4];
  ownInv4<ownVecWrap32>(r[0], r[1], r[2], r[3], g[0], g[1], g[2], g[3]);
  ownTranspose4x4_epi32(g[0], g[1], g[2], g[3]);
  // The + 32 of every output, through row 0 (it enters each column output
  // once, unshifted; all sums wrap).
  g[0] = _mm_add_epi32(g[0], _mm_set1_epi32(32));
  ownInv4<ownVecWrap32>(g[0], g[1], g[2], g[3], y[0], y[1], y[2], y[3]);
  for (int k = 0; k < 4; ++k) {
    y[k] = _mm_srai_epi32(y[k], 6);
    ownStore16(pCoeffs + 4 * k, y[k]);
  }
  const AddClip add(maxSample);
  for (int k = 0; k < 4; k += 2) {
    uint16_t* row0 = pSrcDst + k * step;
    uint16_t* row1 = row0 + step;
    const __m128i v = add(_mm_unpacklo_epi64(ownLoad8(row0), ownLoad8(row1)), y[k], y[k + 1]);
    ownStore8(row0, v);
    ownStore8Hi(row1, v);
  }
}

void ownqxviReconAddDC4x4High_16u(uint16_t* pSrcDst, ptrdiff_t step, int32_t dc, int32_t maxSample) {
  const AddClip add(maxSample);
  const __m128i r32 = _mm_srai_epi32(_mm_add_epi32(_mm_set1_epi32(dc), _mm_set1_epi32(32)), 6);
  const __m128i r = _mm_packs_epi32(r32, r32);
  for (int k = 0; k < 4; k += 2) {
    uint16_t* row0 = pSrcDst + k * step;
    uint16_t* row1 = row0 + step;
    const __m128i v = add.add16(_mm_unpacklo_epi64(ownLoad8(row0), ownLoad8(row1)), r);
    ownStore8(row0, v);
    ownStore8Hi(row1, v);
  }
}

void ownqxviReconResidual8x8High_32s16u(uint16_t* pSrcDst, ptrdiff_t step, int32_t* pCoeffs,
                                        const int16_t* pLevelScale, int32_t q6, int32_t maxSample) {
  // One pass of absolute values gives both tests: positions 1..63 all zero,
  // and every level within -32767..32767 (fits16; INT32_MIN keeps its top
  // bit and is neither zero nor narrow).
  __m128i v[16];
  v[0] = ownLoad16(pCoeffs);
  const __m128i a0 = _mm_abs_epi32(v[0]);
  __m128i ac = _mm_and_si128(a0, _mm_setr_epi32(0, -1, -1, -1));
  for (int i = 1; i < 16; ++i) {
    v[i] = ownLoad16(pCoeffs + 4 * i);
    ac = _mm_or_si128(ac, _mm_abs_epi32(v[i]));
  }
  const bool narrow =
      _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(_mm_or_si128(ac, a0), 15), _mm_setzero_si128())) == 0xFFFF;
  withDequant<6>(q6, [&](const auto& dq) {
    for (int y = 0; y < 8; ++y) {
      const __m128i s = ownLoad16(pLevelScale + 8 * y);
      if (narrow) {
        dq.apply16(_mm_packs_epi32(v[2 * y], v[2 * y + 1]), s, v[2 * y], v[2 * y + 1]);
      } else {
        v[2 * y] = dq(v[2 * y], ownWiden16Lo(s));
        v[2 * y + 1] = dq(v[2 * y + 1], ownWiden16Hi(s));
      }
    }
  });
  const AddClip add(maxSample);
  const bool acZero = _mm_movemask_epi8(_mm_cmpeq_epi32(ac, _mm_setzero_si128())) == 0xFFFF;
  if (acZero) {
    // Positions 1..63 dequantise to 0; every sample takes (dc + 32) >> 6.
    for (int i = 0; i < 16; ++i) ownStore16(pCoeffs + 4 * i, v[i]);
    const __m128i dc = _mm_srai_epi32(_mm_add_epi32(_mm_shuffle_epi32(v[0], 0), _mm_set1_epi32(32)), 6);
    const __m128i r = _mm_packs_epi32(dc, dc);
    for (int y = 0; y < 8; ++y) ownStore16(pSrcDst + y * step, add.add16(ownLoad16(pSrcDst + y * step), r));
    return;
  }
  // Rows packed to 16 bits (saturating: a lane out of range fails the
  // test below) and transposed: r[x] holds column x, one lane per row.
  __m128i r[8];
  for (int y = 0; y < 8; ++y) r[y] = _mm_packs_epi32(v[2 * y], v[2 * y + 1]);
  ownTranspose8x8_epi16(r);
  if (inv8Fits16(r)) {
    ownInv8LevelScale<ownVecWrap16>(r);
    ownTranspose8x8_epi16(r);  // r[y]: row y
    r[0] = _mm_add_epi16(r[0], _mm_set1_epi16(32));
    if (inv8Fits16(r)) {
      ownInv8LevelScale<ownVecWrap16>(r);
      for (int y = 0; y < 8; ++y) {
        const __m128i res = _mm_srai_epi16(r[y], 6);
        __m128i lo, hi;
        widen16(res, lo, hi);
        ownStore16(pCoeffs + 8 * y, lo);
        ownStore16(pCoeffs + 8 * y + 4, hi);
        uint16_t* row = pSrcDst + y * step;
        ownStore16(row, add.add16(ownLoad16(row), res));
      }
      return;
    }
    for (int y = 0; y < 8; ++y) widen16(r[y], v[2 * y], v[2 * y + 1]);
    columns8x8Add(v, pCoeffs, pSrcDst, step, add);
    return;
  }
  __m128i t[16];
  transpose8x8(v, t);
  for (int a = 0; a < 2; ++a) {
    __m128i d[8];
    for (int j = 0; j < 8; ++j) d[j] = t[2 * j + a];
    ownInv8LevelScale<ownVecWrap32>(d);
    for (int j = 0; j < 8; ++j) t[2 * j + a] = d[j];
  }
  transpose8x8(t, v);
  // The + 32 of every output, through row 0 (it enters each column output
  // once, unshifted; all sums wrap).
  for (int h = 0; h < 2; ++h) v[h] = _mm_add_epi32(v[h], _mm_set1_epi32(32));
  columns8x8Add(v, pCoeffs, pSrcDst, step, add);
}
