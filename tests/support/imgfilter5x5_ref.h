// Reference model of the fixed-mask image filters: a square integer mask
// applied directly to a bordered picture, exactly, channel by channel, and
// the masks as the filters define them.
#pragma once

#include <cstdint>
#include <vector>

namespace qxvtest {

// A (2r + 1) x (2r + 1) mask, rows from r above the output to r below it,
// columns from r left to r right.
struct Mask {
  int r = 2;
  std::vector<int> w;  // row-major
  int at(int j, int i) const { return w[static_cast<size_t>(j) * (2 * r + 1) + i]; }
};

// The outer product: M[j][i] = v[j] * h[i].
inline Mask outerMask(const std::vector<int>& v, const std::vector<int>& h) {
  Mask m{static_cast<int>(v.size()) / 2, {}};
  for (int a : v)
    for (int b : h) m.w.push_back(a * b);
  return m;
}

inline Mask laplace5x5Mask() {
  return {2, {-1, -3, -4, -3, -1, -3, 0, 6, 0, -3, -4, 6, 20, 6, -4, -3, 0, 6, 0, -3, -1, -3, -4, -3, -1}};
}
inline Mask gauss571Mask() {
  return {2, {2, 7, 12, 7, 2, 7, 31, 52, 31, 7, 12, 52, 127, 52, 12, 7, 31, 52, 31, 7, 2, 7, 12, 7, 2}};
}
// 25 times the centre minus the 5x5 sum.
inline Mask hipass5x5Mask() {
  Mask m{2, std::vector<int>(25, -1)};
  m.w[12] = 24;
  return m;
}
inline Mask boxMask(int r) { return {r, std::vector<int>(static_cast<size_t>((2 * r + 1) * (2 * r + 1)), 1)}; }

// Exact sums of the mask at every element of a width x height region of ch
// interleaved channels; src addresses the region's first element, stepBytes
// is the signed row step in bytes. Result index y * width * ch + x.
template <class T>
std::vector<int64_t> maskSums(const Mask& m, const T* src, int32_t stepBytes, int width, int height, int ch) {
  std::vector<int64_t> out;
  out.reserve(static_cast<size_t>(width) * height * ch);
  auto at = [&](int x, int y) {
    return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(src) + static_cast<ptrdiff_t>(y) * stepBytes)[x];
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * ch; ++x) {
      int64_t s = 0;
      for (int j = -m.r; j <= m.r; ++j)
        for (int i = -m.r; i <= m.r; ++i) s += static_cast<int64_t>(m.at(j + m.r, i + m.r)) * at(x + i * ch, y + j);
      out.push_back(s);
    }
  return out;
}

// The integer nearest to s / d for d > 0 (ties do not occur for odd d; for
// even d they go to even).
inline int64_t roundDiv(int64_t s, int64_t d) {
  int64_t q = s / d, rem = s % d;
  if (rem < 0) rem += d, --q;
  if (2 * rem > d || (2 * rem == d && (q & 1))) ++q;
  return q;
}

inline int64_t clampTo(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace qxvtest
