// AVS in-loop deblocking of 8-bit samples: the two luma edges of one
// direction of a 16x16 macroblock, and the one edge of an 8x8 chroma block.
//
// Kernels take the first sample of the block p (q0 of line 0 of the first
// edge), its signed row step in bytes, and the caller's arrays, which they
// only read: alpha, beta and tc (entry 0 the macroblock edge, entry 1 the
// internal luma edge) and the four strengths bs (one per 8x8 luma block in
// raster order; 0 off, 1 normal, 2 strong when both segments of the edge are
// 2; other values act as non-zero, non-strong). A line across an edge has
// p2, p1, p0 before it and q0, q1, q2 after it; it is filtered when its
// segment's strength is not 0 and |p0 - q0| < alpha, |p1 - p0| < beta,
// |q1 - q0| < beta. All arithmetic is exact in 16-bit lanes.
//
//   luma, horizontal  edges between rows -1/0 (bs 0, 1 for columns 0-7,
//                     8-15; entry 0) and rows 7/8 (bs 2, 3; entry 1); reads
//                     rows -3..2 and 5..10 of columns 0-15, writes within
//                     rows -2..1 and 6..9.
//   luma, vertical    edges between columns -1/0 (bs 0, 2 for rows 0-7,
//                     8-15; entry 0) and 7/8 (bs 1, 3; entry 1); reads
//                     columns -3..2 and 5..10 of rows 0-15, writes within
//                     columns -2..1 and 6..9.
//   chroma            one edge of 8 lines in segments of 4, entry 0 only:
//                     horizontal bs 0, 1, vertical bs 0, 2; reads rows
//                     (columns) -3..2 of the 8 lines, writes only -1 and 0.
// All four strengths 0 (luma) or both used strengths 0 (chroma): nothing
// beyond bs is read and nothing is written.
#pragma once

#include <cstdint>

using ownDeblockKernel_AVS = void(uint8_t* p, int64_t step, const uint8_t* alpha, const uint8_t* beta,
                                  const uint8_t* tc, const uint8_t* bs);

// SSSE3 kernels and their scalar twins: Luma (16 lines per edge, two edges)
// or chroma, and Vertical edges (lines are rows) or horizontal.
template <bool Luma, bool Vertical>
void ownqxviDeblockEdge_AVS(uint8_t* p, int64_t step, const uint8_t* alpha, const uint8_t* beta, const uint8_t* tc,
                            const uint8_t* bs);
template <bool Luma, bool Vertical>
void ownqxviDeblockEdge_AVS_scalar(uint8_t* p, int64_t step, const uint8_t* alpha, const uint8_t* beta,
                                   const uint8_t* tc, const uint8_t* bs);
