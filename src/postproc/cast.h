// CAST block denoisers for one-channel and packed 4:2:2 pictures.
//
// A region is tiled into blocks (4:2:2: blockWidth pixel pairs, 4 *
// blockWidth bytes, each with four sub-blocks: left luma, U, right luma, V).
// With a previous picture a block (sub-block) is moving when more than
// changeCountLimit of its blockWidth x blockHeight positions, clamped into
// the region (a cut block repeats its last column and row; 4:2:2 clamps to
// the last byte of the channel), differ from the previous picture by more
// than changeThreshold; without one every block moves. History (one byte per
// block, four per 4:2:2 block): moving h >= 128 -> h / 2, else 128; static
// h < 128 -> 128, else min(h + 4, 200), which is the static block's weight
// (historyStart without a history buffer). Static samples: (256 c + (p - c) w
// + 128) >> 8. Moving samples: the n of the nine neighbourhood positions
// (clamped into the region or the channel's bytes) with |v - c| below the
// similarity threshold, their sum s, m = (s + n / 2) / n, a = keepWeightLow
// where map <= mapThreshold else keepWeightHigh, ((256 - a) m + a c + 128)
// >> 8; c itself for n = 0. All in 32-bit integers.
//
// Footprints: the source, previous picture, map and destination are read or
// written inside the region only; the history buffer only in its stated
// bytes. The destination must not overlap the inputs.
#pragma once

#include <cstdint>

#include "core/common.h"

// The record's defaults.
inline constexpr qxvDenoiseCASTParams kDenoiseCASTDefaults = {16, 0, 8, 4, 4, 128, 16, 12, 6, 192};

// The spatial stage's parameters: similarity thresholds for luma (and
// one-channel data) and chroma, map threshold, the two keep weights.
struct ownCastTune {
  uint8_t similarity, chromaSimilarity, mapThreshold, keepHigh, keepLow;
};

// Changes over a whole 4x4 block: positions with |src - prev| > threshold
// (0..16). Reads 4 bytes of 4 rows of each.
using ownCastCount4x4Kernel = uint32_t(const uint8_t* src, const uint8_t* prev, int32_t step, uint32_t threshold);
// Spatial stage of a 4x4 block whose one-sample margin lies inside the
// region: reads src rows -1..4, columns -1..4 and 4x4 map bytes; writes 4x4.
using ownCastSpatial4x4Kernel = void(const uint8_t* src, int32_t srcStep, const uint8_t* map, int32_t mapStep,
                                     uint8_t* dst, int32_t dstStep, const ownCastTune& tune);
// Temporal blend of a whole 4x4 block toward prev (shares src's step) with
// weight w: reads 4x4 of each, writes 4x4.
using ownCastTemporal4x4Kernel = void(const uint8_t* src, const uint8_t* prev, int32_t srcStep, uint8_t* dst,
                                      int32_t dstStep, uint32_t weight);
// Changes of the four sub-blocks of a whole 16-byte by 4-row 4:2:2 block, in
// history order (left luma, U, right luma, V), into counts[0..3].
using ownCastCount16x4Kernel = void(const uint8_t* src, const uint8_t* prev, int32_t step, uint32_t threshold,
                                    uint32_t counts[4]);
// Both stages of a 16-byte by 4-row 4:2:2 block whose neighbourhood lies
// inside the region: sub-block k (history order) is moving when bit k of
// `moving` is set, else blended with weight[k] toward prev (not read when all
// four move). Reads src rows -1..4, bytes -4..19, prev and map 16x4; writes
// dst 16x4.
using ownCastBlock16x4Kernel = void(const uint8_t* src, const uint8_t* prev, int32_t srcStep, const uint8_t* map,
                                    int32_t mapStep, uint8_t* dst, int32_t dstStep, const ownCastTune& tune,
                                    const uint8_t weight[4], uint32_t moving);

ownCastCount4x4Kernel ownqxviCastCount4x4_8u;
ownCastSpatial4x4Kernel ownqxviCastSpatial4x4_8u;
ownCastTemporal4x4Kernel ownqxviCastTemporal4x4_8u;
ownCastCount16x4Kernel ownqxviCastCount16x4_8u_C2;
ownCastBlock16x4Kernel ownqxviCastBlock16x4_8u_C2;

ownCastCount4x4Kernel ownqxviCastCount4x4_8u_scalar;
ownCastSpatial4x4Kernel ownqxviCastSpatial4x4_8u_scalar;
ownCastTemporal4x4Kernel ownqxviCastTemporal4x4_8u_scalar;
ownCastCount16x4Kernel ownqxviCastCount16x4_8u_C2_scalar;
ownCastBlock16x4Kernel ownqxviCastBlock16x4_8u_C2_scalar;

// The denoising passes (pointers and sizes checked, block sizes >= 1).
void ownqxviDenoiseCAST_8u_C1R(const uint8_t* src, const uint8_t* prev, int32_t srcStep, const uint8_t* map,
                               int32_t mapStep, int32_t width, int32_t height, uint8_t* dst, int32_t dstStep,
                               uint8_t* history, const qxvDenoiseCASTParams& params);
void ownqxviDenoiseCAST_8u_C2R(const uint8_t* src, const uint8_t* prev, int32_t srcStep, const uint8_t* map,
                               int32_t mapStep, int32_t width, int32_t height, uint8_t* dst, int32_t dstStep,
                               uint8_t* history, const qxvDenoiseCASTParams& params);
