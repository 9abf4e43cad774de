// SAD maps: the generic kernels and every aligned member against their
// scalar twins at their exact read footprints (the aligned members' whole
// 16-byte blocks, guard pages right at the block bounds); the seven exports
// on both paths at every reference misalignment and several counts against
// the reference model and against the single-block SAD of each candidate,
// with the entries past N untouched; the best index (ties, orders, counts
// beyond 16 bits); the argument checks.
#include "metrics/sad_map.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "metrics/sad.h"
#include "qxvmd.h"
#include "support/guarded.h"
#include "support/metrics_ref.h"
#include "support/twins.h"

namespace {

using namespace qxvtest;
namespace ref = qxvtest::metricsref;

using MapExport = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv16u*, qxv32s);
using MapIndexExport = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv16u*, qxv32s, qxv32s*);

struct MapSize {
  const char* name;
  int w;
  MapExport* xN;
  MapIndexExport* xNI;  // none for 2x2
  ownSADxNKernel *generic, *genericTwin;
  ownSADxNKernel* const* table;  // none for 2x2
  ownSADxNKernel* const* tableTwin;
  int kernelExtra;    // the generic kernel reads N + kernelExtra bytes of each row
  int promisedExtra;  // the export's generic path may read N + promisedExtra
  bool unsignedIndex;
};

const MapSize kSizes[] = {
    {"16x16", 16, qxviSAD16x16xN_8u16u_C1R, qxviSAD16x16xNI_8u16u_C1R, ownqxviSADxN16x16_8u16u,
     ownqxviSADxN16x16_8u16u_scalar, SADxNTable_16x16, SADxNTable_16x16_scalar, 15, 16, true},
    {"8x8", 8, qxviSAD8x8xN_8u16u_C1R, qxviSAD8x8xNI_8u16u_C1R, ownqxviSADxN8x8_8u16u, ownqxviSADxN8x8_8u16u_scalar,
     SADxNTable_8x8, SADxNTable_8x8_scalar, 8, 8, false},
    {"4x4", 4, qxviSAD4x4xN_8u16u_C1R, qxviSAD4x4xNI_8u16u_C1R, ownqxviSADxN4x4_8u16u, ownqxviSADxN4x4_8u16u_scalar,
     SADxNTable_4x4, SADxNTable_4x4_scalar, 8, 8, false},
    {"2x2", 2, qxviSAD2x2xN_8u16u_C1R, nullptr, ownqxviSADxN2x2_8u16u, ownqxviSADxN2x2_8u16u_scalar, nullptr, nullptr,
     1, 1, false},
};

// The aligned members read the 16-byte blocks from pRef - m to the end of the
// block that holds the span's last byte, pRef + N + w - 2.
int alignedWidth(int m, int n, int w) { return ((m + n + w - 2) | 15) + 1; }

ownSADxNKernel* const* twinTable(const MapSize& s, bool twin) { return twin ? s.tableTwin : s.table; }

TEST(SADMap, GenericKernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  for (const MapSize& s : kSizes)
    for (int n : {8, 16, 24, 32, 47}) {
      const int used = n & ~7;
      const std::vector<TwinArg> args{twinIn<uint8_t>(s.w, s.w), twinIn<uint8_t>(used + s.kernelExtra, s.w),
                                      twinOut<uint16_t>(used)};
      auto run = [&](ownSADxNKernel* k) {
        return [k, n](const TwinCall& c) { k(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<uint16_t>(2), n); };
      };
      TwinOptions options;
      options.coverage = used <= 16 ? Coverage::Full : Coverage::Quick;
      EXPECT_TRUE(SweepTwins(std::string(s.name) + " generic n " + std::to_string(n), args, run(s.genericTwin),
                             run(s.generic), rng, options));
    }
}

// Member m at pRef = (a 16-byte boundary) + m, the reference plane being
// exactly the blocks the member may read.
TEST(SADMap, EveryAlignedMemberMatchesItsTwin) {
  QXV_SEEDED_RNG(rng);
  TwinOptions options;
  options.coverage = Coverage::Quick;
  for (const MapSize& s : kSizes) {
    if (!s.table) continue;
    for (int m = 0; m < 16; ++m)
      for (int n : {8, 16, 24, 39}) {
        const int used = n & ~7;
        const std::vector<TwinArg> args{twinIn<uint8_t>(s.w, s.w),
                                        twinIn<uint8_t>(alignedWidth(m, used, s.w), s.w).aligned(16),
                                        twinOut<uint16_t>(used).aligned(16)};
        auto run = [&](bool twin) {
          ownSADxNKernel* k = twinTable(s, twin)[m];
          return [k, n, m](const TwinCall& c) {
            k(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1) + m, c.s(1), c.p<uint16_t>(2), n);
          };
        };
        EXPECT_TRUE(SweepTwins(std::string(s.name) + " member " + std::to_string(m) + " n " + std::to_string(n), args,
                               run(true), run(false), rng, options));
      }
  }
}

// ---------------------------------------------------------------------------
// The exports, on the path that pDst and refStep select.

struct MapRun {
  std::vector<uint16_t> map;    // pDst[0 .. count + 7] after the call
  std::vector<int32_t> single;  // the single-block SAD of each candidate (none for 2x2)
  std::vector<uint16_t> model;
  int32_t index = -1;
  qxvStatus status = qxvStatusOk;
};

constexpr uint16_t kSentinel = 0xBEEF;

int32_t singleSad(const MapSize& s, const uint8_t* src, int32_t ss, const uint8_t* r, int32_t rs) {
  int32_t v = -1;
  qxvStatus st = qxvStatusOk;
  if (s.w == 16) st = qxviSAD16x16_8u32s(src, ss, r, rs, &v, 0);
  if (s.w == 8) st = qxviSAD8x8_8u32s_C1R(src, ss, r, rs, &v, 0);
  if (s.w == 4) st = qxviSAD4x4_8u32s(src, ss, r, rs, &v);
  EXPECT_EQ(st, qxvStatusOk);
  return v;
}

enum class Fill { Random, Extremes, Uniform };

// One call on the table path (pDst 16-byte aligned, refStep a multiple of 16,
// the reference m bytes past a block boundary) or the generic one (pDst 2
// bytes past a boundary), guard pages right at the path's read area.
::testing::AssertionResult checkExport(const MapSize& s, bool withIndex, int m, int count, bool table, int refStep,
                                       int srcStep, Placement placement, Fill fill, Rng& rng) {
  const int n = count & ~7;
  const int width = table ? alignedWidth(m, n, s.w) : n + s.promisedExtra;
  GuardedPlane<uint8_t> src(s.w, s.w, srcStep, Placement::aligned(static_cast<int>(rng.range(0, 15))));
  GuardedPlane<uint8_t> rp(width, s.w, refStep, placement);
  GuardedSpan<uint16_t> dst(count + 8, Placement::aligned(table ? 0 : 2));
  switch (fill) {
    case Fill::Random:
      src.fillRandom(rng, 0, 255);
      rp.fillRandom(rng, 0, 255);
      break;
    case Fill::Extremes:
      src.fill(0);
      rp.fill(255);
      break;
    case Fill::Uniform:
      src.fillRandom(rng, 0, 255);
      rp.fill(static_cast<uint8_t>(rng.range(0, 255)));
      break;
  }
  for (int i = 0; i < count + 8; ++i) dst[i] = kSentinel;
  const uint8_t* pRef = rp.origin() + (table ? m : 0);
  int32_t index = -1;
  const qxvStatus st = withIndex ? s.xNI(src.origin(), srcStep, pRef, refStep, dst.data(), count, &index)
                                 : s.xN(src.origin(), srcStep, pRef, refStep, dst.data(), count);
  const std::string what = std::string(s.name) + (withIndex ? " xNI" : " xN") + " m " + std::to_string(m) + " count " +
                           std::to_string(count) + (table ? " table path" : " generic path") + " refStep " +
                           std::to_string(refStep) + " srcStep " + std::to_string(srcStep) + ", " +
                           placement.describe();
  if (st != qxvStatusOk) return ::testing::AssertionFailure() << what << ": status " << st;
  const std::vector<uint16_t> model =
      ref::sadMap(ref::plane8(src.origin(), srcStep), ref::plane8(pRef, refStep), s.w, n);
  for (int i = 0; i < n; ++i) {
    if (dst[i] != model[static_cast<size_t>(i)])
      return ::testing::AssertionFailure()
             << what << ": entry " << i << " is " << dst[i] << ", expected " << model[static_cast<size_t>(i)];
    if (s.w > 2 && dst[i] != singleSad(s, src.origin(), srcStep, pRef + i, refStep))
      return ::testing::AssertionFailure() << what << ": entry " << i << " differs from the single-block SAD";
  }
  for (int i = n; i < count + 8; ++i)
    if (dst[i] != kSentinel) return ::testing::AssertionFailure() << what << ": entry " << i << " was written";
  if (withIndex && index != ref::firstMinimum(model, !s.unsignedIndex))
    return ::testing::AssertionFailure() << what << ": index " << index << ", expected "
                                         << ref::firstMinimum(model, !s.unsignedIndex);
  return dst.intact();
}

TEST(SADMap, ExportsMatchTheModelOnBothPathsAtEveryMisalignment) {
  QXV_SEEDED_RNG(rng);
  for (const MapSize& s : kSizes)
    for (int m = 0; m < 16; ++m)
      for (int count : {8, 15, 16, 21, 24, 32}) {
        const int n = count & ~7;
        for (bool table : {true, false}) {
          if (table && !s.table) continue;
          const int rowBytes = table ? alignedWidth(m, n, s.w) : n + s.promisedExtra;
          for (int rep = 0; rep < 4; ++rep) {
            // Table path: refStep a multiple of 16, zero and negative ones
            // included. Generic path: any step; pDst decides.
            const int stepChoices[] = {table ? rowBytes : rowBytes + 1, table ? -rowBytes - 16 : -rowBytes - 3,
                                       table ? 0 : rowBytes + 16, table ? rowBytes + 32 : -rowBytes};
            const int refStep = stepChoices[(rep + m) % 4];
            const int srcSteps[] = {s.w, 17, -23, 0, 64};
            const int srcStep = srcSteps[rng.range(0, 4)];
            const Fill fill = rep == 0 ? Fill::Extremes : (rep == 3 && m % 4 == 0 ? Fill::Uniform : Fill::Random);
            const bool withIndex = s.xNI && rep % 2 == 1;
            EXPECT_TRUE(
                checkExport(s, withIndex, m, count, table, refStep, srcStep, kGuardPlacements[rep % 2], fill, rng));
          }
        }
      }
}

// A source of 0s against a reference of 255s: the largest entries, exact.
TEST(SADMap, LargestEntriesAreExact) {
  const int expected[] = {65280, 16320, 4080, 1020};
  for (int k = 0; k < 4; ++k) {
    const MapSize& s = kSizes[k];
    GuardedPlane<uint8_t> src(s.w, s.w, s.w), rp(16 + s.promisedExtra, s.w, 48);
    src.fill(0);
    rp.fill(255);
    uint16_t map[16];
    ASSERT_EQ(s.xN(src.origin(), s.w, rp.origin(), 48, map, 16), qxvStatusOk);
    for (uint16_t v : map) EXPECT_EQ(v, expected[k]) << s.name;
  }
}

// ---------------------------------------------------------------------------
// Best index.

struct IndexCase {
  const char* what;
  std::vector<uint16_t> v;
  int32_t unsignedIndex, signedIndex;
};

std::vector<uint16_t> filled(int n, uint16_t value, std::vector<std::pair<int, uint16_t>> at) {
  std::vector<uint16_t> v(static_cast<size_t>(n), value);
  for (auto [i, x] : at) v[static_cast<size_t>(i)] = x;
  return v;
}

TEST(SADMap, MinimumIndexTiesOrdersAndLongMaps) {
  const IndexCase cases[] = {
      {"all equal", filled(16, 700, {}), 0, 0},
      {"all 65535", filled(24, 65535, {}), 0, 0},
      {"all 32767", filled(8, 32767, {}), 0, 0},
      {"ties take the lowest index", filled(32, 900, {{21, 5}, {9, 5}, {30, 5}}), 9, 9},
      {"tie in one lane", filled(32, 900, {{3, 7}, {11, 7}}), 3, 3},
      {"last entry", filled(40, 900, {{39, 899}}), 39, 39},
      {"unsigned entries above 32767", filled(16, 65535, {{13, 40000}, {5, 50000}}), 13, 13},
      {"above 32767 against small", filled(16, 300, {{6, 12}, {2, 40000}}), 6, 2},
      {"0x8000 is the signed minimum", filled(8, 16320, {{4, 0x8000}, {7, 0}}), 7, 4},
      // Counts beyond 16-bit indexes: the exact position.
      {"index 65541 of 65560", filled(65560, 300, {{65541, 2}, {5, 3}}), 65541, 65541},
      {"index 131077 of 131080", filled(131080, 300, {{131077, 1}, {131077 - 65536, 2}}), 131077, 131077},
  };
  for (const IndexCase& c : cases) {
    const int32_t n = static_cast<int32_t>(c.v.size());
    EXPECT_EQ(ownqxviMinIndex_16u(c.v.data(), n), c.unsignedIndex) << c.what;
    EXPECT_EQ(ownqxviMinIndex_16u_scalar(c.v.data(), n), c.unsignedIndex) << c.what << " (scalar)";
    EXPECT_EQ(ownqxviMinIndex_16s(c.v.data(), n), c.signedIndex) << c.what;
    EXPECT_EQ(ownqxviMinIndex_16s_scalar(c.v.data(), n), c.signedIndex) << c.what << " (scalar)";
    // Unaligned maps read the same entries.
    std::vector<uint16_t> shifted(c.v.size() + 1);
    std::copy(c.v.begin(), c.v.end(), shifted.begin() + 1);
    EXPECT_EQ(ownqxviMinIndex_16u(shifted.data() + 1, n), c.unsignedIndex) << c.what << " (unaligned)";
  }
}

TEST(SADMap, MinimumIndexMatchesItsTwinOnRandomMaps) {
  QXV_SEEDED_RNG(rng);
  for (int rep = 0; rep < 200; ++rep) {
    const int n = 8 * static_cast<int>(rng.range(1, 12));
    std::vector<uint16_t> v(static_cast<size_t>(n));
    const int64_t hi = rep % 2 ? 65535 : 20;  // small ranges make ties
    for (auto& x : v) x = static_cast<uint16_t>(rng.range(0, hi));
    EXPECT_EQ(ownqxviMinIndex_16u(v.data(), n), ref::firstMinimum(v, false));
    EXPECT_EQ(ownqxviMinIndex_16s(v.data(), n), ref::firstMinimum(v, true));
  }
}

// Candidates 3 and 3 + w copy the source exactly: the index is 3 on both
// paths.
// And a 4x4 run of 65544 candidates whose only exact copy is candidate 65541.
TEST(SADMap, ExportsReportTheFirstBestCandidate) {
  QXV_SEEDED_RNG(rng);
  for (const MapSize& s : kSizes) {
    if (!s.xNI) continue;
    for (bool table : {true, false}) {
      GuardedPlane<uint8_t> src(s.w, s.w, s.w), rp(64, s.w, 64);
      src.fillRandom(rng, 0, 255);
      rp.fillRandom(rng, 0, 255);
      for (int c : {3, 3 + s.w})
        for (int y = 0; y < s.w; ++y)
          for (int x = 0; x < s.w; ++x) rp.at(c + x, y) = src.at(x, y);
      GuardedSpan<uint16_t> dst(24, Placement::aligned(table ? 0 : 2));
      int32_t index = -1;
      ASSERT_EQ(s.xNI(src.origin(), s.w, rp.origin(), 64, dst.data(), 24, &index), qxvStatusOk);
      EXPECT_EQ(index, 3) << s.name << (table ? " table" : " generic");
      EXPECT_EQ(dst[3], 0);
      EXPECT_EQ(dst[3 + s.w], 0);
    }
  }
  const int n = 65544;
  GuardedPlane<uint8_t> src(4, 4, 4), rp(n + 8, 4, n + 8);
  src.fillRandom(rng, 0, 255);
  rp.fillRandom(rng, 0, 255);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      rp.at(65541 + x, y) = src.at(x, y), rp.at(5 + x, y) = static_cast<uint8_t>(src.at(x, y) ^ 1);
  std::vector<uint16_t> map(n);
  int32_t index = -1;
  ASSERT_EQ(qxviSAD4x4xNI_8u16u_C1R(src.origin(), 4, rp.origin(), n + 8, map.data(), n, &index), qxvStatusOk);
  EXPECT_EQ(map[65541], 0);
  EXPECT_EQ(index, ref::firstMinimum(map, true));
  EXPECT_EQ(index, 65541);
}

// ---------------------------------------------------------------------------
// Checks: pointers in argument order (-8), then the count (-6); nothing is
// written on refusal.

TEST(SADMap, ArgumentChecksInOrder) {
  alignas(16) uint8_t block[64 * 16] = {};
  struct Row {
    int nullArg;  // 0 pSrc, 1 pRef, 2 pDst, 3 pIndex, -1 none
    int32_t count;
    qxvStatus expected;
  };
  const Row rows[] = {
      {0, 8, qxvStatusMissingPointer},  {1, 8, qxvStatusMissingPointer},       {2, 8, qxvStatusMissingPointer},
      {3, 8, qxvStatusMissingPointer},  {0, 0, qxvStatusMissingPointer},       {3, -5, qxvStatusMissingPointer},
      {-1, 7, qxvStatusBadDimensions},  {-1, 0, qxvStatusBadDimensions},       {-1, -1, qxvStatusBadDimensions},
      {-1, -8, qxvStatusBadDimensions}, {-1, INT_MIN, qxvStatusBadDimensions}, {-1, 8, qxvStatusOk},
  };
  for (const MapSize& s : kSizes)
    for (bool withIndex : {false, true}) {
      if (withIndex && !s.xNI) continue;
      for (const Row& r : rows) {
        if (r.nullArg == 3 && !withIndex) continue;
        alignas(16) uint16_t dst[16];
        for (auto& d : dst) d = kSentinel;
        int32_t index = -7;
        const uint8_t* pSrc = r.nullArg == 0 ? nullptr : block;
        const uint8_t* pRef = r.nullArg == 1 ? nullptr : block;
        uint16_t* pDst = r.nullArg == 2 ? nullptr : dst;
        int32_t* pIndex = r.nullArg == 3 ? nullptr : &index;
        const qxvStatus st =
            withIndex ? s.xNI(pSrc, 16, pRef, 64, pDst, r.count, pIndex) : s.xN(pSrc, 16, pRef, 64, pDst, r.count);
        const std::string what = std::string(s.name) + (withIndex ? " xNI" : " xN") + " null " +
                                 std::to_string(r.nullArg) + " count " + std::to_string(r.count);
        EXPECT_EQ(st, r.expected) << what;
        if (r.expected == qxvStatusOk) continue;
        for (uint16_t d : dst) EXPECT_EQ(d, kSentinel) << what;
        EXPECT_EQ(index, -7) << what;
      }
    }
}

}  // namespace
