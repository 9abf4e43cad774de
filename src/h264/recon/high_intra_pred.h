// SSSE3 predictor of the High-depth Intra16x16 reconstruction: the plane
// mode on 16-bit samples, bit for bit the model of intra_pred_model.h
// (Pixel = uint16_t). No checks: the export has checked the neighbours.
//
// Reads the upper row p[-1..15, -1] and the left column p[-1, 0..15]
// (samples of any 16-bit value: every sum is exact in 32 bits); writes the
// 16x16 block, each value clamped to 0..maxSample (maxSample below 2^15).
// The step counts samples and may be negative.
#pragma once

#include <cstddef>
#include <cstdint>

using ownHighIntraPred16x16Kernel = void(uint16_t* pBlock, ptrdiff_t step, int32_t maxSample);

ownHighIntraPred16x16Kernel ownqxviPredictIntra16x16PlaneHigh_16u;
ownHighIntraPred16x16Kernel ownqxviPredictIntra16x16PlaneHigh_16u_scalar;
