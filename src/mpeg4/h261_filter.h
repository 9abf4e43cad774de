// H.261 loop filter of one 8x8 block: the separable 1/4, 1/2, 1/4 filter in
// each direction, the identity along a direction where a tap would leave
// the block, one rounding at the end: inner samples (sum of 1 2 1 / 2 4 2 /
// 1 2 1 weights + 8) >> 4, the other samples of rows 0 and 7 and of columns
// 0 and 7 the one-dimensional (1 2 1 + 2) >> 2, the corners unchanged.
//
// Reads 8 bytes of each of 8 source rows, all before writing, and writes 8
// bytes of each of 8 destination rows, so the destination may be the source
// with the same step. Intermediates fit 16 bits (at most 16 * 255 + 8).
// Steps are signed and unchecked; the kernel checks nothing.
#pragma once

#include <cstdint>

using ownH261FilterKernel = void(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep);

ownH261FilterKernel ownqxviFilter8x8_H261_8u;
// Scalar twin (h261_filter_scalar.cpp).
ownH261FilterKernel ownqxviFilter8x8_H261_8u_scalar;
