// SSSE3 MPEG-4 deringing. Thresholds: byte minima and maxima of the four
// luma blocks (16 bytes of 8 rows, twice) and of Cb and Cr side by side,
// reduced within each 8-byte half; the luma adjustment through the model.
// Smoothing: each source row as three 16-bit vectors (columns -1..6, 0..7,
// 1..8, three 8-byte loads inside the border), the binary indices and the
// 1 2 1 sums horizontally then vertically, a window sum of 0 or 9 selecting
// the limited filtered value.
#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstdint>

#include "core/simd.h"
#include "mpeg4/mpeg4_dering.h"
#include "mpeg4/mpeg4_dering_model.h"

namespace {

// Byte 0 and byte 8 of the result: the reduction of each 8-byte half.
template <bool Max>
QXV_INLINE __m128i reduceHalves(__m128i v) {
  auto op = [](__m128i a, __m128i b) { return Max ? _mm_max_epu8(a, b) : _mm_min_epu8(a, b); };
  v = op(v, _mm_srli_epi64(v, 32));
  v = op(v, _mm_srli_epi64(v, 16));
  return op(v, _mm_srli_epi64(v, 8));
}

QXV_INLINE void halves(__m128i mx, __m128i mn, int32_t* thr, int* range) {
  alignas(16) uint8_t hi[16], lo[16];
  ownStoreAligned16(hi, reduceHalves<true>(mx));
  ownStoreAligned16(lo, reduceHalves<false>(mn));
  for (int h = 0; h < 2; ++h) {
    thr[h] = (hi[8 * h] + lo[8 * h] + 1) >> 1;
    range[h] = hi[8 * h] - lo[8 * h];
  }
}

QXV_INLINE __m128i widen(__m128i v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }

}  // namespace

void ownqxviFilterDeringingThreshold_MPEG4_8u(const uint8_t* pY, int32_t yStep, const uint8_t* pCb, int32_t cbStep,
                                              const uint8_t* pCr, int32_t crStep, int32_t* pThr) {
  __m128i mx[3], mn[3];
  for (int g = 0; g < 3; ++g) mx[g] = _mm_setzero_si128(), mn[g] = _mm_set1_epi8(-1);
  for (int y = 0; y < 8; ++y) {
    const __m128i top = ownLoad16(ownRowPtr(pY, yStep, y)), bottom = ownLoad16(ownRowPtr(pY, yStep, y + 8));
    const __m128i chroma = _mm_unpacklo_epi64(ownLoad8(ownRowPtr(pCb, cbStep, y)), ownLoad8(ownRowPtr(pCr, crStep, y)));
    const __m128i v[3] = {top, bottom, chroma};
    for (int g = 0; g < 3; ++g) mx[g] = _mm_max_epu8(mx[g], v[g]), mn[g] = _mm_min_epu8(mn[g], v[g]);
  }
  int32_t thr[6];
  int range[6];
  for (int g = 0; g < 3; ++g) halves(mx[g], mn[g], thr + 2 * g, range + 2 * g);
  ownDeringAdjust(thr, range);
  for (int k = 0; k < 6; ++k) pThr[k] = thr[k];
}

void ownqxviFilterDeringingSmooth8x8_MPEG4_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                              int32_t maxDiff, int32_t threshold) {
  // Binary index s >= t as s > t - 1, t limited to 0..256 (same answers).
  const int16_t t = static_cast<int16_t>(threshold < 0 ? 0 : (threshold > 256 ? 256 : threshold));
  const __m128i below = _mm_set1_epi16(static_cast<int16_t>(t - 1));
  __m128i centre[10], sums[10], ones[10];
  for (int y = 0; y < 10; ++y) {
    const uint8_t* row = ownRowPtr(pSrc, srcStep, y - 1);
    const __m128i l = widen(ownLoad8(row - 1)), c = widen(ownLoad8(row)), r = widen(ownLoad8(row + 1));
    centre[y] = c;
    sums[y] = _mm_add_epi16(_mm_add_epi16(l, r), _mm_add_epi16(c, c));
    // Masks are -1 per index: ones counts negatively.
    ones[y] = _mm_add_epi16(_mm_add_epi16(_mm_cmpgt_epi16(l, below), _mm_cmpgt_epi16(r, below)),
                            _mm_cmpgt_epi16(c, below));
  }
  const __m128i md = _mm_set1_epi16(static_cast<int16_t>(maxDiff));
  const __m128i eight = _mm_set1_epi16(8), nine = _mm_set1_epi16(-9), zero = _mm_setzero_si128();
  __m128i out[8];
  for (int y = 0; y < 8; ++y) {
    const __m128i n = _mm_add_epi16(_mm_add_epi16(ones[y], ones[y + 2]), ones[y + 1]);
    const __m128i filtered = _mm_or_si128(_mm_cmpeq_epi16(n, zero), _mm_cmpeq_epi16(n, nine));
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(sums[y], sums[y + 2]), _mm_add_epi16(sums[y + 1], sums[y + 1]));
    const __m128i s = centre[y + 1];
    __m128i f = _mm_srli_epi16(_mm_add_epi16(sum, eight), 4);
    f = _mm_min_epi16(_mm_max_epi16(f, _mm_sub_epi16(s, md)), _mm_add_epi16(s, md));
    out[y] = _mm_or_si128(_mm_and_si128(filtered, f), _mm_andnot_si128(filtered, s));
  }
  for (int y = 0; y < 8; y += 2) {
    const __m128i packed = _mm_packus_epi16(out[y], out[y + 1]);
    ownStore8(ownRowPtr(pDst, dstStep, y), packed);
    ownStore8Hi(ownRowPtr(pDst, dstStep, y + 1), packed);
  }
}
