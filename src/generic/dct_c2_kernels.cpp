// SSSE3 kernels of the interleaved-chroma 8x8 DCT pair. The vertical passes
// run the model's butterflies over ownVecSat16 (one row per vector); the
// horizontal passes run on the transposed block, one row per lane, with
// pmaddwd on pairs of lanes against the row constant of each lane (every
// pair sum stays inside 32 bits; the pair sums wrap when added).
#include <tmmintrin.h>

#include "core/simd.h"
#include "generic/dct_c2.h"
#include "generic/dct_c2_model.h"

namespace {

// Pairs (Sa x K_ja, Sb x K_jb) of the constant sets of rows 0..3 (Hi false)
// or 4..7, one pair per 32-bit lane.
template <int Ja, int Sa, int Jb, int Sb, bool Hi>
QXV_INLINE __m128i kpair() {
  // Each lane looks up the constant set of its own row, since one vector covers four rows that may
  // use different sets. The sign is folded into the constant, so the callers only ever add
  // products.
  const auto k = [](int j, int s, int lane) {
    return static_cast<int16_t>(s * DctRowTable_8x8.k[DctRowTable_8x8.setOfRow[(Hi ? 4 : 0) + lane]][j]);
  };
  // The Ja constant sits in the low word of each lane and Jb in the high word, matching un(a, b),
  // which puts a low and b high. Swapping either order would multiply the wrong inputs.
  return _mm_setr_epi16(k(Ja, Sa, 0), k(Jb, Sb, 0), k(Ja, Sa, 1), k(Jb, Sb, 1), k(Ja, Sa, 2), k(Jb, Sb, 2),
                        k(Ja, Sa, 3), k(Jb, Sb, 3));
}

template <bool Hi>
QXV_INLINE __m128i un(__m128i a, __m128i b) {
  return Hi ? _mm_unpackhi_epi16(a, b) : _mm_unpacklo_epi16(a, b);
}

// Forward rows, for rows 0..3 or 4..7 (lanes of s and d): F0..F7 >> 20.
template <bool Hi>
QXV_INLINE void fwdRowsHalf(const __m128i* s, const __m128i* d, __m128i F[8]) {
  // The sums feed the even coefficients and the differences the odd ones, so each coefficient
  // needs only four products per row, taken as two pairs.
  const __m128i s01 = un<Hi>(s[0], s[1]), s23 = un<Hi>(s[2], s[3]);
  const __m128i d01 = un<Hi>(d[0], d[1]), d23 = un<Hi>(d[2], d[3]);
  auto mm = [](__m128i a, __m128i ka, __m128i b, __m128i kb) {
    return _mm_add_epi32(_mm_madd_epi16(a, ka), _mm_madd_epi16(b, kb));
  };
  F[0] = mm(s01, kpair<4, 1, 4, 1, Hi>(), s23, kpair<4, 1, 4, 1, Hi>());
  F[1] = mm(d01, kpair<1, 1, 3, 1, Hi>(), d23, kpair<5, 1, 7, 1, Hi>());
  // Written out for one row, this is K2 * s07 + K6 * s16 - K6 * s25 - K2 * s34, each K coming from
  // that row's set.
  F[2] = mm(s01, kpair<2, 1, 6, 1, Hi>(), s23, kpair<6, -1, 2, -1, Hi>());
  F[3] = mm(d01, kpair<3, 1, 7, -1, Hi>(), d23, kpair<1, -1, 5, -1, Hi>());
  F[4] = mm(s01, kpair<4, 1, 4, -1, Hi>(), s23, kpair<4, -1, 4, 1, Hi>());
  F[5] = mm(d01, kpair<5, 1, 1, -1, Hi>(), d23, kpair<7, 1, 3, 1, Hi>());
  F[6] = mm(s01, kpair<6, 1, 2, -1, Hi>(), s23, kpair<2, 1, 6, -1, Hi>());
  F[7] = mm(d01, kpair<7, 1, 5, -1, Hi>(), d23, kpair<3, 1, 1, -1, Hi>());
  const __m128i r = _mm_set1_epi32(DctRowTable_8x8.fwdRound);
  // Adding 2^19 before the shift rounds to nearest: 1572864, which is 1.5 * 2^20, gives 2. A
  // 32-bit value shifted by 20 lies in -2048..2047, so the pack that follows never clips.
  for (int k = 0; k < 8; ++k) F[k] = _mm_srai_epi32(_mm_add_epi32(F[k], r), 20);
}

template <bool Aligned>
QXV_INLINE void forward(const uint8_t* pSrc, int32_t srcStep, int16_t* pDst) {
  // Aligned speaks of pDst only; the source is read eight bytes at a time and widened with zeros,
  // so samples enter the vertical pass as 0..255.
  const __m128i zero = _mm_setzero_si128();
  __m128i x[8];
  for (int r = 0; r < 8; ++r) x[r] = _mm_unpacklo_epi8(ownLoad8(ownRowPtr(pSrc, srcStep, r)), zero);
  ownDctC2FwdColumns<ownVecSat16>(x);
  // x[j] now holds column j of the intermediate block, one row per lane.
  ownTranspose8x8_epi16(x);
  __m128i s[4], d[4];  // s07, s16, s25, s34 and the differences
  for (int j = 0; j < 4; ++j) {
    // These sums saturate at 16 bits, which must happen before the products to match the
    // arithmetic of the transform.
    s[j] = _mm_adds_epi16(x[j], x[7 - j]);
    d[j] = _mm_subs_epi16(x[j], x[7 - j]);
  }
  __m128i lo[8], hi[8], c[8];
  fwdRowsHalf<false>(s, d, lo);
  fwdRowsHalf<true>(s, d, hi);
  for (int k = 0; k < 8; ++k) c[k] = _mm_packs_epi32(lo[k], hi[k]);
  // Until here c[k] holds coefficient k of all rows; this second transpose restores row order for
  // the stores.
  ownTranspose8x8_epi16(c);
  for (int r = 0; r < 8; ++r) ownStore16If<Aligned>(pDst + 8 * r, c[r]);
}

// Inverse rows, for rows 0..3 or 4..7: z_k = (E_k + R +- O_k) >> 11.
template <bool Hi>
QXV_INLINE void invRowsHalf(const __m128i* X, __m128i z[8]) {
  const __m128i p04 = un<Hi>(X[0], X[4]), p26 = un<Hi>(X[2], X[6]), p13 = un<Hi>(X[1], X[3]),
                p57 = un<Hi>(X[5], X[7]);
  auto mm = [](__m128i a, __m128i ka, __m128i b, __m128i kb) {
    return _mm_add_epi32(_mm_madd_epi16(a, ka), _mm_madd_epi16(b, kb));
  };
  // The rounding term depends on the row, so each lane gets the one of its own row.
  const __m128i R = _mm_setr_epi32(DctRowTable_8x8.invRound[Hi ? 4 : 0], DctRowTable_8x8.invRound[Hi ? 5 : 1],
                                   DctRowTable_8x8.invRound[Hi ? 6 : 2], DctRowTable_8x8.invRound[Hi ? 7 : 3]);
  // R is added to the even part only. E + O and E - O then both carry it exactly once.
  const __m128i E[4] = {
      _mm_add_epi32(mm(p04, kpair<4, 1, 4, 1, Hi>(), p26, kpair<2, 1, 6, 1, Hi>()), R),
      _mm_add_epi32(mm(p04, kpair<4, 1, 4, -1, Hi>(), p26, kpair<6, 1, 2, -1, Hi>()), R),
      _mm_add_epi32(mm(p04, kpair<4, 1, 4, -1, Hi>(), p26, kpair<6, -1, 2, 1, Hi>()), R),
      _mm_add_epi32(mm(p04, kpair<4, 1, 4, 1, Hi>(), p26, kpair<2, -1, 6, -1, Hi>()), R),
  };
  // These are the same constant pairs as for F1, F3, F5 and F7 of the forward rows, applied to
  // coefficients 1, 3, 5 and 7. A sign changed in one place has to be checked in the other.
  const __m128i O[4] = {
      mm(p13, kpair<1, 1, 3, 1, Hi>(), p57, kpair<5, 1, 7, 1, Hi>()),
      mm(p13, kpair<3, 1, 7, -1, Hi>(), p57, kpair<1, -1, 5, -1, Hi>()),
      mm(p13, kpair<5, 1, 1, -1, Hi>(), p57, kpair<7, 1, 3, 1, Hi>()),
      mm(p13, kpair<7, 1, 5, -1, Hi>(), p57, kpair<3, 1, 1, -1, Hi>()),
  };
  for (int k = 0; k < 4; ++k) {
    // Outputs k and 7 - k share their even and odd parts and differ only in the sign of O, so four
    // pairs of sums give all eight values.
    z[k] = _mm_srai_epi32(_mm_add_epi32(E[k], O[k]), 11);
    z[7 - k] = _mm_srai_epi32(_mm_sub_epi32(E[k], O[k]), 11);
  }
}

template <bool Aligned>
QXV_INLINE void inverse(const int16_t* pSrc, uint8_t* pDst, int32_t dstStep) {
  __m128i X[8];
  for (int r = 0; r < 8; ++r) X[r] = ownLoad16If<Aligned>(pSrc + 8 * r);
  ownTranspose8x8_epi16(X);  // X[k]: coefficient k of every row, one row per lane
  __m128i lo[8], hi[8], z[8];
  invRowsHalf<false>(X, lo);
  invRowsHalf<true>(X, hi);
  // Unlike in the forward pass, this pack can clip: after a shift by 11 a value may still need 21
  // bits.
  for (int k = 0; k < 8; ++k) z[k] = _mm_packs_epi32(lo[k], hi[k]);
  ownTranspose8x8_epi16(z);  // z[r]: intermediate row r
  ownDctC2InvColumns<ownVecSat16>(z);
  for (int r = 0; r < 8; ++r) {
    // The arithmetic shift keeps the sign, so the unsigned pack can clamp at both ends: -70
    // becomes -2 and then 0, while 17000 becomes 265 and then 255.
    const __m128i v = _mm_srai_epi16(z[r], 6);
    ownStore8(ownRowPtr(pDst, dstStep, r), _mm_packus_epi16(v, v));
  }
}

template <bool Aligned>
QXV_INLINE void split(uint8_t* pOdd, uint8_t* pEven, const uint8_t* pSrc, int32_t srcStep) {
  // Gathers the even bytes in the low half and the odd bytes in the high half, so that one load
  // serves both channels.
  const __m128i order = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  for (int k = 0; k < 8; ++k) {
    const __m128i v = _mm_shuffle_epi8(ownLoad16If<Aligned>(ownRowPtr(pSrc, srcStep, k)), order);
    // Each store must write eight bytes only. The two channels may lie side by side in one block
    // with rows 16 bytes apart, and a wider store would overwrite the neighbour.
    ownStore8(pEven + 16 * k, v);
    ownStore8Hi(pOdd + 16 * k, v);
  }
}

template <bool Aligned>
QXV_INLINE void interleave(const void* pEven, const void* pOdd, uint8_t* pDst, int32_t dstStep, int32_t mode) {
  const bool setEven = mode & 2, setOdd = mode & 1;
  // The coefficient is read only when the set bit is on, because otherwise the pointer leads to
  // bytes of samples. A DC of 80 fills the channel with 10, and 2048 wraps to 0.
  const __m128i se = _mm_set1_epi8(static_cast<char>(setEven ? ownDctC2SetValue(*static_cast<const int16_t*>(pEven)) : 0));
  const __m128i so = _mm_set1_epi8(static_cast<char>(setOdd ? ownDctC2SetValue(*static_cast<const int16_t*>(pOdd)) : 0));
  const uint8_t* e = static_cast<const uint8_t*>(pEven);
  const uint8_t* o = static_cast<const uint8_t*>(pOdd);
  for (int k = 0; k < 8; ++k) {
    // A set channel never loads through e, since its pointer leads to coefficients and not to rows
    // of bytes.
    const __m128i ev = setEven ? se : ownLoad8(e + 16 * k);
    const __m128i ov = setOdd ? so : ownLoad8(o + 16 * k);
    ownStore16If<Aligned>(ownRowPtr(pDst, dstStep, k), _mm_unpacklo_epi8(ev, ov));
  }
}

}  // namespace

void ownqxviDCT8x8Fwd_8u16s_C1R(const uint8_t* pSrc, int32_t srcStep, int16_t* pDst) {
  // Only the coefficient side decides the path; the byte rows go through 8-byte loads that do not
  // depend on it.
  ownAlignedPath(ownAllAligned16(pDst), [&](auto a) { forward<decltype(a)::value>(pSrc, srcStep, pDst); });
}

void ownqxviDCT8x8Inv_16s8u_C1R(const int16_t* pSrc, uint8_t* pDst, int32_t dstStep) {
  ownAlignedPath(ownAllAligned16(pSrc), [&](auto a) { inverse<decltype(a)::value>(pSrc, pDst, dstStep); });
}

void ownqxviDeinterleave8x8_8u_C2P2(uint8_t* pOdd, uint8_t* pEven, const uint8_t* pSrc, int32_t srcStep) {
  // The step must be a multiple of 16 as well, or later rows would lose the alignment of the
  // first: with a step of 24, row 1 is already off. Negative multiples pass the test too.
  ownAlignedPath((srcStep & 15) == 0 && ownAllAligned16(pSrc),
                 [&](auto a) { split<decltype(a)::value>(pOdd, pEven, pSrc, srcStep); });
}

void ownqxviInterleaveOrSet8x8_8u_P2C2(const void* pEven, const void* pOdd, uint8_t* pDst, int32_t dstStep,
                                       int32_t mode) {
  // Only the destination is tested, as the channel rows are read in 8-byte loads.
  ownAlignedPath((dstStep & 15) == 0 && ownAllAligned16(pDst),
                 [&](auto a) { interleave<decltype(a)::value>(pEven, pOdd, pDst, dstStep, mode); });
}

void ownqxviDCT8x8Fwd_C2P2(const uint8_t* pSrc, int32_t srcStep, int16_t* pDstOdd, int16_t* pDstEven) {
  ownDctC2Forward<ownqxviDeinterleave8x8_8u_C2P2, ownqxviDCT8x8Fwd_8u16s_C1R>(pSrc, srcStep, pDstOdd, pDstEven);
}

void ownqxviDCT8x8InvOrSet_P2C2(const int16_t* pSrcEven, const int16_t* pSrcOdd, uint8_t* pDst, int32_t dstStep,
                                int32_t mode) {
  // With mode 3 neither inverse transform runs and only the two DC values are read; with mode 0
  // both run into the stack block before the first byte of pDst is written.
  ownDctC2InverseOrSet<ownqxviDCT8x8Inv_16s8u_C1R, ownqxviInterleaveOrSet8x8_8u_P2C2>(pSrcEven, pSrcOdd, pDst,
                                                                                       dstStep, mode);
}
