/*
 * Computes the transforms in plain 64-bit sums over small basis tables, so that each result can be
 * followed by hand. Both two-dimensional transforms work on rows first, keep the rounded row
 * results in a local array, and run the columns over that array. The forward bases are derived
 * from the inverse tables on each call, so a change to a table entry moves both directions.
 * Nothing is kept between calls. Widths and heights are 4 or 8, since any size other than 4
 * selects the 8-point table.
 */
#include "support/vc1_transform_ref.h"

#include <algorithm>
#include <bit>

namespace qxvtest::vc1ref {
namespace {

constexpr int64_t kT4[4][4] = {{17, 17, 17, 17}, {22, 10, -10, -22}, {17, -17, -17, 17}, {10, -22, 22, -10}};
constexpr int64_t kT8[8][8] = {
    {12, 12, 12, 12, 12, 12, 12, 12},     {16, 15, 9, 4, -4, -9, -15, -16},   {16, 6, -6, -16, -16, -6, 6, 16},
    {15, -4, -16, -9, 9, 16, 4, -15},     {12, -12, -12, 12, 12, -12, -12, 12}, {9, -16, 4, 15, -15, -4, 16, -9},
    {6, -16, 16, -6, -6, 16, -16, 6},     {4, -9, 15, -16, 16, -15, 9, -4}};

bool in16(int64_t v) { return v >= -32768 && v <= 32767; }

// Rounds towards minus infinity without right-shifting a negative number: the magnitude is rounded
// up and then negated. For v = -5 and s = 3 this gives -((5 + 7) >> 3) = -1, where plain division
// would give 0.
int64_t floorShift(int64_t v, int s) { return v >= 0 ? v >> s : -((-v + (int64_t{1} << s) - 1) >> s); }

int64_t sat16(int64_t v) { return std::clamp<int64_t>(v, -32768, 32767); }
int64_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Rounded quotient of a / b for b > 0, halves away from zero.
int64_t roundDiv(int64_t a, int64_t b) { return a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b)); }

}  // namespace

int64_t basis(int n, int k, int x) { return n == 4 ? kT4[k][x] : kT8[k][x]; }

bool inverseTransform(int w, int h, const int64_t* d, int64_t* r) {
  bool fits = true;
  int64_t e[64];
  for (int i = 0; i < h; ++i)
    for (int x = 0; x < w; ++x) {
      int64_t s = 0;
      for (int k = 0; k < w; ++k) s += d[i * w + k] * basis(w, k, x);
      e[i * w + x] = floorShift(s + 4, 3);
      fits = fits && in16(e[i * w + x]);
    }
  for (int x = 0; x < w; ++x) {
    const int64_t a = e[x], b = e[(h / 2) * w + x];
    // Rows 0 and h / 2 share one basis magnitude, so a fast transform may add and subtract them
    // before multiplying. The check covers those intermediates and leaves r as it is.
    fits = fits && in16(a + b) && in16(a - b);
    for (int y = 0; y < h; ++y) {
      int64_t s = 0;
      for (int k = 0; k < h; ++k) s += basis(h, k, y) * e[k * w + x];
      const int64_t c = (h == 8 && y >= 4) ? 1 : 0;
      r[y * w + x] = floorShift(s + c + 64, 7);
    }
  }
  return fits;
}

int64_t forwardBasis(int n, int k, int x) {
  int64_t norm = 0;
  for (int j = 0; j < n; ++j) norm += basis(n, k, j) * basis(n, k, j);
  // For n = 4 and k = 0 the norm is 4 * 17 * 17 = 1156, and 17 * 2^20 / 1156 = 15420.2 gives
  // 15420.
  return roundDiv(basis(n, k, x) * (int64_t{1} << (n == 4 ? 20 : 21)), norm);
}

void forwardTransform(int w, int h, const int64_t* x, int64_t* z) {
  int64_t y[64];
  const int s1 = w == 4 ? 11 : 12, s2 = h == 4 ? 19 : 20;
  for (int i = 0; i < h; ++i)
    for (int k = 0; k < w; ++k) {
      int64_t s = int64_t{1} << (s1 - 1);
      for (int n = 0; n < w; ++n) s += x[i * w + n] * forwardBasis(w, k, n);
      y[i * w + k] = sat16(floorShift(wrap32(s), s1));
    }
  for (int k = 0; k < h; ++k)
    for (int j = 0; j < w; ++j) {
      int64_t s = int64_t{1} << (s2 - 1);
      for (int i = 0; i < h; ++i) s += forwardBasis(h, k, i) * y[i * w + j];
      z[k * w + j] = sat16(floorShift(wrap32(s), s2));
    }
}

int64_t hadamard(int k, int j) { return (std::popcount(static_cast<unsigned>(k & j)) & 1) ? -1 : 1; }

void hadamard8x8(const int64_t* x, int64_t* t) {
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v) {
      int64_t s = 0;
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) s += hadamard(u, r) * hadamard(v, c) * x[r * 8 + c];
      t[u * 8 + v] = s;
    }
}

}  // namespace qxvtest::vc1ref
