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
//
// 16x16 (modes 0..3: vertical, horizontal, DC, plane): vertical reads the
// upper row p[0..15, -1], horizontal the left column p[-1, 0..15], DC the
// upper row when `avail` has kH264AvailUpper and the left column when it has
// kH264AvailLeft ((maxSample + 1) >> 1 with neither), plane as above (avail
// unused); writes the 16x16 block. The caller has checked that the mode's
// neighbours are there. Samples of any 16-bit value; maxSample 0..2^16 - 1
// (below 2^15 for plane).
//
// Chroma (modes 0..3: DC, horizontal, vertical, plane) on one plane of 8
// columns and H = 8 or 16 rows, the availability as ownChromaAvail: DC reads
// the upper row p[0..7, -1] when a.upper is set and the left rows 4g..4g+3
// of each group g set in a.leftGroups; horizontal reads the left column
// p[-1, 0..H-1], vertical the upper row, plane both and the upper-left
// sample p[-1, -1]; writes the 8 x H block. The caller has checked that the
// mode does not refuse (ownChromaRefuses). Samples of any 16-bit value
// (every sum is exact in 32 bits); maxSample 0..2^16 - 1 (below 2^15 for
// plane, whose values are clamped to 0..maxSample).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "h264/recon/intra_pred_model.h"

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

using ownHighIntraPred16x16ModeKernel = void(uint16_t* pBlock, ptrdiff_t step, int32_t avail, int32_t maxSample);

template <int Mode>
void ownqxviPredictIntra16x16High_16u(uint16_t* pBlock, ptrdiff_t step, int32_t avail, int32_t maxSample);
template <int Mode>
void ownqxviPredictIntra16x16High_16u_scalar(uint16_t* pBlock, ptrdiff_t step, int32_t avail, int32_t maxSample);

// Slots: the 16x16 mode (0..3).
constexpr int ownHighIntraSlot16x16(uint32_t mode) { return static_cast<int>(mode); }

using ownHighIntraPred16x16Table = std::array<ownHighIntraPred16x16ModeKernel*, 4>;
extern const ownHighIntraPred16x16Table HighIntraPredict16x16Table;
extern const ownHighIntraPred16x16Table HighIntraPredict16x16Table_scalar;

using ownHighIntraPredChromaKernel = void(uint16_t* pBlock, ptrdiff_t step, ownChromaAvail a, int32_t maxSample);

template <int Mode, int H>
void ownqxviPredictIntraChromaHigh_16u(uint16_t* pBlock, ptrdiff_t step, ownChromaAvail a, int32_t maxSample);
template <int Mode, int H>
void ownqxviPredictIntraChromaHigh_16u_scalar(uint16_t* pBlock, ptrdiff_t step, ownChromaAvail a, int32_t maxSample);

// Slots: the chroma mode (0..3), then the height: 4 * (H / 8 - 1) + mode.
constexpr int ownHighIntraSlotChroma(uint32_t mode, int height) {
  return 4 * (height / 8 - 1) + static_cast<int>(mode);
}

using ownHighIntraPredChromaTable = std::array<ownHighIntraPredChromaKernel*, 8>;
extern const ownHighIntraPredChromaTable HighIntraPredictChromaTable;
extern const ownHighIntraPredChromaTable HighIntraPredictChromaTable_scalar;
