/*
 * Works out each output pixel straight from the source, through lambdas that read a sample,
 * average it, clamp the position and test for an edge; writing dst over src would therefore change
 * later results.
 */
#include "support/denoise_smooth_ref.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/boxfilter_ref.h"

namespace qxvtest::smoothref {

// Rounds to nearest in integers: n = 2 gives 131072 / 4 = 32768.
uint32_t reciprocal(int n) { return static_cast<uint32_t>((2 * 65535 + n) / (2 * n)); }

void smooth(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int W, int H, qxvSampleRect r,
            uint32_t threshold) {
  auto P = [&](int y, int x) -> int { return src[static_cast<ptrdiff_t>(y) * srcStep + x]; };
  auto B = [&](int y, int x) {
    int s = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) s += P(y + dy, x + dx);
    return static_cast<int>(boxref::roundDiv(s, 9));
  };
  // W and H must be at least 3, or the clamp bounds cross.
  auto S = [&](int y, int x) { return B(std::clamp(y, 1, H - 2), std::clamp(x, 1, W - 2)); };
  auto E = [&](int y, int x) {
    if (y == H - 1 || x == W - 1) return true;
    const int d = std::max(std::abs(S(y, x) - S(y + 1, x + 1)), std::abs(S(y, x + 1) - S(y + 1, x)));
    return static_cast<uint32_t>(d) >= threshold;
  };
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x) {
      uint8_t& out = dst[static_cast<ptrdiff_t>(y) * dstStep + x];
      if (y == 0 || x == 0 || y == H - 1 || x == W - 1 || E(y, x)) {
        out = static_cast<uint8_t>(P(y, x));
        continue;
      }
      uint32_t sum = 0;
      int count = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (!E(y + dy, x + dx)) sum += P(y + dy, x + dx), ++count;
      // The centre pixel is no edge here, so count is at least 1. The product is truncated: a lone
      // 100 gives 100 * 65535 >> 16 = 99.
      out = static_cast<uint8_t>(std::min<uint32_t>((sum * reciprocal(count)) >> 16, 255));
    }
}

}  // namespace qxvtest::smoothref
