// Recording fake of the platform layer, linked into test programs in place of
// the real one. By default it behaves like the real layer (aligned blocks,
// the machine's own processor identification); tests script it through these
// functions. Use FakeCoreScope to reset it around a test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"

namespace qxvtest::fake_core {

void reset();

// Allocation record.
const std::vector<int64_t>& mallocRequests();  // byte counts, in call order
int freeCalls();
// The allocation `k` calls from now (0 = the next one) returns null; may be
// called several times to fail several calls.
void failMallocAfter(int k);
// Every allocation from now on returns null (until reset()).
void failAllMallocs();

// Processor identification. A scripted processor answers leaf 0 with the
// given vendor and leaf 2 with the given four words; every other leaf comes
// from the real processor.
void scriptCpu(const std::string& vendor12, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
void realCpu();
// Number of identification queries of `leaf` since the last reset().
int cpuIdCalls(uint32_t leaf);

// The vendor identification that the library treats as its target family.
std::string targetVendor();

// Thread budget: ownGetNumThreads answers these in turn, the last one from
// then on (default: 4 always); and the number of queries since the script.
void scriptNumThreads(std::vector<int> answers);
int numThreadsCalls();
// Largest cache: qxvGetMaxCacheSizeB stores `size` and returns `status`
// (default: 1 MiB, qxvStatusOk); and the number of queries since reset().
void scriptMaxCacheSize(int32_t size, qxvStatus status);
int maxCacheSizeCalls();

}  // namespace qxvtest::fake_core

namespace qxvtest {
struct FakeCoreScope {
  FakeCoreScope() { fake_core::reset(); }
  ~FakeCoreScope() { fake_core::reset(); }
};
}  // namespace qxvtest
