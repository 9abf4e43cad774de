// Test support for the single-precision filter kernels: twin sweeps of a
// float kernel under every rounding mode and over float value ranges, a
// mixed-sign comparison of kernel and twin, float bit helpers and the
// independent double-precision mask model.
//
// The twin harness moves 32-bit elements as bit patterns, so floats travel as
// U32 arguments whose value range is a range of bit patterns; each range
// below holds floats of one sign (random exponents and mantissas), and the
// wide ones reach zero, subnormals and the infinity of that sign. Inputs hold
// no NaN in these sweeps: with two NaN operands of different payloads IEEE
// leaves the result's payload to the operand order, which the compiler may
// commute. NaN payloads are checked with one NaN per neighbourhood
// (propagation tests), and AC4 alpha elements carry random bit patterns,
// NaNs included.
#pragma once

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/rng.h"
#include "support/twins.h"

namespace qxvtest::f32 {

inline uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
inline float fromBits(uint32_t u) { return std::bit_cast<float>(u); }

struct Mode {
  int fe;
  const char* name;
};
inline constexpr Mode kModes[4] = {
    {FE_TONEAREST, "to nearest"}, {FE_DOWNWARD, "down"}, {FE_UPWARD, "up"}, {FE_TOWARDZERO, "toward zero"}};

// Sets the rounding mode for a scope and puts the previous one back.
class RoundingScope {
 public:
  explicit RoundingScope(int mode) : old_(std::fegetround()) { std::fesetround(mode); }
  ~RoundingScope() { std::fesetround(old_); }
  RoundingScope(const RoundingScope&) = delete;
  RoundingScope& operator=(const RoundingScope&) = delete;

 private:
  int old_;
};

// The SIMD control bits (rounding, masks, flush modes), without the sticky
// exception flags that arithmetic sets.
inline uint32_t simdControl() { return _mm_getcsr() & ~0x3Fu; }

struct Range {
  uint32_t lo, hi;
  const char* name;
};
inline const Range kRanges[4] = {{0x3F000000u, 0x44800000u, "floats 0.5..1024"},
                                 {0xBF000000u, 0xC4800000u, "floats -0.5..-1024"},
                                 {0x00000000u, 0x7F800000u, "floats +0..+inf"},
                                 {0x80000000u, 0xFF800000u, "floats -0..-inf"}};

// Counts of the sweeps: 0, -1, 1..40 and 1000.
inline std::vector<int32_t> sweepCounts() {
  std::vector<int32_t> c = {0, -1};
  for (int32_t i = 1; i <= 40; ++i) c.push_back(i);
  c.push_back(1000);
  return c;
}

// Counts of the four-channel sweeps (multiples of 4, and 0 and -1).
inline std::vector<int32_t> sweepCounts4() {
  std::vector<int32_t> c = {0, -1};
  for (int32_t i = 4; i <= 40; i += 4) c.push_back(i);
  c.push_back(1000);
  return c;
}

// count rounded up to a multiple of 4, and 4 for counts below 1.
inline int32_t roundUp4(int32_t n) { return n < 1 ? 4 : (n + 3) / 4 * 4; }

// A kernel and its twin.
template <class F>
struct KernelPair {
  const char* name;
  F* kernel;
  F* twin;
};

// A kernel case: the arguments for a count (In arguments take the sweep's
// value range), and the two sides called with that count.
using ArgsFn = std::function<std::vector<TwinArg>(int32_t count)>;
using CallFn = std::function<void(int32_t count, const TwinCall&)>;

// Kernel against twin through the twin harness: every count, every rounding
// mode (both sides under it; the kernel must leave the control register as
// it found it). Round to nearest takes every value range, the first and last
// with full coverage (alignments 0..15), the others the guard placements;
// the directed modes take the middle two ranges with the guard placements.
inline ::testing::AssertionResult sweepFloatTwins(const std::string& what, const std::vector<int32_t>& counts,
                                                  const ArgsFn& args, const CallFn& twin, const CallFn& kernel,
                                                  Rng& rng) {
  for (const Mode& mode : kModes)
    for (int ri = 0; ri < 4; ++ri)
      for (int32_t count : counts) {
        const Range& range = kRanges[ri];
        const bool nearest = mode.fe == FE_TONEAREST;
        if (!nearest && (ri == 0 || ri == 3)) continue;
        std::vector<TwinArg> a = args(count);
        for (TwinArg& t : a)
          if (t.role == Role::In) t.values(range.lo, range.hi);
        bool changed = false;
        const std::string name = what + ", count " + std::to_string(count) + ", rounding " + mode.name + ", " +
                                 range.name;
        RoundingScope scope(mode.fe);
        auto r = SweepTwins(
            name, a, [&](const TwinCall& c) { twin(count, c); },
            [&](const TwinCall& c) {
              const uint32_t before = simdControl();
              kernel(count, c);
              changed = changed || simdControl() != before;
            },
            rng, TwinOptions(nearest && (ri == 0 || ri == 3) ? Coverage::Full : Coverage::Quick, {}, 30));
        if (!r) return r;
        if (changed) return ::testing::AssertionFailure() << name << ": the kernel changed the control register";
      }
  return ::testing::AssertionSuccess();
}

// A float of random sign with an exponent in -8..8 (a tenth of them +0.0 or
// -0.0), so that sums cancel and round.
inline float mixedFloat(Rng& rng) {
  if (rng.range(0, 9) == 0) return rng.coin() ? -0.0f : 0.0f;
  const float m = 1.0f + static_cast<float>(rng.range(0, (1 << 23) - 1)) * 0x1p-23f;
  const float v = std::ldexp(m, static_cast<int>(rng.range(-8, 8)));
  return rng.coin() ? -v : v;
}

// Kernel against twin on mixed-sign floats: every count and rounding mode,
// each pointer argument at every offset of its unit modulo 16 (bytes for
// byte-grid arguments, 4 otherwise; 16-aligned arguments stay aligned).
// Buffers are ordinary memory with 64 bytes of slack; outputs and the slack
// are compared byte for byte.
inline ::testing::AssertionResult compareMixedSigns(const std::string& what, const std::vector<int32_t>& counts,
                                                    const ArgsFn& args, const CallFn& twin, const CallFn& kernel,
                                                    Rng& rng) {
  for (const Mode& mode : kModes)
    for (int32_t count : counts) {
      const std::vector<TwinArg> a = args(count);
      bool anyByte = false;
      for (const TwinArg& t : a) anyByte = anyByte || t.byteGrid;
      for (int offset = 0; offset < 16; offset += anyByte ? 1 : 4) {
        std::vector<std::vector<uint8_t>> mine(a.size()), theirs(a.size());
        TwinCall cm, ct;
        for (size_t i = 0; i < a.size(); ++i) {
          const int unit = a[i].byteGrid ? 1 : 4;
          const int off = a[i].alignBytes >= 16 ? 0 : (offset * (2 * static_cast<int>(i) + 1)) % 16 / unit * unit;
          const int stepBytes = (a[i].width * 4 + 15) / 16 * 16 + 16;
          const size_t bytes = static_cast<size_t>(stepBytes) * a[i].height + 160;
          mine[i].resize(bytes);
          for (auto& b : mine[i]) b = static_cast<uint8_t>(rng.u32());
          const size_t base = (64 - reinterpret_cast<uintptr_t>(mine[i].data()) % 16) % 16 + 64 + off;
          if (a[i].role != Role::Out)
            for (int y = 0; y < a[i].height; ++y)
              for (int x = 0; x < a[i].width; ++x) {
                const float f = a[i].role == Role::In ? mixedFloat(rng) : fromBits(rng.u32());
                std::memcpy(&mine[i][base + static_cast<size_t>(y) * stepBytes + 4 * x], &f, 4);
              }
          theirs[i] = mine[i];
          cm.ptr.push_back(mine[i].data() + base);
          ct.ptr.push_back(theirs[i].data() + base);
          cm.step.push_back(stepBytes);
          ct.step.push_back(stepBytes);
        }
        RoundingScope scope(mode.fe);
        twin(count, cm);
        kernel(count, ct);
        for (size_t i = 0; i < a.size(); ++i)
          if (mine[i] != theirs[i]) {
            size_t k = 0;
            while (mine[i][k] == theirs[i][k]) ++k;
            return ::testing::AssertionFailure() << what << ", count " << count << ", rounding " << mode.name
                                                 << ", offset " << offset << ": argument " << i
                                                 << " differs at byte " << k;
          }
      }
    }
  return ::testing::AssertionSuccess();
}

// Units in the last place between two finite floats of the same sign (or
// zero), as a distance of their bit patterns on the ordered line.
inline int64_t ulpDistance(float a, float b) {
  auto key = [](float f) {
    const int32_t i = std::bit_cast<int32_t>(f);
    return i < 0 ? -static_cast<int64_t>(i & 0x7FFFFFFF) : static_cast<int64_t>(i);
  };
  return std::llabs(key(a) - key(b));
}

// The 2-D mask applied to a picture in double precision: out(x, y) =
// scale * sum over the mask of w(i, j) * src(x + i - r, y + j - r), taps of
// weight 0 skipped. `src` points at the sample under output (0, 0) of a
// picture with `stepElems` floats per row and r samples of border on every
// side; n interleaved channels; alpha channel (3 of 4) left to the caller.
inline std::vector<double> maskModel(const float* src, int stepElems, int width, int height, int channels,
                                     const std::vector<int>& mask, int size, double scale) {
  const int r = size / 2;
  std::vector<double> out(static_cast<size_t>(width) * channels * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * channels; ++x) {
      double s = 0;
      for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
          const int w = mask[j * size + i];
          if (w) s += w * static_cast<double>(src[(y + j - r) * stepElems + x + (i - r) * channels]);
        }
      out[static_cast<size_t>(y) * width * channels + x] = s * scale;
    }
  return out;
}

}  // namespace qxvtest::f32
