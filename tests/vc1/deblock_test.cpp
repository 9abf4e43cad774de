// VC-1 deblocking: the six exports against the standard's loop filter on
// random and edge-like planes for every disable flag, the worked examples,
// the quantiser's low 16 bits, the rows that disabled vertical segments
// leave unread, the pointer check, and every kernel and table slot against
// its scalar twin.
#include "vc1/deblock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"
#include "support/vc1_filter_ref.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::GuardedPlane;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::vc1ref;

// ---------------------------------------------------------------------------
// The exports and where their lines lie in a footprint plane.

enum class Edge { LumaHor, LumaVer, ChromaHor, ChromaVer, C2Hor, C2Ver };

struct Entry {
  const char* name;
  Edge edge;
  int width, height;  // footprint in bytes and rows
  // The pointer addresses the first sample after the edge, so four samples of each line lie before
  // it. In interleaved chroma four samples are 8 bytes, which is why C2Ver has x0 = 8.
  int x0, y0;         // pSrcDst within it
  // One signature for all six exports. The one-channel wrappers drop the last argument, so fv has
  // an effect only for the interleaved entries.
  qxvStatus (*run)(qxv8u* p, qxv32s pq, qxv32s step, qxv32u fu, qxv32u fv);
};

// The order matters: the test of unread rows picks the one-channel vertical entries by index, 1
// for luma and 3 for chroma.
const Entry kEntries[] = {
    {"Luma_HorEdge", Edge::LumaHor, 16, 8, 0, 4,
     [](qxv8u* p, qxv32s q, qxv32s s, qxv32u f, qxv32u) { return qxviFilterDeblockingLuma_HorEdge_VC1_8u_C1IR(p, q, s, f); }},
    {"Luma_VerEdge", Edge::LumaVer, 8, 16, 4, 0,
     [](qxv8u* p, qxv32s q, qxv32s s, qxv32u f, qxv32u) { return qxviFilterDeblockingLuma_VerEdge_VC1_8u_C1IR(p, q, s, f); }},
    {"Chroma_HorEdge", Edge::ChromaHor, 8, 8, 0, 4,
     [](qxv8u* p, qxv32s q, qxv32s s, qxv32u f, qxv32u) { return qxviFilterDeblockingChroma_HorEdge_VC1_8u_C1IR(p, q, s, f); }},
    {"Chroma_VerEdge", Edge::ChromaVer, 8, 8, 4, 0,
     [](qxv8u* p, qxv32s q, qxv32s s, qxv32u f, qxv32u) { return qxviFilterDeblockingChroma_VerEdge_VC1_8u_C1IR(p, q, s, f); }},
    {"Chroma_HorEdge_C2", Edge::C2Hor, 16, 8, 0, 4,
     [](qxv8u* p, qxv32s q, qxv32s s, qxv32u fu, qxv32u fv) { return qxviFilterDeblockingChroma_HorEdge_VC1_8u_C2IR(p, q, s, fu, fv); }},
    {"Chroma_VerEdge_C2", Edge::C2Ver, 16, 8, 8, 0,
     [](qxv8u* p, qxv32s q, qxv32s s, qxv32u fu, qxv32u fv) { return qxviFilterDeblockingChroma_VerEdge_VC1_8u_C2IR(p, q, s, fu, fv); }},
};

bool bit(uint32_t f, int b) { return ((f >> b) & 1u) != 0; }

// The lines of an entry in segment order and each segment's enable.
struct Lines {
  // Each line holds eight pointers into the plane, P1 to P8 across the edge, so writing through a
  // line changes the plane. The lines must not be used after the plane is gone.
  std::vector<ref::DeblockLine> lines;
  // One element for each four consecutive lines, true where the disable bit is clear.
  std::vector<bool> enabled;
};

Lines linesOf(const Entry& e, const GuardedPlane<uint8_t>& pl, uint32_t fu, uint32_t fv) {
  Lines out;
  // Builds one line from a callable that gives the address of its k-th sample, so that the layouts
  // below differ only in how they compute an address.
  auto add = [&](auto at) {
    ref::DeblockLine l;
    for (int k = 0; k < 8; ++k) l[k] = at(k);
    out.lines.push_back(l);
  };
  switch (e.edge) {
    case Edge::LumaHor:
    case Edge::ChromaHor:
    case Edge::LumaVer:
    case Edge::ChromaVer: {
      const bool luma = e.edge == Edge::LumaHor || e.edge == Edge::LumaVer;
      const bool hor = e.edge == Edge::LumaHor || e.edge == Edge::ChromaHor;
      // Luma has 16 lines in four segments, switched by bits 0 to 3. Chroma has 8 lines in two
      // segments, switched by bits 1 and 2, so flags of 6 turn off a whole chroma edge and bit 0
      // plays no part.
      const int n = luma ? 16 : 8, first = luma ? 0 : 1;
      // A line crosses its edge: for a horizontal edge it runs down column i, for a vertical one
      // along row i.
      for (int i = 0; i < n; ++i) add([&](int k) { return hor ? &pl.at(i, k) : &pl.at(k, i); });
      for (int s = 0; s < n / 4; ++s) out.enabled.push_back(!bit(fu, first + s));
      break;
    }
    case Edge::C2Hor:
    case Edge::C2Ver:
      // All eight U lines come first, then the eight V lines, and the enables follow the same
      // order, which keeps lines and segments in step. Samples of one channel are two bytes apart:
      // in a vertical edge, V sample k = 4 is byte 2 * 4 + 1 = 9 of its row.
      for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < 8; ++i)
          add([&](int k) { return e.edge == Edge::C2Hor ? &pl.at(2 * i + ch, k) : &pl.at(2 * k + ch, i); });
        for (int s = 0; s < 2; ++s) out.enabled.push_back(!bit(ch ? fv : fu, 1 + s));
      }
      break;
  }
  return out;
}

uint8_t* entryPointer(const Entry& e, const GuardedPlane<uint8_t>& pl) { return &pl.at(e.x0, e.y0); }

// Fills a plane so that lines often qualify: per line a base, a step across
// the edge and a little noise, or any bytes.
void fillEdgeLike(const Entry& e, const GuardedPlane<uint8_t>& pl, Rng& rng) {
  pl.fillRandom(rng, 0, 255);
  // When the draw is 0 the plane stays fully random. Such lines seldom look like a block edge, so
  // they mainly test that the filter leaves them alone or clips correctly.
  if (rng.range(0, 4) == 0) return;
  // The flags are 0 because only the addresses are used here; the enables are ignored.
  Lines ls = linesOf(e, pl, 0, 0);
  const int noise = static_cast<int>(rng.range(0, 3));
  for (const ref::DeblockLine& l : ls.lines) {
    const int base = static_cast<int>(rng.range(20, 235)), jump = static_cast<int>(rng.range(-16, 16));
    // The edge lies between k = 3 and k = 4, so the jump is added from k = 4 on. Noise is drawn
    // for each sample but its bound is shared by the whole plane, which makes some planes nearly
    // pure steps.
    for (int k = 0; k < 8; ++k) {
      const int v = base + (k >= 4 ? jump : 0) + static_cast<int>(rng.range(-noise, noise));
      *l[k] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
  }
}

// Runs the entry and the model on copies and compares the footprints.
::testing::AssertionResult matchesModel(const Entry& e, const GuardedPlane<uint8_t>& in, int32_t pquant, int64_t pq,
                                        uint32_t fu, uint32_t fv, Rng& rng) {
  // The tested copy gets a random alignment while the model's copy keeps the default one. Both use
  // the input's step, so the export meets the same geometry as the input plane.
  GuardedPlane<uint8_t> got(e.width, e.height, in.step(), Placement::aligned(static_cast<int>(rng.range(0, 63))));
  GuardedPlane<uint8_t> want(e.width, e.height, in.step());
  got.copyFrom(in);
  want.copyFrom(in);
  // The export receives the quantiser as the caller wrote it and the model receives pq, the value
  // it is expected to act as. The two differ only in the test of the low 16 bits.
  if (e.run(entryPointer(e, got), pquant, got.step(), fu, fv) != qxvStatusOk)
    return ::testing::AssertionFailure() << e.name << ": status";
  // Lines and enables both come from want, so the model filters that plane in place.
  ref::loopFilterSegments(linesOf(e, want, fu, fv).lines, linesOf(e, want, fu, fv).enabled, pq);
  // The whole footprint is compared, not just the two samples beside the edge, so a stray write to
  // another line or a disabled segment is reported along with its old value.
  for (int y = 0; y < e.height; ++y)
    for (int x = 0; x < e.width; ++x)
      if (got.at(x, y) != want.at(x, y))
        return ::testing::AssertionFailure() << e.name << " pquant " << pquant << " flags " << fu << "/" << fv
                                             << ": byte (" << x << ", " << y << ") is " << int(got.at(x, y))
                                             << ", expected " << int(want.at(x, y)) << " (was " << int(in.at(x, y))
                                             << ")";
  return got.intact();
}

TEST(DeblockVC1, MatchesTheStandardForEveryFlag) {
  QXV_SEEDED_RNG(rng);
  // Counts the planes that the filter altered. There are 6 * 16 * 40 = 3840 planes, and the bound
  // at the end keeps the test from passing on input that is merely refused.
  int changed = 0;
  for (const Entry& e : kEntries)
    for (uint32_t f = 0; f < 16; ++f)
      for (int rep = 0; rep < 40; ++rep) {
        const int32_t step = e.width + static_cast<int32_t>(rng.range(0, 3)) * 16;
        GuardedPlane<uint8_t> in(e.width, e.height, step);
        fillEdgeLike(e, in, rng);
        const int32_t pq = static_cast<int32_t>(rng.range(1, 31));
        // In every fourth repetition some bits above bit 3 are set as well. The model looks at
        // bits 0 to 3 only, so the exports have to ignore the rest. The shift by 4 keeps the four
        // bits of f intact.
        const uint32_t high = rep % 4 == 3 ? static_cast<uint32_t>(rng.range(1, 0xFFFFFFF)) << 4 : 0;
        const uint32_t fu = f | high, fv = e.edge == Edge::C2Hor || e.edge == Edge::C2Ver ? static_cast<uint32_t>(rng.range(0, 15)) : 0;
        ASSERT_TRUE(matchesModel(e, in, pq, pq, fu, fv, rng));
        // The comparison above works on its own copies, so the export runs once more on a fresh
        // copy to find out whether this input is changed at all.
        GuardedPlane<uint8_t> probe(e.width, e.height, step);
        probe.copyFrom(in);
        e.run(entryPointer(e, probe), pq, step, fu, fv);
        changed += probe.snapshot() != in.snapshot();
      }
  // The planes exercise the filter, not only its refusals.
  EXPECT_GT(changed, 1000);
}

// pquant counts through its low 16 bits, as a signed value.
TEST(DeblockVC1, QuantiserIsItsLow16BitsSigned) {
  QXV_SEEDED_RNG(rng);
  // The second value is the low half read as signed: 0x17FFF keeps 0x7FFF = 32767, 32768 becomes
  // -32768, and -65536 + 20 leaves 20. With 0 or a negative value no line can qualify, since the
  // activity at the edge is a magnitude that must be below the quantiser.
  const struct {
    int32_t pquant;
    int64_t effective;
  } kCases[] = {{0, 0}, {-1, -1}, {-31, -31}, {65536, 0}, {65536 + 8, 8}, {-65536 + 20, 20},
                {32768, -32768}, {0x17FFF, 32767}, {1000, 1000}};
  for (const Entry& e : kEntries)
    for (const auto& c : kCases)
      for (int rep = 0; rep < 30; ++rep) {
        GuardedPlane<uint8_t> in(e.width, e.height, e.width);
        fillEdgeLike(e, in, rng);
        ASSERT_TRUE(matchesModel(e, in, c.pquant, c.effective, 0, 0, rng));
      }
}

// ---------------------------------------------------------------------------
// Worked examples: one line on every line of the edge.

struct Example {
  const char* what;
  int32_t pquant;
  uint8_t in[8], out[8];
};

// For the step of 10 the activity at the edge is (2 * -10 + 5 * 10 + 4) >> 3 = 4, below 8, and
// both sides give 0. The correction is 5 * -4 / 8 = -2, so P4 becomes 102 and P5 108. With pquant
// 4 the same activity is not below the limit. In the limited case the activities are 7, 2 and 4,
// so d = 5 * (2 - 7) / 8 = -3, cut to (118 - 122) / 2 = -2. A difference of 1 between P4 and P5
// halves to a clip of 0.
const Example kExamples[] = {
    {"step of 10", 8, {100, 100, 100, 100, 110, 110, 110, 110}, {100, 100, 100, 102, 108, 110, 110, 110}},
    {"|a0| = pquant", 4, {100, 100, 100, 100, 110, 110, 110, 110}, {100, 100, 100, 100, 110, 110, 110, 110}},
    {"mirrored", 8, {110, 110, 110, 110, 100, 100, 100, 100}, {110, 110, 110, 108, 102, 100, 100, 100}},
    {"d limited to clip", 31, {124, 124, 124, 118, 122, 107, 107, 107}, {124, 124, 124, 120, 120, 107, 107, 107}},
    {"clip 0", 8, {100, 100, 90, 100, 101, 110, 110, 110}, {100, 100, 90, 100, 101, 110, 110, 110}},
    {"d 0", 8, {100, 100, 100, 100, 102, 102, 102, 102}, {100, 100, 100, 100, 102, 102, 102, 102}},
};

void setLine(const ref::DeblockLine& l, const uint8_t v[8]) {
  for (int k = 0; k < 8; ++k) *l[k] = v[k];
}

TEST(DeblockVC1, WorkedExamples) {
  for (const Entry& e : kEntries)
    for (const Example& x : kExamples) {
      // The step is 3 more than the width, so rows do not start at a common alignment and a kernel
      // that assumes a multiple of 8 or 16 would fail.
      GuardedPlane<uint8_t> pl(e.width, e.height, e.width + 3);
      const Lines ls = linesOf(e, pl, 0, 0);
      // All lines are equal, so the third line of each segment takes the same decision as the
      // others and each one shows the example's result.
      for (const ref::DeblockLine& l : ls.lines) setLine(l, x.in);
      ASSERT_EQ(e.run(entryPointer(e, pl), x.pquant, pl.step(), 0, 0), qxvStatusOk);
      for (size_t i = 0; i < ls.lines.size(); ++i)
        for (int k = 0; k < 8; ++k)
          ASSERT_EQ(*ls.lines[i][k], x.out[k]) << e.name << ", " << x.what << ": line " << i << " P" << k + 1;
      EXPECT_TRUE(pl.intact());
    }
}

// The third line decides its segment: a flat third line keeps steps that
// qualify unchanged; a third line that qualifies with d = 0 lets them change.
TEST(DeblockVC1, ThirdLineDecidesItsSegment) {
  const uint8_t step[8] = {100, 100, 100, 100, 110, 110, 110, 110};
  const uint8_t stepped[8] = {100, 100, 100, 102, 108, 110, 110, 110};
  const uint8_t flat[8] = {100, 100, 100, 100, 100, 100, 100, 100};
  const uint8_t dZero[8] = {100, 100, 100, 100, 102, 102, 102, 102};
  for (const Entry& e : kEntries)
    for (const uint8_t* third : {flat, dZero}) {
      GuardedPlane<uint8_t> pl(e.width, e.height, e.width);
      const Lines ls = linesOf(e, pl, 0, 0);
      // Lines are stored in segment order, so i % 4 == 2 is the third line of its segment in both
      // the one-channel and the interleaved layouts.
      for (size_t i = 0; i < ls.lines.size(); ++i) setLine(ls.lines[i], i % 4 == 2 ? third : step);
      ASSERT_EQ(e.run(entryPointer(e, pl), 8, pl.step(), 0, 0), qxvStatusOk);
      for (size_t i = 0; i < ls.lines.size(); ++i) {
        // The third line keeps its values in both rounds: flat has no step to filter, and a step
        // of 2 qualifies but gives d = 5 * -1 / 8 = 0. The other three lines change only in the
        // second round, although they hold the same step in both.
        const uint8_t* want = i % 4 == 2 ? third : (third == flat ? step : stepped);
        for (int k = 0; k < 8; ++k)
          ASSERT_EQ(*ls.lines[i][k], want[k]) << e.name << ": line " << i << " P" << k + 1;
      }
    }
}

// Interleaved chroma with U disabled changes only V (odd) bytes; one-channel
// chroma ignores bit 0.
TEST(DeblockVC1, ChromaFlagBits) {
  const uint8_t step[8] = {100, 100, 100, 100, 110, 110, 110, 110};
  for (const Entry& e : kEntries) {
    if (e.edge == Edge::LumaHor || e.edge == Edge::LumaVer) continue;
    const bool c2 = e.edge == Edge::C2Hor || e.edge == Edge::C2Ver;
    GuardedPlane<uint8_t> pl(e.width, e.height, e.width);
    for (const ref::DeblockLine& l : linesOf(e, pl, 0, 0).lines) setLine(l, step);
    const std::vector<uint8_t> before = pl.snapshot();
    // For interleaved chroma, 6 turns off both U segments while fv = 0 leaves V on. For one
    // channel, 1 sets only the bit that chroma does not use, so the edge must still be filtered.
    ASSERT_EQ(e.run(entryPointer(e, pl), 8, pl.step(), c2 ? 6 : 1, 0), qxvStatusOk);
    int odd = 0;
    for (int y = 0; y < e.height; ++y)
      for (int x = 0; x < e.width; ++x) {
        const bool same = pl.at(x, y) == before[static_cast<size_t>(y * e.width + x)];
        if (!c2) continue;
        EXPECT_TRUE(x % 2 == 1 || same) << e.name << " (" << x << ", " << y << ")";
        // Counts the V bytes that changed, so that a filter doing nothing at all cannot satisfy
        // the check on the U bytes.
        odd += !same;
      }
    // Eight V lines each change P4 and P5, which makes 16 bytes. For one channel a single sample
    // is enough: P4 of the first line, at row 3 for the horizontal edge and at column 3 for the
    // vertical one, goes from 100 to 102.
    if (c2) EXPECT_EQ(odd, 16) << e.name;
    else EXPECT_EQ(pl.snapshot().at(static_cast<size_t>(e.edge == Edge::ChromaHor ? 3 * 8 : 3)), 102) << e.name;
  }
}

// ---------------------------------------------------------------------------
// Disabled vertical segments are not read: the filtered rows alone, against
// a guard page, with the skipped rows beyond it (step = 8, so every skipped
// byte lies in the page).

TEST(DeblockVC1, DisabledVerticalRowsAreNotRead) {
  QXV_SEEDED_RNG(rng);
  struct Case {
    const char* what;
    bool luma;
    uint32_t flags;
    int firstRow, rows;  // the rows that are accessible
  };
  // Each luma bit covers four rows, so 3 disables rows 0 to 7 and 12 disables rows 8 to 15. Chroma
  // starts at bit 1: 2 disables rows 0 to 3 and 4 disables rows 4 to 7.
  const Case kCases[] = {
      {"luma, rows 0..7 disabled", true, 3, 8, 8},     {"luma, rows 8..15 disabled", true, 12, 0, 8},
      {"luma, rows 0..3 disabled", true, 1, 4, 12},    {"luma, rows 12..15 disabled", true, 8, 0, 12},
      {"luma, rows 0..11 disabled", true, 7, 12, 4},    {"luma, rows 4..15 disabled", true, 14, 0, 4},
      {"chroma, rows 0..3 disabled", false, 2, 4, 4},  {"chroma, rows 4..7 disabled", false, 4, 0, 4},
  };
  for (const Case& c : kCases)
    for (int rep = 0; rep < 20; ++rep) {
      // Disabled rows above the accessible ones need the guard page in front of the plane,
      // disabled rows below need it behind. In each case the disabled rows lie on one side only.
      const bool before = c.firstRow > 0;
      GuardedPlane<uint8_t> pl(8, c.rows, 8, before ? Placement::guardBefore() : Placement::guardAfter());
      // The model's plane has the full height, because it addresses lines by their row in the
      // block. Rows outside the accessible part are never compared.
      GuardedPlane<uint8_t> want(8, c.luma ? 16 : 8, 8);
      // Edge-like rows in the accessible part; the model sees the same.
      for (int y = 0; y < c.rows; ++y) {
        const int base = static_cast<int>(rng.range(20, 200)), jump = static_cast<int>(rng.range(-12, 12));
        for (int x = 0; x < 8; ++x) pl.at(x, y) = static_cast<uint8_t>(base + (x >= 4 ? jump : 0) + rng.range(0, 1));
      }
      for (int y = 0; y < c.rows; ++y)
        for (int x = 0; x < 8; ++x) want.at(x, c.firstRow + y) = pl.at(x, y);
      // Row 0 of the small plane stands for row firstRow of the block, so the pointer is moved
      // back by that many rows of 8 bytes. With firstRow = 12 it lies 96 bytes before the first
      // accessible row's edge, inside the guard page, and reading a disabled row would fault.
      uint8_t* p = pl.origin() + 4 - 8 * c.firstRow;
      const qxvStatus s = c.luma ? qxviFilterDeblockingLuma_VerEdge_VC1_8u_C1IR(p, 8, 8, c.flags)
                                 : qxviFilterDeblockingChroma_VerEdge_VC1_8u_C1IR(p, 8, 8, c.flags);
      ASSERT_EQ(s, qxvStatusOk);
      const Entry& e = kEntries[c.luma ? 1 : 3];
      // The same flags go to the model, so it skips the segments that the export must not read.
      const Lines ls = linesOf(e, want, c.flags, 0);
      ref::loopFilterSegments(ls.lines, ls.enabled, 8);
      for (int y = 0; y < c.rows; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(pl.at(x, y), want.at(x, c.firstRow + y)) << c.what;
    }
  // Both segments disabled: nothing at all is touched (the pointer lies in
  // the guard page, 64 bytes past the plane).
  GuardedPlane<uint8_t> pl(8, 1, 8, Placement::guardAfter());
  uint8_t* p = pl.origin() + 8 + 64;
  // 15 covers the four luma segments and 6 the two chroma segments; 7 adds the unused bit 0, which
  // must not bring any access back.
  EXPECT_EQ(qxviFilterDeblockingLuma_VerEdge_VC1_8u_C1IR(p, 8, 8, 15), qxvStatusOk);
  EXPECT_EQ(qxviFilterDeblockingChroma_VerEdge_VC1_8u_C1IR(p, 8, 8, 6), qxvStatusOk);
  EXPECT_EQ(qxviFilterDeblockingChroma_VerEdge_VC1_8u_C1IR(p, 8, 8, 7), qxvStatusOk);
}

// ---------------------------------------------------------------------------
// Checks: a null pointer is the only one, and nothing follows it.

TEST(DeblockVC1, NullPointerIsTheOnlyCheck) {
  for (const Entry& e : kEntries) {
    EXPECT_EQ(e.run(nullptr, 8, 16, 0, 0), qxvStatusMissingPointer) << e.name;
    // A negative quantiser, a negative step and full flags do not alter the status: the null
    // pointer is reported before the other arguments matter, even when there would be nothing to
    // filter.
    EXPECT_EQ(e.run(nullptr, -5, -16, 0xFFFFFFFFu, 0xFFFFFFFFu), qxvStatusMissingPointer) << e.name;
    // Anything else is accepted: all segments disabled with any quantiser.
    GuardedPlane<uint8_t> pl(e.width, e.height, e.width);
    EXPECT_EQ(e.run(entryPointer(e, pl), -7, pl.step(), 0xFFFFFFFFu, 0xFFFFFFFFu), qxvStatusOk) << e.name;
  }
}

// ---------------------------------------------------------------------------
// Kernels and slots against their twins at the exact footprint.

struct Kernel {
  const char* name;
  ownDeblockEdgeVC1Kernel *simd, *scalar;
  // The plane holds just the rows that the kernel may touch. VerEdgeLower works on rows 4 to 7
  // below its pointer, so with y0 = -4 the pointer lies four rows above a plane of four rows.
  int width, height, x0, y0;  // footprint and pointer; y0 may lie above it
  std::vector<uint32_t> flags;
};

TEST(DeblockVC1, KernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  // The vertical kernels take their case from flag bits 4 and 5: 16 goes with the kernel for the
  // lower rows and 32 with the one for the upper rows. The values 0x30 and 0xF9 set bits outside
  // those used by the horizontal kernels; 0xF9 leaves both chroma bits clear, so both segments
  // stay on.
  const Kernel kKernels[] = {
      {"HorEdgeLuma", ownqxviDeblockHorEdgeLuma_VC1, ownqxviDeblockHorEdgeLuma_VC1_scalar, 16, 8, 0, 4,
       {0, 1, 5, 6, 9, 15, 0x30}},
      {"HorEdgeChroma", ownqxviDeblockHorEdgeChroma_VC1, ownqxviDeblockHorEdgeChroma_VC1_scalar, 8, 8, 0, 4,
       {0, 1, 2, 4, 6, 0xF9}},
      {"VerEdge case 0", ownqxviDeblockVerEdge_VC1, ownqxviDeblockVerEdge_VC1_scalar, 8, 8, 4, 0, {0}},
      {"VerEdge cases 1..3", ownqxviDeblockVerEdge_VC1, ownqxviDeblockVerEdge_VC1_scalar, 8, 8, 4, 0, {16, 32, 48}},
      {"VerEdgeLower", ownqxviDeblockVerEdgeLower_VC1, ownqxviDeblockVerEdgeLower_VC1_scalar, 8, 4, 4, -4, {16}},
      {"VerEdgeUpper", ownqxviDeblockVerEdgeUpper_VC1, ownqxviDeblockVerEdgeUpper_VC1_scalar, 8, 4, 4, 0, {32}},
  };
  for (const Kernel& k : kKernels)
    for (uint32_t f : k.flags)
      for (int32_t pq : {8, 31, 65536 + 12})
        for (const auto& range : {std::pair{0, 255}, std::pair{96, 120}}) {
          const std::vector<TwinArg> args = {twinInOut<uint8_t>(k.width, k.height).values(range.first, range.second)};
          auto call = [&](ownDeblockEdgeVC1Kernel* fn) {
            // The row offset is widened to a signed pointer difference before the multiplication,
            // so a negative y0 moves the pointer up by whole rows.
            return [&, fn](const TwinCall& c) { fn(c.p<uint8_t>(0) + k.x0 + static_cast<ptrdiff_t>(k.y0) * c.s(0), pq, c.s(0), f); };
          };
          EXPECT_TRUE(SweepTwins(std::string(k.name) + " flags " + std::to_string(f) + " pquant " + std::to_string(pq),
                                 args, call(k.scalar), call(k.simd), rng, TwinOptions(Coverage::Full)));
        }
  // The table slots, slot for slot.
  for (uint32_t s = 0; s < 4; ++s) {
    const std::vector<TwinArg> args = {twinInOut<uint8_t>(8, 8).values(96, 120)};
    auto call = [&](const std::array<ownDeblockEdgeVC1Kernel*, 4>& t) {
      // Slot s is called with s * 16, the flags that belong to it, since a kernel may rely on
      // being reached only with its own case. The plane stays 8 x 8 for each slot, so rows that a
      // slot must leave alone are compared as well.
      return [&t, s](const TwinCall& c) { t[s](c.p<uint8_t>(0) + 4, 12, c.s(0), s * 16); };
    };
    EXPECT_TRUE(SweepTwins("DeblockVerEdgeTable slot " + std::to_string(s), args, call(DeblockVerEdgeTable_VC1_scalar),
                           call(DeblockVerEdgeTable_VC1), rng, TwinOptions(Coverage::Full)));
  }
}

TEST(DeblockVC1, InterleavedKernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  const struct {
    const char* name;
    ownDeblockEdgeVC1C2Kernel *simd, *scalar;
    int x0, y0;
  } kKernels[] = {
      {"HorEdgeChroma_C2", ownqxviDeblockHorEdgeChroma_VC1_C2, ownqxviDeblockHorEdgeChroma_VC1_C2_scalar, 0, 4},
      {"VerEdgeChroma_C2", ownqxviDeblockVerEdgeChroma_VC1_C2, ownqxviDeblockVerEdgeChroma_VC1_C2_scalar, 8, 0},
  };
  // The pairs switch off neither channel, one channel, opposite segments of the two, or both
  // channels completely. In {1, 0xF1} bits 1 and 2 are clear on both sides, so the other bits are
  // present without disabling anything.
  const std::pair<uint32_t, uint32_t> kFlags[] = {{0, 0}, {6, 0}, {0, 6}, {2, 4}, {4, 2}, {1, 0xF1}, {6, 6}};
  for (const auto& k : kKernels)
    for (const auto& f : kFlags)
      for (int32_t pq : {8, 31})
        for (const auto& range : {std::pair{0, 255}, std::pair{96, 120}}) {
          const std::vector<TwinArg> args = {twinInOut<uint8_t>(16, 8).values(range.first, range.second)};
          auto call = [&](ownDeblockEdgeVC1C2Kernel* fn) {
            return [&, fn](const TwinCall& c) {
              // The two flag words stay separate, U first and then V, as in the exports.
              fn(c.p<uint8_t>(0) + k.x0 + static_cast<ptrdiff_t>(k.y0) * c.s(0), pq, c.s(0), f.first, f.second);
            };
          };
          EXPECT_TRUE(SweepTwins(std::string(k.name) + " flags " + std::to_string(f.first) + "/" +
                                     std::to_string(f.second),
                                 args, call(k.scalar), call(k.simd), rng, TwinOptions(Coverage::Full)));
        }
}

}  // namespace
