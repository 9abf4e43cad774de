// AVS weighted prediction: the export against the standard's formula for
// every sample value, scales 0..256 and offsets over the whole 16-bit
// range, hand-worked cases (wrapping scales and offsets beyond 16 bits
// included), kernels against their twins in place and apart, and the size
// and check-order table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "avs/weighted_pred.h"
#include "qxvmd.h"
#include "support/avs_weight_ref.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::kGuardPlacements;

// Every source value 0..255 in a 16x16 block, through the export.
std::vector<uint8_t> allValues(int scale, int offset) {
  // With a step equal to the width the block is contiguous, so dst[i] is the result for sample
  // value i.
  std::vector<uint8_t> src(256), dst(256);
  for (int i = 0; i < 256; ++i) src[i] = static_cast<uint8_t>(i);
  // EXPECT and not ASSERT, because the fatal form returns without a value and does not compile in
  // a function that returns one.
  EXPECT_EQ(qxviWeightPrediction_AVS_8u_C1R(src.data(), 16, dst.data(), 16, scale, offset, {16, 16}), qxvStatusOk);
  return dst;
}

TEST(AvsWeightPrediction, MatchesTheStandardForScalesUpTo256) {
  QXV_SEEDED_RNG(rng);
  // The fixed offsets surround zero, the 8-bit range and both ends of the 16-bit range; 24 random
  // ones fill the space between.
  std::vector<int> offsets = {-32768, -32767, -256, -255, -1, 0, 1, 255, 256, 32766, 32767};
  for (int i = 0; i < 24; ++i) offsets.push_back(static_cast<int>(rng.range(-32768, 32767)));
  for (int scale = 0; scale <= 256; ++scale)
    for (const int offset : offsets) {
      // One call covers all 256 sample values, so the loops check 257 scales * 35 offsets * 256
      // samples, about 2.3 million results.
      const std::vector<uint8_t> got = allValues(scale, offset);
      for (int s = 0; s < 256; ++s)
        ASSERT_EQ(got[s], qxvtest::avsWeightedSample(s, scale, offset))
            << "s " << s << " scale " << scale << " offset " << offset;
    }
}

TEST(AvsWeightPrediction, HandWorkedCases) {
  struct Case {
    const char* what;
    int s, scale, offset, want;
  };
  // The order of the steps shows in the numbers: the product is cut to 16 bits, 16 is added with
  // another wrap, the sum is shifted right by 5, the offset is added as a signed 16-bit value and
  // the result is clamped to 0..255. For the first row 173 * 32 + 16 = 5552, and 5552 >> 5 = 173.
  const Case cases[] = {
      {"scale 32 reproduces the source", 173, 32, 0, 173},
      {"scale 0, offset 5", 200, 0, 5, 5},
      {"scale 0, offset -3", 200, 0, -3, 0},
      {"(16320 + 16) >> 5 = 510 clamps", 255, 64, 0, 255},
      {"(1600 + 16) >> 5 = 50, minus 60", 100, 16, -60, 0},
      {"(1600 + 16) >> 5 = 50, plus 3", 100, 16, 3, 53},
      // 255 x 257 = 65535; + 16 wraps to 15; >> 5 = 0.
      {"scale 257 wraps", 255, 257, 0, 0},
      // Low 16 bits of 65536 + 64 are 64: (64 x 3 + 16) >> 5 = 6.
      {"scale 65600 acts as 64", 3, 65536 + 64, 0, 6},
      // 1 x 65535 = 65535; + 16 wraps to 15; >> 5 = 0; + 1.
      {"scale -1 is 65535", 1, -1, 1, 1},
      // 2 x 65535 = 131070, low 16 bits 65534; + 16 wraps to 14; >> 5 = 0.
      {"scale -1, sample 2", 2, -1, 0, 0},
      {"offset 65541 acts as 5", 0, 7, 65541, 5},
      {"offset 98303 acts as 32767", 0, 7, 98303, 255},
      {"offset 32768 acts as -32768", 255, 256, 32768, 0},
  };
  for (const Case& c : cases) {
    // The smallest accepted block, filled with one value, so all 16 results must be equal.
    uint8_t src[16], dst[16] = {};
    for (uint8_t& v : src) v = static_cast<uint8_t>(c.s);
    ASSERT_EQ(qxviWeightPrediction_AVS_8u_C1R(src, 4, dst, 4, c.scale, c.offset, {4, 4}), qxvStatusOk) << c.what;
    for (const uint8_t v : dst) EXPECT_EQ(v, c.want) << c.what;
  }
}

// Kernels against their twins at the exact footprint, apart and in place,
// with scales and offsets from the whole 32-bit range.
TEST(AvsWeightPrediction, KernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  for (int slot = 0; slot < 3; ++slot)
    for (const int h : {4, 8, 16}) {
      // Slots 0, 1 and 2 of the kernel tables serve widths 4, 8 and 16. The height is passed to
      // the kernel, the width is not.
      const int w = 4 << slot;
      for (int rep = 0; rep < 6; ++rep) {
        // The first three repetitions stay in the ordinary ranges, the other three draw all 32
        // bits. Kernels must therefore reduce scale and offset to 16 bits in the same way as their
        // twins.
        const int32_t scale = rep < 3 ? static_cast<int32_t>(rng.range(0, 256)) : static_cast<int32_t>(rng.u32());
        const int32_t offset =
            rep < 3 ? static_cast<int32_t>(rng.range(-32768, 32767)) : static_cast<int32_t>(rng.u32());
        const std::string what = "width " + std::to_string(w) + " height " + std::to_string(h) + " scale " +
                                 std::to_string(scale) + " offset " + std::to_string(offset);
        // Argument 0 is the source and argument 1 the destination, each with its own step.
        auto apart = [&](ownWeightPredictionKernel* k) {
          return [=](const qxvtest::TwinCall& c) {
            k(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), h, scale, offset);
          };
        };
        // The single argument serves as source and destination, so a kernel that stores a sample
        // before it has read all it needs from that place would differ from its twin.
        auto inPlace = [&](ownWeightPredictionKernel* k) {
          return [=](const qxvtest::TwinCall& c) {
            k(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(0), c.s(0), h, scale, offset);
          };
        };
        // The full sweep runs once per block size and the quick one for the other repetitions,
        // which limits the running time.
        const qxvtest::TwinOptions opts{rep == 0 ? qxvtest::Coverage::Full : qxvtest::Coverage::Quick};
        // Both tables are indexed by the same slot, so a kernel stored under the wrong width is
        // caught here too.
        EXPECT_TRUE(qxvtest::SweepTwins(what, {qxvtest::twinIn<uint8_t>(w, h), qxvtest::twinOut<uint8_t>(w, h)},
                                        apart(WeightPredictionTable_AVS_scalar[slot]),
                                        apart(WeightPredictionTable_AVS[slot]), rng, opts));
        EXPECT_TRUE(qxvtest::SweepTwins(what + ", in place", {qxvtest::twinInOut<uint8_t>(w, h)},
                                        inPlace(WeightPredictionTable_AVS_scalar[slot]),
                                        inPlace(WeightPredictionTable_AVS[slot]), rng, opts));
      }
    }
}

// Null pointers first, then the size; refused calls and height 0 write
// nothing, accepted ones exactly the block (guard pages right after it).
TEST(AvsWeightPrediction, ChecksInOrder) {
  QXV_SEEDED_RNG(rng);
  struct Case {
    const char* what;
    bool nullSrc, nullDst;
    int w, h;
    qxvStatus want;
  };
  // The null source with size 6x5 fixes the order: pointer first, size second. Widths 12, 20, 24
  // and 28 are refused although they are multiples of 4, as only 4, 8 and 16 count. Heights need
  // only be multiples of 4, so 12 and 20 pass, and 0 succeeds without output.
  const Case cases[] = {
      {"null source", true, false, 8, 8, qxvStatusMissingPointer},
      {"null source with a bad size", true, false, 6, 5, qxvStatusMissingPointer},
      {"null destination", false, true, 8, 8, qxvStatusMissingPointer},
      {"width 2", false, false, 2, 4, qxvStatusBadDimensions},
      {"width 32", false, false, 32, 4, qxvStatusBadDimensions},
      {"width 0", false, false, 0, 4, qxvStatusBadDimensions},
      {"width 12", false, false, 12, 4, qxvStatusBadDimensions},
      {"width 20", false, false, 20, 4, qxvStatusBadDimensions},
      {"width 24", false, false, 24, 4, qxvStatusBadDimensions},
      {"width 28", false, false, 28, 4, qxvStatusBadDimensions},
      {"height 6", false, false, 8, 6, qxvStatusBadDimensions},
      {"height -4", false, false, 8, -4, qxvStatusBadDimensions},
      {"height 0", false, false, 16, 0, qxvStatusOk},
      {"4x4", false, false, 4, 4, qxvStatusOk},
      {"8x12", false, false, 8, 12, qxvStatusOk},
      {"16x20", false, false, 16, 20, qxvStatusOk},
  };
  for (const Case& c : cases)
    for (const qxvtest::Placement pl : kGuardPlacements) {
      const bool ok = c.want == qxvStatusOk;
      // A refused size may be zero, negative or too large, so those cases get a 16x8 plane while
      // the call still receives the size under test. Height 0 likewise gets 8 rows, which leaves
      // samples to compare afterwards.
      const int w = ok && c.w > 0 ? c.w : 16, h = ok && c.h > 0 ? c.h : 8;
      // The step exceeds the width by 3, so each row is followed by bytes that do not belong to
      // the block.
      GuardedPlane<uint8_t> src(w, h, w + 3, pl), dst(w, h, w + 3, pl);
      src.fillRandom(rng, 0, 255);
      dst.fillRandom(rng, 0, 255);
      // Taken after the random fill and before the call, as the reference for calls that must not
      // write.
      const std::vector<uint8_t> before = dst.snapshot();
      EXPECT_EQ(qxviWeightPrediction_AVS_8u_C1R(c.nullSrc ? nullptr : src.origin(), src.step(),
                                                c.nullDst ? nullptr : dst.origin(), dst.step(), 40, -7, {c.w, c.h}),
                c.want)
          << c.what;
      if (!ok || c.h == 0) {
        EXPECT_EQ(dst.snapshot(), before) << c.what << ": written";
      } else {
        // With scale 40 and offset -7 a source of 100 becomes (4000 + 16) >> 5 = 125, then 118.
        dst.forEach([&](int x, int y, uint8_t& v) {
          EXPECT_EQ(v, qxvtest::avsWeightedSample(src.at(x, y), 40, -7)) << c.what << " at " << x << "," << y;
        });
      }
      // Checked for refused calls as well as for accepted ones.
      EXPECT_TRUE(dst.intact()) << c.what;
    }
}

}  // namespace
