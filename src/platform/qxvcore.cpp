/*
 * Wraps the C allocator, sysconf, the standard thread count and the x86 cpuid and xgetbv
 * instructions as C-linkage functions that keep no state between calls.
 */
#include "platform/qxvcore.h"

#include <cpuid.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

extern "C" {

void* qxvMalloc(int64_t bytes) {
  if (bytes <= 0) return nullptr;
  // aligned_alloc wants a size that is a multiple of the alignment.
  constexpr uint64_t kAlign = 64;
  // Rounds up to whole 64-byte units: 1 becomes 64 and 65 becomes 128.
  const uint64_t rounded = (static_cast<uint64_t>(bytes) + kAlign - 1) & ~(kAlign - 1);
  if (rounded < static_cast<uint64_t>(bytes) || rounded > SIZE_MAX) return nullptr;
  return std::aligned_alloc(kAlign, static_cast<size_t>(rounded));
}

void qxvFree(void* block) { std::free(block); }

qxvStatus qxvGetMaxCacheSizeB(int32_t* pSize) {
  if (!pSize) return qxvStatusMissingPointer;
  long best = 0;
  for (int name : {_SC_LEVEL4_CACHE_SIZE, _SC_LEVEL3_CACHE_SIZE, _SC_LEVEL2_CACHE_SIZE,
                   _SC_LEVEL1_DCACHE_SIZE}) {
    const long v = sysconf(name);
    // A level that sysconf reports as 0 or -1 cannot replace the starting 0.
    if (v > best) best = v;
  }
  if (best <= 0) {
    *pSize = 0;
    return qxvStatusUnsupportedCase;
  }
  *pSize = best > INT32_MAX ? INT32_MAX : static_cast<int32_t>(best);
  return qxvStatusOk;
}

int ownGetNumThreads(void) {
  const unsigned n = std::thread::hardware_concurrency();
  // The standard library returns 0 when the count is unknown.
  return n == 0 ? 1 : static_cast<int>(n);
}

void qxvCpuId(uint32_t leaf, uint32_t subleaf, uint32_t regs[4]) {
  unsigned a = 0, b = 0, c = 0, d = 0;
  __cpuid_count(leaf, subleaf, a, b, c, d);
  regs[0] = a;
  regs[1] = b;
  regs[2] = c;
  regs[3] = d;
}

// The target attribute enables xgetbv for this function alone, whatever the build flags.
__attribute__((target("xsave"))) uint64_t qxvGetXCR(uint32_t index) {
  return __builtin_ia32_xgetbv(index);
}

}  // extern "C"
