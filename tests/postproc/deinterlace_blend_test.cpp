// Deinterlace blend: the ramp table against an exact rational model (worked
// ramp, flat, special and steep cases, random ramps) with its invariants and
// 16-lane form; the blend against a whole-picture model for every path; the
// two shortcuts against the edge-directed export and the median; the fast
// groups against the per-sample twin; the median-of-three kernel; checks,
// statuses and allocation failures.
#include "postproc/deinterlace_blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "postproc/deinterlace.h"
#include "qxvmd.h"
#include "support/deinterlace_ref.h"
#include "support/fake_core.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::FakeCoreScope;
using qxvtest::GuardedPlane;
using qxvtest::Rng;
namespace ref = qxvtest::deintref;
namespace fake = qxvtest::fake_core;

// A ramp given as thresholds and weights in 1/256 units.
struct RampCase {
  const char* what;
  // Thresholds on the motion value, which indexes the table from 0 to 255. Some cases put them far
  // outside that range or in descending order.
  int32_t t0, t1;
  // Kept as integers so that the rational model works on exact values: 256 stands for weight 1.0
  // and 128 for 0.5. makeState divides by 256, which a double represents exactly at these sizes.
  int64_t k0, k1;
};

// The order of the entries matters, because tests below pick cases by index: 0 and 1 for the
// worked ramp, 2 and 6 for the shortcuts, 17, 20 and 21 for the overflow cases. New cases belong
// at the end.
const RampCase kRamps[] = {
    {"worked ramp", 10, 30, 0, 256},
    {"worked ramp swapped", 30, 10, 256, 0},
    {"flat at 0", 0, 0, 0, 256},
    {"flat below 0", -7, -7, 0, 256},
    {"flat at INT32_MIN", INT32_MIN, INT32_MIN, 0, 256},
    {"flat at 100", 100, 100, 0, 256},
    {"flat at 256", 256, 256, 0, 256},
    {"flat at INT32_MAX", INT32_MAX, INT32_MAX, 0, 256},
    {"B above 256", 10, 20, 5 * 256, 6 * 256},
    {"S 0 with B below 0", 0, 1000, -256, -128},
    {"S 0 with B in range", 0, 1000, 128, 192},
    {"E below 0", 1000, 1001, 0, 256},
    {"span limit", 100, 200, -100 * 256, 100 * 256},
    {"wide ramp", 40, 120, 0, 256},
    {"negative slope weights", 60, 200, 256, 64},
    {"steep: span 33", 0, 1, 0, 33 * 256},
    {"steep: slope beyond 16 bits", 0, 1, 0, 200 * 256},
    {"steep: extreme weights (64-bit E)", 0, 1, -32768 * 256, 32767 * 256},
    {"steep: clamped weights", 3, 4, -40000 * 256, 40000 * 256},
    {"wrapping threshold difference", INT32_MIN, INT32_MAX, 0, 256},
    {"all-median: t1 0 after the span limit", -1, 0, -32768 * 256, -32000 * 256},
    {"all-median: recomputed slope below 0", 1, 2, -32768 * 256, -200 * 256},
};

// Owns one blend state and frees it when the scope ends, also when a failed ASSERT returns early.
// A copy would free the same state twice, so the holder is passed by reference.
struct StateHolder {
  qxvDeinterlaceBlendState* st = nullptr;
  ~StateHolder() {
    if (st) qxviDeinterlaceBlendFree_8u_C1(st);
  }
};

// Builds a state from one case. The init call sorts and clamps the threshold and weight arrays in
// place, so it gets local copies and the shared table stays as written; th and wt, when given,
// receive the arrays as the call left them. The 8x8 size does not bind the state: the tests use it
// on pictures of other sizes.
qxvStatus makeState(const RampCase& c, StateHolder& h, int32_t th[2] = nullptr, double wt[2] = nullptr) {
  int32_t t[2] = {c.t0, c.t1};
  double w[2] = {static_cast<double>(c.k0) / 256.0, static_cast<double>(c.k1) / 256.0};
  // This overwrites h.st, so the holder has to be empty; a state already in it would leak.
  const qxvStatus s = qxviDeinterlaceBlendInitAlloc_8u_C1({8, 8}, t, w, &h.st);
  if (th) th[0] = t[0], th[1] = t[1];
  if (wt) wt[0] = w[0], wt[1] = w[1];
  return s;
}

// Compares a state with the model's ramp, then checks that its table, motion bounds and lane form
// agree with each other. A failed ASSERT leaves only this function, so a caller that loops over
// many cases has to test HasFatalFailure itself.
void expectRampMatches(const char* what, const qxvDeinterlaceBlendState* st, const ref::Ramp& r, bool flat) {
  for (int m = 0; m < 256; ++m) {
    ASSERT_EQ(st->weightTable[m], r.table[m]) << what << ", m " << m;
    // The second half of the table holds the complement at 256 + m, so the two weights for one
    // motion value add up to 256. In the worked ramp motion 10 has 2 here and 254 there.
    ASSERT_EQ(st->weightTable[256 + m], 256 - r.table[m]) << what << ", m " << m;
  }
  // Equal thresholds give no finite slope, so for a flat ramp slope and intercept are not
  // compared; the table and the bounds carry the result.
  if (!flat) {
    EXPECT_EQ(st->slopeQ8, r.slope) << what;
    EXPECT_EQ(st->interceptQ8, r.intercept) << what;
    EXPECT_EQ(st->motionHigh, r.motionHigh) << what;
  } else {
    // The model's bound can lie below INT32_MIN, as a bound just under a threshold of INT32_MIN
    // would. Then only the sign is compared, which is enough: a negative bound puts every motion
    // value from 0 to 255 above it.
    EXPECT_EQ(st->motionHigh < 0, r.motionHigh < 0) << what;
    if (r.motionHigh >= INT32_MIN) {
      EXPECT_EQ(st->motionHigh, r.motionHigh) << what;
    }
  }
  EXPECT_EQ(st->motionLow, r.motionLow) << what;
  // Invariants and the 16-lane weights inside the ramp.
  const ownDeinterlaceRamp lanes = ownDeinterlaceRampLanes(st);
  for (int m = 0; m < 256; ++m) {
    // Above motionHigh the weight is saturated at 256 and below motionLow it is 0, so code that
    // knows a motion value is outside the bounds needs no multiplication.
    if (m > st->motionHigh) {
      EXPECT_EQ(st->weightTable[m], 256) << what << ", m " << m;
    }
    if (m < st->motionLow) {
      EXPECT_EQ(st->weightTable[m], 0) << what << ", m " << m;
    }
    if (m >= st->motionLow && m <= st->motionHigh) {
      // The lane form need not equal the stored slope and intercept: a slope of 8420863 does not
      // fit in 16 bits. What counts is that, after the clamp to 0..256, it gives the table's
      // weight at each motion value inside the bounds.
      EXPECT_EQ(std::clamp(lanes.laneIntercept + lanes.laneSlope * m, 0, 256), st->weightTable[m]) << what << ", m " << m;
    }
  }
  EXPECT_TRUE(lanes.laneSlope >= INT16_MIN && lanes.laneSlope <= INT16_MAX) << what;
  EXPECT_TRUE(lanes.laneIntercept >= INT16_MIN && lanes.laneIntercept <= INT16_MAX) << what;
}

TEST(DeinterlaceBlendRamp, CasesMatchTheRationalModel) {
  for (const RampCase& c : kRamps) {
    StateHolder h;
    ASSERT_EQ(makeState(c, h), qxvStatusOk) << c.what;
    bool nearTie = false;
    const ref::Ramp r = ref::rampModel(c.t0, c.t1, c.k0, c.k1, &nearTie);
    // A tie leaves the expected rounding open, so a listed case must not be one. The random test
    // skips such ramps, but here a skipped case would go unnoticed.
    ASSERT_FALSE(nearTie) << c.what;
    expectRampMatches(c.what, h.st, r, c.t0 == c.t1);
  }
}

// The worked ramp by hand: S 13, B -128, w 2 at 10, 15 at 11, 249 at 29,
// bounds 29 and 10; the swapped form gives the same state and sorts the
// caller's arrays.
TEST(DeinterlaceBlendRamp, WorkedRamp) {
  for (int swapped = 0; swapped < 2; ++swapped) {
    StateHolder h;
    int32_t t[2];
    double w[2];
    // Index 0 is the ramp in ascending order and index 1 the same ramp with both pairs reversed;
    // the expectations below hold for both.
    ASSERT_EQ(makeState(kRamps[swapped], h, t, w), qxvStatusOk);
    // The exact slope is 256 / (30 - 10) = 12.8, rounded to 13.
    EXPECT_EQ(h.st->slopeQ8, 13);
    // The intercept fits the unrounded slope: 0 - 10 * 12.8 = -128. With the rounded slope 13 it
    // would be -130, and every weight inside the ramp would be 2 lower.
    EXPECT_EQ(h.st->interceptQ8, -128);
    // At 29 the weight is 13 * 29 - 128 = 249, still under 256; at 30 it would be 262, which
    // clamps to 256.
    EXPECT_EQ(h.st->motionHigh, 29);
    // At 10 the weight is 13 * 10 - 128 = 2; at 9 it would be -11, which clamps to 0.
    EXPECT_EQ(h.st->motionLow, 10);
    for (int m = 0; m <= 9; ++m) EXPECT_EQ(h.st->weightTable[m], 0);
    EXPECT_EQ(h.st->weightTable[10], 2);
    EXPECT_EQ(h.st->weightTable[11], 15);
    EXPECT_EQ(h.st->weightTable[29], 249);
    for (int m = 30; m < 256; ++m) EXPECT_EQ(h.st->weightTable[m], 256);
    EXPECT_EQ(h.st->weightTable[256 + 10], 254);
    EXPECT_EQ(t[0], 10);
    EXPECT_EQ(t[1], 30);
    EXPECT_EQ(w[0], 0.0);
    EXPECT_EQ(w[1], 1.0);
  }
  // Weights clamped in the caller's array.
  StateHolder h;
  double w[2];
  int32_t t[2];
  // The thresholds 3 and 4 are already in order, yet the weights are expected to change places:
  // each pair is sorted on its own. The values are also clamped to -32768 and 32767.
  ASSERT_EQ(makeState({"clamp", 3, 4, 40000 * 256, -40000 * 256}, h, t, w), qxvStatusOk);
  EXPECT_EQ(w[0], -32768.0);
  EXPECT_EQ(w[1], 32767.0);
}

// Overflow-safe ramps: the 64-bit E of extreme weights gives a step at 1, not the
// all-zero table a 32-bit 255 S would give; a span limit with t1 <= 0 or a
// recomputed slope <= 0 gives the all-median ramp.
TEST(DeinterlaceBlendRamp, OverflowSafeRamps) {
  {
    StateHolder h;
    // Between weights -32768 and 32767 over one motion step the slope in 1/256 units is 65535 *
    // 256 = 16776960. 255 times that is 4278124800, beyond the 32-bit signed range.
    ASSERT_EQ(makeState(kRamps[17], h), qxvStatusOk);
    EXPECT_EQ(h.st->weightTable[0], 0);
    for (int m = 1; m < 256; ++m) ASSERT_EQ(h.st->weightTable[m], 256) << m;
    // With this intercept motion 0 gives -32511, clamped to 0. Motion 1 gives 8420863 - 32511 =
    // 8388352, far above 256, so the table is a step between 0 and 1.
    EXPECT_EQ(h.st->interceptQ8, -32511);
    EXPECT_EQ(h.st->slopeQ8, 8420863);
  }
  for (int i : {20, 21}) {
    StateHolder h;
    ASSERT_EQ(makeState(kRamps[i], h), qxvStatusOk);
    EXPECT_EQ(h.st->slopeQ8, 0) << kRamps[i].what;
    EXPECT_EQ(h.st->interceptQ8, 0) << kRamps[i].what;
    // The bounds 255 and 256 leave no motion value above the upper one and put all of 0..255 below
    // the lower one. That is how a state says that the median alone is used.
    EXPECT_EQ(h.st->motionHigh, 255) << kRamps[i].what;
    EXPECT_EQ(h.st->motionLow, 256) << kRamps[i].what;
    for (int m = 0; m < 256; ++m) ASSERT_EQ(h.st->weightTable[m], 0) << kRamps[i].what;
  }
  // NaN weights: every conversion gives INT32_MIN, so E < 0: all median.
  {
    StateHolder h;
    int32_t t[2] = {10, 30};
    double w[2] = {0.0, __builtin_nan("")};
    // Calls the init directly because RampCase holds integers and cannot express a NaN weight.
    ASSERT_EQ(qxviDeinterlaceBlendInitAlloc_8u_C1({8, 8}, t, w, &h.st), qxvStatusOk);
    EXPECT_EQ(h.st->motionLow, 256);
    for (int m = 0; m < 256; ++m) ASSERT_EQ(h.st->weightTable[m], 0);
  }
}

TEST(DeinterlaceBlendRamp, RandomRampsMatchTheRationalModel) {
  QXV_SEEDED_RNG(rng);
  int compared = 0;
  for (int i = 0; i < 3000; ++i) {
    // Kind 0 draws thresholds in and around the motion range, possibly equal; kind 1 sets them 1
    // to 4 apart for steep ramps; kinds 2 and 3 use the full 32-bit range, where their difference
    // can overflow.
    const int kind = static_cast<int>(rng.range(0, 3));
    int32_t t0, t1;
    if (kind == 0)
      t0 = static_cast<int32_t>(rng.range(-20, 280)), t1 = static_cast<int32_t>(rng.range(-20, 280));
    else if (kind == 1)
      t0 = static_cast<int32_t>(rng.range(0, 255)), t1 = t0 + static_cast<int32_t>(rng.range(1, 4));
    else
      t0 = static_cast<int32_t>(rng.range(INT32_MIN, INT32_MAX)), t1 = static_cast<int32_t>(rng.range(INT32_MIN, INT32_MAX));
    // In weight units these limits are 40000, 2 and 64. The first goes past the clamp at -32768
    // and 32767, the other two stay inside it.
    const int64_t span = kind == 3 ? 40000 * 256 : (rng.coin() ? 512 : 64 * 256);
    const int64_t k0 = rng.range(-span, span), k1 = rng.range(-span, span);
    bool nearTie = false;
    const ref::Ramp r = ref::rampModel(t0, t1, k0, k1, &nearTie);
    if (nearTie) continue;
    StateHolder h;
    const RampCase c{"random", t0, t1, k0, k1};
    ASSERT_EQ(makeState(c, h), qxvStatusOk);
    const std::string what = "thresholds " + std::to_string(t0) + ", " + std::to_string(t1) + " weights " +
                             std::to_string(k0) + "/256, " + std::to_string(k1) + "/256";
    expectRampMatches(what.c_str(), h.st, r, t0 == t1);
    // A failed ASSERT in the helper has only returned from the helper, so without this line the
    // loop would go on and report the remaining ramps too.
    if (HasFatalFailure()) return;
    ++compared;
  }
  // The floor keeps the test from passing with little compared, should the model begin to flag
  // many ramps as ties.
  EXPECT_GT(compared, 2500);  // exact halves are skipped
}

// The blend against the whole-picture model (weights from the rational
// model) for every path: edge shortcut, median shortcut, per-sample.
TEST(DeinterlaceBlend, MatchesTheModel) {
  QXV_SEEDED_RNG(rng);
  for (const RampCase& c : kRamps) {
    StateHolder h;
    ASSERT_EQ(makeState(c, h), qxvStatusOk);
    bool nearTie = false;
    const ref::Ramp r = ref::rampModel(c.t0, c.t1, c.k0, c.k1, &nearTie);
    // Width 3 and height 3 are the smallest sizes the blend accepts. The other widths lie on and
    // just past multiples of 16, so whole groups occur with and without leftover columns.
    for (int w : {3, 16, 17, 18, 33, 50})
      for (int ht = 3; ht <= 6; ++ht)
        for (int P = 0; P < 2; ++P) {
          const int order = static_cast<int>(rng.range(0, 2));  // 2: neither parity
          // A nonzero value other than 1 checks that copyKept counts as a flag and is not compared
          // with 1.
          const uint32_t copyKept = rng.coin() ? 0u : 0x10u;
          auto model = [&](const TwinCall& k) {
            const ref::ConstPlane pics[3] = {{k.p<uint8_t>(0), k.s(0)}, {k.p<uint8_t>(1), k.s(1)}, {k.p<uint8_t>(2), k.s(2)}};
            ref::blend(pics, {k.p<uint8_t>(3), k.s(3)}, w, ht, order, P, copyKept, r.table);
            return qxvStatusOk;
          };
          auto entry = [&](const TwinCall& k) {
            // The export takes one step for its three source pictures, which is why the inputs
            // below share the step of argument 0.
            const uint8_t* pics[3] = {k.p<uint8_t>(0), k.p<uint8_t>(1), k.p<uint8_t>(2)};
            return qxviDeinterlaceBlend_8u_C1(pics, k.s(0), k.p<uint8_t>(3), k.s(3), {w, ht}, order, P, copyKept, h.st);
          };
          const std::string what = std::string("Blend ") + c.what + " " + std::to_string(w) + "x" + std::to_string(ht) +
                                   " parity " + std::to_string(P) + " order " + std::to_string(order) + " copyKept " +
                                   std::to_string(copyKept);
          ASSERT_TRUE(SweepTwins(what,
                                 {twinIn<uint8_t>(w, ht).sharedStep(0), twinIn<uint8_t>(w, ht).sharedStep(0),
                                  twinIn<uint8_t>(w, ht).sharedStep(0), twinOut<uint8_t>(w, ht)},
                                 model, entry, rng, TwinOptions(Coverage::Quick)));
        }
  }
}

// Three related pictures: cur random, prev and next cur plus noise whose
// amplitude changes every 16 columns (none, within the ramp, large), so that
// groups are all below, all above and mixed.
struct Pictures {
  Pictures(int w, int h, int step, Rng& rng) : prev(w, h, step), cur(w, h, step), next(w, h, step) {
    // cur has to be filled first, because the noise for prev and next is added to its samples.
    cur.fillRandom(rng, 0, 255);
    for (const auto* p : {&prev, &next})
      p->forEach([&](int x, int y, uint8_t& v) {
        // The row number shifts the pattern, so the three noise levels change places from row to
        // row. In row 1 columns 0 to 15 get amplitude 24, columns 16 to 31 get 255 and columns 32
        // to 47 get 0.
        const int amp = (x / 16 + y) % 3 == 0 ? 0 : ((x / 16 + y) % 3 == 1 ? 24 : 255);
        // The sum is clamped before the cast; otherwise 250 + 10 would wrap to 4 and small noise
        // would look like large motion.
        v = static_cast<uint8_t>(std::clamp(cur.at(x, y) + static_cast<int>(rng.range(-amp, amp)), 0, 255));
      });
  }
  GuardedPlane<uint8_t> prev, cur, next;
};

TEST(DeinterlaceBlend, FastGroupsEqualThePerSamplePath) {
  QXV_SEEDED_RNG(rng);
  for (const RampCase& c : kRamps) {
    StateHolder h;
    ASSERT_EQ(makeState(c, h), qxvStatusOk);
    const ownDeinterlaceRamp lanes = ownDeinterlaceRampLanes(h.st);
    // The kernel is called directly here, so the widths may go below the export's minimum of 3.
    for (int w : {1, 3, 17, 18, 19, 34, 35, 66, 130}) {
      // Three rebuilt rows on every second line, each with a kept row above and below, need 2 * 3
      // + 1 = 7 picture rows. The output starts at the first rebuilt row and ends at the last,
      // hence its 2 * 3 - 1 = 5 rows.
      const int rows = 3, ht = 2 * rows + 1;
      Pictures pics(w, ht, w + 5, rng);
      for (int useNext = 0; useNext < 2; ++useNext)
        for (int lower = 0; lower < 2; ++lower) {
          auto call = [&](ownDeinterlaceBlendRowsKernel* k) {
            // k is a parameter of the outer lambda and is gone once that returns, so it is
            // captured by value; the pictures and loop variables outlive the sweep and can be
            // captured by reference.
            return [&, k](const TwinCall& t) {
              k(pics.prev.row(1), pics.cur.row(1), pics.next.row(1), useNext ? pics.next.row(1) : pics.prev.row(1),
                pics.cur.step(), t.p<uint8_t>(0), t.s(0), w, rows, lower, &lanes);
            };
          };
          ASSERT_TRUE(SweepTwins(std::string("BlendRows ") + c.what + " width " + std::to_string(w),
                                 {twinInOut<uint8_t>(w, 2 * rows - 1)}, call(ownqxviDeinterlaceBlendRows_8u_scalar),
                                 call(ownqxviDeinterlaceBlendRows_8u), rng, TwinOptions(Coverage::Quick)));
        }
    }
  }
}

// Weight 256 everywhere gives exactly the edge-directed export on the
// rebuilt rows, weight 0 the median rows; both equal the per-sample twin
// with that table.
TEST(DeinterlaceBlend, ShortcutsEqualThePerSampleFormula) {
  QXV_SEEDED_RNG(rng);
  // Flat at 0 makes every motion value take weight 256, flat at 256 makes every one take weight 0.
  for (const RampCase& c : {kRamps[2], kRamps[6]}) {
    StateHolder h;
    ASSERT_EQ(makeState(c, h), qxvStatusOk);
    const bool spatial = h.st->motionHigh < 0;
    // If neither bound rules out the whole range 0..255, the blend would not be on a shortcut and
    // the comparison would prove nothing about it.
    ASSERT_TRUE(spatial || h.st->motionLow > 255);
    for (int w : {3, 18, 41})
      for (int ht : {3, 4, 9, 10})
        for (int P = 0; P < 2; ++P) {
          Pictures pics(w, ht, w + 3, rng);
          GuardedPlane<uint8_t> out(w, ht, w), direct(w, ht, w), perSample(w, ht, w);
          const uint8_t* src[3] = {pics.prev.origin(), pics.cur.origin(), pics.next.origin()};
          ASSERT_EQ(qxviDeinterlaceBlend_8u_C1(src, pics.cur.step(), out.origin(), w, {w, ht}, 0, P, 1, h.st),
                    qxvStatusOk);
          // Counts rows 1 + P, 3 + P and so on up to ht - 2. Height 9 gives 4 rows (1, 3, 5, 7)
          // for P 0 and 3 rows (2, 4, 6) for P 1; height 3 with P 1 gives none.
          const int rebuilt = (ht + 1 - P) / 2 - 1;
          if (rebuilt < 1) continue;
          const int s = pics.cur.step();
          if (spatial) {
            // The doubled steps walk through one field. For P 0 the source starts at row 0, the
            // kept row above rebuilt row 1; for P 1 it starts at row 3, the kept row below rebuilt
            // row 2, and the flag changes with it.
            ASSERT_EQ(qxviDeinterlaceEdgeDetect_8u_C1R(pics.cur.row(P == 0 ? 0 : 3), 2 * s, direct.row(1 + P), 2 * w,
                                                       {w, rebuilt}, P == 0 ? 1 : 0, 0),
                      qxvStatusOk);
          } else {
            // Only the current picture enters this median, and stopping at ht - 2 keeps r + 1
            // inside it.
            for (int r = 1 + P; r <= ht - 2; r += 2)
              for (int x = 0; x < w; ++x)
                direct.at(x, r) = static_cast<uint8_t>(ref::median3(pics.cur.at(x, r - 1), pics.cur.at(x, r), pics.cur.at(x, r + 1)));
          }
          // Built by hand around the state's table instead of through ownDeinterlaceRampLanes, so
          // that the expected rows do not depend on the lane form of the ramp.
          const ownDeinterlaceRamp ramp{h.st->weightTable, 0, 0, 0, 255};
          // The fourth row pointer can be either neighbour picture here: it bears on the motion
          // value, and with a constant table the motion value does not change the weight.
          ownqxviDeinterlaceBlendRows_8u_scalar(pics.prev.row(1 + P), pics.cur.row(1 + P), pics.next.row(1 + P),
                                                pics.prev.row(1 + P), s, perSample.row(1 + P), w, w, rebuilt, P, &ramp);
          for (int r = 1 + P; r <= ht - 2; r += 2)
            for (int x = 0; x < w; ++x) {
              ASSERT_EQ(out.at(x, r), direct.at(x, r)) << c.what << " " << w << "x" << ht << " P " << P << " at " << x << "," << r;
              ASSERT_EQ(out.at(x, r), perSample.at(x, r)) << c.what << " " << w << "x" << ht << " P " << P;
            }
        }
  }
}

TEST(DeinterlaceBlend, MedianOfThreeRowsMatchesItsTwin) {
  QXV_SEEDED_RNG(rng);
  for (int w : {1, 5, 16, 17, 31, 64, 77})
    for (int ht : {1, 3}) {
      auto call = [&](decltype(&ownqxviMedianOfThreeRows_8u) k) {
        return [=](const TwinCall& c) {
          const uint8_t* rows[3] = {c.p<uint8_t>(0), c.p<uint8_t>(1), c.p<uint8_t>(2)};
          return k(rows, c.s(0), c.p<uint8_t>(3), c.s(3), {w, ht});
        };
      };
      EXPECT_TRUE(SweepTwins("MedianOfThreeRows " + std::to_string(w) + "x" + std::to_string(ht),
                             {twinIn<uint8_t>(w, ht).sharedStep(0), twinIn<uint8_t>(w, ht).sharedStep(0),
                              twinIn<uint8_t>(w, ht).sharedStep(0), twinOut<uint8_t>(w, ht)},
                             call(ownqxviMedianOfThreeRows_8u_scalar), call(ownqxviMedianOfThreeRows_8u), rng));
    }
  // Checks: -8 for each null pointer, then -6.
  uint8_t a[4] = {1, 2, 3, 4}, d[4] = {9, 9, 9, 9};
  const uint8_t* ok[3] = {a, a, a};
  const uint8_t* oneNull[3] = {a, nullptr, a};
  EXPECT_EQ(ownqxviMedianOfThreeRows_8u(nullptr, 4, d, 4, {4, 1}), qxvStatusMissingPointer);
  // The width is 0 as well, so this fixes the order: a missing row pointer is reported before a
  // bad size.
  EXPECT_EQ(ownqxviMedianOfThreeRows_8u(oneNull, 4, d, 4, {0, 1}), qxvStatusMissingPointer);
  EXPECT_EQ(ownqxviMedianOfThreeRows_8u(ok, 4, nullptr, 4, {4, 1}), qxvStatusMissingPointer);
  EXPECT_EQ(ownqxviMedianOfThreeRows_8u(ok, 4, d, 4, {0, 1}), qxvStatusBadDimensions);
  EXPECT_EQ(ownqxviMedianOfThreeRows_8u(ok, 4, d, 4, {4, 0}), qxvStatusBadDimensions);
  for (uint8_t v : d) EXPECT_EQ(v, 9);
}

// InitAlloc: -8 (ppState, thresholds, weights), -6, -9 for either
// allocation (the state left in *ppState after the table failed), nothing
// sorted on a failure; Free of null.
TEST(DeinterlaceBlend, InitAllocStatuses) {
  FakeCoreScope scope;
  const struct {
    const char* what;
    bool nullState, nullThresholds, nullWeights;
    int w, h;
    int failAlloc;  // -1 none, else the allocation that fails
    qxvStatus want;
    bool stateLeft;
  } kCases[] = {
      {"null ppState", true, false, false, 8, 8, -1, qxvStatusMissingPointer, false},
      {"null ppState before size", true, false, false, 2, 2, -1, qxvStatusMissingPointer, false},
      {"null thresholds", false, true, false, 8, 8, -1, qxvStatusMissingPointer, false},
      {"null weights before size", false, false, true, 2, 8, -1, qxvStatusMissingPointer, false},
      {"width 2", false, false, false, 2, 8, -1, qxvStatusBadDimensions, false},
      {"height 2", false, false, false, 8, 2, -1, qxvStatusBadDimensions, false},
      {"state allocation", false, false, false, 3, 3, 0, qxvStatusAllocationFailed, false},
      {"table allocation", false, false, false, 3, 3, 1, qxvStatusAllocationFailed, true},
      {"success", false, false, false, 3, 3, -1, qxvStatusOk, true},
  };
  for (const auto& c : kCases) {
    fake::reset();
    if (c.failAlloc >= 0) fake::failMallocAfter(c.failAlloc);
    // Both pairs start in descending order, so any sorting done before a failure would show up in
    // the first elements.
    int32_t t[2] = {30, 10};
    double wt[2] = {1.0, 0.0};
    // A non-null marker that is not dereferenced. It tells an untouched output pointer from one
    // that was set to null.
    qxvDeinterlaceBlendState* sentinel = reinterpret_cast<qxvDeinterlaceBlendState*>(uintptr_t{16});
    qxvDeinterlaceBlendState* st = sentinel;
    const qxvStatus got = qxviDeinterlaceBlendInitAlloc_8u_C1({c.w, c.h}, c.nullThresholds ? nullptr : t,
                                                              c.nullWeights ? nullptr : wt, c.nullState ? nullptr : &st);
    EXPECT_EQ(got, c.want) << c.what;
    if (c.want != qxvStatusOk) {
      EXPECT_EQ(t[0], 30) << c.what;
      EXPECT_EQ(wt[0], 1.0) << c.what;
    }
    // Argument errors have to be found before any work: the output pointer keeps its marker and no
    // memory has been asked for.
    if (c.failAlloc < 0 && c.want != qxvStatusOk) {
      EXPECT_EQ(st, sentinel) << c.what;
      EXPECT_TRUE(fake::mallocRequests().empty()) << c.what;
    }
    if (c.failAlloc == 0) {
      EXPECT_EQ(st, nullptr) << c.what;
    }
    if (c.stateLeft) {
      ASSERT_NE(st, nullptr) << c.what;
      ASSERT_NE(st, sentinel) << c.what;
      // After the table allocation failed the caller still holds a state, without a table, and has
      // to free it.
      EXPECT_EQ(st->weightTable == nullptr, c.failAlloc == 1) << c.what;
      const int freesBefore = fake::freeCalls();
      EXPECT_EQ(qxviDeinterlaceBlendFree_8u_C1(st), qxvStatusOk) << c.what;
      // One free for a state without a table, two for the state and its table.
      EXPECT_EQ(fake::freeCalls() - freesBefore, c.failAlloc == 1 ? 1 : 2) << c.what;
    }
  }
  EXPECT_EQ(qxviDeinterlaceBlendFree_8u_C1(nullptr), qxvStatusMissingPointer);
}

// The blend's checks in order; a failed check writes nothing.
TEST(DeinterlaceBlend, ChecksInOrder) {
  FakeCoreScope scope;
  // Declared after the scope and therefore destroyed before it, so the state is freed while the
  // fake core is still in place.
  StateHolder good;
  ASSERT_EQ(makeState(kRamps[0], good), qxvStatusOk);
  // A state that exists but has no table, as a failed table allocation leaves it; the blend must
  // turn it down like a null pointer.
  qxvDeinterlaceBlendState noTable{nullptr, 0, 0, 0, 0};
  uint8_t pic[64] = {}, d[64];
  const uint8_t* all[3] = {pic, pic, pic};
  const uint8_t* missing[3] = {pic, pic, nullptr};
  // Several cases break two rules at once, and the expected status shows which check comes first:
  // pointers, then size, then parity.
  const struct {
    const char* what;
    const uint8_t* const* src;
    bool nullDst;
    const qxvDeinterlaceBlendState* st;
    int w, h, parity;
    qxvStatus want;
  } kCases[] = {
      {"null pSrc", nullptr, false, good.st, 8, 8, 0, qxvStatusMissingPointer},
      {"null pDst", all, true, good.st, 8, 8, 0, qxvStatusMissingPointer},
      {"null pState", all, false, nullptr, 8, 8, 0, qxvStatusMissingPointer},
      {"null picture before size", missing, false, good.st, 2, 2, 0, qxvStatusMissingPointer},
      {"null table before size", all, false, &noTable, 2, 8, 0, qxvStatusMissingPointer},
      {"width 2", all, false, good.st, 2, 8, 0, qxvStatusBadDimensions},
      {"height 2 before parity", all, false, good.st, 8, 2, 3, qxvStatusBadDimensions},
      {"parity 2", all, false, good.st, 8, 8, 2, qxvStatusInvalidArgument},
      {"parity -1", all, false, good.st, 8, 8, -1, qxvStatusInvalidArgument},
  };
  for (const auto& c : kCases) {
    // Refilled for each case, so a write by one call cannot be taken for a write by the next.
    std::fill(std::begin(d), std::end(d), uint8_t{0x5A});
    EXPECT_EQ(qxviDeinterlaceBlend_8u_C1(c.src, 8, c.nullDst ? nullptr : d, 8, {c.w, c.h}, 0, c.parity, 1, c.st), c.want)
        << c.what;
    for (uint8_t v : d) ASSERT_EQ(v, 0x5A) << c.what;
  }
}

}  // namespace
