// Float high-pass and sharpen centre-row kernels: against their twins, every
// grouping told apart by hand-worked inputs, the running sums of the 5x5
// four-channel kernels, and the filters through the box column passes
// against the double-precision mask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imgfilter/hipass_32f.h"
#include "postproc/boxfilter.h"
#include "support/imgfilter32f.h"
#include "support/imgfilter_drivers32f.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::Rng;
namespace f32 = qxvtest::f32;

struct Kernel {
  const char* name;
  ownCentreRow32fKernel* kernel;
  ownCentreRow32fKernel* twin;
  int n;     // channels
  int taps;  // 3 or 5
  bool alpha;
};
const Kernel kKernels[] = {
    {"Hipass3x3Row_32f_C1", ownqxviHipass3x3Row_32f_C1, ownqxviHipass3x3Row_32f_C1_scalar, 1, 3, false},
    {"Hipass3x3Row_32f_C3", ownqxviHipass3x3Row_32f_C3, ownqxviHipass3x3Row_32f_C3_scalar, 3, 3, false},
    {"Hipass3x3Row_32f_C4", ownqxviHipass3x3Row_32f_C4, ownqxviHipass3x3Row_32f_C4_scalar, 4, 3, false},
    {"Hipass3x3Row_32f_AC4", ownqxviHipass3x3Row_32f_AC4, ownqxviHipass3x3Row_32f_AC4_scalar, 4, 3, true},
    {"Sharpen3x3Row_32f_C1", ownqxviSharpen3x3Row_32f_C1, ownqxviSharpen3x3Row_32f_C1_scalar, 1, 3, false},
    {"Sharpen3x3Row_32f_C3", ownqxviSharpen3x3Row_32f_C3, ownqxviSharpen3x3Row_32f_C3_scalar, 3, 3, false},
    {"Sharpen3x3Row_32f_C4", ownqxviSharpen3x3Row_32f_C4, ownqxviSharpen3x3Row_32f_C4_scalar, 4, 3, false},
    {"Sharpen3x3Row_32f_AC4", ownqxviSharpen3x3Row_32f_AC4, ownqxviSharpen3x3Row_32f_AC4_scalar, 4, 3, true},
    {"Hipass5x5Row_32f_C1", ownqxviHipass5x5Row_32f_C1, ownqxviHipass5x5Row_32f_C1_scalar, 1, 5, false},
    {"Hipass5x5Row_32f_C3", ownqxviHipass5x5Row_32f_C3, ownqxviHipass5x5Row_32f_C3_scalar, 3, 5, false},
    {"Hipass5x5Row_32f_C4", ownqxviHipass5x5Row_32f_C4, ownqxviHipass5x5Row_32f_C4_scalar, 4, 5, false},
    {"Hipass5x5Row_32f_AC4", ownqxviHipass5x5Row_32f_AC4, ownqxviHipass5x5Row_32f_AC4_scalar, 4, 5, true},
};

const Kernel& find(const std::string& name) {
  for (const auto& k : kKernels)
    if (name == k.name) return k;
  ADD_FAILURE() << name;
  return kKernels[0];
}

// Centre elements 0 .. count - 1 read (guard page right after), the buffer up
// to the group of its last tap, the destination at any byte address; AC4
// alpha elements hold random bits.
TEST(Hipass_32f, KernelsMatchTwins) {
  Rng rng(1231);
  for (const auto& k : kKernels) {
    auto args = [&k](int32_t n) {
      const int32_t valid = n < 1 ? (k.n == 4 ? 4 : 1) : n;
      return std::vector<TwinArg>{twinIn<uint32_t>(valid).unalignedElements(),
                                  twinIn<uint32_t>(f32::roundUp4(valid + (k.taps - 1) * k.n)).aligned(16),
                                  k.alpha ? twinInOut<uint32_t>(valid).unalignedElements()
                                          : twinOut<uint32_t>(valid).unalignedElements()};
    };
    auto call = [](ownCentreRow32fKernel* f) {
      return [f](int32_t n, const TwinCall& c) { f(c.p<const float>(0), c.p<const float>(1), c.p<float>(2), n); };
    };
    const auto counts = k.n == 4 ? f32::sweepCounts4() : f32::sweepCounts();
    EXPECT_TRUE(f32::sweepFloatTwins(k.name, counts, args, call(k.twin), call(k.kernel), rng));
    EXPECT_TRUE(f32::compareMixedSigns(k.name, counts, args, call(k.twin), call(k.kernel), rng));
  }
}

TEST(Hipass_32f, CountsBelowOneWriteNothing) {
  alignas(16) float buf[32] = {};
  float dst[4];
  for (const auto& k : kKernels)
    for (auto* f : {k.kernel, k.twin})
      for (int32_t n : {0, -1}) {
        std::memset(dst, 0xFF, sizeof dst);
        f(buf, buf, dst, n);
        for (float v : dst) EXPECT_EQ(f32::bits(v), 0xFFFFFFFFu) << k.name << " count " << n;
      }
}

// Groupings told apart. One destination element gets the column sums `taps`
// (b0 .. b4, the rest of the buffer 0) and the centre sample c; the result is
// compared with the hand-worked value of its position's grouping.
//
// 3x3, wc = 9 * 2^22 (a unit in its last place is 4 above and below), taps
// X = (2, 2, 0) and Y = (0, 2, 2), results relative to wc:
//   (wc - (b0 + b1)) - b2   X -4, Y 0     C3 eight-block elements 0..3, AC4 second
//   ((wc - b0) - b1) - b2   X 0,  Y 0     C1, C3 elements 4..7 and tail
//   wc - ((b0 + b1) + b2)   X -4, Y -4    C3 four-block, C4 second, unpaired
//   (wc - b0) - (b1 + b2)   X 0,  Y -4    AC4 first
// and with c = 0, taps P = (2^24, 1, 1):
//   wc - ((b1 + b2) + b0)   -(2^24 + 2)   C4 first (the others give -2^24)
// 5x5 (c = 0, the result is -s), taps A = (2^24, 1, 2, 0, 0), B = (2^24, 0, 0,
// 1, 2), C = (2^24, 1, 1, 0, 0), s - 2^24 for A, B, C:
//   ((b0 + b4) + (b1 + b2)) + b3    4, 4, 2   C1 vector part
//   (((b0 + b1) + b2) + b3) + b4    2, 2, 0   C1 tail, C3 elements 4..7
//   (((b0 + b2) + b1) + b3) + b4    4, 2, 0   C3 elements 0..3
//   (((b0 + b2) + b1) + b4) + b3    4, 4, 0   C3 four-block
//   (((b0 + b1) + b2) + b4) + b3    2, 4, 0   C3 tail
TEST(Hipass_32f, GroupingsByPositionAndPairing) {
  constexpr float k24 = 0x1p24f, wc9 = 9 * 0x1p22f;
  const float X[5] = {2, 2, 0}, Y[5] = {0, 2, 2}, P[5] = {k24, 1, 1};
  const float A[5] = {k24, 1, 2, 0, 0}, B[5] = {k24, 0, 0, 1, 2}, C[5] = {k24, 1, 1, 0, 0};
  struct Case {
    const char* kernel;
    int32_t count;
    int element;
    const float* taps;
    float c;
    float expected;
  };
  const Case cases[] = {
      {"Hipass3x3Row_32f_C1", 8, 0, X, 0x1p22f, wc9},
      {"Hipass3x3Row_32f_C1", 2, 1, Y, 0x1p22f, wc9},
      {"Hipass3x3Row_32f_C3", 14, 0, X, 0x1p22f, wc9 - 4},
      {"Hipass3x3Row_32f_C3", 14, 1, Y, 0x1p22f, wc9},
      {"Hipass3x3Row_32f_C3", 14, 4, X, 0x1p22f, wc9},
      {"Hipass3x3Row_32f_C3", 14, 8, X, 0x1p22f, wc9 - 4},
      {"Hipass3x3Row_32f_C3", 14, 9, Y, 0x1p22f, wc9 - 4},
      {"Hipass3x3Row_32f_C3", 14, 12, X, 0x1p22f, wc9},
      {"Hipass3x3Row_32f_C3", 6, 0, Y, 0x1p22f, wc9 - 4},  // count 6: elements 0..3 a four-block
      {"Hipass3x3Row_32f_C3", 6, 4, X, 0x1p22f, wc9},      // and 4, 5 the tail
      {"Sharpen3x3Row_32f_C3", 14, 0, X, 0x1p21f, (17 * 0x1p21f - 4) * 0.125f},
      {"Sharpen3x3Row_32f_C3", 14, 4, X, 0x1p21f, 17 * 0x1p21f * 0.125f},
      {"Hipass3x3Row_32f_C4", 12, 0, P, 0, -(k24 + 2)},
      {"Hipass3x3Row_32f_C4", 12, 4, P, 0, -k24},
      {"Hipass3x3Row_32f_C4", 12, 8, P, 0, -k24},
      {"Hipass3x3Row_32f_C4", 12, 4, Y, 0x1p22f, wc9 - 4},
      {"Hipass3x3Row_32f_AC4", 12, 0, X, 0x1p22f, wc9},
      {"Hipass3x3Row_32f_AC4", 12, 0, Y, 0x1p22f, wc9 - 4},
      {"Hipass3x3Row_32f_AC4", 12, 4, X, 0x1p22f, wc9 - 4},
      {"Hipass3x3Row_32f_AC4", 12, 4, Y, 0x1p22f, wc9},
      {"Hipass3x3Row_32f_AC4", 12, 8, Y, 0x1p22f, wc9 - 4},
      {"Sharpen3x3Row_32f_AC4", 12, 4, Y, 0x1p21f, 17 * 0x1p21f * 0.125f},
      {"Hipass5x5Row_32f_C1", 8, 0, A, 0, -(k24 + 4)},
      {"Hipass5x5Row_32f_C1", 8, 4, C, 0, -(k24 + 2)},
      {"Hipass5x5Row_32f_C1", 7, 4, C, 0, -k24},
      {"Hipass5x5Row_32f_C1", 3, 1, B, 0, -(k24 + 2)},
      {"Hipass5x5Row_32f_C3", 14, 0, A, 0, -(k24 + 4)},
      {"Hipass5x5Row_32f_C3", 14, 1, B, 0, -(k24 + 2)},
      {"Hipass5x5Row_32f_C3", 14, 4, A, 0, -(k24 + 2)},
      {"Hipass5x5Row_32f_C3", 14, 8, B, 0, -(k24 + 4)},
      {"Hipass5x5Row_32f_C3", 14, 9, A, 0, -(k24 + 4)},
      {"Hipass5x5Row_32f_C3", 14, 12, A, 0, -(k24 + 2)},
      {"Hipass5x5Row_32f_C3", 14, 13, B, 0, -(k24 + 4)},
  };
  alignas(16) float buf[64];
  float centre[16], dst[16];
  for (const Case& c : cases) {
    const Kernel& k = find(c.kernel);
    for (auto* f : {k.kernel, k.twin}) {
      std::fill(std::begin(buf), std::end(buf), 0.0f);
      std::fill(std::begin(centre), std::end(centre), 0.0f);
      for (int t = 0; t < k.taps; ++t) buf[c.element + t * k.n] = c.taps[t];
      centre[c.element] = c.c;
      f(centre, buf, dst, c.count);
      EXPECT_EQ(dst[c.element], c.expected)
          << c.kernel << " count " << c.count << " element " << c.element << (f == k.twin ? " (twin)" : "");
    }
  }
}

// Column sums 1e8 in the leftmost column of pixel 0 and 1.0 in every other
// column (all four channels), centre 0: pixel 0 subtracts s = 1e8 (the four
// 1.0 are lost), pixel 1 the running sum (1e8 - 1e8) + 1.0 = 1.0, not 5.0,
// and so do the later pixels.
TEST(Hipass_32f, FiveByFiveRunningSumAlongTheRow) {
  alignas(16) float buf[4 * 8];
  float centre[12] = {}, dst[12];
  for (const char* name : {"Hipass5x5Row_32f_C4", "Hipass5x5Row_32f_AC4"}) {
    const Kernel& k = find(name);
    for (auto* f : {k.kernel, k.twin}) {
      std::fill(std::begin(buf), std::end(buf), 1.0f);
      for (int c = 0; c < 4; ++c) buf[c] = 1e8f;
      std::fill(std::begin(dst), std::end(dst), 7.0f);
      f(centre, buf, dst, 12);
      for (int c = 0; c < 4; ++c) {
        const bool kept = k.alpha && c == 3;
        EXPECT_EQ(dst[c], kept ? 7.0f : -1e8f) << name;
        EXPECT_EQ(dst[4 + c], kept ? 7.0f : -1.0f) << name;
        EXPECT_EQ(dst[8 + c], kept ? 7.0f : -1.0f) << name;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The filters through the box column passes.

void lowpass3(const float* s, float* b, int32_t n, int32_t st) { ownqxviLowpass3x3Column_32f(s, b, n, st); }
void init5(const float* s, float* b, int32_t n, int32_t st) { ownqxviLowpass5x5ColumnInit_32f(s, b, n, st); }
void update5(const float* s, float* b, int32_t n, int32_t st) { ownqxviLowpass5x5ColumnUpdate_32f(s, b, n, st); }

struct Picture {
  int w, h, n, r, stride;
  std::vector<float> src;
  std::vector<uint32_t> dst;
  Picture(int w_, int h_, int n_, int r_)
      : w(w_), h(h_), n(n_), r(r_), stride(((w_ + 2 * r_) * n_ + 3) / 4 * 4 + 3),
        src(static_cast<size_t>(stride) * (h_ + 2 * r_)), dst(static_cast<size_t>(w_) * n_ * h_, 0x7FA5A5A5u) {}
  float* origin() { return src.data() + r * stride + r * n; }
  float* out() { return reinterpret_cast<float*>(dst.data()); }
  void run(const Kernel& k, bool twin) {
    auto* row = twin ? k.twin : k.kernel;
    if (k.taps == 3)
      f32::driveCentre3x3(lowpass3, row, origin(), stride * 4, out(), w * n * 4, w, h, n);
    else
      f32::driveCentre5x5(init5, update5, row, origin(), stride * 4, out(), w * n * 4, w, h, n);
  }
};

std::vector<int> maskOf(const Kernel& k) {
  std::vector<int> m(static_cast<size_t>(k.taps * k.taps), -1);
  m[m.size() / 2] = k.taps == 5 ? 24 : k.name[0] == 'S' ? 16 : 8;
  return m;
}

TEST(Hipass_32f, ConstantPictures) {
  for (const auto& k : kKernels)
    for (bool twin : {false, true}) {
      Picture p(11, 4, k.n, k.taps / 2);
      std::fill(p.src.begin(), p.src.end(), 1.0f);
      p.run(k, twin);
      const float expected = k.name[0] == 'S' ? 1.0f : 0.0f;  // (17 - 9) * 0.125
      for (size_t i = 0; i < p.dst.size(); ++i)
        ASSERT_EQ(p.dst[i], k.alpha && i % 4 == 3 ? 0x7FA5A5A5u : f32::bits(expected)) << k.name << " " << i;
    }
}

// Integer samples |v| <= 1024: every sum exact, the results equal the mask.
// Random floats of both signs: the running sums carry their rounding along
// the rows and columns, so the bound grows with the picture: within
// (w + h + 16) 2^-24 of 25 max |v|.
TEST(Hipass_32f, FiltersMatchTheMask) {
  Rng rng(1232);
  for (const auto& k : kKernels)
    for (bool twin : {false, true})
      for (int pass = 0; pass < 2; ++pass) {
        Picture p(19, 7, k.n, k.taps / 2);
        float maxAbs = 0;
        for (float& v : p.src) {
          v = pass == 0 ? static_cast<float>(rng.range(-1024, 1024)) : f32::mixedFloat(rng);
          maxAbs = std::max(maxAbs, std::fabs(v));
        }
        p.run(k, twin);
        const double scale = k.name[0] == 'S' ? 0.125 : 1.0;
        const auto model = f32::maskModel(p.origin(), p.stride, p.w, p.h, p.n, maskOf(k), k.taps, scale);
        const double bound = (p.w + p.h + 16) * 0x1p-24 * 25 * maxAbs;
        for (size_t i = 0; i < p.dst.size(); ++i) {
          if (k.alpha && i % 4 == 3) {
            ASSERT_EQ(p.dst[i], 0x7FA5A5A5u) << k.name;
            continue;
          }
          const float v = f32::fromBits(p.dst[i]);
          if (pass == 0)
            ASSERT_EQ(static_cast<double>(v), model[i]) << k.name << (twin ? " (twins)" : "") << " element " << i;
          else
            ASSERT_LE(std::fabs(v - model[i]), bound) << k.name << (twin ? " (twins)" : "") << " element " << i;
        }
      }
}

// One NaN among small integers: every output whose neighbourhood holds it
// carries its bits (the 5x5 running sums keep it further along as well);
// outside the neighbourhood the 3x3 outputs stay finite.
TEST(Hipass_32f, NaNPropagatesWithItsPayload) {
  for (const auto& k : kKernels) {
    Picture p(12, 7, k.n, k.taps / 2);
    for (size_t i = 0; i < p.src.size(); ++i) p.src[i] = static_cast<float>(static_cast<int>(i % 7) - 3);
    const uint32_t nan = 0x7FC1D00Du;
    for (int c = 0; c < k.n; ++c) std::memcpy(p.origin() + 3 * p.stride + 5 * k.n + c, &nan, 4);
    p.run(k, false);
    const int r = k.taps / 2;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x)
        for (int c = 0; c < k.n; ++c) {
          if (k.alpha && c == 3) continue;
          const uint32_t v = p.dst[(static_cast<size_t>(y) * p.w + x) * k.n + c];
          const bool hit = std::abs(x - 5) <= r && std::abs(y - 3) <= r;
          if (hit) {
            ASSERT_EQ(v, nan) << k.name << " at " << x << "," << y;
          } else if (k.taps == 3) {
            ASSERT_TRUE(std::isfinite(f32::fromBits(v))) << k.name << " at " << x << "," << y;
          }
        }
  }
}

}  // namespace
