// H.264 High deblocking of samples deeper than 8 bits, one per 16-bit word,
// from the record qxvDeblockParams16: luma vertical and horizontal edges and
// the field-pair (MBAFF) left edge, 4:2:0 chroma vertical and horizontal
// edges and the field-pair left edge, 4:2:2 chroma vertical and horizontal
// edges. The one model (deblock_model.h) with 16-bit samples, thresholds
// and tc (tc0 + 1, tc0 + ap + aq modulo 65536), 32-bit intermediates, steps
// in samples: SSSE3 kernels (deblock_simd.h), equal to their scalar twins
// for every input.
//
// Edge layouts (edge e at column or row 4e; alpha, beta entry min(e, 1);
// tc0 entries 4e + group):
//   luma vertical, horizontal  4 edges x 16 lines, bS 4e + g (4 lines);
//                              strong per group with bS 4, on any edge;
//   luma field-pair            column 0, 8 rows, bS and tc0 entry r >> 1;
//   chroma vertical            2 edges x 8 rows, bS 8e + k (2 rows), strong
//                              per pair with bS 4;
//   chroma horizontal          2 edges x 8 columns, bS 8e + k; edge 0 takes
//                              the strong filter on all 8 columns when its
//                              first bS entry is 4, edge 1 never;
//   chroma field-pair          column 0, 4 rows, bS and tc0 entry r;
//   4:2:2 vertical             2 edges x 16 rows, bS 8e + g (4 rows), strong
//                              per group with bS 4;
//   4:2:2 horizontal           4 edges x 8 columns, bS 4e + k (2 columns);
//                              every edge strong on all columns when its
//                              first bS entry is 4.
// The clamp is to 0..maxSample, maxSample = (1 << (bitDepth mod 32)) - 1
// formed without overflow; p0' and q0' are written only when delta is not
// 0, p1' and q1' without a clamp.
//
// Footprint: an edge reads 4 (luma) or 2 (chroma) samples on each side of
// it and writes at most 3, only on the lines of the skip units that have a
// nonzero bS entry (nothing of a unit whose entries are all 0). Units:
// a group (4 lines) of the luma and 4:2:2 vertical edges and of the luma
// horizontal ones; a row pair of the luma field-pair and 4:2:0 chroma
// vertical edges; a row of the chroma field-pair edge; the whole edge (8
// columns) of the chroma horizontal edges, 4:2:0 and 4:2:2 (under the
// first-entry rules every column of a strong edge is filtered). Edge 0 thus
// reaches left of or above the block only on the lines of its nonzero
// units. Writes stay inside what is read; the SSSE3 kernels rewrite
// unchanged samples of it with their own values.
#pragma once

#include <cstdint>

#include "h264/deblock/deblock_model.h"

using ownDeblockKernel_16u = void(uint16_t* pSrcDst, int32_t srcDstStep, const uint16_t* pAlpha,
                                  const uint16_t* pBeta, const uint16_t* pThresholds, const uint8_t* pBS,
                                  int32_t maxSample);

ownDeblockKernel_16u ownqxviFilterDeblockingLumaVerEdge_H264_16u;
ownDeblockKernel_16u ownqxviFilterDeblockingLumaHorEdge_H264_16u;
ownDeblockKernel_16u ownqxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u;
ownDeblockKernel_16u ownqxviFilterDeblockingChromaVerEdge_H264_16u;
ownDeblockKernel_16u ownqxviFilterDeblockingChromaHorEdge_H264_16u;
ownDeblockKernel_16u ownqxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u;
ownDeblockKernel_16u ownqxviFilterDeblockingChroma422VerEdge_H264_16u;
ownDeblockKernel_16u ownqxviFilterDeblockingChroma422HorEdge_H264_16u;

// Scalar twins of the SSSE3 kernels.
ownDeblockKernel_16u ownqxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u_scalar;
ownDeblockKernel_16u ownqxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u_scalar;
ownDeblockKernel_16u ownqxviFilterDeblockingLumaVerEdge_H264_16u_scalar;
ownDeblockKernel_16u ownqxviFilterDeblockingLumaHorEdge_H264_16u_scalar;
ownDeblockKernel_16u ownqxviFilterDeblockingChromaVerEdge_H264_16u_scalar;
ownDeblockKernel_16u ownqxviFilterDeblockingChromaHorEdge_H264_16u_scalar;
ownDeblockKernel_16u ownqxviFilterDeblockingChroma422VerEdge_H264_16u_scalar;
ownDeblockKernel_16u ownqxviFilterDeblockingChroma422HorEdge_H264_16u_scalar;

// The edge layouts and strong rules of the entries, and the model's walk
// over them.
//                                                edges vertical group bsStride channels luma strong
constexpr ownDeblockLayout kDeblock16LumaVer      = {4, true, 4, 4, 1, true, ownDeblockStrong::PerGroup};
constexpr ownDeblockLayout kDeblock16LumaHor      = {4, false, 4, 4, 1, true, ownDeblockStrong::PerGroup};
constexpr ownDeblockLayout kDeblock16LumaField    = {1, true, 2, 4, 1, true, ownDeblockStrong::PerGroup};
constexpr ownDeblockLayout kDeblock16ChromaVer    = {2, true, 2, 8, 1, false, ownDeblockStrong::PerGroup};
constexpr ownDeblockLayout kDeblock16ChromaHor    = {2, false, 2, 8, 1, false, ownDeblockStrong::FirstEntryEdge0};
constexpr ownDeblockLayout kDeblock16ChromaField  = {1, true, 1, 4, 1, false, ownDeblockStrong::PerGroup};
constexpr ownDeblockLayout kDeblock16Chroma422Ver = {2, true, 4, 8, 1, false, ownDeblockStrong::PerGroup};
constexpr ownDeblockLayout kDeblock16Chroma422Hor = {4, false, 2, 4, 1, false, ownDeblockStrong::FirstEntry};

template <ownDeblockLayout L>
inline void ownDeblockModel16(uint16_t* p, int32_t step, const uint16_t* pAlpha, const uint16_t* pBeta,
                              const uint16_t* pT, const uint8_t* pBS, int32_t maxSample) {
  const uint32_t a[2] = {pAlpha[0], pAlpha[1]}, b[2] = {pBeta[0], pBeta[1]};
  ownDeblockEdges<uint16_t, uint16_t, uint16_t, L>(p, step, a, b, pT, pBS, maxSample);
}

// Largest sample of a bit depth: (1 << (bitDepth mod 32)) - 1 in unsigned
// arithmetic, taken as a signed 32-bit value (0 for depths 0 and 32).
constexpr int32_t ownDeblockMaxSample(int32_t bitDepth) {
  return static_cast<int32_t>((1u << (static_cast<uint32_t>(bitDepth) & 31u)) - 1u);
}
