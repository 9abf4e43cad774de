// MPEG-4 post-processing deblocking of one 8-sample edge, in place: per line
// of ten samples across the edge, the default mode (the two samples next to
// the edge) or, where the line is flat (at least THR2 of its nine neighbour
// differences within THR1), the DC offset mode (eight samples smoothed).
//
// p points at the first sample after the edge. A horizontal edge's lines are
// columns 0..7 of rows -5..4, a vertical edge's rows 0..7 of columns -5..4;
// both read exactly those ten rows (columns) and write at most rows
// (columns) -4..3. qp 1..31; every thr1 and thr2 is valid (thr1 below 0
// makes no difference flat, thr2 at most 0 selects the DC offset mode
// everywhere). 16-bit intermediates. Steps are signed and unchecked; the
// kernels check nothing.
#pragma once

#include <cstdint>

using ownMpeg4DeblockKernel = void(uint8_t* pSrcDst, int32_t srcDstStep, int32_t qp, int32_t thr1, int32_t thr2);

ownMpeg4DeblockKernel ownqxviFilterDeblocking8x8HorEdge_MPEG4_8u;
ownMpeg4DeblockKernel ownqxviFilterDeblocking8x8VerEdge_MPEG4_8u;

// Scalar twins (mpeg4_deblock_scalar.cpp).
ownMpeg4DeblockKernel ownqxviFilterDeblocking8x8HorEdge_MPEG4_8u_scalar;
ownMpeg4DeblockKernel ownqxviFilterDeblocking8x8VerEdge_MPEG4_8u_scalar;
