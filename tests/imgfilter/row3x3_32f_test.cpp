// 3x3 float row kernels in four layouts: against their twins, the groupings
// that change with layout, pairing and tail, alpha, and every filter they
// make up through the column-first driver against the double-precision mask.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "imgfilter/deriv3x3_32f.h"
#include "imgfilter/row3x3_32f.h"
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
  ownRow3x3_32fKernel* kernel;
  ownRow3x3_32fKernel* twin;
  int n;       // channels
  bool alpha;  // AC4
};
#define QXV_ROW(mask, layout, n, alpha) \
  {#mask "3x3Row_32f_" #layout, ownqxvi##mask##3x3Row_32f_##layout, ownqxvi##mask##3x3Row_32f_##layout##_scalar, n, alpha}
#define QXV_ROWS(mask) QXV_ROW(mask, C1, 1, false), QXV_ROW(mask, C3, 3, false), QXV_ROW(mask, C4, 4, false), \
                       QXV_ROW(mask, AC4, 4, true)
const Kernel kKernels[] = {QXV_ROWS(Diff), QXV_ROWS(Sum), QXV_ROWS(Smooth), QXV_ROWS(Gauss)};
#undef QXV_ROWS
#undef QXV_ROW

std::vector<int32_t> countsFor(const Kernel& k) { return k.n == 4 ? f32::sweepCounts4() : f32::sweepCounts(); }

// The buffer is read up to the group holding element count + 2n - 1; the
// destination at any byte address; AC4 alpha elements hold random bits.
TEST(Row3x3_32f, KernelsMatchTwins) {
  Rng rng(1221);
  for (const auto& k : kKernels) {
    auto args = [&k](int32_t n) {
      const int32_t valid = n < 1 ? (k.n == 4 ? 4 : 1) : n;
      return std::vector<TwinArg>{twinIn<uint32_t>(f32::roundUp4(valid + 2 * k.n)).aligned(16),
                                  k.alpha ? twinInOut<uint32_t>(valid).unalignedElements()
                                          : twinOut<uint32_t>(valid).unalignedElements()};
    };
    auto call = [](ownRow3x3_32fKernel* f) {
      return [f](int32_t n, const TwinCall& c) { f(c.p<const float>(0), c.p<float>(1), n); };
    };
    EXPECT_TRUE(f32::sweepFloatTwins(k.name, countsFor(k), args, call(k.twin), call(k.kernel), rng));
    EXPECT_TRUE(f32::compareMixedSigns(k.name, countsFor(k), args, call(k.twin), call(k.kernel), rng));
  }
}

TEST(Row3x3_32f, CountsBelowOneWriteNothing) {
  alignas(16) float buf[16] = {};
  float dst[4];
  for (const auto& k : kKernels)
    for (auto* f : {k.kernel, k.twin})
      for (int32_t n : {0, -1}) {
        std::memset(dst, 0xFF, sizeof dst);
        f(buf, dst, n);
        for (float v : dst) EXPECT_EQ(f32::bits(v), 0xFFFFFFFFu) << k.name << " count " << n;
      }
}

const Kernel& find(const char* name) {
  for (const auto& k : kKernels)
    if (std::strcmp(k.name, name) == 0) return k;
  ADD_FAILURE() << name;
  return kKernels[0];
}

constexpr float k24 = 0x1p24f;

// Smooth C1 over a buffer beginning 1.0, 2^23, 1.0: element 0 is
// ((M + M) + L) + R = 2^24 in the vector part (count >= 4) and
// (L + R) + (M + M) = 2^24 + 2 in the tail (count 1..3).
TEST(Row3x3_32f, SmoothGroupingOfVectorPartAndTail) {
  alignas(16) float buf[16];
  float dst[8];
  for (const char* name : {"Smooth3x3Row_32f_C1", "Gauss3x3Row_32f_C1"})
    for (int32_t count : {1, 2, 3, 4, 6, 8}) {
      const Kernel& k = find(name);
      const float scale = name[0] == 'G' ? 0.0625f : 1.0f;
      for (auto* f : {k.kernel, k.twin}) {
        std::fill(std::begin(buf), std::end(buf), 0.0f);
        buf[0] = 1.0f, buf[1] = 0x1p23f, buf[2] = 1.0f;
        f(buf, dst, count);
        EXPECT_EQ(dst[0], (count >= 4 ? k24 : k24 + 2) * scale) << name << " count " << count;
      }
    }
  // C3: element 4 of a count-6 row is in the tail: buffer elements 4, 7, 10.
  for (const char* name : {"Smooth3x3Row_32f_C3", "Gauss3x3Row_32f_C3"}) {
    const Kernel& k = find(name);
    const float scale = name[0] == 'G' ? 0.0625f : 1.0f;
    for (auto* f : {k.kernel, k.twin}) {
      std::fill(std::begin(buf), std::end(buf), 0.0f);
      buf[0] = 1.0f, buf[3] = 0x1p23f, buf[6] = 1.0f;   // element 0: vector part
      buf[4] = 1.0f, buf[7] = 0x1p23f, buf[10] = 1.0f;  // element 4: tail
      f(buf, dst, 6);
      EXPECT_EQ(dst[0], k24 * scale) << name;
      EXPECT_EQ(dst[4], (k24 + 2) * scale) << name;
    }
  }
}

// Sum C4/AC4 over three pixels whose first channel sees the column results
// 2^24, 1, 1, 2^24, 1: the first pixel of the pair (M + R) + L, the second
// (L + M) + R and the unpaired third (L + R) + M all give 2^24 + 2, where any
// other grouping of that pixel gives 2^24. Smooth C4/AC4 (L + M) + (M + R)
// over 2^24, 1, 1 gives 2^24 + 2 where ((M + M) + L) + R gives 2^24 + 4.
TEST(Row3x3_32f, FourChannelPairing) {
  alignas(16) float buf[24];
  float dst[12];
  for (const char* name : {"Sum3x3Row_32f_C4", "Sum3x3Row_32f_AC4"}) {
    const Kernel& k = find(name);
    for (auto* f : {k.kernel, k.twin}) {
      std::fill(std::begin(buf), std::end(buf), 0.0f);
      const float c0[5] = {k24, 1, 1, k24, 1};
      for (int p = 0; p < 5; ++p) buf[4 * p] = c0[p];
      f(buf, dst, 12);
      for (int p = 0; p < 3; ++p) EXPECT_EQ(dst[4 * p], k24 + 2) << name << " pixel " << p;
    }
  }
  for (const char* name : {"Smooth3x3Row_32f_C4", "Smooth3x3Row_32f_AC4", "Gauss3x3Row_32f_C4"}) {
    const Kernel& k = find(name);
    const float scale = name[0] == 'G' ? 0.0625f : 1.0f;
    for (auto* f : {k.kernel, k.twin}) {
      std::fill(std::begin(buf), std::end(buf), 0.0f);
      buf[0] = k24, buf[4] = 1, buf[8] = 1;
      f(buf, dst, 4);
      EXPECT_EQ(dst[0], (k24 + 2) * scale) << name;
    }
  }
}

TEST(Row3x3_32f, GaussOfConstantFourAndAlphaBits) {
  alignas(16) float buf[40];
  std::fill(std::begin(buf), std::end(buf), 4.0f);
  const Kernel& g3 = find("Gauss3x3Row_32f_C3");
  for (auto* f : {g3.kernel, g3.twin}) {
    float dst[27];
    f(buf, dst, 27);
    for (float v : dst) EXPECT_EQ(v, 1.0f);
  }
  // AC4: alpha elements holding NaN keep their bits; colour elements computed.
  for (const auto& k : kKernels) {
    if (!k.alpha) continue;
    for (auto* f : {k.kernel, k.twin}) {
      uint32_t dst[12];
      for (int i = 0; i < 12; ++i) dst[i] = i % 4 == 3 ? 0x7F800001u + static_cast<uint32_t>(i) : 0xFFFFFFFFu;
      f(buf, reinterpret_cast<float*>(dst), 12);
      for (int i = 0; i < 12; ++i) {
        if (i % 4 == 3)
          EXPECT_EQ(dst[i], 0x7F800001u + static_cast<uint32_t>(i)) << k.name;
        else
          EXPECT_TRUE(std::isfinite(f32::fromBits(dst[i]))) << k.name;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The filters through the column-first driver.

void lowpassColumn(const float* s, float* b, int32_t n, int32_t st) { ownqxviLowpass3x3Column_32f(s, b, n, st); }
void gaussColumn(const float* s, float* b, int32_t n, int32_t st) { ownqxviGauss3x3Column_32f(s, b, n, st); }

struct Filter {
  const char* name;
  f32::Column3x3Fn* col;
  const char* rowMask;  // Diff, Sum, Smooth or Gauss
  int mask[9];
  double scale;
};
const Filter kFilters[] = {
    {"Prewitt horizontal", lowpassColumn, "Diff", {1, 0, -1, 1, 0, -1, 1, 0, -1}, 1},
    {"Sobel horizontal", gaussColumn, "Diff", {1, 0, -1, 2, 0, -2, 1, 0, -1}, 1},
    {"Prewitt vertical", ownqxviDeriv3x3Column_32f, "Sum", {-1, -1, -1, 0, 0, 0, 1, 1, 1}, 1},
    {"Sobel vertical", ownqxviDeriv3x3Column_32f, "Smooth", {-1, -2, -1, 0, 0, 0, 1, 2, 1}, 1},
    {"second derivative vertical", ownqxviSecondDeriv3x3Column_32f, "Smooth", {1, 2, 1, -2, -4, -2, 1, 2, 1}, 1},
    {"Gauss", gaussColumn, "Gauss", {1, 2, 1, 2, 4, 2, 1, 2, 1}, 1.0 / 16},
};

// For every layout and both kernel sets: integer samples |v| <= 1024 give
// exact results; random floats of both signs stay within 2^-21 of the sum of
// |w v|. AC4 alpha elements keep the NaN pattern they held.
TEST(Row3x3_32f, FiltersMatchTheMask) {
  Rng rng(1222);
  const char* layouts[] = {"C1", "C3", "C4", "AC4"};
  for (const Filter& f : kFilters)
    for (const char* layout : layouts)
      for (bool twin : {false, true})
        for (int pass = 0; pass < 2; ++pass) {
          const Kernel& k = find((std::string(f.rowMask) + "3x3Row_32f_" + layout).c_str());
          const int n = k.n, w = 13, h = 5, stride = ((w + 2) * n + 3) / 4 * 4 + 3;
          std::vector<float> src(static_cast<size_t>(stride) * (h + 2) + 4);
          for (float& v : src) v = pass == 0 ? static_cast<float>(rng.range(-1024, 1024)) : f32::mixedFloat(rng);
          const float* origin = src.data() + stride + n;
          std::vector<uint32_t> dst(static_cast<size_t>(w) * n * h, 0x7FA5A5A5u);
          f32::drive3x3(f.col, twin ? k.twin : k.kernel, origin, stride * 4, reinterpret_cast<float*>(dst.data()),
                        w * n * 4, w, h, n);
          const std::vector<int> mask(f.mask, f.mask + 9);
          std::vector<int> absMask(mask);
          for (int& x : absMask) x = std::abs(x);
          std::vector<float> mag(src);
          for (float& v : mag) v = std::fabs(v);
          const auto model = f32::maskModel(origin, stride, w, h, n, mask, 3, f.scale);
          const auto bound = f32::maskModel(mag.data() + (origin - src.data()), stride, w, h, n, absMask, 3, f.scale);
          for (size_t i = 0; i < dst.size(); ++i) {
            const std::string where = std::string(f.name) + " " + layout + (twin ? " (twins)" : "") + " element " +
                                      std::to_string(i);
            const float v = f32::fromBits(dst[i]);
            if (k.alpha && i % 4 == 3)
              ASSERT_EQ(dst[i], 0x7FA5A5A5u) << where;
            else if (pass == 0)
              ASSERT_EQ(static_cast<double>(v), model[i]) << where;
            else
              ASSERT_LE(std::fabs(v - model[i]), bound[i] * 0x1p-21) << where;
          }
        }
}

}  // namespace
