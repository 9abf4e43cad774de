// The one scalar model of the motion-estimation metrics' arithmetic: the
// half-sample prediction, the SAD of a block and of a run of candidates, the
// best index of a map, the sub-block sums and the interleaved-chroma SADs.
// The scalar twins instantiate it; it touches exactly the samples that the
// kernels' contracts name. Samples are read with memcpy, so 16-bit data at
// odd byte addresses is fine.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/common.h"

// Positions by table slot: 0 the sample itself, 1 the vertical half sample
// (the row one step on), 2 the horizontal half sample (the next sample of
// the channel), 3 both.
enum : int { ownPosFF = 0, ownPosFH = 1, ownPosHF = 2, ownPosHH = 3 };

template <class T>
QXV_INLINE uint32_t ownSampleAt(const T* p, int32_t step, int x, int y) {
  T v;
  std::memcpy(&v, ownRowPtr(p, step, y) + x, sizeof(T));
  return v;
}

// Prediction of sample x of row y at position Pos; the horizontal neighbour
// lies Next samples on (2 in interleaved two-channel rows). The sums
// saturate at 65535 before the shift, which 8-bit samples never reach, so
// one formula serves both sample sizes: min(a + b + 1, 65535) >> 1 and
// min(a + b + c + d + 2, 65535) >> 2.
template <int Pos, int Next = 1, class T>
QXV_INLINE uint32_t ownPredict(const T* ref, int32_t step, int x, int y) {
  static_assert(Pos >= 0 && Pos <= 3);
  const auto sat = [](uint32_t v) { return v < 65535u ? v : 65535u; };
  const uint32_t a = ownSampleAt(ref, step, x, y);
  if constexpr (Pos == ownPosFF)
    return a;
  else if constexpr (Pos == ownPosFH)
    return sat(a + ownSampleAt(ref, step, x, y + 1) + 1) >> 1;
  else if constexpr (Pos == ownPosHF)
    return sat(a + ownSampleAt(ref, step, x + Next, y) + 1) >> 1;
  else
    return sat(a + ownSampleAt(ref, step, x + Next, y) + ownSampleAt(ref, step, x, y + 1) +
               ownSampleAt(ref, step, x + Next, y + 1) + 2) >>
           2;
}

QXV_INLINE uint32_t ownAbsDiff(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

// SAD of a W x H block against its prediction: each difference |s - p|
// (0..65535) is added as a signed 16-bit value, which changes nothing for
// 8-bit samples. |sum| <= 256 * 65535, far inside 32 bits.
template <int W, int H, int Pos, class T>
QXV_INLINE int32_t ownSADModel(const T* src, int32_t srcStep, const T* ref, int32_t refStep) {
  int32_t sum = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int32_t d =
          static_cast<int32_t>(ownAbsDiff(ownSampleAt(src, srcStep, x, y), ownPredict<Pos>(ref, refStep, x, y)));
      sum += d < 32768 ? d : d - 65536;
    }
  return sum;
}

// SAD map: pDst[i] = SAD of the W x W block against pRef + i, for i below
// n & ~7.
template <int W>
QXV_INLINE void ownSADxNModel(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                              uint16_t* pDst, int32_t n) {
  const int32_t count = n & ~7;
  for (int32_t i = 0; i < count; ++i)
    pDst[i] = static_cast<uint16_t>(ownSADModel<W, W, ownPosFF>(pSrc, srcStep, pRef + i, refStep));
}

// Lowest index of the smallest of v[0] .. v[n - 1], the entries ordered as
// unsigned or as signed 16-bit values.
template <bool Signed>
QXV_INLINE int32_t ownMinIndexModel(const uint16_t* v, int32_t n) {
  const auto key = [](uint16_t x) { return Signed ? static_cast<int32_t>(static_cast<int16_t>(x)) : int32_t{x}; };
  int32_t best = 0;
  for (int32_t i = 1; i < n; ++i)
    if (key(v[i]) < key(v[best])) best = i;
  return best;
}

// Sub-block SADs of a 16x16 block, sub-blocks B x B in raster order. 8-bit
// samples: exact sums. 16-bit samples: steps rounded down to even, each term
// |d| of the difference wrapped to a signed 16-bit value (0..32768), summed
// in 32 bits.
template <int B, class T, class S>
QXV_INLINE void ownSADBlocksModel(const T* pSrc, int32_t srcStep, const T* pRef, int32_t refStep, S* pSAD) {
  if constexpr (sizeof(T) == 2) {
    srcStep &= ~1;
    refStep &= ~1;
  }
  constexpr int kPerRow = 16 / B;
  for (int k = 0; k < kPerRow * kPerRow; ++k) pSAD[k] = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint32_t a = ownSampleAt(pSrc, srcStep, x, y), b = ownSampleAt(pRef, refStep, x, y);
      const int32_t d = static_cast<int16_t>(static_cast<uint16_t>(a - b));
      pSAD[(y / B) * kPerRow + x / B] = static_cast<S>(pSAD[(y / B) * kPerRow + x / B] + (d < 0 ? -d : d));
    }
}

// SADs of the two channels of an 8x8 interleaved block (16 bytes a row)
// against the prediction at Pos, whose horizontal neighbour is 2 bytes on.
template <int Pos>
QXV_INLINE void ownSAD8x8C2Model(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                 int32_t* pSad0, int32_t* pSad1) {
  int32_t sum[2] = {0, 0};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      sum[x & 1] +=
          static_cast<int32_t>(ownAbsDiff(ownSampleAt(pSrc, srcStep, x, y), ownPredict<Pos, 2>(pRef, refStep, x, y)));
  *pSad0 = sum[0];
  *pSad1 = sum[1];
}
