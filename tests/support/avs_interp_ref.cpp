#include "support/avs_interp_ref.h"

#include <algorithm>

namespace qxvtest {

namespace {

int64_t floorDiv4(int64_t v) { return v >= 0 ? v / 4 : -((-v + 3) / 4); }

int clip(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, 255)); }

int64_t tap(int64_t a, int64_t b, int64_t c, int64_t d) { return -a + 5 * b + 5 * c - d; }

// Unrounded vertical half sum h' at column x, between rows y and y + 1.
int64_t vHalf(const AvsSampleFn& g, int64_t x, int64_t y) {
  return tap(g(x, y - 1), g(x, y), g(x, y + 1), g(x, y + 2));
}

// Value on the 64 scale of the half-sample grid point (hx, hy), in half
// samples.
int64_t grid64(const AvsSampleFn& g, int64_t hx, int64_t hy) {
  const int64_t x = hx >> 1, y = hy >> 1;  // whole sample at or before
  const bool ox = (hx & 1) != 0, oy = (hy & 1) != 0;
  if (!ox && !oy) return 64 * g(x, y);
  if (ox && !oy) return 8 * tap(g(x - 1, y), g(x, y), g(x + 1, y), g(x + 2, y));
  if (!ox) return 8 * vHalf(g, x, y);
  return tap(vHalf(g, x - 1, y), vHalf(g, x, y), vHalf(g, x + 1, y), vHalf(g, x + 2, y));
}

}  // namespace

int avsLumaQuarterSample(const AvsSampleFn& g, int64_t qx, int64_t qy) {
  const bool ox = (qx & 1) != 0, oy = (qy & 1) != 0;
  if (!ox && !oy) {
    if ((qx & 3) == 0 && (qy & 3) == 0) return g(floorDiv4(qx), floorDiv4(qy));
    return clip((grid64(g, qx >> 1, qy >> 1) + 32) >> 6);
  }
  if (ox && oy) {
    // Nearest whole sample: round the quarter position to the nearest
    // multiple of 4 (odd positions are never halfway).
    const int64_t wx = floorDiv4(qx + 2), wy = floorDiv4(qy + 2);
    const int64_t j = grid64(g, 2 * floorDiv4(qx) + 1, 2 * floorDiv4(qy) + 1);
    return clip((64 * g(wx, wy) + j + 64) >> 7);
  }
  // On a grid line: the grid points at -3, -1, +1, +3 quarters along it.
  const int64_t dx = ox ? 1 : 0, dy = oy ? 1 : 0;
  auto at = [&](int64_t k) { return grid64(g, (qx + k * dx) >> 1, (qy + k * dy) >> 1); };
  return clip((at(-3) + 7 * at(-1) + 7 * at(1) + at(3) + 512) >> 10);
}

void avsLumaBlockRef(const AvsSampleFn& g, int64_t x, int64_t y, int fx, int fy, int w, int h, uint8_t* out,
                     int64_t outStep) {
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      out[r * outStep + c] = static_cast<uint8_t>(avsLumaQuarterSample(g, 4 * (x + c) + fx, 4 * (y + r) + fy));
}

}  // namespace qxvtest
