// Interleaved 8-bit chroma: every deinterleaver slot against its scalar twin
// over the twin harness at its exact area; the plain interleaved entry equal
// to the planar entry on the separated channels at every position and
// height; the interleaved block entry equal to the planar block entry on the
// separated planes, inside and outside the frame (the interleaved frame in
// guarded memory); check orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "h264/inter/chroma_area.h"
#include "h264/inter/luma_area.h"
#include "qxvmd.h"
#include "support/compare.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace chromatest;
using qxvtest::kGuardPlacements;
using qxvtest::Rng;

// Channel k (0 Cb, 1 Cr) of w x h pairs of an interleaved plane, as a plane
// of its own.
GuardedPlane<uint8_t> channel(const GuardedPlane<uint8_t>& pairs, int w, int h, int k) {
  // Rows are stored w + 3 bytes apart, so the planar entries called on this copy must be given its
  // own step and not w.
  GuardedPlane<uint8_t> out(w, h, w + 3);
  // In pair x, Cb is byte 2x and Cr is byte 2x + 1: for x = 3 and k = 1 this reads byte 7. The
  // pairs plane must therefore be at least 2w bytes wide.
  out.forEach([&](int x, int y, uint8_t& v) { v = pairs.at(2 * x + k, y); });
  return out;
}

// Each width has four slots: 0-3 for 2, 4-7 for 4 and 8-11 for 8. Within a group, bit 0 asks for
// one more pair and bit 1 for one more row, so slot 5 is width 4 horizontal and slot 11 is width 8
// in both directions.
TEST(ChromaDeinterleave, SlotLayout) {
  EXPECT_EQ(ChromaDeinterleaveTable_H264_8u_C2[0], &ownqxviChromaDeinterleaveCopy2xN_8u_C2P2);
  EXPECT_EQ(ChromaDeinterleaveTable_H264_8u_C2[5], &ownqxviChromaDeinterleaveHor4xN_8u_C2P2);
  EXPECT_EQ(ChromaDeinterleaveTable_H264_8u_C2[11], &ownqxviChromaDeinterleaveHorVer8xN_8u_C2P2);
  // Slots 12-15 repeat the width 8 functions in both tables, which is why the sweep below can stop
  // at slot 11 and still run every distinct entry.
  for (int s = 0; s < 4; ++s) {
    EXPECT_EQ(ChromaDeinterleaveTable_H264_8u_C2[12 + s], ChromaDeinterleaveTable_H264_8u_C2[8 + s]) << s;
    EXPECT_EQ(ChromaDeinterleaveTable_H264_8u_C2_scalar[12 + s], ChromaDeinterleaveTable_H264_8u_C2_scalar[8 + s])
        << s;
  }
}

// Slot k reads width + fx pairs of height + fy rows and writes them to two
// planes of one step.
TEST(ChromaDeinterleave, EverySlotMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (int slot = 0; slot < 12; ++slot)
    for (int h : {2, 4, 10, 16}) {
      // Slot 7 with h = 4, for example, is 4 + 1 = 5 pairs by 4 + 1 = 5 rows, so the source is 10
      // bytes wide.
      const int w = slotWidth(slot), pairs = w + (slot & 1), rows = h + ((slot >> 1) & 1);
      // The kernel arguments have a single dstStep for both outputs, so the two output planes must
      // share one; the call passes only the step of argument 1.
      const std::vector<qxvtest::TwinArg> args = {qxvtest::twinIn<uint8_t>(2 * pairs, rows),
                                                  qxvtest::twinOut<uint8_t>(pairs, rows).sharedStep(0),
                                                  qxvtest::twinOut<uint8_t>(pairs, rows).sharedStep(0)};
      // The returned closure outlives this call, so it copies k and h. The argument block is built
      // anew on each run, so nothing a kernel writes into it reaches the next one.
      auto call = [&](ownInterpolateKernel* k) {
        return [=](const qxvtest::TwinCall& c) {
          InterpolateKernelArgs_H264 a;
          a.src = c.p<uint8_t>(0);
          a.srcStep = c.s(0);
          a.dst = c.p<uint8_t>(1);
          a.dst2 = c.p<uint8_t>(2);
          a.dstStep = c.s(1);
          // This is the block height without the extra row. Neither fraction is set, so a vertical
          // slot has to add the row itself, by virtue of being that slot.
          a.height = h;
          k(&a);
        };
      };
      // Only height 4 gets full coverage; the other heights take the quick one, and the scalar
      // kernel is passed ahead of the table's.
      EXPECT_TRUE(qxvtest::SweepTwins(slotName(slot) + " height " + std::to_string(h), args,
                                      call(ChromaDeinterleaveTable_H264_8u_C2_scalar[slot]),
                                      call(ChromaDeinterleaveTable_H264_8u_C2[slot]), rng,
                                      qxvtest::TwinOptions{h == 4 ? qxvtest::Coverage::Full : qxvtest::Coverage::Quick,
                                                           {}, 0}));
    }
}

// At every position, widths 2, 4, 8 and heights up to beyond one band, each
// interleaved output equals the planar entry on its channel; the interleaved
// area lies at the exact read area in guarded memory.
TEST(ChromaInterleaved, EqualsThePlanarEntryOnEachChannel) {
  QXV_SEEDED_RNG(rng);
  for (int w : {2, 4, 8})
    for (int h : {2, 4, 6, 8, 12, 16, 18, 40})
      for (int pos = 0; pos < 64; pos += (h <= 16 ? 1 : 5)) {
        // Position 43 is dx 3, dy 5. Above height 16 only every fifth position runs, 13 in all,
        // but these still include each dx and each dy from 0 to 7.
        const int dx = pos & 7, dy = pos >> 3;
        // A zero fraction gets no extra pair or row, so an entry that reads one regardless leaves
        // the area it was given.
        const int pairs = w + (dx != 0), rows = h + (dy != 0);
        // For w = 4 and dx = 3 there are 5 pairs, so the step is 10 plus a small random padding,
        // or -15 for a plane stored bottom-up.
        const int step = rng.coin() ? 2 * pairs + static_cast<int>(rng.range(0, 7)) : -2 * pairs - 5;
        GuardedPlane<uint8_t> src(2 * pairs, rows, step, kGuardPlacements[pos & 1]);
        src.fillRandom(rng, 0, 255);
        const int dstStep = rng.coin() ? w + 2 : -w;
        // Both outputs take the same step, as the entry has one parameter for it, but each draws
        // its own guard placement.
        GuardedPlane<uint8_t> cb(w, h, dstStep, kGuardPlacements[rng.coin()]), cr(w, h, dstStep, kGuardPlacements[rng.coin()]);
        // Random contents make a sample that the entry fails to write show up as a mismatch.
        cb.fillRandom(rng, 0, 255);
        cr.fillRandom(rng, 0, 255);
        const std::string what = std::to_string(w) + "x" + std::to_string(h) + " dx " + std::to_string(dx) + " dy " +
                                 std::to_string(dy) + " step " + std::to_string(step);
        ASSERT_EQ(qxviInterpolateChroma_H264_8u_C2P2R(src.origin(), step, cb.origin(), cr.origin(), dstStep, dx, dy,
                                                      {w, h}),
                  qxvStatusOk)
            << what;
        for (int k = 0; k < 2; ++k) {
          // The separated plane covers the same pairs and rows as the interleaved area, so the
          // planar call gets the same fractions and size without further adjustment.
          const GuardedPlane<uint8_t> plane = channel(src, pairs, rows, k);
          GuardedPlane<uint8_t> want(w, h, w);
          ASSERT_EQ(qxviInterpolateChroma_H264_8u_C1R(plane.origin(), plane.step(), want.origin(), w, dx, dy, {w, h}),
                    qxvStatusOk);
          EXPECT_TRUE(lumatest::holds(k ? cr : cb, want.snapshot(), what + (k ? " Cr" : " Cb")));
        }
      }
}

// The four weights add up to 64, so a flat channel must come back unchanged: (64 x 10 + 32) >> 6 =
// 10. Any mixing of Cb with Cr would pull the results away from 10 and 200.
TEST(ChromaInterleaved, FlatPairsAndCopies) {
  QXV_SEEDED_RNG(rng);
  // 18 bytes are 9 pairs, which with 17 rows is what an 8x16 block needs when both fractions are
  // set, so one plane serves all 64 positions.
  GuardedPlane<uint8_t> flat(18, 17, 18);
  flat.forEach([](int x, int, uint8_t& v) { v = x & 1 ? 200 : 10; });
  for (int pos = 0; pos < 64; ++pos) {
    GuardedPlane<uint8_t> cb(8, 16, 8), cr(8, 16, 8);
    ASSERT_EQ(qxviInterpolateChroma_H264_8u_C2P2R(flat.origin(), 18, cb.origin(), cr.origin(), 8, pos & 7, pos >> 3,
                                                  {8, 16}),
              qxvStatusOk);
    EXPECT_EQ(cb.snapshot(), std::vector<uint8_t>(128, 10)) << pos;
    EXPECT_EQ(cr.snapshot(), std::vector<uint8_t>(128, 200)) << pos;
  }
  // With both fractions zero nothing is filtered and the outputs must be the bare channels, so 8
  // pairs by 8 rows are enough.
  GuardedPlane<uint8_t> src(16, 8, 16);
  src.fillRandom(rng, 0, 255);
  GuardedPlane<uint8_t> cb(8, 8, 8), cr(8, 8, 8);
  ASSERT_EQ(qxviInterpolateChroma_H264_8u_C2P2R(src.origin(), 16, cb.origin(), cr.origin(), 8, 0, 0, {8, 8}),
            qxvStatusOk);
  EXPECT_TRUE(qxvtest::SamePlane(channel(src, 8, 8, 0), cb));
  EXPECT_TRUE(qxvtest::SamePlane(channel(src, 8, 8, 1), cr));
}

// The interleaved block entry against the planar block entry on the two
// separated planes (which the block tests check against the standard).
TEST(ChromaInterleavedBlock, EqualsThePlanarBlockEntry) {
  QXV_SEEDED_RNG(rng);
  // Several frames are smaller than the blocks: in the 1x1 frame even a 2x2 block crosses an edge,
  // and an 8x16 block overhangs 9x9 in both directions.
  const qxvRegionSize frames[] = {{16, 12}, {9, 9}, {3, 5}, {1, 1}, {20, 2}};
  const qxvRegionSize sizes[] = {{2, 2}, {2, 8}, {4, 4}, {4, 6}, {8, 8}, {8, 16}, {8, 2}, {2, 16}};
  int n = 0;
  for (const qxvRegionSize fs : frames) {
    const int step = 2 * fs.width + (n & 1) * 6;
    GuardedPlane<uint8_t> frame(2 * fs.width, fs.height, n & 2 ? -step : step, kGuardPlacements[n & 1]);
    frame.fillRandom(rng, 0, 255);
    // The channels are separated once per frame and shared by all its blocks, as the frame does
    // not change after the fill.
    const GuardedPlane<uint8_t> planeCb = channel(frame, fs.width, fs.height, 0);
    const GuardedPlane<uint8_t> planeCr = channel(frame, fs.width, fs.height, 1);
    for (const qxvRegionSize bs : sizes)
      for (int rep = 0; rep < 24; ++rep, ++n) {
        qxvInterpBlockParams p{};
        p.refStep = frame.step();
        p.frameSize = fs;
        p.blockSize = bs;
        // Positions start up to 6 samples before the frame and end just past it, so blocks fall
        // inside, across and wholly beyond the edges.
        p.blockPos = {static_cast<int>(rng.range(-6, fs.width + 2)), static_cast<int>(rng.range(-6, fs.height + 2))};
        // The first repetition of each size has a zero vector, which random draws would seldom
        // give; the others reach up to 100 eighths, or 12 and a half samples, each way.
        p.mv.x = rep == 0 ? 0 : static_cast<int>(rng.range(-100, 100));
        p.mv.y = rep == 0 ? 0 : static_cast<int>(rng.range(-100, 100));
        const std::string what = std::to_string(bs.width) + "x" + std::to_string(bs.height) + " at (" +
                                 std::to_string(p.blockPos.x) + ", " + std::to_string(p.blockPos.y) + ") mv (" +
                                 std::to_string(p.mv.x) + ", " + std::to_string(p.mv.y) + ") in " +
                                 std::to_string(fs.width) + "x" + std::to_string(fs.height);
        // The sign changes every four blocks, so each size is written both top-down with a spare
        // byte per row and bottom-up with none.
        const int dstStep = n & 4 ? -bs.width : bs.width + 1;
        GuardedPlane<uint8_t> cb(bs.width, bs.height, dstStep, kGuardPlacements[rng.coin()]),
            cr(bs.width, bs.height, dstStep, kGuardPlacements[rng.coin()]);
        cb.fillRandom(rng, 0, 255);
        cr.fillRandom(rng, 0, 255);
        p.refPlane[0] = frame.origin();
        p.refPlane[1] = nullptr;  // never looked at
        p.dstPlane[0] = cb.origin();
        p.dstPlane[1] = cr.origin();
        p.dstStep = dstStep;
        ASSERT_EQ(qxviInterpolateChromaBlock_H264_8u_C2P2R(&p), qxvStatusOk) << what;
        GuardedPlane<uint8_t> wantCb(bs.width, bs.height, bs.width), wantCr(bs.width, bs.height, bs.width);
        // The copy comes after p is complete, so position, size and vector are identical. The
        // destinations must be replaced as well, or the planar call would overwrite the outputs
        // under test.
        qxvInterpBlockParams q = p;
        q.refPlane[0] = planeCb.origin();
        q.refPlane[1] = planeCr.origin();
        // One step is right for both planes because channel() gives planes of equal width the same
        // step.
        q.refStep = planeCb.step();
        q.dstPlane[0] = wantCb.origin();
        q.dstPlane[1] = wantCr.origin();
        q.dstStep = bs.width;
        ASSERT_EQ(qxviInterpolateChromaBlock_H264_8u_P2R(&q), qxvStatusOk) << what;
        EXPECT_TRUE(lumatest::holds(cb, wantCb.snapshot(), what + " Cb"));
        EXPECT_TRUE(lumatest::holds(cr, wantCr.snapshot(), what + " Cr"));
      }
  }
}

TEST(ChromaInterleaved, ChecksInOrder) {
  QXV_SEEDED_RNG(rng);
  GuardedPlane<uint8_t> src(48, 48, 48), cb(8, 20, 8), cr(8, 20, 8);
  src.fillRandom(rng, 0, 255);
  struct Case {
    const char* what;
    int nullPointer;  // 0 none, 1 source, 2 Cb, 3 Cr
    int dx, dy, w, h;
    qxvStatus want;
  };
  // Rows with two faults pin the order: pointers first, then fractions, then size. A null Cr with
  // dx 8 reports the pointer, and dy -1 with width 16 reports the fraction.
  const Case cases[] = {
      {"null source", 1, 0, 0, 4, 4, qxvStatusMissingPointer},
      {"null Cb", 2, 0, 0, 4, 4, qxvStatusMissingPointer},
      {"null Cr before a bad fraction", 3, 8, 0, 4, 4, qxvStatusMissingPointer},
      {"dx 8", 0, 8, 0, 4, 4, qxvStatusInvalidArgument},
      {"dy -1 before a bad size", 0, 0, -1, 16, 4, qxvStatusInvalidArgument},
      {"width 16", 0, 1, 1, 16, 4, qxvStatusBadDimensions},
      {"width 10", 0, 1, 1, 10, 4, qxvStatusBadDimensions},
      {"height 7", 0, 1, 1, 8, 7, qxvStatusBadDimensions},
      {"height 0", 0, 1, 1, 8, 0, qxvStatusBadDimensions},
      {"8x20 (two bands)", 0, 5, 3, 8, 20, qxvStatusOk},
      {"2x6", 0, 5, 3, 2, 6, qxvStatusOk},
  };
  for (const Case& c : cases) {
    // Refilled for every case, since an accepted case leaves its prediction in both planes.
    cb.fillRandom(rng, 0, 255);
    cr.fillRandom(rng, 0, 255);
    const std::vector<uint8_t> beforeCb = cb.snapshot(), beforeCr = cr.snapshot();
    // Starting 4 rows down and 8 bytes in leaves 40 bytes by 44 rows; the largest accepted case,
    // 8x20 with both fractions, needs 18 bytes by 21 rows.
    EXPECT_EQ(qxviInterpolateChroma_H264_8u_C2P2R(c.nullPointer == 1 ? nullptr : src.row(4) + 8, 48,
                                                  c.nullPointer == 2 ? nullptr : cb.origin(),
                                                  c.nullPointer == 3 ? nullptr : cr.origin(), 8, c.dx, c.dy,
                                                  {c.w, c.h}),
              c.want)
        << c.what;
    // A refused call must write neither plane. Accepted cases are judged by status alone here.
    if (c.want != qxvStatusOk) {
      EXPECT_EQ(cb.snapshot(), beforeCb) << c.what;
      EXPECT_EQ(cr.snapshot(), beforeCr) << c.what;
    }
  }
}

TEST(ChromaInterleavedBlock, ChecksInOrder) {
  QXV_SEEDED_RNG(rng);
  GuardedPlane<uint8_t> frame(32, 16, 32), cb(8, 20, 8), cr(8, 20, 8);
  frame.fillRandom(rng, 0, 255);
  struct Case {
    const char* what;
    bool nullParams;
    int nullPointer;  // 0 none, 1 refPlane[0], 2 dstPlane[0], 3 dstPlane[1]
    int bw, bh;
    qxvRegionSize fs;
    int mvx;
    qxvStatus want;
  };
  // Height 18 is refused here although the plain entry takes 8x20. An empty frame is refused with
  // and without a vector. The accepted case starts at 4 with vector 9, one sample and an eighth,
  // so it needs columns 5 to 13 of a frame that ends at 11.
  const Case cases[] = {
      {"null record", true, 0, 4, 4, {16, 16}, 1, qxvStatusMissingPointer},
      {"null reference", false, 1, 4, 4, {16, 16}, 1, qxvStatusMissingPointer},
      {"null Cb destination", false, 2, 4, 4, {16, 16}, 1, qxvStatusMissingPointer},
      {"null Cr destination: Cb untouched too", false, 3, 4, 4, {16, 16}, 1, qxvStatusMissingPointer},
      {"null Cr destination with a bad size", false, 3, 3, 3, {16, 16}, 1, qxvStatusMissingPointer},
      {"width 16", false, 0, 16, 4, {16, 16}, 1, qxvStatusBadDimensions},
      {"width 14", false, 0, 14, 4, {16, 16}, 1, qxvStatusBadDimensions},
      {"height 1", false, 0, 4, 1, {16, 16}, 1, qxvStatusBadDimensions},
      {"height 18: beyond the scratch", false, 0, 4, 18, {16, 16}, 1, qxvStatusBadDimensions},
      {"height -4", false, 0, 4, -4, {16, 16}, 1, qxvStatusBadDimensions},
      {"empty frame, out-of-frame path", false, 0, 4, 4, {16, 0}, 1, qxvStatusBadDimensions},
      {"8x16 crossing the right edge", false, 0, 8, 16, {12, 16}, 9, qxvStatusOk},
      {"empty frame, zero vector", false, 0, 4, 4, {0, 0}, 0, qxvStatusBadDimensions},
  };
  for (const Case& c : cases) {
    cb.fillRandom(rng, 0, 255);
    cr.fillRandom(rng, 0, 255);
    const std::vector<uint8_t> beforeCb = cb.snapshot(), beforeCr = cr.snapshot();
    qxvInterpBlockParams p{};
    p.refPlane[0] = c.nullPointer == 1 ? nullptr : frame.origin();
    // It stays null in the accepted case too, so that case also shows that one reference pointer
    // is enough.
    p.refPlane[1] = nullptr;
    p.refStep = 32;
    p.dstPlane[0] = c.nullPointer == 2 ? nullptr : cb.origin();
    p.dstPlane[1] = c.nullPointer == 3 ? nullptr : cr.origin();
    p.dstStep = 8;
    p.frameSize = c.fs;
    p.blockSize = {c.bw, c.bh};
    p.blockPos = {4, 0};
    p.mv.x = c.mvx;
    EXPECT_EQ(qxviInterpolateChromaBlock_H264_8u_C2P2R(c.nullParams ? nullptr : &p), c.want) << c.what;
    // With only Cr null, the entry holds a usable Cb pointer, so the unchanged Cb plane proves
    // that both destinations are checked before anything is written.
    if (c.want != qxvStatusOk) {
      EXPECT_EQ(cb.snapshot(), beforeCb) << c.what;
      EXPECT_EQ(cr.snapshot(), beforeCr) << c.what;
    }
  }
}

}  // namespace
