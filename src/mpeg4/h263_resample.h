// H.263 reference picture resampling of a 4:2:0 picture: a bilinear warp
// fixed by the displacements of the new picture's four corners (eight
// half-sample warping parameters), each new sample interpolated bilinearly
// from the reference at 1/16- or 1/2-sample accuracy.
//
// Reads only the reference planes (W x H luma, W/2 x H/2 chroma), every read
// guarded: outside a plane a sample takes the plane's fill value, or in clip
// mode the position is clamped into the plane first. Writes exactly the
// three new planes (W' x H', W'/2 x H'/2). The corner extrapolation runs
// once per call, the edge values once per row, and positions advance by
// constant increments along a row. Intermediates of type Acc: int64_t where
// every size is at most 2^16 (exact there), __int128 otherwise, so every
// size is exact; the blend is formed in 64 bits and its low 8 bits stored.
// Sizes must be even and at least 4 (checked by the export); steps are
// unchecked.
#pragma once

#include <cstdint>

#include "core/common.h"

struct ownResampleJob {
  const uint8_t* src[3];
  int32_t srcStep[3];
  int32_t srcWidth, srcHeight;  // luma
  uint8_t* dst[3];
  int32_t dstStep[3];
  int32_t dstWidth, dstHeight;  // luma
  int16_t warp[8];
  int32_t fractionBits;  // 1 or 4
  int32_t roundUp;
  int32_t fill[3];
  bool clip;
};

using ownResampleKernel = void(const ownResampleJob& job);

// Live scalar kernel (h263_resample_kernels.cpp).
ownResampleKernel ownqxviResample_H263_8u;
