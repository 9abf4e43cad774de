// Independent models of the fixed-mask image filters: a bordered picture,
// the 2-D mask laid directly on its samples, rounding and limiting written
// from the masks' definitions, and a check that runs a filter (through a
// test-side driver) over pictures of several sizes and fills and compares
// every destination element with the model.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/guarded.h"
#include "support/rng.h"

namespace qxvtest {

// width x height pixels of ch interleaved channels with one pixel of border
// on every side (pixel coordinates -1..width, -1..height are readable).
template <class T>
class BorderedPicture {
 public:
  BorderedPicture(int width, int height, int ch, int padElements = 5)
      : width_(width), height_(height), ch_(ch), rowElems_((width + 2) * ch + padElements),
        data_(static_cast<size_t>(rowElems_) * (height + 2)) {}
  int width() const { return width_; }
  int height() const { return height_; }
  int channels() const { return ch_; }
  int32_t step() const { return static_cast<int32_t>(rowElems_ * sizeof(T)); }
  T& at(int x, int y, int c) { return data_[index(x, y, c)]; }
  T at(int x, int y, int c) const { return data_[index(x, y, c)]; }
  const T* origin() const { return &data_[index(0, 0, 0)]; }
  template <class F>
  void fill(F f) {
    for (int y = -1; y <= height_; ++y)
      for (int x = -1; x <= width_; ++x)
        for (int c = 0; c < ch_; ++c) at(x, y, c) = static_cast<T>(f(x, y, c));
  }

 private:
  size_t index(int x, int y, int c) const {
    return static_cast<size_t>(y + 1) * rowElems_ + static_cast<size_t>(x + 1) * ch_ + c;
  }
  int width_, height_, ch_, rowElems_;
  std::vector<T> data_;
};

using Mask3x3 = std::array<std::array<int, 3>, 3>;  // rows top first, each left to right

// The channel layouts of the row kernels: n interleaved channels, alpha kept.
struct FilterLayout {
  const char* name;
  int n;
  bool alpha;
};
inline constexpr FilterLayout kFilterLayouts[4] = {{"C1", 1, false}, {"C3", 3, false}, {"C4", 4, false}, {"AC4", 4, true}};

// The Prewitt and Sobel filters of the 3x3 column-first passes: column pass
// (0 box, 1 [1 2 1], 2 Deriv), row pass (0 Diff, 1 Sum, 2 Smooth), mask.
struct GradientFilter {
  const char* name;
  int column, row;
  Mask3x3 mask;
};
inline constexpr GradientFilter kGradientFilters[4] = {
    {"Prewitt horizontal (box + Diff)", 0, 0, {{{1, 0, -1}, {1, 0, -1}, {1, 0, -1}}}},
    {"Sobel horizontal ([1 2 1] + Diff)", 1, 0, {{{1, 0, -1}, {2, 0, -2}, {1, 0, -1}}}},
    {"Prewitt vertical (Deriv + Sum)", 2, 1, {{{-1, -1, -1}, {0, 0, 0}, {1, 1, 1}}}},
    {"Sobel vertical (Deriv + Smooth)", 2, 2, {{{-1, -2, -1}, {0, 0, 0}, {1, 2, 1}}}},
};

inline constexpr Mask3x3 kGauss3x3Mask = {{{1, 2, 1}, {2, 4, 2}, {1, 2, 1}}};
inline constexpr Mask3x3 kHipass3x3Mask = {{{-1, -1, -1}, {-1, 8, -1}, {-1, -1, -1}}};
inline constexpr Mask3x3 kSharpen3x3Mask = {{{-1, -1, -1}, {-1, 16, -1}, {-1, -1, -1}}};  // before the 1/8

// The sum of mask m laid on the 3x3 neighbourhood of pixel (x, y), channel c.
template <class T>
int64_t maskSum3x3(const BorderedPicture<T>& p, int x, int y, int c, const Mask3x3& m) {
  int64_t s = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) s += int64_t{m[j][i]} * p.at(x + i - 1, y + j - 1, c);
  return s;
}

// a / d (d > 0) rounded to the nearest integer, halves to the even one.
inline int64_t divRoundHalfEven(int64_t a, int64_t d) {
  int64_t q = a / d, r = a % d;
  if (r < 0) r += d, q -= 1;  // floor division
  if (2 * r > d || (2 * r == d && (q & 1))) ++q;
  return q;
}

inline uint8_t clampTo8u(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }
inline int16_t saturateTo16s(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// Runs `run(src, srcStep, dst, dstStep, width, height)` on bordered pictures
// (sizes from 1x1 up, random, random-extreme, all-minimum and all-maximum
// samples of lo..hi) and compares every destination element with
// expect(picture, x, y, c); with `alpha`, channel 3 must keep what the
// destination held. Nothing outside the destination rows may change.
template <class Src, class Dst, class Run, class Expect>
::testing::AssertionResult checkFilter(const std::string& what, int ch, bool alpha, int64_t lo, int64_t hi, Run&& run,
                                       Expect&& expect, Rng& rng) {
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{1, 1}, {2, 3}, {5, 2}, {16, 2}, {17, 3}, {31, 2}, {33, 4}, {70, 3}};
  const char* const fills[] = {"random", "random extremes", "all minimum", "all maximum"};
  for (const Size sz : sizes)
    for (int f = 0; f < 4; ++f) {
      BorderedPicture<Src> pic(sz.w, sz.h, ch);
      pic.fill([&](int, int, int) {
        switch (f) {
          case 0: return rng.range(lo, hi);
          case 1: return rng.coin() ? hi : lo;
          case 2: return lo;
          default: return hi;
        }
      });
      const int rowElems = sz.w * ch;
      GuardedPlane<Dst> dst(rowElems, sz.h, static_cast<int>((rowElems + 3) * sizeof(Dst)),
                            Placement::aligned(static_cast<int>(rng.range(0, 7)) * static_cast<int>(sizeof(Dst))));
      dst.fillRandom(rng, static_cast<Dst>(std::numeric_limits<Dst>::min()),
                     static_cast<Dst>(std::numeric_limits<Dst>::max()));
      const std::vector<Dst> before = dst.snapshot();
      run(pic.origin(), pic.step(), dst.origin(), dst.step(), sz.w, sz.h);
      const std::string where = what + ", " + std::to_string(sz.w) + "x" + std::to_string(sz.h) + ", " + fills[f] +
                                " samples, " + rng.describe();
      for (int y = 0; y < sz.h; ++y)
        for (int x = 0; x < sz.w; ++x)
          for (int c = 0; c < ch; ++c) {
            const Dst got = dst.at(x * ch + c, y);
            const Dst want = alpha && c == 3 ? before[static_cast<size_t>(y) * rowElems + x * ch + c]
                                             : static_cast<Dst>(expect(pic, x, y, c));
            if (got != want)
              return ::testing::AssertionFailure()
                     << where << ": pixel (" << x << ", " << y << ") channel " << c << ": expected " << int64_t{want}
                     << ", got " << int64_t{got};
          }
      if (auto r = dst.intact(); !r) return ::testing::AssertionFailure() << where << ": " << r.message();
    }
  return ::testing::AssertionSuccess();
}

}  // namespace qxvtest
