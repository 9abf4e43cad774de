// SSSE3 predictors of the High-depth reconstructions on 16-bit samples,
// bit for bit the model of intra_pred_model.h (Pixel = uint16_t). No
// checks: the exports have checked the modes and the neighbours.
//
// 4x4 (modes 0..8): reads the neighbours of the 4x4 block at pBlock that the
// mode uses and the availability bits (kH264Avail*) allow, as the model
// does, substituting (maxSample + 1) >> 1 for a missing upper row, left
// column or upper-left sample; writes the 4x4 block; returns 1 when such a
// substitute was read by a mode that warns, else 0. Samples of any 16-bit
// value (every average is exact); maxSample 0..2^16 - 1.
//
// 8x8 (modes 0..8): the Intra_8x8 predictors of intra8x8_pred_model.h
// (reference substitution with `def`, the low-pass filter, the prediction)
// on 16-bit samples: reads at most what the model reads (of the groups the
// mode uses: p[0..7, -1] when the upper
// bit is set, p[8..15, -1] when the upper-right bit is set, p[-1, 0..7]
// when the left bit is set, p[-1, -1] when the upper-left bit is set);
// writes the 8x8 block. Samples of any 16-bit value; def 0..2^16 - 1.
//
// Plane 16x16: reads the upper row p[-1..15, -1] and the left column p[-1, 0..15]
// (samples of any 16-bit value: every sum is exact in 32 bits); writes the
// 16x16 block, each value clamped to 0..maxSample (maxSample below 2^15).
// The step counts samples and may be negative.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

using ownHighIntraPred16x16Kernel = void(uint16_t* pBlock, ptrdiff_t step, int32_t maxSample);

ownHighIntraPred16x16Kernel ownqxviPredictIntra16x16PlaneHigh_16u;
ownHighIntraPred16x16Kernel ownqxviPredictIntra16x16PlaneHigh_16u_scalar;

using ownHighIntraPred4x4Kernel = int(uint16_t* pBlock, ptrdiff_t step, int32_t avail, int32_t maxSample);

template <int Mode>
int ownqxviPredictIntra4x4High_16u(uint16_t* pBlock, ptrdiff_t step, int32_t avail, int32_t maxSample);
template <int Mode>
int ownqxviPredictIntra4x4High_16u_scalar(uint16_t* pBlock, ptrdiff_t step, int32_t avail, int32_t maxSample);

// Slots: the 4x4 mode (0..8).
constexpr int ownHighIntraSlot4x4(uint32_t mode) { return static_cast<int>(mode); }

using ownHighIntraPred4x4Table = std::array<ownHighIntraPred4x4Kernel*, 9>;
extern const ownHighIntraPred4x4Table HighIntraPredict4x4Table;
extern const ownHighIntraPred4x4Table HighIntraPredict4x4Table_scalar;

using ownHighIntraPred8x8Kernel = void(uint16_t* pBlock, ptrdiff_t step, int32_t avail, int32_t def);

template <int Mode>
void ownqxviPredictIntra8x8High_16u(uint16_t* pBlock, ptrdiff_t step, int32_t avail, int32_t def);
template <int Mode>
void ownqxviPredictIntra8x8High_16u_scalar(uint16_t* pBlock, ptrdiff_t step, int32_t avail, int32_t def);

// Slots: the 8x8 mode (0..8).
constexpr int ownHighIntraSlot8x8(uint32_t mode) { return static_cast<int>(mode); }

using ownHighIntraPred8x8Table = std::array<ownHighIntraPred8x8Kernel*, 9>;
extern const ownHighIntraPred8x8Table HighIntraPredict8x8Table;
extern const ownHighIntraPred8x8Table HighIntraPredict8x8Table_scalar;
