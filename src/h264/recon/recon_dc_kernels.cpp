// SSSE3 DC transforms of the reconstructions. The 2x2 chroma block is held
// in the low 64 bits of a vector: saturating 16-bit butterflies, 16 x 16 ->
// 32-bit products, a pack with signed saturation. The 4x4 luma block is held
// as [row0 | row1], [row2 | row3]: the butterfly runs on four rows at once
// (each vector half is one row after a transpose), and the scaling is one
// 32-bit multiply-add of (value, 1) pairs against (scale, round) pairs.
#include <tmmintrin.h>

#include "core/simd.h"
#include "h264/recon/recon_dc.h"

namespace {

QXV_INLINE __m128i load4x16(const int16_t* p) { return ownLoad8(p); }

// [c0 c1 c2 c3] -> [a0 a1 a2 a3] = [c0 + c2, c0 - c2, c1 + c3, c1 - c3].
QXV_INLINE __m128i stage2x2(__m128i c) {
  const __m128i hi = _mm_srli_epi64(c, 32);  // [c2 c3]
  return _mm_unpacklo_epi16(_mm_adds_epi16(c, hi), _mm_subs_epi16(c, hi));
}

// The four 32-bit products of the low four 16-bit lanes with s.
QXV_INLINE __m128i products(__m128i v, int32_t scale) {
  const __m128i s = _mm_set1_epi16(static_cast<int16_t>(scale));
  return _mm_unpacklo_epi16(_mm_mullo_epi16(v, s), _mm_mulhi_epi16(v, s));
}

// One Hadamard pass over four 4-lane vectors x0..x3 held as a = [x0 | x1],
// b = [x2 | x3]: [x0 + x1 + (x2 + x3) | (x0 + x1) - (x2 + x3)] and
// [(x0 - x1) - (x2 - x3) | (x0 - x1) + (x2 - x3)], every sum saturated.
QXV_INLINE void hadamardPass(__m128i& a, __m128i& b) {
  const __m128i s = _mm_adds_epi16(a, _mm_unpackhi_epi64(a, a));  // low: x0 + x1
  const __m128i d = _mm_subs_epi16(a, _mm_unpackhi_epi64(a, a));  // low: x0 - x1
  const __m128i t = _mm_adds_epi16(b, _mm_unpackhi_epi64(b, b));  // low: x2 + x3
  const __m128i u = _mm_subs_epi16(b, _mm_unpackhi_epi64(b, b));  // low: x2 - x3
  a = _mm_unpacklo_epi64(_mm_adds_epi16(s, t), _mm_subs_epi16(s, t));
  b = _mm_unpacklo_epi64(_mm_subs_epi16(d, u), _mm_adds_epi16(d, u));
}

// sat16(((f * s + round) >> shift) << lshift) for eight values.
QXV_INLINE __m128i scale8(__m128i f, __m128i sr, __m128i shift, __m128i lshift) {
  const __m128i one = _mm_set1_epi16(1);
  const __m128i lo = _mm_sll_epi32(_mm_sra_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(f, one), sr), shift), lshift);
  const __m128i hi = _mm_sll_epi32(_mm_sra_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(f, one), sr), shift), lshift);
  return _mm_packs_epi32(lo, hi);
}

QXV_INLINE void lumaDC(int16_t* pDC, int32_t scale, int32_t round, int32_t shift, int32_t lshift) {
  // Rows: the columns of the block become the four vectors of the pass.
  __m128i a = ownLoad16(pDC), b = ownLoad16(pDC + 8);
  ownTranspose4x4_epi16(a, b);  // [col0 | col1], [col2 | col3]
  hadamardPass(a, b);           // rows transformed, held as columns
  ownTranspose4x4_epi16(a, b);  // [row0 | row1], [row2 | row3]
  hadamardPass(a, b);           // columns: [out row0 | out row1], [out row2 | out row3]
  const __m128i sr =
      _mm_unpacklo_epi16(_mm_set1_epi16(static_cast<int16_t>(scale)), _mm_set1_epi16(static_cast<int16_t>(round)));
  const __m128i sh = _mm_cvtsi32_si128(shift), lsh = _mm_cvtsi32_si128(lshift);
  ownStore16(pDC, scale8(a, sr, sh, lsh));
  ownStore16(pDC + 8, scale8(b, sr, sh, lsh));
}

}  // namespace

void ownqxviTransformDequantChromaDC2x2_H264(int16_t* pDC, int32_t scale) {
  const __m128i p = products(stage2x2(load4x16(pDC)), scale);                      // [P0 P1 P2 P3] = a * s
  const __m128i q = _mm_shuffle_epi32(p, _MM_SHUFFLE(1, 0, 3, 2));                 // [P2 P3 P0 P1]
  const __m128i f = _mm_unpacklo_epi32(_mm_add_epi32(p, q), _mm_sub_epi32(p, q));  // F00 F01 F10 F11
  ownStore8(pDC, _mm_packs_epi32(_mm_srai_epi32(f, 1), _mm_srai_epi32(f, 1)));
}

void ownqxviTransformDequantChromaDC2x2Shift_H264(int16_t* pDC, int32_t scale, int32_t lshift, int32_t rshift) {
  const __m128i a = stage2x2(load4x16(pDC));
  const __m128i hi = _mm_srli_epi64(a, 32);                                            // [a2 a3]
  const __m128i f = _mm_unpacklo_epi16(_mm_adds_epi16(a, hi), _mm_subs_epi16(a, hi));  // f00 f01 f10 f11
  const __m128i r = _mm_sra_epi32(products(f, scale), _mm_cvtsi32_si128(rshift));
  ownStore8(pDC, _mm_sll_epi16(_mm_packs_epi32(r, r), _mm_cvtsi32_si128(lshift)));
}

void ownqxviTransformDequantLumaDC4x4_H264(int16_t* pDC, int32_t scale, int32_t code) {
  lumaDC(pDC, scale, code, code, 0);
}

void ownqxviTransformDequantLumaDC4x4Shift_H264(int16_t* pDC, int32_t scale, int32_t round, int32_t shift,
                                                int32_t lshift) {
  lumaDC(pDC, scale, round, shift, lshift);
}
