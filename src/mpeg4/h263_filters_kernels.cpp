// SSSE3 H.263 edge filters: every position of an edge side by side in
// 16-bit lanes, eight per vector. Vertical edges gather the 2 or 4 samples
// of each row and transpose them into lane vectors, then transpose back and
// store the same bytes per row.
#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstring>

#include "core/simd.h"
#include "mpeg4/h263_filters.h"

namespace {

// x / 2^Shift rounded toward zero, in 16-bit lanes.
template <int Shift>
QXV_INLINE __m128i truncShift(__m128i x) {
  const __m128i bias = _mm_and_si128(_mm_srai_epi16(x, 15), _mm_set1_epi16((1 << Shift) - 1));
  return _mm_srai_epi16(_mm_add_epi16(x, bias), Shift);
}

// The deblocking filter on eight lines: a..d the samples at -2..1, 0..255
// in 16-bit lanes; the results are stored by a saturating pack.
template <bool Ramp>
QXV_INLINE void deblock(__m128i& a, __m128i& b, __m128i& c, __m128i& d, __m128i strength) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i x = _mm_sub_epi16(_mm_sub_epi16(a, d), _mm_slli_epi16(_mm_sub_epi16(b, c), 2));
  const __m128i dd = truncShift<3>(x);
  __m128i d1 = dd;
  if constexpr (Ramp) {
    const __m128i ad = _mm_abs_epi16(dd);
    const __m128i over = _mm_max_epi16(_mm_sub_epi16(ad, strength), zero);
    const __m128i m = _mm_max_epi16(_mm_sub_epi16(ad, _mm_add_epi16(over, over)), zero);
    d1 = _mm_sign_epi16(m, dd);
  }
  const __m128i lim = _mm_srli_epi16(_mm_abs_epi16(d1), 1);
  __m128i d2 = truncShift<2>(_mm_sub_epi16(a, d));
  d2 = _mm_min_epi16(_mm_max_epi16(d2, _mm_sub_epi16(zero, lim)), lim);
  a = _mm_sub_epi16(a, d2);
  b = _mm_add_epi16(b, d1);
  c = _mm_sub_epi16(c, d1);
  d = _mm_add_epi16(d, d2);
}

QXV_INLINE __m128i lo16(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
QXV_INLINE __m128i hi16(__m128i v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }

// Horizontal edge of 8 or 16 columns: rows -2..1 as lane vectors.
template <int L, bool Ramp>
QXV_INLINE void deblockHor(uint8_t* p, int32_t step, int32_t strength) {
  uint8_t* r[4] = {ownRowPtr(p, step, -2), ownRowPtr(p, step, -1), p, ownRowPtr(p, step, 1)};
  const __m128i s = _mm_set1_epi16(static_cast<int16_t>(strength));
  if constexpr (L == 8) {
    __m128i a = lo16(ownLoad8(r[0])), b = lo16(ownLoad8(r[1])), c = lo16(ownLoad8(r[2])), d = lo16(ownLoad8(r[3]));
    deblock<Ramp>(a, b, c, d, s);
    const __m128i ab = _mm_packus_epi16(a, b), cd = _mm_packus_epi16(c, d);
    ownStore8(r[0], ab);
    ownStore8Hi(r[1], ab);
    ownStore8(r[2], cd);
    ownStore8Hi(r[3], cd);
  } else {
    __m128i v[4];
    for (int k = 0; k < 4; ++k) v[k] = ownLoad16(r[k]);
    __m128i a0 = lo16(v[0]), b0 = lo16(v[1]), c0 = lo16(v[2]), d0 = lo16(v[3]);
    __m128i a1 = hi16(v[0]), b1 = hi16(v[1]), c1 = hi16(v[2]), d1 = hi16(v[3]);
    deblock<Ramp>(a0, b0, c0, d0, s);
    deblock<Ramp>(a1, b1, c1, d1, s);
    ownStore16(r[0], _mm_packus_epi16(a0, a1));
    ownStore16(r[1], _mm_packus_epi16(b0, b1));
    ownStore16(r[2], _mm_packus_epi16(c0, c1));
    ownStore16(r[3], _mm_packus_epi16(d0, d1));
  }
}

// Vertical edge, eight rows from row 0 of p: columns -2..1 of each row are
// transposed into the lane vectors a..d and back.
template <bool Ramp>
QXV_INLINE void deblockVer8(uint8_t* p, int32_t step, __m128i strength) {
  __m128i row[8];
  for (int y = 0; y < 8; ++y) row[y] = ownLoad4(ownRowPtr(p, step, y) - 2);
  const __m128i t01 = _mm_unpacklo_epi8(row[0], row[1]), t23 = _mm_unpacklo_epi8(row[2], row[3]);
  const __m128i t45 = _mm_unpacklo_epi8(row[4], row[5]), t67 = _mm_unpacklo_epi8(row[6], row[7]);
  const __m128i u0 = _mm_unpacklo_epi16(t01, t23), u1 = _mm_unpacklo_epi16(t45, t67);
  const __m128i ab = _mm_unpacklo_epi32(u0, u1), cd = _mm_unpackhi_epi32(u0, u1);
  __m128i a = lo16(ab), b = hi16(ab), c = lo16(cd), d = hi16(cd);
  deblock<Ramp>(a, b, c, d, strength);
  const __m128i x = _mm_packus_epi16(a, b), z = _mm_packus_epi16(c, d);
  const __m128i xy = _mm_unpacklo_epi8(x, _mm_srli_si128(x, 8)), zw = _mm_unpacklo_epi8(z, _mm_srli_si128(z, 8));
  __m128i out[2] = {_mm_unpacklo_epi16(xy, zw), _mm_unpackhi_epi16(xy, zw)};
  for (int h = 0; h < 2; ++h)
    for (int y = 0; y < 4; ++y) {
      ownStore4(ownRowPtr(p, step, 4 * h + y) - 2, out[h]);
      out[h] = _mm_srli_si128(out[h], 4);
    }
}

// The boundary filter on eight lines: a at -1, b at 0.
QXV_INLINE void boundary(__m128i& a, __m128i& b) {
  const __m128i two = _mm_set1_epi16(2);
  const __m128i sum = _mm_add_epi16(_mm_add_epi16(a, b), two);
  const __m128i na = _mm_srli_epi16(_mm_add_epi16(sum, _mm_add_epi16(a, a)), 2);
  b = _mm_srli_epi16(_mm_add_epi16(sum, _mm_add_epi16(b, b)), 2);
  a = na;
}

}  // namespace

void ownqxviFilterDeblocking16x16HorEdge_H263_8u(uint8_t* p, int32_t step) { deblockHor<16, false>(p, step, 0); }
void ownqxviFilterDeblocking8x8HorEdge_H263_8u(uint8_t* p, int32_t step, int32_t strength) {
  deblockHor<8, true>(p, step, strength);
}
void ownqxviFilterDeblocking16x16VerEdge_H263_8u(uint8_t* p, int32_t step) {
  deblockVer8<false>(p, step, _mm_setzero_si128());
  deblockVer8<false>(ownRowPtr(p, step, 8), step, _mm_setzero_si128());
}
void ownqxviFilterDeblocking8x8VerEdge_H263_8u(uint8_t* p, int32_t step, int32_t strength) {
  deblockVer8<true>(p, step, _mm_set1_epi16(static_cast<int16_t>(strength)));
}

void ownqxviFilterBlockBoundaryHorEdge_H263_8u(uint8_t* p, int32_t step) {
  uint8_t* above = ownRowPtr(p, step, -1);
  const __m128i va = ownLoad16(above), vb = ownLoad16(p);
  __m128i a0 = lo16(va), b0 = lo16(vb), a1 = hi16(va), b1 = hi16(vb);
  boundary(a0, b0);
  boundary(a1, b1);
  ownStore16(above, _mm_packus_epi16(a0, a1));
  ownStore16(p, _mm_packus_epi16(b0, b1));
}

// Columns -1 and 0 of each row as one 16-bit lane: the low byte a, the high
// byte b.
void ownqxviFilterBlockBoundaryVerEdge_H263_8u(uint8_t* p, int32_t step) {
  const __m128i lowBytes = _mm_set1_epi16(0x00FF);
  for (int g = 0; g < 2; ++g) {
    uint8_t* q = ownRowPtr(p, step, 8 * g);
    __m128i v = _mm_setzero_si128();
    uint16_t w[8];
    for (int y = 0; y < 8; ++y) std::memcpy(&w[y], ownRowPtr(q, step, y) - 1, 2);
    v = _mm_set_epi16(static_cast<int16_t>(w[7]), static_cast<int16_t>(w[6]), static_cast<int16_t>(w[5]),
                      static_cast<int16_t>(w[4]), static_cast<int16_t>(w[3]), static_cast<int16_t>(w[2]),
                      static_cast<int16_t>(w[1]), static_cast<int16_t>(w[0]));
    __m128i a = _mm_and_si128(v, lowBytes), b = _mm_srli_epi16(v, 8);
    boundary(a, b);
    v = _mm_or_si128(a, _mm_slli_epi16(b, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w), v);
    for (int y = 0; y < 8; ++y) std::memcpy(ownRowPtr(q, step, y) - 1, &w[y], 2);
  }
}
