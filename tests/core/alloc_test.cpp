/*
 * Tests the allocation wrappers against a fake core that records the size of each malloc request,
 * counts frees and can be told to fail.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "core/alloc.h"
#include "support/fake_core.h"

using qxvtest::FakeCoreScope;
namespace fake = qxvtest::fake_core;

TEST(Alloc, CountBelowOneGivesNullWithoutCallingTheCore) {
  FakeCoreScope scope;
  for (int32_t count : {0, -1, INT32_MIN}) {
    EXPECT_EQ(ownAllocBuffer8u(count), nullptr) << count;
    EXPECT_EQ(ownAllocTable8u(count), nullptr) << count;
    EXPECT_EQ(ownAllocBuffer16u(count), nullptr) << count;
  }
  EXPECT_TRUE(fake::mallocRequests().empty());
}

TEST(Alloc, ByteCountsAreFormedIn64Bits) {
  FakeCoreScope scope;
  struct Case {
    void* (*alloc)(int32_t);
    int32_t count;
    int64_t bytes;
  };
  // The two huge requests are made to fail in the fake: only the byte count
  // handed to the core matters.
  const Case cases[] = {
      {ownAllocBuffer8u, 1, 1},
      {ownAllocTable8u, 17, 17},
      {ownAllocBuffer16u, 1, 2},
      {ownAllocBuffer16u, 3, 6},
      {ownAllocBuffer8u, INT32_MAX, 2147483647LL},
      {ownAllocBuffer16u, INT32_MAX, 4294967294LL},
  };
  for (const Case& c : cases) {
    // The request list grows from case to case, so each case compares with the length just before
    // its own call.
    const size_t before = fake::mallocRequests().size();
    // INT32_MAX 16-bit elements need 4294967294 bytes, which would wrap to -2 in 32 bits; the
    // forced failure avoids really reserving that much.
    if (c.bytes > 1 << 20) fake::failMallocAfter(0);
    void* p = c.alloc(c.count);
    ASSERT_EQ(fake::mallocRequests().size(), before + 1);
    EXPECT_EQ(fake::mallocRequests().back(), c.bytes) << c.count;
    if (c.bytes > 1 << 20) {
      EXPECT_EQ(p, nullptr);
    } else {
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
      ownFreeBuffer(p);
    }
  }
}

TEST(Alloc, CoreFailureGivesNull) {
  FakeCoreScope scope;
  // The failure hits one request only: the second allocation of the same size must succeed.
  fake::failMallocAfter(0);
  EXPECT_EQ(ownAllocBuffer8u(64), nullptr);
  void* p = ownAllocBuffer8u(64);
  EXPECT_NE(p, nullptr);
  ownFreeBuffer(p);
}

// Each block goes to the release function of the other family, and all three releases must still
// reach the core.
TEST(Alloc, TwinsReleaseEachOthersBlocks) {
  FakeCoreScope scope;
  void* a = ownAllocTable8u(100);
  void* b = ownAllocBuffer8u(100);
  void* c = ownAllocBuffer16u(50);
  ASSERT_TRUE(a && b && c);
  ownFreeBuffer(a);
  ownFreeTable(b);
  ownFreeTable(c);
  EXPECT_EQ(fake::freeCalls(), 3);
}
