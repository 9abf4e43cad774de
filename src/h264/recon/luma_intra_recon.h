// Exported 8-bit luma intra reconstructions.
//
// Intra4x4 (whole macroblock: blocks 0..15, cbp bit k + 1; half: blocks
// 0..7, the upper 16x8 area, cbp bit k): block by block in decoding order,
// the availability bits follow from the edge bits, the block is predicted
// in its mode from the samples around it (earlier blocks included), then its
// residual is added when it is coded. A substitute neighbour makes the
// result +11 for the rest of the call. A mode above 8 (as unsigned) stops
// the call with -11 when its block is reached: earlier blocks stay
// reconstructed, nothing of that block is written, and the caller's cursor
// keeps its value from before the call.
//
// Intra16x16: the whole macroblock is predicted first; then the DC block
// (cbp bit 0) is transformed and dequantised, and each 4x4 block (cbp bit
// k + 1 for its AC levels) gets its DC value (entry BlockOrder4x4_H264[k]
// of the DC block) plus its AC residual.
//
// The caller's cursor pointer is updated once, after the last block.
//
// Exports (declared in qxvmd.h): qxviReconstructLumaIntraMB_H264_16s8u_C1R,
// qxviReconstructLumaIntraHalfMB_H264_16s8u_C1R, qxviReconstructLumaIntra4x4MB_H264_16s8u_C1R,
// qxviReconstructLumaIntraHalf4x4MB_H264_16s8u_C1R, qxviReconstructLumaIntra16x16MB_H264_16s8u_C1R,
// qxviReconstructLumaIntra_16x16MB_H264_16s8u_C1R.
#pragma once

#include "qxvmd.h"
