// The shared clamp table against its definition, entry by entry.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/clip_table.h"

// Recomputes the 768 entries with std::clamp, pins the corners as literals, and checks that
// ownClip255() can be indexed by the signed value itself, from -256 up to 511.
TEST(Clip255Table, HoldsEachIndexMinus256ClampedTo0To255) {
  ASSERT_EQ(qxvClip255Table.size(), 768u);
  for (int p = 0; p < 768; ++p) EXPECT_EQ(qxvClip255Table[p], std::clamp(p - 256, 0, 255)) << "byte " << p;
  EXPECT_EQ(qxvClip255Table[0], 0);
  EXPECT_EQ(qxvClip255Table[256], 0);
  EXPECT_EQ(qxvClip255Table[257], 1);
  EXPECT_EQ(qxvClip255Table[511], 255);
  EXPECT_EQ(qxvClip255Table[767], 255);
  EXPECT_EQ(ownClip255()[-256], 0);
  EXPECT_EQ(ownClip255()[100], 100);
  EXPECT_EQ(ownClip255()[511], 255);
}
