// Mosquito denoiser: block analysis, pixel filters and pixel pass (scalar,
// 32-bit arithmetic on 12x12 windows of step 12).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "postproc/denoise_mosquito.h"

namespace {

constexpr int kStep = 12;

// The middle of n <= 9 bytes, by sorting.
template <int N>
uint8_t median(uint8_t (&v)[N]) {
  std::sort(v, v + N);
  return v[N / 2];
}

uint8_t median3x3(const uint8_t* w, int r, int c) {
  uint8_t v[9];
  for (int i = 0; i < 9; ++i) v[i] = w[(r - 1 + i / 3) * kStep + c - 1 + i % 3];
  return median(v);
}

// The eight samples of the 3x3 neighbourhood without its lower-right one, >> 3.
uint8_t meanWithoutLowerRight(const uint8_t* w, int r, int c) {
  int s = 0;
  for (int i = 0; i < 8; ++i) s += w[(r - 1 + i / 3) * kStep + c - 1 + i % 3];
  return static_cast<uint8_t>(s >> 3);
}

}  // namespace

void ownqxviMosquitoSmoothWindow_8u(uint8_t* w, int32_t bw, int32_t bh) {
  static constexpr int kWeights[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
  for (int c = 0; c <= bw + 1; ++c)
    for (int r = 0; r <= bh + 1; ++r) {
      int s = 0;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += kWeights[i][j] * w[(r + i) * kStep + c + j];
      w[(r + 1) * kStep + c + 1] = static_cast<uint8_t>(s >> 4);
    }
}

ownMosquitoGradients ownqxviMosquitoAnalyseBlock_8u(const uint8_t* sm, uint8_t* map, int32_t mapStep,
                                                    const qxvDenoiseMosquitoState& s) {
  ownMosquitoGradients g{0, 0, 0};
  for (int j = 0; j < s.blockWidth; ++j)
    for (int i = 0; i < s.blockHeight; ++i) {
      auto at = [&](int r, int c) { return int{sm[(i + 1 + r) * kStep + j + 1 + c]}; };
      const int gv = -at(0, 0) - 2 * at(0, 1) - at(0, 2) + at(2, 0) + 2 * at(2, 1) + at(2, 2);
      const int gh = -at(0, 0) + at(0, 2) - 2 * at(1, 0) + 2 * at(1, 2) - at(2, 0) + at(2, 2);
      const int grad = std::abs(gv) + std::abs(gh);
      uint8_t* e = map + static_cast<ptrdiff_t>(i) * mapStep + j;
      if (grad > s.edgeThreshold) {
        ++g.edgePixels;
        *e = 2;
        if (e[-mapStep] == 0) e[-mapStep] = 1;
        if (e[-1] == 0) e[-1] = 1;
      } else {
        *e = 0;
      }
      if (grad < s.flatThreshold) ++g.flatPixels;
      g.maxGradient = std::max(g.maxGradient, grad);
    }
  return g;
}

void ownqxviMosquitoAnalyseWindows_8u(const qxvDenoiseMosquitoState& s, uint8_t* map, int32_t mapStep,
                                      int32_t* entry) {
  int moved = 0;
  for (int r = 2; r < s.blockHeight + 2; ++r)
    for (int c = 2; c < s.blockWidth + 2; ++c)
      moved += std::abs(s.curWindow[r * kStep + c] - s.prevWindow[r * kStep + c]) > s.motionPixelThreshold;
  entry[kMosquitoMoving] = moved > s.motionCountThreshold;
  ownqxviMosquitoSmoothWindow_8u(s.curWindow, s.blockWidth, s.blockHeight);
  const ownMosquitoGradients g = ownqxviMosquitoAnalyseBlock_8u(s.curWindow, map, mapStep, s);
  const int32_t others = s.blockWidth * s.blockHeight - g.edgePixels - g.flatPixels;
  entry[kMosquitoEdge] = g.edgePixels > s.edgeCountThreshold;
  entry[kMosquitoStrong] = g.maxGradient > s.strongEdgeThreshold;
  entry[kMosquitoFlat] = g.flatPixels > s.flatRatio * others && g.flatPixels > s.flatMinimum;
}

uint8_t ownqxviMosquitoPixelSmooth_8u(const uint8_t* cur, int r, int c) {
  int s = 0;
  for (int i = 0; i < 9; ++i) s += cur[(r - 1 + i / 3) * kStep + c - 1 + i % 3];
  s += 7 * cur[r * kStep + c];
  return static_cast<uint8_t>(s >> 4);
}

uint8_t ownqxviMosquitoPixelMedian_8u(const uint8_t* cur, int r, int c) {
  uint8_t m[9];
  for (int i = 0; i < 9; ++i) m[i] = median3x3(cur, r - 1 + i / 3, c - 1 + i % 3);
  return median(m);
}

uint8_t ownqxviMosquitoPixelMedianMix_8u(const uint8_t* cur, const uint8_t* prev, int r, int c) {
  uint8_t m[9] = {median3x3(cur, r, c),          median3x3(cur, r - 1, c - 1), median3x3(cur, r - 1, c + 1),
                  median3x3(cur, r + 1, c - 1),  median3x3(cur, r + 1, c + 1), median3x3(prev, r, c),
                  median3x3(prev, r, c - 1),     median3x3(prev, r - 1, c - 1), median3x3(prev, r - 1, c + 1)};
  return median(m);
}

uint8_t ownqxviMosquitoPixelMeanMix_8u(const uint8_t* cur, const uint8_t* prev, int r, int c) {
  uint8_t m[7] = {meanWithoutLowerRight(cur, r, c),         meanWithoutLowerRight(cur, r - 1, c - 1),
                  meanWithoutLowerRight(cur, r - 1, c + 1), meanWithoutLowerRight(cur, r + 1, c - 1),
                  meanWithoutLowerRight(cur, r + 1, c + 1), meanWithoutLowerRight(prev, r, c),
                  meanWithoutLowerRight(prev, r, c - 1)};
  return median(m);
}

void ownqxviFilterDenoiseMosquitoBlocks_8u(uint8_t* pDst, int32_t dstStep, int32_t bx, int32_t by,
                                           const qxvDenoiseMosquitoState& s, qxvRegionSize region,
                                           const int32_t* entry, const uint8_t* map) {
  const uint8_t* cur = s.curWindow;
  const uint8_t* prev = s.prevWindow;
  const int bw = s.blockWidth, bh = s.blockHeight;
  auto diff = [&](int r, int c) { return std::abs(cur[r * kStep + c] - prev[r * kStep + c]); };
  for (int r = 2; r < bh + 2; ++r)
    for (int c = 2; c < bw + 2; ++c) {
      int cls = 0;
      if (entry[kMosquitoFlat]) {
        const int m = diff(r, c) + diff(r, c - 1) + diff(r, c + 1) + diff(r - 1, c) + diff(r + 1, c);
        cls = m > s.strongMotionThreshold ? 2 : m > s.weakMotionThreshold ? 1 : 0;
      }
      s.classes[(r - 2) * bw + c - 2] = static_cast<uint8_t>(cls);
    }
  for (int r = 2; r < bh + 2; ++r)
    for (int c = 2; c < bw + 2; ++c) {
      const int x = bx + c - 2, y = by + r - 2;  // region position
      if (x >= region.width - 2 || y >= region.height - 2) continue;
      if (map[static_cast<ptrdiff_t>(y) * s.mapStep + x] != 0) continue;
      const int cls = s.classes[(r - 2) * bw + c - 2];
      if (cls == 2) continue;
      uint8_t v;
      if (cls == 0)
        v = ownqxviMosquitoPixelSmooth_8u(cur, r, c);
      else if (!entry[kMosquitoEdge])
        v = ownqxviMosquitoPixelMeanMix_8u(cur, prev, r, c);
      else if (entry[kMosquitoMoving])
        v = ownqxviMosquitoPixelMedian_8u(cur, r, c);
      else
        v = ownqxviMosquitoPixelMedianMix_8u(cur, prev, r, c);
      pDst[static_cast<ptrdiff_t>(r) * dstStep + c] = v;
    }
}
