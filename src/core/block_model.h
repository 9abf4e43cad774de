// The scalar model of the generic 8-bit block kernels.
//
// One model per arithmetic, templated over block size, half-sample position
// and rounding; the scalar twins (block_*_scalar.cpp) are its instances.
// They compute exactly what the SIMD kernels compute and touch exactly the
// same bytes. 16-bit samples are moved with memcpy, since odd byte steps
// leave them unaligned.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/block_sums.h"
#include "core/common.h"

template <class T>
QXV_INLINE T ownLoadSample(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}
template <class T>
QXV_INLINE void ownStoreSample(void* p, T v) {
  std::memcpy(p, &v, sizeof(T));
}

// ---------------------------------------------------------------------------
// Half-sample prediction. Pos bit 0: half a sample right, bit 1: half a
// sample down; R = 1 rounds down. row1 is the next source row in step order
// and is only read for the vertical positions.
template <int Pos, int R>
QXV_INLINE uint8_t ownHpelSampleModel(const uint8_t* row0, const uint8_t* row1, int x) {
  static_assert(Pos >= 0 && Pos <= 3 && (R == 0 || R == 1));
  if constexpr (Pos == 0) {
    (void)row1;
    return row0[x];
  } else if constexpr (Pos == 1) {
    (void)row1;
    return static_cast<uint8_t>((row0[x] + row0[x + 1] + 1 - R) >> 1);
  } else if constexpr (Pos == 2) {
    return static_cast<uint8_t>((row0[x] + row1[x] + 1 - R) >> 1);
  } else {
    return static_cast<uint8_t>((row0[x] + row0[x + 1] + row1[x] + row1[x + 1] + 2 - R) >> 2);
  }
}

// Visits the prediction of every sample of a W x H block, row by row.
template <int W, int H, int Pos, int R, class F>
QXV_INLINE void ownForEachHpelModel(const uint8_t* pSrc, int32_t srcStep, F f) {
  for (int y = 0; y < H; ++y) {
    const uint8_t* row0 = ownRowPtr(pSrc, srcStep, y);
    const uint8_t* row1 = (Pos & 2) ? ownRowPtr(pSrc, srcStep, y + 1) : row0;
    for (int x = 0; x < W; ++x) f(x, y, ownHpelSampleModel<Pos, R>(row0, row1, x));
  }
}

template <int W, int H, int Pos, int R>
void ownCopyHPModel(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
  ownForEachHpelModel<W, H, Pos, R>(pSrc, srcStep,
                                    [&](int x, int y, uint8_t p) { ownRowPtr(pDst, dstStep, y)[x] = p; });
}

// ---------------------------------------------------------------------------
// Averages: (s + t + 1) >> 1, after the prediction's own rounding.
QXV_INLINE uint8_t ownAvgModel(int s, int t) { return static_cast<uint8_t>((s + t + 1) >> 1); }

template <int W, int H, int Pos, int R>
void ownInterpolateAverageModel(const uint8_t* pSrc, int32_t srcStep, uint8_t* pSrcDst, int32_t srcDstStep) {
  ownForEachHpelModel<W, H, Pos, R>(pSrc, srcStep, [&](int x, int y, uint8_t p) {
    uint8_t* d = ownRowPtr(pSrcDst, srcDstStep, y) + x;
    *d = ownAvgModel(p, *d);
  });
}

template <int W, int H>
void ownAverage3Model(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step, uint8_t* pDst,
                      int32_t dstStep) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      ownRowPtr(pDst, dstStep, y)[x] = ownAvgModel(ownRowPtr(pSrc1, src1Step, y)[x], ownRowPtr(pSrc2, src2Step, y)[x]);
}

// ---------------------------------------------------------------------------
// Residual addition: the 16-bit sum saturates, then clamps to 0..255.
QXV_INLINE uint8_t ownAddClampedModel(uint8_t base, int16_t addend) {
  return ownClampU8(ownSat16(static_cast<int32_t>(base) + addend));
}

template <int Pos, int R>
void ownAddHPModel(const int16_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint8_t* pDst,
                   int32_t dstStep) {
  ownForEachHpelModel<8, 8, Pos, R>(pRef, refStep, [&](int x, int y, uint8_t p) {
    const int16_t w = ownLoadSample<int16_t>(ownRowPtr(pSrc, srcStep, y) + x);
    ownRowPtr(pDst, dstStep, y)[x] = ownAddClampedModel(p, w);
  });
}

inline void ownAddInPlaceModel(const int16_t* pSrc, int32_t srcStep, uint8_t* pSrcDst, int32_t srcDstStep) {
  ownAddHPModel<0, 0>(pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep);
}

inline void ownAddCModel(int16_t value, uint8_t* pSrcDst, int32_t srcDstStep) {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* d = ownRowPtr(pSrcDst, srcDstStep, y) + x;
      *d = ownAddClampedModel(*d, value);
    }
}

// ---------------------------------------------------------------------------
// Differences of 8- or 16-bit samples, wrapped to 16 bits (exact for 8-bit
// samples). Pitch is the byte distance of horizontal neighbours in units of
// T: 1 for one channel, 2 for one component of an interleaved pair.
template <class T, int Pitch = 1>
QXV_INLINE int16_t ownDiffAtModel(const T* pSrc1, int32_t src1Step, const T* pSrc2, int32_t src2Step, int x, int y) {
  const int a = ownLoadSample<T>(ownRowPtr(pSrc1, src1Step, y) + Pitch * x);
  const int b = ownLoadSample<T>(ownRowPtr(pSrc2, src2Step, y) + x);
  return ownWrap16(a - b);
}

template <class T, int W, int H>
void ownSubModel(const T* pSrc1, int32_t src1Step, const T* pSrc2, int32_t src2Step, int16_t* pDst, int32_t dstStep) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      ownStoreSample(ownRowPtr(pDst, dstStep, y) + x, ownDiffAtModel<T>(pSrc1, src1Step, pSrc2, src2Step, x, y));
}

inline void ownSubSADModel(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                           int16_t* pDst, int32_t dstStep, int32_t* pSAD) {
  ownSubModel<uint8_t, 8, 8>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  int32_t sad = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) sad += std::abs(ownDiffAtModel<uint8_t>(pSrc1, src1Step, pSrc2, src2Step, x, y));
  ownStoreSample(pSAD, sad);
}

// Sums of the differences of each 4x4 block of an N x N area, blocks in
// raster order, and (when pDiff is not null) the differences as consecutive
// 4x4 blocks: element 16k + 4r + c. S is the sum type; the sums are exact.
template <class T, class S, int N, int Pitch = 1>
void ownSumsDiffModel(const T* pSrc, int32_t srcStep, const T* pPred, int32_t predStep, S* pSums, int16_t* pDiff) {
  constexpr int kBlocksPerRow = N / 4;
  for (int k = 0; k < kBlocksPerRow * kBlocksPerRow; ++k) {
    const int x0 = 4 * (k % kBlocksPerRow), y0 = 4 * (k / kBlocksPerRow);
    int32_t sum = 0;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) {
        const int16_t d = ownDiffAtModel<T, Pitch>(pSrc, srcStep, pPred, predStep, x0 + c, y0 + r);
        if (pDiff) ownStoreSample(pDiff + 16 * k + 4 * r + c, d);
        sum += d;
      }
    ownStoreSample(pSums + k, static_cast<S>(sum));
  }
}

template <int N>
void ownSumsDiff16uModel(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pPred, int32_t predStep, int32_t* pSums,
                         int16_t* pDiff) {
  ownSumsDiffModel<uint16_t, int32_t, N>(pSrc, ownHalvedStepBytes(srcStep), pPred, ownHalvedStepBytes(predStep), pSums,
                                         pDiff);
}

inline void ownSumsDiffC2P2Model(const uint8_t* pSrcUV, int32_t srcStep, const uint8_t* pPredU, int32_t predStepU,
                                 const uint8_t* pPredV, int32_t predStepV, int16_t* pSumsU, int16_t* pDiffU,
                                 int16_t* pSumsV, int16_t* pDiffV) {
  const bool diffs = pDiffU && pDiffV;
  ownSumsDiffModel<uint8_t, int16_t, 8, 2>(pSrcUV, srcStep, pPredU, predStepU, pSumsU, diffs ? pDiffU : nullptr);
  ownSumsDiffModel<uint8_t, int16_t, 8, 2>(pSrcUV + 1, srcStep, pPredV, predStepV, pSumsV, diffs ? pDiffV : nullptr);
}
