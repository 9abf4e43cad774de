#include "support/vc1_interp_ref.h"

namespace qxvtest::vc1interp {
namespace {

// Filter coefficients of the quarter (1), half (2) and three-quarter (3)
// positions, on the samples at -1, 0, +1, +2.
constexpr int kTaps[4][4] = {{0, 64, 0, 0}, {-4, 53, 18, -3}, {-1, 9, 9, -1}, {-3, 18, 53, -4}};
// Normalising shift of a one-dimensional pass.
constexpr int kShift1D[4] = {0, 6, 4, 6};
// Shift of the vertical stage of a two-dimensional interpolation, [dx][dy].
constexpr int kShiftVert2D[4][4] = {{0, 0, 0, 0}, {0, 5, 3, 5}, {0, 3, 1, 3}, {0, 5, 3, 5}};

// Floor of v / 2^s, by division.
int64_t floorShift(int64_t v, int s) {
  const int64_t d = int64_t{1} << s;
  int64_t q = v / d;
  if (v % d != 0 && v < 0) --q;
  return q;
}

uint8_t clip(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

int64_t S(const uint8_t* src, int64_t step, int x, int y) { return src[y * step + x]; }

}  // namespace

void bicubic(int w, int h, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int dx, int dy,
             int rnd) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int64_t out;
      if (dx == 0 && dy == 0) {
        out = S(src, srcStep, x, y);
      } else if (dx == 0) {
        int64_t acc = 0;
        for (int k = 0; k < 4; ++k) acc += kTaps[dy][k] * S(src, srcStep, x, y - 1 + k);
        const int s = kShift1D[dy];
        out = floorShift(acc + (int64_t{1} << (s - 1)) - 1 + rnd, s);
      } else if (dy == 0) {
        int64_t acc = 0;
        for (int k = 0; k < 4; ++k) acc += kTaps[dx][k] * S(src, srcStep, x - 1 + k, y);
        const int s = kShift1D[dx];
        out = floorShift(acc + (int64_t{1} << (s - 1)) - rnd, s);
      } else {
        const int sv = kShiftVert2D[dx][dy];
        int64_t acc = 0;
        for (int j = 0; j < 4; ++j) {
          int64_t col = 0;
          for (int k = 0; k < 4; ++k) col += kTaps[dy][k] * S(src, srcStep, x - 1 + j, y - 1 + k);
          acc += kTaps[dx][j] * floorShift(col + (int64_t{1} << (sv - 1)) - 1 + rnd, sv);
        }
        out = floorShift(acc + 64 - rnd, 7);
      }
      dst[y * dstStep + x] = clip(out);
    }
}

void bilinear(int bytes, int h, int pitch, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int fx,
              int fy, int rnd) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < bytes; ++x) {
      // Neighbours with a zero weight are not read.
      const int64_t a = S(src, srcStep, x, y);
      const int64_t b = fx ? S(src, srcStep, x + pitch, y) : 0;
      const int64_t c = fy ? S(src, srcStep, x, y + 1) : 0;
      const int64_t d = fx && fy ? S(src, srcStep, x + pitch, y + 1) : 0;
      const int64_t num = (4 - fx) * (4 - fy) * a + fx * (4 - fy) * b + (4 - fx) * fy * c + fx * fy * d + 8 - rnd;
      dst[y * dstStep + x] = static_cast<uint8_t>(num / 16);
    }
}

}  // namespace qxvtest::vc1interp
