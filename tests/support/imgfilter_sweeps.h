// Twin sweeps of the 3x3 fixed-mask filter kernels (column, row and
// centre-row forms) through the one twin harness, at the footprint their
// family headers document:
//   column kernels read count samples of the top, middle and bottom rows
//   (signed steps of every set) and write exactly count buffer elements;
//   row kernels read the aligned 16-byte groups holding rowBuffer[0 ..
//   count + 2n), so the guard page sits right after that range rounded up
//   to 16 bytes, and write exactly count destination elements;
//   centre-row kernels read exactly count centre elements as well.
// Counts: pixels 1..40 (count = n * pixels) and about 1000 elements, full
// coverage (every placement and alignment 0..15, every fill); counts 0 and
// -1 write nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"

namespace qxvtest {

inline std::vector<int> sweepCounts(int n) {
  std::vector<int> counts;
  for (int p = 1; p <= 40; ++p) counts.push_back(n * p);
  counts.push_back(1000 / n * n);
  return counts;
}

// Kernels given counts of 0 and -1 leave the destination as it was.
template <class Dst, class Call>
::testing::AssertionResult writesNothingForEmptyCounts(const std::string& what, Call&& call, Rng& rng) {
  for (const int32_t count : {0, -1})
    for (const Placement pl : kGuardPlacements) {
      GuardedSpan<Dst> dst(64, pl);
      dst.fillRandom(rng, static_cast<Dst>(elemMin(elemOf<Dst>())), static_cast<Dst>(elemMax(elemOf<Dst>())));
      const std::vector<Dst> before = dst.snapshot();
      call(dst.data(), count);
      if (dst.snapshot() != before || !dst.intact())
        return ::testing::AssertionFailure() << what << ": count " << count << " wrote";
    }
  return ::testing::AssertionSuccess();
}

template <class Buf>
int rowBufferSpan(int count, int n) {
  constexpr int e = 16 / static_cast<int>(sizeof(Buf));
  return (count + 2 * n + e - 1) / e * e;
}

template <class Src, class Buf>
::testing::AssertionResult sweepColumnKernel(const std::string& what, void (*twin)(const Src*, Buf*, int32_t, int32_t),
                                             void (*kernel)(const Src*, Buf*, int32_t, int32_t), Rng& rng) {
  using namespace twinargs;
  for (const int count : sweepCounts(1)) {
    auto with = [&](auto k) {
      return [k, count](const TwinCall& c) { k(c.p<Src>(0), c.p<Buf>(1), count, c.s(0)); };
    };
    if (auto r = SweepTwins(what + " count " + std::to_string(count),
                            {twinIn<Src>(count, 3), twinOut<Buf>(count).aligned(16)}, with(twin), with(kernel), rng);
        !r)
      return r;
  }
  std::vector<Src> rows(3 * 64);
  return writesNothingForEmptyCounts<Buf>(
      what, [&](Buf* d, int32_t n) { kernel(rows.data(), d, n, 64 * static_cast<int32_t>(sizeof(Src))); }, rng);
}

template <class Buf, class Dst>
::testing::AssertionResult sweepRowKernel(const std::string& what, int n, void (*twin)(const Buf*, Dst*, int32_t),
                                          void (*kernel)(const Buf*, Dst*, int32_t), Rng& rng) {
  using namespace twinargs;
  for (const int count : sweepCounts(n)) {
    auto with = [count](auto k) { return [k, count](const TwinCall& c) { k(c.p<Buf>(0), c.p<Dst>(1), count); }; };
    if (auto r = SweepTwins(what + " count " + std::to_string(count),
                            {twinIn<Buf>(rowBufferSpan<Buf>(count, n)).aligned(16), twinOut<Dst>(count)}, with(twin),
                            with(kernel), rng, TwinOptions(Coverage::Full, {}, 30));
        !r)
      return r;
  }
  alignas(16) Buf buf[64] = {};
  return writesNothingForEmptyCounts<Dst>(what, [&](Dst* d, int32_t c) { kernel(buf, d, c); }, rng);
}

template <class C, class Buf, class Dst>
::testing::AssertionResult sweepCentreKernel(const std::string& what, int n,
                                             void (*twin)(const C*, const Buf*, Dst*, int32_t),
                                             void (*kernel)(const C*, const Buf*, Dst*, int32_t), Rng& rng) {
  using namespace twinargs;
  for (const int count : sweepCounts(n)) {
    auto with = [count](auto k) {
      return [k, count](const TwinCall& c) { k(c.p<C>(0), c.p<Buf>(1), c.p<Dst>(2), count); };
    };
    if (auto r = SweepTwins(what + " count " + std::to_string(count),
                            {twinIn<C>(count), twinIn<Buf>(rowBufferSpan<Buf>(count, n)).aligned(16),
                             twinOut<Dst>(count)},
                            with(twin), with(kernel), rng, TwinOptions(Coverage::Full, {}, 30));
        !r)
      return r;
  }
  alignas(16) Buf buf[64] = {};
  C centre[64] = {};
  return writesNothingForEmptyCounts<Dst>(what, [&](Dst* d, int32_t c) { kernel(centre, buf, d, c); }, rng);
}

}  // namespace qxvtest
