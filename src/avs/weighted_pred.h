// AVS weighted prediction of one 8-bit block: every sample s becomes, in
// 16-bit lanes,
//   p = low16(s * low16(scale)), p = (p + 16) mod 2^16, p = p >> 5 (unsigned),
//   q = p + (int16) low16(offset) with 16-bit saturation, clamp(q, 0, 255).
// For scales 0..256 nothing wraps and the result is exactly
// clamp(((s * scale + 16) >> 5) + offset) for every offset in 16 bits.
//
// A kernel of width W (4, 8 or 16) reads exactly W samples of each of
// height rows of the source and writes exactly W samples of each row of the
// destination, row by row, each row read whole before it is written, so the
// destination may be the source (same pointer and step). Steps are signed
// byte counts; no alignment is needed; the kernels take a height that is a
// multiple of 4 (0 touches nothing), two rows per pass.
#pragma once

#include <array>
#include <cstdint>

using ownWeightPredictionKernel = void(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                       int32_t height, int32_t scale, int32_t offset);

// SSSE3 kernels: 8 samples per vector; W = 4 moves 4 bytes per row.
template <int W>
void ownqxviWeightPrediction_AVS(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int32_t height,
                                 int32_t scale, int32_t offset);
template <int W>
void ownqxviWeightPrediction_AVS_scalar(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                        int32_t height, int32_t scale, int32_t offset);

// Slot of a width 4, 8 or 16: 0, 1, 2.
constexpr int ownWeightPredictionSlot(int32_t width) { return width == 4 ? 0 : width == 8 ? 1 : 2; }

extern const std::array<ownWeightPredictionKernel*, 3> WeightPredictionTable_AVS;
extern const std::array<ownWeightPredictionKernel*, 3> WeightPredictionTable_AVS_scalar;
