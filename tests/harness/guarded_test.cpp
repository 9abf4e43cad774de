// The test harness itself: guarded planes fault one byte outside their
// footprint and report writes into row gaps.
#include <gtest/gtest.h>

#include <cstdint>

#include "support/compare.h"
#include "support/guarded.h"

using qxvtest::GuardedPlane;
using qxvtest::Placement;

namespace {
// The volatile read forces the load even where the result is dropped, as in EXPECT_DEATH; without
// it the compiler could remove the access and no fault would occur.
uint8_t readByte(const uint8_t* p) { return *static_cast<const volatile uint8_t*>(p); }
}  // namespace

TEST(GuardedPlaneDeathTest, OneByteOutsideTheFootprintFaults) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int step : {24, -24}) {
    GuardedPlane<uint8_t> after(17, 5, step, Placement::guardAfter());
    GuardedPlane<uint8_t> before(17, 5, step, Placement::guardBefore());
    // The highest footprint byte is the end of row 4 (step > 0) or row 0.
    const uint8_t* high = (step > 0 ? after.row(4) : after.row(0)) + 16;
    const uint8_t* low = step > 0 ? before.row(0) : before.row(4);
    // Reading the last byte inside first shows that it is mapped and still holds the canary of an
    // unfilled plane, so the deaths below come from the step of one byte outside.
    EXPECT_EQ(readByte(high), qxvtest::GuardedBytes::kCanary);
    EXPECT_EQ(readByte(low), qxvtest::GuardedBytes::kCanary);
    EXPECT_DEATH(readByte(high + 1), "") << "step " << step;
    EXPECT_DEATH(readByte(low - 1), "") << "step " << step;
  }
}

TEST(GuardedPlane, CanariesCatchWritesIntoGapsAndSlack) {
  GuardedPlane<uint16_t> p(5, 3, 16, Placement::aligned(6));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p.origin()) % 64, 6u);
  p.fill(7);
  EXPECT_TRUE(p.intact());
  reinterpret_cast<uint8_t*>(p.row(1))[10] = 0;  // first gap byte after row 1
  EXPECT_FALSE(p.intact());

  // Step equals width, so there are no row gaps and the byte before row 0 tests the slack around
  // the plane.
  GuardedPlane<uint8_t> q(8, 2, 8, Placement::aligned(0));
  q.origin()[-1] = 0;
  EXPECT_FALSE(q.intact());
}

TEST(GuardedPlane, NegativeStepsPutRowZeroHighest) {
  GuardedPlane<uint8_t> p(4, 3, -10, Placement::aligned(5));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p.origin()) % 64, 5u);
  // Row 0 stays the origin while later rows go down in memory: 2 * -10 = -20 bytes.
  EXPECT_EQ(p.row(2), p.origin() - 20);
  p.fill(1);
  EXPECT_TRUE(p.intact());
  p.row(2)[4] = 9;  // gap above row 2
  EXPECT_FALSE(p.intact());
}

TEST(Compare, ReportsTheFirstDifferingSample) {
  const uint8_t a[6] = {1, 2, 3, 4, 5, 6};
  const uint8_t b[6] = {1, 2, 3, 4, 9, 6};
  // With three samples per row, the differing index 4 is y = 1, x = 1.
  const auto r = qxvtest::SamePlane(a, 3, b, 3, 3, 2);
  ASSERT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("(x 1, y 1)"), std::string::npos) << r.message();
}
