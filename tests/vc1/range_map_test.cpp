// VC-1 range mapping: every sample value and rangeMap against RANGE_MAPY,
// the worked table, both paths (vector and row loop, negative steps,
// overlapping source rows), in place, the checks in order, and the kernel
// against its scalar twin.
#include "vc1/range_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"
#include "support/vc1_filter_ref.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::GuardedPlane;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::vc1ref;

qxvStatus mapRegion(const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds, int w, int h, int32_t rm) {
  return qxviRangeMapping_VC1_8u_C1R(s, ss, d, ds, qxvRegionSize{w, h}, rm);
}

// Every x in every row (x = (c + 37 r) mod 256), for each rangeMap, on the
// vector path (width 256) and the row loop (width 255, and a negative step).
TEST(RangeMapVC1, EveryValueAndRangeMap) {
  for (int32_t rm = 0; rm < 8; ++rm)
    for (const auto& [w, neg] : {std::pair{256, false}, std::pair{255, false}, std::pair{256, true}}) {
      GuardedPlane<uint8_t> src(w, 4, neg ? -w : w), dst(w, 4, w + 16);
      src.forEach([](int x, int y, uint8_t& v) { v = static_cast<uint8_t>(x + 37 * y); });
      ASSERT_EQ(mapRegion(src.origin(), src.step(), dst.origin(), dst.step(), w, 4, rm), qxvStatusOk);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(dst.at(x, y), ref::rangeMap(src.at(x, y), rm))
              << "x " << int(src.at(x, y)) << " rangeMap " << rm << " width " << w << (neg ? " negative step" : "");
      EXPECT_TRUE(dst.intact());
    }
}

TEST(RangeMapVC1, WorkedTable) {
  const struct {
    int32_t rm;
    uint8_t x, y;
  } kCases[] = {{0, 0, 0},     {0, 16, 2},     {0, 100, 97},   {0, 127, 127}, {0, 128, 128}, {0, 129, 129},
                {0, 200, 209}, {0, 235, 248},  {0, 255, 255},  {3, 100, 86},  {3, 127, 127}, {3, 129, 130},
                {3, 200, 236}, {3, 235, 255},  {7, 16, 0},     {7, 100, 72},  {7, 127, 126}, {7, 128, 128},
                {7, 129, 130}, {7, 200, 255}};
  for (const auto& c : kCases)
    for (int w : {8, 5}) {  // both paths
      std::vector<uint8_t> s(static_cast<size_t>(w), c.x), d(static_cast<size_t>(w), 1);
      ASSERT_EQ(mapRegion(s.data(), w, d.data(), w, w, 1, c.rm), qxvStatusOk);
      for (uint8_t v : d) EXPECT_EQ(v, c.y) << "rangeMap " << c.rm << ", x " << int(c.x) << ", width " << w;
    }
}

// The export against the standard over guarded layouts: widths on both
// paths, steps exact, wider, negative and odd; overlapping source rows
// (width 16, step 8) and in place.
TEST(RangeMapVC1, BothPathsMatchTheStandard) {
  QXV_SEEDED_RNG(rng);
  for (int w : {8, 12, 16, 24, 40, 1, 7})
    for (int h : {1, 3}) {
      const int32_t rm = static_cast<int32_t>(rng.range(0, 7));
      const std::vector<TwinArg> args = {twinIn<uint8_t>(w, h), twinOut<uint8_t>(w, h)};
      auto model = [&](const TwinCall& c) {
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            c.p<uint8_t>(1)[static_cast<ptrdiff_t>(y) * c.s(1) + x] =
                static_cast<uint8_t>(ref::rangeMap(c.p<uint8_t>(0)[static_cast<ptrdiff_t>(y) * c.s(0) + x], rm));
        return qxvStatusOk;
      };
      auto entry = [&](const TwinCall& c) { return mapRegion(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), w, h, rm); };
      EXPECT_TRUE(SweepTwins("RangeMapping width " + std::to_string(w), args, model, entry, rng));
    }
  // Source rows overlapping (step 8 < width 16): the row loop.
  std::vector<uint8_t> s(8 * 3 + 16), d(16 * 4, 0);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(rng.range(0, 255));
  ASSERT_EQ(mapRegion(s.data(), 8, d.data(), 16, 16, 4, 5), qxvStatusOk);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(d[static_cast<size_t>(16 * y + x)], ref::rangeMap(s[static_cast<size_t>(8 * y + x)], 5));
  // In place, on both paths.
  for (int w : {16, 13}) {
    GuardedPlane<uint8_t> p(w, 5, w + 3);
    p.fillRandom(rng, 0, 255);
    const std::vector<uint8_t> before = p.snapshot();
    ASSERT_EQ(mapRegion(p.origin(), p.step(), p.origin(), p.step(), w, 5, 7), qxvStatusOk);
    const std::vector<uint8_t> after = p.snapshot();
    for (size_t i = 0; i < before.size(); ++i) ASSERT_EQ(after[i], ref::rangeMap(before[i], 7)) << "width " << w;
  }
}

// Checks in order: pointers (-8), rangeMap (-11), then an empty rectangle
// (0); nothing is written on any of them.
TEST(RangeMapVC1, ChecksInOrder) {
  uint8_t s[64] = {}, d[64];
  const struct {
    const char* what;
    bool nullSrc, nullDst;
    int w, h;
    int32_t rm;
    qxvStatus want;
  } kCases[] = {
      {"null source", true, false, 8, 8, 0, qxvStatusMissingPointer},
      {"null destination", false, true, 8, 8, 0, qxvStatusMissingPointer},
      {"null before rangeMap", true, false, 8, 8, 8, qxvStatusMissingPointer},
      {"null before empty", false, true, 0, 0, 0, qxvStatusMissingPointer},
      {"rangeMap -1", false, false, 8, 8, -1, qxvStatusRangeViolation},
      {"rangeMap 8", false, false, 8, 8, 8, qxvStatusRangeViolation},
      {"rangeMap before empty", false, false, 0, 8, 100, qxvStatusRangeViolation},
      {"width 0", false, false, 0, 8, 3, qxvStatusOk},
      {"height 0", false, false, 8, 0, 3, qxvStatusOk},
      {"negative height", false, false, 8, -2, 3, qxvStatusOk},
  };
  for (const auto& c : kCases) {
    std::fill(std::begin(d), std::end(d), uint8_t{0x5A});
    EXPECT_EQ(mapRegion(c.nullSrc ? nullptr : s, 8, c.nullDst ? nullptr : d, 8, c.w, c.h, c.rm), c.want) << c.what;
    for (uint8_t v : d) ASSERT_EQ(v, 0x5A) << c.what;
  }
}

TEST(RangeMapVC1, KernelMatchesItsTwin) {
  QXV_SEEDED_RNG(rng);
  for (int groups : {1, 3, 8})
    for (int32_t rm = 0; rm < 8; ++rm) {
      const int h = groups == 3 ? 2 : 3;
      const std::vector<TwinArg> args = {twinIn<uint8_t>(8 * groups, h), twinOut<uint8_t>(8 * groups, h)};
      auto call = [&](ownRangeMappingVC1Kernel* k) {
        return [&, k](const TwinCall& c) { k(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), h, groups, rm); };
      };
      EXPECT_TRUE(SweepTwins("RangeMapping groups " + std::to_string(groups) + " rangeMap " + std::to_string(rm), args,
                             call(ownqxviRangeMapping_VC1_scalar), call(ownqxviRangeMapping_VC1), rng,
                             TwinOptions(Coverage::Full)));
    }
}

}  // namespace
