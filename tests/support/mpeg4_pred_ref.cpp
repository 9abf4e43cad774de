#include "support/mpeg4_pred_ref.h"

#include <cstddef>
#include <vector>

namespace qxvtest::mpeg4ref {

namespace {

constexpr int kTaps[8] = {-1, 3, -6, 20, 20, -6, 3, -1};

int clip255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Mirror of coordinate p into 0..last about both ends.
int mirror(int p, int last) {
  if (p < 0) return -p - 1;
  if (p > last) return 2 * last + 1 - p;
  return p;
}

// Quarter-sample value at fraction f (0..3) between v[i] and v[i+1] of a line
// v of last + 1 values, v read through the mirror.
int interpolate(const std::vector<int>& v, int last, int i, int f, int r) {
  auto at = [&](int p) { return v[static_cast<size_t>(mirror(p, last))]; };
  if (f == 0) return at(i);
  int acc = 0;
  for (int k = 0; k < 8; ++k) acc += kTaps[k] * at(i - 3 + k);
  const int q = acc + 16 - r;  // divided by 32 rounding toward minus infinity
  const int half = clip255(q >= 0 ? q / 32 : -((31 - q) / 32));
  if (f == 2) return half;
  const int full = f == 1 ? at(i) : at(i + 1);
  return (half + full + 1 - r) / 2;
}

}  // namespace

void copyQP(int w, int h, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int fx, int fy,
            int r) {
  // Horizontal results of every row of the (h+1)-row area.
  std::vector<std::vector<int>> rows(static_cast<size_t>(h + 1), std::vector<int>(static_cast<size_t>(w)));
  for (int y = 0; y <= h; ++y) {
    if (fy == 0 && y == h) break;  // row h is outside what is read
    std::vector<int> line(static_cast<size_t>(w + 1), 0);
    for (int x = 0; x <= w; ++x)
      if (fx != 0 || x < w) line[static_cast<size_t>(x)] = src[y * srcStep + x];
    for (int x = 0; x < w; ++x) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = interpolate(line, w, x, fx, r);
  }
  for (int x = 0; x < w; ++x) {
    std::vector<int> col(static_cast<size_t>(h + 1));
    for (int y = 0; y <= h; ++y) col[static_cast<size_t>(y)] = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
    for (int y = 0; y < h; ++y) dst[y * dstStep + x] = static_cast<uint8_t>(interpolate(col, h, y, fy, r));
  }
}

int obmcWeight(int which, int x, int y) {
  static const int kCurrent[8][8] = {
      {4, 5, 5, 5, 5, 5, 5, 4}, {5, 5, 5, 5, 5, 5, 5, 5}, {5, 5, 6, 6, 6, 6, 5, 5}, {5, 5, 6, 6, 6, 6, 5, 5},
      {5, 5, 6, 6, 6, 6, 5, 5}, {5, 5, 6, 6, 6, 6, 5, 5}, {5, 5, 5, 5, 5, 5, 5, 5}, {4, 5, 5, 5, 5, 5, 5, 4}};
  static const int kTopBottom[8][8] = {
      {2, 2, 2, 2, 2, 2, 2, 2}, {1, 1, 2, 2, 2, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1},
      {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 2, 2, 2, 2, 1, 1}, {2, 2, 2, 2, 2, 2, 2, 2}};
  static const int kLeftRight[8][8] = {
      {2, 1, 1, 1, 1, 1, 1, 2}, {2, 2, 1, 1, 1, 1, 2, 2}, {2, 2, 1, 1, 1, 1, 2, 2}, {2, 2, 1, 1, 1, 1, 2, 2},
      {2, 2, 1, 1, 1, 1, 2, 2}, {2, 2, 1, 1, 1, 1, 2, 2}, {2, 2, 1, 1, 1, 1, 2, 2}, {2, 1, 1, 1, 1, 1, 1, 2}};
  if (which == 0) return kCurrent[y][x];
  if (which == 1) return kLeftRight[y][x];
  return kTopBottom[y][x];
}

namespace {

// Half-sample prediction of sample (x, y) displaced by (dx, dy) half samples.
int predictHalf(const uint8_t* src, int64_t step, int x, int y, int dx, int dy, int r) {
  const int fx = dx & 1, fy = dy & 1;
  const int64_t base = (y + (dy - fy) / 2) * step + x + (dx - fx) / 2;
  const int a = src[base], b = fx ? src[base + 1] : 0, c = fy ? src[base + step] : 0,
            d = fx && fy ? src[base + step + 1] : 0;
  if (fx && fy) return (a + b + c + d + 2 - r) / 4;
  if (fx) return (a + b + 1 - r) / 2;
  if (fy) return (a + c + 1 - r) / 2;
  return a;
}

}  // namespace

void obmc(int n, bool quarter, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep,
          const ObmcVectors& v, int r, bool halfBlocksQP) {
  // Quarter-sample: each vector's 8x8 prediction (k = 0..4), or the
  // neighbour's half block alone.
  uint8_t qp[5][64] = {};
  if (quarter)
    for (int k = 0; k < 5; ++k) {
      const int dx = v.mv[k][0], dy = v.mv[k][1];
      const int fx = ((dx % 4) + 4) % 4, fy = ((dy % 4) + 4) % 4;
      const int wx = (dx - fx) / 4, wy = (dy - fy) / 4;
      if (!halfBlocksQP || k == 0) {
        copyQP(8, 8, src + wy * srcStep + wx, srcStep, qp[k], 8, fx, fy, r);
      } else {
        const bool horizontal = k == 1 || k == 2;
        const int x0 = k == 2 ? 4 : 0, y0 = k == 4 ? 4 : 0;
        uint8_t part[64];
        copyQP(horizontal ? 4 : 8, horizontal ? 8 : 4, src + (wy + y0) * srcStep + wx + x0, srcStep, part,
               horizontal ? 4 : 8, fx, fy, r);
        for (int y = 0; y < (horizontal ? 8 : 4); ++y)
          for (int x = 0; x < (horizontal ? 4 : 8); ++x) qp[k][(y + y0) * 8 + x + x0] = part[y * (horizontal ? 4 : 8) + x];
      }
    }
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int kh = x < n / 2 ? 1 : 2, kv = y < n / 2 ? 3 : 4;
      int p[3];
      const int ks[3] = {0, kh, kv};
      for (int j = 0; j < 3; ++j) {
        const int k = ks[j];
        p[j] = quarter ? qp[k][y * 8 + x] : predictHalf(src, srcStep, x, y, v.mv[k][0], v.mv[k][1], r);
      }
      const int wx = x * 8 / n, wy = y * 8 / n;
      const int sum = p[0] * obmcWeight(0, wx, wy) + p[1] * obmcWeight(1, wx, wy) + p[2] * obmcWeight(2, wx, wy);
      dst[y * dstStep + x] = static_cast<uint8_t>((sum + 4) / 8);
    }
}

}  // namespace qxvtest::mpeg4ref
