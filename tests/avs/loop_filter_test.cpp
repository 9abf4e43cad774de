// AVS deblocking: the four exports against the standard's normal and strong
// filters over every strength combination, random and edge-like planes and
// threshold boundaries, in guarded memory at the stated read window (rows
// or columns -3 .. 10 for luma, -3 .. 2 for chroma), with exact, wider and
// negative steps; the hand-worked rounding and strong examples; the record
// unchanged; kernels against their twins; check orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "avs/loop_filter.h"
#include "qxvmd.h"
#include "support/avs_deblock_ref.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::kGuardPlacements;
using qxvtest::Rng;

using Export = qxvStatus(const qxvDeblockParams*);

struct Filter {
  const char* name;
  Export* fn;
  ownDeblockKernel_AVS* kernel;
  ownDeblockKernel_AVS* twin;
  bool luma, vertical;
  // The read window and where pSrcDst lies in it.
  int width() const { return vertical ? (luma ? 16 : 6) : (luma ? 16 : 8); }
  int height() const { return vertical ? (luma ? 16 : 8) : (luma ? 14 : 6); }
  int ox() const { return vertical ? 3 : 0; }
  int oy() const { return vertical ? 0 : 3; }
};

const Filter kFilters[] = {
    {"luma horizontal", qxviFilterDeblockingLuma_HorEdge_AVS_8u_C1IR, ownqxviDeblockEdge_AVS<true, false>,
     ownqxviDeblockEdge_AVS_scalar<true, false>, true, false},
    {"luma vertical", qxviFilterDeblockingLuma_VerEdge_AVS_8u_C1IR, ownqxviDeblockEdge_AVS<true, true>,
     ownqxviDeblockEdge_AVS_scalar<true, true>, true, true},
    {"chroma horizontal", qxviFilterDeblockingChroma_HorEdge_AVS_8u_C1IR, ownqxviDeblockEdge_AVS<false, false>,
     ownqxviDeblockEdge_AVS_scalar<false, false>, false, false},
    {"chroma vertical", qxviFilterDeblockingChroma_VerEdge_AVS_8u_C1IR, ownqxviDeblockEdge_AVS<false, true>,
     ownqxviDeblockEdge_AVS_scalar<false, true>, false, true},
};

struct Thresholds {
  uint8_t alpha[2], beta[2], tc[2], bs[4];
};

// Fills the window with lines that straddle an edge: a base level on each
// side (a step below 40) with small noise, so that most lines are filtered.
void fillEdgeLike(const GuardedPlane<uint8_t>& w, Rng& rng) {
  const int base = static_cast<int>(rng.range(0, 255)), stepSize = static_cast<int>(rng.range(-40, 40));
  w.forEach([&](int x, int y, uint8_t& v) {
    const bool after = (x + y) & 8 ? rng.coin() : ((x >= 3) || (y >= 3));
    v = static_cast<uint8_t>(std::clamp<int64_t>(base + (after ? stepSize : 0) + rng.range(-4, 4), 0, 255));
  });
}

// Runs the export on the window (guarded at `pl`, row step `step`) and
// compares the whole window with the model; checks the record is unchanged.
::testing::AssertionResult filters(const Filter& f, const std::vector<uint8_t>& content, const Thresholds& t,
                                   int step, qxvtest::Placement pl, const std::string& what) {
  const int w = f.width(), h = f.height();
  GuardedPlane<uint8_t> win(w, h, step, pl);
  win.forEach([&](int x, int y, uint8_t& v) { v = content[static_cast<size_t>(y) * w + x]; });
  std::vector<uint8_t> want = content;
  qxvtest::avsDeblockRef(want.data() + f.oy() * w + f.ox(), w, f.luma, f.vertical, t.alpha, t.beta, t.tc, t.bs);
  qxvDeblockParams r{win.row(f.oy()) + f.ox(), step, t.alpha, t.beta, t.tc, t.bs};
  const qxvDeblockParams before = r;
  if (const qxvStatus st = f.fn(&r); st != qxvStatusOk) return ::testing::AssertionFailure() << what << ": " << st;
  if (std::memcmp(&r, &before, sizeof r) != 0) return ::testing::AssertionFailure() << what << ": record written";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (win.at(x, y) != want[static_cast<size_t>(y) * w + x])
        return ::testing::AssertionFailure() << what << ": sample (" << x - f.ox() << ", " << y - f.oy() << ") is "
                                             << int(win.at(x, y)) << ", want " << int(want[y * w + x]);
  if (auto r2 = win.intact(); !r2) return ::testing::AssertionFailure() << what << ": " << r2.message();
  return ::testing::AssertionSuccess();
}

std::string describe(const Thresholds& t) {
  return "alpha " + std::to_string(t.alpha[0]) + "/" + std::to_string(t.alpha[1]) + " beta " +
         std::to_string(t.beta[0]) + "/" + std::to_string(t.beta[1]) + " tc " + std::to_string(t.tc[0]) + "/" +
         std::to_string(t.tc[1]) + " bs " + std::to_string(t.bs[0]) + std::to_string(t.bs[1]) +
         std::to_string(t.bs[2]) + std::to_string(t.bs[3]);
}

TEST(AvsDeblock, EveryStrengthCombinationMatchesTheStandard) {
  QXV_SEEDED_RNG(rng);
  for (const Filter& f : kFilters)
    for (int combo = 0; combo < 81; ++combo)
      for (int rep = 0; rep < 8; ++rep) {
        Thresholds t{};
        for (int i = 0, c = combo; i < 4; ++i, c /= 3) t.bs[i] = static_cast<uint8_t>(c % 3);
        for (int e = 0; e < 2; ++e) {
          // Boundaries in turn: alpha 0, beta 0, tc 0; else random.
          t.alpha[e] = static_cast<uint8_t>(rep == 1 ? 0 : rng.range(0, rep < 4 ? 64 : 255));
          t.beta[e] = static_cast<uint8_t>(rep == 2 ? 0 : rng.range(0, rep < 4 ? 24 : 255));
          t.tc[e] = static_cast<uint8_t>(rep == 3 ? 0 : rng.range(0, rep < 6 ? 12 : 255));
        }
        const int w = f.width(), h = f.height();
        std::vector<uint8_t> content(static_cast<size_t>(w) * h);
        GuardedPlane<uint8_t> tmp(w, h, w);
        if (rep & 4) {
          tmp.fillRandom(rng, 0, 255);
        } else {
          fillEdgeLike(tmp, rng);
        }
        tmp.forEach([&](int x, int y, uint8_t& v) { content[static_cast<size_t>(y) * w + x] = v; });
        const int steps[] = {w, -w, w + 16, -(w + 5)};
        const int step = steps[rep & 3];
        EXPECT_TRUE(filters(f, content, t, step, kGuardPlacements[combo & 1],
                            std::string(f.name) + " " + describe(t) + " step " + std::to_string(step)));
      }
}

// Lines built at the thresholds: |p0 - q0| at alpha (not filtered) and one
// below, |p1 - p0| and |q1 - q0| at beta and one below, |p0 - q0| at
// (alpha >> 2) + 2 for the strong filter, against the model.
TEST(AvsDeblock, StrictThresholds) {
  QXV_SEEDED_RNG(rng);
  for (const Filter& f : kFilters)
    for (const int strength : {1, 2})
      for (int rep = 0; rep < 64; ++rep) {
        Thresholds t{};
        std::fill(std::begin(t.bs), std::end(t.bs), static_cast<uint8_t>(strength));
        const int alpha = static_cast<int>(rng.range(4, 60)), beta = static_cast<int>(rng.range(2, 20));
        std::fill(std::begin(t.alpha), std::end(t.alpha), static_cast<uint8_t>(alpha));
        std::fill(std::begin(t.beta), std::end(t.beta), static_cast<uint8_t>(beta));
        std::fill(std::begin(t.tc), std::end(t.tc), static_cast<uint8_t>(rng.range(0, 6)));
        const int w = f.width(), h = f.height();
        std::vector<uint8_t> content(static_cast<size_t>(w) * h);
        // Per line: a jump at the edge of alpha, alpha - 1, (alpha >> 2) + 2
        // or + 1, with neighbours beta or beta - 1 away.
        const int n = f.luma ? 16 : 8;
        for (int l = 0; l < n; ++l) {
          const int jumps[] = {alpha, alpha - 1, (alpha >> 2) + 2, (alpha >> 2) + 1};
          const int jump = jumps[rng.range(0, 3)];
          const int base = 100;
          const int v[6] = {base - static_cast<int>(rng.range(beta - 1, beta)) * (rng.coin() ? 1 : -1),
                            base + static_cast<int>(rng.range(beta - 1, beta)), base, base + jump,
                            base + jump - static_cast<int>(rng.range(beta - 1, beta)),
                            base + jump + static_cast<int>(rng.range(beta - 1, beta)) * (rng.coin() ? 1 : -1)};
          for (const int at : {0, 8}) {
            if (!f.luma && at == 8) continue;
            for (int k = 0; k < 6; ++k) {
              const int x = f.vertical ? f.ox() + at + k - 3 : l, y = f.vertical ? l : f.oy() + at + k - 3;
              content[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(v[k]);
            }
          }
        }
        EXPECT_TRUE(filters(f, content, t, w, kGuardPlacements[rep & 1], std::string(f.name) + " " + describe(t)));
      }
}

// The hand-worked lines of one segment, on every filter: the line's samples
// p2 .. q2 and what p1 .. q1 become.
TEST(AvsDeblock, HandWorkedLines) {
  struct Case {
    const char* what;
    int bs, alpha, beta, tc;
    int in[6];
    int lumaOut[4], chromaOut[4];  // p1, p0, q0, q1
  };
  const Case cases[] = {
      // (-15 - 2 + 4) >> 3 = -2 (floor): P0 = 78, Q0 = 77; then P1 from
      // (3 (78 - 79) + (75 - 77) + 4) >> 3 = -1 -> 78; |q2 - q0| = 8 is not
      // below beta, so q1 stays.
      {"normal rounding", 1, 40, 8, 2, {75, 79, 80, 75, 81, 83}, {78, 78, 77, 81}, {79, 78, 77, 81}},
      {"strong", 2, 40, 8, 0, {100, 102, 104, 110, 111, 112}, {105, 105, 109, 109}, {102, 105, 109, 111}},
      // |p0 - q0| = 12 = (40 >> 2) + 2: the weaker forms, p1 and q1 kept:
      // P0 = (204 + 104 + 116 + 2) >> 2 = 106, Q0 = (234 + 116 + 104 + 2) >> 2
      // = 114.
      {"strong at the small bound", 2, 40, 8, 0, {100, 102, 104, 116, 117, 118}, {102, 106, 114, 117},
       {102, 106, 114, 117}},
      {"alpha reached", 1, 6, 8, 4, {100, 102, 104, 110, 111, 112}, {102, 104, 110, 111}, {102, 104, 110, 111}},
      {"tc 0", 1, 40, 8, 0, {75, 79, 80, 75, 81, 83}, {79, 80, 75, 81}, {79, 80, 75, 81}},
  };
  for (const Filter& f : kFilters)
    for (const Case& c : cases) {
      const int w = f.width(), h = f.height();
      GuardedPlane<uint8_t> win(w, h, w);
      win.fill(0);
      const int n = f.luma ? 16 : 8;
      auto at = [&](int l, int k) -> uint8_t& {
        return f.vertical ? win.at(f.ox() + k, l) : win.at(l, f.oy() + k);
      };
      for (int l = 0; l < n; ++l)
        for (int k = 0; k < 6; ++k) at(l, k - 3) = static_cast<uint8_t>(c.in[k]);
      const uint8_t alpha[2] = {static_cast<uint8_t>(c.alpha), 0}, beta[2] = {static_cast<uint8_t>(c.beta), 0},
                    tc[2] = {static_cast<uint8_t>(c.tc), 0}, bs[4] = {static_cast<uint8_t>(c.bs),
                                                                      static_cast<uint8_t>(c.bs),
                                                                      static_cast<uint8_t>(c.bs),
                                                                      static_cast<uint8_t>(c.bs)};
      // Internal edge: alpha 0 leaves it alone.
      const qxvDeblockParams r{win.row(f.oy()) + f.ox(), w, alpha, beta, tc, bs};
      ASSERT_EQ(f.fn(&r), qxvStatusOk);
      const int* want = f.luma ? c.lumaOut : c.chromaOut;
      for (int l = 0; l < n; ++l)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(at(l, k - 2), want[k]) << f.name << ", " << c.what << ", line " << l;
    }
}

// Segment rules: pairs (2, 1) and (2, 0) take the normal filter; the
// vertical chroma filter ignores pBS[1] and pBS[3]; all strengths 0 touch
// nothing (the window then need not exist beyond pSrcDst: a null-free
// record whose pointer is the only sample of a guarded byte).
TEST(AvsDeblock, SegmentRules) {
  QXV_SEEDED_RNG(rng);
  for (const Filter& f : kFilters) {
    const int w = f.width(), h = f.height();
    std::vector<uint8_t> content(static_cast<size_t>(w) * h, 100);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((f.vertical ? x - f.ox() : y - f.oy()) >= 0) content[static_cast<size_t>(y) * w + x] = 110;
    Thresholds t{{40, 40}, {8, 8}, {3, 3}, {2, 1, 2, 0}};
    EXPECT_TRUE(filters(f, content, t, w, kGuardPlacements[0], std::string(f.name) + " (2, 1, 2, 0)"));
    // Normal filter expected where the strength is 2 but its partner is not:
    // P0 = 100 + 3 (tc) on the lines of the first segment.
    GuardedPlane<uint8_t> win(w, h, w);
    win.forEach([&](int x, int y, uint8_t& v) { v = content[static_cast<size_t>(y) * w + x]; });
    const qxvDeblockParams r{win.row(f.oy()) + f.ox(), w, t.alpha, t.beta, t.tc, t.bs};
    ASSERT_EQ(f.fn(&r), qxvStatusOk);
    EXPECT_EQ(f.vertical ? win.at(f.ox() - 1, 0) : win.at(0, f.oy() - 1), 103) << f.name;
    if (!f.luma && f.vertical) {
      Thresholds odd{{40, 40}, {8, 8}, {3, 3}, {0, 1, 0, 1}};
      EXPECT_TRUE(filters(f, content, odd, w, kGuardPlacements[1], std::string(f.name) + " (0, 1, 0, 1)"));
      win.forEach([&](int x, int y, uint8_t& v) { v = content[static_cast<size_t>(y) * w + x]; });
      const qxvDeblockParams r2{win.row(f.oy()) + f.ox(), w, odd.alpha, odd.beta, odd.tc, odd.bs};
      ASSERT_EQ(f.fn(&r2), qxvStatusOk);
      win.forEach([&](int x, int y, uint8_t& v) { EXPECT_EQ(v, content[static_cast<size_t>(y) * w + x]); });
    }
    for (const qxvtest::Placement pl : kGuardPlacements) {
      GuardedPlane<uint8_t> one(1, 1, 1, pl);
      one.fill(7);
      const uint8_t zero[4] = {}, thr[2] = {255, 255};
      const qxvDeblockParams r0{one.origin(), static_cast<int32_t>(rng.range(-100000, 100000)), thr, thr, thr, zero};
      EXPECT_EQ(f.fn(&r0), qxvStatusOk);
      EXPECT_EQ(one.at(0, 0), 7);
    }
  }
}

TEST(AvsDeblock, KernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  for (const Filter& f : kFilters)
    for (const int small : {0, 1}) {
      const int ox = f.ox(), oy = f.oy();
      const std::vector<qxvtest::TwinArg> args = {
          qxvtest::twinInOut<uint8_t>(f.width(), f.height()),
          qxvtest::twinIn<uint8_t>(2).values(0, small ? 48 : 255),
          qxvtest::twinIn<uint8_t>(2).values(0, small ? 16 : 255),
          qxvtest::twinIn<uint8_t>(2).values(0, small ? 8 : 255),
          qxvtest::twinIn<uint8_t>(4).values(0, 2)};
      auto call = [&](ownDeblockKernel_AVS* k) {
        return [=](const qxvtest::TwinCall& c) {
          k(c.p<uint8_t>(0) + oy * c.s(0) + ox, c.s(0), c.p<uint8_t>(1), c.p<uint8_t>(2), c.p<uint8_t>(3),
            c.p<uint8_t>(4));
        };
      };
      EXPECT_TRUE(qxvtest::SweepTwins(std::string(f.name) + (small ? " small thresholds" : ""), args, call(f.twin),
                                      call(f.kernel), rng));
    }
}

TEST(AvsDeblock, ChecksInOrder) {
  uint8_t plane[32 * 32] = {}, a[2] = {1, 1}, bs[4] = {1, 1, 1, 1};
  struct Case {
    const char* what;
    int nulls;  // bit 0 record, 1 pSrcDst, 2 pAlpha, 3 pBeta, 4 pThresholds, 5 pBS
    qxvStatus want;
  };
  const Case cases[] = {
      {"null record", 1 | 62, qxvStatusMissingPointer}, {"null pSrcDst", 2 | 60, qxvStatusMissingPointer},
      {"null pAlpha", 4 | 56, qxvStatusMissingPointer}, {"null pBeta", 8 | 48, qxvStatusMissingPointer},
      {"null pThresholds", 16 | 32, qxvStatusMissingPointer}, {"null pBS", 32, qxvStatusMissingPointer},
      {"all set", 0, qxvStatusOk},
  };
  for (const Filter& f : kFilters)
    for (const Case& c : cases) {
      qxvDeblockParams r{plane + 4 * 32 + 4, 32, a, a, a, bs};
      if (c.nulls & 2) r.pSrcDst = nullptr;
      if (c.nulls & 4) r.pAlpha = nullptr;
      if (c.nulls & 8) r.pBeta = nullptr;
      if (c.nulls & 16) r.pThresholds = nullptr;
      if (c.nulls & 32) r.pBS = nullptr;
      EXPECT_EQ(f.fn(c.nulls & 1 ? nullptr : &r), c.want) << f.name << ", " << c.what;
    }
}

}  // namespace
