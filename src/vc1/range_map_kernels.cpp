// VC-1 range mapping kernel (SSSE3): eight samples per step in 16-bit lanes.
#include <tmmintrin.h>

#include "core/common.h"
#include "core/simd.h"
#include "vc1/range_map.h"

// Maps rows of samples around the midpoint 128, widening eight bytes at a time to 16-bit lanes and
// narrowing them back with clamping.
void ownqxviRangeMapping_VC1(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t height,
                             int32_t groups, int32_t rangeMap) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i c128 = _mm_set1_epi16(128), c4 = _mm_set1_epi16(4);
  const __m128i scale = _mm_set1_epi16(static_cast<int16_t>(rangeMap + 9));
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* s = ownRowPtr(pSrc, srcStep, y);
    uint8_t* d = ownRowPtr(pDst, dstStep, y);
    for (int32_t g = 0; g < groups; ++g) {
      __m128i v = _mm_subs_epi16(_mm_unpacklo_epi8(ownLoad8(s + 8 * static_cast<ptrdiff_t>(g)), zero), c128);
      // The product stays within -128 * 16 = -2048 and 127 * 16 = 2032, so its low half is exact.
      v = _mm_srai_epi16(_mm_adds_epi16(_mm_mullo_epi16(v, scale), c4), 3);
      v = _mm_adds_epi16(v, c128);
      // For rangeMap 7, x = 200 gives 1156 >> 3 = 144, then 272, which packs to 255.
      ownStore8(d + 8 * static_cast<ptrdiff_t>(g), _mm_packus_epi16(v, v));
    }
  }
}
