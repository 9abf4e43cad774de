// SSSE3 H.261 loop filter: each row widened to 16-bit lanes together with
// its left and right neighbours (pshufb; at columns 0 and 7 both neighbours
// are the sample itself, which turns 1 2 1 into 4 x the sample), then the
// vertical pass over the row sums in the same way, one rounding.
#include <emmintrin.h>
#include <tmmintrin.h>

#include "core/common.h"
#include "core/simd.h"
#include "mpeg4/h261_filter.h"

void ownqxviFilter8x8_H261_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
  const __m128i left = _mm_setr_epi8(0, -1, 0, -1, 1, -1, 2, -1, 3, -1, 4, -1, 5, -1, 7, -1);
  const __m128i mid = _mm_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 4, -1, 5, -1, 6, -1, 7, -1);
  const __m128i right = _mm_setr_epi8(0, -1, 2, -1, 3, -1, 4, -1, 5, -1, 6, -1, 7, -1, 7, -1);
  __m128i t[8];
  for (int r = 0; r < 8; ++r) {
    const __m128i v = ownLoad8(ownRowPtr(pSrc, srcStep, r));
    const __m128i m = _mm_shuffle_epi8(v, mid);
    t[r] = _mm_add_epi16(_mm_add_epi16(_mm_shuffle_epi8(v, left), _mm_shuffle_epi8(v, right)), _mm_add_epi16(m, m));
  }
  const __m128i eight = _mm_set1_epi16(8);
  for (int r = 0; r < 8; r += 2) {
    __m128i o[2];
    for (int k = 0; k < 2; ++k) {
      const int y = r + k;
      const bool edge = y == 0 || y == 7;
      const __m128i up = t[edge ? y : y - 1], down = t[edge ? y : y + 1];
      const __m128i sum = _mm_add_epi16(_mm_add_epi16(up, down), _mm_add_epi16(t[y], t[y]));
      o[k] = _mm_srli_epi16(_mm_add_epi16(sum, eight), 4);
    }
    const __m128i packed = _mm_packus_epi16(o[0], o[1]);
    ownStore8(ownRowPtr(pDst, dstStep, r), packed);
    ownStore8Hi(ownRowPtr(pDst, dstStep, r + 1), packed);
  }
}
