// The macroblock geometry shared by the luma reconstructions: block
// positions and walks against the decoding-order layout of the standard
// (6.4.3: 8x8 quadrants in raster order, 4x4 blocks in raster order inside
// each), the neighbour tables derived from those positions, and the edge-bit
// rule against the hand-worked result tables of the interface.
#include <gtest/gtest.h>

#include "h264/recon/recon_blocks.h"
#include "mb_fixture.h"

namespace {

using recontest::lumaBlockX;
using recontest::lumaBlockY;
int decodingIndexAt(int x, int y) {
  for (int k = 0; k < 16; ++k)
    if (lumaBlockX(k) == x && lumaBlockY(k) == y) return k;
  return -1;
}

TEST(ReconBlocks, WalksVisitTheBlocksInDecodingOrder) {
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(ownBlockOffset4x4_H264(k, 1000), 1000 * lumaBlockY(k) + lumaBlockX(k)) << k;
    EXPECT_EQ(ownBlockOffset4x4_H264(k, -1000), -1000 * lumaBlockY(k) + lumaBlockX(k)) << k;
  }
  // After block 15 the walk stands one macroblock height below the start.
  const ownBlockPos_H264 end = ownWalkPosition(BlockWalk4x4_H264, 16);
  EXPECT_EQ(end.x, 0);
  EXPECT_EQ(end.y, 16);
  for (int b = 0; b < 4; ++b) EXPECT_EQ(ownBlockOffset8x8_H264(b, 1000), 1000 * 8 * (b / 2) + 8 * (b % 2)) << b;
  const ownBlockPos_H264 end8 = ownWalkPosition(BlockWalk8x8_H264, 4);
  EXPECT_EQ(end8.x, 8);
  EXPECT_EQ(end8.y, 8);
  uint8_t plane[16 * 16];
  EXPECT_EQ(ownBlock4x4_H264(plane, 16, 13), plane + 16 * 8 + 12);
  EXPECT_EQ(ownBlock8x8_H264(plane, 16, 2), plane + 16 * 8);
}

TEST(ReconBlocks, OrderAndNeighbourTablesFollowFromThePositions) {
  for (int k = 0; k < 16; ++k) {
    const int x = lumaBlockX(k), y = lumaBlockY(k);
    EXPECT_EQ(BlockOrder4x4_H264[k], 4 * (y / 4) + x / 4) << k;
    EXPECT_EQ(BlockOrder4x4_H264[BlockOrder4x4_H264[k]], k) << k;
    EXPECT_EQ(TopEdge4x4_H264[k], y == 0) << k;
    EXPECT_EQ(LeftEdge4x4_H264[k], x == 0) << k;
    // Upper right decoded before the block: in the upper macroblock row, or
    // inside this macroblock at a lower decoding index.
    const bool earlier = y == 0 || (x + 4 < 16 && decodingIndexAt(x + 4, y - 4) < k);
    EXPECT_EQ(UpperRightAvail4x4_H264[k], earlier) << k;
  }
  for (int b = 0; b < 4; ++b) {
    EXPECT_EQ(TopEdge8x8_H264[b], b < 2) << b;
    EXPECT_EQ(LeftEdge8x8_H264[b], b % 2 == 0) << b;
  }
}

// The interface's result tables, with e the edge bits (1 left, 4 upper, 16
// upper-left, 32 upper-right missing) and 1 upper, 2 left, 32 upper-left,
// 64 upper-right available: recontest::availability4x4 and
// recontest::availability8x8.
TEST(ReconBlocks, EdgeBitsGiveTheTabulatedAvailability) {
  for (unsigned bits = 0; bits < 16; ++bits) {
    const unsigned e = (bits & 1 ? 1u : 0u) | (bits & 2 ? 4u : 0u) | (bits & 4 ? 16u : 0u) | (bits & 8 ? 32u : 0u);
    for (unsigned junk : {0u, 2u | 8u | 64u | 128u | 0xFF00u}) {
      for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(ownAvail4x4_H264(k, e | junk), recontest::availability4x4(k, e)) << "block " << k << " e " << e;
        EXPECT_EQ(kH264Avail4x4.bits[ownEdgeIndex_H264(e | junk)][k], recontest::availability4x4(k, e))
            << "table, block " << k << " e " << e;
      }
      for (int b = 0; b < 4; ++b)
        EXPECT_EQ(ownAvail8x8_H264(b, e | junk), recontest::availability8x8(b, e)) << "8x8 " << b << " e " << e;
    }
  }
}

}  // namespace
