// Every slot of the motion-compensation tables that an index reaches:
// the SSSE3 kernels against their scalar twins, and the 2- and 4-wide
// kernels (the scalar model itself) against the reference model, inside
// guarded buffers at the exact read footprint of the slot's positions
// (n columns right at HF and HH, one row below at FH and HH), over exact,
// wider, negative and odd steps, on residuals near the clamp bounds and at
// the 16-bit extremes.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "mc/mc.h"
#include "support/mc_ref.h"
#include "support/twins.h"

namespace {

using namespace qxvtest;
namespace ref = qxvtest::mcref;

// Residuals that keep most sums inside 0..255, so the prediction shows.
constexpr int kNearRange = 300;

TwinArg refArg(int w, int n, int pos, int rows) {
  return twinIn<uint8_t>(ref::refWidth(w, n, pos), ref::refHeight(rows, pos));
}

std::string where(const char* table, int slot, int rows, int32_t rc) {
  return std::string(table) + " slot " + std::to_string(slot) + ", " + std::to_string(rows) + " rows, roundControl " +
         std::to_string(rc);
}

// Runs one sweep with residuals near the clamp bounds and, unless
// `nearOnly`, one with residuals at the 16-bit extremes.
template <class E, class A>
void sweep(const std::string& what, std::vector<TwinArg> args, const std::vector<int>& residualArgs, E expected,
           A actual, Rng& rng, Coverage coverage, bool nearOnly = false) {
  for (int i : residualArgs) args[i].values(-kNearRange, kNearRange);
  TwinOptions options;
  options.coverage = coverage;
  EXPECT_TRUE(SweepTwins(what, args, expected, actual, rng, options));
  if (nearOnly) return;
  for (int i : residualArgs) args[i].values(INT16_MIN, INT16_MAX);
  TwinOptions extremes;
  extremes.coverage = Coverage::Quick;
  extremes.fills = {Fill::Extreme, Fill::Minimum, Fill::Maximum};
  EXPECT_TRUE(SweepTwins(what + " (16-bit extremes)", args, expected, actual, rng, extremes));
}

// Every alignment of every argument (the aligned and unaligned paths, mixed
// alignments) runs at the smallest row count of a table, for the
// one-reference slots and the two-reference slots with both references at
// one position; the other cases run at the guard placements.
Coverage coverageFor(int rows, const std::vector<int>& all, bool everyAlignment) {
  return rows == all.back() && everyAlignment ? Coverage::Full : Coverage::Quick;
}

// ---------------------------------------------------------------------------
// 8- and 16-wide one-channel and interleaved-row tables.

struct RowTable {
  const char* name;
  int w, n;
  std::vector<int> rows;  // row counts the entries pass; 8 wide also 12, which the kernels loop over
  const std::array<ownMCKernel*, 8>* simd;
  const std::array<ownMCKernel*, 8>* twin;
};

struct RowTableB {
  const char* name;
  int w, n;
  std::vector<int> rows;
  const std::array<ownMCKernelB*, 32>* simd;
  const std::array<ownMCKernelB*, 32>* twin;
};

void PrintTo(const RowTable& t, std::ostream* os) { *os << t.name; }
void PrintTo(const RowTableB& t, std::ostream* os) { *os << t.name; }

class OneRefTable : public ::testing::TestWithParam<RowTable> {};
class TwoRefTable : public ::testing::TestWithParam<RowTableB> {};

// The record fields the kernels must not read hold junk.
constexpr int32_t kJunk = 0x5A5A5A5A;

TEST_P(OneRefTable, EverySlotMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  const RowTable& t = GetParam();
  for (int rows : t.rows)
    for (int slot = 0; slot < 8; ++slot) {
      const int pos = slot >> 1;
      auto call = [&](ownMCKernel* k) {
        return [=](const TwinCall& c) {
          const MCKernelTailArgs tail{c.p<uint8_t>(2), c.s(2), kJunk, kJunk};
          k(c.p<uint8_t>(0), c.s(0), c.p<int16_t>(1), c.s(1), rows, &tail);
        };
      };
      sweep(where(t.name, slot, rows, slot & 1),
            {refArg(t.w, t.n, pos, rows), twinIn<int16_t>(t.w, rows), twinOut<uint8_t>(t.w, rows)}, {1},
            call((*t.twin)[slot]), call((*t.simd)[slot]), rng, coverageFor(rows, t.rows, true));
    }
}

TEST_P(TwoRefTable, EverySlotMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  const RowTableB& t = GetParam();
  for (int rows : t.rows)
    for (int slot = 0; slot < 32; ++slot) {
      const int f = (slot >> 1) & 3, b = slot >> 3;
      auto call = [&](ownMCKernelB* k) {
        return [=](const TwinCall& c) {
          const MCKernelTailArgsB tail{c.s(1), kJunk, c.p<int16_t>(2), c.s(2), c.p<uint8_t>(3), c.s(3), kJunk};
          k(c.p<uint8_t>(0), c.s(0), kJunk, c.p<uint8_t>(1), rows, &tail);
        };
      };
      sweep(where(t.name, slot, rows, slot & 1),
            {refArg(t.w, t.n, f, rows), refArg(t.w, t.n, b, rows), twinIn<int16_t>(t.w, rows),
             twinOut<uint8_t>(t.w, rows)},
            {2}, call((*t.twin)[slot]), call((*t.simd)[slot]), rng, coverageFor(rows, t.rows, f == b));
    }
}

INSTANTIATE_TEST_SUITE_P(
    MC, OneRefTable,
    ::testing::Values(RowTable{"MCTable_8xN", 8, 1, {16, 12, 8, 4}, &MCTable_8xN, &MCTable_8xN_scalar},
                      RowTable{"MCTable_16xN", 16, 1, {16, 8}, &MCTable_16xN, &MCTable_16xN_scalar},
                      RowTable{"MCTable_16xN_UV", 16, 2, {8, 4}, &MCTable_16xN_UV, &MCTable_16xN_UV_scalar}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    MC, TwoRefTable,
    ::testing::Values(RowTableB{"MCTable_8xNB", 8, 1, {16, 12, 8, 4}, &MCTable_8xNB, &MCTable_8xNB_scalar},
                      RowTableB{"MCTable_16xNB", 16, 1, {16, 8}, &MCTable_16xNB, &MCTable_16xNB_scalar},
                      RowTableB{"MCTable_16xNB_UV", 16, 2, {8, 4}, &MCTable_16xNB_UV, &MCTable_16xNB_UV_scalar}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Two-plane-residual tables. HH predictions take their rounding from the
// record: those slots run with record values 0, 1, 2 and -1, the others
// with the slot's bit (which they do not read).

std::vector<int32_t> recordValues(int slot, bool readsRecord) {
  if (!readsRecord) return {slot & 1};
  return {0, 1, 2, -1};
}

constexpr int kP2C2Rows[] = {8, 4};

TEST(MCTable_8xN_P2C2, EverySlotMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (int rows : kP2C2Rows)
    for (int slot = 0; slot < 8; ++slot) {
      const int pos = slot >> 1;
      for (int32_t rc : recordValues(slot, pos == ref::HH)) {
        auto call = [&](ownMCKernelP2C2* k) {
          return [=](const TwinCall& c) {
            const MCKernelArgs_P2C2 a{
                c.p<uint8_t>(0), c.s(0), c.p<int16_t>(1), c.p<int16_t>(2), c.s(1), c.p<uint8_t>(3), c.s(3), kJunk, rc};
            k(rows, &a);
          };
        };
        sweep(where("MCTable_8xN_P2C2", slot, rows, rc),
              {refArg(16, 2, pos, rows), twinIn<int16_t>(8, rows).sharedStep(0), twinIn<int16_t>(8, rows).sharedStep(0),
               twinOut<uint8_t>(16, rows)},
              {1, 2}, call(MCTable_8xN_P2C2_scalar[slot]), call(MCTable_8xN_P2C2[slot]), rng,
              coverageFor(rows, {8, 4}, rc == (slot & 1)), rc != (slot & 1));
      }
    }
}

TEST(MCTable_8xNB_P2C2, EverySlotMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (int rows : kP2C2Rows)
    for (int slot = 0; slot < 32; ++slot) {
      const int f = (slot >> 1) & 3, b = slot >> 3;
      for (int32_t rc : recordValues(slot, f == ref::HH || b == ref::HH)) {
        auto call = [&](ownMCKernelBP2C2* k) {
          return [=](const TwinCall& c) {
            const MCKernelArgsB_P2C2 a{c.p<uint8_t>(0), c.s(0),          kJunk,  c.p<uint8_t>(1), c.s(1), kJunk,
                                       c.p<int16_t>(2), c.p<int16_t>(3), c.s(2), c.p<uint8_t>(4), c.s(4), rc};
            k(rows, &a);
          };
        };
        sweep(where("MCTable_8xNB_P2C2", slot, rows, rc),
              {refArg(16, 2, f, rows), refArg(16, 2, b, rows), twinIn<int16_t>(8, rows).sharedStep(0),
               twinIn<int16_t>(8, rows).sharedStep(0), twinOut<uint8_t>(16, rows)},
              {2, 3}, call(MCTable_8xNB_P2C2_scalar[slot]), call(MCTable_8xNB_P2C2[slot]), rng,
              coverageFor(rows, {8, 4}, f == b && rc == (slot & 1)), rc != (slot & 1));
      }
    }
}

// ---------------------------------------------------------------------------
// 2- and 4-wide tables: the kernels are the model; the reference model is
// their oracle, with roundControl whole (0, 1, and values the 32-bit
// arithmetic must carry: 2, -1 and the extremes). They have no alignment
// paths: the guard placements serve.

struct SmallTable {
  const char* name;
  int w, h;
  const std::array<ownMCSmallKernel*, 16>* one;
  const std::array<ownMCSmallKernelB*, 16>* two;
};
void PrintTo(const SmallTable& t, std::ostream* os) { *os << t.name; }

class SmallTables : public ::testing::TestWithParam<SmallTable> {};

constexpr int32_t kWholeValues[] = {0, 1, 2, -1, INT32_MIN, INT32_MAX};

TEST_P(SmallTables, ReachedSlotsMatchTheReference) {
  QXV_SEEDED_RNG(rng);
  const SmallTable& t = GetParam();
  for (int32_t rc : kWholeValues) {
    for (int slot = 0; slot < 16; slot += 4) {
      const int pos = slot >> 2;
      sweep(
          where(t.name, slot, t.h, rc),
          {refArg(t.w, 1, pos, t.h), twinIn<int16_t>(t.w, t.h), twinOut<uint8_t>(t.w, t.h)}, {1},
          [&](const TwinCall& c) {
            ref::mc(t.w, t.h, 1, {c.p<uint8_t>(0), c.s(0), pos}, nullptr, ref::residualPlane(c.p<int16_t>(1), c.s(1)),
                    c.p<uint8_t>(2), c.s(2), ref::Rule::Whole, rc);
          },
          [&](const TwinCall& c) {
            (*t.one)[slot](c.p<uint8_t>(0), c.s(0), c.p<int16_t>(1), c.s(1), c.p<uint8_t>(2), c.s(2), rc);
          },
          rng, Coverage::Quick, rc > 1 || rc < 0);
    }
    for (int slot = 0; slot < 16; ++slot) {
      const int f = slot & 3, b = slot >> 2;
      sweep(
          where((std::string(t.name) + "B").c_str(), slot, t.h, rc),
          {refArg(t.w, 1, f, t.h), refArg(t.w, 1, b, t.h), twinIn<int16_t>(t.w, t.h), twinOut<uint8_t>(t.w, t.h)}, {2},
          [&](const TwinCall& c) {
            const ref::Ref rb{c.p<uint8_t>(1), c.s(1), b};
            ref::mc(t.w, t.h, 1, {c.p<uint8_t>(0), c.s(0), f}, &rb, ref::residualPlane(c.p<int16_t>(2), c.s(2)),
                    c.p<uint8_t>(3), c.s(3), ref::Rule::Whole, rc);
          },
          [&](const TwinCall& c) {
            (*t.two)[slot](c.p<uint8_t>(0), c.s(0), kJunk, c.p<uint8_t>(1), c.s(1), kJunk, c.p<int16_t>(2), c.s(2),
                           c.p<uint8_t>(3), c.s(3), rc);
          },
          rng, Coverage::Quick, rc > 1 || rc < 0);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(MC, SmallTables,
                         ::testing::Values(SmallTable{"MCTable_4x8", 4, 8, &MCTable_4x8, &MCTable_4x8B},
                                           SmallTable{"MCTable_4x4", 4, 4, &MCTable_4x4, &MCTable_4x4B},
                                           SmallTable{"MCTable_4x2", 4, 2, &MCTable_4x2, &MCTable_4x2B},
                                           SmallTable{"MCTable_2x4", 2, 4, &MCTable_2x4, &MCTable_2x4B},
                                           SmallTable{"MCTable_2x2", 2, 2, &MCTable_2x2, &MCTable_2x2B}),
                         [](const auto& info) { return std::string(info.param.name); });

// The slots no index reaches repeat the reached slot's kernel; the shared
// slots of the 8- and 32-slot tables hold one kernel.
TEST(MCTables, SharedSlotsHoldOneKernel) {
  for (const auto* t : {&MCTable_4x8, &MCTable_4x4, &MCTable_4x2, &MCTable_2x4, &MCTable_2x2})
    for (int slot = 0; slot < 16; ++slot) EXPECT_EQ((*t)[slot], (*t)[slot & 12]) << slot;
  for (const auto* t : {&MCTable_8xN, &MCTable_16xN, &MCTable_16xN_UV}) EXPECT_EQ((*t)[0], (*t)[1]);
  for (const auto* t : {&MCTable_8xNB, &MCTable_16xNB, &MCTable_16xNB_UV}) EXPECT_EQ((*t)[0], (*t)[1]);
  EXPECT_EQ(MCTable_8xN_P2C2[0], MCTable_8xN_P2C2[1]);
  EXPECT_EQ(MCTable_8xN_P2C2[6], MCTable_8xN_P2C2[7]);
  for (int pair : {0, 6, 24, 30}) EXPECT_EQ(MCTable_8xNB_P2C2[pair], MCTable_8xNB_P2C2[pair + 1]) << pair;
}

}  // namespace
