// The vector evaluation of the whole-region 16u Gauss and box filters (see
// region16u_model.h): each row is taken in chunks of up to 128 elements;
// for a chunk the vertical (column) sums of the elements from r * ch left of
// it to r * ch right of it are formed four at a time in 32-bit lanes (the
// last one to three one by one), then the horizontal sums of those, four
// outputs at a time (the last one to three one by one), and rounded. Every
// sample read lies within the region and its border of r rows and r pixels;
// dst receives exactly width * ch elements a row (alpha kept for AC4).
#pragma once

#include <algorithm>

#include "imgfilter/filter5x5_simd.h"
#include "imgfilter/region16u_model.h"
#include "imgfilter/threemask5x5_simd.h"

namespace own16u {

using F = ownRegion16uFilter;

constexpr int columnArrays(F f) { return f == F::Gauss5x5 ? 3 : 1; }

// Column sums of four (vector) or one (scalar) elements at offset o of the
// rows y - r .. y + r.
template <F Flt>
QXV_INLINE void columns4(const uint16_t* const* rows, ptrdiff_t o, int32_t (*col)[160], int32_t j) {
  if constexpr (Flt == F::Gauss3x3) {
    const __m128i t = ownWiden16x4(rows[0] + o), m = ownWiden16x4(rows[1] + o), b = ownWiden16x4(rows[2] + o);
    ownStore16(col[0] + j, _mm_add_epi32(_mm_add_epi32(t, b), _mm_slli_epi32(m, 1)));
  } else if constexpr (Flt == F::Box3x3) {
    const __m128i t = ownWiden16x4(rows[0] + o), m = ownWiden16x4(rows[1] + o), b = ownWiden16x4(rows[2] + o);
    ownStore16(col[0] + j, _mm_add_epi32(_mm_add_epi32(t, b), m));
  } else if constexpr (Flt == F::Gauss5x5) {
    const __m128i a = _mm_add_epi32(ownWiden16x4(rows[0] + o), ownWiden16x4(rows[4] + o));
    const __m128i b = _mm_add_epi32(ownWiden16x4(rows[1] + o), ownWiden16x4(rows[3] + o));
    const __m128i c = ownWiden16x4(rows[2] + o);
    ownStore16(col[0] + j, ownMask3Of32<2, 7, 12>(a, b, c));
    ownStore16(col[1] + j, ownMask3Of32<7, 31, 52>(a, b, c));
    ownStore16(col[2] + j, ownMask3Of32<12, 52, 127>(a, b, c));
  } else {
    __m128i s = ownWiden16x4(rows[0] + o);
    for (int k = 1; k < 5; ++k) s = _mm_add_epi32(s, ownWiden16x4(rows[k] + o));
    ownStore16(col[0] + j, s);
  }
}
template <F Flt>
QXV_INLINE void columns1(const uint16_t* const* rows, ptrdiff_t o, int32_t (*col)[160], int32_t j) {
  if constexpr (Flt == F::Gauss3x3) {
    col[0][j] = rows[0][o] + 2 * rows[1][o] + rows[2][o];
  } else if constexpr (Flt == F::Box3x3) {
    col[0][j] = rows[0][o] + rows[1][o] + rows[2][o];
  } else if constexpr (Flt == F::Gauss5x5) {
    const int32_t a = rows[0][o] + rows[4][o], b = rows[1][o] + rows[3][o], c = rows[2][o];
    col[0][j] = 2 * a + 7 * b + 12 * c;
    col[1][j] = 7 * a + 31 * b + 52 * c;
    col[2][j] = 12 * a + 52 * b + 127 * c;
  } else {
    col[0][j] = rows[0][o] + rows[1][o] + rows[2][o] + rows[3][o] + rows[4][o];
  }
}

// Weighted horizontal sum S of the outputs at i (four lanes, or one).
template <F Flt, int Ch>
QXV_INLINE __m128i sum4(int32_t (*col)[160], int32_t i) {
  if constexpr (Flt == F::Gauss3x3)
    return _mm_add_epi32(_mm_add_epi32(ownLoad16(col[0] + i), ownLoad16(col[0] + i + 2 * Ch)),
                         _mm_slli_epi32(ownLoad16(col[0] + i + Ch), 1));
  else if constexpr (Flt == F::Box3x3)
    return _mm_add_epi32(_mm_add_epi32(ownLoad16(col[0] + i), ownLoad16(col[0] + i + 2 * Ch)),
                         ownLoad16(col[0] + i + Ch));
  else if constexpr (Flt == F::Gauss5x5)
    return _mm_add_epi32(_mm_add_epi32(_mm_add_epi32(ownLoad16(col[0] + i), ownLoad16(col[0] + i + 4 * Ch)),
                                       _mm_add_epi32(ownLoad16(col[1] + i + Ch), ownLoad16(col[1] + i + 3 * Ch))),
                         ownLoad16(col[2] + i + 2 * Ch));
  else
    return _mm_add_epi32(_mm_add_epi32(_mm_add_epi32(ownLoad16(col[0] + i), ownLoad16(col[0] + i + Ch)),
                                       _mm_add_epi32(ownLoad16(col[0] + i + 2 * Ch), ownLoad16(col[0] + i + 3 * Ch))),
                         ownLoad16(col[0] + i + 4 * Ch));
}
template <F Flt, int Ch>
QXV_INLINE uint32_t sum1(int32_t (*col)[160], int32_t i) {
  if constexpr (Flt == F::Gauss3x3)
    return static_cast<uint32_t>(col[0][i] + 2 * col[0][i + Ch] + col[0][i + 2 * Ch]);
  else if constexpr (Flt == F::Box3x3)
    return static_cast<uint32_t>(col[0][i] + col[0][i + Ch] + col[0][i + 2 * Ch]);
  else if constexpr (Flt == F::Gauss5x5)
    return static_cast<uint32_t>(col[0][i] + col[0][i + 4 * Ch] + col[1][i + Ch] + col[1][i + 3 * Ch] +
                                 col[2][i + 2 * Ch]);
  else
    return static_cast<uint32_t>(col[0][i] + col[0][i + Ch] + col[0][i + 2 * Ch] + col[0][i + 3 * Ch] +
                                 col[0][i + 4 * Ch]);
}

// Four rounded results in the low four 16-bit lanes.
template <F Flt>
QXV_INLINE __m128i round4(__m128i s) {
  if constexpr (Flt == F::Gauss3x3) {
    const __m128i odd = _mm_and_si128(_mm_srli_epi32(s, 4), _mm_set1_epi32(1));
    return ownPackU16Sat(_mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(s, _mm_set1_epi32(7)), odd), 4));
  } else if constexpr (Flt == F::Gauss5x5) {
    return ownPackLow16(ownMulHiU32(_mm_add_epi32(s, _mm_set1_epi32(286)), _mm_set1_epi32(7521834)));
  } else if constexpr (Flt == F::Box3x3) {
    return ownPackLow16(ownMulHiU32(_mm_add_epi32(s, _mm_set1_epi32(5)), _mm_set1_epi32(477218588)));
  } else if constexpr (Flt == F::Box5x5) {
    return ownPackLow16(ownMulHiU32(_mm_add_epi32(s, _mm_set1_epi32(13)), _mm_set1_epi32(171798691)));
  } else {
    return ownPackU16Sat(_mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(s), _mm_set1_ps(kOwnBox25F))));
  }
}

template <F Flt, int Ch, bool KeepAlpha>
QXV_INLINE void region(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, int32_t width,
                       int32_t height) {
  constexpr int r = ownRegion16uRadius(Flt);
  constexpr int32_t kChunk = 128;  // a multiple of 4; kChunk + 4 r ch + 3 <= 160
  const int32_t total = width * Ch;
  alignas(16) int32_t col[columnArrays(Flt)][160];
  for (int32_t y = 0; y < height; ++y) {
    const uint16_t* rows[2 * r + 1];
    for (int k = 0; k <= 2 * r; ++k) rows[k] = ownRowPtr(src, srcStep, y + k - r);
    uint16_t* d = ownRowPtr(dst, dstStep, y);
    for (int32_t x0 = 0; x0 < total; x0 += kChunk) {
      const int32_t n = std::min(kChunk, total - x0), m = n + 2 * r * Ch;
      const ptrdiff_t o = static_cast<ptrdiff_t>(x0) - r * Ch;
      int32_t j = 0;
      for (; j + 4 <= m; j += 4) columns4<Flt>(rows, o + j, col, j);
      for (; j < m; ++j) columns1<Flt>(rows, o + j, col, j);
      int32_t i = 0;
      for (; i + 4 <= n; i += 4) {
        __m128i v = round4<Flt>(sum4<Flt, Ch>(col, i));
        if constexpr (KeepAlpha) v = ownKeepAlpha<uint16_t>(v, ownLoad8(d + x0 + i));
        ownStore8(d + x0 + i, v);
      }
      for (; i < n; ++i)
        if (!KeepAlpha || (x0 + i) % 4 != 3) d[x0 + i] = ownRegion16uRound<Flt>(sum1<Flt, Ch>(col, i));
    }
  }
}

}  // namespace own16u
