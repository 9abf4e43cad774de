// Kernels of the block differences with 4x4 sums. Rows are taken two at a
// time so that each 16-byte store of the differences holds two rows of one
// 4x4 block.
#include "core/block_sums.h"

#include "core/block_simd.h"

namespace {

constexpr int kMaxBlockRows = 4;

// Accumulation of 8-bit differences: 16-bit column sums of the four rows of
// each block row, then pairs of columns twice by horizontal addition, two
// block rows per addition (at most 4080 in magnitude, far from the 16-bit
// limits).
template <int N>
struct Sums16 {
  static QXV_INLINE __m128i add(__m128i acc, __m128i d) { return _mm_add_epi16(acc, d); }
  static QXV_INLINE void store(int16_t* pSums, const __m128i (*acc)[N / 8]) {
    if constexpr (N == 8) {
      const __m128i s = _mm_hadd_epi16(acc[0][0], acc[1][0]);
      ownStore8(pSums, _mm_hadd_epi16(s, s));
    } else {
      for (int br = 0; br < 4; br += 2) {
        const __m128i a = _mm_hadd_epi16(acc[br][0], acc[br][1]), b = _mm_hadd_epi16(acc[br + 1][0], acc[br + 1][1]);
        ownStore16(pSums + 4 * br, _mm_hadd_epi16(a, b));
      }
    }
  }
};

// Accumulation of wrapped 16-bit differences: sign-extended pair sums in
// 32-bit lanes, then one horizontal addition per four blocks.
template <int N>
struct Sums32 {
  static QXV_INLINE __m128i add(__m128i acc, __m128i d) {
    return _mm_add_epi32(acc, _mm_madd_epi16(d, _mm_set1_epi16(1)));
  }
  static QXV_INLINE void store(int32_t* pSums, const __m128i (*acc)[N / 8]) {
    if constexpr (N == 8)
      ownStore16(pSums, _mm_hadd_epi32(acc[0][0], acc[1][0]));
    else
      for (int br = 0; br < 4; ++br) ownStore16(pSums + 4 * br, _mm_hadd_epi32(acc[br][0], acc[br][1]));
  }
};

// The walk shared by every kernel that forms the differences. rowDiff(y, d)
// gives the differences of row y in N / 8 vectors of eight 16-bit lanes
// (columns 8i .. 8i + 7).
template <int N, bool WithDiff, bool AlignedDiff, class Acc, class S, class RowDiff>
QXV_INLINE void sumsDiffRows(RowDiff rowDiff, S* pSums, int16_t* pDiff) {
  constexpr int kVectors = N / 8, kBlocksPerRow = N / 4;
  __m128i acc[kMaxBlockRows][kVectors];
  for (int br = 0; br < kBlocksPerRow; ++br) {
    for (auto& a : acc[br]) a = _mm_setzero_si128();
    for (int r = 0; r < 4; r += 2) {
      __m128i d0[kVectors], d1[kVectors];
      rowDiff(4 * br + r, d0);
      rowDiff(4 * br + r + 1, d1);
      for (int i = 0; i < kVectors; ++i) {
        acc[br][i] = Acc::add(Acc::add(acc[br][i], d0[i]), d1[i]);
        if constexpr (WithDiff) {
          int16_t* blk = pDiff + 16 * (kBlocksPerRow * br + 2 * i) + 4 * r;
          ownStore16If<AlignedDiff>(blk, _mm_unpacklo_epi64(d0[i], d1[i]));
          ownStore16If<AlignedDiff>(blk + 16, _mm_unpackhi_epi64(d0[i], d1[i]));
        }
      }
    }
  }
  Acc::store(pSums, acc);
}

// Sums only, 8-bit samples: each block's sum of source samples less its sum
// of prediction samples, both by sums of absolute differences against zero
// (exact: at most 4080 each). Two rows are interleaved by 32-bit groups so
// that each 64-bit half holds four columns of both rows, one block's share:
// vector i of block row br holds blocks 2i (low half) and 2i + 1 (high half).
template <int N, bool Aligned>
QXV_INLINE void blockRowSums(const OwnRowAddress<const uint8_t>& p, int br, __m128i* sums) {
  const __m128i zero = _mm_setzero_si128();
  __m128i row[4];
  for (int r = 0; r < 4; ++r) row[r] = ownLoadRow<N, Aligned>(p.row(4 * br + r));
  sums[0] = _mm_add_epi32(_mm_sad_epu8(_mm_unpacklo_epi32(row[0], row[1]), zero),
                          _mm_sad_epu8(_mm_unpacklo_epi32(row[2], row[3]), zero));
  if constexpr (N == 16)
    sums[1] = _mm_add_epi32(_mm_sad_epu8(_mm_unpackhi_epi32(row[0], row[1]), zero),
                            _mm_sad_epu8(_mm_unpackhi_epi32(row[2], row[3]), zero));
}

// The four sums of blocks 2i and 2i + 1 of two vectors, source less
// prediction, as 32-bit lanes in block order.
QXV_INLINE __m128i blockSumPairs(__m128i src0, __m128i pred0, __m128i src1, __m128i pred1) {
  const __m128i d0 = _mm_sub_epi32(src0, pred0), d1 = _mm_sub_epi32(src1, pred1);
  return _mm_castps_si128(
      _mm_shuffle_ps(_mm_castsi128_ps(d0), _mm_castsi128_ps(d1), _MM_SHUFFLE(2, 0, 2, 0)));
}

template <int N, bool Aligned>
QXV_INLINE void sums8u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pPred, int32_t predStep,
                       int16_t* pSums) {
  constexpr int kBlockRows = N / 4, kVectors = N / 8;
  const OwnRowAddress<const uint8_t> src(pSrc, srcStep), pred(pPred, predStep);
  __m128i s[kBlockRows][kVectors], p[kBlockRows][kVectors];
  for (int br = 0; br < kBlockRows; ++br) {
    blockRowSums<N, Aligned>(src, br, s[br]);
    blockRowSums<N, Aligned>(pred, br, p[br]);
  }
  if constexpr (N == 8) {
    const __m128i d = blockSumPairs(s[0][0], p[0][0], s[1][0], p[1][0]);
    ownStore8(pSums, _mm_packs_epi32(d, d));
  } else {
    for (int br = 0; br < kBlockRows; br += 2) {
      const __m128i a = blockSumPairs(s[br][0], p[br][0], s[br][1], p[br][1]);
      const __m128i b = blockSumPairs(s[br + 1][0], p[br + 1][0], s[br + 1][1], p[br + 1][1]);
      ownStore16(pSums + 4 * br, _mm_packs_epi32(a, b));
    }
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
  const bool aligned = N == 16 && ownRowsAligned16(pSrc, srcStep) && ownRowsAligned16(pPred, predStep);
  ownAlignedPath(aligned, [&](auto a) {
    if constexpr (WithDiff)
      sumsDiff8u<N, true, decltype(a)::value>(pSrc, srcStep, pPred, predStep, pSums, pDiff);
    else
      sums8u<N, decltype(a)::value>(pSrc, srcStep, pPred, predStep, pSums);
  });
}

template <int N, bool Aligned>
QXV_INLINE void sumsDiff16u(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pPred, int32_t predStep,
                            int32_t* pSums, int16_t* pDiff) {
  sumsDiffRows<N, true, Aligned, Sums32<N>>(
      [&](int y, __m128i* d) {
        const uint16_t* a = ownRowPtr(pSrc, srcStep, y);
        const uint16_t* b = ownRowPtr(pPred, predStep, y);
        for (int i = 0; i < N / 8; ++i) d[i] = _mm_sub_epi16(ownLoad16If<Aligned>(a + 8 * i), ownLoad16If<Aligned>(b + 8 * i));
      },
      pSums, pDiff);
}

// Sums only, 16-bit samples: per block row the wrapped differences of its
// four rows, their sign-extended pair sums added in 32-bit lanes. Loads at
// any alignment (as fast as aligned ones on this processor class), so that
// the path has no branch.
template <int N>
QXV_INLINE void sums16u(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pPred, int32_t predStep,
                        int32_t* pSums) {
  constexpr int kBlockRows = N / 4, kVectors = N / 8;
  const __m128i ones = _mm_set1_epi16(1);
  const OwnRowAddress<const uint8_t> a(reinterpret_cast<const uint8_t*>(pSrc), srcStep),
      b(reinterpret_cast<const uint8_t*>(pPred), predStep);
  __m128i acc[kMaxBlockRows][kVectors];
  for (int br = 0; br < kBlockRows; ++br)
    for (int i = 0; i < kVectors; ++i) {
      __m128i m[4];
      for (int r = 0; r < 4; ++r)
        m[r] = _mm_madd_epi16(
            _mm_sub_epi16(ownLoad16(a.row(4 * br + r) + 16 * i), ownLoad16(b.row(4 * br + r) + 16 * i)), ones);
      acc[br][i] = _mm_add_epi32(_mm_add_epi32(m[0], m[1]), _mm_add_epi32(m[2], m[3]));
    }
  Sums32<N>::store(pSums, acc);
}

template <int N>
QXV_INLINE void sumsDiff16uKernel(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pPred, int32_t predStep,
                                  int32_t* pSums, int16_t* pDiff) {
  srcStep = ownHalvedStepBytes(srcStep);
  predStep = ownHalvedStepBytes(predStep);
  if (!pDiff) return sums16u<N>(pSrc, srcStep, pPred, predStep, pSums);
  const bool aligned = ownRowsAligned16(pSrc, srcStep) && ownRowsAligned16(pPred, predStep) && ownIsAligned16(pDiff);
  ownAlignedPath(aligned, [&](auto a) {
    sumsDiff16u<N, decltype(a)::value>(pSrc, srcStep, pPred, predStep, pSums, pDiff);
  });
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
