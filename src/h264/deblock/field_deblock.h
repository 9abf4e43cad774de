// H.264 8-bit deblocking of the shapes beside the macroblock kernels: the
// left edge of a field-pair (MBAFF) macroblock, 8 luma or 4 chroma rows with
// one alpha and beta, and the chroma edges of a 4:2:2 block (8 columns x 16
// rows). The one model (deblock_model.h): the kernels are SSSE3
// (deblock_simd.h) beside their scalar twins.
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
// values (the SSSE3 kernels hand values beyond a byte to the model); tc =
// tc0 + 1 (chroma) or tc0 + ap + aq (luma) wraps in the byte.
// pSrcDst is q0 of the first line; steps count bytes (signed; a doubled
// picture step selects one field). Reads 4 (luma) or 2 (chroma) samples on
// each side of an edge, only of lines whose bS is not 0; the 4:2:2
// horizontal kernels read the 8 columns of every edge with a nonzero entry
// (the model filters all of them when the first entry is 4). Writes stay
// inside what is read, only on lines that pass the decision; the SSSE3
// kernels rewrite unchanged samples of such a line (field-pair luma: p3..q3
// of the row; field-pair chroma: p1..q1 of the row; 4:2:2 vertical: the 4
// samples of each edge read on the row) with their own values, and the
// 4:2:2 horizontal kernel rewrites rows p0 and q0 (8 columns) of an edge
// in which any column passes.
#pragma once

#include <cstdint>

#include "h264/deblock/deblock.h"
#include "h264/deblock/deblock_model.h"

using ownDeblockFieldKernel_8u = void(uint8_t* pSrcDst, int32_t srcDstStep, uint32_t alpha, uint32_t beta,
                                      const uint8_t* pThresholds, const uint8_t* pBS);

// SSSE3 kernels.
ownDeblockFieldKernel_8u ownqxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u;
ownDeblockFieldKernel_8u ownqxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u;
ownDeblockKernel_8u ownqxviFilterDeblockingChroma422VerEdge_H264_8u;
ownDeblockKernel_8u ownqxviFilterDeblockingChroma422HorEdge_H264_8u;

// Scalar twins of the SSSE3 kernels.
ownDeblockFieldKernel_8u ownqxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_scalar;
ownDeblockFieldKernel_8u ownqxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_scalar;
ownDeblockKernel_8u ownqxviFilterDeblockingChroma422VerEdge_H264_8u_scalar;
ownDeblockKernel_8u ownqxviFilterDeblockingChroma422HorEdge_H264_8u_scalar;

// The edge layouts and strong rules of the entries, and the model's walk
// over them.
//                                          edges vertical group bsStride channels luma strong
constexpr ownDeblockLayout kDeblock8FieldLuma   = {1, true, 2, 4, 1, true, ownDeblockStrong::PerGroup};
constexpr ownDeblockLayout kDeblock8FieldChroma = {1, true, 1, 4, 1, false, ownDeblockStrong::PerGroup};
constexpr ownDeblockLayout kDeblock8Chroma422Hor = {4, false, 2, 4, 1, false, ownDeblockStrong::FirstEntry};
constexpr ownDeblockLayout kDeblock8Chroma422Ver = {2, true, 4, 8, 1, false, ownDeblockStrong::PerGroup};

template <ownDeblockLayout L>
inline void ownDeblockFieldModel8(uint8_t* p, int32_t step, uint32_t alpha, uint32_t beta, const uint8_t* pT,
                                  const uint8_t* pBS) {
  const uint32_t a[2] = {alpha, alpha}, b[2] = {beta, beta};
  ownDeblockEdges<uint8_t, uint8_t, uint8_t, L>(p, step, a, b, pT, pBS, 255);
}

template <ownDeblockLayout L>
inline void ownDeblockModel8(uint8_t* p, int32_t step, const uint8_t* pAlpha, const uint8_t* pBeta,
                             const uint8_t* pT, const uint8_t* pBS) {
  const uint32_t a[2] = {pAlpha[0], pAlpha[1]}, b[2] = {pBeta[0], pBeta[1]};
  ownDeblockEdges<uint8_t, uint8_t, uint8_t, L>(p, step, a, b, pT, pBS, 255);
}
