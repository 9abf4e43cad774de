// Motion-adaptive weave: the export against the whole-picture model over
// sizes, parities, field orders, copyKept, repairStill and thresholds;
// hand-worked margins (the 235 ceiling); identical pictures; the checks in
// order; the row kernel against its twin.
#include "postproc/deinterlace_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/deinterlace_ref.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::GuardedPlane;
namespace ref = qxvtest::deintref;

// Runs the export and the whole-picture model on the same random pictures. Sizes start at 1x1,
// since this filter also accepts pictures too small to have a row with neighbours on both sides.
TEST(DeinterlaceMotionAdaptive, MatchesTheModel) {
  QXV_SEEDED_RNG(rng);
  // Sample differences lie in 0..255, so 0, 256, the negative values and the 32-bit extremes test
  // thresholds that no difference can reach or that every one passes.
  const int32_t kThresholds[] = {0, 1, 5, 40, 128, 255, 256, -3, INT32_MAX, INT32_MIN};
  for (int w : {1, 2, 3, 16, 17, 18, 33, 50})
    for (int h = 1; h <= 6; ++h)
      for (int P = 0; P < 2; ++P)
        for (int order = 0; order < 2; ++order) {
          // One threshold is drawn for each combination of size, parity and order; the sweep does
          // not run all ten each time.
          const int32_t t = kThresholds[rng.range(0, 9)];
          const int32_t copyKept = rng.coin() ? 0 : -2;
          // Only the top bit is set, so a test for a positive signed value would miss it; any
          // nonzero value has to switch the repair on. The -2 above does the same for copyKept.
          const uint32_t repair = rng.coin() ? 0u : 0x80000000u;
          auto model = [&](const TwinCall& k) {
            ref::ConstPlane pics[4];
            for (int i = 0; i < 4; ++i) pics[i] = {k.p<uint8_t>(i), k.s(i)};
            ref::motionAdaptive(pics, {k.p<uint8_t>(4), k.s(4)}, w, h, t, order, P, copyKept, repair);
            return qxvStatusOk;
          };
          auto entry = [&](const TwinCall& k) {
            const uint8_t* pics[4] = {k.p<uint8_t>(0), k.p<uint8_t>(1), k.p<uint8_t>(2), k.p<uint8_t>(3)};
            return qxviDeinterlaceMotionAdaptive_8u_C1(pics, k.s(0), k.p<uint8_t>(4), k.s(4), {w, h}, t, order, P,
                                                       copyKept, repair);
          };
          // Small-difference fills make still samples common.
          std::vector<TwinArg> args;
          // The four inputs share one step because the export takes a single source step.
          for (int i = 0; i < 4; ++i) args.push_back(twinIn<uint8_t>(w, h).sharedStep(0).mixed(3));
          args.push_back(twinOut<uint8_t>(w, h));
          ASSERT_TRUE(SweepTwins("MotionAdaptive " + std::to_string(w) + "x" + std::to_string(h) + " parity " +
                                     std::to_string(P) + " order " + std::to_string(order) + " threshold " +
                                     std::to_string(t) + " copyKept " + std::to_string(copyKept) + " repair " +
                                     std::to_string(repair),
                                 args, model, entry, rng, TwinOptions(Coverage::Quick)));
        }
}

// One rebuilt sample (row 1 of a 3-row picture, P = 0, four identical
// pictures apart from the rows named): a = b = woven sample, c and d its
// neighbours.
TEST(DeinterlaceMotionAdaptive, Margins) {
  // The sample b gives way to the rounded mean of c and d only if both lie beyond the margin on
  // the same side. With b 100 and margin 6, 93 and 90 are both below 94, giving (93 + 90 + 1) / 2
  // = 92; 94 itself is not below, so b stays. The upper limit is b plus the margin but at most
  // 235: for b 232 it is 235, not 238, so two neighbours at 236 replace b. The lower limit stops
  // at 0, so b 3 with neighbours 0 is kept.
  const struct {
    const char* what;
    uint8_t b, c, d;
    int32_t threshold;
    // With repair on, a still sample is tested with margin 30 in place of 6: for b 100 the
    // neighbours 69 and 60 are both below 70 and give 65, while 70 and 60 leave b alone.
    uint32_t repair;
    uint8_t want;
  } kCases[] = {
      {"moving, both below b - 6", 100, 93, 90, 0, 0, 92},
      {"moving, one at b - 6", 100, 94, 90, 0, 0, 100},
      {"moving, both above b + 6", 100, 107, 120, 0, 0, 114},
      {"moving, one at b + 6", 100, 106, 120, 0, 0, 100},
      {"ceiling: b 232, both at 236", 232, 236, 236, 0, 0, 236},
      {"ceiling: b 232, one at 235", 232, 235, 240, 0, 0, 232},
      {"ceiling: b 229, both at 236", 229, 236, 250, 0, 0, 243},
      {"floor: b 3, both 0", 3, 0, 0, 0, 0, 3},
      {"still, woven", 100, 10, 10, 1, 0, 100},
      {"still, repaired beyond 30", 100, 69, 60, 1, 1, 65},
      {"still, repaired within 30", 100, 70, 60, 1, 1, 100},
      {"still, ceiling with margin 30", 210, 236, 255, 1, 1, 246},
      {"still, ceiling: one at 235", 210, 235, 255, 1, 1, 210},
  };
  // Width 1 is too narrow for a group of 16, and width 40 has two groups and 8 columns left over,
  // so each case is checked in both situations.
  for (const auto& k : kCases)
    for (int w : {1, 40}) {
      // The four pictures agree everywhere (every difference 0), so any
      // threshold >= 1 makes the sample still, 0 moving.
      std::vector<uint8_t> pic(static_cast<size_t>(3 * w));
      for (int x = 0; x < w; ++x) pic[size_t(x)] = k.c, pic[size_t(w + x)] = k.b, pic[size_t(2 * w + x)] = k.d;
      // No case expects the fill value 7, so a row that was not written cannot pass.
      std::vector<uint8_t> dst(static_cast<size_t>(3 * w), 7);
      const uint8_t* pics[4] = {pic.data(), pic.data(), pic.data(), pic.data()};
      ASSERT_EQ(qxviDeinterlaceMotionAdaptive_8u_C1(pics, w, dst.data(), w, {w, 3}, k.threshold, 0, 0, 1, k.repair),
                qxvStatusOk);
      for (int x = 0; x < w; ++x) ASSERT_EQ(dst[size_t(w + x)], k.want) << k.what << ", width " << w;
    }
}

// Four identical pictures, threshold >= 1, repairStill 0: every rebuilt row
// equals the previous picture's; H 1 and 2 rebuild nothing.
TEST(DeinterlaceMotionAdaptive, IdenticalPicturesAndShortPictures) {
  QXV_SEEDED_RNG(rng);
  for (int h : {1, 2, 7, 8})
    for (int P = 0; P < 2; ++P) {
      // 37 columns are two groups of 16 and 5 left over.
      const int w = 37;
      GuardedPlane<uint8_t> pic(w, h, w), dst(w, h, w + 1);
      pic.fillRandom(rng, 0, 255);
      dst.fill(9);
      const uint8_t* pics[4] = {pic.origin(), pic.origin(), pic.origin(), pic.origin()};
      // Order and parity are both P here. With identical pictures the order cannot change the
      // result.
      ASSERT_EQ(qxviDeinterlaceMotionAdaptive_8u_C1(pics, w, dst.origin(), dst.step(), {w, h}, 1, P, P, 0, 0),
                qxvStatusOk);
      // Rows of the other parity must equal the picture, including a first or last row that lacks
      // a neighbour on one side and so is not rebuilt.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(dst.at(x, y), y % 2 == P ? 9 : pic.at(x, y)) << "height " << h << " P " << P << " at " << x << "," << y;
      EXPECT_TRUE(dst.intact());
    }
}

TEST(DeinterlaceMotionAdaptive, ChecksInOrder) {
  uint8_t pic[64] = {}, d[64];
  const uint8_t* all[4] = {pic, pic, pic, pic};
  const uint8_t* missing[4] = {pic, pic, pic, nullptr};
  // Cases with two errors settle the order of the checks: a null picture wins over size 0x0, and
  // height 0 wins over parity 2.
  const struct {
    const char* what;
    const uint8_t* const* src;
    bool nullDst;
    int w, h, parity;
    qxvStatus want;
  } kCases[] = {
      {"null pSrc", nullptr, false, 4, 4, 0, qxvStatusMissingPointer},
      {"null pDst", all, true, 4, 4, 0, qxvStatusMissingPointer},
      {"null picture before size", missing, false, 0, 0, 0, qxvStatusMissingPointer},
      {"width 0", all, false, 0, 4, 0, qxvStatusBadDimensions},
      {"height 0 before parity", all, false, 4, 0, 2, qxvStatusBadDimensions},
      {"parity 2", all, false, 4, 4, 2, qxvStatusInvalidArgument},
      {"parity -1", all, false, 4, 4, -1, qxvStatusInvalidArgument},
  };
  for (const auto& c : kCases) {
    std::fill(std::begin(d), std::end(d), uint8_t{0x5A});
    EXPECT_EQ(qxviDeinterlaceMotionAdaptive_8u_C1(c.src, 8, c.nullDst ? nullptr : d, 8, {c.w, c.h}, 5, 0, c.parity, 1, 1),
              c.want)
        << c.what;
    for (uint8_t v : d) ASSERT_EQ(v, 0x5A) << c.what;
  }
}

TEST(DeinterlaceMotionAdaptive, KernelMatchesItsTwin) {
  QXV_SEEDED_RNG(rng);
  for (int w : {1, 15, 16, 17, 33, 64, 90})
    for (int32_t t : {0, 1, 4, 30, 255, 256, -1})
      for (int later = 0; later < 2; ++later)
        for (uint32_t repair : {0u, 1u}) {
          // Two rebuilt rows with their kept neighbours take 2 * 2 + 1 = 5 source rows, and the
          // output spans 2 * 2 - 1 = 3 rows.
          const int rows = 2;
          auto call = [&](ownDeinterlaceMotionRowsKernel* k) {
            return [=](const TwinCall& c) {
              // Each pointer is moved down one row, to the first rebuilt row, so that the kernel
              // can read the row above it inside the plane.
              const uint8_t* pics[4] = {c.p<uint8_t>(0) + c.s(0), c.p<uint8_t>(1) + c.s(0), c.p<uint8_t>(2) + c.s(0),
                                        c.p<uint8_t>(3) + c.s(0)};
              k(pics, c.s(0), later, c.p<uint8_t>(4), c.s(4), w, rows, t, repair);
            };
          };
          std::vector<TwinArg> args;
          for (int i = 0; i < 4; ++i) args.push_back(twinIn<uint8_t>(w, 2 * rows + 1).sharedStep(0).mixed(4));
          args.push_back(twinInOut<uint8_t>(w, 2 * rows - 1));
          ASSERT_TRUE(SweepTwins("MotionRows width " + std::to_string(w) + " threshold " + std::to_string(t), args,
                                 call(ownqxviDeinterlaceMotionRows_8u_scalar), call(ownqxviDeinterlaceMotionRows_8u),
                                 rng, TwinOptions(Coverage::Quick)));
        }
}

}  // namespace
