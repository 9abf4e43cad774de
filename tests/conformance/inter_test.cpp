// The conformance decoder's inter prediction on hand-made P macroblocks of a
// 48x32 picture, 8-bit both ways (block entries on the reference as
// decoded; plain entries on the border-expanded reference, with blocks
// wholly beyond the border moved onto it), chroma also through the
// interleaved entries, and 10-bit through the 16-bit block entries, against the standard's interpolation with the
// reference coordinates clamped to the picture (tests/support's model).
// Every partition shape, every macroblock of the grid (all touch the
// picture's edges), and vectors of every fraction inside the picture, across
// each edge, and far beyond the expanded border, which the fixtures never
// reach (their encoder keeps vectors within a few samples of the picture).
#include "conformance/h264/inter.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "support/h264_inter_ref.h"
#include "support/rng.h"

namespace {

using namespace qxvconf;
namespace ref = qxvtest::h264inter;

constexpr int kWidthMbs = 3, kHeightMbs = 2;

Sps pictureSps() {
  Sps sps;
  sps.widthMbs = kWidthMbs;
  sps.heightMapUnits = kHeightMbs;
  sps.chromaFormatIdc = 1;
  return sps;
}

// Vectors in quarter samples: small ones of every fraction, ones that cross
// an edge of the 48x32 picture from some macroblock, and ones far outside
// in every direction (beyond the 32-sample border, also diagonally).
const Mv kVectors[] = {{0, 0},    {1, 0},    {2, 1},        {3, 3},       {-1, -2},    {-5, 6},
                       {-30, 13}, {47, -22}, {-9, 70},      {66, 41},     {-400, 0},   {0, -400},
                       {401, 2},  {-3, 399}, {-1000, -999}, {1001, 1002}, {-162, 133}, {170, -171},
                       {-133, 5}, {6, 141},  {255, -255},   {-600, 37}};

struct Shape {
  Part part;
  SubPart sub[4];
};
const Shape kShapes[] = {
    {Part::P16x16, {}},
    {Part::P16x8, {}},
    {Part::P8x16, {}},
    {Part::P8x8, {SubPart::S8x8, SubPart::S8x4, SubPart::S4x8, SubPart::S4x4}},
    {Part::P8x8, {SubPart::S4x4, SubPart::S4x8, SubPart::S8x4, SubPart::S8x8}},
};

// Macroblock `addr` of a one-slice P picture with `shape`, reference index
// 0, and the vectors from kVectors starting at `first`, one per partition.
ParsedPicture picture(int addr, const Shape& shape, size_t first) {
  ParsedPicture pic;
  pic.sps = pictureSps();
  pic.slices.resize(1);
  pic.slices[0].header.type = SliceType::P;
  pic.slices[0].refList0 = {0};
  pic.mbs.assign(static_cast<size_t>(kWidthMbs * kHeightMbs), Macroblock{});
  Macroblock& mb = pic.mbs[static_cast<size_t>(addr)];
  mb.cls = MbClass::PInter;
  mb.slice = 0;
  mb.part = shape.part;
  for (int q = 0; q < 4; ++q) mb.subPart[static_cast<size_t>(q)] = shape.sub[q];
  mb.refIdx.fill(0);
  // One vector per partition: partitions() reads the vector of each
  // partition's first 4x4 block, so give every 4x4 block of a partition
  // the same one.
  const std::vector<Partition> parts = partitions(mb);
  for (size_t i = 0; i < parts.size(); ++i) {
    const Mv mv = kVectors[(first + i) % std::size(kVectors)];
    for (int y = parts[i].y; y < parts[i].y + parts[i].h; y += 4)
      for (int x = parts[i].x; x < parts[i].x + parts[i].w; x += 4)
        mb.mv[static_cast<size_t>(4 * (y / 4) + x / 4)] = mv;
  }
  return pic;
}

// Every macroblock, shape and vector through the ways of `ways` (bit 0:
// expanded planes, bit 1: interleaved chroma) on a reference of random
// samples of `bitDepth` bits; returns the statistics of the block ways [0]
// and of the expanded ways [1].
template <typename T>
void predictEverywhere(int bitDepth, const std::vector<int>& ways, InterStats (&stats)[2]) {
  QXV_SEEDED_RNG(rng);
  Sps sps = pictureSps();
  sps.bitDepthLuma = sps.bitDepthChroma = bitDepth;
  PictureBuffer<T> plain;
  plain.allocate(sps);
  for (int p = 0; p < 3; ++p)
    for (int y = 0; y < plain.height(p); ++y)
      for (int x = 0; x < plain.width(p); ++x)
        *plain.at(p, x, y) = rng.value<T>(0, static_cast<T>((1 << bitDepth) - 1));
  PictureBuffer<T> expanded = plain;
  std::optional<InterleavedChroma> plainUv, expandedUv;
  if constexpr (sizeof(T) == 1) {
    ASSERT_FALSE(expandPlanes(expanded, nullptr));
    plainUv.emplace(plain, PictureBuffer<uint8_t>::kBorder);
    expandedUv.emplace(expanded, PictureBuffer<uint8_t>::kBorder);
  }
  const ref::Sampler luma = ref::clampedPicture(plain.at(0, 0, 0), plain.stride(0), 48, 32);
  const ref::Sampler chroma[2] = {ref::clampedPicture(plain.at(1, 0, 0), plain.stride(1), 24, 16),
                                  ref::clampedPicture(plain.at(2, 0, 0), plain.stride(2), 24, 16)};
  size_t first = 0;
  for (int addr = 0; addr < kWidthMbs * kHeightMbs; ++addr) {
    for (const Shape& shape : kShapes) {
      for (int round = 0; round < 4; ++round, first += 5) {
        ParsedPicture pic = picture(addr, shape, first);
        pic.sps = sps;
        const Macroblock& mb = pic.mbs[static_cast<size_t>(addr)];
        const int mx = addr % kWidthMbs, my = addr / kWidthMbs;
        for (const int way : ways) {
          const InterEntries entries = way & 1 ? InterEntries::Expanded : InterEntries::Block;
          const bool block = entries == InterEntries::Block, interleaved = way & 2;
          SCOPED_TRACE(testing::Message()
                       << bitDepth << "-bit macroblock " << addr << ", partition shape " << static_cast<int>(shape.part)
                       << ", vectors from " << first << (block ? ", block entries" : ", expanded planes")
                       << (interleaved ? ", interleaved chroma" : ""));
          const RefPlanes<T> refs = {block ? RefPicture<T>{&plain, plainUv ? &*plainUv : nullptr}
                                           : RefPicture<T>{&expanded, expandedUv ? &*expandedUv : nullptr}};
          PictureBuffer<T> cur;
          cur.allocate(sps);
          const InterJob<T> job{pic, addr, cur, refs, entries, interleaved, stats[block ? 0 : 1]};
          ASSERT_FALSE(predictLuma(job));
          ASSERT_FALSE(predictChroma(job));
          for (const Partition& p : partitions(mb)) {
            const int x0 = 16 * mx + p.x, y0 = 16 * my + p.y;
            const std::vector<int> want = ref::lumaBlockSamples(luma, x0, y0, p.mv.x, p.mv.y, p.w, p.h, bitDepth);
            for (int y = 0; y < p.h; ++y)
              for (int x = 0; x < p.w; ++x)
                ASSERT_EQ(*cur.at(0, x0 + x, y0 + y), want[static_cast<size_t>(y * p.w + x)])
                    << "luma partition at (" << p.x << ", " << p.y << ") " << p.w << "x" << p.h << ", vector ("
                    << p.mv.x << ", " << p.mv.y << "), sample (" << x << ", " << y << ")";
            for (int c = 0; c < 2; ++c) {
              const int cx = 8 * mx + p.x / 2, cy = 8 * my + p.y / 2, w = p.w / 2, h = p.h / 2;
              const std::vector<int> wantC = ref::chromaBlock(chroma[c], cx, cy, p.mv.x, p.mv.y, w, h);
              for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                  ASSERT_EQ(*cur.at(1 + c, cx + x, cy + y), wantC[static_cast<size_t>(y * w + x)])
                      << (c ? "Cr" : "Cb") << " partition at (" << p.x << ", " << p.y << "), vector (" << p.mv.x << ", "
                      << p.mv.y << "), sample (" << x << ", " << y << ")";
            }
          }
        }
      }
    }
  }
}

TEST(ConformanceInter, PartitionsAgreeWithTheStandardsInterpolationFarOutsideThePicture) {
  InterStats stats[2];
  predictEverywhere<uint8_t>(8, {0, 1, 2, 3}, stats);
  // Both ways met blocks across the picture's edges; the expanded planes
  // also met blocks beyond their border, and blocks inside the frame.
  EXPECT_GT(stats[0].outsideFrame, 0);
  EXPECT_GT(stats[1].beyondBorder, 0);
  EXPECT_GT(stats[1].blocks - stats[1].outsideFrame, 0);
}

// 10-bit samples take the 16-bit block entries.
TEST(ConformanceInter, DeeperSamplesThroughTheSixteenBitBlockEntries) {
  InterStats stats[2];
  predictEverywhere<uint16_t>(10, {0}, stats);
  EXPECT_GT(stats[0].outsideFrame, 0);
  EXPECT_GT(stats[0].blocks - stats[0].outsideFrame, 0);
  EXPECT_EQ(stats[0].calls.size(), 2u);
}

}  // namespace
