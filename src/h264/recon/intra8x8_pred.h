// Intra_8x8 luma predictors for 8-bit samples, in place: reference
// gathering (128 for a missing upper row, left column or upper-left sample,
// the last upper sample for missing upper-right samples), the low-pass
// filter of every group that was read, then the prediction of mode `Mode`
// (0..8), bit for bit the model of intra8x8_pred_model.h with 128 as the default.
// No checks: the caller has tested the mode.
//
// Reads, around the 8x8 block at p: p[0..7, -1] when the upper bit is set,
// p[8..15, -1] when the upper-right bit is set, p[-1, 0..7] when the left
// bit is set and p[-1, -1] when the upper-left bit is set (availability bits
// kH264Avail*); nothing else. Writes the 8x8 block only. The step is a
// signed byte count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using ownIntraPred8x8Kernel = void(uint8_t* pBlock, ptrdiff_t step, int32_t avail);

// SSSE3 kernels and their scalar twins, one instance per mode 0..8.
template <int Mode>
void ownqxviPredictIntra8x8_H264_8u(uint8_t* pBlock, ptrdiff_t step, int32_t avail);
template <int Mode>
void ownqxviPredictIntra8x8_H264_8u_scalar(uint8_t* pBlock, ptrdiff_t step, int32_t avail);

// Slots: the mode (0..8).
constexpr int ownIntraSlot8x8_H264(uint32_t mode) { return static_cast<int>(mode); }

using ownIntraPred8x8Table_H264 = std::array<ownIntraPred8x8Kernel*, 9>;
extern const ownIntraPred8x8Table_H264 IntraPredict8x8Table_H264;
extern const ownIntraPred8x8Table_H264 IntraPredict8x8Table_H264_scalar;
