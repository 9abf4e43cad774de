// Squared differences: the SSD exports at every code 0..15, SqrDiff16x16 at
// its whole-value codes and SqrDiff16x16B at every pair of positions, against
// the brute-force reference; every table slot against its scalar twin; all
// inside guarded buffers at the exact footprint of the position. The
// hand-worked maxima and roundings (the double rounding of two references),
// and the argument checks.
#include "metrics/ssd.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/metrics_ref.h"
#include "support/twins.h"

namespace {

using namespace qxvtest;
namespace ref = qxvtest::metricsref;

using SsdExport = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv32s*, qxvMCType);

// Argument order here fixes the indices used by the models and calls below: 0 is the source, 1 the
// reference, 2 the single output. The reference grows by the extra columns and rows its position
// needs, so a sweep holds it at exactly the samples that position reads.
std::vector<TwinArg> ssdArgs(int w, int code) {
  return {twinIn<uint8_t>(w, w), twinIn<uint8_t>(w + ref::extraColumns(code), w + ref::extraRows(code)),
          twinOut<int32_t>(1)};
}
// Two-reference layout: 0 source, 1 and 2 the references, 3 the output. Each reference is sized
// from its own code, so one may need extra samples while the other stays 16 x 16.
std::vector<TwinArg> sqrDiffBArgs(int code1, int code2) {
  return {twinIn<uint8_t>(16, 16), twinIn<uint8_t>(16 + ref::extraColumns(code1), 16 + ref::extraRows(code1)),
          twinIn<uint8_t>(16 + ref::extraColumns(code2), 16 + ref::extraRows(code2)), twinOut<int32_t>(1)};
}
// Writes the expected sum to argument 2 and returns the status a valid call must give. Narrowing
// to 32 bits loses nothing: the largest block used, 16 x 16, reaches at most 256 * 255^2 =
// 16646400.
int64_t ssdModel(const TwinCall& c, int w, int code) {
  *c.p<int32_t>(2) = static_cast<int32_t>(
      ref::ssd(ref::plane8(c.p<uint8_t>(0), c.s(0)), ref::plane8(c.p<uint8_t>(1), c.s(1)), w, w, code));
  return qxvStatusOk;
}
// Same scheme as ssdModel with a second reference: ref::ssd2 takes both planes, each with its own
// code, and the result goes to argument 3.
int64_t sqrDiffBModel(const TwinCall& c, int code1, int code2) {
  *c.p<int32_t>(3) =
      static_cast<int32_t>(ref::ssd2(ref::plane8(c.p<uint8_t>(0), c.s(0)), ref::plane8(c.p<uint8_t>(1), c.s(1)), code1,
                                     ref::plane8(c.p<uint8_t>(2), c.s(2)), code2, 16, 16));
  return qxvStatusOk;
}
// Multiples of four get the full sweep and the rest a quick one, because a code such as 5 selects
// the same position as 4 and mainly has to prove how it is read.
TwinOptions coverageFor(int code) {
  TwinOptions o;
  o.coverage = code % 4 == 0 ? Coverage::Full : Coverage::Quick;
  return o;
}

// One row per export that takes the code as its last argument. The tables hold one kernel per
// position, indexed by code / 4, and w is the block side in samples.
struct Ssd {
  const char* name;
  int w;
  SsdExport* entry;
  ownSSDKernel* const* simd;
  ownSSDKernel* const* twin;
};
// The order matters: the hand-worked test below uses kSsds[0] as the 4x4 form and kSsds[1] as the
// 8x8 form.
const Ssd kSsds[] = {{"SSD4x4_8u32s_C1R", 4, qxviSSD4x4_8u32s_C1R, SSDTable_4x4, SSDTable_4x4_scalar},
                     {"SSD8x8_8u32s_C1R", 8, qxviSSD8x8_8u32s_C1R, SSDTable_8x8, SSDTable_8x8_scalar}};

TEST(SSD, EveryCodeMatchesTheModel) {
  QXV_SEEDED_RNG(rng);
  for (const Ssd& s : kSsds)
    for (int code = 0; code < 16; ++code)
      EXPECT_TRUE(SweepTwins(
          std::string(s.name) + " code " + std::to_string(code), ssdArgs(s.w, code),
          [&](const TwinCall& c) { return ssdModel(c, s.w, code); },
          [&](const TwinCall& c) {
            // The raw code goes to the export, while the buffers and the model depend on it
            // through ref, so a code whose low bits changed the position would show as a mismatch.
            return s.entry(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<int32_t>(2), code);
          },
          rng, coverageFor(code)));
}

// The whole code decides: 0, 4 and 8 their positions, every other value,
// negative ones too, the four-sample one.
TEST(SqrDiff16x16, WholeValueCodesMatchTheModel) {
  QXV_SEEDED_RNG(rng);
  // 16 and -4 are multiples of four but are not 0, 4 or 8, so they must act as 12. Masking with 12
  // would instead turn 16 into 0, which is why both are listed.
  for (int code : {0, 4, 8, 12, 1, 5, 13, 16, -4, INT_MIN}) {
    // Buffers and model use this resolved position, whereas the export receives the code as given.
    const int position = code == 0 || code == 4 || code == 8 ? code : 12;
    EXPECT_TRUE(SweepTwins(
        "SqrDiff16x16_8u32s code " + std::to_string(code), ssdArgs(16, position),
        [&](const TwinCall& c) { return ssdModel(c, 16, position); },
        [&](const TwinCall& c) {
          // Here the code comes before the output pointer, unlike in SsdExport, so this export
          // cannot be a row of kSsds.
          return qxviSqrDiff16x16_8u32s(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), code, c.p<int32_t>(2));
        },
        rng, coverageFor(code == position ? 0 : 1)));
  }
}

// Each code counts as code & 12: every pair of positions, and codes with
// other bits set.
TEST(SqrDiff16x16B, EveryPairOfPositionsMatchesTheModel) {
  QXV_SEEDED_RNG(rng);
  // All sixteen pairs of positions, then two with stray bits: 16 & 12 = 0 and 13 & 12 = 12, while
  // -1 and 29 both reduce to 12.
  const int pairs[][2] = {{0, 0}, {0, 4}, {0, 8},  {0, 12}, {4, 0},  {4, 4},  {4, 8},   {4, 12},  {8, 0},
                          {8, 4}, {8, 8}, {8, 12}, {12, 0}, {12, 4}, {12, 8}, {12, 12}, {16, 13}, {-1, 29}};
  for (const auto& pair : pairs) {
    const int c1 = pair[0], c2 = pair[1], p1 = c1 & 12, p2 = c2 & 12;
    TwinOptions options;
    options.coverage = Coverage::Quick;
    EXPECT_TRUE(SweepTwins(
        "SqrDiff16x16B_8u32s codes " + std::to_string(c1) + ", " + std::to_string(c2), sqrDiffBArgs(p1, p2),
        [&](const TwinCall& c) { return sqrDiffBModel(c, p1, p2); },
        [&](const TwinCall& c) {
          return qxviSqrDiff16x16B_8u32s(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c1, c.p<uint8_t>(2), c.s(2),
                                         c2, c.p<int32_t>(3));
        },
        rng, options));
  }
}

TEST(SSD, EveryTableSlotMatchesItsTwin) {
  QXV_SEEDED_RNG(rng);
  // Adds the 16x16 table to the two in kSsds: its kernels share the ownSSDKernel signature even
  // though its export does not share the argument order.
  struct Table {
    const char* name;
    int w;
    ownSSDKernel* const* simd;
    ownSSDKernel* const* twin;
  };
  const Table tables[] = {{"SSDTable_4x4", 4, SSDTable_4x4, SSDTable_4x4_scalar},
                          {"SSDTable_8x8", 8, SSDTable_8x8, SSDTable_8x8_scalar},
                          {"SqrDiffTable_16x16", 16, SqrDiffTable_16x16, SqrDiffTable_16x16_scalar}};
  for (const Table& t : tables)
    for (int slot = 0; slot < 4; ++slot) {
      // Binds a slot and then a table, giving one callable for the scalar twin and one for the
      // kernel under test. Both are captured by value because the returned lambda outlives the
      // call to run.
      auto run = [slot](ownSSDKernel* const* table) {
        return [table, slot](const TwinCall& c) {
          table[slot](c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<int32_t>(2));
        };
      };
      // Slot n serves position 4 * n, so slot 3 gets buffers for code 12. The twin is passed
      // first, in the place the model takes in the other sweeps.
      EXPECT_TRUE(SweepTwins(std::string(t.name) + " slot " + std::to_string(slot), ssdArgs(t.w, 4 * slot), run(t.twin),
                             run(t.simd), rng));
    }
  TwinOptions options;
  options.coverage = Coverage::Quick;
  for (int slot = 0; slot < 16; ++slot) {
    auto run = [slot](ownSqrDiffBKernel* const* table) {
      return [table, slot](const TwinCall& c) {
        table[slot](c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<uint8_t>(2), c.s(2), c.p<int32_t>(3));
      };
    };
    // The slot packs both positions: bits 2 and 3 are the first code, bits 0 and 1 the second
    // divided by four. Slot 6 is therefore codes 4 and 8.
    EXPECT_TRUE(SweepTwins("SqrDiffBTable_16x16 slot " + std::to_string(slot), sqrDiffBArgs(slot & 12, (slot & 3) * 4),
                           run(SqrDiffBTable_16x16_scalar), run(SqrDiffBTable_16x16), rng, options));
  }
}

// ---------------------------------------------------------------------------
// Hand-worked cases on planes of w x w (w + 1 wide and tall for the
// reference) filled by functions of (x, y).

using Fill = std::function<int(int, int)>;

// The reference has one more column and row than the source, enough for every position, so one
// pair of planes serves any code. Fill values are cut to 8 bits.
struct Planes {
  Planes(int w, const Fill& src, const Fill& r) : s(w, w, w, Placement::guardAfter()), rf(w + 1, w + 1, w + 1) {
    s.forEach([&](int x, int y, uint8_t& v) { v = static_cast<uint8_t>(src(x, y)); });
    rf.forEach([&](int x, int y, uint8_t& v) { v = static_cast<uint8_t>(r(x, y)); });
  }
  GuardedPlane<uint8_t> s, rf;
};

// A sum of squares is never negative, so the starting -1 reveals an output that was not written.
int32_t ssdOf(const Ssd& e, const Fill& src, const Fill& r, int code) {
  Planes p(e.w, src, r);
  int32_t out = -1;
  EXPECT_EQ(e.entry(p.s.origin(), p.s.step(), p.rf.origin(), p.rf.step(), &out, code), qxvStatusOk);
  return out;
}

TEST(SSD, HandWorkedMaximaAndRounding) {
  const auto all = [](int v) { return Fill([v](int, int) { return v; }); };
  // Odd rows hold 1, so any two neighbouring rows hold a 0 and a 1. The last row of the block
  // pairs with the extra reference row.
  const Fill rows01 = [](int, int y) { return y & 1; };
  // 16 samples * 255^2 = 1040400; the 8x8 case below has 64 samples and gives 4161600.
  EXPECT_EQ(ssdOf(kSsds[0], all(255), all(0), 0), 1040400);
  EXPECT_EQ(ssdOf(kSsds[1], all(255), all(0), 0), 4161600);
  EXPECT_EQ(ssdOf(kSsds[0], all(0), rows01, 4), 16);  // every prediction rounds up to 1
  EXPECT_EQ(ssdOf(kSsds[1], all(0), rows01, 4), 64);
  EXPECT_EQ(ssdOf(kSsds[0], all(0), rows01, 1), 8);  // code 1 is the full sample: rows 1 and 3
  // Four-sample means from the exact sum: 0, 0, 0, 1 predicts 0; 0, 0, 1, 1
  // and 0, 1, 1, 1 predict 1.
  const Fill oneOfFour = [](int x, int y) { return (x & 1) && (y & 1); };
  // Any 2 x 2 window over these patterns has the same number of ones wherever it starts. With
  // rounding, (1 + 2) >> 2 = 0, (2 + 2) >> 2 = 1 and (3 + 2) >> 2 = 1.
  const Fill twoOfFour = [](int, int y) { return y & 1; };
  const Fill threeOfFour = [](int x, int y) { return (x & 1) || (y & 1); };
  EXPECT_EQ(ssdOf(kSsds[0], all(0), oneOfFour, 12), 0);
  EXPECT_EQ(ssdOf(kSsds[0], all(0), twoOfFour, 12), 16);
  EXPECT_EQ(ssdOf(kSsds[0], all(0), threeOfFour, 12), 16);
  // Code 15 must act as 12. Read as the full sample it would give 16, one for each odd column and
  // odd row of the 8x8 block.
  EXPECT_EQ(ssdOf(kSsds[1], all(0), oneOfFour, 15), 0);

  Planes big(16, all(255), all(0));
  int32_t out = -1;
  EXPECT_EQ(qxviSqrDiff16x16_8u32s(big.s.origin(), 16, big.rf.origin(), 17, 0, &out), qxvStatusOk);
  EXPECT_EQ(out, 16646400);
  // Both references are the same plane of zeros, so their average stays 0 and the maximum is the
  // same as with one reference.
  EXPECT_EQ(qxviSqrDiff16x16B_8u32s(big.s.origin(), 16, big.rf.origin(), 17, 0, big.rf.origin(), 17, 12, &out),
            qxvStatusOk);
  EXPECT_EQ(out, 16646400);
  // Two references rounded twice: 0 and 1 side by side at code 8 predict 1,
  // a reference of 0 at code 0 predicts 0, and (1 + 0 + 1) >> 1 = 1 (the
  // exact mean 0.25 would give 0).
  Planes two(16, all(0), [](int x, int) { return x & 1; });
  GuardedPlane<uint8_t> zeros(16, 16, 16);
  zeros.fill(0);
  EXPECT_EQ(qxviSqrDiff16x16B_8u32s(two.s.origin(), 16, two.rf.origin(), 17, 8, zeros.origin(), 16, 0, &out),
            qxvStatusOk);
  EXPECT_EQ(out, 256);
  // Code 16 acts as 0 and 13 as 12 for the two-reference form; code 1, 5 and
  // -4 act as 12 for the one-reference form.
  EXPECT_EQ(qxviSqrDiff16x16B_8u32s(two.s.origin(), 16, two.rf.origin(), 17, 24, zeros.origin(), 16, 16, &out),
            qxvStatusOk);
  // The low bits of the positions are unchanged: 24 & 12 = 8 and 16 & 12 = 0, hence the same 256
  // as with codes 8 and 0.
  EXPECT_EQ(out, 256);
  Planes quad(16, all(0), oneOfFour);
  for (int code : {1, 5, -4, 12}) {
    EXPECT_EQ(qxviSqrDiff16x16_8u32s(quad.s.origin(), 16, quad.rf.origin(), 17, code, &out), qxvStatusOk);
    EXPECT_EQ(out, 0) << "code " << code;
  }
  EXPECT_EQ(qxviSqrDiff16x16_8u32s(quad.s.origin(), 16, quad.rf.origin(), 17, 0, &out), qxvStatusOk);
  EXPECT_EQ(out, 64);  // the full sample: the 64 ones of the pattern
}

// Pointers in argument order (-8); then, for SSD4x4 and SSD8x8 only, a code
// outside 0..15 (-5). Nothing is written on refusal.
TEST(SSD, ArgumentChecksInOrder) {
  alignas(16) uint8_t block[32 * 17] = {};
  // A non-zero pattern is needed because the zero block compared with itself would give a sum of
  // 0.
  const int32_t kUntouched = 0x5A5A5A5A;
  for (const Ssd& s : kSsds) {
    struct Row {
      int nullArg;
      int32_t code;
      qxvStatus expected;
    };
    const Row rows[] = {{0, 0, qxvStatusMissingPointer},         {1, 0, qxvStatusMissingPointer},
                        {2, 0, qxvStatusMissingPointer},         {0, 99, qxvStatusMissingPointer},
                        {-1, -1, qxvStatusInvalidArgument},      {-1, 16, qxvStatusInvalidArgument},
                        {-1, INT_MIN, qxvStatusInvalidArgument}, {-1, 15, qxvStatusOk}};
    for (const Row& r : rows) {
      int32_t out = kUntouched;
      // The same block serves as source and reference, and its 17 rows of 32 bytes cover the
      // widest footprint, 17 x 17.
      const qxvStatus st = s.entry(r.nullArg == 0 ? nullptr : block, 32, r.nullArg == 1 ? nullptr : block, 32,
                                   r.nullArg == 2 ? nullptr : &out, r.code);
      EXPECT_EQ(st, r.expected) << s.name << " null " << r.nullArg << " code " << r.code;
      if (r.expected != qxvStatusOk) {
        EXPECT_EQ(out, kUntouched) << s.name;
      }
    }
  }
  for (int nullArg = 0; nullArg < 3; ++nullArg) {
    int32_t out = kUntouched;
    // Code 99 is no error for this form, which reads it as 12, so the null pointer is the only
    // cause of refusal.
    EXPECT_EQ(qxviSqrDiff16x16_8u32s(nullArg == 0 ? nullptr : block, 32, nullArg == 1 ? nullptr : block, 32, 99,
                                     nullArg == 2 ? nullptr : &out),
              qxvStatusMissingPointer);
    EXPECT_EQ(out, kUntouched);
  }
  for (int nullArg = 0; nullArg < 4; ++nullArg) {
    int32_t out = kUntouched;
    EXPECT_EQ(qxviSqrDiff16x16B_8u32s(nullArg == 0 ? nullptr : block, 32, nullArg == 1 ? nullptr : block, 32, 0,
                                      nullArg == 2 ? nullptr : block, 32, 0, nullArg == 3 ? nullptr : &out),
              qxvStatusMissingPointer);
    EXPECT_EQ(out, kUntouched);
  }
}

}  // namespace
