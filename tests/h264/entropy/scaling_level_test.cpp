// H.264 scaling-level generation and the factor tables behind it.
#include "h264/entropy/scaling_level.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "h264/entropy/h264_tables.h"
#include "qxvmd.h"
#include "support/compare.h"
#include "support/guarded.h"
#include "support/h264_ref_forward.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;

namespace ref = qxvtest::h264ref;
using qxvtest::GuardedPlane;
using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::SameSamples;

// The 8x8 forward multipliers by class (the companions of normAdjust8x8).
const int kForwardMF8x8[6][6] = {
    {13107, 11428, 20972, 12222, 16777, 15481}, {11916, 10826, 19174, 11058, 14980, 14290},
    {10082, 8943, 15978, 9675, 12710, 11985},   {9362, 8228, 14913, 8931, 11984, 11259},
    {8192, 7346, 13159, 7740, 10486, 9777},     {7282, 6428, 11570, 6830, 9118, 8640},
};

// Takes a raster index: pos / 4 is the row and pos % 4 the column, and the class of that cell
// picks the multiplier. Position 5 is row 1, column 1. The generator tests divide this value by
// the list weight to get the multiplier they expect.
int mf4x4(int m, int pos) { return ref::kForwardMF4x4[m][ref::positionClass(pos / 4, pos % 4)]; }
// The same lookup for an 8-wide raster index, so position 9 is row 1, column 1. It reads the local
// table, whose six columns are the six 8x8 classes.
int mf8x8(int m, int pos) { return kForwardMF8x8[m][ref::class8x8(pos / 8, pos % 8)]; }

// ---------------------------------------------------------------------------
// Factor tables, re-derived from the standard's classes

// The tables of the forward, 8x8, scaling-level and SP/SI families (the
// decoder-side ones are checked with their families).
TEST(H264FactorTables, MatchTheStandardByClass) {
  // The factors depend on QP only through QP % 6, so six rows cover the whole QP range; QP / 6
  // enters later as a shift.
  for (int m = 0; m < 6; ++m) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(QuantCoef_H264[m][k], ref::kForwardMF4x4[m][k]) << m << "," << k;
    for (int pos = 0; pos < 16; ++pos)
      EXPECT_EQ(QuantScale4x4_H264[m][pos], mf4x4(m, pos)) << "QuantScale4x4 " << m << "," << pos;
    // The level scales are compared at weight 1, where the product of weight and normAdjust is
    // normAdjust itself.
    for (int pos = 0; pos < 64; ++pos) {
      EXPECT_EQ(QuantScale8x8_H264[m][pos], mf8x8(m, pos)) << "QuantScale8x8 " << m << "," << pos;
      EXPECT_EQ(LevelScale8x8_H264[m][pos], ref::levelScale8x8(m, pos, 1)) << "LevelScale8x8 " << m << "," << pos;
      EXPECT_EQ(ownH264Class8x8(pos / 8, pos % 8), ref::class8x8(pos / 8, pos % 8)) << pos;
    }
  }
  // Column 0 holds the quotient and column 1 the remainder: QP 87 gives 14 and 3.
  for (int qp = 0; qp < 90; ++qp) {
    EXPECT_EQ(QpDivMod6_H264[qp][0], qp / 6) << qp;
    EXPECT_EQ(QpDivMod6_H264[qp][1], qp % 6) << qp;
  }
  // Entry 0 is a plain 0, since there is no reciprocal of zero. Entry 1 would be 65536, one more
  // than 16 unsigned bits hold, so the table stores 65535 and the loop below leaves weight 1 out
  // of the exact comparison. The Q14 table has no such exception, because 16384 / 1 fits.
  EXPECT_EQ(Reciprocal_16u[0], 0);
  EXPECT_EQ(Reciprocal_16u[1], 65535);
  EXPECT_EQ(ReciprocalQ14_16u[0], 0);
  for (int w = 1; w < 256; ++w) {
    if (w > 1) {
      EXPECT_EQ(Reciprocal_16u[w], 65536 / w) << w;
    }
    EXPECT_EQ(ReciprocalQ14_16u[w], 16384 / w) << w;
  }
}

// ---------------------------------------------------------------------------
// Generators

TEST(ScalingLevel, EveryQpRemWeightAndPositionAgainstFloorDivision) {
  // Exhaustive: each weight 1..255 at every position (so every class) for
  // every QP % 6, in both forms.
  for (int m = 0; m < 6; ++m)
    for (int w = 1; w <= 255; ++w) {
      // One uniform list serves both generators: the 8x8 form reads it as eight packed rows, and
      // the 4x4 form needs just 16 weights.
      const std::vector<uint8_t> list(64, static_cast<uint8_t>(w));
      int16_t ls4[16], qs4[16], ls8[64], qs8[64];
      // The output arrays start uninitialised, so a failed status has to end the test before the
      // loops below read them.
      ASSERT_EQ(qxviGenScaleLevel4x4_H264_8u16s_C1(list.data(), ls4, qs4, m), qxvStatusOk);
      ASSERT_EQ(qxviGenScaleLevel8x8_H264_8u16s_D2(list.data(), 8, ls8, qs8, m), qxvStatusOk);
      for (int pos = 0; pos < 16; ++pos) {
        ASSERT_EQ(ls4[pos], ref::levelScale4x4(m, pos / 4, pos % 4, w)) << "4x4 m " << m << " w " << w << " pos " << pos;
        // Both operands are positive, so C++ integer division is the floor. At m = 0, position 0
        // and weight 16 this is 13107 / 16 = 819, with the fraction dropped rather than rounded.
        ASSERT_EQ(qs4[pos], mf4x4(m, pos) / w) << "4x4 m " << m << " w " << w << " pos " << pos;
      }
      for (int pos = 0; pos < 64; ++pos) {
        ASSERT_EQ(ls8[pos], ref::levelScale8x8(m, pos, w)) << "8x8 m " << m << " w " << w << " pos " << pos;
        // The 8x8 class table has its own multipliers, but the rule is the same: at m = 0 a class
        // 2 cell with weight 255 gives 20972 / 255 = 82.
        ASSERT_EQ(qs8[pos], mf8x8(m, pos) / w) << "8x8 m " << m << " w " << w << " pos " << pos;
      }
    }
}

// Uniform lists cannot show a swapped row and column or a misread step, because all their weights
// are equal. Random lists tie each output to the weight at its own position.
TEST(ScalingLevel, MixedListsAndRowSteps) {
  QXV_SEEDED_RNG(rng);
  // Step 8 is packed, 9 and 24 leave a gap between rows, and the negative steps walk upwards
  // through memory from the origin.
  for (int step : {8, 9, 24, -8, -13}) {
    for (int t = 0; t < 200; ++t) {
      const int m = static_cast<int>(rng.range(0, 5));
      GuardedPlane<uint8_t> list(8, 8, step, qxvtest::kGuardPlacements[t % 2]);
      // Weights start at 1 because weight 0 does not follow the division checked below;
      // EdgeWeights covers it.
      list.fillRandom(rng, 1, 255);
      // The two outputs take opposite guard placements, so each of them is tried at both
      // placements as t alternates.
      GuardedSpan<int16_t> ls(64, qxvtest::kGuardPlacements[t % 2]), qs(64, qxvtest::kGuardPlacements[(t + 1) % 2]);
      ASSERT_EQ(qxviGenScaleLevel8x8_H264_8u16s_D2(list.origin(), step, ls.data(), qs.data(), m), qxvStatusOk);
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
          // The plane is addressed column first, while the packed outputs are row-major whatever
          // the step of the list is.
          const int pos = 8 * r + c, w = list.at(c, r);
          ASSERT_EQ(ls[pos], ref::levelScale8x8(m, pos, w)) << "step " << step << " pos " << pos;
          ASSERT_EQ(qs[pos], mf8x8(m, pos) / w) << "step " << step << " pos " << pos;
        }
      // The values alone would not reveal a store outside the 64 outputs; the guard check does.
      ASSERT_TRUE(ls.intact());
      ASSERT_TRUE(qs.intact());
    }
  }
  // The 4x4 form takes no step, so its list is 16 consecutive weights and only the guard placement
  // varies.
  for (int t = 0; t < 500; ++t) {
    const int m = static_cast<int>(rng.range(0, 5));
    GuardedSpan<uint8_t> list(16, qxvtest::kGuardPlacements[t % 2]);
    list.fillRandom(rng, 1, 255);
    int16_t ls[16], qs[16];
    ASSERT_EQ(qxviGenScaleLevel4x4_H264_8u16s_C1(list.data(), ls, qs, m), qxvStatusOk);
    for (int pos = 0; pos < 16; ++pos) {
      ASSERT_EQ(ls[pos], ref::levelScale4x4(m, pos / 4, pos % 4, list[pos]));
      ASSERT_EQ(qs[pos], mf4x4(m, pos) / list[pos]);
    }
  }
}

TEST(ScalingLevel, FlatListReproducesTheBuiltInScalesAtEveryQp) {
  // A flat list (16) gives 16 * normAdjust, so that the dequantisation with
  // the caller scales, (c * ls) << (QP / 6) >> 4, is the built-in one at every
  // QP, and the 8x8 level scales are the standard's flat LevelScale8x8; the
  // multipliers are floor(MF / 16).
  const std::vector<uint8_t> flat(64, 16);
  // 87 is 51 + 6 * 6, the highest QP at 14-bit depth. The generators see only the remainder, so
  // beyond QP 5 the scales repeat and only the shift grows.
  for (int qp = 0; qp <= 87; ++qp) {
    const int m = qp % 6;
    int16_t ls4[16], qs4[16], ls8[64], qs8[64];
    ASSERT_EQ(qxviGenScaleLevel4x4_H264_8u16s_C1(flat.data(), ls4, qs4, m), 0);
    ASSERT_EQ(qxviGenScaleLevel8x8_H264_8u16s_D2(flat.data(), 8, ls8, qs8, m), 0);
    for (int pos = 0; pos < 16; ++pos) {
      // The built-in 4x4 scales are compared up to QP 51 only. At QP 6, position 0, the list gives
      // 160, and (160 << 1) >> 4 = 20, twice the 10 of QP 0. The 64-bit cast keeps the left shift
      // from overflowing before the right shift.
      if (qp < 52) {
        ASSERT_EQ((int64_t(ls4[pos]) << (qp / 6)) >> 4, qxvH264DequantScale4x4[qp][pos]) << qp << "," << pos;
      }
      ASSERT_EQ(qs4[pos], QuantScale4x4_H264[m][pos] / 16);
    }
    for (int pos = 0; pos < 64; ++pos) {
      ASSERT_EQ(ls8[pos], ref::levelScale8x8(m, pos, 16)) << qp << "," << pos;
      ASSERT_EQ(qs8[pos], QuantScale8x8_H264[m][pos] / 16);
    }
  }
  // Documented values: 160, 256, 208 and 819, 327, 504 at QP % 6 = 0.
  int16_t ls[16], qs[16];
  // Positions 0, 5 and 1 lie in the three different 4x4 classes, so these literals pin one value
  // per class without using the reference functions. The level scales are 16 times 10, 16 and 13.
  ASSERT_EQ(qxviGenScaleLevel4x4_H264_8u16s_C1(flat.data(), ls, qs, 0), 0);
  EXPECT_EQ(ls[0], 160);
  EXPECT_EQ(ls[5], 256);
  EXPECT_EQ(ls[1], 208);
  EXPECT_EQ(qs[0], 819);
  EXPECT_EQ(qs[5], 327);
  EXPECT_EQ(qs[1], 504);
}

TEST(ScalingLevel, EdgeWeights) {
  // Weight 1: the tables themselves. Weight 255 at class 0, QP % 6 = 0: 51.
  // Weight 0 (not a valid list value): level scale 0, multiplier 1 (4x4) or
  // 2 (8x8).
  for (int w : {0, 1, 255}) {
    const std::vector<uint8_t> list(64, static_cast<uint8_t>(w));
    int16_t ls4[16], qs4[16], ls8[64], qs8[64];
    ASSERT_EQ(qxviGenScaleLevel4x4_H264_8u16s_C1(list.data(), ls4, qs4, 0), 0);
    ASSERT_EQ(qxviGenScaleLevel8x8_H264_8u16s_D2(list.data(), 8, ls8, qs8, 0), 0);
    // Weight 0 is outside the floor-division rule, so its results are written out as constants.
    // The 4x4 and 8x8 forms differ here.
    if (w == 0) {
      EXPECT_EQ(ls4[0], 0);
      EXPECT_EQ(qs4[0], 1);
      EXPECT_EQ(ls8[0], 0);
      EXPECT_EQ(qs8[0], 2);
    } else if (w == 1) {
      // Index 5 of the 4x4 block and index 9 of the 8x8 block are both row 1, column 1, so weight
      // 1 is checked away from the DC class.
      EXPECT_EQ(ls4[5], LevelScale4x4_H264[0][5]);
      EXPECT_EQ(qs4[5], QuantScale4x4_H264[0][5]);
      EXPECT_EQ(ls8[9], LevelScale8x8_H264[0][9]);
      EXPECT_EQ(qs8[9], QuantScale8x8_H264[0][9]);
    } else {
      // 13107 / 255 is 51.4, which the floor turns into 51 in both forms.
      EXPECT_EQ(qs4[0], 51);
      EXPECT_EQ(qs8[0], 51);
    }
  }
}

TEST(ScalingLevel, StatusCodesAndOrder) {
  const std::vector<uint8_t> list(64, 16);
  // The fill pattern makes a stray write visible when the outputs are compared with their copies
  // at the end.
  std::vector<int16_t> ls(64, 0x5A5A), qs(64, 0x5A5A);
  const auto lsb = ls, qsb = qs;
  struct Case {
    const char* what;
    qxvStatus got, expected;
  };
  const qxvStatus M = qxvStatusMissingPointer;
  // The calls run while this array is being initialised, before the loop looks at a result. The
  // null cases also pass 9, an invalid remainder, so they show that the pointer check comes first.
  // A bad remainder alone gives a different status in the 4x4 and 8x8 forms.
  const Case cases[] = {
      {"4x4 list", qxviGenScaleLevel4x4_H264_8u16s_C1(nullptr, ls.data(), qs.data(), 9), M},
      {"4x4 level", qxviGenScaleLevel4x4_H264_8u16s_C1(list.data(), nullptr, qs.data(), 9), M},
      {"4x4 quant", qxviGenScaleLevel4x4_H264_8u16s_C1(list.data(), ls.data(), nullptr, 9), M},
      {"4x4 qpRem -1", qxviGenScaleLevel4x4_H264_8u16s_C1(list.data(), ls.data(), qs.data(), -1), qxvStatusRangeViolation},
      {"4x4 qpRem 6", qxviGenScaleLevel4x4_H264_8u16s_C1(list.data(), ls.data(), qs.data(), 6), qxvStatusRangeViolation},
      {"8x8 list", qxviGenScaleLevel8x8_H264_8u16s_D2(nullptr, 8, ls.data(), qs.data(), 9), M},
      {"8x8 level", qxviGenScaleLevel8x8_H264_8u16s_D2(list.data(), 8, nullptr, qs.data(), 9), M},
      {"8x8 quant", qxviGenScaleLevel8x8_H264_8u16s_D2(list.data(), 8, ls.data(), nullptr, 9), M},
      {"8x8 qpRem -1", qxviGenScaleLevel8x8_H264_8u16s_D2(list.data(), 8, ls.data(), qs.data(), -1), qxvStatusBadQuantiser},
      {"8x8 qpRem 6", qxviGenScaleLevel8x8_H264_8u16s_D2(list.data(), 8, ls.data(), qs.data(), 6), qxvStatusBadQuantiser},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  // Compared once after all ten calls, so a difference here says that some rejected call wrote,
  // but not which one.
  EXPECT_EQ(ls, lsb);
  EXPECT_EQ(qs, qsb);
}

// Weight 0 too, which the twins must treat alike.
TEST(ScalingLevelKernels, MatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  for (int m = 0; m < 6; ++m) {
    // Binds a kernel and the remainder into the call shape the sweep expects. The inner lambda
    // captures by value, so it stays valid after run4 returns. Kernels are called directly,
    // without the status checks of the public functions.
    auto run4 = [m](ownGenScaleLevel4x4Kernel* k) {
      return [=](const TwinCall& c) { k(c.p<uint8_t>(0), c.p<int16_t>(1), c.p<int16_t>(2), m); };
    };
    // (scaling list, level scales, multipliers).
    ASSERT_TRUE(SweepTwins("GenScaleLevel4x4 qpRem " + std::to_string(m),
                           {twinIn<uint8_t>(16).packed(), twinOut<int16_t>(16).packed(), twinOut<int16_t>(16).packed()},
                           run4(ownqxviGenScaleLevel4x4_H264_8u16s_scalar), run4(ownqxviGenScaleLevel4x4_H264_8u16s),
                           rng, TwinOptions(Coverage::Full, {}, 30)));
    // The 8x8 adapter also hands over the step of buffer 0, so the sweep can vary the distance
    // between list rows.
    auto run8 = [m](ownGenScaleLevel8x8Kernel* k) {
      return [=](const TwinCall& c) { k(c.p<uint8_t>(0), c.s(0), c.p<int16_t>(1), c.p<int16_t>(2), m); };
    };
    // The 8x8 list at any step.
    ASSERT_TRUE(SweepTwins("GenScaleLevel8x8 qpRem " + std::to_string(m),
                           {twinIn<uint8_t>(8, 8), twinOut<int16_t>(64).packed(), twinOut<int16_t>(64).packed()},
                           run8(ownqxviGenScaleLevel8x8_H264_8u16s_scalar), run8(ownqxviGenScaleLevel8x8_H264_8u16s),
                           rng));
  }
}

}  // namespace
