// The one scalar model of the motion-estimation metrics' arithmetic: the
// half-sample prediction, the SAD of a block and of a run of candidates, the
// best index of a map, the sub-block sums, the interleaved-chroma SADs, the
// Hadamard sums, squared differences, the integer parts of the variances,
// the mean absolute deviation, frame and field SADs and edge counts.
// The scalar twins instantiate it; it touches exactly the samples that the
// kernels' contracts name. Samples are read with memcpy, so 16-bit data at
// odd byte addresses is fine.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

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

// ---------------------------------------------------------------------------
// SATD: Hadamard butterflies in 32-bit arithmetic (coefficients stay below
// 2^22, sums below 2^28: no overflow).

// In place, the unnormalised 4- and 8-point Hadamard transforms of v[0],
// v[s], v[2s], ...
QXV_INLINE void ownHadamard4(int32_t* v, int s) {
  const int32_t a = v[0] + v[s], b = v[0] - v[s], c = v[2 * s] + v[3 * s], d = v[2 * s] - v[3 * s];
  v[0] = a + c;
  v[s] = b + d;
  v[2 * s] = a - c;
  v[3 * s] = b - d;
}
QXV_INLINE void ownHadamard8(int32_t* v, int s) {
  for (int half = 1; half < 8; half *= 2)
    for (int i = 0; i < 8; ++i)
      if ((i & half) == 0) {
        const int32_t a = v[i * s], b = v[(i + half) * s];
        v[i * s] = a + b;
        v[(i + half) * s] = a - b;
      }
}

// The difference s - r of one sample: exact for 8-bit samples, its low 16
// bits read as a signed value for 16-bit samples.
template <class T>
QXV_INLINE int32_t ownSampleDiff(const T* src, int32_t srcStep, const T* ref, int32_t refStep, int x, int y) {
  const uint32_t d = ownSampleAt(src, srcStep, x, y) - ownSampleAt(ref, refStep, x, y);
  if constexpr (sizeof(T) == 1)
    return static_cast<int32_t>(d);
  else
    return static_cast<int16_t>(static_cast<uint16_t>(d));
}

// Sum of |coefficients| of every N x N sub-block (N = 4 or 8) of a W x H
// difference block.
template <int N, int W, int H, class T>
QXV_INLINE int32_t ownSATDModel(const T* src, int32_t srcStep, const T* ref, int32_t refStep) {
  int32_t total = 0;
  for (int by = 0; by < H; by += N)
    for (int bx = 0; bx < W; bx += N) {
      int32_t d[N * N];
      for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) d[N * y + x] = ownSampleDiff(src, srcStep, ref, refStep, bx + x, by + y);
      const auto transform = [](int32_t* v, int s) {
        if constexpr (N == 4)
          ownHadamard4(v, s);
        else
          ownHadamard8(v, s);
      };
      for (int i = 0; i < N; ++i) transform(d + N * i, 1);  // rows
      for (int i = 0; i < N; ++i) transform(d + i, N);      // columns
      for (int32_t c : d) total += c < 0 ? -c : c;
    }
  return total;
}

// ---------------------------------------------------------------------------
// Squared differences (every sum at most 16,646,400).

template <int W, int H, int Pos>
QXV_INLINE int32_t ownSSDModel(const uint8_t* src, int32_t srcStep, const uint8_t* ref, int32_t refStep) {
  int32_t sum = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int32_t d = static_cast<int32_t>(ownPredict<Pos>(ref, refStep, x, y)) -
                        static_cast<int32_t>(ownSampleAt(src, srcStep, x, y));
      sum += d * d;
    }
  return sum;
}

// Two references: p = (p1 + p2 + 1) >> 1 of the two rounded predictions.
template <int Pos1, int Pos2>
QXV_INLINE int32_t ownSqrDiffBModel(const uint8_t* src, int32_t srcStep, const uint8_t* ref1, int32_t step1,
                                    const uint8_t* ref2, int32_t step2) {
  int32_t sum = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint32_t p = (ownPredict<Pos1>(ref1, step1, x, y) + ownPredict<Pos2>(ref2, step2, x, y) + 1) >> 1;
      const int32_t d = static_cast<int32_t>(p) - static_cast<int32_t>(ownSampleAt(src, srcStep, x, y));
      sum += d * d;
    }
  return sum;
}

// ---------------------------------------------------------------------------
// Sums for the variances.

// Sum S and sum of squares Q of an 8x8 block. 16-bit samples: each column's
// samples are added rows 0..7 with 16-bit saturation after every addition,
// then the column sums; Q is exact (64 bits).
template <class T>
QXV_INLINE void ownSums8x8Model(const T* src, int32_t srcStep, int32_t& S, int64_t& Q) {
  S = 0;
  Q = 0;
  for (int x = 0; x < 8; ++x) {
    int32_t column = 0;
    for (int y = 0; y < 8; ++y) {
      int32_t v;
      if constexpr (std::is_signed_v<T>)
        v = static_cast<int16_t>(ownSampleAt(src, srcStep, x, y));
      else
        v = static_cast<int32_t>(ownSampleAt(src, srcStep, x, y));
      column += v;
      if constexpr (std::is_signed_v<T>) column = ownSat16(column);
      Q += static_cast<int64_t>(v) * v;
    }
    S += column;
  }
}

// Q - floor(S^2 / 256) of a 16x16 block, S^2 formed in 64 bits.
QXV_INLINE int32_t ownVariance16x16Model(const uint8_t* src, int32_t srcStep) {
  int64_t S = 0, Q = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int64_t v = ownSampleAt(src, srcStep, x, y);
      S += v;
      Q += v * v;
    }
  return static_cast<int32_t>(Q - S * S / 256);
}

// Residual means and variances of the two 8x8 blocks of band `band` (rows
// 8 * band .. 8 * band + 7 of a 16-wide block) from their sums: D[k] = sum of
// (s - p)^2, P[k] = sum of p, pSrcSum[2 * band + k] the caller's source sum;
// m = (srcSum - P) / 8 truncated toward zero, all in 64 bits. Both source
// sums are read first, then both pMean entries written, then both pVar.
QXV_INLINE void ownStoreResidualBand(int band, const int64_t* D, const int64_t* P, const int32_t* pSrcSum,
                                     int32_t* pVar, int32_t* pMean) {
  const int64_t m[2] = {(pSrcSum[2 * band] - P[0]) / 8, (pSrcSum[2 * band + 1] - P[1]) / 8};
  pMean[2 * band] = static_cast<int32_t>(m[0]);
  pMean[2 * band + 1] = static_cast<int32_t>(m[1]);
  for (int k = 0; k < 2; ++k)
    pVar[2 * band + k] = D[k] > m[k] * m[k] ? static_cast<int32_t>((D[k] - m[k] * m[k]) / 64) : 0;
}

// Residual variance and scaled mean of the 8x8 blocks of a 16 x H block
// (H = 16 or 8) against the prediction at Pos; pMean of every block first,
// then pVar, band by band.
template <int H, int Pos>
QXV_INLINE void ownVarMeanDiffModel(const uint8_t* src, int32_t srcStep, const uint8_t* ref, int32_t refStep,
                                    const int32_t* pSrcSum, int32_t* pVar, int32_t* pMean) {
  for (int band = 0; band < H / 8; ++band) {
    int64_t D[2] = {0, 0}, P[2] = {0, 0};
    for (int y = 8 * band; y < 8 * band + 8; ++y)
      for (int x = 0; x < 16; ++x) {
        const int64_t p = ownPredict<Pos>(ref, refStep, x, y);
        const int64_t d = static_cast<int64_t>(ownSampleAt(src, srcStep, x, y)) - p;
        D[x / 8] += d * d;
        P[x / 8] += p;
      }
    ownStoreResidualBand(band, D, P, pSrcSum, pVar, pMean);
  }
}

// ---------------------------------------------------------------------------
// Mean absolute deviation: m = (S + n / 2) >> log2(n), then the sum of
// |x - m| over the N x N block (n = N * N).
template <int N>
QXV_INLINE int32_t ownMeanAbsDevModel(const uint8_t* src, int32_t srcStep) {
  int32_t S = 0;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) S += static_cast<int32_t>(ownSampleAt(src, srcStep, x, y));
  const int32_t m = (S + N * N / 2) / (N * N);
  int32_t D = 0;
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) D += static_cast<int32_t>(ownAbsDiff(ownSampleAt(src, srcStep, x, y), m));
  return D;
}

// ---------------------------------------------------------------------------
// Frame and field SADs of a 16x16 block: frame pairs (y, y + 1) for
// y = 0..6 and 8..14, field pairs (y, y + 2) for y = 0..13. 16-bit samples:
// each difference modulo 65536, d, counts min(d, 65536 - d); sums in 32 bits.
template <class T>
QXV_INLINE uint32_t ownRowPairSAD(const T* src, int32_t srcStep, int y0, int y1) {
  uint32_t sum = 0;
  for (int x = 0; x < 16; ++x) {
    const uint32_t a = ownSampleAt(src, srcStep, x, y0), b = ownSampleAt(src, srcStep, x, y1);
    if constexpr (sizeof(T) == 1) {
      sum += ownAbsDiff(a, b);
    } else {
      const uint32_t d = (a - b) & 0xFFFF;
      sum += d < 65536 - d ? d : 65536 - d;
    }
  }
  return sum;
}
template <class T>
QXV_INLINE void ownFrameFieldModel(const T* src, int32_t srcStep, int32_t* pFrame, int32_t* pField) {
  uint32_t frame = 0, field = 0;
  for (int y = 0; y < 14; ++y) {
    frame += ownRowPairSAD(src, srcStep, y < 7 ? y : y + 1, y < 7 ? y + 1 : y + 2);
    field += ownRowPairSAD(src, srcStep, y, y + 2);
  }
  *pFrame = static_cast<int32_t>(frame);
  *pField = static_cast<int32_t>(field);
}

// ---------------------------------------------------------------------------
// Edge counts: 1 when more than `limit` of the pixels of rows and columns
// 0..14 differ from their right or lower neighbour by more than T, else 0.
template <class T>
QXV_INLINE uint32_t ownEdgesModel(const T* src, int32_t srcStep, uint32_t threshold, int32_t limit) {
  int32_t count = 0;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x) {
      const uint32_t p = ownSampleAt(src, srcStep, x, y);
      if (ownAbsDiff(p, ownSampleAt(src, srcStep, x + 1, y)) > threshold ||
          ownAbsDiff(p, ownSampleAt(src, srcStep, x, y + 1)) > threshold)
        ++count;
    }
  return count > limit ? 1u : 0u;
}
