// The residual layout handed to reconstruction, on one-macroblock pictures
// whose blocks are written with the test-side CAVLC writer: which blocks
// land in the coefficient buffer, in which order, and where each level
// lands inside its block (raster order through the standard's scans, the
// 8x8 transform's four interleaved parts placed by the 8x8 scan).
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "conformance/h264/stream.h"
#include "conformance/synthetic.h"
#include "support/bitwriter.h"
#include "support/cavlc_writer.h"

namespace {

using namespace qxvconf;
using qxvtest::BitWriter;
namespace cavlc = qxvtest::cavlc;

// Table 8-13, frame zig-zag scans: scan position -> raster index.
constexpr int kScan4x4[16] = {0, 1, 4, 8, 5, 2, 3, 6, 9, 12, 13, 10, 7, 11, 14, 15};
constexpr int kScan8x8[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                              41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                              30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
// Figure 6-10: luma4x4BlkIdx at each (column, row) of the 4x4 block grid.
constexpr int kBlkAt[4][4] = {{0, 1, 4, 5}, {2, 3, 6, 7}, {8, 9, 12, 13}, {10, 11, 14, 15}};

// High profile, 4:2:0, 8 bits, one macroblock, the 8x8 transform; `w`
// holds the IDR slice.
ParsedPicture parse(const BitWriter& w) {
  synthetic::SpsSpec sps;
  sps.profile = 100;
  synthetic::PpsSpec pps;
  pps.high = true;
  StreamParser parser;
  parser.open(synthetic::stream(sps, pps, w));
  ParsedPicture pic;
  const Error e = parser.nextPicture(pic);
  EXPECT_FALSE(e) << e.what;
  return pic;
}

// Writes a block whose coefficients by scan position are `levels` (16, or
// 15 for AC blocks: positions 1..15; 4 for chroma DC) with the table of nC.
int writeBlock(BitWriter& w, int nC, const std::vector<int64_t>& levels) {
  const int n = static_cast<int>(levels.size());
  cavlc::writeBlock(w, cavlc::tokenTableForNc(nC), n, cavlc::syntaxOf(levels.data(), n));
  int total = 0;
  for (int64_t v : levels) total += v != 0;
  return total;
}

TEST(ConformanceLayout, Intra8x8BlockFromItsFourInterleavedParts) {
  BitWriter w;
  synthetic::idrSliceHeader(w, 7);
  w.ue(0);                                  // I_NxN
  w.putBit(1);                              // transform_size_8x8_flag
  for (int b = 0; b < 4; ++b) w.putBit(1);  // prev_intra8x8_pred_mode_flag
  w.ue(0);                                  // intra_chroma_pred_mode
  w.ue(29);                                 // coded_block_pattern 1 (Table 9-4, intra)
  w.se(0);                                  // mb_qp_delta
  std::array<std::vector<int64_t>, 4> parts;
  for (auto& p : parts) p.assign(16, 0);
  parts[0][0] = 5;
  parts[0][1] = -2;
  parts[1][0] = 1;
  parts[3][15] = 3;
  // nC: part 0 has no neighbour; parts 1 and 2 see part 0 (2
  // coefficients); part 3 sees parts 1 and 2: (1 + 0 + 1) >> 1.
  const int nC[4] = {0, 2, 2, 1};
  for (int k = 0; k < 4; ++k) writeBlock(w, nC[k], parts[static_cast<size_t>(k)]);
  const ParsedPicture pic = parse(w);
  ASSERT_EQ(pic.mbs.size(), 1u);
  const Macroblock& m = pic.mbs[0];
  EXPECT_EQ(m.cls, MbClass::I8x8);
  EXPECT_EQ(m.lumaCoded, 1u);
  EXPECT_EQ(m.totalCoeffLuma[0], 2);
  EXPECT_EQ(m.totalCoeffLuma[1], 1);
  EXPECT_EQ(m.totalCoeffLuma[2], 0);
  EXPECT_EQ(m.totalCoeffLuma[3], 1);
  ASSERT_EQ(m.coeffEnd - m.lumaCoeffOffset, 64u);
  EXPECT_EQ(m.chromaCoeffOffset, m.coeffEnd);
  std::array<int, 64> expected{};
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 16; ++i)
      expected[static_cast<size_t>(kScan8x8[4 * i + k])] =
          static_cast<int>(parts[static_cast<size_t>(k)][static_cast<size_t>(i)]);
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(pic.coeff16[m.lumaCoeffOffset + static_cast<size_t>(i)], expected[static_cast<size_t>(i)]) << i;
}

TEST(ConformanceLayout, Intra16x16AndChromaInCursorOrder) {
  BitWriter w;
  synthetic::idrSliceHeader(w, 7);
  w.ue(21);  // I_16x16_0_2_1: vertical, chroma DC and AC, all luma AC
  w.ue(0);   // intra_chroma_pred_mode
  w.se(0);   // mb_qp_delta
  // DC block, raster of the block grid through the 4x4 scan.
  std::vector<int64_t> dc(16, 0);
  dc[0] = 7;
  dc[2] = -1;  // scan position 2: block row 1, column 0
  writeBlock(w, 0, dc);
  // AC: only blocks 3 and 6 carry levels. nC per block from its left and
  // upper neighbours inside the macroblock.
  std::array<int, 16> total{};
  std::array<std::vector<int64_t>, 16> ac;
  for (auto& a : ac) a.assign(15, 0);
  ac[3][0] = 2;    // scan position 1
  ac[6][14] = -4;  // scan position 15
  ac[6][3] = 1;    // scan position 4
  for (int blk = 0; blk < 16; ++blk) {
    int col = 0, row = 0;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        if (kBlkAt[r][c] == blk) row = r, col = c;
    const bool hasA = col > 0, hasB = row > 0;
    const int nA = hasA ? total[static_cast<size_t>(kBlkAt[row][col - 1])] : 0;
    const int nB = hasB ? total[static_cast<size_t>(kBlkAt[row - 1][col])] : 0;
    const int nC = hasA && hasB ? (nA + nB + 1) >> 1 : nA + nB;
    total[static_cast<size_t>(blk)] = writeBlock(w, nC, ac[static_cast<size_t>(blk)]);
  }
  // Chroma DC: Cb {1, 0, 0, -1}, Cr none; AC: Cb block 2 and Cr block 1.
  writeBlock(w, -1, {1, 0, 0, -1});
  writeBlock(w, -1, {0, 0, 0, 0});
  std::vector<int64_t> cbAc2(15, 0), crAc1(15, 0), none(15, 0);
  cbAc2[1] = 6;  // scan position 2
  crAc1[0] = -3;
  // Cb blocks 0..3 (2x2 grid): block 2 sees block 0 above (0); block 3
  // sees block 2 left (1) and block 1 above (0): (1 + 0 + 1) >> 1 = 1.
  writeBlock(w, 0, none);
  writeBlock(w, 0, none);
  writeBlock(w, 0, cbAc2);
  writeBlock(w, 1, none);
  writeBlock(w, 0, none);
  writeBlock(w, 0, crAc1);
  writeBlock(w, 0, none);
  writeBlock(w, 1, none);  // Cr block 3: block 2 left (0), block 1 above (1)
  const ParsedPicture pic = parse(w);
  ASSERT_EQ(pic.mbs.size(), 1u);
  const Macroblock& m = pic.mbs[0];
  EXPECT_EQ(m.cls, MbClass::I16x16);
  EXPECT_TRUE(m.lumaDcCoded);
  EXPECT_EQ(m.lumaCoded, (1u << 3) | (1u << 6));
  EXPECT_EQ(m.chromaDcCoded, 1u);
  EXPECT_EQ(m.chromaAcCoded[0], 1u << 2);
  EXPECT_EQ(m.chromaAcCoded[1], 1u << 1);
  // Cursor order: luma DC, AC 3, AC 6 | Cb DC, Cb AC 2, Cr AC 1.
  ASSERT_EQ(m.chromaCoeffOffset - m.lumaCoeffOffset, 48u);
  ASSERT_EQ(m.coeffEnd - m.chromaCoeffOffset, 4u + 16u + 16u);
  std::vector<int> want(48 + 36, 0);
  want[kScan4x4[0]] = 7;
  want[kScan4x4[2]] = -1;
  want[16 + kScan4x4[1]] = 2;
  want[32 + kScan4x4[15]] = -4;
  want[32 + kScan4x4[4]] = 1;
  want[48 + 0] = 1;  // chroma DC in c00, c01, c10, c11 order
  want[48 + 3] = -1;
  want[52 + kScan4x4[2]] = 6;
  want[68 + kScan4x4[1]] = -3;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(pic.coeff16[m.lumaCoeffOffset + i], want[i]) << i;
}

}  // namespace
