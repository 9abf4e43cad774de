// Residual addition: the in-place kernel and the constant add against their
// scalar twins, the exports against the clamped-sum model, the saturation of
// large residuals, and the composition with the half-sample copy. (Every
// AddHPTable slot against its scalar twin: see block_tables_test.cpp.)
#include "core/block_add.h"

#include <gtest/gtest.h>

#include <climits>

#include "qxvmd.h"
#include "support/block_ref.h"
#include "support/compare.h"

namespace {

using namespace qxvtest;
using namespace qxvtest::blockref;

// The order here fixes the indices used in the calls: 0 is the residual, 1 the prediction source,
// 2 the destination. The source shape depends on the position, so pass the effective position 0 to
// 3, not a raw mode argument.
std::vector<TwinArg> addHPShapes(int hpelPos) { return {residual8x8(), hpelSource(8, 8, hpelPos), out8u(8, 8)}; }

TEST(Add8x8, InPlaceKernelMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  // One generic wrapper unpacks the arguments for both kernels, so the two sides of the sweep can
  // differ only in the kernel itself. Plane 1 is read and written.
  auto call = [](auto kernel) {
    return [kernel](const TwinCall& a) { kernel(a.p<int16_t>(0), a.step[0], a.ptr[1], a.step[1]); };
  };
  EXPECT_TRUE(SweepTwins("", {residual8x8(), inOut8u(8, 8)}, call(ownqxviAdd8x8_16s8u_scalar),
                         call(ownqxviAdd8x8_16s8u), rng, TwinOptions{Coverage::Full}));
}

TEST(AddC8x8, EntryMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  // From 255 upwards every sample must end at 255, and from -255 downwards at 0; the smaller
  // values leave part of the range unclamped. The random value is drawn once, before the loop
  // starts.
  for (int value : {0, 1, -1, 77, -200, 255, -255, 256, 32767, -32768, static_cast<int>(rng.range(-32768, 32767))})
    EXPECT_TRUE(SweepTwins(
        "", {inOut8u(8, 8)},
        [value](const TwinCall& a) { ownqxviAddC8x8_16s8u_scalar(static_cast<int16_t>(value), a.ptr[0], a.step[0]); },
        [value](const TwinCall& a) {
          EXPECT_EQ(qxviAddC8x8_16s8u_C1IR(static_cast<qxv16s>(value), a.ptr[0], a.step[0]), qxvStatusOk);
        },
        rng, TwinOptions{Coverage::Full}))
        << "value " << value;
}

TEST(Add8x8HP, EveryPositionAndRoundingFollowsTheModel) {
  QXV_SEEDED_RNG(rng);
  // hpelPos and roundControl go to the export as they are; asPos and asRound are the equivalent
  // in-range values given to the model.
  struct Mode {
    int hpelPos, roundControl, asPos, asRound;
  };
  std::vector<Mode> modes;
  for (int p = 0; p < 4; ++p)
    for (int r = 0; r < 2; ++r) modes.push_back({p, r, p, r});
  // Only the low two bits of hpelPos and the low bit of roundControl may count: 7 & 3 is 3 and 2 &
  // 1 is 0, -1 gives 3, and INT_MIN + 1 gives 1.
  for (Mode m : {Mode{7, 2, 3, 0}, Mode{-1, 3, 3, 1}, Mode{4, -1, 0, 1}, Mode{INT_MIN + 1, INT_MAX, 1, 1}})
    modes.push_back(m);
  for (const Mode& m : modes)
    EXPECT_TRUE(SweepTwins(
        "", addHPShapes(m.asPos),
        [m](const TwinCall& a) {
          addHP(a.ptr[0], a.step[0], a.ptr[1], a.step[1], a.ptr[2], a.step[2], m.asPos, m.asRound);
        },
        [m](const TwinCall& a) {
          EXPECT_EQ(qxviAdd8x8HP_16s8u_C1RS(a.p<qxv16s>(0), a.step[0], a.ptr[1], a.step[1], a.ptr[2], a.step[2],
                                            m.hpelPos, m.roundControl),
                    qxvStatusOk);
        },
        rng, TwinOptions{Coverage::Quick}))
        << "hpelPos " << m.hpelPos << ", roundControl " << m.roundControl;
}

TEST(Add8x8, InPlaceEntryFollowsTheModel) {
  QXV_SEEDED_RNG(rng);
  // The model gets plane 1 as both prediction and destination at position 0, where the prediction
  // is the sample itself, so it reduces to an in-place add.
  EXPECT_TRUE(SweepTwins(
      "", {residual8x8(), inOut8u(8, 8)},
      [](const TwinCall& a) { addHP(a.ptr[0], a.step[0], a.ptr[1], a.step[1], a.ptr[1], a.step[1], 0, 0); },
      [](const TwinCall& a) {
        EXPECT_EQ(qxviAdd8x8_16s8u_C1IRS(a.p<qxv16s>(0), a.step[0], a.ptr[1], a.step[1]), qxvStatusOk);
      },
      rng, TwinOptions{Coverage::Quick}));
}

// The three primitives on one base sample and one addend, in every sample
// position of the block. A sum beyond the 16-bit range saturates before the
// clamp, so large positive residuals give 255 (the 16-bit sum never wraps
// to a negative value).
TEST(AddClamped, SumsBeyondSixteenBitsSaturate) {
  struct Case {
    int base, addend, expected;
  };
  // 200 + 55 and 255 - 255 land exactly on the limits. 0 + 32767 still fits in 16 bits, while 1 +
  // 32767 = 32768 is the first sum that would wrap to -32768 and clamp to 0 instead of 255.
  const Case cases[] = {{200, -300, 0}, {200, 100, 255}, {200, 55, 255},  {200, -200, 0},   {1, 32767, 255},
                        {0, 32767, 255}, {255, 32767, 255}, {0, -32768, 0}, {255, -32768, 0}, {128, 0, 128},
                        {100, 27, 127},  {255, -255, 0},    {3, -4, 0},     {254, 2, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "base " << c.base << ", addend " << c.addend);
    GuardedPlane<uint8_t> block(8, 8, 8), ref(8, 8, 8), dst(8, 8, 8);
    GuardedPlane<int16_t> res(8, 8, 16);
    res.fill(static_cast<int16_t>(c.addend));
    ref.fill(static_cast<uint8_t>(c.base));
    block.fill(static_cast<uint8_t>(c.base));
    ASSERT_EQ(qxviAdd8x8_16s8u_C1IRS(res.origin(), 16, block.origin(), 8), qxvStatusOk);
    // An ASSERT inside the lambda returns from the lambda only, so a mismatch doesn't end the test
    // and the remaining samples are still visited.
    block.forEach([&](int, int, uint8_t v) { ASSERT_EQ(v, c.expected) << "in place"; });
    for (int hpelPos = 0; hpelPos < 4; ++hpelPos) {
      // The ninth column and row are the neighbours that positions 1 to 3 read. On a constant
      // plane every position predicts that constant, even with roundControl 1: (4v + 1) >> 2 is v.
      // One expected value therefore serves all four.
      GuardedPlane<uint8_t> ref2(9, 9, 9);
      ref2.fill(static_cast<uint8_t>(c.base));
      ASSERT_EQ(qxviAdd8x8HP_16s8u_C1RS(res.origin(), 16, ref2.origin(), 9, dst.origin(), 8, hpelPos, 1), qxvStatusOk);
      dst.forEach([&](int, int, uint8_t v) { ASSERT_EQ(v, c.expected) << "onto prediction " << hpelPos; });
    }
    // The in-place add above has overwritten the block, so the base value must be restored first.
    block.fill(static_cast<uint8_t>(c.base));
    ASSERT_EQ(qxviAddC8x8_16s8u_C1IR(static_cast<qxv16s>(c.addend), block.origin(), 8), qxvStatusOk);
    block.forEach([&](int, int, uint8_t v) { ASSERT_EQ(v, c.expected) << "constant"; });
  }
}

// Every constant on every base value: the clamped true sum, which equals the
// earlier wrap-then-clamp rule for every sum that fits in 16 bits, so that
// only sums above 32767 (no real residual reaches them) change.
TEST(AddC8x8, EveryConstantOnEveryBaseValue) {
  GuardedPlane<uint8_t> block(8, 8, 8);
  for (int part = 0; part < 4; ++part)
    for (int value = -32768; value <= 32767; ++value) {
      // The four parts together hold each base value 0 to 255 once; the last sample of part 3 is
      // 192 + 56 + 7 = 255. The add works in place, so the block is rebuilt for every constant.
      block.forEach([&](int x, int y, uint8_t& v) { v = static_cast<uint8_t>(64 * part + 8 * y + x); });
      ASSERT_EQ(qxviAddC8x8_16s8u_C1IR(static_cast<qxv16s>(value), block.origin(), 8), qxvStatusOk);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
          const int base = 64 * part + 8 * y + x;
          ASSERT_EQ(block.at(x, y), addClamped(base, value)) << "base " << base << ", value " << value;
          // Above 32767 the two rules part: 10 + 32760 = 32770 wraps to -32766 and clamps to 0,
          // where the true sum gives 255. No lower check is needed, as a base of at least 0 plus
          // -32768 cannot underflow.
          if (base + value <= 32767) {
            ASSERT_EQ(block.at(x, y), addWrappedThenClamped(base, value));
          }
        }
    }
}

TEST(AddC8x8, ExtremeConstants) {
  QXV_SEEDED_RNG(rng);
  GuardedPlane<uint8_t> block(8, 8, -21, Placement::guardBefore());
  block.fillRandom(rng, 0, 255);
  // Adding 0 must leave the random samples untouched. The later calls build on each other: 32767
  // lifts all samples to 255, then 255 - 32768 drops them to 0.
  const auto before = block.snapshot();
  ASSERT_EQ(qxviAddC8x8_16s8u_C1IR(0, block.origin(), block.step()), qxvStatusOk);
  EXPECT_EQ(block.snapshot(), before);
  ASSERT_EQ(qxviAddC8x8_16s8u_C1IR(32767, block.origin(), block.step()), qxvStatusOk);
  block.forEach([](int, int, uint8_t v) { ASSERT_EQ(v, 255); });
  ASSERT_EQ(qxviAddC8x8_16s8u_C1IR(-32768, block.origin(), block.step()), qxvStatusOk);
  block.forEach([](int, int, uint8_t v) { ASSERT_EQ(v, 0); });
  EXPECT_TRUE(block.intact());
}

TEST(Add8x8HP, FourSampleRoundingReachesTheSum) {
  GuardedPlane<uint8_t> ref(9, 9, 9), dst(8, 8, 8);
  GuardedPlane<int16_t> res(8, 8, 16);
  res.fill(0);
  ref.fill(0);
  ref.at(1, 1) = 2;  // a, b, c, d = 0, 0, 0, 2 for sample (0, 0)
  for (int rc = 0; rc < 2; ++rc) {
    // The zero residual lets the prediction through unchanged: (0 + 0 + 0 + 2 + 2) >> 2 is 1 with
    // roundControl 0, and (2 + 1) >> 2 is 0 with roundControl 1.
    ASSERT_EQ(qxviAdd8x8HP_16s8u_C1RS(res.origin(), 16, ref.origin(), 9, dst.origin(), 8, 3, rc), qxvStatusOk);
    EXPECT_EQ(dst.at(0, 0), rc ? 0 : 1) << "roundControl " << rc;
  }
}

// Adding onto a half-sample prediction is adding to its copy.
TEST(Add8x8HP, EqualsTheInPlaceAddOnTheHalfSampleCopy) {
  QXV_SEEDED_RNG(rng);
  // A slot packs both mode arguments, the position in the upper bits and roundControl in bit 0:
  // slot 5 is position 2 with roundControl 1.
  for (int slot = 0; slot < 8; ++slot)
    for (int round = 0; round < 20; ++round) {
      GuardedPlane<uint8_t> ref(9, 9, 29), viaCopy(8, 8, 8), direct(8, 8, 12);
      GuardedPlane<int16_t> res(8, 8, 18);
      ref.fillRandom(rng, 0, 255);
      // Odd rounds use the whole 16-bit range, so nearly all sums clamp; even rounds stay within
      // 300 of zero, so that many sums remain inside 0 to 255 and show their exact value.
      res.fillRandom(rng, round % 2 ? -32768 : -300, round % 2 ? 32767 : 300);
      ASSERT_EQ(qxviCopy8x8HP_8u_C1R(ref.origin(), 29, viaCopy.origin(), 8, slot >> 1, slot & 1), qxvStatusOk);
      ASSERT_EQ(qxviAdd8x8_16s8u_C1IRS(res.origin(), 18, viaCopy.origin(), 8), qxvStatusOk);
      ASSERT_EQ(qxviAdd8x8HP_16s8u_C1RS(res.origin(), 18, ref.origin(), 29, direct.origin(), 12, slot >> 1, slot & 1),
                qxvStatusOk);
      ASSERT_TRUE(SamePlane(viaCopy, direct)) << "slot " << slot;
    }
}

}  // namespace
