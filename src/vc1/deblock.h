// VC-1 in-loop deblocking of one block edge of an 8-bit plane, in place:
// kernels, their scalar twins and the vertical-edge dispatch table. Kernels
// make no checks; the exports in deblock.cpp test the pointer.
//
// A line crosses the edge; its samples P1..P8 lie at offsets -4..+3 lines
// from the pointer (rows for a horizontal edge, bytes for a vertical one;
// interleaved chroma: byte pairs, U even, V odd). Only P4 and P5 (offsets -1
// and 0) are ever written. Lines come in segments of four, starting at line
// 0; the third line of a segment (offset 2) decides it. Per line, on the
// samples as they were before the call (deblock_model.h):
//   clip = (P4 - P5) / 2 (truncating),
//   a0 = (2(P3 - P6) - 5(P4 - P5) + 4) >> 3, a1 and a2 likewise on P1..P4
//   and P5..P8, a3 = min(|a1|, |a2|);
//   the line qualifies when clip != 0, |a0| < pq and a3 < |a0|, with pq the
//   low 16 bits of pquant as a signed value (pq <= 0 filters nothing);
//   d = (5(sign(a0) a3 - a0) + (7 if negative)) >> 3, then limited to the
//   range between 0 and clip;
// and P4 -= d, P5 += d on each qualifying line of an enabled segment whose
// deciding line qualifies. All values fit 16 bits; results stay between the
// old P4 and P5, so no clamping is needed.
//
// Signatures: (pSrcDst, pquant, srcDstStep in bytes, flags). The horizontal
// kernels take raw disable flags, one bit per segment: luma bits 0..3 for
// columns 0..15; chroma bits 1 and 2 for columns 0..7 (bit 0 and higher bits
// ignored). The vertical slot kernels take case x 16, the case of an 8-row
// group being (rows 4..7 disabled ? 2 : 0) + (rows 0..3 disabled ? 1 : 0).
// Footprints: horizontal, rows -4..+3 of the columns (C2: 16 bytes, 8 U/V
// pairs); vertical, bytes -4..+3 of the rows (C2: -8..+7 of 8 rows), the
// Lower and Upper slots touching only rows 4..7 or 0..3, the empty slot
// nothing. The SSSE3 kernels filter a group of 8 lines in 16-bit lanes under
// a lane mask and leave a group unwritten when no line of it changes.
#pragma once

#include <array>
#include <cstdint>

using ownDeblockEdgeVC1Kernel = void(uint8_t* pSrcDst, int32_t pquant, int32_t srcDstStep, uint32_t flags);
using ownDeblockEdgeVC1C2Kernel = void(uint8_t* pSrcDst, int32_t pquant, int32_t srcDstStep, uint32_t flagsU,
                                       uint32_t flagsV);

// Horizontal edges: 16 luma columns (flag bits 0..3), 8 chroma columns
// (bits 1, 2).
ownDeblockEdgeVC1Kernel ownqxviDeblockHorEdgeLuma_VC1;
ownDeblockEdgeVC1Kernel ownqxviDeblockHorEdgeChroma_VC1;
// Vertical edges, 8 rows: the group of case flags >> 4 (& 3); rows 4..7 only
// (case 1); rows 0..3 only (case 2). The last two ignore their flags.
ownDeblockEdgeVC1Kernel ownqxviDeblockVerEdge_VC1;
ownDeblockEdgeVC1Kernel ownqxviDeblockVerEdgeLower_VC1;
ownDeblockEdgeVC1Kernel ownqxviDeblockVerEdgeUpper_VC1;
// Interleaved chroma, 8 U/V lines each: a horizontal edge of 16 bytes as
// chroma columns 0..3, then 4..7; a vertical edge as rows 0..3, then 4..7.
// Each channel's segments are enabled by bits 1, 2 of its own flags.
ownDeblockEdgeVC1C2Kernel ownqxviDeblockHorEdgeChroma_VC1_C2;
ownDeblockEdgeVC1C2Kernel ownqxviDeblockVerEdgeChroma_VC1_C2;

ownDeblockEdgeVC1Kernel ownqxviDeblockHorEdgeLuma_VC1_scalar;
ownDeblockEdgeVC1Kernel ownqxviDeblockHorEdgeChroma_VC1_scalar;
ownDeblockEdgeVC1Kernel ownqxviDeblockVerEdge_VC1_scalar;
ownDeblockEdgeVC1Kernel ownqxviDeblockVerEdgeLower_VC1_scalar;
ownDeblockEdgeVC1Kernel ownqxviDeblockVerEdgeUpper_VC1_scalar;
ownDeblockEdgeVC1C2Kernel ownqxviDeblockHorEdgeChroma_VC1_C2_scalar;
ownDeblockEdgeVC1C2Kernel ownqxviDeblockVerEdgeChroma_VC1_C2_scalar;

// Lane masks of an 8-line group by case: all lanes, lanes 4..7, lanes 0..3,
// none.
extern const int16_t DeblockSegmentMask_VC1[4][8];
// Interleaved groups: even lanes (U), none, odd lanes (V), none; a channel's
// mask is row 2 x channel + (its segment disabled).
extern const int16_t DeblockSegmentMaskC2_VC1[4][8];

// Vertical one-channel slots by case: ownqxviDeblockVerEdge_VC1, ...Lower,
// ...Upper and the empty function; the twin table holds the twins.
extern const std::array<ownDeblockEdgeVC1Kernel*, 4> DeblockVerEdgeTable_VC1;
extern const std::array<ownDeblockEdgeVC1Kernel*, 4> DeblockVerEdgeTable_VC1_scalar;

// Slot (and case) of the 8-row group whose first-segment flag is bit
// `shift`: luma rows 0..7 shift 0, rows 8..15 shift 2; chroma shift 1.
constexpr uint32_t ownDeblockVerEdgeSlot(uint32_t flags, int shift) { return (flags >> shift) & 3u; }
