/*
 * Filters decoded samples with plain scalar arithmetic: deblockLine smooths one line across a
 * block edge, and the deringing pair works on 8x8 blocks. deringThresholds looks at a whole
 * macroblock first, and its per-block results are meant as the threshold argument of deringSmooth.
 * Each function returns a new array and leaves its input unchanged, so filtered samples never feed
 * back into the same call.
 */
#include "support/mpeg4_post_ref.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qxvtest::mpeg4ref {

namespace {

// x / 8 to the nearest integer, halves away from zero, through doubles.
int round8(int x) { return static_cast<int>(std::lround(x / 8.0)); }
int sign(int x) { return (x > 0) - (x < 0); }

}  // namespace

Line deblockLine(const Line& v, int qp, int thr1, int thr2) {
  int eq = 0;
  for (int i = 0; i < 9; ++i) eq += std::abs(v[i] - v[i + 1]) <= thr1 ? 1 : 0;
  Line o = v;
  // Many small steps among the nine neighbour pairs mean a flat area, which gets the strong
  // filter, unless v1..v8 still span 2 * qp or more.
  if (eq >= thr2) {
    const int mx = *std::max_element(v.begin() + 1, v.begin() + 9);
    const int mn = *std::min_element(v.begin() + 1, v.begin() + 9);
    if (mx - mn >= 2 * qp) return o;
    // The outer sample pads the filter only if it is close to its neighbour; otherwise the block's
    // own end sample is repeated. The weights of each output sum to 16.
    const int p0 = std::abs(v[1] - v[0]) < qp ? v[0] : v[1];
    const int p9 = std::abs(v[8] - v[9]) < qp ? v[9] : v[8];
    o[1] = (6 * p0 + 4 * v[1] + 2 * v[2] + 2 * v[3] + v[4] + v[5] + 8) >> 4;
    o[2] = (4 * p0 + 2 * v[1] + 4 * v[2] + 2 * v[3] + 2 * v[4] + v[5] + v[6] + 8) >> 4;
    o[3] = (2 * p0 + 2 * v[1] + 2 * v[2] + 4 * v[3] + 2 * v[4] + 2 * v[5] + v[6] + v[7] + 8) >> 4;
    o[4] = (p0 + v[1] + 2 * v[2] + 2 * v[3] + 4 * v[4] + 2 * v[5] + 2 * v[6] + v[7] + v[8] + 8) >> 4;
    o[5] = (v[1] + v[2] + 2 * v[3] + 2 * v[4] + 4 * v[5] + 2 * v[6] + 2 * v[7] + v[8] + p9 + 8) >> 4;
    o[6] = (v[2] + v[3] + 2 * v[4] + 2 * v[5] + 4 * v[6] + 2 * v[7] + 2 * v[8] + 2 * p9 + 8) >> 4;
    o[7] = (v[3] + v[4] + 2 * v[5] + 2 * v[6] + 4 * v[7] + 2 * v[8] + 4 * p9 + 8) >> 4;
    o[8] = (v[4] + v[5] + 2 * v[6] + 2 * v[7] + 4 * v[8] + 6 * p9 + 8) >> 4;
    return o;
  }
  const int a30 = round8(2 * v[3] - 5 * v[4] + 5 * v[5] - 2 * v[6]);
  if (std::abs(a30) >= qp) return o;
  const int a31 = round8(2 * v[1] - 5 * v[2] + 5 * v[3] - 2 * v[4]);
  const int a32 = round8(2 * v[5] - 5 * v[6] + 5 * v[7] - 2 * v[8]);
  // With v0..v4 = 10, v5..v9 = 18 and qp = 10, a30 is 3, a31 and a32 are 0, so d = round8(-15) =
  // -2 and the edge becomes 12, 16.
  const int a30p = sign(a30) * std::min({std::abs(a30), std::abs(a31), std::abs(a32)});
  int d = round8(5 * (a30p - a30));
  const int bound = (v[4] - v[5]) / 2;  // toward zero
  // Limits the correction to half the step, and to zero if it points the wrong way.
  d = std::clamp(d, std::min(0, bound), std::max(0, bound));
  o[4] = v[4] - d;
  o[5] = v[5] + d;
  return o;
}

std::array<int, 6> deringThresholds(const std::array<Block, 6>& blocks) {
  std::array<int, 6> thr{}, range{};
  for (int k = 0; k < 6; ++k) {
    const auto [mn, mx] = std::minmax_element(blocks[k].begin(), blocks[k].end());
    thr[k] = (*mx + *mn + 1) / 2;
    range[k] = *mx - *mn;
  }
  const int maxRange = *std::max_element(range.begin(), range.begin() + 4);
  const int kmax = static_cast<int>(std::find(range.begin(), range.begin() + 4, maxRange) - range.begin());
  const int thrMax = thr[kmax];
  for (int k = 0; k < 4; ++k) {
    // Threshold 0 puts all non-negative samples on one side, so deringSmooth filters the whole
    // block. With ranges 70, 20, 40, 10, blocks 1 and 3 take block 0's threshold and block 2 keeps
    // its own.
    if (maxRange < 16)
      thr[k] = 0;
    else if (maxRange >= 64 && range[k] < 32)
      thr[k] = thrMax;
  }
  return thr;
}

Block deringSmooth(const Area& s, int qp, int threshold) {
  static const int kMask[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
  auto at = [&](int y, int x) { return s[static_cast<size_t>(10 * (y + 1) + x + 1)]; };
  const int maxDiff = qp / 2;
  Block d{};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      int indexSum = 0, sum = 0;
      for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
          indexSum += at(y + i, x + j) >= threshold ? 1 : 0;
          sum += kMask[i + 1][j + 1] * at(y + i, x + j);
        }
      int v = at(y, x);
      // Smooths only where all nine samples lie on the same side of the threshold, so edges stay
      // sharp.
      if (indexSum == 0 || indexSum == 9) v = std::clamp((sum + 8) / 16, v - maxDiff, v + maxDiff);
      d[static_cast<size_t>(8 * y + x)] = v;
    }
  return d;
}

}  // namespace qxvtest::mpeg4ref
