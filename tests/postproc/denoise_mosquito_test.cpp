// Mosquito denoiser: the block analysis on the worked windows and against
// the model, the four pixel filters against sorting models, the whole
// export against a whole-picture model on random and ringing (8x8 blocks
// with sharp edges) pictures, the block-grid table, regions 5 to 11 wide or
// high (the grid's windows reach map entry 19), the kept behaviours, the
// check order and the allocation failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "postproc/denoise_mosquito.h"
#include "qxvmd.h"
#include "support/denoise_ref.h"
#include "support/fake_core.h"
#include "support/guarded.h"
#include "support/rng.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::denoiseref;

struct StateHolder {
  qxvDenoiseMosquitoState* s = nullptr;
  StateHolder(int w, int h) { EXPECT_EQ(qxviFilterDenoiseMosquitoInitAlloc_8u_C1(&s, {w, h}), qxvStatusOk); }
  ~StateHolder() {
    if (s) {
      EXPECT_EQ(qxviFilterDenoiseMosquitoFree_8u_C1(s), qxvStatusOk);
    }
  }
};

// The analysis of one window pair through the state's work area, with the
// block's map part in a 14x14 map (block pixel (0, 0) at entry (2, 2)).
struct Analysed {
  int32_t entry[kMosquitoFields] = {};
  uint8_t map[14 * 14] = {};
  uint8_t smoothed[144];
  int mapAt(int i, int j) const { return map[(i + 2) * 14 + j + 2]; }
};
Analysed analyse(const qxvDenoiseMosquitoState& s, const uint8_t* cur, const uint8_t* prev) {
  Analysed a;
  std::memcpy(s.curWindow, cur, 144);
  std::memcpy(s.prevWindow, prev, 144);
  ownqxviMosquitoAnalyseWindows_8u(s, a.map + 2 * 14 + 2, 14, a.entry);
  std::memcpy(a.smoothed, s.curWindow, 144);
  return a;
}

TEST(DenoiseMosquito, AnalysisExamples) {
  StateHolder st(16, 16);
  uint8_t flat[144], step[144];
  std::fill(flat, flat + 144, uint8_t{77});
  for (int i = 0; i < 144; ++i) step[i] = i % 12 < 6 ? 100 : 200;

  // A constant window: flat, no edge, no map entry.
  const Analysed c = analyse(*st.s, flat, flat);
  EXPECT_EQ(c.entry[kMosquitoMoving], 0);
  EXPECT_EQ(c.entry[kMosquitoFlat], 1);
  EXPECT_EQ(c.entry[kMosquitoEdge], 0);
  EXPECT_EQ(c.entry[kMosquitoStrong], 0);
  for (uint8_t v : c.map) EXPECT_EQ(v, 0);

  // The 100/200 step: the in-place order pushes the step to the right.
  const Analysed a = analyse(*st.s, step, step);
  const int rows2to8[12] = {100, 100, 100, 100, 100, 128, 179, 194, 198, 199, 199, 200};
  const int row1[12] = {100, 100, 100, 100, 100, 125, 179, 196, 199, 199, 199, 200};
  for (int c2 = 0; c2 < 12; ++c2) {
    EXPECT_EQ(a.smoothed[12 + c2], row1[c2]) << "row 1 column " << c2;
    for (int r = 2; r <= 8; ++r) EXPECT_EQ(a.smoothed[r * 12 + c2], rows2to8[c2]) << "row " << r << " column " << c2;
  }
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      const int want = j >= 2 && j <= 6 ? 2 : j == 1 ? 1 : 0;
      EXPECT_EQ(a.mapAt(i, j), want) << "block pixel " << i << "," << j;
    }
  // Column 1 of the row above the block is marked by the edge pixels below.
  EXPECT_EQ(a.map[1 * 14 + 2 + 3], 1);
  EXPECT_EQ(a.entry[kMosquitoEdge], 1);
  EXPECT_EQ(a.entry[kMosquitoStrong], 1);
  EXPECT_EQ(a.entry[kMosquitoFlat], 0);
  EXPECT_EQ(a.entry[kMosquitoMoving], 0);

  // Motion: exactly motionCountThreshold (2) pixels moved by more than 16
  // leave the flag clear, a third sets it; moves of 16 do not count, and
  // the ring outside the block proper is not looked at.
  struct Motion {
    std::vector<std::pair<int, int>> moved;  // window position, difference
    int want;
  };
  const Motion motions[] = {{{{26, 17}, {90, -40}}, 0},
                            {{{26, 17}, {90, -40}, {117, 255}}, 1},
                            {{{26, 16}, {90, -16}, {117, 16}, {50, 16}}, 0},
                            {{{0, 100}, {11, 100}, {13, 100}, {143, 100}, {26, 17}}, 0}};
  for (const Motion& m : motions) {
    uint8_t prev[144];
    std::fill(prev, prev + 144, uint8_t{120});
    uint8_t cur[144];
    std::copy(prev, prev + 144, cur);
    for (auto [at, d] : m.moved) cur[at] = static_cast<uint8_t>(std::clamp(120 + d, 0, 255));
    EXPECT_EQ(analyse(*st.s, cur, prev).entry[kMosquitoMoving], m.want) << m.moved.size() << " moved";
  }
}

TEST(DenoiseMosquito, AnalysisMatchesModel) {
  QXV_SEEDED_RNG(rng);
  StateHolder st(16, 16);
  for (int n = 0; n < 400; ++n) {
    uint8_t cur[144], prev[144];
    const int lo = n % 3 == 0 ? 0 : 100, hi = n % 3 == 0 ? 255 : 100 + n % 40;
    for (int i = 0; i < 144; ++i) {
      cur[i] = static_cast<uint8_t>(rng.range(lo, hi));
      prev[i] = n % 2 ? cur[i] : static_cast<uint8_t>(std::clamp<int64_t>(cur[i] + rng.range(-30, 30), 0, 255));
    }
    if (n % 5 == 1)  // a sharp step at a random column
      for (int i = 0; i < 144; ++i) cur[i] = static_cast<uint8_t>(cur[i] / 4 + (i % 12 > n % 10 ? 180 : 20));
    const Analysed a = analyse(*st.s, cur, prev);
    const ref::MosquitoBlock b = ref::mosquitoAnalyse(cur, prev);
    ASSERT_EQ(std::vector<uint8_t>(a.smoothed, a.smoothed + 144), std::vector<uint8_t>(b.smoothed, b.smoothed + 144))
        << n;
    EXPECT_EQ(a.entry[kMosquitoMoving], b.moving) << n;
    EXPECT_EQ(a.entry[kMosquitoFlat], b.flat) << n;
    EXPECT_EQ(a.entry[kMosquitoEdge], b.edge) << n;
    EXPECT_EQ(a.entry[kMosquitoStrong], b.strong) << n;
    // Inside the block: 2 for edges, else 1 when the right or lower
    // neighbour (in the block) is an edge.
    auto edge = [&](int i, int j) { return i < 8 && j < 8 && b.gradient[i][j] > 12; };
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j) {
        if (!edge(i, j) && (i == 7 || j == 7)) continue;  // their neighbours lie in other blocks
        const int want = edge(i, j) ? 2 : edge(i, j + 1) || edge(i + 1, j) ? 1 : 0;
        ASSERT_EQ(a.mapAt(i, j), want) << n << ": " << i << "," << j;
      }
  }
}

TEST(DenoiseMosquito, FiltersMatchSortingModels) {
  QXV_SEEDED_RNG(rng);
  for (int n = 0; n < 300; ++n) {
    uint8_t cur[144], prev[144];
    const int lo = n % 2 ? 0 : 90, hi = n % 2 ? 255 : 110;
    for (int i = 0; i < 144; ++i) cur[i] = static_cast<uint8_t>(rng.range(lo, hi)), prev[i] = static_cast<uint8_t>(rng.range(lo, hi));
    if (n % 7 == 0) std::fill(cur, cur + 144, uint8_t{255}), std::fill(prev, prev + 144, uint8_t{255});
    for (int r = 2; r <= 9; ++r)
      for (int c = 2; c <= 9; ++c) {
        ASSERT_EQ(ownqxviMosquitoPixelSmooth_8u(cur, r, c), ref::mosquitoSmooth(cur, r, c)) << n << " " << r << "," << c;
        ASSERT_EQ(ownqxviMosquitoPixelMedian_8u(cur, r, c), ref::mosquitoMedian(cur, r, c)) << n << " " << r << "," << c;
        ASSERT_EQ(ownqxviMosquitoPixelMedianMix_8u(cur, prev, r, c), ref::mosquitoMedianMix(cur, prev, r, c))
            << n << " " << r << "," << c;
        ASSERT_EQ(ownqxviMosquitoPixelMeanMix_8u(cur, prev, r, c), ref::mosquitoMeanMix(cur, prev, r, c))
            << n << " " << r << "," << c;
      }
  }
}

TEST(DenoiseMosquito, FilterExamples) {
  uint8_t cur[144], prev[144];
  for (int v : {0, 1, 100, 255}) {
    std::fill(cur, cur + 144, uint8_t(v)), std::fill(prev, prev + 144, uint8_t(v));
    EXPECT_EQ(ownqxviMosquitoPixelSmooth_8u(cur, 5, 5), v);
    EXPECT_EQ(ownqxviMosquitoPixelMedian_8u(cur, 2, 9), v);
    EXPECT_EQ(ownqxviMosquitoPixelMedianMix_8u(cur, prev, 9, 2), v);
    EXPECT_EQ(ownqxviMosquitoPixelMeanMix_8u(cur, prev, 9, 9), v);
  }
  // MeanMix drops each neighbourhood's lower-right pixel: with cur(p + (1, 1))
  // = 0, ac(p) = 100, the lower-right diagonal's ac = 700 >> 3 = 87, the
  // rest 100: the median of seven is 100.
  std::fill(cur, cur + 144, uint8_t{100}), std::fill(prev, prev + 144, uint8_t{100});
  cur[6 * 12 + 6] = 0;
  EXPECT_EQ(ownqxviMosquitoPixelMeanMix_8u(cur, prev, 5, 5), 100);
  // A zero at p in both windows lowers six of the seven values to 87; only
  // the upper-left diagonal's neighbourhood has p as its lower-right pixel.
  cur[6 * 12 + 6] = 100;
  cur[5 * 12 + 5] = 0;
  prev[5 * 12 + 5] = 0;
  EXPECT_EQ(ownqxviMosquitoPixelMeanMix_8u(cur, prev, 5, 5), 87);
  // Smooth: 8 x centre plus the ring, >> 4.
  std::fill(cur, cur + 144, uint8_t{10});
  cur[5 * 12 + 5] = 250;
  EXPECT_EQ(ownqxviMosquitoPixelSmooth_8u(cur, 5, 5), (8 * 250 + 8 * 10) >> 4);
}

// Pictures: uniform noise (kind 0); ringing (1): 8x8 blocks of flat levels,
// many cut by a sharp edge, with small ripples near it; sparse impulses on a
// fine ripple (2). The previous picture the same with sparse small and
// large moves.
void makePictures(Rng& rng, int W, int H, int kind, ref::Picture& prev, ref::Picture& cur) {
  cur.assign(size_t(W) * H, 0);
  prev = cur;
  for (int by = 0; by < H; by += 8)
    for (int bx = 0; bx < W; bx += 8) {
      const int a = static_cast<int>(rng.range(20, 230)), b = static_cast<int>(rng.range(20, 230));
      const int cut = static_cast<int>(rng.range(0, 9)), vertical = rng.coin();
      for (int y = by; y < std::min(H, by + 8); ++y)
        for (int x = bx; x < std::min(W, bx + 8); ++x) {
          int v;
          if (kind == 0) {
            v = static_cast<int>(rng.range(0, 255));
          } else if (kind == 2) {
            v = (x + y) % 2 ? 99 : 101;
            if (rng.range(0, 199) == 0) v = static_cast<int>(rng.range(0, 255));
          } else {
            const int d = vertical ? x - bx - cut : y - by - cut;
            v = (d < 0 ? a : b) + (std::abs(d) <= 3 ? static_cast<int>(rng.range(-4, 4)) : static_cast<int>(rng.range(0, 1)));
          }
          cur[size_t(y) * W + x] = static_cast<uint8_t>(std::clamp(v, 0, 255));
        }
    }
  for (size_t i = 0; i < cur.size(); ++i) {
    const int r = static_cast<int>(rng.range(0, 99));
    const int d = r < 70 ? 0 : r < 90 ? static_cast<int>(rng.range(-3, 3)) : static_cast<int>(rng.range(-40, 40));
    prev[i] = static_cast<uint8_t>(std::clamp(cur[i] + d, 0, 255));
  }
}

// The export with the frames and the destination in guarded planes of the
// whole frame (guard page at the first or last byte).
int runExport(const ref::Picture& prev, const ref::Picture& cur, int W, int H, ref::Picture& dst, qxvSampleRect r,
              qxvDenoiseMosquitoState* st, int32_t step, Placement pl, bool& intact) {
  GuardedPlane<uint8_t> gp(W, H, step, pl), gc(W, H, step, pl), gd(W, H, step + 5, pl);
  auto put = [&](const GuardedPlane<uint8_t>& g, const ref::Picture& p) {
    g.forEach([&](int x, int y, uint8_t& v) { v = p[size_t(y) * W + x]; });
  };
  put(gp, prev), put(gc, cur), put(gd, dst);
  const qxv8u* frames[2] = {gp.origin(), gc.origin()};
  const int s = qxviFilterDenoiseMosquito_8u_C1R(frames, step, gd.origin(), step + 5, {W, H}, &r, st);
  gd.forEach([&](int x, int y, uint8_t& v) { dst[size_t(y) * W + x] = v; });
  intact = gd.intact() && gp.intact() && gc.intact();
  return s;
}

TEST(DenoiseMosquito, ExportMatchesModel) {
  QXV_SEEDED_RNG(rng);
  struct Case {
    int W, H;
    qxvSampleRect r;
  };
  const Case cases[] = {
      {64, 48, {0, 0, 64, 48}},   {64, 48, {0, 0, 37, 29}},  {64, 48, {27, 19, 37, 29}}, {64, 48, {1, 1, 40, 30}},
      {64, 48, {2, 2, 40, 30}},   {64, 48, {13, 7, 24, 24}}, {64, 48, {23, 0, 41, 20}},  {64, 48, {0, 17, 20, 31}},
      {24, 24, {0, 0, 16, 16}},   {20, 20, {0, 0, 20, 20}},  {40, 40, {3, 5, 13, 13}},   {50, 45, {50 - 33, 45 - 18, 33, 18}},
      {720, 64, {0, 0, 720, 64}}, {33, 33, {1, 0, 31, 33}},
  };
  int n = 0;
  for (const Case& k : cases)
    for (int kind = 0; kind < 3; ++kind)
      for (int rep = 0; rep < 3; ++rep, ++n) {
        ref::Picture prev, cur;
        makePictures(rng, k.W, k.H, kind, prev, cur);
        if (rep == 2) prev = cur;  // still: every flat block's pixels in class 0
        ref::Picture dst(size_t(k.W) * k.H), want;
        for (auto& v : dst) v = static_cast<uint8_t>(rng.range(0, 255));
        want = dst;
        ASSERT_EQ(ref::mosquito(prev, cur, k.W, k.H, want, {k.r.x, k.r.y, k.r.width, k.r.height}), 0)
            << k.W << "x" << k.H << " region " << k.r.x << "," << k.r.y << " " << k.r.width << "x" << k.r.height;
        StateHolder st(k.r.width, k.r.height);
        bool intact = false;
        const Placement pl = n % 2 ? Placement::guardAfter() : Placement::guardBefore();
        ASSERT_EQ(runExport(prev, cur, k.W, k.H, dst, k.r, st.s, k.W + 3 * (n % 3), pl, intact), qxvStatusOk);
        EXPECT_TRUE(intact);
        ASSERT_EQ(dst, want) << k.W << "x" << k.H << " region " << k.r.x << "," << k.r.y << " " << k.r.width << "x"
                             << k.r.height << " kind " << kind << " rep " << rep;
        // A second call on the same state gives the same result.
        if (rep == 0) {
          ref::Picture again = want;
          ASSERT_EQ(runExport(prev, cur, k.W, k.H, again, k.r, st.s, k.W, Placement::aligned(3), intact), qxvStatusOk);
          ASSERT_EQ(again, want);
        }
      }
}

// Ringing pictures filter most pixels; the region's last two rows and
// columns and the pixels outside the grid keep the current picture, and
// identical uniform pictures copy the region.
TEST(DenoiseMosquito, KeptRowsAndColumns) {
  QXV_SEEDED_RNG(rng);
  const int W = 45, H = 38;
  const qxvSampleRect r{3, 2, 42, 36};  // touches the right and bottom edges: no pad
  StateHolder st(r.width, r.height);
  int filtered = 0;
  for (int rep = 0; rep < 4; ++rep) {
    ref::Picture prev, cur;
    makePictures(rng, W, H, 1, prev, cur);
    ref::Picture dst(size_t(W) * H, 3);
    bool intact;
    ASSERT_EQ(runExport(prev, cur, W, H, dst, r, st.s, W, Placement::guardAfter(), intact), qxvStatusOk);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const size_t i = size_t(y) * W + x;
        const bool inside = x >= r.x && y >= r.y;
        if (!inside) {
          ASSERT_EQ(dst[i], 3) << x << "," << y;
        } else if (x >= r.x + r.width - 2 || y >= r.y + r.height - 2) {
          ASSERT_EQ(dst[i], cur[i]) << x << "," << y;
        } else {
          filtered += dst[i] != cur[i];
        }
      }
  }
  EXPECT_GT(filtered, 100);
  ref::Picture flat(size_t(W) * H, 140), dst(size_t(W) * H, 3);
  bool intact;
  ASSERT_EQ(runExport(flat, flat, W, H, dst, r, st.s, W, Placement::guardBefore(), intact), qxvStatusOk);
  for (int y = r.y; y < H; ++y)
    for (int x = r.x; x < W; ++x) ASSERT_EQ(dst[size_t(y) * W + x], 140);
}

// One edge block B with a strong edge (a single bright pixel) in a flat,
// finely rippled picture: B and the blocks that count it are smoothed, those
// to its left and right and the three below it (B lies above-right, above
// and above-left of those); the blocks above it are not.
TEST(DenoiseMosquito, BlocksNextToAStrongEdge) {
  uint8_t probe[144];
  std::fill(probe, probe + 144, uint8_t{100});
  const int bump = 255;
  probe[5 * 12 + 5] = bump;
  const ref::MosquitoBlock b = ref::mosquitoAnalyse(probe, probe);
  ASSERT_TRUE(b.strong && b.edge);
  const int W = 48, H = 48;
  const qxvSampleRect r{0, 0, 40, 40};  // a 5 x 5 grid, block (i, j) at 8i + 2, 8j + 2
  StateHolder st(r.width, r.height);
  for (int bi = 0; bi < 5; ++bi)
    for (int bj = 0; bj < 5; ++bj) {
      ref::Picture cur(size_t(W) * H);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) cur[size_t(y) * W + x] = (x + y) % 2 ? 99 : 101;
      cur[size_t(8 * bj + 5) * W + 8 * bi + 5] = static_cast<uint8_t>(bump);
      ref::Picture dst(size_t(W) * H, 0), want = dst;
      ASSERT_EQ(ref::mosquito(cur, cur, W, H, want, {0, 0, 40, 40}), 0);
      bool intact;
      ASSERT_EQ(runExport(cur, cur, W, H, dst, r, st.s, W, Placement::guardBefore(), intact), qxvStatusOk);
      ASSERT_EQ(dst, want) << "B at " << bi << "," << bj;
      for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
          int changed = 0;
          for (int y = 8 * j + 2; y < std::min(8 * j + 10, 38); ++y)
            for (int x = 8 * i + 2; x < std::min(8 * i + 10, 38); ++x)
              changed += dst[size_t(y) * W + x] != cur[size_t(y) * W + x];
          const bool selected = (j == bj && std::abs(i - bi) <= 1) || (j == bj + 1 && std::abs(i - bi) <= 1);
          EXPECT_EQ(changed > 0, selected) << "B at " << bi << "," << bj << ", block " << i << "," << j;
        }
    }
}

TEST(DenoiseMosquito, GridTable) {
  struct Case {
    int W, H;
    qxvSampleRect r;
    int stateW, stateH;
    int want;
  };
  const Case cases[] = {
      {16, 16, {0, 0, 16, 16}, 16, 16, qxvStatusUnsupportedCase},
      {24, 24, {0, 0, 16, 16}, 16, 16, qxvStatusOk},
      {20, 20, {0, 0, 20, 20}, 20, 20, qxvStatusOk},
      {19, 20, {0, 0, 19, 20}, 19, 20, qxvStatusUnsupportedCase},
      {20, 19, {0, 0, 20, 19}, 20, 19, qxvStatusUnsupportedCase},
      {24, 24, {0, 0, 16, 16}, 17, 16, qxvStatusBadDimensions},
      {24, 24, {0, 0, 16, 16}, 15, 16, qxvStatusBadDimensions},
      {24, 24, {0, 0, 16, 16}, 16, 17, qxvStatusBadDimensions},
      {24, 24, {0, 0, 16, 16}, 16, 15, qxvStatusBadDimensions},
      {24, 24, {0, 0, 4, 4}, 4, 4, qxvStatusUnsupportedCase},
      {24, 24, {0, 0, 5, 5}, 5, 5, qxvStatusOk},       // pad 15 fits: xLast 8
      {19, 19, {0, 0, 5, 5}, 5, 5, qxvStatusUnsupportedCase},
      {20, 20, {0, 0, 5, 5}, 5, 5, qxvStatusOk},
      {22, 22, {2, 2, 5, 5}, 5, 5, qxvStatusOk},
      {21, 22, {2, 2, 5, 5}, 5, 5, qxvStatusUnsupportedCase},
  };
  QXV_SEEDED_RNG(rng);
  for (const Case& k : cases) {
    StateHolder st(k.stateW, k.stateH);
    ref::Picture prev, cur;
    makePictures(rng, k.W, k.H, 1, prev, cur);
    ref::Picture dst(size_t(k.W) * k.H, 9), want = dst;
    bool intact;
    EXPECT_EQ(runExport(prev, cur, k.W, k.H, dst, k.r, st.s, k.W, Placement::guardAfter(), intact), k.want)
        << k.W << "x" << k.H << " region " << k.r.width << "x" << k.r.height << " state " << k.stateW << "x" << k.stateH;
    if (k.want != qxvStatusOk) {
      EXPECT_EQ(dst, want) << "written";
    } else {
      EXPECT_EQ(ref::mosquito(prev, cur, k.W, k.H, want, {k.r.x, k.r.y, k.r.width, k.r.height}), 0);
      EXPECT_EQ(dst, want);
    }
  }
}

// Regions 5 to 11 wide or high: their grid's second window reaches map
// column (row) 19 past a (w + 8)-wide map; the map (its own block, so the
// address checker sees its end) holds at least 20 entries per axis and the
// results match the model.
TEST(DenoiseMosquito, NarrowRegionsStayInTheMap) {
  QXV_SEEDED_RNG(rng);
  for (int w = 5; w <= 13; ++w)
    for (int h : {5, 7, 8, 11, 12, 21}) {
      const int W = w + 2 + 16, H = h + 2 + 16;
      StateHolder st(w, h);
      EXPECT_GE(st.s->mapStep, std::max(w + 8, 20));
      EXPECT_GE(st.s->mapRows, std::max(h + 8, 20));
      // Statistics for the grid's blocks: 2 per axis below 12.
      const int blocks = (w < 12 ? 2 : w / 8 + 1) * (h < 12 ? 2 : h / 8 + 1);
      EXPECT_GE(st.s->prevWindow - reinterpret_cast<uint8_t*>(st.s->stats), 20 * blocks);
      for (int kind = 0; kind < 2; ++kind) {
        ref::Picture prev, cur;
        makePictures(rng, W, H, kind, prev, cur);
        ref::Picture dst(size_t(W) * H, 1), want = dst;
        const qxvSampleRect r{2, 2, w, h};
        // 12 samples leave no pad and no room for a block: -2.
        const int status = w == 12 || h == 12 ? qxvStatusUnsupportedCase : qxvStatusOk;
        ASSERT_EQ(ref::mosquito(prev, cur, W, H, want, {2, 2, w, h}), status) << w << "x" << h;
        bool intact;
        ASSERT_EQ(runExport(prev, cur, W, H, dst, r, st.s, W, Placement::guardAfter(), intact), status);
        ASSERT_EQ(dst, want) << w << "x" << h;
      }
    }
}

TEST(DenoiseMosquito, CheckOrder) {
  StateHolder st(16, 16);
  qxvDenoiseMosquitoState noWork = *st.s;
  noWork.workArea = nullptr;
  qxvDenoiseMosquitoState zeroWidth = *st.s;
  zeroWidth.width = 0;
  qxvDenoiseMosquitoState zeroHeight = *st.s;
  zeroHeight.height = 0;
  std::vector<uint8_t> a(32 * 32, 50), b(32 * 32, 60), d(32 * 32, 0x5A);
  const qxv8u* frames[2] = {a.data(), b.data()};
  const qxv8u* nullPrev[2] = {nullptr, b.data()};
  const qxv8u* nullCur[2] = {a.data(), nullptr};
  const qxvSampleRect good{0, 0, 16, 16};
  struct Case {
    const char* name;
    const qxv8u* const* frames;
    bool dst, region;
    qxvSampleRect r;
    qxvRegionSize frame;
    qxvDenoiseMosquitoState* state;
    int want;
  };
  const Case cases[] = {
      {"null frames", nullptr, true, true, good, {0, 0}, nullptr, qxvStatusMissingPointer},
      {"null previous", nullPrev, true, true, good, {0, 0}, st.s, qxvStatusMissingPointer},
      {"null current", nullCur, true, true, good, {0, 0}, st.s, qxvStatusMissingPointer},
      {"null destination", frames, false, true, good, {0, 0}, st.s, qxvStatusMissingPointer},
      {"null region", frames, true, false, good, {0, 0}, st.s, qxvStatusMissingPointer},
      {"null state", frames, true, true, good, {0, 0}, nullptr, qxvStatusMissingPointer},
      {"state without work area", frames, true, true, good, {0, 0}, &noWork, qxvStatusMissingPointer},
      {"state width 0", frames, true, true, {-1, 0, 16, 16}, {0, 0}, &zeroWidth, qxvStatusBadDimensions},
      {"state height 0", frames, true, true, good, {32, 32}, &zeroHeight, qxvStatusBadDimensions},
      {"negative x", frames, true, true, {-1, 0, 16, 16}, {0, 0}, st.s, qxvStatusBadDimensions},
      {"negative y", frames, true, true, {0, -8, 16, 16}, {32, 32}, st.s, qxvStatusBadDimensions},
      {"past the right edge", frames, true, true, {17, 0, 16, 16}, {32, 32}, st.s, qxvStatusBadDimensions},
      {"past the bottom", frames, true, true, {0, 17, 16, 16}, {32, 32}, st.s, qxvStatusBadDimensions},
      {"x + width beyond 32 bits", frames, true, true, {INT_MAX - 3, 0, 16, 16}, {32, 32}, st.s, qxvStatusBadDimensions},
      {"region width not the state's", frames, true, true, {0, 0, 15, 16}, {32, 32}, st.s, qxvStatusBadDimensions},
      {"region height not the state's", frames, true, true, {0, 0, 16, 17}, {32, 32}, st.s, qxvStatusBadDimensions},
      {"too small for the grid", frames, true, true, good, {16, 16}, st.s, qxvStatusUnsupportedCase},
      {"processed", frames, true, true, good, {32, 32}, st.s, qxvStatusOk},
  };
  for (const Case& k : cases) {
    std::fill(d.begin(), d.end(), uint8_t{0x5A});
    EXPECT_EQ(qxviFilterDenoiseMosquito_8u_C1R(k.frames, 32, k.dst ? d.data() : nullptr, 32, k.frame,
                                               k.region ? &k.r : nullptr, k.state),
              k.want)
        << k.name;
    if (k.want != qxvStatusOk) {
      for (uint8_t v : d) ASSERT_EQ(v, 0x5A) << k.name << ": written";
    }
  }
}

TEST(DenoiseMosquito, InitAllocAndFree) {
  qxvtest::FakeCoreScope fake;
  namespace fc = qxvtest::fake_core;
  qxvDenoiseMosquitoState* s = reinterpret_cast<qxvDenoiseMosquitoState*>(8);
  const auto untouched = s;
  EXPECT_EQ(qxviFilterDenoiseMosquitoInitAlloc_8u_C1(nullptr, {16, 16}), qxvStatusMissingPointer);
  EXPECT_EQ(qxviFilterDenoiseMosquitoInitAlloc_8u_C1(&s, {0, 16}), qxvStatusBadDimensions);
  EXPECT_EQ(qxviFilterDenoiseMosquitoInitAlloc_8u_C1(&s, {16, -1}), qxvStatusBadDimensions);
  // Sizes beyond 32 bits: refused before allocating.
  EXPECT_EQ(qxviFilterDenoiseMosquitoInitAlloc_8u_C1(&s, {INT_MAX, INT_MAX}), qxvStatusAllocationFailed);
  EXPECT_EQ(qxviFilterDenoiseMosquitoInitAlloc_8u_C1(&s, {70000, 70000}), qxvStatusAllocationFailed);
  EXPECT_TRUE(fc::mallocRequests().empty());
  EXPECT_EQ(s, untouched);
  // Either block failing: -9, nothing kept, the state pointer unchanged.
  for (int failAt : {0, 1}) {
    fc::reset();
    fc::failMallocAfter(failAt);
    EXPECT_EQ(qxviFilterDenoiseMosquitoInitAlloc_8u_C1(&s, {40, 24}), qxvStatusAllocationFailed);
    EXPECT_EQ(s, untouched);
    EXPECT_EQ(fc::freeCalls(), failAt);
  }
  // Sizes: the record block and a map of max(w + 8, 20) x max(h + 8, 20).
  fc::reset();
  ASSERT_EQ(qxviFilterDenoiseMosquitoInitAlloc_8u_C1(&s, {40, 7}), qxvStatusOk);
  ASSERT_EQ(fc::mallocRequests().size(), 2u);
  EXPECT_EQ(fc::mallocRequests()[0], ownMosquitoRecordBlockBytes(40, 7));
  EXPECT_EQ(fc::mallocRequests()[1], 48 * 20);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(s) % 16, 0u);
  EXPECT_EQ(s->width, 40);
  EXPECT_EQ(s->height, 7);
  const int32_t defaults[] = {s->blockWidth,    s->blockHeight,           s->edgeCountThreshold, s->edgeThreshold,
                              s->strongEdgeThreshold, s->flatThreshold, s->flatRatio,          s->flatMinimum,
                              s->strongMotionThreshold, s->motionCountThreshold, s->motionPixelThreshold,
                              s->weakMotionThreshold};
  const int32_t want[] = {8, 8, 4, 12, 16, 4, 1, 32, 20, 2, 16, 6};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(defaults[i], want[i]) << i;
  EXPECT_EQ(s->windowStep, 12);
  EXPECT_EQ(s->mapStep, 48);
  EXPECT_EQ(qxviFilterDenoiseMosquitoFree_8u_C1(s), qxvStatusOk);
  EXPECT_EQ(fc::freeCalls(), 2);
  EXPECT_EQ(qxviFilterDenoiseMosquitoFree_8u_C1(nullptr), qxvStatusMissingPointer);
  qxvDenoiseMosquitoState empty{};
  EXPECT_EQ(qxviFilterDenoiseMosquitoFree_8u_C1(&empty), qxvStatusMissingPointer);
}

}  // namespace
