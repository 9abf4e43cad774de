// SSSE3 kernels of the mean absolute deviation: two passes of sums of
// absolute byte differences, against zero (the sum) and against the mean in
// every byte (the deviations); the rows stay in registers between the two.
#include "metrics/mad.h"
#include "metrics/metrics_simd.h"

namespace {

// Rows of a 16x16 block (one per vector) or of an 8x8 block (two per vector).
template <int N>
QXV_INLINE int32_t meanAbsDev(const uint8_t* pSrc, int32_t srcStep) {
  constexpr int kVectors = N == 16 ? 16 : 4, kShift = N == 16 ? 8 : 6;
  __m128i rows[kVectors];
  for (int i = 0; i < kVectors; ++i) {
    if constexpr (N == 16)
      rows[i] = ownLoad16(ownRowPtr(pSrc, srcStep, i));
    else
      rows[i] = ownLoad8x2(ownRowPtr(pSrc, srcStep, 2 * i), ownRowPtr(pSrc, srcStep, 2 * i + 1));
  }
  const __m128i zero = _mm_setzero_si128();
  __m128i acc[2] = {zero, zero};
  for (int i = 0; i < kVectors; ++i) acc[i & 1] = _mm_add_epi64(acc[i & 1], _mm_sad_epu8(rows[i], zero));
  const int32_t S = ownSumHalves(_mm_add_epi64(acc[0], acc[1]));
  const __m128i mean = _mm_set1_epi8(static_cast<char>((S + (1 << (kShift - 1))) >> kShift));
  acc[0] = acc[1] = zero;
  for (int i = 0; i < kVectors; ++i) acc[i & 1] = _mm_add_epi64(acc[i & 1], _mm_sad_epu8(rows[i], mean));
  return ownSumHalves(_mm_add_epi64(acc[0], acc[1]));
}

}  // namespace

void ownqxviMeanAbsDev16x16_8u32s(const uint8_t* pSrc, int32_t srcStep, int32_t* pMAD) {
  *pMAD = meanAbsDev<16>(pSrc, srcStep);
}

void ownqxviMeanAbsDev8x8_8u32s(const uint8_t* pSrc, int32_t srcStep, int32_t* pMAD) {
  *pMAD = meanAbsDev<8>(pSrc, srcStep);
}
