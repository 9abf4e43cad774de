// Shared pieces of the 5x5 filter-pass tests: the counts every row-form
// kernel is swept over, the span sizes of their footprints, and a bordered
// guarded picture.
#pragma once

#include <cfenv>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/guarded.h"
#include "support/imgfilter5x5_ref.h"
#include "support/imgfilter_drivers5x5.h"
#include "support/rng.h"
#include "support/twins.h"

namespace qxvtest {

// A kernel and its scalar twin, with its channel count and whether it keeps
// the destination's alpha elements.
template <class K>
struct FilterKernel {
  const char* name;
  K* simd;
  K* scalar;
  int ch = 1;
  bool keepAlpha = false;
};

// Sets a floating-point rounding mode and restores the one it found.
struct RoundingModeScope {
  explicit RoundingModeScope(int mode) : saved(std::fegetround()) { std::fesetround(mode); }
  ~RoundingModeScope() { std::fesetround(saved); }
  RoundingModeScope(const RoundingModeScope&) = delete;
  RoundingModeScope& operator=(const RoundingModeScope&) = delete;
  int saved;
};

// 0, -1, 1..40 and 1000.
inline const std::vector<int32_t>& filterCounts() {
  static const std::vector<int32_t> c = [] {
    std::vector<int32_t> v{0, -1};
    for (int32_t n = 1; n <= 40; ++n) v.push_back(n);
    v.push_back(1000);
    return v;
  }();
  return c;
}
// Full coverage (alignments 0..15 as well) up to 17 elements, which covers
// every tail length of the 16- and 8-element steps, quick coverage beyond.
inline TwinOptions filterCountOptions(int32_t n) { return n > 17 ? TwinOptions(Coverage::Quick) : TwinOptions(); }

// At least one element (a span for a count that reads or writes nothing).
inline int spanOf(int64_t n) { return n < 1 ? 1 : static_cast<int>(n); }
// count rounded up to whole groups of g elements (at least one element).
inline int groupsOf(int32_t n, int g) { return n < 1 ? 1 : (n + g - 1) / g * g; }

inline std::string countName(const std::string& k, int32_t n) { return k + " count " + std::to_string(n); }

// A width x height region of ch channels with a border of r rows and r
// pixels on every side, in guarded memory (guard page after the last row).
template <class T>
struct BorderedPicture {
  BorderedPicture(int w, int h, int c, int r, int stepPad = 0, Placement p = Placement::guardAfter())
      : width(w),
        height(h),
        ch(c),
        border(r),
        plane((w + 2 * r) * c, h + 2 * r, static_cast<int>(((w + 2 * r) * c + stepPad) * sizeof(T)), p) {}
  int width, height, ch, border;
  GuardedPlane<T> plane;
  T* origin() const { return plane.row(border) + border * ch; }
  int32_t step() const { return plane.step(); }
  T& at(int x, int y) const { return plane.row(y + border)[x + border * ch]; }  // element x, border from -r
};

// A three-mask row kernel (srcRow, outer, inner, centre, count) of ch
// channels against its twin over every count: the source span is exactly
// count + 4 ch samples, the ring rows whole aligned 16-byte groups.
template <class T, class E, class K>
::testing::AssertionResult sweepThreeMaskRow(const std::string& name, K* simd, K* scalar, int ch, Rng& rng) {
  for (int32_t n : filterCounts()) {
    const int ring = groupsOf(n, 16 / sizeof(E));
    const std::vector<TwinArg> args{twinIn<T>(spanOf(n + 4 * ch)), twinOut<E>(ring).aligned(16),
                                    twinOut<E>(ring).aligned(16), twinOut<E>(ring).aligned(16)};
    auto run = [n](K* f) { return [f, n](const TwinCall& c) { f(c.p<T>(0), c.p<E>(1), c.p<E>(2), c.p<E>(3), n); }; };
    auto r = SweepTwins(countName(name, n), args, run(scalar), run(simd), rng, filterCountOptions(n));
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

// A five-row column kernel (row0 .. row4, dst, count) against its twin over
// every count: rows of whole aligned 16-byte groups, dst exactly count
// elements (read as well when keepAlpha).
template <class E, class D, class K>
::testing::AssertionResult sweepFiveRowColumn(const std::string& name, K* simd, K* scalar, bool keepAlpha, Rng& rng,
                                              int64_t lo = elemMin(elemOf<E>()), int64_t hi = elemMax(elemOf<E>())) {
  for (int32_t n : filterCounts()) {
    const int ring = groupsOf(n, 16 / sizeof(E));
    std::vector<TwinArg> args;
    for (int k = 0; k < 5; ++k) args.push_back(twinIn<E>(ring).aligned(16).values(lo, hi));
    args.push_back(keepAlpha ? twinInOut<D>(spanOf(n)) : twinOut<D>(spanOf(n)));
    auto run = [n](K* f) {
      return [f, n](const TwinCall& c) { f(c.p<E>(0), c.p<E>(1), c.p<E>(2), c.p<E>(3), c.p<E>(4), c.p<D>(5), n); };
    };
    auto r = SweepTwins(countName(name, n), args, run(scalar), run(simd), rng, filterCountOptions(n));
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

// Fills a bordered picture: 0 random, 1 random extremes, 2 all maximum, 3 all
// minimum.
template <class T>
void fillPicture(const BorderedPicture<T>& p, int fill, Rng& rng) {
  const T lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
  if (fill == 0) p.plane.fillRandom(rng, lo, hi);
  if (fill == 1) p.plane.fillExtremes(rng, lo, hi);
  if (fill == 2) p.plane.fill(hi);
  if (fill == 3) p.plane.fill(lo);
}

// A three-mask filter (row kernel, column kernel) through runThreeMask5x5
// against `mask` applied to bordered pictures of several sizes and fills;
// expect(S) gives the result of the exact sum S. With keepAlpha every
// fourth destination element keeps its value.
template <class E, class T, class D, class RowK, class ColK, class Expect>
::testing::AssertionResult checkThreeMaskFilter(const std::string& name, const Mask& mask, RowK row, ColK col, int ch,
                                                bool keepAlpha, Expect expect, Rng& rng) {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{17, 7}, std::pair{40, 5}})
    for (int fill = 0; fill < 4; ++fill) {
      BorderedPicture<T> src(w, h, ch, 2);
      fillPicture(src, fill, rng);
      const auto sums = maskSums(mask, src.origin(), src.step(), w, h, ch);
      std::vector<D> out(static_cast<size_t>(w) * h * ch);
      for (D& v : out) v = rng.value<D>(std::numeric_limits<D>::min(), std::numeric_limits<D>::max());
      const std::vector<D> before = out;
      runThreeMask5x5<E>(row, col, src.origin(), src.step(), out.data(), static_cast<int32_t>(w * ch * sizeof(D)), w, h,
                         ch);
      for (size_t i = 0; i < out.size(); ++i) {
        const bool alpha = keepAlpha && (i % (static_cast<size_t>(w) * ch)) % 4 == 3;
        const int64_t want = alpha ? before[i] : static_cast<int64_t>(expect(sums[i]));
        if (out[i] != want)
          return ::testing::AssertionFailure()
                 << name << " " << w << "x" << h << " fill " << fill << " element " << i << ": "
                 << static_cast<int64_t>(out[i]) << ", expected " << want << " (sum " << sums[i] << ")";
      }
    }
  return ::testing::AssertionSuccess();
}

// A 5x5 one-channel picture of `background` with `value` at its centre
// (element 12 of the result), filtered through runThreeMask5x5.
template <class E, class T, class D, class R, class C>
std::vector<D> threeMaskImpulse(R* row, C* col, T background, T value) {
  const int w = 5, h = 5;
  BorderedPicture<T> src(w, h, 1, 2);
  src.plane.fill(background);
  src.at(2, 2) = value;
  std::vector<D> out(w * h);
  runThreeMask5x5<E>(row, col, src.origin(), src.step(), out.data(), static_cast<int32_t>(w * sizeof(D)), w, h, 1);
  return out;
}

}  // namespace qxvtest
