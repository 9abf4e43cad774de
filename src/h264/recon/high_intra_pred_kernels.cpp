// SSSE3 plane predictor on 16-bit samples: the gradients in scalar 32-bit
// arithmetic, then four 32-bit lanes per step of a row, clamped through a
// saturating pack to 16 bits (exact: maxSample is below 2^15).
#include <tmmintrin.h>

#include "core/simd.h"
#include "h264/recon/high_intra_pred.h"

void ownqxviPredictIntra16x16PlaneHigh_16u(uint16_t* pBlock, ptrdiff_t step, int32_t maxSample) {
  const uint16_t* up = pBlock - step;  // up[-1] is the upper-left sample
  const auto left = [&](int y) { return y < 0 ? static_cast<int32_t>(up[-1]) : int32_t{pBlock[y * step - 1]}; };
  int32_t h = 0, v = 0;
  for (int k = 1; k <= 8; ++k) {
    h += k * (int32_t{up[7 + k]} - int32_t{up[7 - k]});
    v += k * (left(7 + k) - left(7 - k));
  }
  const int32_t a = 16 * (left(15) + int32_t{up[15]});
  const int32_t b = (5 * h + 32) >> 6, c = (5 * v + 32) >> 6;
  // Row y, lanes x = 4j .. 4j + 3: a + b (x - 7) + c (y - 7) + 16.
  const __m128i b4 = _mm_set1_epi32(4 * b);
  const __m128i ramp = _mm_setr_epi32(-7 * b, -6 * b, -5 * b, -4 * b);
  __m128i row = _mm_set1_epi32(a - 7 * c + 16);
  const __m128i cv = _mm_set1_epi32(c);
  const __m128i zero = _mm_setzero_si128(), vmax = _mm_set1_epi16(static_cast<int16_t>(maxSample));
  for (int y = 0; y < 16; ++y) {
    const __m128i x0 = _mm_add_epi32(row, ramp), x1 = _mm_add_epi32(x0, b4);
    const __m128i x2 = _mm_add_epi32(x1, b4), x3 = _mm_add_epi32(x2, b4);
    const __m128i lo = _mm_packs_epi32(_mm_srai_epi32(x0, 5), _mm_srai_epi32(x1, 5));
    const __m128i hi = _mm_packs_epi32(_mm_srai_epi32(x2, 5), _mm_srai_epi32(x3, 5));
    uint16_t* out = pBlock + y * step;
    ownStore16(out, _mm_min_epi16(_mm_max_epi16(lo, zero), vmax));
    ownStore16(out + 8, _mm_min_epi16(_mm_max_epi16(hi, zero), vmax));
    row = _mm_add_epi32(row, cv);
  }
}
