/*
 * Computes expected filter results in plain int arithmetic, one edge line or one 8x8 block per
 * call. The functions keep no state and return new values, so a caller's input stays intact for
 * comparison. The strength looked up from the quantiser is passed by the caller to the line
 * filter, which uses it only when ramping.
 */
#include "support/h263_filters_ref.h"

#include <algorithm>
#include <cstdlib>

namespace qxvtest::h263ref {

int deblockStrength(int qp) {
  static const int kStrength[32] = {0, 1, 1, 2,  2,  3,  3,  4,  4,  4,  5,  5,  6,  6,  7,  7,
                                    7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12, 12};
  return kStrength[qp];
}

namespace {
int clip255(int v) { return std::clamp(v, 0, 255); }
int sign(int v) { return (v > 0) - (v < 0); }
// Rises to s at |x| = s and falls back to 0 at 2s, so large steps count as real edges: for s = 4,
// 3 gives 3, 6 gives 2 and 8 gives 0.
int upDownRamp(int x, int s) { return sign(x) * std::max(0, std::abs(x) - std::max(0, 2 * (std::abs(x) - s))); }
}  // namespace

Quad deblockLine(const Quad& in, int strength, bool ramp) {
  const int A = in[0], B = in[1], C = in[2], D = in[3];
  const int d = (A - 4 * B + 4 * C - D) / 8;  // C++ division truncates toward zero
  const int d1 = ramp ? upDownRamp(d, strength) : d;
  const int lim = std::abs(d1 / 2);
  // For 10, 10, 20, 20 at strength 4, d and d1 are 3, lim is 1 and d2 goes from -2 to -1, giving
  // 11, 13, 17, 19.
  const int d2 = std::clamp((A - D) / 4, -lim, lim);
  return {clip255(A - d2), clip255(B + d1), clip255(C - d1), clip255(D + d2)};
}

std::array<int, 2> boundaryLine(int a, int b) { return {(3 * a + b + 2) / 4, (a + 3 * b + 2) / 4}; }

std::array<int, 64> h261Filter(const std::array<int, 64>& s) {
  std::array<int, 64> d{};
  auto weight = [](int pos, int k) {  // tap k (-1, 0, 1) at position pos
    if (pos == 0 || pos == 7) return k == 0 ? 4 : 0;
    return k == 0 ? 2 : 1;
  };
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      int sum = 0;
      for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
          const int w = weight(r, i) * weight(c, j);
          // The zero weights at the block's edges also keep the index inside s.
          if (w) sum += w * s[8 * (r + i) + (c + j)];
        }
      d[8 * r + c] = (sum + 8) / 16;  // sum >= 0: halves up
    }
  return d;
}

}  // namespace qxvtest::h263ref
