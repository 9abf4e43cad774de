/*
 * Pins the library's version record, both its contents and its binary layout, so a change to
 * either fails here.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "qxvmd.h"

TEST(Version, RecordIsConstantAndComplete) {
  const qxvLibVersion* v = qxvmdGetLibVersion();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v, qxvmdGetLibVersion());
  EXPECT_EQ(v->major, 6);
  EXPECT_EQ(v->minor, 1);
  EXPECT_EQ(v->majorBuild, 137);
  EXPECT_EQ(v->build, 779);
  EXPECT_EQ(std::memcmp(v->processorCode, "z3\0\0", 4), 0);
  EXPECT_STREQ(v->processorCode, "z3");
  EXPECT_STREQ(v->fileName, "qxvmdz3-6.1.dll");
  EXPECT_STREQ(v->versionText, "6.1 build 137.36");
  EXPECT_STREQ(v->buildDate, "Sep 29 2009");
}

TEST(Version, RecordLayoutMatchesTheInterface) {
  // Four i32, an inline four-byte code, then three text pointers.
  EXPECT_EQ(offsetof(qxvLibVersion, processorCode), 16u);
  // The code ends at 20, and 8-byte pointer alignment pads to 24; three pointers then end at 48,
  // which assumes a 64-bit target.
  EXPECT_EQ(offsetof(qxvLibVersion, fileName), 24u);
  EXPECT_EQ(sizeof(qxvLibVersion), 48u);
}
