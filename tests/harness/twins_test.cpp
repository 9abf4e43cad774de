// The twin harness catches what it exists to catch: a kernel that differs
// from its twin only at some alignments, steps or values, one that writes a
// byte past its footprint, one that changes an input, and a differing
// return value; a matching pair passes on every layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "support/twins.h"

namespace {

using namespace qxvtest;

// dst = (a + b + 1) >> 1 over an 8x4 block of 16-bit samples, steps in bytes.
void avgRef(const TwinCall& c) {
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      uint16_t a, b;
      std::memcpy(&a, c.ptr[0] + y * c.s(0) + 2 * x, 2);
      std::memcpy(&b, c.ptr[1] + y * c.s(1) + 2 * x, 2);
      const uint16_t r = static_cast<uint16_t>((a + b + 1u) >> 1);
      std::memcpy(c.ptr[2] + y * c.s(2) + 2 * x, &r, 2);
    }
}

const std::vector<TwinArg> kAvgArgs = {twinIn<uint16_t>(8, 4), twinIn<uint16_t>(8, 4), twinOut<uint16_t>(8, 4)};

TEST(TwinHarness, MatchingPairPasses) {
  QXV_SEEDED_RNG(rng);
  EXPECT_TRUE(SweepTwins("avg", kAvgArgs, avgRef, avgRef, rng));
}

TEST(TwinHarness, CatchesEachKindOfFault) {
  QXV_SEEDED_RNG(rng);
  struct Case {
    const char* name;
    TwinFn actual;
  };
  const Case cases[] = {
      // Wrong only when the destination row 0 is 16-byte aligned.
      {"alignment-dependent", twinFn([](const TwinCall& c) {
         avgRef(c);
         if (reinterpret_cast<uintptr_t>(c.ptr[2]) % 16 == 0) c.ptr[2][0] ^= 1;
       })},
      // Wrong only for negative steps.
      {"step-dependent", twinFn([](const TwinCall& c) {
         avgRef(c);
         if (c.s(2) < 0) c.ptr[2][0] ^= 1;
       })},
      // A 16-bit overflow that only sums of two maxima show.
      {"overflow", twinFn([](const TwinCall& c) {
         for (int y = 0; y < 4; ++y)
           for (int x = 0; x < 8; ++x) {
             uint16_t a, b;
             std::memcpy(&a, c.ptr[0] + y * c.s(0) + 2 * x, 2);
             std::memcpy(&b, c.ptr[1] + y * c.s(1) + 2 * x, 2);
             const uint16_t r = static_cast<uint16_t>(static_cast<uint16_t>(a + b + 1u) >> 1);
             std::memcpy(c.ptr[2] + y * c.s(2) + 2 * x, &r, 2);
           }
       })},
      // Writes the byte after row 1, in the gap between rows.
      {"writes past the footprint", twinFn([](const TwinCall& c) {
         avgRef(c);
         if (std::abs(c.s(2)) > 16) c.ptr[2][c.s(2) + 16] = 0x5A;
       })},
      // Changes an input.
      {"changes an input", twinFn([](const TwinCall& c) {
         avgRef(c);
         c.ptr[0][0] ^= 0x80;
       })},
      {"different return value", twinFn([](const TwinCall& c) {
         avgRef(c);
         return c.s(0) == 16 ? 1 : 0;
       })},
  };
  for (const Case& k : cases)
    EXPECT_FALSE(SweepTwins(k.name, kAvgArgs, avgRef, k.actual, rng)) << k.name;
}

TEST(TwinHarness, LayoutsHonourAlignmentGroupsAndElementSteps) {
  QXV_SEEDED_RNG(rng);
  std::vector<TwinArg> args = {twinIn<int32_t>(4, 4).aligned(16).sharedStep(0).elementSteps(),
                               twinOut<int32_t>(4, 4).aligned(16).sharedStep(0).elementSteps(),
                               twinIn<int16_t>(16).packed().values(-5, 5)};
  int calls = 0;
  auto check = [&](const TwinCall& c) {
    ++calls;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c.ptr[0]) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c.ptr[1]) % 16, 0u);
    EXPECT_EQ(c.s(0), c.s(1));
    EXPECT_EQ(c.s(0) % 4, 0) << "element steps of 16-byte aligned rows";
    for (int i = 0; i < 16; ++i) {
      EXPECT_GE(c.p<int16_t>(2)[i], -5);
      EXPECT_LE(c.p<int16_t>(2)[i], 5);
    }
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) c.p<int32_t>(1)[y * c.s(1) + x] = c.p<int32_t>(0)[y * c.s(0) + x];
  };
  EXPECT_TRUE(SweepTwins("layout", args, check, check, rng));
  EXPECT_GT(calls, 100);
}

}  // namespace
