// Mosquito denoiser: block analysis, pixel filters and pixel pass (scalar,
// 32-bit arithmetic on 12x12 windows of step 12).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "postproc/denoise_mosquito.h"

namespace {

// Analyses and filters one block at a time on the state's two windows, where the block proper
// starts at row 2, column 2. Analysis compares the raw windows, smooths the current one in place,
// then derives block flags and edge-map marks from its gradients. The pixel pass needs raw windows
// again, and a map completed for the whole grid; it sorts pixels by motion and then picks one of
// four filters or leaves the destination sample alone.
constexpr int kStep = 12;

// The middle of n <= 9 bytes, by sorting.
template <int N>
uint8_t median(uint8_t (&v)[N]) {
  // Sorting reorders the caller's array, so callers pass local copies; N is odd (7 or 9), which
  // makes N / 2 the true middle.
  std::sort(v, v + N);
  return v[N / 2];
}

// Reads one sample to each side, so r and c must stay within 1..10; i = 5, for example, is row r,
// column c + 1.
uint8_t median3x3(const uint8_t* w, int r, int c) {
  uint8_t v[9];
  for (int i = 0; i < 9; ++i) v[i] = w[(r - 1 + i / 3) * kStep + c - 1 + i % 3];
  return median(v);
}

// The eight samples of the 3x3 neighbourhood without its lower-right one, >> 3.
uint8_t meanWithoutLowerRight(const uint8_t* w, int r, int c) {
  int s = 0;
  // Stopping at i = 7 drops position (r + 1, c + 1) and leaves eight samples, matching the shift
  // by 3.
  for (int i = 0; i < 8; ++i) s += w[(r - 1 + i / 3) * kStep + c - 1 + i % 3];
  return static_cast<uint8_t>(s >> 3);
}

}  // namespace

// Column by column, top to bottom: each 3x3 sum from the row sums
// h(r) = w(r, c) + 2 w(r, c + 1) + w(r, c + 2) of the rows above, at and
// below; the row above's sum is updated with the sample just replaced.
void ownqxviMosquitoSmoothWindow_8u(uint8_t* w, int32_t bw, int32_t bh) {
  // Centres run over 1..bw + 2, the block plus a ring of one sample, because the gradients read
  // that ring. The sums reach index 11, the window's last.
  for (int c = 0; c <= bw + 1; ++c) {
    uint8_t* col = w + c;
    auto h = [col](int r) { return col[r * kStep] + 2 * col[r * kStep + 1] + col[r * kStep + 2]; };
    int above = h(0), at = h(1);
    for (int r = 0; r <= bh + 1; ++r) {
      const int below = h(r + 2);
      const int v = (above + 2 * at + below) >> 4;
      uint8_t& centre = col[(r + 1) * kStep + 1];
      // The centre has weight 2 in its row sum, so the sum changes by twice the difference: 40
      // with centre 10 replaced by 14 becomes 48. This must precede the store, which overwrites
      // the old centre.
      above = at + 2 * (v - centre);
      centre = static_cast<uint8_t>(v);
      at = below;
    }
  }
}

// Gradients of the whole block first (rows of independent sums), then the
// counts and the map in the visiting order, column by column.
ownMosquitoGradients ownqxviMosquitoAnalyseBlock_8u(const uint8_t* sm, uint8_t* map, int32_t mapStep,
                                                    const qxvDenoiseMosquitoState& s) {
  int32_t grad[8][8];
  const int bw = s.blockWidth < 8 ? s.blockWidth : 8, bh = s.blockHeight < 8 ? s.blockHeight : 8;
  for (int i = 0; i < bh; ++i) {
    // Starts one row above and one column left of the block pixel, so r1[j + 1] is the pixel
    // itself.
    const uint8_t* r0 = sm + (i + 1) * kStep + 1;
    const uint8_t* r1 = r0 + kStep;
    const uint8_t* r2 = r1 + kStep;
    for (int j = 0; j < 8; ++j) {
      // Rows of 10 above and 14 below give gv = 16 and gh = 0: an edge at InitAlloc's threshold of
      // 12, but not a strong one at 16.
      const int gv = -r0[j] - 2 * r0[j + 1] - r0[j + 2] + r2[j] + 2 * r2[j + 1] + r2[j + 2];
      const int gh = -r0[j] + r0[j + 2] - 2 * r1[j] + 2 * r1[j + 2] - r2[j] + r2[j + 2];
      grad[i][j] = std::abs(gv) + std::abs(gh);
    }
  }
  ownMosquitoGradients g{0, 0, 0};
  for (int j = 0; j < bw; ++j)
    for (int i = 0; i < bh; ++i) {
      const int v = grad[i][j];
      uint8_t* e = map + static_cast<ptrdiff_t>(i) * mapStep + j;
      if (v > s.edgeThreshold) {
        ++g.edgePixels;
        *e = 2;
        // Within the block the entries above and to the left were visited earlier, so a mark set
        // here is not cleared again. In the first row or column they belong to a neighbouring
        // block or the map's border.
        if (e[-mapStep] == 0) e[-mapStep] = 1;
        if (e[-1] == 0) e[-1] = 1;
      } else {
        *e = 0;
      }
      g.flatPixels += v < s.flatThreshold;
      g.maxGradient = std::max(g.maxGradient, v);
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
  // Must come after the motion count, since it overwrites the raw current samples.
  ownqxviMosquitoSmoothWindow_8u(s.curWindow, s.blockWidth, s.blockHeight);
  const ownMosquitoGradients g = ownqxviMosquitoAnalyseBlock_8u(s.curWindow, map, mapStep, s);
  // Pixels that are neither edge nor flat. With InitAlloc's values, 33 flat and 5 edge pixels
  // leave 26, so the block is both flat and edge.
  const int32_t others = s.blockWidth * s.blockHeight - g.edgePixels - g.flatPixels;
  entry[kMosquitoEdge] = g.edgePixels > s.edgeCountThreshold;
  // One gradient above the limit is enough, so a block can be strong without being an edge block.
  entry[kMosquitoStrong] = g.maxGradient > s.strongEdgeThreshold;
  entry[kMosquitoFlat] = g.flatPixels > s.flatRatio * others && g.flatPixels > s.flatMinimum;
}

uint8_t ownqxviMosquitoPixelSmooth_8u(const uint8_t* cur, int r, int c) {
  int s = 0;
  for (int i = 0; i < 9; ++i) s += cur[(r - 1 + i / 3) * kStep + c - 1 + i % 3];
  // The centre ends with weight 8 against 1 for each neighbour, 16 in total, so the result fits a
  // byte.
  s += 7 * cur[r * kStep + c];
  return static_cast<uint8_t>(s >> 4);
}

uint8_t ownqxviMosquitoPixelMedian_8u(const uint8_t* cur, int r, int c) {
  uint8_t m[9];
  // Medians of medians reach two samples each way, which is why r and c are limited to 2..9.
  for (int i = 0; i < 9; ++i) m[i] = median3x3(cur, r - 1 + i / 3, c - 1 + i % 3);
  return median(m);
}

uint8_t ownqxviMosquitoPixelMedianMix_8u(const uint8_t* cur, const uint8_t* prev, int r, int c) {
  // Five medians come from the current window and four from the previous one.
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
      // In a block that is not flat the class stays 0, which leads to plain smoothing below. In a
      // flat one InitAlloc's limits give class 0 up to 6, class 1 for 7..20 and class 2 from 21.
      if (entry[kMosquitoFlat]) {
        const int m = diff(r, c) + diff(r, c - 1) + diff(r, c + 1) + diff(r - 1, c) + diff(r + 1, c);
        cls = m > s.strongMotionThreshold ? 2 : m > s.weakMotionThreshold ? 1 : 0;
      }
      s.classes[(r - 2) * bw + c - 2] = static_cast<uint8_t>(cls);
    }
  for (int r = 2; r < bh + 2; ++r)
    for (int c = 2; c < bw + 2; ++c) {
      const int x = bx + c - 2, y = by + r - 2;  // region position
      // The region's last two columns and rows keep their copied samples; this also stops padded
      // blocks from writing outside the region.
      if (x >= region.width - 2 || y >= region.height - 2) continue;
      // Edge pixels and their marked neighbours keep the copied sample, so edges are not blurred.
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
