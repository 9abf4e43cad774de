// SSSE3 kernels of AVS weighted prediction and their table.
#include <tmmintrin.h>

#include "avs/weighted_pred.h"
#include "core/simd.h"

namespace {

// Eight samples (widened) through the 16-bit steps of weighted_pred.h.
QXV_INLINE __m128i weigh(__m128i s, __m128i scale, __m128i offset) {
  const __m128i p = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, scale), _mm_set1_epi16(16)), 5);
  return _mm_adds_epi16(p, offset);
}

}  // namespace

template <int W>
void ownqxviWeightPrediction_AVS(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int32_t height,
                                 int32_t scale, int32_t offset) {
  const __m128i k = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(scale)));
  const __m128i o = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(offset)));
  const __m128i zero = _mm_setzero_si128();
  for (int64_t y = 0; y < height; ++y, src += srcStep, dst += dstStep) {
    if constexpr (W == 16) {
      const __m128i s = ownLoad16(src);
      ownStore16(dst, _mm_packus_epi16(weigh(_mm_unpacklo_epi8(s, zero), k, o),
                                       weigh(_mm_unpackhi_epi8(s, zero), k, o)));
    } else {
      const __m128i s = W == 8 ? ownLoad8(src) : ownLoad4(src);
      const __m128i v = weigh(_mm_unpacklo_epi8(s, zero), k, o);
      if constexpr (W == 8) {
        ownStore8(dst, _mm_packus_epi16(v, v));
      } else {
        ownStore4(dst, _mm_packus_epi16(v, v));
      }
    }
  }
}

constexpr std::array<ownWeightPredictionKernel*, 3> WeightPredictionTable_AVS = {
    &ownqxviWeightPrediction_AVS<4>, &ownqxviWeightPrediction_AVS<8>, &ownqxviWeightPrediction_AVS<16>};
