// The one model of the interleaved-chroma 8x8 DCT pair: the vertical
// butterflies written once over a 16-bit saturating policy (ownArithSat16 on
// scalars, ownVecSat16 on the eight lanes of a vector holding one row), the
// row constant sets, and the scalar horizontal passes over ownArithWrap32.
#pragma once

#include <tmmintrin.h>

#include <cstdint>
#include <type_traits>

#include "core/common.h"

// hi(a, k) = floor(a x k / 65536), 16-bit left shifts and x | 1, on scalars
// and on 16-bit lanes (the DV 2-4-8 model uses them too).
QXV_INLINE int16_t ownDctHi(int16_t a, int16_t k) { return static_cast<int16_t>((int32_t(a) * k) >> 16); }
QXV_INLINE __m128i ownDctHi(__m128i a, int16_t k) { return _mm_mulhi_epi16(a, _mm_set1_epi16(k)); }
template <int N>
QXV_INLINE int16_t ownDctShl(int16_t a) {
  return ownWrap16(int32_t(a) * (1 << N));
}
template <int N>
QXV_INLINE __m128i ownDctShl(__m128i a) {
  return _mm_slli_epi16(a, N);
}
QXV_INLINE int16_t ownDctOr1(int16_t a) { return static_cast<int16_t>(a | 1); }
QXV_INLINE __m128i ownDctOr1(__m128i a) { return _mm_or_si128(a, _mm_set1_epi16(1)); }
// A 16-bit constant as a scalar or in every lane.
template <class T>
QXV_INLINE T ownDctSplat(int16_t v) {
  if constexpr (std::is_integral_v<T>)
    return v;
  else
    return _mm_set1_epi16(v);
}

// Row constant sets: DctRowTable_8x8.k[set][j] = round(32768 cos(j pi / 16)
// cos(g pi / 16)) for j = 1..7 (entry 0 unused), sets 04, 17, 26, 35 (g = 4,
// 1, 2, 3); the set of each row; the inverse rounding term of each row.
struct ownDctRowTable {
  int16_t k[4][8];
  uint8_t setOfRow[8];
  int32_t invRound[8];
  int32_t fwdRound;
};
inline constexpr ownDctRowTable DctRowTable_8x8 = {
    {{0, 22725, 21407, 19266, 16384, 12873, 8867, 4520},
     {0, 31521, 29692, 26722, 22725, 17855, 12299, 6270},
     {0, 29692, 27969, 25172, 21407, 16819, 11585, 5906},
     {0, 26722, 25172, 22654, 19266, 15137, 10426, 5315}},
    {0, 1, 2, 3, 0, 3, 2, 1},
    {65536, 2901, 2260, 1704, 1024, 455, 512, 373},
    524288,
};

// Forward vertical pass on one column (scalars) or eight (vectors): x[0..7]
// are rows 0..7, replaced by Y0..Y7.
template <class P>
QXV_INLINE void ownDctC2FwdColumns(typename P::T* x) {
  using T = typename P::T;
  const T s07 = P::add(x[0], x[7]), s16 = P::add(x[1], x[6]), s25 = P::add(x[2], x[5]), s34 = P::add(x[3], x[4]);
  const T d07 = P::sub(x[0], x[7]), d16 = P::sub(x[1], x[6]), d25 = P::sub(x[2], x[5]), d34 = P::sub(x[3], x[4]);
  const T tp03 = ownDctShl<3>(P::add(s07, s34)), tm03 = ownDctShl<3>(P::sub(s07, s34));
  const T t1 = ownDctShl<3>(s16), t2 = ownDctShl<3>(s25);
  const T tp12 = P::add(t1, t2), tm12 = P::sub(t1, t2);
  x[0] = P::add(tp03, tp12);
  x[4] = P::sub(tp03, tp12);
  x[2] = ownDctOr1(P::add(ownDctHi(tm12, 27146), tm03));
  x[6] = ownDctOr1(P::sub(ownDctHi(tm03, 27146), tm12));
  const T a = ownDctShl<4>(d16), b = ownDctShl<4>(d25);
  const T p = ownDctOr1(ownDctHi(P::add(a, b), 23170)), m = ownDctHi(P::sub(a, b), 23170);
  const T c3 = ownDctShl<3>(d34), tp = P::add(c3, m), tm = P::sub(c3, m);
  const T c0 = ownDctShl<3>(d07), q1 = P::add(c0, p), q2 = P::sub(c0, p);
  x[1] = ownDctOr1(P::add(ownDctHi(tp, 13036), q1));
  x[7] = P::sub(ownDctHi(q1, 13036), tp);
  x[3] = P::sub(q2, P::add(ownDctHi(tm, -21746), tm));
  x[5] = P::add(P::add(ownDctHi(q2, -21746), q2), tm);
}

// Inverse vertical pass: z[0..7] are intermediate rows 0..7, replaced by the
// output values before the shift by 6.
template <class P>
QXV_INLINE void ownDctC2InvColumns(typename P::T* z) {
  using T = typename P::T;
  const T g1 = P::add(ownDctHi(z[7], 13036), z[1]), g7 = P::sub(ownDctHi(z[1], 13036), z[7]);
  const T g3 = P::add(P::add(ownDctHi(z[5], -21746), z[5]), z[3]);
  const T g5 = P::sub(z[5], P::add(ownDctHi(z[3], -21746), z[3]));
  const T b0 = P::add(g1, g3), t = P::sub(g1, g3), b3 = P::add(g7, g5), u = P::sub(g7, g5);
  const T w = P::add(t, u), b1 = P::add(w, ownDctHi(w, -19195));
  const T v = P::sub(t, u), b2 = P::add(ownDctHi(v, -19195), v);
  const T ep = P::add(ownDctHi(z[6], 27146), z[2]), em = P::sub(ownDctHi(z[2], 27146), z[6]);
  const T f = P::add(z[4], z[0]), e = P::sub(z[0], z[4]);
  const T a0 = P::add(f, ep), a3 = P::sub(f, ep), a1 = P::add(e, em), a2 = P::sub(e, em);
  z[0] = P::add(a0, b0);
  z[1] = P::add(a1, b1);
  z[2] = P::add(a2, b2);
  z[3] = P::add(a3, b3);
  z[4] = P::sub(a3, b3);
  z[5] = P::sub(a2, b2);
  z[6] = P::sub(a1, b1);
  z[7] = P::sub(a0, b0);
}

// The eight 32-bit sums of a forward row pass (both forward transforms
// share them): pair sums and differences z_k +- z_(7-k) formed by policy S
// (saturating or exact), products with the row's constants K[1..7] summed
// modulo 2^32.
template <class S>
QXV_INLINE void ownDctFwdRowSums(const int16_t* z, const int16_t* K, int32_t* F) {
  using P = ownArithWrap32;
  int32_t s[4], d[4];
  for (int k = 0; k < 4; ++k) {
    s[k] = static_cast<int32_t>(S::add(z[k], z[7 - k]));
    d[k] = static_cast<int32_t>(S::sub(z[k], z[7 - k]));
  }
  auto sum = [](int32_t a, int32_t b, int32_t c, int32_t e) { return P::add(P::add(a, b), P::add(c, e)); };
  F[0] = sum(K[4] * s[0], K[4] * s[1], K[4] * s[2], K[4] * s[3]);
  F[1] = sum(K[1] * d[0], K[3] * d[1], K[5] * d[2], K[7] * d[3]);
  F[2] = sum(K[2] * s[0], K[6] * s[1], -K[6] * s[2], -K[2] * s[3]);
  F[3] = sum(K[3] * d[0], -K[7] * d[1], -K[1] * d[2], -K[5] * d[3]);
  F[4] = sum(K[4] * s[0], -K[4] * s[1], -K[4] * s[2], K[4] * s[3]);
  F[5] = sum(K[5] * d[0], -K[1] * d[1], K[7] * d[2], K[3] * d[3]);
  F[6] = sum(K[6] * s[0], -K[2] * s[1], K[2] * s[2], -K[6] * s[3]);
  F[7] = sum(K[7] * d[0], -K[5] * d[1], K[3] * d[2], -K[1] * d[3]);
}

// Forward horizontal pass of row r (scalar): z[0..7] in, coefficients out.
QXV_INLINE void ownDctC2FwdRow(const int16_t* z, int r, int16_t* out) {
  int32_t F[8];
  ownDctFwdRowSums<ownArithSat16>(z, DctRowTable_8x8.k[DctRowTable_8x8.setOfRow[r]], F);
  for (int k = 0; k < 8; ++k)
    out[k] = ownSat16(ownArithWrap32::sra<20>(ownArithWrap32::add(F[k], DctRowTable_8x8.fwdRound)));
}

// Inverse horizontal pass of coefficient row r (scalar).
QXV_INLINE void ownDctC2InvRow(const int16_t* X, int r, int16_t* z) {
  using P = ownArithWrap32;
  const int16_t* K = DctRowTable_8x8.k[DctRowTable_8x8.setOfRow[r]];
  auto sum = [](int32_t a, int32_t b, int32_t c, int32_t d) { return P::add(P::add(a, b), P::add(c, d)); };
  const int32_t x0 = X[0], x1 = X[1], x2 = X[2], x3 = X[3], x4 = X[4], x5 = X[5], x6 = X[6], x7 = X[7];
  const int32_t E[4] = {sum(K[4] * x0, K[2] * x2, K[4] * x4, K[6] * x6), sum(K[4] * x0, K[6] * x2, -K[4] * x4, -K[2] * x6),
                        sum(K[4] * x0, -K[6] * x2, -K[4] * x4, K[2] * x6),
                        sum(K[4] * x0, -K[2] * x2, K[4] * x4, -K[6] * x6)};
  const int32_t O[4] = {sum(K[1] * x1, K[3] * x3, K[5] * x5, K[7] * x7), sum(K[3] * x1, -K[7] * x3, -K[1] * x5, -K[5] * x7),
                        sum(K[5] * x1, -K[1] * x3, K[7] * x5, K[3] * x7),
                        sum(K[7] * x1, -K[5] * x3, K[3] * x5, -K[1] * x7)};
  const int32_t R = DctRowTable_8x8.invRound[r];
  for (int k = 0; k < 4; ++k) {
    z[k] = ownSat16(P::sra<11>(P::add(P::add(E[k], R), O[k])));
    z[7 - k] = ownSat16(P::sra<11>(P::sub(P::add(E[k], R), O[k])));
  }
}

// Forward transform of 8x8 samples (row k at pSrc + k x srcStep).
QXV_INLINE void ownDctC2FwdModel(const uint8_t* pSrc, int32_t srcStep, int16_t* pDst) {
  int16_t y[8][8];  // y[r][c]
  for (int c = 0; c < 8; ++c) {
    int16_t x[8];
    for (int r = 0; r < 8; ++r) x[r] = ownRowPtr(pSrc, srcStep, r)[c];
    ownDctC2FwdColumns<ownArithSat16>(x);
    for (int r = 0; r < 8; ++r) y[r][c] = x[r];
  }
  for (int r = 0; r < 8; ++r) ownDctC2FwdRow(y[r], r, pDst + 8 * r);
}

// Inverse transform into rows dstStep bytes apart: clamped to 0..255 for
// 8-bit output; 16-bit output keeps the value after the shift by 6.
template <class Out>
QXV_INLINE void ownDctC2InvModel(const int16_t* pSrc, Out* pDst, int32_t dstStep) {
  int16_t z[8][8];  // z[r][c]
  for (int r = 0; r < 8; ++r) ownDctC2InvRow(pSrc + 8 * r, r, z[r]);
  for (int c = 0; c < 8; ++c) {
    int16_t v[8];
    for (int r = 0; r < 8; ++r) v[r] = z[r][c];
    ownDctC2InvColumns<ownArithSat16>(v);
    for (int r = 0; r < 8; ++r) {
      const int16_t s = ownArithSat16::sra<6>(v[r]);
      if constexpr (std::is_same_v<Out, uint8_t>)
        ownRowPtr(pDst, dstStep, r)[c] = ownClampU8(s);
      else
        ownRowPtr(pDst, dstStep, r)[c] = s;
    }
  }
}

// The set value of a channel: the low 8 bits of floor(c0 / 8).
QXV_INLINE uint8_t ownDctC2SetValue(int16_t c0) { return static_cast<uint8_t>((c0 >> 3) & 255); }
