// Block averages and interpolated averages: the three-block kernels against
// their scalar twins, the exports against the two-stage rounding model, and
// the composition with the half-sample copy. (Every table slot against its
// scalar twin: see block_tables_test.cpp.)
#include "core/block_average.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "qxvmd.h"
#include "support/block_ref.h"
#include "support/compare.h"

namespace {

using namespace qxvtest;
using namespace qxvtest::blockref;

using InterpolateEntry = qxvStatus (*)(const qxv8u*, qxv32s, qxv8u*, qxv32s, qxv32s, qxv32s);
using CopyHPEntry = qxvStatus (*)(const qxv8u*, qxv32s, qxv8u*, qxv32s, qxv32s, qxv32s);

// Pairs each interpolated average with the half-sample copy of the same size, so that the
// composition test can rebuild the average from its two stages.
struct AverageSize {
  const char* name;
  int w, h;
  InterpolateEntry entry;
  CopyHPEntry copy;
};

const AverageSize kAverageSizes[] = {
    {"16x16", 16, 16, qxviInterpolateAverage16x16_8u_C1IR, qxviCopy16x16HP_8u_C1R},
    {"16x8", 16, 8, qxviInterpolateAverage16x8_8u_C1IR, qxviCopy16x8HP_8u_C1R},
    {"8x4", 8, 4, qxviInterpolateAverage8x4_8u_C1IR,
     qxviCopy8x4HP_8u_C1R},
    {"8x8", 8, 8, qxviInterpolateAverage8x8_8u_C1IR,
     qxviCopy8x8HP_8u_C1R},
};

// Plane 0 is the source, whose shape depends on the effective position; plane 1 is read as the old
// prediction and overwritten with the average.
std::vector<TwinArg> averageShapes(int w, int h, int hpelPos) { return {hpelSource(w, h, hpelPos), inOut8u(w, h)}; }

BlockCall modelCall(int w, int h, int hpelPos, int roundControl) {
  // The returned closure outlives this call, so it must capture the parameters by value.
  return [=](const TwinCall& a) {
    interpolateAverage(w, h, a.ptr[0], a.step[0], a.ptr[1], a.step[1], hpelPos, roundControl);
  };
}

// GoogleTest finds this overload by argument-dependent lookup and prints the size name in place of
// the raw bytes of the struct. It must stay in the namespace of the type.
void PrintTo(const AverageSize& s, std::ostream* os) { *os << s.name; }

class InterpolateAverage : public ::testing::TestWithParam<AverageSize> {};

TEST_P(InterpolateAverage, EveryPositionAndRoundingFollowsTheTwoStageModel) {
  QXV_SEEDED_RNG(rng);
  const AverageSize& s = GetParam();
  struct Mode {
    int hpelPos, roundControl, asPos, asRound;
  };
  std::vector<Mode> modes;
  for (int p = 0; p < 4; ++p)
    for (int r = 0; r < 2; ++r) modes.push_back({p, r, p, r});
  // Out-of-range arguments must act like their low bits: 6 is position 2, INT_MAX is position 3,
  // and -3 is odd, so it counts as roundControl 1 while INT_MIN counts as 0.
  for (Mode m : {Mode{7, 2, 3, 0}, Mode{-1, 3, 3, 1}, Mode{6, INT_MIN, 2, 0}, Mode{INT_MAX, -3, 3, 1}})
    modes.push_back(m);
  for (const Mode& m : modes)
    EXPECT_TRUE(SweepTwins(
        "", averageShapes(s.w, s.h, m.asPos), modelCall(s.w, s.h, m.asPos, m.asRound),
        [&](const TwinCall& a) {
          EXPECT_EQ(s.entry(a.ptr[0], a.step[0], a.ptr[1], a.step[1], m.hpelPos, m.roundControl), qxvStatusOk);
        },
        rng, TwinOptions{Coverage::Quick}))
        << "hpelPos " << m.hpelPos << ", roundControl " << m.roundControl;
}

// The prediction is rounded to 8 bits first, and the outer average always
// rounds halves up: (a + b + 2t + 2) >> 2 in one step would differ.
TEST_P(InterpolateAverage, TheTwoRoundingsAreNotMerged) {
  const AverageSize& s = GetParam();
  struct Case {
    int hpelPos, roundControl, a, b, c, d, t, expected;
  };
  // In the first case the prediction is (0 + 1 + 1) >> 1 = 1 and the result (1 + 0 + 1) >> 1 = 1,
  // while the merged formula gives 3 >> 2 = 0. roundControl affects only the first stage: 255 and
  // 254 give 254 with roundControl 1, and averaging with an old value of 0 gives (254 + 0 + 1) >>
  // 1 = 127.
  const Case cases[] = {
      {1, 0, 0, 1, 0, 0, 0, 1}, {1, 1, 0, 1, 0, 0, 0, 0},     {2, 0, 0, 0, 1, 0, 0, 1},   {2, 1, 0, 0, 1, 0, 0, 0},
      {3, 0, 0, 0, 0, 2, 0, 1}, {3, 1, 0, 0, 0, 2, 0, 0},     {0, 0, 0, 9, 9, 9, 1, 1},   {0, 1, 254, 0, 0, 0, 255, 255},
      {0, 0, 0, 0, 0, 0, 255, 128}, {1, 1, 255, 254, 0, 0, 0, 127}, {3, 0, 1, 1, 1, 2, 2, 2}, {3, 1, 1, 1, 1, 2, 2, 2},
  };
  for (const Case& c : cases) {
    // Only the quad at the top left corner is set and only sample (0, 0) is checked, so the rest
    // of the block can stay zero.
    GuardedPlane<uint8_t> src(s.w + 1, s.h + 1, s.w + 1, Placement::guardAfter());
    GuardedPlane<uint8_t> dst(s.w, s.h, s.w, Placement::guardAfter());
    src.fill(0);
    dst.fill(0);
    src.at(0, 0) = static_cast<uint8_t>(c.a);
    src.at(1, 0) = static_cast<uint8_t>(c.b);
    src.at(0, 1) = static_cast<uint8_t>(c.c);
    src.at(1, 1) = static_cast<uint8_t>(c.d);
    dst.at(0, 0) = static_cast<uint8_t>(c.t);
    ASSERT_EQ(s.entry(src.origin(), src.step(), dst.origin(), dst.step(), c.hpelPos, c.roundControl), qxvStatusOk);
    EXPECT_EQ(dst.at(0, 0), c.expected) << "hpelPos " << c.hpelPos << ", roundControl " << c.roundControl
                                        << ", quad " << c.a << " " << c.b << " " << c.c << " " << c.d << ", old "
                                        << c.t;
  }
}

// Averaging the prediction in equals averaging in its copy.
TEST_P(InterpolateAverage, EqualsTheAverageOfTheHalfSampleCopy) {
  QXV_SEEDED_RNG(rng);
  const AverageSize& s = GetParam();
  for (int slot = 0; slot < 8; ++slot)
    for (int round = 0; round < 10; ++round) {
      GuardedPlane<uint8_t> src(s.w + 1, s.h + 1, -43), copy(s.w, s.h, 16);
      GuardedPlane<uint8_t> viaCopy(s.w, s.h, 32), direct(s.w, s.h, 19);
      src.fillRandom(rng, 0, 255);
      viaCopy.fillRandom(rng, 0, 255);
      // The old destination is an input of the average, so both paths must start from the same
      // random samples.
      direct.copyFrom(viaCopy);
      ASSERT_EQ(s.copy(src.origin(), src.step(), copy.origin(), 16, slot >> 1, slot & 1), qxvStatusOk);
      // The table's full-sample slot is the plain in-place average.
      ASSERT_EQ(s.entry(copy.origin(), 16, viaCopy.origin(), 32, 0, 0), qxvStatusOk);
      // The direct path uses a different destination step from the two-stage path, so the
      // comparison also covers the row addressing.
      ASSERT_EQ(s.entry(src.origin(), src.step(), direct.origin(), 19, slot >> 1, slot & 1), qxvStatusOk);
      ASSERT_TRUE(SamePlane(viaCopy, direct)) << "slot " << slot;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// each name field in the table has to keep to that.
INSTANTIATE_TEST_SUITE_P(Block, InterpolateAverage, ::testing::ValuesIn(kAverageSizes),
                         [](const auto& info) { return std::string("Size") + info.param.name; });

// The plain averages: in place and into a third block.
struct PlainAverage {
  const char* name;
  // Both width and height of the block.
  int n;
  qxvStatus (*inPlace)(const qxv8u*, qxv32s, qxv8u*, qxv32s);
  qxvStatus (*threeBlock)(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv8u*, qxv32s);
  // The kernel and its scalar twin share one type, so average3Call can wrap either; they are
  // compared directly, without the export in between.
  ownAverage3Kernel* kernel;
  ownAverage3Kernel* scalar;
};

const PlainAverage kPlainAverages[] = {
    {"8x8", 8, qxviAverage8x8_8u_C1IR, qxviAverage8x8_8u_C1R, ownqxviAverage8x8_8u_C1R,
     ownqxviAverage8x8_8u_C1R_scalar},
    {"16x16", 16, qxviAverage16x16_8u_C1IR, qxviAverage16x16_8u_C1R, ownqxviAverage16x16_8u_C1R,
     ownqxviAverage16x16_8u_C1R_scalar},
};

void PrintTo(const PlainAverage& s, std::ostream* os) { *os << s.name; }

class Average : public ::testing::TestWithParam<PlainAverage> {};

// Planes 0 and 1 are the inputs and plane 2 the output, the order in which the sweeps below list
// their shapes.
BlockCall average3Call(ownAverage3Kernel* k) {
  return [k](const TwinCall& a) { k(a.ptr[0], a.step[0], a.ptr[1], a.step[1], a.ptr[2], a.step[2]); };
}

TEST_P(Average, ThreeBlockKernelMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  const PlainAverage& s = GetParam();
  EXPECT_TRUE(SweepTwins("", {in8u(s.n, s.n), in8u(s.n, s.n), out8u(s.n, s.n)}, average3Call(s.scalar),
                         average3Call(s.kernel), rng, TwinOptions{Coverage::Full}));
}

TEST_P(Average, EntriesFollowTheModel) {
  QXV_SEEDED_RNG(rng);
  const PlainAverage& s = GetParam();
  const int n = s.n;
  EXPECT_TRUE(SweepTwins(
      "", {in8u(n, n), in8u(n, n), out8u(n, n)},
      [n](const TwinCall& a) { average3(n, n, a.ptr[0], a.step[0], a.ptr[1], a.step[1], a.ptr[2], a.step[2]); },
      [&](const TwinCall& a) {
        EXPECT_EQ(s.threeBlock(a.ptr[0], a.step[0], a.ptr[1], a.step[1], a.ptr[2], a.step[2]), qxvStatusOk);
      },
      rng, TwinOptions{Coverage::Full}))
      << "three blocks";
  // The interpolation model at position 0 predicts with the source sample itself, which leaves
  // (source + old + 1) >> 1, the plain average.
  EXPECT_TRUE(SweepTwins(
      "", {in8u(n, n), inOut8u(n, n)}, modelCall(n, n, 0, 0),
      [&](const TwinCall& a) { EXPECT_EQ(s.inPlace(a.ptr[0], a.step[0], a.ptr[1], a.step[1]), qxvStatusOk); }, rng,
      TwinOptions{Coverage::Full}))
      << "in place";
}

TEST_P(Average, RoundsHalvesUpAndIsSymmetric) {
  const PlainAverage& s = GetParam();
  // Each row holds two inputs and the expected average: 2 and 5 give (2 + 5 + 1) >> 1 = 4. Some
  // pairs appear in both orders, because a swap must not change the rounding.
  const int pairs[][3] = {{0, 1, 1}, {1, 0, 1}, {254, 255, 255}, {0, 255, 128}, {255, 0, 128}, {7, 7, 7}, {2, 5, 4}};
  for (const auto& p : pairs) {
    GuardedPlane<uint8_t> a(s.n, s.n, s.n), b(s.n, s.n, s.n), d(s.n, s.n, s.n);
    a.fill(static_cast<uint8_t>(p[0]));
    b.fill(static_cast<uint8_t>(p[1]));
    ASSERT_EQ(s.threeBlock(a.origin(), s.n, b.origin(), s.n, d.origin(), s.n), qxvStatusOk);
    d.forEach([&](int, int, uint8_t v) { ASSERT_EQ(v, p[2]) << p[0] << " and " << p[1] << " into a third block"; });
    // This call overwrites b, so it has to come after the three-block call, which still needs b as
    // an input.
    ASSERT_EQ(s.inPlace(a.origin(), s.n, b.origin(), s.n), qxvStatusOk);
    b.forEach([&](int, int, uint8_t v) { ASSERT_EQ(v, p[2]) << p[0] << " and " << p[1] << " in place"; });
  }
}

// The interpolated average at full sample is the plain in-place average.
TEST_P(Average, InterpolatedAverageAtFullSampleIsThePlainAverage) {
  QXV_SEEDED_RNG(rng);
  const PlainAverage& s = GetParam();
  // Every size other than 8 takes the 16x16 entry, so a new row in kPlainAverages needs its own
  // choice here.
  const InterpolateEntry entry = s.n == 8 ? qxviInterpolateAverage8x8_8u_C1IR : qxviInterpolateAverage16x16_8u_C1IR;
  // Position 0 interpolates nothing, so roundControl must have no effect, whether it is in range
  // (0, 1) or not (2, -1).
  for (int rc : {0, 1, 2, -1}) {
    GuardedPlane<uint8_t> src(s.n, s.n, 24), a(s.n, s.n, 24), b(s.n, s.n, 24);
    src.fillRandom(rng, 0, 255);
    a.fillRandom(rng, 0, 255);
    // Both calls average into their destination, so b must copy a before the first call changes a.
    b.copyFrom(a);
    ASSERT_EQ(s.inPlace(src.origin(), 24, a.origin(), 24), qxvStatusOk);
    ASSERT_EQ(entry(src.origin(), 24, b.origin(), 24, 0, rc), qxvStatusOk);
    EXPECT_TRUE(SamePlane(a, b)) << "roundControl " << rc;
  }
}

INSTANTIATE_TEST_SUITE_P(Block, Average, ::testing::ValuesIn(kPlainAverages),
                         [](const auto& info) { return std::string("Size") + info.param.name; });

}  // namespace
