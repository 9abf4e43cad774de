// Kernels of the block differences with 4x4 sums. Rows are taken two at a
// time so that each 16-byte store of the differences holds two rows of one
// 4x4 block.
#include "core/block_sums.h"

#include "core/block_simd.h"

namespace {

// Accumulation of 8-bit differences: 16-bit column sums of the four rows of
// a block row, then pairs of columns twice by horizontal addition (at most
// 4080 in magnitude, far from the 16-bit limits).
template <int N>
struct Sums16 {
  static QXV_INLINE __m128i add(__m128i acc, __m128i d) { return _mm_add_epi16(acc, d); }
  static QXV_INLINE void store(int16_t* pSums, const __m128i* acc) {
    __m128i s = _mm_hadd_epi16(acc[0], acc[N / 8 - 1]);
    s = _mm_hadd_epi16(s, s);
    if constexpr (N == 16)
      ownStore8(pSums, s);
    else
      ownStore4(pSums, s);
  }
};

// Accumulation of wrapped 16-bit differences: sign-extended pair sums in
// 32-bit lanes, then one horizontal addition.
template <int N>
struct Sums32 {
  static QXV_INLINE __m128i add(__m128i acc, __m128i d) {
    return _mm_add_epi32(acc, _mm_madd_epi16(d, _mm_set1_epi16(1)));
  }
  static QXV_INLINE void store(int32_t* pSums, const __m128i* acc) {
    const __m128i s = _mm_hadd_epi32(acc[0], acc[N / 8 - 1]);
    if constexpr (N == 16)
      ownStore16(pSums, s);
    else
      ownStore8(pSums, s);
  }
};

// The walk shared by every kernel. rowDiff(y, d) gives the differences of
// row y in N / 8 vectors of eight 16-bit lanes (columns 8i .. 8i + 7).
template <int N, bool WithDiff, bool AlignedDiff, class Acc, class S, class RowDiff>
QXV_INLINE void sumsDiffRows(RowDiff rowDiff, S* pSums, int16_t* pDiff) {
  constexpr int kVectors = N / 8, kBlocksPerRow = N / 4;
  for (int br = 0; br < kBlocksPerRow; ++br) {
    __m128i acc[kVectors];
    for (auto& a : acc) a = _mm_setzero_si128();
    for (int r = 0; r < 4; r += 2) {
      __m128i d0[kVectors], d1[kVectors];
      rowDiff(4 * br + r, d0);
      rowDiff(4 * br + r + 1, d1);
      for (int i = 0; i < kVectors; ++i) {
        acc[i] = Acc::add(Acc::add(acc[i], d0[i]), d1[i]);
        if constexpr (WithDiff) {
          int16_t* blk = pDiff + 16 * (kBlocksPerRow * br + 2 * i) + 4 * r;
          ownStore16If<AlignedDiff>(blk, _mm_unpacklo_epi64(d0[i], d1[i]));
          ownStore16If<AlignedDiff>(blk + 16, _mm_unpackhi_epi64(d0[i], d1[i]));
        }
      }
    }
    Acc::store(pSums + kBlocksPerRow * br, acc);
  }
}

template <int N, bool WithDiff, bool Aligned>
QXV_INLINE void sumsDiff8u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPred, int32_t predStep,
                           int16_t* pSums, int16_t* pDiff) {
  sumsDiffRows<N, WithDiff, false, Sums16<N>>(
      [&](int y, __m128i* d) {
        const __m128i a = ownLoadRow<N, Aligned>(ownRowPtr(pSrc, srcStep, y));
        const __m128i b = ownLoadRow<N, Aligned>(ownRowPtr(pPred, predStep, y));
        d[0] = ownDiffLo_8u16s(a, b);
        if constexpr (N == 16) d[1] = ownDiffHi_8u16s(a, b);
      },
      pSums, pDiff);
}

// The 16x16 kernels load whole rows aligned when both planes allow it.
template <int N, bool WithDiff>
QXV_INLINE void sumsDiff8uKernel(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPred, int32_t predStep,
                                 int16_t* pSums, int16_t* pDiff) {
  if constexpr (N == 16)
    if (ownRowsAligned16(pSrc, srcStep) && ownRowsAligned16(pPred, predStep))
      return sumsDiff8u<N, WithDiff, true>(pSrc, srcStep, pPred, predStep, pSums, pDiff);
  sumsDiff8u<N, WithDiff, false>(pSrc, srcStep, pPred, predStep, pSums, pDiff);
}

template <int N, bool WithDiff, bool Aligned>
QXV_INLINE void sumsDiff16u(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pPred, int32_t predStep,
                            int32_t* pSums, int16_t* pDiff) {
  sumsDiffRows<N, WithDiff, Aligned, Sums32<N>>(
      [&](int y, __m128i* d) {
        const uint16_t* a = ownRowPtr(pSrc, srcStep, y);
        const uint16_t* b = ownRowPtr(pPred, predStep, y);
        for (int i = 0; i < N / 8; ++i) d[i] = _mm_sub_epi16(ownLoad16If<Aligned>(a + 8 * i), ownLoad16If<Aligned>(b + 8 * i));
      },
      pSums, pDiff);
}

template <int N>
QXV_INLINE void sumsDiff16uKernel(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pPred, int32_t predStep,
                                  int32_t* pSums, int16_t* pDiff) {
  srcStep = ownHalvedStepBytes(srcStep);
  predStep = ownHalvedStepBytes(predStep);
  const bool aligned = ownRowsAligned16(pSrc, srcStep) && ownRowsAligned16(pPred, predStep) && ownRowsAligned16(pDiff, 0);
  if (!pDiff)
    aligned ? sumsDiff16u<N, false, true>(pSrc, srcStep, pPred, predStep, pSums, pDiff)
            : sumsDiff16u<N, false, false>(pSrc, srcStep, pPred, predStep, pSums, pDiff);
  else
    aligned ? sumsDiff16u<N, true, true>(pSrc, srcStep, pPred, predStep, pSums, pDiff)
            : sumsDiff16u<N, true, false>(pSrc, srcStep, pPred, predStep, pSums, pDiff);
}

// One component of the de-interleaved rows (U in the low eight bytes, V in
// the high eight) against its 8x8 prediction.
template <bool WithDiff>
QXV_INLINE void sumsDiffComponent(const __m128i* rows, bool high, const uint8_t* pPred, int32_t predStep,
                                  int16_t* pSums, int16_t* pDiff) {
  sumsDiffRows<8, WithDiff, false, Sums16<8>>(
      [&](int y, __m128i* d) {
        const __m128i s = high ? _mm_unpackhi_epi64(rows[y], rows[y]) : rows[y];
        d[0] = ownDiffLo_8u16s(s, ownLoad8(ownRowPtr(pPred, predStep, y)));
      },
      pSums, pDiff);
}

template <bool Aligned>
QXV_INLINE void deinterleaveRows(const uint8_t* pSrcUV, int32_t srcStep, __m128i* rows) {
  const __m128i split = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  for (int y = 0; y < 8; ++y) rows[y] = _mm_shuffle_epi8(ownLoad16If<Aligned>(ownRowPtr(pSrcUV, srcStep, y)), split);
}

}  // namespace

void ownqxviSumsDiff16x16Blocks4x4_8u16s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPred,
                                         int32_t predStep, int16_t* pSums, int16_t* pDiff) {
  sumsDiff8uKernel<16, true>(pSrc, srcStep, pPred, predStep, pSums, pDiff);
}

void ownqxviSumsDiff8x8Blocks4x4_8u16s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPred, int32_t predStep,
                                       int16_t* pSums, int16_t* pDiff) {
  sumsDiff8uKernel<8, true>(pSrc, srcStep, pPred, predStep, pSums, pDiff);
}

void ownqxviSums16x16Blocks4x4_8u16s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPred, int32_t predStep,
                                     int16_t* pSums) {
  sumsDiff8uKernel<16, false>(pSrc, srcStep, pPred, predStep, pSums, nullptr);
}

void ownqxviSums8x8Blocks4x4_8u16s(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPred, int32_t predStep,
                                   int16_t* pSums) {
  sumsDiff8uKernel<8, false>(pSrc, srcStep, pPred, predStep, pSums, nullptr);
}

void ownqxviSumsDiff16x16Blocks4x4_16u32s(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pPred,
                                          int32_t predStep, int32_t* pSums, int16_t* pDiff) {
  sumsDiff16uKernel<16>(pSrc, srcStep, pPred, predStep, pSums, pDiff);
}

void ownqxviSumsDiff8x8Blocks4x4_16u32s(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pPred,
                                        int32_t predStep, int32_t* pSums, int16_t* pDiff) {
  sumsDiff16uKernel<8>(pSrc, srcStep, pPred, predStep, pSums, pDiff);
}

// Each interleaved row is loaded once and split by one byte shuffle.
void ownqxviSumsDiff8x8Blocks4x4_8u16s_C2P2(const uint8_t* pSrcUV, int32_t srcStep, const uint8_t* pPredU,
                                            int32_t predStepU, const uint8_t* pPredV, int32_t predStepV,
                                            int16_t* pSumsU, int16_t* pDiffU, int16_t* pSumsV, int16_t* pDiffV) {
  __m128i rows[8];
  if (ownRowsAligned16(pSrcUV, srcStep))
    deinterleaveRows<true>(pSrcUV, srcStep, rows);
  else
    deinterleaveRows<false>(pSrcUV, srcStep, rows);
  if (pDiffU && pDiffV) {
    sumsDiffComponent<true>(rows, false, pPredU, predStepU, pSumsU, pDiffU);
    sumsDiffComponent<true>(rows, true, pPredV, predStepV, pSumsV, pDiffV);
  } else {
    sumsDiffComponent<false>(rows, false, pPredU, predStepU, pSumsU, nullptr);
    sumsDiffComponent<false>(rows, true, pPredV, predStepV, pSumsV, nullptr);
  }
}
