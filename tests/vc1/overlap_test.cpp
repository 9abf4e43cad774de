// VC-1 overlap smoothing: the six exports against the standard's smoothing
// matrix on samples where the 16-bit forms are exact (every field mode and
// edge-flag combination of the luma entries), the worked examples, the
// saturation orders of each kernel on extreme samples, the pointer checks,
// and the four kernels against their scalar twins.
#include "vc1/overlap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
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

// The step is a byte distance and may be negative. Widening y to ptrdiff_t before the
// multiplication keeps the product out of 32-bit arithmetic.
uint8_t* rowAt(uint8_t* p, int32_t step, int y) { return p + static_cast<ptrdiff_t>(y) * step; }

// The enumerator order is also the index into kNames in kindName, so a new entry needs the same
// position in both, and a place in kKinds for the all-entry tests to reach it.
enum class Kind { ChromaHor, LumaHor, ChromaVer, LumaVer, HorP2C2, VerP2C2 };

bool horizontal(Kind k) { return k == Kind::ChromaHor || k == Kind::LumaHor || k == Kind::HorP2C2; }
bool interleaved(Kind k) { return k == Kind::HorP2C2 || k == Kind::VerP2C2; }
// Lines are counted per channel: an interleaved entry filters 8 for U and 8 for V, which linesOf
// visits in two passes.
int lineCount(Kind k) { return k == Kind::LumaHor || k == Kind::LumaVer ? 16 : 8; }

// An entry's buffers: sources 0, 1 (upper/left, lower/right; interleaved:
// U's, then V's as 2, 3) and the destination footprint.
struct Buffers {
  // A source holds just the two samples per line next to the edge, so it is n wide and 2 high for
  // a horizontal edge and 2 wide and n high for a vertical one. Steps and placements come from
  // rng, so a seed fixes the whole geometry.
  Buffers(Kind k, Rng& rng) : kind(k) {
    const int n = lineCount(k), planes = interleaved(k) ? 4 : 2;
    const int sw = horizontal(k) ? n : 2, sh = horizontal(k) ? 2 : n;
    // Four is the largest plane count, so emplace_back never has to reallocate and move planes
    // already built.
    src.reserve(4);
    for (int i = 0; i < planes; ++i) {
      // Steps are in bytes. Doubling the sample count plus its random padding keeps each row start
      // on a whole 16-bit sample, and the even placement offset does the same for the first row.
      const int32_t step = 2 * (sw + static_cast<int32_t>(rng.range(0, 9)));
      src.emplace_back(sw, sh, step, Placement::aligned(2 * static_cast<int>(rng.range(0, 31))));
    }
    // The footprint is four samples across the edge by the line count along it, with the width
    // doubled for UV pairs: 16x4 for luma horizontal, 4x16 for luma vertical, 16x4 and 8x8 for the
    // interleaved entries.
    const int dw = horizontal(k) ? n * (interleaved(k) ? 2 : 1) : (interleaved(k) ? 8 : 4);
    const int dh = horizontal(k) ? 4 : n;
    // The magnitude is at least dw, so rows never overlap. The random sign also covers
    // destinations whose rows run towards lower addresses.
    const int32_t ds = (dw + static_cast<int32_t>(rng.range(0, 20))) * (rng.coin() ? 1 : -1);
    dst.emplace_back(dw, dh, ds, Placement::aligned(static_cast<int>(rng.range(0, 63))));
  }
  Kind kind;
  std::vector<GuardedPlane<int16_t>> src;
  std::vector<GuardedPlane<uint8_t>> dst;  // one
  GuardedPlane<uint8_t>& d() { return dst[0]; }
  // The entries take the address of the first sample after the edge, not the footprint's corner.
  // They reach back from it by two rows, by two bytes, or by four bytes where U and V alternate.
  uint8_t* dstPointer() {
    return horizontal(kind) ? d().row(2) : d().row(0) + (interleaved(kind) ? 4 : 2);
  }
};

struct Args {
  int32_t fieldMode = 0;
  // The value 15 sets all four low flags, which turns on both halves of a luma edge. The chroma
  // calls pass neither member.
  uint32_t edgeFlags = 15;
};

// Calls the export that b.kind selects, with pointers and byte steps taken from the planes. The
// edge flags go to the two luma entries, and fieldMode to the vertical luma entry alone.
qxvStatus run(Buffers& b, const Args& a) {
  auto& s = b.src;
  uint8_t* p = b.dstPointer();
  const int32_t ds = b.d().step();
  switch (b.kind) {
    case Kind::ChromaHor:
      return qxviSmoothingChroma_HorEdge_VC1_16s8u_C1R(s[0].origin(), s[0].step(), s[1].origin(), s[1].step(), p, ds);
    case Kind::LumaHor:
      return qxviSmoothingLuma_HorEdge_VC1_16s8u_C1R(s[0].origin(), s[0].step(), s[1].origin(), s[1].step(), p, ds,
                                                     a.edgeFlags);
    case Kind::ChromaVer:
      return qxviSmoothingChroma_VerEdge_VC1_16s8u_C1R(s[0].origin(), s[0].step(), s[1].origin(), s[1].step(), p, ds);
    case Kind::LumaVer:
      return qxviSmoothingLuma_VerEdge_VC1_16s8u_C1R(s[0].origin(), s[0].step(), s[1].origin(), s[1].step(), p, ds,
                                                     a.fieldMode, a.edgeFlags);
    case Kind::HorP2C2:
      // Both U sources come before both V sources, which is the order Buffers::src stores them in.
      return qxviSmoothingChroma_HorEdge_VC1_16s8u_P2C2R(s[0].origin(), s[0].step(), s[1].origin(), s[1].step(),
                                                         s[2].origin(), s[2].step(), s[3].origin(), s[3].step(), p,
                                                         ds);
    case Kind::VerP2C2:
      return qxviSmoothingChroma_VerEdge_VC1_16s8u_P2C2R(s[0].origin(), s[0].step(), s[1].origin(), s[1].step(),
                                                         s[2].origin(), s[2].step(), s[3].origin(), s[3].step(), p,
                                                         ds);
  }
  // Reached just for a value outside the enumerators; it gives the function a result on that path
  // too.
  return qxvStatusOk;
}

// One filtered line: where its x and y live and its R.
struct Line {
  // The pointers run across the edge: 0 and 1 lie before it, 2 and 3 after it. They point into the
  // planes of a Buffers object and must not outlive it.
  int16_t* x[4];
  uint8_t* y[4];
  // The rounding term for y0 and y2 before the shift by 3; y1 and y3 take 7 - r0. For 0, 0, 4, 4
  // and r0 = 4, y0 is (4 + 4) >> 3 = 1 and y3 is (28 + 3) >> 3 = 3.
  int r0;
};

// Row of a 16-row block holding frame row r: itself in frame order; in
// field order the even rows in 0..7, the odd ones in 8..15.
int blockRow(bool field, int r) { return field ? (r & 1) * 8 + r / 2 : r; }

// The lines an entry filters, laid out from the entry's description.
std::vector<Line> linesOf(Buffers& b, const Args& a) {
  std::vector<Line> out;
  const Kind k = b.kind;
  const int n = lineCount(k);
  auto& s = b.src;
  // The first pass pairs sources 0 and 1 with the even destination bytes of a UV row, the second
  // pairs sources 2 and 3 with the odd ones.
  for (int ch = 0; ch < (interleaved(k) ? 2 : 1); ++ch) {
    GuardedPlane<int16_t>&s0 = s[2 * ch], &s1 = s[2 * ch + 1];
    const int pitch = interleaved(k) ? 2 : 1;
    for (int i = 0; i < n; ++i) {
      Line l{};
      if (horizontal(k)) {
        // Columns 0 to 7 are filtered if flag bit 0 or 1 is set, columns 8 to 15 if bit 2 or 3 is.
        // Flags of 4 therefore leave the first eight columns untouched, and flags of 16 leave all
        // of them so.
        if (k == Kind::LumaHor && !((i < 8 ? a.edgeFlags & 3u : a.edgeFlags & 12u))) continue;
        l = {{&s0.at(i, 0), &s0.at(i, 1), &s1.at(i, 0), &s1.at(i, 1)}, {}, 4 - (i & 1)};
        // V's column 3 of an interleaved row is at byte 2 * 3 + 1 = 7.
        for (int j = 0; j < 4; ++j) l.y[j] = &b.d().at(pitch * i + ch, j);
      } else {
        int lr = i, rr = i;
        if (k == Kind::LumaVer) {
          // No flags at all, or a fieldMode outside 0..3, means that no line is expected to
          // change. The call must still return OK, since matchesModel checks the status either
          // way.
          if (a.edgeFlags == 0 || a.fieldMode < 0 || a.fieldMode > 3) continue;
          // The split into halves applies to mode 0 alone. In modes 1 to 3 a nonzero edgeFlags
          // filters all 16 rows, even a value such as 16 whose low four bits are clear.
          if (a.fieldMode == 0 && !((i < 8 ? a.edgeFlags & 3u : a.edgeFlags & 12u))) continue;
          lr = blockRow(a.fieldMode >= 2, i);
          rr = blockRow(a.fieldMode == 1 || a.fieldMode == 3, i);
        }
        l = {{&s0.at(0, lr), &s0.at(1, lr), &s1.at(0, rr), &s1.at(1, rr)}, {}, 4 - (i & 1)};
        // The destination stays in frame order whatever the source arrangement, so line i writes
        // row i, and the parity of i also picks the rounding.
        for (int j = 0; j < 4; ++j) l.y[j] = &b.d().at(pitch * j + ch, i);
      }
      out.push_back(l);
    }
  }
  return out;
}

// Every footprint sample after the call: the expected value where a line
// writes it, its old value elsewhere.
template <class T>
::testing::AssertionResult compareFootprint(const char* what, const GuardedPlane<T>& p,
                                            const std::vector<T>& before, const std::map<const T*, int64_t>& want) {
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x) {
      // The map is keyed by sample address, so one map can serve several planes, and a sample
      // without an entry is one that must not change.
      const auto it = want.find(&p.at(x, y));
      // The snapshot is indexed row by row without step padding, hence width() and not the step.
      const int64_t expect = it != want.end() ? it->second : before[static_cast<size_t>(y * p.width() + x)];
      if (p.at(x, y) != expect)
        return ::testing::AssertionFailure() << what << " (" << x << ", " << y << ") is " << int64_t{p.at(x, y)}
                                             << ", expected " << expect;
    }
  // With the footprint correct, the result is that of the plane's own integrity check.
  return p.intact();
}

const char* kindName(Kind k) {
  static const char* const kNames[] = {"Chroma_HorEdge", "Luma_HorEdge", "Chroma_VerEdge", "Luma_VerEdge",
                                       "Chroma_HorEdge_P2C2R", "Chroma_VerEdge_P2C2R"};
  return kNames[static_cast<int>(k)];
}

// Runs the entry on buffers filled from [lo, hi] and checks every sample
// against the exact model: bytes clamp(y), and the 16-bit y written back by
// the vertical entries; nothing else changes.
::testing::AssertionResult matchesModel(Kind k, const Args& a, Rng& rng, int16_t lo, int16_t hi) {
  Buffers b(k, rng);
  for (auto& p : b.src) p.fillRandom(rng, lo, hi);
  b.d().fillRandom(rng, 0, 255);
  // Both snapshots have to be taken after the fill and before the call, as they define what an
  // untouched sample must still hold.
  std::vector<std::vector<int16_t>> srcBefore;
  for (const auto& p : b.src) srcBefore.push_back(p.snapshot());
  const std::vector<uint8_t> dstBefore = b.d().snapshot();
  std::map<const int16_t*, int64_t> wantSrc;
  std::map<const uint8_t*, int64_t> wantDst;
  // The expectations are worked out before the entry runs, because the vertical entries overwrite
  // the very source samples the model reads.
  for (const Line& l : linesOf(b, a)) {
    // Widening to 64 bits keeps the reference arithmetic free of the 16-bit limits under test.
    const int64_t x[4] = {*l.x[0], *l.x[1], *l.x[2], *l.x[3]};
    int64_t y[4];
    ref::overlapLine(x, l.r0, y);
    for (int j = 0; j < 4; ++j) {
      wantDst[l.y[j]] = y[j] < 0 ? 0 : (y[j] > 255 ? 255 : y[j]);
      // The value written back is the unclamped y: a y of 300 stores 255 in the destination but
      // 300 in the source. For horizontal entries the map stays empty, so the sources must come
      // back unchanged.
      if (!horizontal(k)) wantSrc[l.x[j]] = y[j];
    }
  }
  if (run(b, a) != qxvStatusOk) return ::testing::AssertionFailure() << "status";
  const std::string what = std::string(kindName(k)) + " fieldMode " + std::to_string(a.fieldMode) + " edgeFlags " +
                           std::to_string(a.edgeFlags);
  for (size_t i = 0; i < b.src.size(); ++i)
    if (auto r = compareFootprint((what + ", source " + std::to_string(i)).c_str(), b.src[i], srcBefore[i], wantSrc);
        !r)
      return r;
  return compareFootprint((what + ", destination").c_str(), b.d(), dstBefore, wantDst);
}

const Kind kKinds[] = {Kind::ChromaHor, Kind::LumaHor, Kind::ChromaVer, Kind::LumaVer, Kind::HorP2C2, Kind::VerP2C2};

TEST(OverlapVC1, MatchesTheStandardWhereTheFormsAreExact) {
  QXV_SEEDED_RNG(rng);
  for (Kind k : kKinds)
    for (int rep = 0; rep < 60; ++rep) {
      // No row of the matrix has absolute coefficients summing to more than 10, so 10 * 3276 + 4 =
      // 32764 still fits in 16 bits, while 3277 could overflow. The smaller limits leave more
      // results inside 0..255, where clamping doesn't hide a rounding error.
      const int16_t lim = rep % 3 == 0 ? 3276 : (rep % 3 == 1 ? 300 : 40);
      // The lower bound depends on rep % 2 and the upper on rep % 3, so six repetitions go through
      // all their pairings.
      ASSERT_TRUE(matchesModel(k, Args{}, rng, static_cast<int16_t>(rep % 2 ? -lim : -40), lim));
    }
}

// Every fieldMode (and some outside 0..3) with every edge-flag pattern: the
// rows laid out per arrangement, R = 4 on even frame rows.
TEST(OverlapVC1, LumaEntriesInEveryArrangement) {
  QXV_SEEDED_RNG(rng);
  // The last group has values with the low four bits clear but higher bits set. They tell a test
  // for any flag, as in modes 1 to 3, from a test of the low bits, as in mode 0.
  const uint32_t kFlags[] = {0, 1, 2, 3, 4, 8, 12, 5, 15, 16, 0x80000000u, 0xFFFFFFF0u, 0xFFFFFFFFu};
  for (int32_t fm : {0, 1, 2, 3, 4, -1, 1000})
    for (uint32_t f : kFlags)
      for (int rep = 0; rep < 4; ++rep) {
        ASSERT_TRUE(matchesModel(Kind::LumaVer, Args{fm, f}, rng, -3276, 3276));
        // The horizontal entry has no fieldMode, so running it once per flag pattern is enough.
        if (fm == 0) {
          ASSERT_TRUE(matchesModel(Kind::LumaHor, Args{0, f}, rng, -3276, 3276));
        }
      }
}

// Puts x on every line, runs the entry, and checks each line with rounding
// r0 against y: bytes clamp(y), and y itself written back by vertical
// entries.
void expectLines(Kind k, const int16_t x[4], int r0, const int64_t y[4], const std::string& what) {
  // A fixed seed gives the same steps and placements for a given kind on each call, so a failure
  // repeats.
  Rng rng(1);
  Buffers b(k, rng);
  // The default Args select all lines, and the pointers collected here serve both to store the
  // inputs and to read the results after the call.
  const std::vector<Line> lines = linesOf(b, Args{});
  for (const Line& l : lines)
    for (int j = 0; j < 4; ++j) *l.x[j] = x[j];
  // A fatal failure here leaves this helper only; the calling test carries on with its next case.
  ASSERT_EQ(run(b, Args{}), qxvStatusOk);
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    // One call filters lines of both roundings, so those of the other parity are skipped and need
    // a second call with their own y.
    if (l.r0 != r0) continue;
    for (int j = 0; j < 4; ++j) {
      const int64_t byte = y[j] < 0 ? 0 : (y[j] > 255 ? 255 : y[j]);
      EXPECT_EQ(*l.y[j], byte) << kindName(k) << ", " << what << ": line " << i << " y" << j;
      EXPECT_EQ(*l.x[j], horizontal(k) ? x[j] : y[j]) << kindName(k) << ", " << what << ": line " << i << " x" << j;
    }
  }
}

TEST(OverlapVC1, WorkedExamples) {
  // The last row shows that the shift rounds down: with R = 3, y0 is (-28 + 3) >> 3 = -25 >> 3 =
  // -4, where division toward zero would give -3.
  const struct {
    const char* what;
    int16_t x[4];
    int64_t even[4], odd[4];  // y with R = 4 and with R = 3
  } kExamples[] = {
      {"flat", {100, 100, 100, 100}, {100, 100, 100, 100}, {100, 100, 100, 100}},
      {"0, 0, 4, 4", {0, 0, 4, 4}, {1, 1, 3, 3}, {0, 1, 3, 4}},
      {"-20, -20, 20, 20", {-20, -20, 20, 20}, {-15, -10, 10, 15}, {-15, -10, 10, 15}},
      {"250, 250, 300, 300", {250, 250, 300, 300}, {256, 262, 288, 294}, {256, 263, 287, 294}},
      {"-4, 0, 0, 0 (floor)", {-4, 0, 0, 0}, {-3, 0, 0, -1}, {-4, 1, -1, 0}},
  };
  for (Kind k : kKinds)
    for (const auto& e : kExamples) {
      expectLines(k, e.x, 4, e.even, e.what);
      expectLines(k, e.x, 3, e.odd, e.what);
    }
}

// Outside -3276..3276 each kernel follows its own saturation order (R = 4):
// the 7x form with 7x as low16 (horizontal and vertical y1 orders differ),
// the difference form with d and e saturated.
TEST(OverlapVC1, SaturationOrdersOfEachForm) {
  // For 5000, 100, 100, 5000 the low 16 bits of 7 * 5000 are -30536, and (-30536 + 5000 + 4) >> 3
  // is -3192, while the difference form keeps 5000. For four times 4000, y2 stops at 32767 before
  // 4000 is subtracted, giving (28767 + 4) >> 3 = 3596.
  const struct {
    int16_t x[4];
    int64_t hor7[4], ver7[4], horDiff[4], verDiff[4];
  } kCases[] = {
      {{32767, 32767, 32767, 32767}, {4095, 4095, 0, 4095}, {4095, 4095, 0, 4095}, {32767, 32767, 32767, 32767},
       {32767, 32767, 32767, 32767}},
      {{-32768, -32768, -32768, -32768}, {-4096, -4096, 0, -4096}, {-4096, -4096, 0, -4096},
       {-32768, -32768, -32768, -32768}, {-32768, -32768, -32768, -32768}},
      {{-32768, 0, -32768, 32767}, {0, 0, -4096, -1}, {0, -1, -4096, -1}, {-28673, 0, -32768, 28671},
       {-28673, 0, -32768, 28671}},
      {{32767, -32768, 32767, -32768}, {-1, 0, 4095, 0}, {-1, -1, 4095, 0}, {28671, -28673, 28671, -28673},
       {28671, -32768, 32767, -28673}},
      {{4000, 4000, 4000, 4000}, {4000, 4000, 3596, 4000}, {4000, 4000, 3596, 4000}, {4000, 4000, 4000, 4000},
       {4000, 4000, 4000, 4000}},
      {{32767, 100, 100, 32767}, {4095, 12, 0, 4095}, {4095, 100, 0, 4095}, {32767, 100, 100, 32767},
       {32767, 100, 100, 32767}},
      {{-32768, 100, 100, -32768}, {-4096, 100, 100, -4096}, {-4096, 12, 100, -4096}, {-32768, 100, 100, -32768},
       {-32768, 100, 100, -32768}},
      {{5000, 100, 100, 5000}, {-3192, 100, 100, -3192}, {-3192, 100, 100, -3192}, {5000, 100, 100, 5000},
       {5000, 100, 100, 5000}},
      {{100, -32768, 32767, 100}, {100, 0, -1, 100}, {100, 12, -1, 100}, {100, -28673, 28671, 100},
       {100, -28673, 28671, 100}},
      {{32767, 32767, 32767, 31967}, {4095, 4095, 100, 4095}, {4095, 4095, 100, 4095}, {32667, 32667, 32767, 32067},
       {32667, 32667, 32767, 32067}},
  };
  for (const auto& c : kCases) {
    const std::string what = std::to_string(c.x[0]) + ", " + std::to_string(c.x[1]) + ", " + std::to_string(c.x[2]) +
                             ", " + std::to_string(c.x[3]);
    // The chroma and luma C1R entries share one set of values per direction. The two sets differ
    // in y1 alone, for example 12 against 100 for 32767, 100, 100, 32767.
    expectLines(Kind::ChromaHor, c.x, 4, c.hor7, what);
    expectLines(Kind::LumaHor, c.x, 4, c.hor7, what);
    expectLines(Kind::ChromaVer, c.x, 4, c.ver7, what);
    expectLines(Kind::LumaVer, c.x, 4, c.ver7, what);
    // The two difference columns part in a single case, 32767, -32768, 32767, -32768, where y1 and
    // y2 saturate differently.
    expectLines(Kind::HorP2C2, c.x, 4, c.horDiff, what);
    expectLines(Kind::VerP2C2, c.x, 4, c.verDiff, what);
  }
}

// Checks: each tested pointer null on its own gives -8 with nothing
// written, whatever the other arguments (edgeFlags 0 and a bad fieldMode
// included); the P2C2R entries test pDst before the V pointers.
TEST(OverlapVC1, NullPointersInOrder) {
  Rng rng(2);
  for (Kind k : kKinds)
    for (size_t nulled = 0; nulled < (interleaved(k) ? 5u : 3u); ++nulled)
      for (const Args& a : {Args{}, Args{0, 0}, Args{9, 15}}) {
        Buffers b(k, rng);
        // Flat sources of 1000 would smooth to 255 in the destination, so a store there shows up
        // against the fill of 7.
        for (auto& p : b.src) p.fill(1000);
        b.d().fill(7);
        // The tested pointers in order: the two (U) sources, the
        // destination (-1), the V sources.
        const int tableIndex[5] = {0, 1, -1, 2, 3};
        auto& s = b.src;
        const int idx = tableIndex[nulled];
        qxvStatus st;
        int16_t* p16[4] = {};
        // Slots past the sources of a C1R entry stay null, but those calls never read them.
        for (size_t i = 0; i < s.size(); ++i) p16[i] = static_cast<int>(i) == idx ? nullptr : s[i].origin();
        uint8_t* d = idx == -1 ? nullptr : b.dstPointer();
        const int32_t ds = b.d().step();
        switch (k) {
          case Kind::ChromaHor:
            st = qxviSmoothingChroma_HorEdge_VC1_16s8u_C1R(p16[0], s[0].step(), p16[1], s[1].step(), d, ds);
            break;
          case Kind::LumaHor:
            st = qxviSmoothingLuma_HorEdge_VC1_16s8u_C1R(p16[0], s[0].step(), p16[1], s[1].step(), d, ds,
                                                         a.edgeFlags);
            break;
          case Kind::ChromaVer:
            st = qxviSmoothingChroma_VerEdge_VC1_16s8u_C1R(p16[0], s[0].step(), p16[1], s[1].step(), d, ds);
            break;
          case Kind::LumaVer:
            st = qxviSmoothingLuma_VerEdge_VC1_16s8u_C1R(p16[0], s[0].step(), p16[1], s[1].step(), d, ds,
                                                         a.fieldMode, a.edgeFlags);
            break;
          case Kind::HorP2C2:
            st = qxviSmoothingChroma_HorEdge_VC1_16s8u_P2C2R(p16[0], s[0].step(), p16[1], s[1].step(), p16[2],
                                                             s[2].step(), p16[3], s[3].step(), d, ds);
            break;
          // Using default for the last kind makes sure that st is assigned on every path.
          default:
            st = qxviSmoothingChroma_VerEdge_VC1_16s8u_P2C2R(p16[0], s[0].step(), p16[1], s[1].step(), p16[2],
                                                             s[2].step(), p16[3], s[3].step(), d, ds);
            break;
        }
        EXPECT_EQ(st, qxvStatusMissingPointer) << kindName(k) << ", pointer " << nulled;
        for (const auto& p : b.src)
          for (int16_t v : p.snapshot()) ASSERT_EQ(v, 1000) << kindName(k);
        for (uint8_t v : b.d().snapshot()) ASSERT_EQ(v, 7) << kindName(k);
      }
}

// ---------------------------------------------------------------------------
// Kernels against their twins: sources at any byte address and over the
// whole 16-bit range, destinations rows -2..+1 (bytes -2..+1 and -4..+3).

TEST(OverlapVC1, KernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  const TwinOptions full(Coverage::Full);
  {
    // The position in this list is the index that c.p and c.s take in the call below.
    const std::vector<TwinArg> args = {twinIn<int16_t>(8, 2).unalignedElements(),
                                       twinIn<int16_t>(8, 2).unalignedElements(), twinOut<uint8_t>(8, 4)};
    auto call = [](ownSmoothingHorEdgeC1Kernel* k) {
      return [k](const TwinCall& c) {
        // The output plane begins two rows above the edge, so the kernel gets row 2 and may touch
        // the whole plane but nothing outside it.
        k(c.p<int16_t>(0), c.s(0), c.p<int16_t>(1), c.s(1), rowAt(c.p<uint8_t>(2), c.s(2), 2), c.s(2));
      };
    };
    EXPECT_TRUE(SweepTwins("SmoothingHorEdge_C1R", args, call(ownqxviSmoothingHorEdge_VC1_16s8u_C1R_scalar),
                           call(ownqxviSmoothingHorEdge_VC1_16s8u_C1R), rng, full));
  }
  {
    std::vector<TwinArg> args;
    for (int i = 0; i < 4; ++i) args.push_back(twinIn<int16_t>(8, 2).unalignedElements());
    args.push_back(twinOut<uint8_t>(16, 4));
    auto call = [](ownSmoothingHorEdgeP2C2Kernel* k) {
      return [k](const TwinCall& c) {
        k(c.p<int16_t>(0), c.s(0), c.p<int16_t>(1), c.s(1), c.p<int16_t>(2), c.s(2), c.p<int16_t>(3), c.s(3),
          rowAt(c.p<uint8_t>(4), c.s(4), 2), c.s(4));
      };
    };
    EXPECT_TRUE(SweepTwins("SmoothingHorEdge_P2C2R", args, call(ownqxviSmoothingHorEdge_VC1_16s8u_P2C2R_scalar),
                           call(ownqxviSmoothingHorEdge_VC1_16s8u_P2C2R), rng, full));
  }
  for (int32_t mode : {0, 1, 2}) {
    // The vertical kernels write their 16-bit results back, so the sources are declared in-out
    // here, unlike the read-only ones of the horizontal sweeps.
    const std::vector<TwinArg> args = {twinInOut<int16_t>(2, 8).unalignedElements(),
                                       twinInOut<int16_t>(2, 8).unalignedElements(), twinOut<uint8_t>(4, 8)};
    auto call = [mode](ownSmoothingVerEdgeC1Kernel* k) {
      return [k, mode](const TwinCall& c) {
        k(c.p<int16_t>(0), c.s(0), c.p<int16_t>(1), c.s(1), c.p<uint8_t>(2) + 2, c.s(2), mode);
      };
    };
    EXPECT_TRUE(SweepTwins("SmoothingVerEdge_C1R mode " + std::to_string(mode), args,
                           call(ownqxviSmoothingVerEdge_VC1_16s8u_C1R_scalar),
                           call(ownqxviSmoothingVerEdge_VC1_16s8u_C1R), rng, full));
  }
  {
    std::vector<TwinArg> args;
    for (int i = 0; i < 4; ++i) args.push_back(twinInOut<int16_t>(2, 8).unalignedElements());
    args.push_back(twinOut<uint8_t>(8, 8));
    auto call = [](ownSmoothingVerEdgeP2C2Kernel* k) {
      return [k](const TwinCall& c) {
        // Four bytes are two UV pairs, which puts the edge in the middle of the 8-byte rows.
        k(c.p<int16_t>(0), c.s(0), c.p<int16_t>(1), c.s(1), c.p<int16_t>(2), c.s(2), c.p<int16_t>(3), c.s(3),
          c.p<uint8_t>(4) + 4, c.s(4));
      };
    };
    EXPECT_TRUE(SweepTwins("SmoothingVerEdge_P2C2R", args, call(ownqxviSmoothingVerEdge_VC1_16s8u_P2C2R_scalar),
                           call(ownqxviSmoothingVerEdge_VC1_16s8u_P2C2R), rng, full));
  }
}

}  // namespace
