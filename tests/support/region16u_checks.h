// Checks shared by the tests of the whole-region 16u Gauss and box kernels:
// twin sweeps over region sizes, and the comparison with the mask applied
// to a bordered picture.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "imgfilter/gauss16u.h"
#include "imgfilter/region16u_simd.h"
#include "support/imgfilter5x5_ref.h"
#include "support/imgfilter_twins5x5.h"
#include "support/twins.h"

namespace qxvtest {

struct Region16uKernel {
  const char* name;
  ownRegion16uKernel* simd;
  ownRegion16uKernel* scalar;
  int ch;
  bool keepAlpha;
  int r;  // border radius
};

// Region sizes: single pixels and rows, every tail of the four-element step,
// and rows that cross the kernels' 128-element chunks.
inline const std::vector<std::pair<int, int>>& region16uSizes() {
  static const std::vector<std::pair<int, int>> s{{1, 1},  {2, 1},  {3, 2},  {4, 3},  {5, 2},   {7, 3},  {9, 1},
                                                  {16, 2}, {33, 3}, {43, 2}, {64, 2}, {129, 1}, {300, 2}};
  return s;
}

inline ::testing::AssertionResult sweepRegion16u(const Region16uKernel& k, Rng& rng) {
  using namespace twinargs;
  for (const auto& size : region16uSizes()) {
    const int w = size.first, h = size.second;
    const std::vector<TwinArg> args{twinIn<uint16_t>((w + 2 * k.r) * k.ch, h + 2 * k.r),
                                    k.keepAlpha ? twinInOut<uint16_t>(w * k.ch, h) : twinOut<uint16_t>(w * k.ch, h)};
    auto run = [&k, w, h](ownRegion16uKernel* f) {
      return [&k, f, w, h](const TwinCall& c) {
        const uint16_t* src = reinterpret_cast<const uint16_t*>(c.p<uint8_t>(0) + static_cast<ptrdiff_t>(k.r) * c.s(0));
        f(src + k.r * k.ch, c.s(0), c.p<uint16_t>(1), c.s(1), w, h);
      };
    };
    const std::string what = std::string(k.name) + " " + std::to_string(w) + "x" + std::to_string(h);
    auto res = SweepTwins(what, args, run(k.scalar), run(k.simd), rng,
                          w * k.ch <= 20 ? TwinOptions() : TwinOptions(Coverage::Quick));
    if (!res) return res;
  }
  return ::testing::AssertionSuccess();
}

// The kernel (and its twin) on bordered pictures against the mask; expect(S)
// gives the result of the exact sum S.
template <class Expect>
::testing::AssertionResult checkRegion16u(const Region16uKernel& k, const Mask& mask, Expect expect, Rng& rng) {
  for (auto [w, h] : region16uSizes())
    for (int fill = 0; fill < 4; ++fill) {
      BorderedPicture<uint16_t> src(w, h, k.ch, k.r);
      fillPicture(src, fill, rng);
      const auto sums = maskSums(mask, src.origin(), src.step(), w, h, k.ch);
      for (auto* f : {k.simd, k.scalar}) {
        std::vector<uint16_t> out(static_cast<size_t>(w) * h * k.ch);
        for (auto& v : out) v = rng.value<uint16_t>(0, 65535);
        const std::vector<uint16_t> before = out;
        f(src.origin(), src.step(), out.data(), static_cast<int32_t>(w * k.ch * 2), w, h);
        for (size_t i = 0; i < out.size(); ++i) {
          const bool alpha = k.keepAlpha && (i % (static_cast<size_t>(w) * k.ch)) % 4 == 3;
          const int64_t want = alpha ? before[i] : expect(sums[i]);
          if (out[i] != want)
            return ::testing::AssertionFailure()
                   << k.name << (f == k.simd ? " ssse3 " : " scalar ") << w << "x" << h << " fill " << fill
                   << " element " << i << ": " << out[i] << ", expected " << want << " (sum " << sums[i] << ")";
        }
      }
    }
  return ::testing::AssertionSuccess();
}

// One output of the kernel for a picture of zeros with `value` at the
// output's own position (3x3 or 5x5 neighbourhood), one channel.
inline uint16_t region16uImpulse(ownRegion16uKernel* f, int r, uint16_t background, uint16_t value, int ch = 1) {
  BorderedPicture<uint16_t> src(1, 1, ch, r);
  src.plane.fill(background);
  src.at(0, 0) = value;
  std::vector<uint16_t> out(static_cast<size_t>(ch), 0);
  f(src.origin(), src.step(), out.data(), 2 * ch, 1, 1);
  return out[0];
}

// The vector (four lanes) and scalar roundings of filter F against
// round(S / divisor) for every S in 0 .. maxSum.
template <ownRegion16uFilter F>
::testing::AssertionResult region16uEverySum(int64_t maxSum, int64_t divisor) {
  for (int64_t s = 0; s <= maxSum; s += 4) {
    alignas(16) int32_t in[4];
    for (int i = 0; i < 4; ++i) in[i] = static_cast<int32_t>(std::min(s + i, maxSum));
    alignas(16) uint16_t v[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(v), own16u::round4<F>(_mm_load_si128(reinterpret_cast<__m128i*>(in))));
    for (int i = 0; i < 4; ++i) {
      const int64_t want = roundDiv(in[i], divisor), scalar = ownRegion16uRound<F>(static_cast<uint32_t>(in[i]));
      if (v[i] != want || scalar != want)
        return ::testing::AssertionFailure() << "S = " << in[i] << ": " << v[i] << " / " << scalar;
    }
  }
  return ::testing::AssertionSuccess();
}

// One output of a kernel for a single sample in a constant picture.
struct Region16uCase {
  const char* what;
  ownRegion16uKernel* k;
  int r, ch;
  uint16_t background, centre, expect;
};
inline void checkRegion16uCases(std::initializer_list<Region16uCase> cases) {
  for (const Region16uCase& c : cases)
    EXPECT_EQ(region16uImpulse(c.k, c.r, c.background, c.centre, c.ch), c.expect) << c.what;
}

}  // namespace qxvtest
