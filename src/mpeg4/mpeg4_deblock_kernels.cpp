// SSSE3 MPEG-4 deblocking: the ten samples of the 8 lines as ten vectors of
// 16-bit lanes (lane = line; a vertical edge's 10x8 area is transposed in
// two 8x8 blocks, columns -5..2 and -3..4), the flatness count, the range
// test and the whole default mode for all lines at once; the DC offset mode
// per line, only on the lines that select it.
#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstdint>

#include "core/simd.h"
#include "mpeg4/mpeg4_deblock.h"
#include "mpeg4/mpeg4_deblock_model.h"

namespace {

QXV_INLINE __m128i widen(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }

// round8 in 16-bit lanes: (x + 4 - (x < 0)) >> 3.
QXV_INLINE __m128i round8(__m128i x) {
  return _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(4)), _mm_srai_epi16(x, 15)), 3);
}

// 2a - 5b + 5c - 2d.
QXV_INLINE __m128i taps(__m128i a, __m128i b, __m128i c, __m128i d) {
  const __m128i ad = _mm_sub_epi16(a, d), cb = _mm_sub_epi16(c, b);
  return _mm_add_epi16(_mm_add_epi16(ad, ad), _mm_add_epi16(_mm_slli_epi16(cb, 2), cb));
}

// Filters the lines v[0..9]; returns the bit mask of the lines that select
// the DC offset mode (their s4, s5 are left as they were).
QXV_INLINE int filterLines(__m128i v[10], int32_t qp, int32_t thr1, int32_t thr2) {
  const int16_t t1 = static_cast<int16_t>(thr1 < -1 ? -1 : (thr1 > 255 ? 255 : thr1));
  const int16_t t2 = static_cast<int16_t>(thr2 < 0 ? 0 : (thr2 > 10 ? 10 : thr2));
  const __m128i vt1 = _mm_set1_epi16(t1);
  // eq_cnt as the negated sum of the flat masks.
  __m128i count = _mm_setzero_si128();
  for (int k = 0; k < 9; ++k) {
    const __m128i notFlat = _mm_cmpgt_epi16(_mm_abs_epi16(_mm_sub_epi16(v[k], v[k + 1])), vt1);
    count = _mm_add_epi16(count, _mm_andnot_si128(notFlat, _mm_set1_epi16(1)));
  }
  const __m128i dc = _mm_cmpgt_epi16(count, _mm_set1_epi16(static_cast<int16_t>(t2 - 1)));

  const __m128i vqp = _mm_set1_epi16(static_cast<int16_t>(qp));
  const __m128i a0 = round8(taps(v[3], v[4], v[5], v[6]));
  const __m128i a1 = round8(taps(v[1], v[2], v[3], v[4]));
  const __m128i a2 = round8(taps(v[5], v[6], v[7], v[8]));
  const __m128i abs0 = _mm_abs_epi16(a0);
  const __m128i m = _mm_min_epi16(abs0, _mm_min_epi16(_mm_abs_epi16(a1), _mm_abs_epi16(a2)));
  const __m128i diff = _mm_sub_epi16(_mm_sign_epi16(m, a0), a0);
  __m128i d = round8(_mm_add_epi16(_mm_slli_epi16(diff, 2), diff));
  // Between 0 and (s4 - s5) / 2 rounded toward zero.
  const __m128i s45 = _mm_sub_epi16(v[4], v[5]);
  const __m128i half = _mm_sign_epi16(_mm_srli_epi16(_mm_abs_epi16(s45), 1), s45);
  const __m128i zero = _mm_setzero_si128();
  d = _mm_max_epi16(_mm_min_epi16(d, _mm_max_epi16(half, zero)), _mm_min_epi16(half, zero));
  // Only default-mode lines with |a0| < QP.
  d = _mm_andnot_si128(dc, _mm_and_si128(d, _mm_cmpgt_epi16(vqp, abs0)));
  v[4] = _mm_sub_epi16(v[4], d);
  v[5] = _mm_add_epi16(v[5], d);
  return _mm_movemask_epi8(_mm_packs_epi16(dc, zero));
}

// The DC offset mode on the selected lanes of v, through the line model.
QXV_INLINE void dcOffsetLines(__m128i v[10], int mask, int32_t qp) {
  alignas(16) int16_t s[10][8];
  for (int k = 0; k < 10; ++k) ownStoreAligned16(s[k], v[k]);
  for (int i = 0; i < 8; ++i) {
    if (!(mask >> i & 1)) continue;
    int line[10];
    for (int k = 0; k < 10; ++k) line[k] = s[k][i];
    ownMpeg4DcOffsetLine(line, qp);
    for (int k = 1; k <= 8; ++k) s[k][i] = static_cast<int16_t>(line[k]);
  }
  for (int k = 1; k <= 8; ++k) v[k] = ownLoadAligned16(s[k]);
}

QXV_INLINE void filter(__m128i v[10], int32_t qp, int32_t thr1, int32_t thr2) {
  const int mask = filterLines(v, qp, thr1, thr2);
  if (mask) dcOffsetLines(v, mask, qp);
}

}  // namespace

void ownqxviFilterDeblocking8x8HorEdge_MPEG4_8u(uint8_t* p, int32_t step, int32_t qp, int32_t thr1, int32_t thr2) {
  __m128i v[10];
  for (int k = 0; k < 10; ++k) v[k] = widen(ownLoad8(ownRowPtr(p, step, k - 5)));
  filter(v, qp, thr1, thr2);
  for (int k = 1; k <= 8; k += 2) {
    const __m128i packed = _mm_packus_epi16(v[k], v[k + 1]);
    ownStore8(ownRowPtr(p, step, k - 5), packed);
    ownStore8Hi(ownRowPtr(p, step, k - 4), packed);
  }
}

void ownqxviFilterDeblocking8x8VerEdge_MPEG4_8u(uint8_t* p, int32_t step, int32_t qp, int32_t thr1, int32_t thr2) {
  __m128i left[8], right[8];
  for (int y = 0; y < 8; ++y) {
    const uint8_t* row = ownRowPtr(p, step, y);
    left[y] = widen(ownLoad8(row - 5));
    right[y] = widen(ownLoad8(row - 3));
  }
  ownTranspose8x8_epi16(left);   // columns -5..2
  ownTranspose8x8_epi16(right);  // columns -3..4
  __m128i v[10];
  for (int k = 0; k < 8; ++k) v[k] = left[k];
  v[8] = right[6];
  v[9] = right[7];
  filter(v, qp, thr1, thr2);
  __m128i out[8];
  for (int k = 0; k < 8; ++k) out[k] = v[k + 1];
  ownTranspose8x8_epi16(out);  // rows of columns -4..3
  for (int y = 0; y < 8; y += 2) {
    const __m128i packed = _mm_packus_epi16(out[y], out[y + 1]);
    ownStore8(ownRowPtr(p, step, y) - 4, packed);
    ownStore8Hi(ownRowPtr(p, step, y + 1) - 4, packed);
  }
}
