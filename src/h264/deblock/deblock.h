// H.264 8-bit deblocking of one macroblock: luma edges and 4:2:0 chroma
// edges, one-channel and interleaved (exports deblock.cpp, SSSE3 kernels
// deblock_kernels.cpp, scalar twins deblock_scalar.cpp).
//
// Each kernel filters, in place, all edges of one direction: luma edges at
// columns (rows) 0, 4, 8, 12 over 16 lines, chroma edges at chroma columns
// (rows) 0 and 4 over 8 lines, in order, each edge on the output of the ones
// before. pSrcDst is q0 of the first line of edge 0; the step counts bytes
// and may be negative. The arrays:
//   pAlpha, pBeta  [0] edge 0, [1] the internal edges;
//   pThresholds    tc0: luma 16 entries, 4e + g (g = group of 4 lines);
//                  chroma 8 entries, 4e + k (k = pair of lines 2k, 2k + 1);
//   pBS            16 entries: luma 4e + g; chroma edge 0 entries 0..3,
//                  edge 1 entries 8..11 (4..7 are not read), per line pair.
// bS 4 selects the strong filter only where the kernel's rule admits it
// (otherwise the normal filter, with the line's tc0):
//   luma vertical        edge 0, per 8-row half whose two entries are 4;
//   luma horizontal      edge 0 with all four entries 4;
//   chroma C1, C2 vert.  edge 0 with all four entries 4;
//   chroma C2 horizontal edge 0, per half (chroma columns 0..3: entries 0, 1;
//                        4..7: entries 2, 3) whose two entries are 4.
//
// Footprint: an edge reads 4 (luma) or 2 (chroma, per component) samples on
// each side of it, only on the lines of the skip units that have a nonzero
// bS entry (nothing of a unit whose entries are all 0):
//   luma vertical, horizontal  an 8-line half (rows or columns 8h..8h + 7:
//                              entries 4e + 2h, 4e + 2h + 1), so edge e reads
//                              columns (rows) 4e - 4..4e + 3 of it;
//   chroma C1, C2 vertical     the edge (8 rows, entries 8e..8e + 3):
//                              columns 4e - 2..4e + 1, bytes 8e - 4..8e + 3
//                              of C2;
//   chroma C1 horizontal       the edge: rows 4e - 2..4e + 1, 8 bytes;
//   chroma C2 horizontal       a half of the row (bytes 8h..8h + 7, entries
//                              8e + 2h, 8e + 2h + 1): rows 4e - 2..4e + 1.
// Edge 0 thus reaches the 4 (2) columns left of or rows above the block and
// may change 3 (1) of them; with its entries all 0 the call stays inside the
// block. Writes stay inside what is read; the kernels rewrite unchanged
// samples of it with their own values. One exception: the one-channel
// chroma vertical kernel reads bytes -8..7 of each row instead of its edge-0
// columns when edge 0 has a nonzero entry and pSrcDst and the step are
// multiples of 64 (no access then crosses a 64-byte line; the results are
// the same).
//
// Arithmetic: bytes, exact for every input (see deblock_simd.h); tc is
// tc0 + 2 (luma) or tc0 + 1 (chroma) at most and wraps in the byte, so the
// results are those of the scalar model for every array value. Callers keep
// tc0 <= 253 (luma) and <= 126 (chroma) and bS in 0..4.
#pragma once

#include <cstdint>

using ownDeblockKernel_8u = void(uint8_t* pSrcDst, int32_t srcDstStep, const uint8_t* pAlpha, const uint8_t* pBeta,
                                 const uint8_t* pThresholds, const uint8_t* pBS);

// SSSE3 kernels.
ownDeblockKernel_8u ownqxviFilterDeblockingLuma_VerEdge_H264_8u;
ownDeblockKernel_8u ownqxviFilterDeblockingLuma_HorEdge_H264_8u;
ownDeblockKernel_8u ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C1;
ownDeblockKernel_8u ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C1;
ownDeblockKernel_8u ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C2;
ownDeblockKernel_8u ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C2;

// Scalar twins (deblock_model.h).
ownDeblockKernel_8u ownqxviFilterDeblockingLuma_VerEdge_H264_8u_scalar;
ownDeblockKernel_8u ownqxviFilterDeblockingLuma_HorEdge_H264_8u_scalar;
ownDeblockKernel_8u ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C1_scalar;
ownDeblockKernel_8u ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C1_scalar;
ownDeblockKernel_8u ownqxviFilterDeblockingChroma_VerEdge_H264_8u_C2_scalar;
ownDeblockKernel_8u ownqxviFilterDeblockingChroma_HorEdge_H264_8u_C2_scalar;
