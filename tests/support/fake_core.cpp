/*
 * Stands in for the platform's allocator, processor, thread and cache queries, and counts the
 * calls. The scripting functions write one process-wide record and the C entry points read it on
 * each call, so a script applies from the next call until it is replaced or reset() installs a
 * fresh record. The record has no locking, so calls from several threads at once would race.
 */
#include "support/fake_core.h"

#include <cpuid.h>

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <set>

#include "platform/qxvcore.h"

namespace qxvtest::fake_core {

namespace {

struct State {
  std::vector<int64_t> requests;
  int frees = 0;
  std::set<size_t> failAt;  // indices into `requests`
  bool failAll = false;
  bool scripted = false;
  char vendor[12] = {};
  uint32_t leaf2[4] = {};
  std::map<uint32_t, int> cpuidCalls;
  // Must stay non-empty: ownGetNumThreads uses size() - 1, which would wrap on an empty list.
  std::vector<int> threadAnswers{4};  // the last one repeats
  size_t threadCalls = 0;
  int32_t cacheSize = 1 << 20;
  qxvStatus cacheStatus = qxvStatusOk;
  int cacheCalls = 0;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void reset() { state() = State{}; }
const std::vector<int64_t>& mallocRequests() { return state().requests; }
int freeCalls() { return state().frees; }
// Stores the absolute index of the call to fail: after 3 requests, k = 0 stores 3 and k = 2 stores
// 5.
void failMallocAfter(int k) { state().failAt.insert(state().requests.size() + static_cast<size_t>(k)); }
void failAllMallocs() { state().failAll = true; }

void scriptCpu(const std::string& vendor12, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  State& s = state();
  s.scripted = true;
  std::memset(s.vendor, 0, sizeof s.vendor);
  // A shorter vendor stays zero-padded; a longer one is cut at 12 bytes.
  std::memcpy(s.vendor, vendor12.data(), vendor12.size() < 12 ? vendor12.size() : 12);
  s.leaf2[0] = a;
  s.leaf2[1] = b;
  s.leaf2[2] = c;
  s.leaf2[3] = d;
}

void realCpu() { state().scripted = false; }
int cpuIdCalls(uint32_t leaf) { return state().cpuidCalls[leaf]; }
std::string targetVendor() { return QXVMD_TARGET_VENDOR; }

void scriptNumThreads(std::vector<int> answers) {
  if (answers.empty()) answers.push_back(4);
  state().threadAnswers = std::move(answers);
  state().threadCalls = 0;
}
int numThreadsCalls() { return static_cast<int>(state().threadCalls); }
void scriptMaxCacheSize(int32_t size, qxvStatus status) {
  state().cacheSize = size;
  state().cacheStatus = status;
}
int maxCacheSizeCalls() { return state().cacheCalls; }

}  // namespace qxvtest::fake_core

using qxvtest::fake_core::state;

extern "C" {

void* qxvMalloc(int64_t bytes) {
  auto& s = state();
  const size_t index = s.requests.size();
  // Recorded before any refusal, so failed calls also use up an index.
  s.requests.push_back(bytes);
  if (s.failAll || s.failAt.count(index)) return nullptr;
  if (bytes <= 0) return nullptr;
  // aligned_alloc wants a multiple of the alignment: 100 bytes become 163 & ~63 = 128.
  const size_t rounded = (static_cast<size_t>(bytes) + 63) & ~static_cast<size_t>(63);
  return std::aligned_alloc(64, rounded);
}

void qxvFree(void* block) {
  ++state().frees;
  std::free(block);
}

qxvStatus qxvGetMaxCacheSizeB(int32_t* pSize) {
  if (!pSize) return qxvStatusMissingPointer;
  auto& s = state();
  ++s.cacheCalls;
  *pSize = s.cacheSize;
  return s.cacheStatus;
}

int ownGetNumThreads(void) {
  auto& s = state();
  const size_t i = std::min(s.threadCalls, s.threadAnswers.size() - 1);
  ++s.threadCalls;
  return s.threadAnswers[i];
}

void qxvCpuId(uint32_t leaf, uint32_t subleaf, uint32_t regs[4]) {
  auto& s = state();
  ++s.cpuidCalls[leaf];
  unsigned a = 0, b = 0, c = 0, d = 0;
  __cpuid_count(leaf, subleaf, a, b, c, d);
  if (s.scripted && leaf == 0) {
    // Leaf 0 spells the vendor in EBX, EDX, ECX order, hence b, d, c.
    std::memcpy(&b, s.vendor + 0, 4);
    std::memcpy(&d, s.vendor + 4, 4);
    std::memcpy(&c, s.vendor + 8, 4);
  } else if (s.scripted && leaf == 2) {
    a = s.leaf2[0];
    b = s.leaf2[1];
    c = s.leaf2[2];
    d = s.leaf2[3];
  }
  regs[0] = a;
  regs[1] = b;
  regs[2] = c;
  regs[3] = d;
}

__attribute__((target("xsave"))) uint64_t qxvGetXCR(uint32_t index) { return __builtin_ia32_xgetbv(index); }

}  // extern "C"
