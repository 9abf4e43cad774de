// SSSE3 kernels of AVS weighted prediction and their table.
#include <tmmintrin.h>

#include "avs/weighted_pred.h"
#include "core/simd.h"

namespace {

// Eight samples (widened) through the 16-bit steps of weighted_pred.h.
QXV_INLINE __m128i weigh(__m128i s, __m128i scale, __m128i offset) {
  // The product and the added 16 both wrap to 16 bits, and the logical shift reads the sum as
  // unsigned, so p lies in 0..2047. With s = 100 and scale = 32, 3216 >> 5 gives 100; with s = 255
  // and scale = 257, 65535 + 16 wraps to 15 and gives 0.
  const __m128i p = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, scale), _mm_set1_epi16(16)), 5);
  // Saturation keeps a large positive offset from wrapping negative, which the unsigned pack in
  // the caller would turn into 0 instead of 255.
  return _mm_adds_epi16(p, offset);
}

}  // namespace

template <int W>
void ownqxviWeightPrediction_AVS(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int32_t height,
                                 int32_t scale, int32_t offset) {
  const __m128i k = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(scale)));
  const __m128i o = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(offset)));
  const __m128i zero = _mm_setzero_si128();
  // Two rows per pass (height is even).
  const int64_t ss = srcStep, ds = dstStep;
  // An odd height would make the last pass touch one row past the block.
  for (int64_t y = 0; y < height; y += 2, src += 2 * ss, dst += 2 * ds) {
    if constexpr (W == 16) {
      const __m128i s0 = ownLoad16(src), s1 = ownLoad16(src + ss);
      const __m128i r0 = _mm_packus_epi16(weigh(_mm_unpacklo_epi8(s0, zero), k, o), weigh(_mm_unpackhi_epi8(s0, zero), k, o));
      const __m128i r1 = _mm_packus_epi16(weigh(_mm_unpacklo_epi8(s1, zero), k, o), weigh(_mm_unpackhi_epi8(s1, zero), k, o));
      ownStore16(dst, r0);
      ownStore16(dst + ds, r1);
    } else if constexpr (W == 8) {
      const __m128i r = _mm_packus_epi16(weigh(_mm_unpacklo_epi8(ownLoad8(src), zero), k, o),
                                         weigh(_mm_unpacklo_epi8(ownLoad8(src + ss), zero), k, o));
      ownStore8(dst, r);
      ownStore8(dst + ds, _mm_unpackhi_epi64(r, r));
    } else {
      // Row 0 takes bytes 0 to 3 and row 1 bytes 4 to 7, so one weigh call serves both; the 4-byte
      // shift below brings row 1 down for its store.
      const __m128i s = _mm_unpacklo_epi32(ownLoad4(src), ownLoad4(src + ss));
      const __m128i r = _mm_packus_epi16(weigh(_mm_unpacklo_epi8(s, zero), k, o), zero);
      ownStore4(dst, r);
      ownStore4(dst + ds, _mm_srli_si128(r, 4));
    }
  }
}

// Entries 0, 1 and 2 are widths 4, 8 and 16, in the order of the scalar table.
constexpr std::array<ownWeightPredictionKernel*, 3> WeightPredictionTable_AVS = {
    &ownqxviWeightPrediction_AVS<4>, &ownqxviWeightPrediction_AVS<8>, &ownqxviWeightPrediction_AVS<16>};
