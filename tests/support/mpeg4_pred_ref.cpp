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

}  // namespace qxvtest::mpeg4ref
