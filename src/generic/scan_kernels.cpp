// Scan kernels (scalar, live) and the SSSE3 zero count.
#include <tmmintrin.h>

#include <cstring>

#include "core/simd.h"
#include "generic/scan.h"

// Reorders 8x8 blocks between raster and scan order and counts their zeros. The scans clear the
// destination before storing values sparsely, which is why source and destination must be
// separate.
void ownqxviScanFwd_16s(const int16_t* pSrc, int16_t* pDst, int32_t count, const uint8_t* scan) {
  // The full copy ignores count, so non-zero values beyond it are kept too.
  if (count >= 20) {
    for (int i = 0; i < 64; ++i) pDst[i] = pSrc[scan[i]];
    return;
  }
  std::memset(pDst, 0, 64 * sizeof(int16_t));
  int32_t copied = 0;
  for (int i = 0; i < 64 && copied < count; ++i) {
    const int16_t v = pSrc[scan[i]];
    if (v != 0) {
      pDst[i] = v;
      ++copied;
    }
  }
}

void ownqxviScanInv_16s(const int16_t* pSrc, int16_t* pDst, int32_t lastIndex, const uint8_t* scan) {
  std::memset(pDst, 0, 64 * sizeof(int16_t));
  pDst[0] = pSrc[0];
  for (int i = 1; i <= lastIndex; ++i) pDst[scan[i]] = pSrc[i];
}

uint32_t ownqxviCountZeros8x8_16s(const int16_t* pSrc) {
  const __m128i zero = _mm_setzero_si128();
  __m128i acc = zero;  // minus the zeros per lane (0..-8)
  for (int r = 0; r < 8; ++r) acc = _mm_add_epi16(acc, _mm_cmpeq_epi16(ownLoad16(pSrc + 8 * r), zero));
  // Multiplying by -1 and adding neighbours makes four positive 32-bit sums. An all-zero block has
  // -8 in each lane, giving 16 per sum, then 32 and 64 after the two folds.
  __m128i s = _mm_madd_epi16(acc, _mm_set1_epi16(-1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<uint32_t>(_mm_cvtsi128_si32(s));
}
