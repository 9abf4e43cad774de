#include "support/denoise_ref.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qxvtest::denoiseref {

int adaptiveReciprocal(int64_t n) { return n == 0 ? 1 : static_cast<int>(std::floor(65535.0 / double(n) + 0.5)); }

void adaptive(const Picture& prev, const Picture& cur, const Picture& next, int W, int H, Picture& dst, Rect r,
              int rx, int ry, int32_t threshold, int mode) {
  const bool left = r.x == 0, right = r.x + r.w == W, top = r.y == 0, bottom = r.y + r.h == H;
  auto at = [W](const Picture& p, int x, int y) { return int64_t{p[static_cast<size_t>(y) * W + x]}; };
  Picture out = dst;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      if ((top && y == r.y) || (bottom && y == r.y + r.h - 1) || (left && x == r.x) || (right && x == r.x + r.w - 1))
        continue;
      const int64_t c = at(cur, x, y), p = at(prev, x, y), q = at(next, x, y);
      int64_t n = 0, sc = 0, s0 = 0, k0 = 0, s2 = 0, k2 = 0;
      for (int v = y - std::min(ry, y); v <= y + std::min(ry, H - 1 - y); ++v)
        for (int u = x - std::min(rx, x); u <= x + std::min(rx, W - 1 - x); ++u) {
          ++n;
          sc += at(cur, u, v);
          if (std::llabs(c - at(prev, u, v)) < int64_t{threshold}) s0 += at(prev, u, v), ++k0;
          if (std::llabs(c - at(next, u, v)) < int64_t{threshold}) s2 += at(next, u, v), ++k2;
        }
      int64_t num = sc, den = n;
      if (k0 + k2 > 0) {
        const int64_t nums[4] = {sc + p + q, sc + s0 + q, sc + p + s2, sc + s0 + s2};
        const int64_t dens[4] = {n + 2, n + k0 + 1, n + k2 + 1, n + k0 + k2};
        num = nums[mode], den = dens[mode];
      }
      out[static_cast<size_t>(y) * W + x] = static_cast<uint8_t>(std::min<int64_t>((num * adaptiveReciprocal(den)) >> 16, 255));
    }
  auto copy = [&](int x, int y) { out[static_cast<size_t>(y) * W + x] = cur[static_cast<size_t>(y) * W + x]; };
  for (int x = r.x; x < r.x + r.w; ++x) {
    if (top) copy(x, r.y);
    if (bottom) copy(x, r.y + r.h - 1);
  }
  for (int y = r.y; y < r.y + r.h; ++y) {
    if (left) copy(r.x, y);
    if (right) copy(r.x + r.w - 1, y);
  }
  dst = out;
}

}  // namespace qxvtest::denoiseref
