// SSSE3 kernels of the edge counts. Each row's right-neighbour differences
// come from the row shifted down by one sample inside its own vectors (no
// load right of column 15; the lane of column 15 is masked off), the lower
// neighbour's from the next row; |a - b| by two saturating subtractions, and
// a difference exceeds T exactly when its saturating subtraction of T is not
// zero. The flags of rows 0..14 are summed lane by lane, then across lanes.
#include "metrics/edges.h"
#include "metrics/metrics_simd.h"

namespace {

QXV_INLINE uint32_t edges8u(const uint8_t* pSrc, int32_t srcStep, uint8_t threshold, uint8_t countLimit) {
  const __m128i t = _mm_set1_epi8(static_cast<char>(threshold));
  const __m128i oneBelow15 = _mm_setr_epi8(1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0);
  __m128i counts = _mm_setzero_si128();  // at most 15 per byte
  __m128i row = ownLoad16(pSrc);
  for (int y = 0; y < 15; ++y) {
    const __m128i below = ownLoad16(ownRowPtr(pSrc, srcStep, y + 1));
    const __m128i h = ownAbsDiff_epu8(row, _mm_srli_si128(row, 1));
    const __m128i v = ownAbsDiff_epu8(row, below);
    const __m128i over = _mm_or_si128(_mm_subs_epu8(h, t), _mm_subs_epu8(v, t));
    counts = _mm_add_epi8(counts, _mm_min_epu8(over, oneBelow15));
    row = below;
  }
  const int32_t count = ownSumHalves(_mm_sad_epu8(counts, _mm_setzero_si128()));
  return count > countLimit ? 1u : 0u;
}

QXV_INLINE uint32_t edges16u(const uint16_t* pSrc, int32_t srcStep, uint32_t threshold, int32_t countLimit) {
  const __m128i t = _mm_set1_epi16(static_cast<short>(threshold));
  const __m128i zero = _mm_setzero_si128();
  // Counts of columns 0..7 and 8..14 (lane of column 15 cleared).
  __m128i counts = zero;
  const __m128i notColumn15 = _mm_setr_epi16(-1, -1, -1, -1, -1, -1, -1, 0);
  __m128i lo = ownLoad16(pSrc), hi = ownLoad16(pSrc + 8);
  for (int y = 0; y < 15; ++y) {
    const uint16_t* next = ownRowPtr(pSrc, srcStep, y + 1);
    const __m128i nlo = ownLoad16(next), nhi = ownLoad16(next + 8);
    const auto edgeMask = [&](__m128i a, __m128i right, __m128i below) {
      const __m128i h = _mm_subs_epu16(ownAbsDiff_epu16(a, right), t);
      const __m128i v = _mm_subs_epu16(ownAbsDiff_epu16(a, below), t);
      return _mm_xor_si128(_mm_cmpeq_epi16(_mm_or_si128(h, v), zero), _mm_set1_epi16(-1));  // -1 at an edge
    };
    const __m128i eLo = edgeMask(lo, _mm_alignr_epi8(hi, lo, 2), nlo);
    const __m128i eHi = _mm_and_si128(edgeMask(hi, _mm_srli_si128(hi, 2), nhi), notColumn15);
    counts = _mm_sub_epi16(counts, _mm_add_epi16(eLo, eHi));
    lo = nlo;
    hi = nhi;
  }
  const int32_t count = ownSumLanes32(_mm_madd_epi16(counts, _mm_set1_epi16(1)));
  return count > countLimit ? 1u : 0u;
}

}  // namespace

uint32_t ownqxviEdgesDetect16x16_16u(const uint16_t* pSrc, int32_t srcStep, uint32_t threshold, int32_t countLimit) {
  return edges16u(pSrc, srcStep, threshold, countLimit);
}

uint32_t ownqxviEdgesDetect16x16_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t threshold, uint8_t countLimit) {
  return edges8u(pSrc, srcStep, threshold, countLimit);
}
