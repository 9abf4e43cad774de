// H.263 quantisation: the four exports against H.263's reconstruction
// (6.2.1, Annexes I and T, saturated to 16 bits) and the forward rules at
// every QP and mode, the worked examples, the identities with the MPEG-4
// method without matrix, the processed rows, check orders, and the nine
// kernels against their scalar twins in guarded memory.
#include "mpeg4/h263_quant.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/mpeg4_quant_ref.h"
#include "support/mpeg4_quant_spec.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::QuantKind;
using qxvtest::QuantSpecMemory;
using qxvtest::Rng;
namespace ref = qxvtest::mpeg4ref;

// Picks both the export and its flag: Inter has its own functions, while Intra and AdvIntra share
// the intra ones and differ only in the advanced intra argument.
enum class Mode { Inter, Intra, AdvIntra };
const Mode kModes[] = {Mode::Inter, Mode::Intra, Mode::AdvIntra};
const char* modeName(Mode m) { return m == Mode::Inter ? "inter" : (m == Mode::Intra ? "intra" : "advanced intra"); }


// Works in place, so a caller must derive its expected values from the block before the call.
// Inter has no advanced intra argument, and its lastIndex, QP and modQuant go through unchanged,
// so out-of-range values reach the export's own checks.
qxvStatus runInv(Mode m, int16_t* b, int last, int qp, bool modQuant) {
  return m == Mode::Inter ? qxviQuantInvInter_H263_16s_C1I(b, last, qp, modQuant)
                          : qxviQuantInvIntra_H263_16s_C1I(b, last, qp, m == Mode::AdvIntra, modQuant);
}
// The forward counterpart of runInv: there is no lastIndex, since the whole block is quantised,
// and the number of non-zero levels comes back through count.
qxvStatus runFwd(Mode m, int16_t* b, int qp, int32_t* count, bool modQuant) {
  return m == Mode::Inter ? qxviQuantInter_H263_16s_C1I(b, qp, count, modQuant)
                          : qxviQuantIntra_H263_16s_C1I(b, qp, count, m == Mode::AdvIntra, modQuant);
}

// ---------------------------------------------------------------------------
// Exports against the models.

// Levels over the whole 16-bit range: reconstructions beyond it saturate
// under modified quantisation and advanced intra coding.
TEST(QuantInvH263, MatchesTheStandardAtEveryQp) {
  QXV_SEEDED_RNG(rng);
  int rep = 0;
  for (int qp = 1; qp <= 31; ++qp)
    for (const Mode m : kModes)
      for (const bool modQuant : {false, true})
        for (const int64_t lim : {127, 2047, 32767}) {
          // Half the cases process the full block; the others end at a random index, 0 included,
          // which takes the DC-only path of the intra function.
          const int last = rng.coin() ? 63 : static_cast<int>(rng.range(0, 63));
          // Two of every three blocks use the guard placements in turn, the third a fixed
          // alignment. As rep runs across all the loops, the placements are spread over the QPs
          // and modes.
          GuardedSpan<int16_t> blk(64, rep % 3 < 2 ? qxvtest::kGuardPlacements[rep % 3] : Placement::aligned(6));
          ++rep;
          ref::drawBlock(rng, blk.data(), -lim - 1, lim, last);
          // The expectation applies the model to all 64 positions without looking at last, so it
          // relies on every level past the processed rows being 0, which reconstructs to 0. The
          // one exception is plain intra with last 0, where the AC levels are expected back as
          // they were.
          int64_t want[64];
          for (int i = 0; i < 64; ++i) {
            // Taken before runInv overwrites the block. With the widest limit, 8 * l can reach
            // -262144, so the DC expectation keeps the low 16 bits instead of saturating: 5000
            // gives 40000, stored as -25536.
            const int l = blk[i];
            if (m == Mode::AdvIntra)
              want[i] = ref::invH263AdvIntra(l, qp);
            else if (m == Mode::Intra && i == 0)
              want[i] = static_cast<int16_t>(static_cast<uint16_t>(8 * l));  // 8 x DC, low 16 bits
            else
              want[i] = m == Mode::Intra && last == 0 ? l : ref::invH263(l, qp, modQuant);
          }
          ASSERT_EQ(runInv(m, blk.data(), last, qp, modQuant), qxvStatusOk);
          for (int i = 0; i < 64; ++i)
            ASSERT_EQ(blk[i], want[i]) << modeName(m) << " QP " << qp << " modQuant " << modQuant << " lastIndex "
                                       << last << " levels up to " << lim << " at " << i;
          ASSERT_TRUE(blk.intact());
        }
}

TEST(QuantH263, ForwardMatchesTheRulesAtEveryQp) {
  QXV_SEEDED_RNG(rng);
  int rep = 0;
  for (int qp = 1; qp <= 31; ++qp)
    for (const Mode m : kModes)
      for (const bool modQuant : {false, true})
        for (const int64_t lim : {2047, 32767}) {
          GuardedSpan<int16_t> blk(64, rep % 3 < 2 ? qxvtest::kGuardPlacements[rep % 3] : Placement::aligned(10));
          ++rep;
          // All 64 positions may hold a coefficient, as the forward functions take no lastIndex.
          // The limit 32767 gives the full range down to -32768, whose magnitude does not fit in
          // 16 bits.
          ref::drawBlock(rng, blk.data(), -lim - 1, lim, 63);
          int64_t want[64];
          // Counted from the model's own output. Plain intra needs no special case, because its DC
          // level is at least 1 and so always adds one.
          int wantCount = 0;
          for (int i = 0; i < 64; ++i) {
            const int x = blk[i];
            want[i] = m == Mode::AdvIntra ? ref::fwdH263AdvIntra(x, qp, modQuant)
                                          : (m == Mode::Intra && i == 0 ? ref::intraDcH263(x)
                                                                        : ref::fwdH263(x, qp, m == Mode::Intra, modQuant));
            wantCount += want[i] != 0;
          }
          // A value that no count can have, so an export that returned Ok without storing its
          // count would fail the comparison below.
          int32_t count = -1;
          ASSERT_EQ(runFwd(m, blk.data(), qp, &count, modQuant), qxvStatusOk);
          for (int i = 0; i < 64; ++i)
            ASSERT_EQ(blk[i], want[i]) << modeName(m) << " QP " << qp << " modQuant " << modQuant << " at " << i;
          EXPECT_EQ(count, wantCount) << modeName(m) << " QP " << qp;
          ASSERT_TRUE(blk.intact());
        }
}

// ---------------------------------------------------------------------------
// Worked examples.

struct Example {
  bool inverse;
  Mode mode;
  bool modQuant;
  // The value in is placed at index in an otherwise zero block, and out is expected at that same
  // position after the call.
  int qp, index, in, out;
};

// Forward inter first takes QP / 2 off the magnitude: at QP 10, (24 - 5) / 20 gives 0 and (25 - 5)
// / 20 gives 1. The 4115 row expects one more than exact division, so a rewrite using plain
// division would fail it. Plain intra divides directly, 20 / 20 = 1; advanced intra already
// reaches 1 at 13. At QP 8 advanced intra still limits 4000 / 16 = 250 to 127, while plain intra
// lets 128 through. Inverse without advanced intra is QP * (2 * |level| + 1), less 1 for an even
// QP: 10 * 7 - 1 = 69, but 11 * 7 = 77.
constexpr Example kExamples[] = {
    {false, Mode::Inter, false, 10, 3, 14, 0},
    {false, Mode::Inter, false, 10, 3, 24, 0},
    {false, Mode::Inter, false, 10, 3, 25, 1},
    {false, Mode::Inter, false, 1, 3, -7, -3},
    {false, Mode::Inter, false, 2, 3, 600, 127},
    {false, Mode::Inter, true, 2, 3, 600, 149},
    {false, Mode::Inter, false, 8, 3, 4115, 257},  // no bound from QP 8; (4115 - 4) / 16 is 256
    {false, Mode::Intra, false, 10, 1, 19, 0},
    {false, Mode::Intra, false, 10, 1, 20, 1},
    {false, Mode::Intra, false, 10, 1, -20, -1},
    {false, Mode::Intra, false, 2, 1, 1000, 127},
    {false, Mode::Intra, true, 2, 1, 1000, 250},
    {false, Mode::Intra, false, 8, 1, 2048, 128},
    {false, Mode::Intra, false, 8, 1, -2048, -128},
    // INTRADC: 1..254.
    {false, Mode::Intra, false, 5, 0, 0, 1},
    {false, Mode::Intra, false, 5, 0, 3, 1},
    {false, Mode::Intra, false, 5, 0, 11, 1},
    {false, Mode::Intra, false, 5, 0, 12, 2},
    {false, Mode::Intra, false, 5, 0, 2035, 254},
    {false, Mode::Intra, false, 5, 0, 2043, 254},
    {false, Mode::Intra, false, 5, 0, 2044, 254},  // (2044 + 4) >> 3 = 256 has no code
    {false, Mode::Intra, false, 5, 0, -12, 1},     // -1 would be coded as 255, read as 128
    {false, Mode::Intra, false, 5, 0, 1024, 128},
    // Advanced intra.
    {false, Mode::AdvIntra, false, 10, 0, 100, 5},
    {false, Mode::AdvIntra, false, 10, 5, -100, -5},
    {false, Mode::AdvIntra, false, 10, 5, 12, 0},
    {false, Mode::AdvIntra, false, 10, 5, 13, 1},
    {false, Mode::AdvIntra, false, 31, 5, 4000, 64},
    {false, Mode::AdvIntra, false, 8, 5, 4000, 127},
    {false, Mode::AdvIntra, true, 8, 5, 4000, 250},
    {false, Mode::AdvIntra, false, 1, 5, 3, 1},
    // Inverse.
    {true, Mode::Inter, false, 10, 2, 3, 69},
    {true, Mode::Inter, false, 11, 2, -3, -77},
    {true, Mode::Inter, false, 2, 2, -1, -5},
    {true, Mode::Inter, false, 1, 2, 1, 3},
    {true, Mode::Inter, false, 31, 2, 127, 2047},
    {true, Mode::Inter, false, 31, 2, -127, -2048},
    {true, Mode::Inter, true, 31, 2, 200, 12431},
    {true, Mode::Inter, true, 31, 2, 600, 32767},  // 37231 saturates
    {true, Mode::Intra, true, 31, 2, -600, -32768},
    {true, Mode::Intra, false, 9, 0, 100, 800},
    {true, Mode::AdvIntra, false, 5, 0, 20, 200},
    {true, Mode::AdvIntra, false, 5, 9, 3, 30},
    {true, Mode::AdvIntra, true, 31, 9, 600, 32767},  // 37200 saturates
};

TEST(QuantH263, WorkedExamples) {
  for (const Example& e : kExamples) {
    int16_t b[64] = {};
    b[e.index] = static_cast<int16_t>(e.in);
    int32_t count = -1;
    // The inverse runs with lastIndex 63, so the example's index lies in a processed row wherever
    // it is.
    const qxvStatus st = e.inverse ? runInv(e.mode, b, 63, e.qp, e.modQuant) : runFwd(e.mode, b, e.qp, &count, e.modQuant);
    const std::string what = std::string(e.inverse ? "inverse " : "forward ") + modeName(e.mode) + " modQuant " +
                             std::to_string(e.modQuant) + " QP " + std::to_string(e.qp) + " in " + std::to_string(e.in);
    ASSERT_EQ(st, qxvStatusOk) << what;
    EXPECT_EQ(b[e.index], e.out) << what;
    if (!e.inverse) {
      // The untouched DC of 0 is quantised to level 1 in plain intra mode, so it adds one to the
      // count when the example sits elsewhere: 19 at QP 10 gives level 0 but a count of 1. At
      // index 0 the DC is the example itself, and in advanced intra a zero DC stays zero.
      const int dcCounts = e.mode == Mode::Intra && e.index != 0;
      EXPECT_EQ(count, (e.out != 0) + dcCounts) << what;
    }
  }
}

// Without advanced intra coding the DC counts as one level, even when every
// AC level is zero; the inverse DC is 8 x DC whatever lastIndex is.
TEST(QuantH263, IntraDcCountsAndScales) {
  // The DC inputs cover zero, an ordinary value, the upper limit (2040 gives 254) and a negative
  // one, held at 1. The AC value 5 vanishes at QP 10, as 5 / 20 is 0, which leaves the DC as the
  // only level counted.
  for (const int dc : {0, 8, 2040, -50}) {
    int16_t b[64] = {};
    b[0] = static_cast<int16_t>(dc);
    b[9] = 5;
    int32_t count = -1;
    ASSERT_EQ(qxviQuantIntra_H263_16s_C1I(b, 10, &count, 0, 0), 0);
    EXPECT_EQ(count, 1) << dc;
  }
  // Non-zero AC levels show that lastIndex 0 leaves even the rest of row 0 alone, although any
  // other lastIndex below 8 would reconstruct that whole row.
  int16_t b[64];
  for (int i = 0; i < 64; ++i) b[i] = static_cast<int16_t>(i + 1);
  b[0] = 100;
  ASSERT_EQ(qxviQuantInvIntra_H263_16s_C1I(b, 0, 10, 0, 0), 0);
  EXPECT_EQ(b[0], 800);
  for (int i = 1; i < 64; ++i) EXPECT_EQ(b[i], i + 1);
  // Modified quantisation is on for this call, which makes AC values saturate at 16 bits; the DC
  // wraps all the same.
  b[0] = 5000;  // 40000 keeps its low 16 bits
  ASSERT_EQ(qxviQuantInvIntra_H263_16s_C1I(b, 0, 10, 0, 1), 0);
  EXPECT_EQ(b[0], 40000 - 65536);
}

// ---------------------------------------------------------------------------
// Identities with the MPEG-4 method without matrix at 8 bits: the forward
// functions equal H.263 with modified quantisation, the inverse ones H.263
// without it, for inter and intra AC.
TEST(QuantH263, MatchesMpeg4FlatMethodAtEightBits) {
  QXV_SEEDED_RNG(rng);
  // One specification per direction and block type serves the whole test, because QP is passed
  // with each call and is not part of init.
  QuantSpecMemory fInter, fIntra, iInter, iIntra;
  ASSERT_EQ(fInter.init(QuantKind::FwdInter, nullptr, 8), 0);
  ASSERT_EQ(fIntra.init(QuantKind::FwdIntra, nullptr, 8), 0);
  ASSERT_EQ(iInter.init(QuantKind::InvInter, nullptr, 8), 0);
  ASSERT_EQ(iIntra.init(QuantKind::InvIntra, nullptr, 8), 0);
  for (int qp = 1; qp <= 31; ++qp)
    for (int rep = 0; rep < 8; ++rep)
      for (const bool intra : {false, true}) {
        int16_t a[64], b[64];
        ref::drawBlock(rng, a, -2048, 2048, 63);
        std::copy(a, a + 64, b);
        int32_t na, nb;
        ASSERT_EQ(intra ? qxviQuantIntra_MPEG4_16s_C1I(a, fIntra.fwd(), qp, &na, 0)
                        : qxviQuantInter_MPEG4_16s_C1I(a, fInter.fwd(), qp, &na),
                  0);
        // The last argument turns modified quantisation on, which removes the limit of 127 at low
        // QPs: at QP 2, an intra AC of 1000 must give 250 here. The inverse comparison below turns
        // it off, to keep the limit to -2048..2047.
        ASSERT_EQ(intra ? qxviQuantIntra_H263_16s_C1I(b, qp, &nb, 0, 1) : qxviQuantInter_H263_16s_C1I(b, qp, &nb, 1),
                  0);
        // Intra starts at 1 because the DC follows its own rule. For the same reason the counts
        // are compared for inter only: the H.263 intra count includes the DC level.
        for (int i = intra ? 1 : 0; i < 64; ++i) ASSERT_EQ(a[i], b[i]) << "forward QP " << qp << " at " << i;
        if (!intra) {
          EXPECT_EQ(na, nb);
        }

        // New levels are drawn for the inverse, independent of the forward result. Starting at 1
        // keeps out the DC-only case, which IntraDcCountsAndScales covers.
        const int last = static_cast<int>(rng.range(1, 63));
        ref::drawBlock(rng, a, -2047, 2047, last);
        std::copy(a, a + 64, b);
        ASSERT_EQ(intra ? qxviQuantInvIntra_MPEG4_16s_C1I(a, last, iIntra.inv(), qp, 0)
                        : qxviQuantInvInter_MPEG4_16s_C1I(a, last, iInter.inv(), qp),
                  0);
        ASSERT_EQ(intra ? qxviQuantInvIntra_H263_16s_C1I(b, last, qp, 0, 0)
                        : qxviQuantInvInter_H263_16s_C1I(b, last, qp, 0),
                  0);
        for (int i = intra ? 1 : 0; i < 64; ++i) ASSERT_EQ(a[i], b[i]) << "inverse QP " << qp << " at " << i;
      }
}

// lastIndex 7 reconstructs row 0, 8 rows 0 and 1; above 63 acts as 63 and
// stays within the block.
TEST(QuantInvH263, ProcessesWholeRowsUpToLastIndex) {
  for (const Mode m : kModes)
    for (const bool modQuant : {false, true}) {
      // These two values lie on either side of a row boundary: 8 * (7 / 8 + 1) is 8 and 8 * (8 / 8
      // + 1) is 16, so one more index brings in eight more coefficients.
      for (const int last : {7, 8}) {
        int16_t b[64];
        for (int i = 0; i < 64; ++i) b[i] = 1;
        ASSERT_EQ(runInv(m, b, last, 5, modQuant), 0);
        // Level 1 at QP 5 gives 2 * 5 * 1 = 10 with advanced intra and 5 * (2 * 1 + 1) = 15
        // otherwise, with nothing subtracted as QP is odd. The check starts at 1, since plain
        // intra turns the DC into 8.
        const int16_t rec = m == Mode::AdvIntra ? 10 : 15;
        for (int i = 1; i < 64; ++i) EXPECT_EQ(b[i], i < 8 * (last / 8 + 1) ? rec : 1) << modeName(m) << " " << i;
      }
      for (const int last : {64, 100, INT_MAX}) {
        int16_t want[64];
        // The guard lies directly behind the 64 coefficients, so a row loop that trusted a large
        // lastIndex would run into it instead of passing unnoticed.
        GuardedSpan<int16_t> blk(64, Placement::guardAfter());
        // The ramp holds negative, zero and positive levels. The expected block comes from the
        // same export with lastIndex 63, so this checks only that the two calls agree; the values
        // themselves are tested above.
        for (int i = 0; i < 64; ++i) want[i] = blk[i] = static_cast<int16_t>(i - 30);
        ASSERT_EQ(runInv(m, want, 63, 7, modQuant), 0);
        ASSERT_EQ(runInv(m, blk.data(), last, 7, modQuant), 0);
        for (int i = 0; i < 64; ++i) EXPECT_EQ(blk[i], want[i]) << modeName(m) << " lastIndex " << last;
      }
    }
}

// ---------------------------------------------------------------------------
// Check orders: null pointers (-8), QP outside 1..31 (-192), then a negative
// lastIndex (-11); nothing written on error.
TEST(QuantH263, CheckOrders) {
  struct Case {
    const char* what;
    bool nullBlock, nullCount;
    int qp, last;
    qxvStatus want;
  };
  // Rows with several bad arguments at once fix the order: the first is wrong in all three ways
  // and must report the pointer, the third has a bad QP and lastIndex and must report the QP.
  const Case cases[] = {
      {"null block, QP 0, lastIndex -1", true, false, 0, -1, qxvStatusMissingPointer},
      {"null count, QP 0", false, true, 0, 0, qxvStatusMissingPointer},
      {"QP 0, lastIndex -1", false, false, 0, -1, qxvStatusBadQuantiser},
      {"QP 32", false, false, 32, 63, qxvStatusBadQuantiser},
      {"QP -5", false, false, -5, 63, qxvStatusBadQuantiser},
      {"lastIndex -1", false, false, 31, -1, qxvStatusRangeViolation},
      {"lastIndex INT_MIN", false, false, 1, INT_MIN, qxvStatusRangeViolation},
      {"QP 1", false, false, 1, 0, qxvStatusOk},
      {"QP 31", false, false, 31, 63, qxvStatusOk},
  };
  using Call = std::function<qxvStatus(int16_t*, int32_t*, int, int)>;
  // Each lambda brings an export to one common signature and drops what that export lacks:
  // lastIndex for the forward functions, count for the inverse ones.
  const struct {
    const char* name;
    bool inverse;
    Call call;
  } exports[] = {
      {"QuantInter", false, [](int16_t* b, int32_t* n, int qp, int) { return qxviQuantInter_H263_16s_C1I(b, qp, n, 0); }},
      {"QuantIntra", false,
       [](int16_t* b, int32_t* n, int qp, int) { return qxviQuantIntra_H263_16s_C1I(b, qp, n, 1, 0); }},
      {"QuantInvInter", true,
       [](int16_t* b, int32_t*, int qp, int last) { return qxviQuantInvInter_H263_16s_C1I(b, last, qp, 1); }},
      {"QuantInvIntra", true,
       [](int16_t* b, int32_t*, int qp, int last) { return qxviQuantInvIntra_H263_16s_C1I(b, last, qp, 0, 0); }},
  };
  for (const auto& e : exports)
    for (const Case& c : cases) {
      // Inverse exports have no count, so a null one could not be seen and the row would end in
      // the QP error instead.
      if (c.nullCount && e.inverse) continue;
      qxvStatus want = c.want;
      if (!e.inverse && want == qxvStatusRangeViolation) want = qxvStatusOk;  // no lastIndex
      int16_t b[64];
      for (int i = 0; i < 64; ++i) b[i] = static_cast<int16_t>(5 * i - 100);
      // A marker outside the possible counts; together with the ramp in b it shows whether a
      // failed call wrote anything before returning.
      int32_t count = -77;
      EXPECT_EQ(e.call(c.nullBlock ? nullptr : b, c.nullCount ? nullptr : &count, c.qp, c.last), want)
          << e.name << ": " << c.what;
      if (want != qxvStatusOk) {
        for (int i = 0; i < 64; ++i) EXPECT_EQ(b[i], 5 * i - 100) << e.name << ": " << c.what;
        EXPECT_EQ(count, -77);
      }
    }
}

// ---------------------------------------------------------------------------
// Kernels against their scalar twins at every QP, on blocks at every even
// alignment and against guard pages, with random, extreme and opposed
// values.

struct FwdKernel {
  const char* name;
  // The SIMD kernel comes first here, while SweepTwins is given the scalar one first; both have
  // the same type, so swapping them would compile without complaint.
  ownQuantFwd_H263Kernel *simd, *scalar;
};
constexpr FwdKernel kFwdKernels[] = {
    {"QuantInterClamp", ownqxviQuantInterClamp_H263, ownqxviQuantInterClamp_H263_scalar},
    {"QuantInter", ownqxviQuantInter_H263, ownqxviQuantInter_H263_scalar},
    {"QuantIntraClamp", ownqxviQuantIntraClamp_H263, ownqxviQuantIntraClamp_H263_scalar},
    {"QuantIntra", ownqxviQuantIntra_H263, ownqxviQuantIntra_H263_scalar},
    {"QuantIntraAdvClamp", ownqxviQuantIntraAdvClamp_H263, ownqxviQuantIntraAdvClamp_H263_scalar},
    {"QuantIntraAdv", ownqxviQuantIntraAdv_H263, ownqxviQuantIntraAdv_H263_scalar},
};
struct InvKernel {
  const char* name;
  ownQuantInv_H263Kernel *simd, *scalar;
};
// Unlike the forward set, the advanced intra inverse has a single kernel with no clamping
// counterpart.
constexpr InvKernel kInvKernels[] = {
    {"QuantInv", ownqxviQuantInv_H263, ownqxviQuantInv_H263_scalar},
    {"QuantInvNoClamp", ownqxviQuantInvNoClamp_H263, ownqxviQuantInvNoClamp_H263_scalar},
    {"QuantInvIntraAdv", ownqxviQuantInvIntraAdv_H263, ownqxviQuantInvIntraAdv_H263_scalar},
};

// The two ends of the QP range, and 7 and 8 on either side of the point where the inter and plain
// intra limit of 127 ends, get the wider choice of fills. The other QPs use random fills only,
// which keeps the sweep over 31 QPs and nine kernels affordable.
TwinOptions twinOptions(int qp) {
  return qp == 1 || qp == 7 || qp == 8 || qp == 31 ? TwinOptions(Coverage::Full, {}, 30)
                                                     : TwinOptions(Coverage::Full, {Fill::Random}, 30);
}
std::vector<TwinArg> blockArg(int qp) {
  // Odd QPs draw from the 12-bit range -2048..2047, even ones use the mixed fill, so of the four
  // specially treated QPs only 8 gets mixed values.
  return {qp % 2 ? twinInOut<int16_t>(64).packed().values(-2048, 2047) : twinInOut<int16_t>(64).packed().mixed(40)};
}

TEST(QuantH263Kernels, KernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 1; qp <= 31; ++qp) {
    for (const FwdKernel& k : kFwdKernels) {
      // The inner lambda captures by value because it outlives this call: a reference to the
      // parameter f would dangle by the time the sweep runs it. The kernel's result is returned as
      // well, whereas the inverse wrapper below returns nothing.
      auto run = [qp](ownQuantFwd_H263Kernel* f) { return [=](const TwinCall& c) { return f(c.p<int16_t>(0), qp); }; };
      ASSERT_TRUE(SweepTwins(std::string(k.name) + " QP " + std::to_string(qp), blockArg(qp), run(k.scalar),
                             run(k.simd), rng, twinOptions(qp)));
    }
    // Drawn once per QP and shared by the three inverse kernels; it goes into the sweep's label so
    // that a failure names the value used. It stays within 0..63, the range left once the exports
    // treat larger values as 63.
    const int last = static_cast<int>(rng.range(0, 63));
    for (const InvKernel& k : kInvKernels) {
      auto run = [=](ownQuantInv_H263Kernel* f) { return [=](const TwinCall& c) { f(c.p<int16_t>(0), last, qp); }; };
      ASSERT_TRUE(SweepTwins(std::string(k.name) + " QP " + std::to_string(qp) + " lastIndex " + std::to_string(last),
                             blockArg(qp), run(k.scalar), run(k.simd), rng, twinOptions(qp)));
    }
  }
}

}  // namespace
