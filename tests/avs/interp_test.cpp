// AVS luma interpolation: every kernel slot against the standard's sample
// grid (flat, random and extreme fills, hand-worked rounding and range
// cases) and against its scalar twin through the twin harness; the block
// entry against the standard on the edge-extended frame, on frames in
// guarded memory, and its check order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "avs/interp.h"
#include "qxvmd.h"
#include "support/avs_interp_ref.h"
#include "support/compare.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::kGuardPlacements;
using qxvtest::Rng;

// Checks block interpolation at quarter-sample positions on two levels, with a reference model
// giving the expected samples at both. The kernel tests index a SIMD and a scalar table by slot,
// give each kernel a source rectangle of exactly the size its fractions call for, and compare the
// output with the model and with each other. The block tests fill a parameter record, call the
// public entry and compare with the model reading a frame whose edge samples repeat outwards. Most
// inputs come from a seeded generator, and source and output planes sit in guarded memory, so a
// wrong value and a stray access both show up.
constexpr int kSlots = 32;

// A slot packs the block width and both fractions: bit 4 selects 16 over 8 columns, bits 2 and 3
// hold the vertical fraction, bits 0 and 1 the horizontal one. Slot 22 = 16 + 4 + 2 is 16 wide at
// position (2, 1).
int slotWidth(int slot) { return slot & 16 ? 16 : 8; }
int slotFx(int slot) { return slot & 3; }
int slotFy(int slot) { return (slot >> 2) & 3; }
std::string slotName(int slot) {
  return "slot " + std::to_string(slot) + " (" + std::to_string(slotWidth(slot)) + " wide, position " +
         std::to_string(slotFx(slot)) + "," + std::to_string(slotFy(slot)) + ")";
}

void runKernel(ownInterpolateKernel* k, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int w,
               int h) {
  // The kernels take one argument record, so every direct kernel call in these tests goes through
  // here. The steps may be negative, in which case the pointers address the top row and later rows
  // lie at lower addresses.
  InterpolateKernelArgs_H264 a = ownKernelArgs(src, srcStep, dst, dstStep, w, h);
  k(&a);
}

// The source rectangle of a slot: 2 before and 3 after the block in each
// direction with a fraction.
struct Area {
  GuardedPlane<uint8_t> plane;
  int fx, fy;
  // The margin exists only in a direction that has a fraction: slot 22 at height 8 gets 21x13
  // samples, slot 2 gets 13x8. The sizes are worked out from the slot again because plane is
  // declared, and so initialised, before fx and fy.
  Area(int slot, int h, int step, qxvtest::Placement pl)
      : plane(slotWidth(slot) + 5 * (slotFx(slot) != 0), h + 5 * (slotFy(slot) != 0), step, pl),
        fx(slotFx(slot) != 0), fy(slotFy(slot) != 0) {}
  // The kernel is handed the block's first sample, not the corner of the rectangle: (2, 2) with
  // both fractions, (0, 0) with none.
  const uint8_t* src() const { return plane.row(2 * fy) + 2 * fx; }
  // Sample (x, y) relative to the block, as the model reads it.
  qxvtest::AvsSampleFn sample() const {
    // The function captures this, so it must not outlive the Area. Adding the margin lets the
    // model ask for x = -2, which becomes column 0 when there is a horizontal fraction.
    return [this](int64_t x, int64_t y) {
      return static_cast<int>(plane.at(static_cast<int>(x + 2 * fx), static_cast<int>(y + 2 * fy)));
    };
  }
};

// Both tables against the standard at one slot and fill.
::testing::AssertionResult slotMatches(int slot, int h, const Area& area, Rng& rng, const std::string& what) {
  const int w = slotWidth(slot);
  std::vector<uint8_t> want(static_cast<size_t>(w) * h);
  // The model runs once and its block, packed at step w, serves both tables.
  qxvtest::avsLumaBlockRef(area.sample(), 0, 0, slotFx(slot), slotFy(slot), w, h, want.data(), w);
  for (const auto* table : {&LumaInterpolateTable_AVS, &LumaInterpolateTable_AVS_scalar}) {
    // The output step is either positive with a gap of 16 bytes between rows or negative with
    // none, so a kernel that confuses the step with the width or ignores its sign gives a
    // mismatch.
    GuardedPlane<uint8_t> out(w, h, rng.coin() ? w + 16 : -w, kGuardPlacements[rng.coin()]);
    // Random content beforehand makes samples the kernel fails to write differ from the expected
    // ones, which a zero fill would hide on dark blocks.
    out.fillRandom(rng, 0, 255);
    runKernel((*table)[slot], area.src(), area.plane.step(), out.origin(), out.step(), w, h);
    const std::string name = what + (table == &LumaInterpolateTable_AVS ? "" : " (twin)");
    if (auto r = qxvtest::SamePlane(want.data(), w, out.origin(), out.step(), w, h, name); !r) return r;
    // Checked after the samples: a block can be right and still have been written with a store
    // that is too wide.
    if (auto r = out.intact(); !r) return ::testing::AssertionFailure() << name << ": " << r.message();
  }
  return ::testing::AssertionSuccess();
}

// The flat fills must come back unchanged at any position, which ties the weights to the rounding:
// with weights totalling 128, (128 x 37 + 64) >> 7 = 37. The others aim at clipping and at the
// range of the intermediate sums.
enum class Pattern { Flat0, Flat37, Flat255, Random, Extremes, Stripes };

TEST(AvsLumaKernels, EverySlotMatchesTheStandard) {
  QXV_SEEDED_RNG(rng);
  const Pattern patterns[] = {Pattern::Flat0, Pattern::Flat37,   Pattern::Flat255,
                              Pattern::Random, Pattern::Extremes, Pattern::Stripes};
  for (int slot = 0; slot < kSlots; ++slot)
    for (const int h : {8, 16})
      for (const Pattern pat : patterns)
        for (int rep = 0; rep < (pat == Pattern::Random || pat == Pattern::Extremes ? 6 : 1); ++rep) {
          // The width of the widest rectangle this slot could need, so both steps chosen below
          // cover a row whether or not the slot has a horizontal fraction.
          const int w = slotWidth(slot) + 5;
          Area area(slot, h, rng.coin() ? w + 3 : -(w + 16), kGuardPlacements[rep & 1]);
          // The stripes repeat every four samples, so four phases move them through a whole period
          // along the diagonal.
          const int phase = static_cast<int>(rng.range(0, 3));
          area.plane.forEach([&](int x, int y, uint8_t& v) {
            switch (pat) {
              case Pattern::Flat0: v = 0; break;
              case Pattern::Flat37: v = 37; break;
              case Pattern::Flat255: v = 255; break;
              case Pattern::Random: v = rng.value<uint8_t>(0, 255); break;
              case Pattern::Extremes: v = rng.coin() ? 255 : 0; break;
              // 0/255 in runs of two along both axes: the largest half and
              // centre sums of both signs.
              case Pattern::Stripes: v = (((x + phase) >> 1) + ((y + phase) >> 1)) & 1 ? 255 : 0; break;
            }
          });
          // The height passed here must be the one the area was built with, since slotMatches
          // sizes the model's block and the output from it.
          EXPECT_TRUE(slotMatches(slot, h, area, rng, slotName(slot) + " height " + std::to_string(h)));
        }
}

// Hand-worked samples: the output at block sample (3, 3) of a zero plane
// with a few samples set around it.
TEST(AvsLumaKernels, RoundingAndRangeCases) {
  struct Set {
    int x, y, v;  // relative to the output sample
  };
  struct Case {
    const char* what;
    int fx, fy;
    // Value of every sample not listed in set. A background of 255 with zeros under the two large
    // weights leaves only the negative ones: 128 - 138 = -10, hence a numerator below zero that
    // must clip to 0.
    int background;
    std::vector<Set> set;
    int want;
  };
  // Gives every pairing of the listed rows and columns the same value. Rows come first in the
  // argument list although Set stores x first.
  const auto rows = [](std::initializer_list<int> ys, std::initializer_list<int> xs, int v) {
    std::vector<Set> s;
    for (int y : ys)
      for (int x : xs) s.push_back({x, y, v});
    return s;
  };
  // Takes the first list by value because it is extended and returned. Samples are applied in list
  // order, so on a repeated position the later one would win.
  const auto join = [](std::vector<Set> a, const std::vector<Set>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Covers six rows so that the same set serves wherever the output row lies; a purely horizontal
  // position reads only the row at offset 0.
  const std::vector<Set> peak = rows({-2, -1, 0, 1, 2, 3}, {0, 1}, 255);
  const Case cases[] = {
      // (96 + 42) x 255 + 64 = 35254: the 16-bit limit passed, clips to 255.
      {"(1,0) numerator 138 x 255 + 64", 1, 0, 0, peak, 255},
      {"(3,0) numerator 138 x 255 + 64", 3, 0, 0, peak, 255},
      {"(1,0) numerator -10 x 255 + 64", 1, 0, 255, rows({-2, -1, 0, 1, 2, 3}, {0, 1}, 0), 0},
      {"(0,1) numerator 138 x 255 + 64", 0, 1, 0, rows({0, 1}, {-2, -1, 0, 1, 2, 3}, 255), 255},
      {"(0,3) numerator 138 x 255 + 64", 0, 3, 0, rows({0, 1}, {-2, -1, 0, 1, 2, 3}, 255), 255},
      {"(2,0) (-510 + 4) >> 3 clips to 0", 2, 0, 0, rows({-2, -1, 0, 1, 2, 3}, {-1, 2}, 255), 0},
      // D = 50 + 13: 64 G + D + 64 = 127 gives 0, D = 64 gives 1.
      {"(1,1) 127 >> 7", 1, 1, 0,
       {{1, 0, 2}, {-1, -1, 4}, {2, -1, 3}, {-1, 2, 3}, {2, 2, 3}}, 0},
      {"(1,1) 128 >> 7", 1, 1, 0,
       {{1, 0, 2}, {-1, -1, 4}, {2, -1, 4}, {-1, 2, 3}, {2, 2, 3}}, 1},
      // H of rows -1, 0 and 2 at 10 x 255, of rows -2 and 1 at -2 x 255:
      // |A - B| = 84 x 255, (96 x 2550 - 43348) >> 10 = 196.
      {"(2,1) |A - B| = 84 x 255", 2, 1, 0,
       join(rows({-1, 0, 2}, {0, 1}, 255), rows({-2, 1}, {-1, 2}, 255)), 196},
      {"(1,2) |A - B| = 84 x 255", 1, 2, 0,
       join(rows({0, 1}, {-1, 0, 2}, 255), rows({-1, 2}, {-2, 1}, 255)), 196},
  };
  for (const Case& c : cases)
    for (const int w : {8, 16}) {
      // Inverse of the slot helpers: w & 16 is 0 for width 8 and 16 for width 16, so (2, 1) gives
      // slots 6 and 22.
      const int slot = (w & 16) | (c.fy << 2) | c.fx;
      Area area(slot, 8, w + 5, qxvtest::Placement::aligned(0));
      area.plane.fill(static_cast<uint8_t>(c.background));
      // Offsets run from -2 to 3, so around block sample (3, 3) they reach 1 to 6 and stay inside
      // the 8x8 block even in a direction that has no margin.
      for (const Set& s : c.set) area.plane.at(2 * area.fx + 3 + s.x, 2 * area.fy + 3 + s.y) = static_cast<uint8_t>(s.v);
      // The hand-worked value is held against the model first, so a wrong expectation stops the
      // test before any kernel is blamed. The model takes quarter-sample coordinates: column 3
      // with fraction 1 is 13.
      ASSERT_EQ(qxvtest::avsLumaQuarterSample(area.sample(), 4 * 3 + c.fx, 4 * 3 + c.fy), c.want)
          << c.what << ": the model";
      for (const auto* table : {&LumaInterpolateTable_AVS, &LumaInterpolateTable_AVS_scalar}) {
        uint8_t out[8 * 16];
        runKernel((*table)[slot], area.src(), area.plane.step(), out, w, w, 8);
        // Only the worked sample is compared, at row 3, column 3 of a block packed at step w:
        // index 27 for width 8, 51 for width 16.
        EXPECT_EQ(out[3 * w + 3], c.want) << c.what << ", width " << w;
      }
    }
}

// SIMD against the scalar twin over the twin harness at the exact area.
TEST(AvsLumaKernels, EverySlotMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (int slot = 0; slot < kSlots; ++slot)
    for (const int h : {8, 16}) {
      const int w = slotWidth(slot), fx = slotFx(slot) != 0, fy = slotFy(slot) != 0;
      // Sized like Area, with the five extra columns or rows only where there is a fraction. The
      // order of this list fixes the indices used in the call: 0 is the source, 1 the output.
      const std::vector<qxvtest::TwinArg> args = {qxvtest::twinIn<uint8_t>(w + 5 * fx, h + 5 * fy),
                                                  qxvtest::twinOut<uint8_t>(w, h)};
      auto call = [&](ownInterpolateKernel* k) {
        // Captures by copy because the returned function is run after call has returned, when its
        // parameter k no longer exists.
        return [=](const qxvtest::TwinCall& c) {
          runKernel(k, c.p<uint8_t>(0) + 2 * fy * c.s(0) + 2 * fx, c.s(0), c.p<uint8_t>(1), c.s(1), w, h);
        };
      };
      // The scalar kernel goes first, as the side the SIMD one is measured against. Height 16
      // repeats the same slots, so it gets the shorter sweep.
      EXPECT_TRUE(qxvtest::SweepTwins(slotName(slot) + " height " + std::to_string(h), args,
                                      call(LumaInterpolateTable_AVS_scalar[slot]), call(LumaInterpolateTable_AVS[slot]),
                                      rng, qxvtest::TwinOptions{h == 8 ? qxvtest::Coverage::Full : qxvtest::Coverage::Quick}));
    }
}

// ---------------------------------------------------------------------------
// The block entry.

// A random frame in guarded memory (its step its width: any read outside
// it faults, before or after by `guard`).
struct Frame {
  int width, height;
  GuardedPlane<uint8_t> plane;
  Frame(int w, int h, int guard, Rng& rng) : width(w), height(h), plane(w, h, w, kGuardPlacements[guard]) {
    plane.fillRandom(rng, 0, 255);
  }
  // The frame extended without limit by repeating its edge samples.
  qxvtest::AvsSampleFn extended() const {
    // Clamping each coordinate on its own also settles the corners: in a 32x24 frame (-5, 40)
    // reads (0, 23). It works in 64 bits and narrows only after the clamp, so far-off vectors keep
    // their meaning. The Frame must outlive the function.
    return [this](int64_t x, int64_t y) {
      return static_cast<int>(plane.at(static_cast<int>(std::clamp<int64_t>(x, 0, width - 1)),
                                       static_cast<int>(std::clamp<int64_t>(y, 0, height - 1))));
    };
  }
};

qxvInterpBlockParams paramsFor(const Frame& f, uint8_t* dst, int32_t dstStep, int bw, int bh, int x, int y, int mvx,
                               int mvy) {
  // Value-initialised, so the fields not set here, such as the other plane pointers, are zero. The
  // record only points at the caller's frame and output, which must stay alive during the call.
  qxvInterpBlockParams p{};
  p.refPlane[0] = f.plane.origin();
  p.refStep = f.plane.step();
  p.dstPlane[0] = dst;
  p.dstStep = dstStep;
  p.frameSize = {f.width, f.height};
  p.blockSize = {bw, bh};
  p.blockPos = {x, y};
  p.mv.x = mvx;
  p.mv.y = mvy;
  return p;
}

// Runs the entry and compares it with the standard on the extended frame;
// the record must come back unchanged.
::testing::AssertionResult predicts(const Frame& f, Rng& rng, int bw, int bh, int x, int y, int mvx, int mvy) {
  const std::string what = std::to_string(bw) + "x" + std::to_string(bh) + " at (" + std::to_string(x) + ", " +
                           std::to_string(y) + ") mv (" + std::to_string(mvx) + ", " + std::to_string(mvy) +
                           ") in a " + std::to_string(f.width) + "x" + std::to_string(f.height) + " frame";
  GuardedPlane<uint8_t> out(bw, bh, rng.coin() ? bw + 7 : -bw, kGuardPlacements[rng.coin()]);
  out.fillRandom(rng, 0, 255);
  const qxvInterpBlockParams p = paramsFor(f, out.origin(), out.step(), bw, bh, x, y, mvx, mvy);
  // The entry gets a copy, so p remains as the untouched record to compare against afterwards.
  qxvInterpBlockParams copy = p;
  if (const qxvStatus st = qxviInterpolateLumaBlock_AVS_8u_P1R(&copy); st != qxvStatusOk)
    return ::testing::AssertionFailure() << what << ": status " << st;
  if (std::memcmp(&copy, &p, sizeof p) != 0) return ::testing::AssertionFailure() << what << ": record written";
  std::vector<uint8_t> want(static_cast<size_t>(bw) * bh);
  // The vector is in quarter samples. The shift rounds down and the mask gives the rest, so -1
  // becomes one whole sample left plus fraction 3. Shifting before adding the position also keeps
  // extreme vectors in range: INT32_MAX gives 536870911 and fraction 3, while 4 * x + mvx would
  // overflow.
  qxvtest::avsLumaBlockRef(f.extended(), x + (mvx >> 2), y + (mvy >> 2), mvx & 3, mvy & 3, bw, bh, want.data(), bw);
  if (auto r = qxvtest::SamePlane(want.data(), bw, out.origin(), out.step(), bw, bh, what); !r) return r;
  if (auto r = out.intact(); !r) return ::testing::AssertionFailure() << what << ": " << r.message();
  return ::testing::AssertionSuccess();
}

// The sizes the entry is expected to accept; ChecksInOrder expects a refusal for others such as
// 8x12 and 32x8.
constexpr qxvRegionSize kBlockSizes[] = {{8, 8}, {8, 16}, {16, 8}, {16, 16}};

// Random blocks and vectors around frames of every shape (narrow ones make
// an area cross both sides of a direction), every fraction.
TEST(AvsLumaBlock, MatchesTheStandardOnTheExtendedFrame) {
  QXV_SEEDED_RNG(rng);
  // Frames smaller than a filtered 16x16 area, which spans 21 samples each way, need samples
  // repeated on both sides at once; with 1x1 every sample read is the same one.
  const qxvRegionSize frames[] = {{48, 40}, {21, 21}, {16, 16}, {9, 7}, {1, 1}, {3, 30}, {40, 2}};
  int guard = 0;
  for (const qxvRegionSize fs : frames) {
    const Frame f(fs.width, fs.height, guard & 1, rng);
    for (const qxvRegionSize bs : kBlockSizes)
      for (int rep = 0; rep < 48; ++rep, ++guard) {
        // Starting at -20 puts even a 16 wide block wholly left of the frame before the vector
        // moves it by up to 30 samples more.
        const int x = static_cast<int>(rng.range(-20, fs.width + 4));
        const int y = static_cast<int>(rng.range(-20, fs.height + 4));
        const int mvx = static_cast<int>(rng.range(-120, 120)), mvy = static_cast<int>(rng.range(-120, 120));
        EXPECT_TRUE(predicts(f, rng, bs.width, bs.height, x, y, mvx, mvy));
      }
  }
}

// Every fraction at every edge and corner of the frame, block inside.
TEST(AvsLumaBlock, EveryFractionAtEveryEdge) {
  QXV_SEEDED_RNG(rng);
  // The positions in the loops sit on either side of the limits. For a 16 wide block with fraction
  // 1 or 2, x = 2 is the first whose area starts inside and x = 21 the last whose area ends
  // inside, at column 39. Fraction 3 is given as vector -1, which keeps the fraction but starts
  // one sample further left, so x = 2 then needs column -1.
  const Frame f(40, 36, 1, rng);
  for (const qxvRegionSize bs : kBlockSizes)
    for (int fy = 0; fy < 4; ++fy)
      for (int fx = 0; fx < 4; ++fx)
        for (const int x : {0, 1, 2, 40 - bs.width - 3, 40 - bs.width})
          for (const int y : {0, 2, 36 - bs.height - 3, 36 - bs.height})
            EXPECT_TRUE(predicts(f, rng, bs.width, bs.height, x, y, fx + (fx == 3 ? -4 : 0), fy));
}

TEST(AvsLumaBlock, NamedCases) {
  QXV_SEEDED_RNG(rng);
  const Frame f(32, 24, 0, rng);
  struct Case {
    const char* what;
    // Positions are in whole samples and vectors in quarters: -400 from x = 8 lands at column -92,
    // so each row repeats its left edge sample. With -802 the vertical part is -201 and fraction
    // 2.
    int bw, bh, x, y, mvx, mvy;
  };
  const Case cases[] = {
      {"dx -1: a quarter sample left of the origin", 8, 8, 8, 8, -1, 0},
      {"dx -1 at the left edge", 8, 8, 0, 4, -1, 0},
      {"dx 1 at origin (0, 0): area from column -2", 16, 16, 0, 0, 1, 0},
      {"(4, 0) past the right edge: the copy on scratch", 16, 8, 24, 4, 4, 0},
      {"(-400, 0): wholly left of the frame", 16, 16, 8, 4, -400, 0},
      {"(-400, 1): wholly left, vertical fraction", 8, 16, 8, 4, -400, 1},
      {"far below and right", 16, 16, 0, 0, 4000, 3000},
      {"far above, centre", 8, 8, 8, 0, 2, -802},
      {"top-left corner", 16, 16, 0, 0, -7, -5},
      {"top-right corner", 16, 16, 16, 0, 9, -3},
      {"bottom-left corner", 8, 16, 0, 8, -3, 6},
      {"bottom-right corner", 16, 16, 16, 8, 7, 7},
      {"area touching the right and bottom edges", 8, 8, 21, 11, 1, 2},
      {"one past them", 8, 8, 22, 12, 1, 2},
      {"vectors at the 32-bit extremes", 16, 16, 4, 4, INT32_MIN, INT32_MAX},
  };
  for (const Case& c : cases) EXPECT_TRUE(predicts(f, rng, c.bw, c.bh, c.x, c.y, c.mvx, c.mvy)) << c.what;
}

// The zero vector reads the plane where the block lies, with no frame test
// and no replication, even where the block lies outside the frame size.
TEST(AvsLumaBlock, ZeroVectorCopiesThePlaneAsItLies) {
  QXV_SEEDED_RNG(rng);
  GuardedPlane<uint8_t> plane(40, 40, 40);
  plane.fillRandom(rng, 0, 255);
  for (const qxvRegionSize bs : kBlockSizes)
    for (const qxvRegionSize frame : {qxvRegionSize{8, 8}, qxvRegionSize{0, 0}}) {
      GuardedPlane<uint8_t> out(bs.width, bs.height, bs.width);
      // The vector stays (0, 0) from the initialisation, which is what selects the plain copy.
      qxvInterpBlockParams p{};
      p.refPlane[0] = plane.origin();
      p.refStep = 40;
      p.dstPlane[0] = out.origin();
      p.dstStep = bs.width;
      // Block (5, 3) runs past an 8x8 frame and has no place at all in a 0x0 one. An empty frame
      // is refused once the vector is not zero, so qxvStatusOk here shows that the size was not
      // consulted.
      p.frameSize = frame;
      p.blockSize = bs;
      p.blockPos = {5, 3};
      ASSERT_EQ(qxviInterpolateLumaBlock_AVS_8u_P1R(&p), qxvStatusOk);
      // The expected block is the plane itself from row 3, column 5, which holds even the 16x16
      // block because the plane is 40x40.
      EXPECT_TRUE(qxvtest::SamePlane(plane.row(3) + 5, 40, out.origin(), bs.width, bs.width, bs.height));
    }
}

TEST(AvsLumaBlock, ChecksInOrder) {
  QXV_SEEDED_RNG(rng);
  const Frame f(32, 32, 1, rng);
  // Large enough for the refused sizes too, such as 32x8 and 16x32, so a write made in spite of a
  // refusal lands in the plane and shows in the snapshot.
  GuardedPlane<uint8_t> dst(32, 40, 32);
  struct Case {
    const char* what;
    bool nullParams, nullRef, nullDst;
    int bw, bh;
    qxvRegionSize frame;
    // Not zero in any case: a zero vector is copied without looking at the frame size, and the bad
    // frame sizes would then pass.
    int mvx;
    qxvStatus want;
  };
  const Case cases[] = {
      {"null record", true, false, false, 8, 8, {32, 32}, 1, qxvStatusMissingPointer},
      {"null reference", false, true, false, 8, 8, {32, 32}, 1, qxvStatusMissingPointer},
      {"null reference with a bad size", false, true, false, 4, 8, {32, 32}, 1, qxvStatusMissingPointer},
      {"null destination", false, false, true, 8, 8, {32, 32}, 1, qxvStatusMissingPointer},
      {"4x8", false, false, false, 4, 8, {32, 32}, 1, qxvStatusBadDimensions},
      {"8x4", false, false, false, 8, 4, {32, 32}, 1, qxvStatusBadDimensions},
      {"8x12", false, false, false, 8, 12, {32, 32}, 1, qxvStatusBadDimensions},
      {"12x8", false, false, false, 12, 8, {32, 32}, 1, qxvStatusBadDimensions},
      {"32x8", false, false, false, 32, 8, {32, 32}, 1, qxvStatusBadDimensions},
      {"24x8: 16 of 24 columns", false, false, false, 24, 8, {32, 32}, 1, qxvStatusBadDimensions},
      {"16x32: beyond the scratch", false, false, false, 16, 32, {32, 32}, 1, qxvStatusBadDimensions},
      {"0x8", false, false, false, 0, 8, {32, 32}, 1, qxvStatusBadDimensions},
      {"8x0", false, false, false, 8, 0, {32, 32}, 1, qxvStatusBadDimensions},
      {"8x-8", false, false, false, 8, -8, {32, 32}, 1, qxvStatusBadDimensions},
      {"frame width 0 on the edge path", false, false, false, 8, 8, {0, 32}, 1, qxvStatusBadDimensions},
      {"frame height -1 on the edge path", false, false, false, 8, 8, {32, -1}, 1, qxvStatusBadDimensions},
      {"16x16 in the frame", false, false, false, 16, 16, {32, 32}, 1, qxvStatusOk},
  };
  for (const Case& c : cases) {
    dst.fillRandom(rng, 0, 255);
    // Taken after the refill and before the call, so each case is compared with its own starting
    // content.
    const std::vector<uint8_t> before = dst.snapshot();
    qxvInterpBlockParams p = paramsFor(f, dst.origin(), 32, c.bw, c.bh, 4, 2, c.mvx, 0);
    // Replaces the real frame size that paramsFor stored, so a case can state a size that does not
    // match the plane.
    p.frameSize = c.frame;
    if (c.nullRef) p.refPlane[0] = nullptr;
    if (c.nullDst) p.dstPlane[0] = nullptr;
    p.refPlane[1] = nullptr;  // never looked at
    p.dstPlane[1] = nullptr;
    EXPECT_EQ(qxviInterpolateLumaBlock_AVS_8u_P1R(c.nullParams ? nullptr : &p), c.want) << c.what;
    // The accepted case does write its block, so the comparison applies to refusals alone.
    if (c.want != qxvStatusOk) {
      EXPECT_EQ(dst.snapshot(), before) << c.what << ": written on refusal";
    }
  }
}

}  // namespace
