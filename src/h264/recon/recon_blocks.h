// Block geometry of an H.264 macroblock, shared by every luma reconstruction
// (8-bit and high depth): the walk over the 4x4 and 8x8 blocks, the decoding
// order, the neighbour tables, and the rule that turns a macroblock's
// missing-neighbour bits (qxvH264EdgeFlags) into the availability bits of one
// block (as the 4x4 and 8x8 predictors take them).
//
// 4x4 blocks are numbered in decoding order: the 8x8 quadrants in raster
// order, the four 4x4 blocks of a quadrant in raster order. 8x8 blocks are in
// raster order. Every table is read-only.
//
// Block pointers are formed from the macroblock's pointer and the block's
// offset dy * step + dx with the step sign-extended (a negative step is a
// negative offset, never a wrapped one); the walk tables are the successive
// differences of those offsets.
#pragma once

#include <cstddef>
#include <cstdint>

// Missing-neighbour bits of a macroblock (a set bit: do not read it).
inline constexpr uint32_t kH264EdgeLeftMissing = 1;
inline constexpr uint32_t kH264EdgeUpperMissing = 4;
inline constexpr uint32_t kH264EdgeUpperLeftMissing = 16;
inline constexpr uint32_t kH264EdgeUpperRightMissing = 32;

// Availability bits of one block (a set bit: the samples may be read).
inline constexpr int32_t kH264AvailUpper = 1;
inline constexpr int32_t kH264AvailLeft = 2;
inline constexpr int32_t kH264AvailUpperLeft = 32;
inline constexpr int32_t kH264AvailUpperRight = 64;

// One move of the block pointer: dy rows and dx samples.
struct ownBlockStep_H264 {
  int64_t dx, dy;
};

// Entry k moves from block k to block k + 1 (after block 15: one macroblock
// height below the start; after block 7: the first sample of block 8).
inline constexpr ownBlockStep_H264 BlockWalk4x4_H264[16] = {{4, 0}, {-4, 4},  {4, 0}, {4, -4}, {4, 0}, {-4, 4},
                                                            {4, 0}, {-12, 4}, {4, 0}, {-4, 4}, {4, 0}, {4, -4},
                                                            {4, 0}, {-4, 4},  {4, 0}, {-12, 4}};
inline constexpr ownBlockStep_H264 BlockWalk8x8_H264[4] = {{8, 0}, {-8, 8}, {8, 0}, {0, 0}};

// Decoding index -> raster index 4 * blockRow + blockColumn of the 4x4 grid
// (its own inverse).
inline constexpr uint8_t BlockOrder4x4_H264[16] = {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15};

// By decoding index: 1 on the macroblock's upper edge, on its left edge, and
// where the upper-right neighbour is decoded before the block (blocks 0, 1, 4
// and 5 reach into the upper macroblocks, which the edge bits decide).
inline constexpr uint8_t TopEdge4x4_H264[16] = {1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
inline constexpr uint8_t LeftEdge4x4_H264[16] = {1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0};
inline constexpr uint8_t UpperRightAvail4x4_H264[16] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 0, 1, 0};
inline constexpr uint8_t TopEdge8x8_H264[4] = {1, 1, 0, 0};
inline constexpr uint8_t LeftEdge8x8_H264[4] = {1, 0, 1, 0};

// Position (x, y) of a block inside the macroblock, accumulated from a walk.
struct ownBlockPos_H264 {
  int x, y;
};
template <int N>
constexpr ownBlockPos_H264 ownWalkPosition(const ownBlockStep_H264 (&walk)[N], int k) {
  ownBlockPos_H264 p{0, 0};
  for (int i = 0; i < k; ++i) {
    p.x += static_cast<int>(walk[i].dx);
    p.y += static_cast<int>(walk[i].dy);
  }
  return p;
}

// The positions of the 4x4 blocks (decoding order) and the 8x8 blocks,
// accumulated from the walks once.
struct ownBlockPosTable_H264 {
  ownBlockPos_H264 b4[16], b8[4];
};
constexpr ownBlockPosTable_H264 ownMakeBlockPosTable_H264() {
  ownBlockPosTable_H264 t{};
  for (int k = 0; k < 16; ++k) t.b4[k] = ownWalkPosition(BlockWalk4x4_H264, k);
  for (int b = 0; b < 4; ++b) t.b8[b] = ownWalkPosition(BlockWalk8x8_H264, b);
  return t;
}
inline constexpr ownBlockPosTable_H264 kH264BlockPos = ownMakeBlockPosTable_H264();

// Offset in samples of 4x4 block k (decoding order) or 8x8 block b from the
// macroblock's first sample, for a step in samples.
constexpr ptrdiff_t ownBlockOffset4x4_H264(int k, ptrdiff_t step) {
  const ownBlockPos_H264 p = kH264BlockPos.b4[k];
  return p.y * step + p.x;
}
constexpr ptrdiff_t ownBlockOffset8x8_H264(int b, ptrdiff_t step) {
  const ownBlockPos_H264 p = kH264BlockPos.b8[b];
  return p.y * step + p.x;
}

// Availability bits of 4x4 block k from the macroblock's edge bits:
//   upper missing: on the upper edge and bit 4; left missing: on the left
//   edge and bit 1; upper-left missing: block 0 bit 16, else either of those;
//   upper-right missing: block 5 bit 32 alone, else upper missing or not yet
//   decoded.
constexpr int32_t ownAvail4x4_H264(int k, uint32_t edgeFlags) {
  const bool upperMissing = TopEdge4x4_H264[k] && (edgeFlags & kH264EdgeUpperMissing);
  const bool leftMissing = LeftEdge4x4_H264[k] && (edgeFlags & kH264EdgeLeftMissing);
  const bool upperLeftMissing = k == 0 ? (edgeFlags & kH264EdgeUpperLeftMissing) != 0 : upperMissing || leftMissing;
  const bool upperRightMissing =
      k == 5 ? (edgeFlags & kH264EdgeUpperRightMissing) != 0 : upperMissing || !UpperRightAvail4x4_H264[k];
  return (upperMissing ? 0 : kH264AvailUpper) | (leftMissing ? 0 : kH264AvailLeft) |
         (upperLeftMissing ? 0 : kH264AvailUpperLeft) | (upperRightMissing ? 0 : kH264AvailUpperRight);
}

// ownAvail4x4_H264 for every block and every combination of the four edge
// bits, indexed [ownEdgeIndex_H264(edgeFlags)][k]: the walks look their
// availability up instead of evaluating the rule per block.
constexpr int ownEdgeIndex_H264(uint32_t edgeFlags) {
  return static_cast<int>((edgeFlags & 1u) | ((edgeFlags >> 1) & 2u) | ((edgeFlags >> 2) & 12u));
}
template <int N>
struct ownAvailTable_H264 {
  uint8_t bits[16][N];
};
template <int N>
constexpr ownAvailTable_H264<N> ownMakeAvailTable_H264(int32_t (*rule)(int, uint32_t)) {
  ownAvailTable_H264<N> t{};
  for (uint32_t e = 0; e < 64; ++e)
    for (int k = 0; k < N; ++k) t.bits[ownEdgeIndex_H264(e)][k] = static_cast<uint8_t>(rule(k, e));
  return t;
}
inline constexpr ownAvailTable_H264<16> kH264Avail4x4 = ownMakeAvailTable_H264<16>(ownAvail4x4_H264);

// The same for 8x8 block b (raster order): upper-right missing for block 1
// by bit 32 alone, always for block 3, never for block 2, and with the upper
// row for block 0.
constexpr int32_t ownAvail8x8_H264(int b, uint32_t edgeFlags) {
  const bool upperMissing = TopEdge8x8_H264[b] && (edgeFlags & kH264EdgeUpperMissing);
  const bool leftMissing = LeftEdge8x8_H264[b] && (edgeFlags & kH264EdgeLeftMissing);
  const bool upperLeftMissing = b == 0 ? (edgeFlags & kH264EdgeUpperLeftMissing) != 0 : upperMissing || leftMissing;
  const bool upperRightMissing = b == 1   ? (edgeFlags & kH264EdgeUpperRightMissing) != 0
                                 : b == 3 ? true
                                 : b == 2 ? false
                                          : upperMissing;
  return (upperMissing ? 0 : kH264AvailUpper) | (leftMissing ? 0 : kH264AvailLeft) |
         (upperLeftMissing ? 0 : kH264AvailUpperLeft) | (upperRightMissing ? 0 : kH264AvailUpperRight);
}

// ownAvail8x8_H264 for every block and every combination of the four edge
// bits, indexed [ownEdgeIndex_H264(edgeFlags)][b].
inline constexpr ownAvailTable_H264<4> kH264Avail8x8 = ownMakeAvailTable_H264<4>(ownAvail8x8_H264);

// Pointer to 4x4 block k (decoding order) or 8x8 block b of the macroblock
// at `mb`; Pixel is the sample type and the step counts samples.
template <class Pixel>
inline Pixel* ownBlock4x4_H264(Pixel* mb, ptrdiff_t step, int k) {
  return mb + ownBlockOffset4x4_H264(k, step);
}
template <class Pixel>
inline Pixel* ownBlock8x8_H264(Pixel* mb, ptrdiff_t step, int b) {
  return mb + ownBlockOffset8x8_H264(b, step);
}
