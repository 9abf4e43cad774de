// H.264 8-bit deblocking of the shapes the SSSE3 kernels do not cover: the
// left edge of a field-pair (MBAFF) macroblock, 8 luma or 4 chroma rows with
// one alpha and beta, and the chroma edges of a 4:2:2 block (8 columns x 16
// rows). Scalar kernels from the one model (deblock_model.h), line by line;
// the normal filter's p0' and q0' are stored through qxvClip255Table.
//
//   field-pair luma    rows 0..7 of column 0, bS and tc0 entry r >> 1; bS 4
//                      the strong filter, small = |p0 - q0| < (alpha >> 2) + 2;
//   field-pair chroma  rows 0..3, bS and tc0 entry r; bS 4 strong;
//   4:2:2 horizontal   rows 0, 4, 8, 12, 8 columns each; alpha, beta entry
//                      min(e, 1); bS and tc0 entries 4e..4e + 3 per column
//                      pair; an edge whose first bS entry is 4 takes the
//                      strong filter on all 8 columns, whatever the others;
//   4:2:2 vertical     columns 0 and 4, 16 rows; alpha, beta entry e; bS
//                      entries 8e..8e + 3, tc0 entries 4e..4e + 3 per 4 rows;
//                      strong per group with bS 4.
// alpha and beta of the field-pair kernels are compared as unsigned 32-bit
// values; tc = tc0 + 1 (chroma) or tc0 + ap + aq (luma) wraps in the byte.
// pSrcDst is q0 of the first line; steps count bytes (signed; a doubled
// picture step selects one field). Reads 4 (luma) or 2 (chroma) samples on
// each side of an edge, only of lines whose bS is not 0 (4:2:2 horizontal:
// of every line of an edge whose first entry is 4); writes only samples that
// change or lines that pass the decision.
#pragma once

#include <cstdint>

#include "h264/deblock/deblock.h"

using ownDeblockFieldKernel_8u = void(uint8_t* pSrcDst, int32_t srcDstStep, uint32_t alpha, uint32_t beta,
                                      const uint8_t* pThresholds, const uint8_t* pBS);

ownDeblockFieldKernel_8u ownqxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u;
ownDeblockFieldKernel_8u ownqxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u;
ownDeblockKernel_8u ownqxviFilterDeblockingChroma422HorEdge_H264_8u;
ownDeblockKernel_8u ownqxviFilterDeblockingChroma422VerEdge_H264_8u;
