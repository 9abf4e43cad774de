// The real platform layer.
#include <cpuid.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/qxvcore.h"

TEST(PlatformCore, MallocAlignsAndFreesAndRefusesBadSizes) {
  for (int64_t n : {1, 3, 16, 17, 4095, 1 << 20}) {
    void* p = qxvMalloc(n);
    ASSERT_NE(p, nullptr) << n;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << n;
    // Writing the last requested byte shows that the block reaches its full length; volatile keeps
    // the store from being optimised away.
    static_cast<volatile uint8_t*>(p)[n - 1] = 1;
    qxvFree(p);
  }
  EXPECT_EQ(qxvMalloc(0), nullptr);
  EXPECT_EQ(qxvMalloc(-1), nullptr);
  EXPECT_EQ(qxvMalloc(INT64_MAX), nullptr);
  qxvFree(nullptr);
}

TEST(PlatformCore, CacheSizeAndThreads) {
  // The start value -1 is neither result, so a failing call must itself write 0.
  int32_t size = -1;
  const qxvStatus st = qxvGetMaxCacheSizeB(&size);
  if (st == qxvStatusOk)
    EXPECT_GT(size, 0);
  else
    EXPECT_EQ(size, 0);
  EXPECT_EQ(qxvGetMaxCacheSizeB(nullptr), qxvStatusMissingPointer);
  EXPECT_GE(ownGetNumThreads(), 1);
}

TEST(PlatformCore, IdentificationMatchesTheCompilersQuery) {
  for (uint32_t leaf : {0u, 1u, 7u, 0x80000000u}) {
    uint32_t r[4];
    qxvCpuId(leaf, 0, r);
    unsigned a, b, c, d;
    __cpuid_count(leaf, 0, a, b, c, d);
    EXPECT_EQ(r[0], a);
    EXPECT_EQ(r[1], b);
    EXPECT_EQ(r[2], c);
    EXPECT_EQ(r[3], d);
  }
}
