// SSSE3 kernels of the global motion vector sums (four columns per step in
// 32-bit lanes) and the sprite brightness (eight samples per step, 16-bit
// products combined into 32 bits, then the scalar model's tail).
#include <tmmintrin.h>

#include "core/simd.h"
#include "mpeg4/warp_spec.h"
#include "mpeg4/warp_spec_model.h"

namespace {

// Adds the four lanes, wrapping to 32 bits: the first step adds the swapped 64-bit halves, the
// second the swapped neighbours, so 1, 2, 3, 4 becomes 4, 6, 4, 6 and then 10 in every lane.
QXV_INLINE int32_t laneSum(__m128i v) {
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(v);
}

}  // namespace

void ownqxviGlobalMVSums_MPEG4(const int32_t* laneSteps, int32_t startF, int32_t startG, int32_t shift, int32_t* pSumF,
                               int32_t* pSumG) {
  // The result matches the scalar twin only if laneSteps holds the row step in all lanes of 0..7,
  // four column steps in 8..15, and 0, 1, 2, 3 column steps in 16..19 (F) and 20..23 (G).
  const __m128i rowF = ownLoad16(laneSteps), rowG = ownLoad16(laneSteps + 4);
  const __m128i col4F = ownLoad16(laneSteps + 8), col4G = ownLoad16(laneSteps + 12);
  const __m128i count = _mm_cvtsi32_si128(shift < 0 ? 0 : shift);  // counts above 31 fill with the sign
  __m128i f = _mm_add_epi32(_mm_set1_epi32(startF), ownLoad16(laneSteps + 16));
  __m128i g = _mm_add_epi32(_mm_set1_epi32(startG), ownLoad16(laneSteps + 20));
  __m128i sumF = _mm_setzero_si128(), sumG = _mm_setzero_si128();
  for (int l = 0; l < 16; ++l) {
    __m128i cf = f, cg = g;
    for (int k = 0; k < 4; ++k) {
      sumF = _mm_add_epi32(sumF, _mm_sra_epi32(cf, count));
      sumG = _mm_add_epi32(sumG, _mm_sra_epi32(cg, count));
      cf = _mm_add_epi32(cf, col4F);
      cg = _mm_add_epi32(cg, col4G);
    }
    // Advances from the row start, not from cf, which has already moved 16 columns on.
    f = _mm_add_epi32(f, rowF);
    g = _mm_add_epi32(g, rowG);
  }
  *pSumF = laneSum(sumF);
  *pSumG = laneSum(sumG);
}

void ownqxviChangeSpriteBrightness_MPEG4(uint8_t* pSrcDst, int32_t srcDstStep, int32_t width, int32_t height,
                                         int32_t factor) {
  const __m128i f = _mm_set1_epi16(static_cast<int16_t>(factor)), bias = _mm_set1_epi32(520);
  const __m128i zero = _mm_setzero_si128();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = ownRowPtr(pSrcDst, srcDstStep, y);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
      const __m128i p = _mm_unpacklo_epi8(ownLoad8(row + x), zero);
      // The product needs 32 bits (255 x 17899 = 4564245), so its low and high halves are computed
      // apart and interleaved below.
      const __m128i lo = _mm_mullo_epi16(p, f), hi = _mm_mulhi_epi16(p, f);
      const __m128i a = _mm_srai_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), bias), 10);
      const __m128i b = _mm_srai_epi32(_mm_add_epi32(_mm_unpackhi_epi16(lo, hi), bias), 10);
      const __m128i w = _mm_packs_epi32(a, b);
      // The two saturating packs do the clipping: negative results end as 0 and those above 255 as
      // 255.
      ownStore8(row + x, _mm_packus_epi16(w, w));
    }
    // The scaling is in place, so a last vector moved back over finished samples would scale them
    // twice; the remaining 0 to 7 go one by one.
    ownSpriteBrightnessRow(row, x, width, factor);
  }
}
