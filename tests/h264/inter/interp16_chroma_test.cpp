// 16-bit chroma interpolation: every slot against the standard's equations
// (8.4.2.2.2) at all 64 positions and every size on the exact source area
// in guarded memory, with samples up to 65535; every entry equal to its
// 8-bit twin on 8-bit samples; the top- and bottom-edge entries against the
// standard over the rows clamped to the picture, which ends in a guard page
// at the stated edge; the block entry against the standard over the clamped
// picture, both planes; hand-worked values; check orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "h264/inter/chroma_area.h"
#include "h264/inter/interp16.h"
#include "h264/inter/interp16_area.h"
#include "qxvmd.h"
#include "support/compare.h"
#include "support/guarded.h"
#include "support/h264_inter_ref.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using chromatest::expectedBlock;
using chromatest::positionsOf;
using chromatest::sourceArea;
using qxvtest::GuardedPlane;
using qxvtest::kGuardPlacements;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::h264inter;
using namespace interp16test;

// The argument block of a w x h chroma kernel call.
InterpolateKernelArgs16_H264 chromaArgs(const uint16_t* src, int64_t srcStep, uint16_t* dst, int64_t dstStep, int w,
                                        int h, int dx, int dy, int bitDepth) {
  // Both steps count samples, not bytes: callers build their planes with twice the value they pass
  // here. The record starts without an initialiser, so a field that a kernel reads has to be
  // assigned below.
  InterpolateKernelArgs16_H264 a;
  a.src = src;
  a.srcStep = srcStep;
  a.dst = dst;
  a.dstStep = dstStep;
  a.dx = dx;
  a.dy = dy;
  a.width = w;
  a.height = h;
  a.bitDepth = bitDepth;
  return a;
}

TEST(Chroma16Kernels, EverySlotMatchesTheStandard) {
  QXV_SEEDED_RNG(rng);
  for (int kind = 0; kind < 4; ++kind)
    for (const auto& [dx, dy] : positionsOf(kind))
      for (int w : {2, 4, 8, 16})
        for (int h : {2, 3, 4, 6, 8, 16}) {
          // A horizontal fraction needs one column to the right of the block, a whole position
          // needs none. An 8-wide block at dx 3 reads 9 samples a row, at dx 0 it reads 8.
          const int rowSamples = w + (dx != 0);
          // Tight rows, rows with a gap, and the same two bottom-up. For a 9-sample row the steps
          // are 9, 14, -9 and -11; they are doubled for the plane, which takes bytes.
          const int stepChoices[] = {rowSamples, rowSamples + 5, -rowSamples, -rowSamples - 2};
          const int step = stepChoices[rng.range(0, 3)];
          const Plane16 src = sourceArea<uint16_t>(w, h, dx, dy, 2 * step, kGuardPlacements[rng.coin()]);
          if (rng.coin())
            src.fillRandom(rng, 0, 65535);
          else
            src.fillExtremes(rng, 0, 65535);
          // One spare sample after each row, or tight rows stored bottom-up: 9 or -8 for a width
          // of 8.
          const int dstStep = rng.coin() ? w + 1 : -w;
          Plane16 out(w, h, 2 * dstStep, kGuardPlacements[rng.coin()]);
          // Random contents beforehand make a sample that the first kernel fails to write show up
          // as a mismatch against the expected block.
          out.fillRandom(rng, 0, 65535);
          // The depth is given as 0 while samples reach 65535, so the expected results can't be
          // met by a kernel that picks a narrow path from the depth alone.
          const InterpolateKernelArgs16_H264 a = chromaArgs(src.origin(), step, out.origin(), dstStep, w, h, dx, dy, 0);
          const std::vector<uint16_t> want = expectedBlock(src, w, h, dx, dy);
          ChromaInterpolateTable_H264_16u[kind](&a);
          EXPECT_TRUE(holds(out, want, posName(w, h, dx, dy)));
          ChromaInterpolateTable_H264_16u_scalar[kind](&a);
          EXPECT_TRUE(holds(out, want, posName(w, h, dx, dy) + " (twin)"));
        }
}

// The twin harness's call of one chroma kernel on the source area
// (argument 0) and the block (argument 1).
auto chromaCall(ownInterpolateKernel16* k, int w, int h, int dx, int dy, int bitDepth) {
  // The capture is by value because the lambda is returned and runs after the parameters of
  // chromaCall are gone. The argument lists of the sweeps must keep the source first and the block
  // second, and use element steps, since c.s() goes straight into the sample steps of the record.
  return [=](const qxvtest::TwinCall& c) {
    const InterpolateKernelArgs16_H264 a =
        chromaArgs(c.p<uint16_t>(0), c.s(0), c.p<uint16_t>(1), c.s(1), w, h, dx, dy, bitDepth);
    k(&a);
  };
}

// SSSE3 against the scalar twin over the twin harness at the exact area,
// samples up to 65535: at depth 16 (32-bit lanes from the start) and at
// depth 10, where nearly every chunk reads a sample beyond the 16-bit
// lanes' bound and is recomputed.
TEST(Chroma16Kernels, EverySlotMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (int kind = 0; kind < 4; ++kind)
    for (int w : {2, 4, 8, 16})
      for (int h : {2, 4, 8, 16}) {
        // Bit 0 of the kind stands for a horizontal fraction and bit 1 for a vertical one. Kind 2
        // therefore gets dx 0 and dy from 1 to 7, and kind 0 gets a whole position. A fraction
        // that disagreed with the kind would hand the kernel a read area of the wrong size.
        const int dx = kind & 1 ? static_cast<int>(rng.range(1, 7)) : 0, dy = kind & 2 ? static_cast<int>(rng.range(1, 7)) : 0;
        // Widths and heights are even here, so the parity is that of the kind: kinds 1 and 3 run
        // at depth 10, kinds 0 and 2 at depth 16.
        const int bitDepth = (kind + w + h) % 2 ? 10 : 16;
        // The input is the exact read area: an 8x4 block with dx 3 and dy 0 takes 9x4 samples.
        // Declaring it larger would hide a kernel that reads one column or row too many.
        const std::vector<qxvtest::TwinArg> args = {
            qxvtest::twinIn<uint16_t>(w + (dx != 0), h + (dy != 0)).elementSteps(),
            qxvtest::twinOut<uint16_t>(w, h).elementSteps()};
        // The scalar kernel goes in first, as the reference, and the table's kernel second. Height
        // 8 gets the full coverage and the other heights the quick one.
        EXPECT_TRUE(qxvtest::SweepTwins("kind " + std::to_string(kind) + " " + posName(w, h, dx, dy) + " depth " +
                                            std::to_string(bitDepth),
                                        args, chromaCall(ChromaInterpolateTable_H264_16u_scalar[kind], w, h, dx, dy, bitDepth),
                                        chromaCall(ChromaInterpolateTable_H264_16u[kind], w, h, dx, dy, bitDepth), rng,
                                        qxvtest::TwinOptions{h == 8 ? qxvtest::Coverage::Full : qxvtest::Coverage::Quick,
                                                             {}, 0}));
      }
}

// The largest sample the 16-bit paths take for a kind and width: blocks 8
// and 16 wide 1023 with both fractions (64 x 1023 + 32 < 65536), 8191 with
// one (8 x 8191 + 4); blocks 2 and 4 wide 32767 (the samples as signed
// 16-bit values), any kind.
int sixteenBitBound(int kind, int w) { return w <= 4 ? 32767 : kind == kChromaHorVer ? 1023 : 8191; }
// The number of bits that the matching bound fills: 2^15 - 1 = 32767, 2^10 - 1 = 1023, 2^13 - 1 =
// 8191. Change it together with sixteenBitBound, because the sweep below states this depth for
// samples up to that bound.
int sixteenBitDepth(int kind, int w) { return w <= 4 ? 15 : kind == kChromaHorVer ? 10 : 13; }

// Up to the bound the 16-bit paths serve: the twin sweep with samples of
// the largest depth they take, every fraction of the kind; the extreme and
// opposed fills put the sums at their largest.
TEST(Chroma16Kernels, SixteenBitLanesMatchTheTwinAtTheirBound) {
  QXV_SEEDED_RNG(rng);
  // Kind 0 is left out: without a fraction the result is the sample itself, so there is no
  // weighted sum to bring to its limit.
  for (int kind = 1; kind < 4; ++kind) {
    for (const auto& [dx, dy] : positionsOf(kind))
      for (int w : {2, 4, 8, 16}) {
        const int bound = sixteenBitBound(kind, w), bitDepth = sixteenBitDepth(kind, w);
        const int heights[] = {2, 4, 8, 16};
        // The height rotates with the position instead of adding another loop. At dx 3, dy 0 a
        // width of 8 gives 11 % 4 = 3 and height 16, while a width of 2 gives 5 % 4 = 1 and height
        // 4.
        const int h = heights[(dx + dy + w) % 4];
        // The value range caps the source at the bound, so the largest sums are reached without a
        // sample that would force the wider lanes.
        const std::vector<qxvtest::TwinArg> args = {
            qxvtest::twinIn<uint16_t>(w + (dx != 0), h + (dy != 0)).elementSteps().values(0, bound),
            qxvtest::twinOut<uint16_t>(w, h).elementSteps()};
        EXPECT_TRUE(qxvtest::SweepTwins("kind " + std::to_string(kind) + " " + posName(w, h, dx, dy) + " depth " +
                                            std::to_string(bitDepth) + ", samples up to " + std::to_string(bound),
                                        args, chromaCall(ChromaInterpolateTable_H264_16u_scalar[kind], w, h, dx, dy, bitDepth),
                                        chromaCall(ChromaInterpolateTable_H264_16u[kind], w, h, dx, dy, bitDepth), rng,
                                        qxvtest::TwinOptions{qxvtest::Coverage::Quick}));
      }
  }
}

// A single sample above the bound anywhere in the exact read area (the
// others at 0 or the bound) leaves the 16-bit lanes: the result is the
// standard's and the twin's. The 8-wide partitions, which the 16-bit lanes
// serve unrolled, at both their heights.
TEST(Chroma16Kernels, OneSampleAboveTheBoundGivesTheStandardsResult) {
  QXV_SEEDED_RNG(rng);
  const qxvRegionSize sizes[] = {{2, 2}, {4, 2}, {8, 2}, {8, 4}, {8, 8}, {16, 4}};
  for (int kind = 1; kind < 4; ++kind)
    for (const auto [w, h] : sizes) {
      // The bound depends on kind and width, so the value planted below is the smallest or a
      // random one that this very combination can't take in 16 bits.
      const int bound = sixteenBitBound(kind, w);
      const int dx = kind & 1 ? static_cast<int>(rng.range(1, 7)) : 0, dy = kind & 2 ? static_cast<int>(rng.range(1, 7)) : 0;
      const int aw = w + (dx != 0), ah = h + (dy != 0);
      // The plane is const, yet its samples are rewritten in the loop: constness covers the handle
      // and not the memory behind it. The step is the tight width of the read area, which
      // chromaArgs receives as aw.
      const Plane16 area = sourceArea<uint16_t>(w, h, dx, dy, 2 * aw, kGuardPlacements[rng.coin()]);
      Plane16 got(w, h, 2 * w), twin(w, h, 2 * w);
      for (int y = 0; y < ah; ++y)
        for (int x = 0; x < aw; ++x) {
          // Refilling for each position also removes the large sample planted in the previous
          // round. Without it the samples above the bound would pile up and a position that goes
          // unchecked by the kernel could be masked by another one.
          area.fillExtremes(rng, 0, static_cast<uint16_t>(bound));
          // Half the rounds use the first value past the bound, where the limits just fail: 64 x
          // 1024 + 32 = 65568 and 8 x 8192 + 4 = 65540 exceed 65535, and 32768 turns negative as a
          // signed 16-bit value.
          area.at(x, y) = static_cast<uint16_t>(rng.coin() ? bound + 1 : rng.range(bound + 1, 65535));
          // The depth stays 10 although the planted sample can be as large as 65535, so the right
          // result depends on looking at the samples and not at the stated depth.
          InterpolateKernelArgs16_H264 a = chromaArgs(area.origin(), aw, got.origin(), w, w, h, dx, dy, 10);
          ChromaInterpolateTable_H264_16u[kind](&a);
          // Just the destination changes, so the twin sees the same source, steps and fractions.
          // Its separate plane keeps it from passing on what the first kernel wrote.
          a.dst = twin.origin();
          ChromaInterpolateTable_H264_16u_scalar[kind](&a);
          const std::string what = "kind " + std::to_string(kind) + " " + posName(w, h, dx, dy) + ", sample " +
                                   std::to_string(area.at(x, y)) + " at (" + std::to_string(x) + ", " +
                                   std::to_string(y) + ") of the read area";
          const std::vector<uint16_t> want = expectedBlock(area, w, h, dx, dy);
          // Asserting ends the test at the first bad position, whose coordinates are in the
          // message. The twin is then compared with a block already proven equal to the
          // standard's.
          ASSERT_TRUE(holds(got, want, what));
          ASSERT_EQ(twin.snapshot(), got.snapshot()) << what << " (twin)";
        }
    }
}

TEST(Chroma16Interpolate, BoundaryValues) {
  QXV_SEEDED_RNG(rng);
  struct Case {
    const char* what;
    int dx, dy;
    // The four samples around the position: a at the top left, b to its right, c below a, d below
    // b.
    uint16_t a, b, c, d;
    int want;
  };
  // The last row traced: the weights for dx 2, dy 6 are 6 x 2, 2 x 2, 6 x 6 and 2 x 6, the sum is
  // 12000 + 8000 + 108000 + 48000 = 176000, and (176000 + 32) >> 6 = 2750.
  const Case cases[] = {
      {"four neighbours of 65535: no overflow, no clip", 3, 5, 65535, 65535, 65535, 65535, 65535},
      {"dx 4 on 1 and 2: (4 + 8 + 4) >> 3", 4, 0, 1, 2, 0, 0, 2},
      {"dy 4 on 1 and 2", 0, 4, 1, 0, 2, 0, 2},
      {"dx 7 dy 7, D = 65535: (49 x 65535 + 32) >> 6", 7, 7, 0, 0, 0, 65535, 50175},
      {"dx 2 dy 6 on 1000, 2000, 3000, 4000", 2, 6, 1000, 2000, 3000, 4000, 2750},
  };
  for (const Case& c : cases) {
    Plane16 src(8, 3, 16), dst(8, 2, 16);  // the entries need steps of at least 8
    src.fillRandom(rng, 0, 65535);
    // These four samples feed the block's first output alone. The other three outputs of the 2x2
    // block also use the random samples around them, which is why just (0, 0) is checked.
    src.at(0, 0) = c.a, src.at(1, 0) = c.b, src.at(0, 1) = c.c, src.at(1, 1) = c.d;
    const qxvInterpParams16 p{src.origin(), 8, dst.origin(), 8, c.dx, c.dy, {2, 2}, 0};
    ASSERT_EQ(qxviInterpolateChroma_H264_16u_C1R(&p), qxvStatusOk);
    EXPECT_EQ(dst.at(0, 0), c.want) << c.what;
  }
}

// On 8-bit samples every entry equals its 8-bit twin: plain, Top and
// Bottom for the widths both serve, and the block entry on both planes.
TEST(Chroma16Interpolate, EqualsThe8BitEntries) {
  QXV_SEEDED_RNG(rng);
  constexpr int kW = 32, kH = 32;
  GuardedPlane<uint8_t> cb8(kW, kH, kW), cr8(kW, kH, kW);
  cb8.fillRandom(rng, 0, 255);
  cr8.fillRandom(rng, 0, 255);
  Plane16 cb16(kW, kH, 2 * kW), cr16(kW, kH, 2 * kW);
  widen(cb8, cb16);
  widen(cr8, cr16);
  for (int w : {2, 4, 8})
    for (int h : {2, 4, 8, 16})
      for (int pos = 0; pos < 64; ++pos) {
        // The low three bits are dx and the high three dy, so position 29 is dx 5, dy 3 and the
        // loop covers all 64 pairs.
        const int dx = pos & 7, dy = pos >> 3;
        const std::string what = posName(w, h, dx, dy);
        // The step is 8 samples in both formats, 8 bytes here and 16 bytes below, also for blocks
        // 2 and 4 wide, because the 16-bit entries refuse a smaller one.
        GuardedPlane<uint8_t> out8(w, h, 8), out8cr(w, h, 8);
        Plane16 out16(w, h, 16), out16cr(w, h, 16);
        const uint8_t* s8 = cb8.row(10) + 10;
        const qxvInterpParams16 p{cb16.row(10) + 10, kW, out16.origin(), 8, dx, dy, {w, h}, 8};
        ASSERT_EQ(qxviInterpolateChroma_H264_8u_C1R(s8, kW, out8.origin(), 8, dx, dy, {w, h}), qxvStatusOk);
        ASSERT_EQ(qxviInterpolateChroma_H264_16u_C1R(&p), qxvStatusOk);
        // The same two output planes serve the plain, Top, Bottom and block calls in turn, so each
        // comparison has to come before the next call overwrites them.
        EXPECT_TRUE(same8(out8, out16, what + " plain"));
        // The block starts at row 10. Top takes row 10 + outPixels as the first picture row, at
        // most 29 for height 16; Bottom takes row 9 + h - outPixels as the last, between 6 and 28.
        // Both stay inside the 32 rows, so a wider range here needs a taller plane.
        const int outPixels = static_cast<int>(rng.range(-3, h + 3));
        ASSERT_EQ(qxviInterpolateChromaTop_H264_8u_C1R(s8, kW, out8.origin(), 8, dx, dy, outPixels, {w, h}),
                  qxvStatusOk);
        ASSERT_EQ(qxviInterpolateChromaTop_H264_16u_C1R(&p, outPixels), qxvStatusOk);
        EXPECT_TRUE(same8(out8, out16, what + " top, outPixels " + std::to_string(outPixels)));
        ASSERT_EQ(qxviInterpolateChromaBottom_H264_8u_C1R(s8, kW, out8.origin(), 8, dx, dy, outPixels, {w, h}),
                  qxvStatusOk);
        ASSERT_EQ(qxviInterpolateChromaBottom_H264_16u_C1R(&p, outPixels), qxvStatusOk);
        EXPECT_TRUE(same8(out8, out16, what + " bottom, outPixels " + std::to_string(outPixels)));

        qxvInterpBlockParams b8{};
        b8.refPlane[0] = cb8.origin();
        b8.refPlane[1] = cr8.origin();
        b8.refStep = kW;
        b8.dstPlane[0] = out8.origin();
        b8.dstPlane[1] = out8cr.origin();
        b8.dstStep = 8;
        // The frame is smaller than the 32x32 planes. Clamping has to stop at column 19 and row
        // 17, and the samples beyond them are random, so an entry that clamped at another edge
        // would differ from its twin.
        b8.frameSize = {20, 18};
        b8.blockSize = {w, h};
        b8.blockPos = {static_cast<int>(rng.range(-6, 20)), static_cast<int>(rng.range(-6, 18))};
        // Vectors are in eighths of a sample. A multiple of 8 plus dx keeps the fraction at dx for
        // negative vectors too: -3 x 8 + 5 = -19 is three whole samples to the left with fraction
        // 5.
        b8.mv.x = static_cast<int>(rng.range(-20, 20)) * 8 + dx;
        b8.mv.y = static_cast<int>(rng.range(-20, 20)) * 8 + dy;
        qxvInterpBlockParams16 b16{};
        b16.refPlane[0] = cb16.origin();
        b16.refPlane[1] = cr16.origin();
        b16.refStep = kW;
        b16.dstPlane[0] = out16.origin();
        b16.dstPlane[1] = out16cr.origin();
        b16.dstStep = 8;
        // The geometry is copied, not drawn again, so that both entries work on the same block; a
        // fresh draw would compare two different positions.
        b16.frameSize = b8.frameSize;
        b16.blockSize = b8.blockSize;
        b16.blockPos = b8.blockPos;
        b16.mv.x = b8.mv.x;
        b16.mv.y = b8.mv.y;
        ASSERT_EQ(qxviInterpolateChromaBlock_H264_8u_P2R(&b8), qxvStatusOk);
        ASSERT_EQ(qxviInterpolateChromaBlock_H264_16u_P2R(&b16), qxvStatusOk);
        const std::string at = " block at (" + std::to_string(b8.blockPos.x) + ", " + std::to_string(b8.blockPos.y) +
                               ") mv (" + std::to_string(b8.mv.x) + ", " + std::to_string(b8.mv.y) + ")";
        EXPECT_TRUE(same8(out8, out16, what + at + " Cb"));
        EXPECT_TRUE(same8(out8cr, out16cr, what + at + " Cr"));
      }
}

// Top and Bottom on 16-bit samples, width 16 included: the picture's rows
// only, with a guard page at the stated edge.
void checkEdge(bool top, Rng& rng) {
  const auto entry = top ? qxviInterpolateChromaTop_H264_16u_C1R : qxviInterpolateChromaBottom_H264_16u_C1R;
  // Column 0 is skipped, the widest block takes 16 columns and a horizontal fraction one more: 1 +
  // 16 + 1 = 18. Columns aren't clamped by these entries, so the plane must hold them all.
  constexpr int kCols = 18;
  const std::pair<int, int> positions[] = {{0, 0}, {3, 0}, {0, 5}, {7, 1}, {4, 4}};
  for (int w : {2, 4, 8, 16})
    for (int h : {2, 4, 8, 16})
      for (const auto& [dx, dy] : positions) {
        // Eight rows more than the block leave room for the negative outPixels. At -6 the Top
        // block starts at row 6 and, with the fraction's extra row, ends at row h + 6, still below
        // h + 8.
        const int rows = h + 8;
        Plane16 pic(kCols, rows, 2 * kCols, top ? Placement::guardBefore() : Placement::guardAfter());
        pic.fillRandom(rng, 0, 65535);
        Plane16 out(w, h, 2 * 16);
        // From a block well inside the picture to one that lies wholly outside it. At h + 4 even
        // the extra row for dy falls beyond the edge, so the whole block comes from a single
        // repeated row.
        for (int outPixels = -6; outPixels <= h + 4; ++outPixels) {
          // The block's first row in picture coordinates. With h 4 and 12 rows, outPixels 3 gives
          // -3 for Top, three rows above row 0, and 12 - 4 + 3 = 11 for Bottom, three rows past
          // the last row.
          const int y0 = top ? -outPixels : rows - h + outPixels;
          const std::string what = std::string(top ? "Top " : "Bottom ") + posName(w, h, dx, dy) + " outPixels " +
                                   std::to_string(outPixels);
          // The source pointer names the block's nominal position, which may lie before or after
          // the picture's rows. The entry has to clamp the rows before it reads, or it runs into
          // the guard page.
          const qxvInterpParams16 p{pic.origin() + y0 * static_cast<ptrdiff_t>(kCols) + 1, kCols, out.origin(), 16, dx,
                                    dy, {w, h}, 16};
          ASSERT_EQ(entry(&p, outPixels), qxvStatusOk) << what;
          // Rows alone are clamped; x goes up to w when there is a horizontal fraction, which is
          // column 17 at the widest.
          const ref::Sampler s = [&](int x, int y) { return int{pic.at(1 + x, std::clamp(y0 + y, 0, rows - 1))}; };
          std::vector<uint16_t> want;
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) want.push_back(static_cast<uint16_t>(ref::chromaSample(s, x, y, dx, dy)));
          EXPECT_TRUE(holds(out, want, what));
        }
      }
}

TEST(Chroma16EdgeRows, TopMatchesTheStandardOverClampedRows) {
  QXV_SEEDED_RNG(rng);
  checkEdge(true, rng);
}

TEST(Chroma16EdgeRows, BottomMatchesTheStandardOverClampedRows) {
  QXV_SEEDED_RNG(rng);
  checkEdge(false, rng);
}

TEST(Chroma16Block, MatchesTheStandardOverTheClampedPicture) {
  QXV_SEEDED_RNG(rng);
  // Several frames are smaller than the blocks, so clamping acts on opposite sides of one block.
  // In the 1x1 frame each output must equal the single picture sample.
  const qxvRegionSize frames[] = {{16, 12}, {8, 8}, {3, 5}, {1, 1}, {20, 2}};
  const qxvRegionSize sizes[] = {{2, 2}, {2, 8}, {4, 4}, {4, 10}, {8, 8}, {8, 16}};
  int n = 0;
  for (const qxvRegionSize fs : frames) {
    Plane16 cb(fs.width, fs.height, 2 * (fs.width + (n & 3)), kGuardPlacements[n & 1]);
    // One refStep serves both reference planes, so Cr has to take its step from Cb. Its guard
    // placement is the other of the two.
    Plane16 cr(fs.width, fs.height, cb.step(), kGuardPlacements[(n & 1) ^ 1]);
    cb.fillRandom(rng, 0, 65535);
    cr.fillRandom(rng, 0, 65535);
    for (const qxvRegionSize bs : sizes)
      for (int rep = 0; rep < 20; ++rep, ++n) {
        // Two rounds with a spare sample after each row alternate with two rounds stored bottom-up
        // and tight.
        const int dstStep = n & 2 ? -bs.width : bs.width + 1;
        Plane16 outCb(bs.width, bs.height, 2 * dstStep, kGuardPlacements[rng.coin()]);
        Plane16 outCr(bs.width, bs.height, 2 * dstStep, kGuardPlacements[rng.coin()]);
        qxvInterpBlockParams16 p{};
        p.refPlane[0] = cb.origin();
        p.refPlane[1] = cr.origin();
        p.refStep = steps(cb);
        p.dstPlane[0] = outCb.origin();
        p.dstPlane[1] = outCr.origin();
        p.dstStep = dstStep;
        p.frameSize = fs;
        p.blockSize = bs;
        p.blockPos = {static_cast<int>(rng.range(-8, fs.width + 3)), static_cast<int>(rng.range(-8, fs.height + 3))};
        // The first round of each size fixes the vector at (-1, -1), which is one whole sample
        // back plus fraction 7; truncating towards zero would get it wrong. The random vectors
        // reach almost 19 samples, enough to leave most of these frames entirely.
        p.mv.x = rep == 0 ? -1 : static_cast<int>(rng.range(-150, 150));
        p.mv.y = rep == 0 ? -1 : static_cast<int>(rng.range(-150, 150));
        const std::string what = std::to_string(bs.width) + "x" + std::to_string(bs.height) + " at (" +
                                 std::to_string(p.blockPos.x) + ", " + std::to_string(p.blockPos.y) + ") mv (" +
                                 std::to_string(p.mv.x) + ", " + std::to_string(p.mv.y) + ") in " +
                                 std::to_string(fs.width) + "x" + std::to_string(fs.height);
        ASSERT_EQ(qxviInterpolateChromaBlock_H264_16u_P2R(&p), qxvStatusOk) << what;
        // One call fills both planes, and each is held against its own reference, so exchanged
        // planes or a shared source would show.
        for (int k = 0; k < 2; ++k) {
          const Plane16& plane = k ? cr : cb;
          const std::vector<int> want = ref::chromaBlock(
              ref::clampedPicture(plane.origin(), steps(plane), fs.width, fs.height), p.blockPos.x, p.blockPos.y,
              p.mv.x, p.mv.y, bs.width, bs.height);
          // The reference works in int. Narrowing loses nothing, as a weighted mean of 16-bit
          // samples stays within 16 bits.
          EXPECT_TRUE(holds(k ? outCr : outCb, std::vector<uint16_t>(want.begin(), want.end()), what + (k ? " Cr" : " Cb")));
        }
      }
  }
}

TEST(Chroma16Interpolate, ChecksInOrder) {
  QXV_SEEDED_RNG(rng);
  // Rows with two faults pin the order: pointers, then steps, then fractions, then sizes. Step 3
  // with dx 9 reports the step, dy -1 with width 6 the fraction. A size row needs steps that pass,
  // hence the destination step of 32 for width 32; otherwise the step would be reported first.
  const ParamsCase cases[] = {
      {"null record", true, false, false, 40, 16, 0, 0, 8, 8, qxvStatusMissingPointer},
      {"null source", false, true, false, 40, 16, 0, 0, 8, 8, qxvStatusMissingPointer},
      {"null destination before a bad step", false, false, true, 2, 16, 0, 0, 8, 8, qxvStatusMissingPointer},
      {"source step 7", false, false, false, 7, 16, 0, 0, 2, 2, qxvStatusBadRowStep},
      {"destination step 7", false, false, false, 40, 7, 0, 0, 2, 2, qxvStatusBadRowStep},
      {"negative step", false, false, false, -40, 16, 0, 0, 8, 8, qxvStatusBadRowStep},
      {"step 8 below the width 16", false, false, false, 40, 8, 0, 0, 16, 4, qxvStatusBadRowStep},
      {"bad step before a bad fraction", false, false, false, 40, 3, 9, 0, 4, 4, qxvStatusBadRowStep},
      {"dx 8", false, false, false, 40, 16, 8, 0, 8, 8, qxvStatusInvalidArgument},
      {"dy -1 before a bad size", false, false, false, 40, 16, 0, -1, 6, 8, qxvStatusInvalidArgument},
      {"width 6", false, false, false, 40, 16, 0, 0, 6, 8, qxvStatusBadDimensions},
      {"height 6", false, false, false, 40, 16, 1, 1, 8, 6, qxvStatusBadDimensions},
      {"height 0", false, false, false, 40, 16, 1, 1, 8, 0, qxvStatusBadDimensions},
      {"width 32", false, false, false, 40, 32, 1, 1, 32, 8, qxvStatusBadDimensions},
      {"16x16", false, false, false, 40, 16, 3, 3, 16, 16, qxvStatusOk},
      {"2x16 with steps 8", false, false, false, 8, 8, 7, 7, 2, 16, qxvStatusOk},
  };
  // The edge entries take an extra outPixels, so lambdas bind it to 1. They capture nothing, which
  // lets them convert to the plain function pointer of ParamsEntry.
  const ParamsEntry entries[] = {qxviInterpolateChroma_H264_16u_C1R,
                           [](const qxvInterpParams16* p) { return qxviInterpolateChromaTop_H264_16u_C1R(p, 1); },
                           [](const qxvInterpParams16* p) { return qxviInterpolateChromaBottom_H264_16u_C1R(p, 1); }};
  expectStatuses(cases, entries, rng);
}

TEST(Chroma16Block, ChecksInOrder) {
  QXV_SEEDED_RNG(rng);
  // The output planes have 20 rows, more than the tallest height in the table, so a height of 18
  // that was accepted by mistake would fail the test and not run past the plane.
  Plane16 cb(16, 16, 32), cr(16, 16, 32), outCb(8, 20, 16), outCr(8, 20, 16);
  cb.fillRandom(rng, 0, 65535);
  cr.fillRandom(rng, 0, 65535);
  struct Case {
    const char* what;
    bool nullParams;
    int nullPointer;  // 0 none, 1 refPlane[0], 2 refPlane[1], 3 dstPlane[0], 4 dstPlane[1]
    int w, h;
    qxvRegionSize fs;
    int mvx;
    qxvStatus want;
  };
  // The null Cr reference with a 3x3 block shows that pointers are checked before sizes. The
  // accepted 8x16 block starts at row 2 and ends at row 17 of a 16-row picture, and its vector of
  // 9 is one whole sample plus fraction 1.
  const Case cases[] = {
      {"null record", true, 0, 4, 4, {16, 16}, 1, qxvStatusMissingPointer},
      {"null Cb reference", false, 1, 4, 4, {16, 16}, 1, qxvStatusMissingPointer},
      {"null Cr reference with a bad size", false, 2, 3, 3, {16, 16}, 1, qxvStatusMissingPointer},
      {"null Cb destination", false, 3, 4, 4, {16, 16}, 1, qxvStatusMissingPointer},
      {"null Cr destination: Cb untouched too", false, 4, 4, 4, {16, 16}, 1, qxvStatusMissingPointer},
      {"width 16", false, 0, 16, 4, {16, 16}, 1, qxvStatusBadDimensions},
      {"width 6", false, 0, 6, 4, {16, 16}, 1, qxvStatusBadDimensions},
      {"width 0", false, 0, 0, 4, {16, 16}, 1, qxvStatusBadDimensions},
      {"height 3", false, 0, 4, 3, {16, 16}, 1, qxvStatusBadDimensions},
      {"height 0", false, 0, 4, 0, {16, 16}, 1, qxvStatusBadDimensions},
      {"height 18: beyond the scratch", false, 0, 4, 18, {16, 16}, 1, qxvStatusBadDimensions},
      {"empty frame, out-of-frame path", false, 0, 4, 4, {16, 0}, 1, qxvStatusBadDimensions},
      {"8x16 crossing the bottom edge", false, 0, 8, 16, {16, 16}, 9, qxvStatusOk},
      {"empty frame, zero vector", false, 0, 4, 4, {0, 0}, 0, qxvStatusBadDimensions},
  };
  for (const Case& c : cases) {
    outCb.fillRandom(rng, 0, 65535);
    outCr.fillRandom(rng, 0, 65535);
    // Taken after the refill and before the call, for both planes: a refusal caused by a Cr
    // pointer must also leave Cb as it was, so the checks have to finish before the first plane is
    // written.
    const std::vector<uint16_t> beforeCb = outCb.snapshot(), beforeCr = outCr.snapshot();
    qxvInterpBlockParams16 p{};
    p.refPlane[0] = c.nullPointer == 1 ? nullptr : cb.origin();
    p.refPlane[1] = c.nullPointer == 2 ? nullptr : cr.origin();
    p.refStep = 16;
    p.dstPlane[0] = c.nullPointer == 3 ? nullptr : outCb.origin();
    p.dstPlane[1] = c.nullPointer == 4 ? nullptr : outCr.origin();
    p.dstStep = 8;
    p.frameSize = c.fs;
    p.blockSize = {c.w, c.h};
    p.blockPos = {4, 2};
    // The vertical component stays 0 from the initialiser, so mvx 0 gives a true zero vector and
    // an empty frame is refused on that path too.
    p.mv.x = c.mvx;
    EXPECT_EQ(qxviInterpolateChromaBlock_H264_16u_P2R(c.nullParams ? nullptr : &p), c.want) << c.what;
    if (c.want != qxvStatusOk) {
      EXPECT_EQ(outCb.snapshot(), beforeCb) << c.what;
      EXPECT_EQ(outCr.snapshot(), beforeCr) << c.what;
    }
  }
}

}  // namespace
