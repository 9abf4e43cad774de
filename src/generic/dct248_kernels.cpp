// DV 2-4-8 DCT kernels: the live scalar forward transform and the SSSE3
// inverse and reduced inverse.
#include <tmmintrin.h>

#include "core/simd.h"
#include "generic/dct248.h"
#include "generic/dct248_model.h"

namespace {

// The full inverse transposes the block so that each 32-bit lane carries one row, does the row
// pass in two halves of four rows, packs to 16 bits, transposes back and ends with the model's
// column pass. The reduced inverse takes one row at a time and builds two output rows per vector.
// Both must saturate, wrap and truncate at the same points as the scalar model to stay equal to
// it. The forward entry runs that model directly.
QXV_INLINE __m128i pairs(int16_t a, int16_t b) { return _mm_set_epi16(b, a, b, a, b, a, b, a); }
QXV_INLINE __m128i rnd(__m128i v, int32_t r) { return _mm_add_epi32(v, _mm_set1_epi32(r)); }
// Low 16 bits of four 32-bit lanes, sign-extended in place.
QXV_INLINE __m128i low16(__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); }

// The row pass for rows 0..3 or 4..7 of the transposed block (x[k]:
// coefficient k of each row, already x16), one 32-bit lane per row.
template <bool Hi>
QXV_INLINE void rowsHalf(const __m128i* x, __m128i E[4], __m128i A[4]) {
  auto un = [](__m128i a, __m128i b) { return Hi ? _mm_unpackhi_epi16(a, b) : _mm_unpacklo_epi16(a, b); };
  const ownDct248InvConstTable& C = Dct248InvConst;
  const __m128i p04 = un(x[0], x[4]), p26 = un(x[2], x[6]), p17 = un(x[1], x[7]), p35 = un(x[3], x[5]);
  const __m128i ep = _mm_madd_epi16(p04, pairs(16384, 16384)), em = _mm_madd_epi16(p04, pairs(16384, -16384));
  E[0] = _mm_add_epi32(ep, _mm_madd_epi16(p26, pairs(C.c2, C.c6)));
  E[1] = _mm_add_epi32(em, _mm_madd_epi16(p26, pairs(C.c6, -C.c2)));
  E[2] = _mm_add_epi32(em, _mm_madd_epi16(p26, pairs(-C.c6, C.c2)));
  E[3] = _mm_add_epi32(ep, _mm_madd_epi16(p26, pairs(-C.c2, -C.c6)));
  // The sums cannot wrap here, but the shifted value can pass 16 bits and is clipped later by the
  // pack. A lone coefficient 8 enters as 128 and gives (16384 * 128 + 16384) >> 15 = 64.
  for (int k = 0; k < 4; ++k) E[k] = _mm_srai_epi32(rnd(E[k], 16384), 15);
  const __m128i a = _mm_madd_epi16(p17, pairs(C.c1, C.c7)), a2 = _mm_madd_epi16(p17, pairs(C.c7, -C.c1));
  const __m128i b = _mm_madd_epi16(p35, pairs(C.c3, C.c5)), b2 = _mm_madd_epi16(p35, pairs(-C.c5, C.c3));
  A[0] = _mm_srai_epi32(rnd(_mm_add_epi32(a, b), 16384), 15);
  A[3] = _mm_srai_epi32(rnd(_mm_add_epi32(a2, b2), 16384), 15);
  // Shifting by 14 keeps one more bit for the later product with c4. The wrap to 16 bits must come
  // before the pack: 40000 has to become -25536 as in the model, where the pack alone would give
  // 32767.
  A[1] = low16(_mm_srai_epi32(_mm_sub_epi32(rnd(_mm_add_epi32(a, a2), 8192), _mm_add_epi32(b, b2)), 14));
  A[2] = low16(_mm_srai_epi32(_mm_sub_epi32(rnd(_mm_sub_epi32(a, a2), 8192), _mm_sub_epi32(b, b2)), 14));
}

template <bool Aligned>
QXV_INLINE void inverse(int16_t* p) {
  __m128i x[8];
  for (int r = 0; r < 8; ++r) x[r] = ownLoad16If<Aligned>(p + 8 * r);
  ownTranspose8x8_epi16(x);
  // This shift wraps, as the model does: 2048 becomes -32768.
  for (int k = 0; k < 8; ++k) x[k] = _mm_slli_epi16(x[k], 4);
  __m128i el[4], eh[4], ol[4], oh[4];
  rowsHalf<false>(x, el, ol);
  rowsHalf<true>(x, eh, oh);
  const __m128i c4 = _mm_set1_epi16(Dct248InvConst.c4);
  __m128i y[8];
  for (int k = 0; k < 4; ++k) {
    const __m128i E = _mm_packs_epi32(el[k], eh[k]);
    __m128i O = _mm_packs_epi32(ol[k], oh[k]);
    // O1 and O2: sat16((11585 u + 16384) >> 15), which pmulhrsw forms exactly.
    if (k == 1 || k == 2) O = _mm_mulhrs_epi16(O, c4);
    y[k] = _mm_adds_epi16(E, O);
    y[7 - k] = _mm_subs_epi16(E, O);
  }
  ownTranspose8x8_epi16(y);
  ownDct248InvColumns<ownVecSat16>(y);
  for (int r = 0; r < 8; ++r) ownStore16If<Aligned>(p + 8 * r, y[r]);
}

template <bool Aligned>
QXV_INLINE void reduced(int16_t* p) {
  using S = ownVecSat16;
  __m128i H[4];
  for (int r = 0; r < 4; ++r) {
    const __m128i x = _mm_slli_epi16(ownLoad16If<Aligned>(p + 8 * r), 4);
    __m128i m[8];
    for (int k = 0; k < 8; ++k) {
      // Copies word k into all lanes (k = 3 gives the byte pair 0x0706), so lane n of m[k] is the
      // share of coefficient k in sample n.
      const __m128i xk = _mm_shuffle_epi8(x, _mm_set1_epi16(static_cast<int16_t>((2 * k + 1) << 8 | 2 * k)));
      m[k] = _mm_mulhi_epi16(xk, ownLoadAligned16(Dct248ReducedCos[k]));
    }
    // Saturating adds are not associative, so this grouping must stay the same as the model's.
    const __m128i q = S::add(S::add(S::add(m[0], m[1]), S::add(m[2], m[3])), S::add(S::add(m[4], m[5]), S::add(m[6], m[7])));
    const __m128i even = _mm_shuffle_epi8(q, _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 0, 1, 4, 5, 8, 9, 12, 13));
    const __m128i odd = _mm_shuffle_epi8(q, _mm_setr_epi8(2, 3, 6, 7, 10, 11, 14, 15, 2, 3, 6, 7, 10, 11, 14, 15));
    // Lanes 0..3 and 4..7 both hold H[r][0..3], x8.
    H[r] = _mm_slli_epi16(_mm_srai_epi16(S::add(even, odd), 5), 3);
  }
  // The low four lanes take factor a and the high four take b, so one sum yields two output rows.
  auto hi = [](__m128i w, int16_t a, int16_t b) {
    return _mm_mulhi_epi16(w, _mm_setr_epi16(a, a, a, a, b, b, b, b));
  };
  constexpr int16_t c0 = 23169, c2 = 30272, c6 = 12539;
  const __m128i r01 = S::add(S::add(hi(H[0], c0, c0), hi(H[1], c2, c6)), S::add(hi(H[2], c0, -c0), hi(H[3], c6, -c2)));
  const __m128i r23 = S::add(S::add(hi(H[0], c0, c0), hi(H[1], -c6, -c2)), S::add(hi(H[2], -c0, c0), hi(H[3], c2, -c6)));
  // All four source rows are already in H, so storing over them is harmless. A lone coefficient 80
  // ends as 79 >> 3 = 9, where the full inverse gives 10.
  ownStore16If<Aligned>(p, _mm_srai_epi16(r01, 3));
  ownStore16If<Aligned>(p + 8, _mm_srai_epi16(r23, 3));
}

}  // namespace

void ownqxviDCT2x4x8Frw_16s(int16_t* pSrcDst) { ownDct248FwdModel(pSrcDst); }

void ownqxviDCT2x4x8Inv_16s(int16_t* pSrcDst) {
  ownAlignedPath(ownAllAligned16(pSrcDst), [&](auto a) { inverse<decltype(a)::value>(pSrcDst); });
}

void ownqxviDCT8x4x2To4x4Inv_DV_16s(int16_t* pSrcDst) {
  ownAlignedPath(ownAllAligned16(pSrcDst), [&](auto a) { reduced<decltype(a)::value>(pSrcDst); });
}
