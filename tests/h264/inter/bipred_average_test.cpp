// H.264 block averaging: the slots of BlockAverageTable_H264_P3P1 that sizes
// in {2, 4, 8, 16} reach and the generic kernel at every size against their
// scalar twins, both exports against the standard's default weighted
// prediction (8.4.2.3.1) at every size of 2..16 inside guarded buffers (so
// nothing before or after a row is touched), and the check order.
#include "h264/inter/bipred_average.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/h264_weight_ref.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::Placement;
using qxvtest::Rng;

// Leaves every other sweep option at its default and changes the coverage alone.
qxvtest::TwinOptions withCoverage(qxvtest::Coverage c) {
  qxvtest::TwinOptions o;
  o.coverage = c;
  return o;
}

std::string sizeName(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// Adapts a kernel to the sweep's call form: arguments 0 and 1 are the sources and 2 the
// destination, each with its own step, in the order threeBlocks lists them. The lambda captures by
// value, so it stays valid after this function returns.
auto kernelCall(ownBlockAverageKernel* kernel, int w, int h) {
  return [=](const qxvtest::TwinCall& c) {
    kernel(c.p<uint8_t>(0), c.p<uint8_t>(1), c.p<uint8_t>(2), w, h, c.s(0), c.s(1), c.s(2));
  };
}

// The order is fixed by the indices kernelCall uses: both sources first, then the destination.
std::vector<qxvtest::TwinArg> threeBlocks(int w, int h) {
  return {qxvtest::twinIn<uint8_t>(w, h), qxvtest::twinIn<uint8_t>(w, h), qxvtest::twinOut<uint8_t>(w, h)};
}

TEST(H264BlockAverageKernels, ReachableSlotsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  for (int w : {2, 4, 8, 16})
    for (int h : {2, 4, 8, 16}) {
      // One slot number indexes both the scalar table and the table under test, so each sweep
      // compares two versions of the same entry.
      const int slot = ownBlockAverageSlot(w, h);
      const std::string what = "BlockAverageTable_H264_P3P1 slot " + std::to_string(slot) + " (" + sizeName(w, h) + ")";
      EXPECT_TRUE(qxvtest::SweepTwins(what, threeBlocks(w, h),
                                      kernelCall(BlockAverageTable_H264_P3P1_scalar[slot], w, h),
                                      kernelCall(BlockAverageTable_H264_P3P1[slot], w, h), rng));
      // In place over either source.
      for (int over : {0, 1}) {
        // The destination is the source buffer numbered by over, and it takes that buffer's step
        // too. Only two arguments are therefore needed, and kernelCall, which expects a third,
        // can't be used here.
        auto inPlace = [=](ownBlockAverageKernel* k) {
          return [=](const qxvtest::TwinCall& c) {
            uint8_t* d = c.p<uint8_t>(over);
            k(c.p<uint8_t>(0), c.p<uint8_t>(1), d, w, h, c.s(0), c.s(1), c.s(over));
          };
        };
        std::vector<qxvtest::TwinArg> args = {qxvtest::twinIn<uint8_t>(w, h), qxvtest::twinIn<uint8_t>(w, h)};
        // The overwritten source must count as output as well as input, since the result lands
        // there.
        args[over].role = qxvtest::Role::InOut;
        EXPECT_TRUE(qxvtest::SweepTwins(
            what + " over source " + std::to_string(over + 1), args, inPlace(BlockAverageTable_H264_P3P1_scalar[slot]),
            inPlace(BlockAverageTable_H264_P3P1[slot]), rng, withCoverage(qxvtest::Coverage::Quick)));
      }
    }
}

TEST(H264BlockAverageKernels, GenericKernelMatchesItsTwinAtEverySize) {
  QXV_SEEDED_RNG(rng);
  // Widths run from 1 to 17, one beyond each end of what the exports accept, because the generic
  // kernel is called directly here without their size checks. Heights are 1, 4, 7, 10, 13 and 16.
  for (int w = 1; w <= 17; ++w)
    for (int h = 1; h <= 17; h += 3) {
      // Picks a scattered few sizes for the full sweep to limit run time: 1x16, 6x4, 8x13, 13x1
      // and 15x10. For example 6 * 7 + 4 = 46 = 2 * 23. The rest get the quick one.
      const bool full = (w * 7 + h) % 23 == 0;
      EXPECT_TRUE(qxvtest::SweepTwins("ownqxviAverageBlock_H264_8u " + sizeName(w, h), threeBlocks(w, h),
                                      kernelCall(ownqxviAverageBlock_H264_8u_scalar, w, h),
                                      kernelCall(ownqxviAverageBlock_H264_8u, w, h), rng,
                                      withCoverage(full ? qxvtest::Coverage::Full : qxvtest::Coverage::Quick)));
    }
}

// ---------------------------------------------------------------------------
// Exports against the standard.

int32_t drawStep(Rng& rng, int w) {
  // The magnitude is never below w, so rows can't overlap. It equals w half of the time, leaving
  // no gap between rows, and the sign is drawn separately to cover planes stored bottom-up.
  const int32_t s = static_cast<int32_t>(rng.coin() ? w : w + rng.range(1, 20));
  return rng.coin() ? -s : s;
}

TEST(H264BlockAverage, ExportsMatchTheStandardAtEverySize) {
  QXV_SEEDED_RNG(rng);
  for (bool shared : {true, false})
    for (int w = 2; w <= 16; ++w)
      for (int h = 2; h <= 16; ++h) {
        const int32_t st1 = drawStep(rng, w);
        // P2P1R takes a single step for all three planes, so the shared run must reuse st1. The
        // P3P1R run draws three independent steps, which may differ in sign.
        const int32_t st2 = shared ? st1 : drawStep(rng, w), sd = shared ? st1 : drawStep(rng, w);
        auto place = [&] { return rng.coin() ? Placement::guardBefore() : Placement::guardAfter(); };
        GuardedPlane<uint8_t> a(w, h, st1, place()), b(w, h, st2, place()), d(w, h, sd, place());
        // The destination is filled as well, so a sample the export skips keeps old content
        // instead of a predictable value.
        for (const auto* p : {&a, &b, &d}) {
          if (rng.coin())
            p->fillExtremes(rng, uint8_t{0}, uint8_t{255});
          else
            p->fillRandom(rng, uint8_t{0}, uint8_t{255});
        }
        // Taken before the call, so the expected values come from the original input and the
        // sources can later be shown unchanged. Snapshots are indexed y * w + x, without the
        // plane's step.
        const std::vector<uint8_t> av = a.snapshot(), bv = b.snapshot();
        const qxvStatus s =
            shared ? qxviInterpolateBlock_H264_8u_P2P1R(a.origin(), b.origin(), d.origin(), w, h, st1)
                   : qxviInterpolateBlock_H264_8u_P3P1R(a.origin(), b.origin(), d.origin(), w, h, st1, st2, sd);
        const std::string what = std::string(shared ? "P2P1R " : "P3P1R ") + sizeName(w, h) + ", steps " +
                                 std::to_string(st1) + ", " + std::to_string(st2) + ", " + std::to_string(sd);
        ASSERT_EQ(s, qxvStatusOk) << what;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            ASSERT_EQ(d.at(x, y), qxvtest::h264ref::defaultPrediction(av[y * w + x], bv[y * w + x]))
                << what << " at (" << x << ", " << y << ")";
        EXPECT_EQ(a.snapshot(), av) << what;
        EXPECT_EQ(b.snapshot(), bv) << what;
        for (const auto* p : {&a, &b, &d}) ASSERT_TRUE(p->intact()) << what;
      }
}

TEST(H264BlockAverage, RoundsHalvesUp) {
  struct Case {
    uint8_t a, b, want;
  };
  // The result is (a + b + 1) >> 1: 3 and 6 give 10 >> 1 = 5, and 0 and 255 give 256 >> 1 = 128.
  // For 255 and 255 the sum is 511, so the intermediate needs more than 8 bits. The pair 0, 1
  // appears in both orders because swapping the sources must not matter.
  const Case cases[] = {{0, 1, 1}, {1, 0, 1}, {254, 255, 255}, {255, 255, 255}, {0, 255, 128}, {0, 0, 0}, {3, 6, 5}};
  for (const Case& c : cases)
    for (uint32_t w : {2u, 3u, 16u}) {
      // Two rows at step 16, which width 16 fills exactly.
      uint8_t s1[16 * 2], s2[16 * 2], d[16 * 2];
      std::fill(std::begin(s1), std::end(s1), c.a);
      std::fill(std::begin(s2), std::end(s2), c.b);
      ASSERT_EQ(qxviInterpolateBlock_H264_8u_P3P1R(s1, s2, d, w, 2, 16, 16, 16), qxvStatusOk);
      for (int y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < w; ++x) EXPECT_EQ(d[16 * y + x], c.want) << int(c.a) << " + " << int(c.b);
    }
}

TEST(H264BlockAverage, ChecksInOrderAndWritesNothingOnRefusal) {
  struct Case {
    const char* what;
    // Index of the pointer passed as null: 0 for src1, 1 for src2, 2 for dst, or -1 for none.
    int nullArg;
    uint32_t w, h;
    qxvStatus want;
  };
  // "null before size" pairs a null pointer with a bad width and height, and the pointer status
  // must win. Width 0xFFFFFFFE is -2 when read as signed, so an upper bound tested on a signed
  // value would let it through.
  const Case cases[] = {
      {"null src1", 0, 8, 8, qxvStatusMissingPointer},
      {"null src2", 1, 8, 8, qxvStatusMissingPointer},
      {"null dst", 2, 8, 8, qxvStatusMissingPointer},
      {"null before size", 0, 17, 1, qxvStatusMissingPointer},
      {"width 17", -1, 17, 8, qxvStatusBadDimensions},
      {"width 1", -1, 1, 8, qxvStatusBadDimensions},
      {"width 0", -1, 0, 8, qxvStatusBadDimensions},
      {"width 2^32 - 2", -1, 0xFFFFFFFEu, 2, qxvStatusBadDimensions},
      {"height 1", -1, 8, 1, qxvStatusBadDimensions},
      {"height 17", -1, 8, 17, qxvStatusBadDimensions},
      {"width 17, height 1", -1, 17, 1, qxvStatusBadDimensions},
      {"16x16", -1, 16, 16, qxvStatusOk},
      {"2x2", -1, 2, 2, qxvStatusOk},
  };
  for (bool shared : {true, false})
    for (const Case& c : cases) {
      // Sized for the largest accepted block, 16x16 at step 16.
      uint8_t s1[16 * 16], s2[16 * 16], d[16 * 16];
      std::fill(std::begin(s1), std::end(s1), uint8_t{10});
      std::fill(std::begin(s2), std::end(s2), uint8_t{20});
      std::fill(std::begin(d), std::end(d), uint8_t{0xA5});
      const uint8_t* p1 = c.nullArg == 0 ? nullptr : s1;
      const uint8_t* p2 = c.nullArg == 1 ? nullptr : s2;
      uint8_t* pd = c.nullArg == 2 ? nullptr : d;
      const qxvStatus s = shared ? qxviInterpolateBlock_H264_8u_P2P1R(p1, p2, pd, c.w, c.h, 16)
                                 : qxviInterpolateBlock_H264_8u_P3P1R(p1, p2, pd, c.w, c.h, 16, 16, 16);
      EXPECT_EQ(s, c.want) << c.what;
      // Sources of 10 and 20 average to (10 + 20 + 1) >> 1 = 15, a value the 0xA5 fill doesn't
      // contain, so counting 15s counts the averaged samples: 256 for 16x16, 4 for 2x2 and none on
      // refusal.
      const size_t written = std::count(std::begin(d), std::end(d), uint8_t{15});
      EXPECT_EQ(written, c.want == qxvStatusOk ? c.w * c.h : 0u) << c.what;
    }
}

}  // namespace
