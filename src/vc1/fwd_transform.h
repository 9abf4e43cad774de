// VC-1 forward transforms (8x8, 8x4, 4x8, 4x4; width x height): kernels,
// their scalar twins and the forward bases. Kernels make no checks; the
// exports in fwd_transform.cpp do.
//
// A kernel reads W x H residuals (signed 16-bit, rows srcStep bytes apart)
// and writes W x H coefficients (row k = vertical frequency k, rows dstStep
// bytes apart), nothing else. Steps are signed byte counts of any value.
// Arithmetic (fwd_transform_model.h): each output is
// sat16(wrap32(sum + r) >> s), exact products summed modulo 2^32, rows with
// (r, s) = (1024, 11) for 4 points and (2048, 12) for 8, then columns with
// (2^18, 19) and (2^19, 20). Every residual is read before a coefficient is
// written, so source and destination may be the same block with the same
// step.
#pragma once

#include <cstdint>

// F[k][n] = round(T[k][n] 2^20 / N[k]) (4 points) and round(T[k][n] 2^21 /
// N[k]) (8 points), T the inverse basis and N[k] its row's sum of squares.
alignas(16) inline constexpr int16_t ForwardBasis4_VC1[4][4] = {
    {15420, 15420, 15420, 15420}, {19751, 8978, -8978, -19751}, {15420, -15420, -15420, 15420},
    {8978, -19751, 19751, -8978}};
alignas(16) inline constexpr int16_t ForwardBasis8_VC1[8][8] = {
    {21845, 21845, 21845, 21845, 21845, 21845, 21845, 21845},
    {29026, 27212, 16327, 7257, -7257, -16327, -27212, -29026},
    {28728, 10773, -10773, -28728, -28728, -10773, 10773, 28728},
    {27212, -7257, -29026, -16327, 16327, 29026, 7257, -27212},
    {21845, -21845, -21845, 21845, 21845, -21845, -21845, 21845},
    {16327, -29026, 7257, 27212, -27212, -7257, 29026, -16327},
    {10773, -28728, 28728, -10773, -10773, 28728, -28728, 10773},
    {7257, -16327, 27212, -29026, 29026, -27212, 16327, -7257}};

using ownFwdTransformVC1Kernel = void(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep);

// SSSE3 kernels.
ownFwdTransformVC1Kernel ownqxviTransform4x4Fwd_VC1;
ownFwdTransformVC1Kernel ownqxviTransform4x8Fwd_VC1;
ownFwdTransformVC1Kernel ownqxviTransform8x4Fwd_VC1;
ownFwdTransformVC1Kernel ownqxviTransform8x8Fwd_VC1;

// Scalar twins.
ownFwdTransformVC1Kernel ownqxviTransform4x4Fwd_VC1_scalar;
ownFwdTransformVC1Kernel ownqxviTransform4x8Fwd_VC1_scalar;
ownFwdTransformVC1Kernel ownqxviTransform8x4Fwd_VC1_scalar;
ownFwdTransformVC1Kernel ownqxviTransform8x8Fwd_VC1_scalar;
