// H.263 in-place edge filters: the two-tap block boundary filter of the
// reduced-resolution update mode and the four-tap deblocking filter, without
// strength along 16 samples and with the quantiser's strength along 8.
//
// p points at the first sample after the edge (the row below a horizontal
// edge, the column right of a vertical one). The boundary kernels read and
// write rows (columns) -1 and 0 of 16 columns (rows); the deblocking kernels
// rows (columns) -2..1 of 16 or 8 columns (rows), nothing else. Every line
// is filtered from its old samples. Arithmetic: 16-bit signed lanes, in
// which every intermediate fits; divisions round toward zero. Steps are
// signed and unchecked; the kernels check nothing.
#pragma once

#include <cstdint>

#include "core/common.h"

// The strength of the deblocking filter by quantiser (entry 0 is unused).
inline constexpr int32_t DeblockStrength_H263[32] = {0, 1, 1,  2,  2,  3,  3,  4,  4,  4,  5,  5,  6,  6,  7,  7,
                                                     7, 8, 8,  8,  9,  9,  9,  10, 10, 10, 11, 11, 11, 12, 12, 12};

using ownH263EdgeKernel = void(uint8_t* pSrcDst, int32_t srcDstStep);
// strength: 1..12 (the entries of DeblockStrength_H263); other values keep
// the ramp's formula.
using ownH263DeblockKernel = void(uint8_t* pSrcDst, int32_t srcDstStep, int32_t strength);

ownH263EdgeKernel ownqxviFilterBlockBoundaryHorEdge_H263_8u;
ownH263EdgeKernel ownqxviFilterBlockBoundaryVerEdge_H263_8u;
ownH263EdgeKernel ownqxviFilterDeblocking16x16HorEdge_H263_8u;
ownH263EdgeKernel ownqxviFilterDeblocking16x16VerEdge_H263_8u;
ownH263DeblockKernel ownqxviFilterDeblocking8x8HorEdge_H263_8u;
ownH263DeblockKernel ownqxviFilterDeblocking8x8VerEdge_H263_8u;

// Scalar twins (h263_filters_scalar.cpp).
ownH263EdgeKernel ownqxviFilterBlockBoundaryHorEdge_H263_8u_scalar;
ownH263EdgeKernel ownqxviFilterBlockBoundaryVerEdge_H263_8u_scalar;
ownH263EdgeKernel ownqxviFilterDeblocking16x16HorEdge_H263_8u_scalar;
ownH263EdgeKernel ownqxviFilterDeblocking16x16VerEdge_H263_8u_scalar;
ownH263DeblockKernel ownqxviFilterDeblocking8x8HorEdge_H263_8u_scalar;
ownH263DeblockKernel ownqxviFilterDeblocking8x8VerEdge_H263_8u_scalar;
