// SSSE3 PB-frame backward prediction kernels: groups of 8 and 4 samples,
// then single samples through the scalar model.
#include "core/block_simd.h"
#include "core/simd.h"
#include "mpeg4/pb_pred.h"
#include "mpeg4/pb_pred_model.h"

namespace {

// Prediction of N samples at x of rows r0 and r1 (r1 read for Pos 2, 3).
template <int N, int Pos>
QXV_INLINE __m128i predict(const uint8_t* r0, const uint8_t* r1) {
  if constexpr (Pos == 0) {
    return ownLoadN<N>(r0);
  } else if constexpr (Pos == 1) {
    // _mm_avg_epu8 computes (a + b + 1) >> 1, the required rounding of halves upwards: 3 and 4
    // give 4.
    return _mm_avg_epu8(ownLoadN<N>(r0), ownLoadN<N>(r0 + 1));
  } else if constexpr (Pos == 2) {
    return _mm_avg_epu8(ownLoadN<N>(r0), ownLoadN<N>(r1));
  } else {
    // The four samples are summed in 16 bits because averaging two averages would round twice: 0,
    // 1, 0, 0 would give 1 instead of (1 + 2) >> 2 = 0.
    const __m128i ones = _mm_set1_epi8(1);
    auto pairs = [&](const uint8_t* p) {
      return _mm_maddubs_epi16(_mm_unpacklo_epi8(ownLoadN<N>(p), ownLoadN<N>(p + 1)), ones);
    };
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(pairs(r0), pairs(r1)), _mm_set1_epi16(2));
    const __m128i p = _mm_srli_epi16(sum, 2);
    return _mm_packus_epi16(p, p);
  }
}

template <int N, int Pos>
QXV_INLINE void group(const uint8_t* r0, const uint8_t* r1, uint8_t* d) {
  // This second average truncates, unlike the prediction: d = 10 and p = 13 give 11.
  ownStoreN<N>(d, ownAvgDown_epu8(ownLoadN<N>(d), predict<N, Pos>(r0, r1)));
}

template <int Pos>
void backPredPB(const uint8_t* pSrc, int32_t srcStep, int32_t width, int32_t height, uint8_t* pSrcDst,
                int32_t srcDstStep) {
  for (int y = 0; y < height; ++y) {
    const uint8_t* r0 = ownRowPtr(pSrc, srcStep, y);
    // Positions 0 and 1 reuse r0, so the row below the region is addressed only when the vertical
    // half is set.
    const uint8_t* r1 = (Pos & 2) ? ownRowPtr(pSrc, srcStep, y + 1) : r0;
    uint8_t* d = ownRowPtr(pSrcDst, srcDstStep, y);
    int x = 0;
    for (; x + 8 <= width; x += 8) group<8, Pos>(r0 + x, r1 + x, d + x);
    // At most seven samples remain here, so one group of four is enough: width 15 splits into 8, 4
    // and three single samples.
    if (x + 4 <= width) {
      group<4, Pos>(r0 + x, r1 + x, d + x);
      x += 4;
    }
    ownBackPredPBSamples<Pos>(r0, r1, d, x, width);
  }
}

}  // namespace

// The index is hpelPos itself; its bit 1 is what the Pos & 2 test relies on.
ownBackPredPBKernel* const BackPredPBTable_H263[4] = {backPredPB<0>, backPredPB<1>, backPredPB<2>, backPredPB<3>};
