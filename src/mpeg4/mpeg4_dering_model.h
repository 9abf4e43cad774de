// The one scalar model of the MPEG-4 deringing filter: the per-block
// thresholds of a macroblock with the luma adjustment, and the adaptive 3x3
// smoothing of one 8x8 block. int arithmetic (sums at most 16 * 255 + 8).
#pragma once

#include <cstdint>

#include "core/common.h"

// The luma adjustment on thr[0..3] with the luma ranges range[0..3]: all 0
// below a largest range of 16; from 64 on, blocks with a range below 32
// take the threshold of the first block of the largest range.
QXV_INLINE void ownDeringAdjust(int32_t thr[6], const int range[4]) {
  int kmax = 0;
  for (int k = 1; k < 4; ++k) kmax = range[k] > range[kmax] ? k : kmax;
  const int maxRange = range[kmax];
  if (maxRange < 16) {
    for (int k = 0; k < 4; ++k) thr[k] = 0;
  } else if (maxRange >= 64) {
    const int32_t t = thr[kmax];
    for (int k = 0; k < 4; ++k)
      if (range[k] < 32) thr[k] = t;
  }
}

// (max + min + 1) >> 1 and max - min of an 8x8 block.
QXV_INLINE void ownDeringBlockRange(const uint8_t* p, int32_t step, int32_t& thr, int& range) {
  int mx = 0, mn = 255;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const int v = ownRowPtr(p, step, y)[x];
      mx = v > mx ? v : mx;
      mn = v < mn ? v : mn;
    }
  thr = (mx + mn + 1) >> 1;
  range = mx - mn;
}

inline void ownDeringThresholdModel(const uint8_t* pY, int32_t yStep, const uint8_t* pCb, int32_t cbStep,
                                    const uint8_t* pCr, int32_t crStep, int32_t* pThr) {
  int32_t thr[6];
  int range[6];
  for (int k = 0; k < 4; ++k)
    ownDeringBlockRange(ownRowPtr(pY, yStep, 8 * (k >> 1)) + 8 * (k & 1), yStep, thr[k], range[k]);
  ownDeringBlockRange(pCb, cbStep, thr[4], range[4]);
  ownDeringBlockRange(pCr, crStep, thr[5], range[5]);
  ownDeringAdjust(thr, range);
  for (int k = 0; k < 6; ++k) pThr[k] = thr[k];
}

// Smoothing: positions whose 3x3 window lies wholly on one side of the
// threshold take the 1 2 1 filter, limited to +-maxDiff around the sample.
inline void ownDeringSmoothModel(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                 int32_t maxDiff, int32_t threshold) {
  uint8_t out[8][8];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      int ones = 0, sum = 8;
      for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
          const int v = ownRowPtr(pSrc, srcStep, y + i)[x + j];
          ones += v >= threshold;
          sum += (i == 0 ? 2 : 1) * (j == 0 ? 2 : 1) * v;
        }
      const int s = ownRowPtr(pSrc, srcStep, y)[x];
      int d = s;
      if (ones == 0 || ones == 9) {
        d = sum >> 4;
        d = d < s - maxDiff ? s - maxDiff : (d > s + maxDiff ? s + maxDiff : d);
      }
      out[y][x] = static_cast<uint8_t>(d);
    }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ownRowPtr(pDst, dstStep, y)[x] = out[y][x];
}
