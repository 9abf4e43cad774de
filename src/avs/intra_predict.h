// AVS 8x8 intra predictors (in place) and the luma and chroma mode tables.
// Internal; no checks.
//
// A predictor takes the block's top-left sample, the row step in bytes (any
// sign) and the availability flags (bit 0 left, bit 2 top, bit 5 top-right,
// bit 6 bottom-left: set means unavailable; other bits ignored). It reads
// only neighbours the flags allow and its mode uses: the 8 samples above
// (top) when bit 2 is clear, the next 8 (top-right) when bits 2 and 5 are
// clear, the 8 on the left when bit 0 is clear, the 8 below those
// (bottom-left) when bits 0 and 6 are clear, and the corner when bits 0 and
// 2 are clear. It writes the 64 block samples and returns 1, or returns 0
// writing nothing when a neighbour it needs is unavailable. Missing
// top-right (bottom-left) samples repeat top (left) sample 7.
//   vertical   needs top         pred = top[x]
//   horizontal needs left        pred = left[y]
//   DC         never refuses     (FT[x] + FL[y]) >> 1, FT[x] or FL[y] alone,
//                                or 128, by availability
//   down-left  needs top, left   (FT[x+y+1] + FL[x+y+1]) >> 1 over the
//                                extended references
//   down-right needs top, left   the filtered corner diagonal F[x - y]
//   plane      needs top, left   clamp((a + (x-3) b + (y-3) c + 16) >> 5)
//   fill 128   never refuses     128
#pragma once

#include <cstdint>

using ownPredictIntra8x8AVSKernel = int32_t(uint8_t* pSrcDst, int32_t srcDstStep, uint32_t availability);

ownPredictIntra8x8AVSKernel ownqxviPredictIntra8x8Vertical_AVS;
ownPredictIntra8x8AVSKernel ownqxviPredictIntra8x8Horizontal_AVS;
ownPredictIntra8x8AVSKernel ownqxviPredictIntra8x8DC_AVS;
ownPredictIntra8x8AVSKernel ownqxviPredictIntra8x8DownLeft_AVS;
ownPredictIntra8x8AVSKernel ownqxviPredictIntra8x8DownRight_AVS;
ownPredictIntra8x8AVSKernel ownqxviPredictIntra8x8Plane_AVS;
ownPredictIntra8x8AVSKernel ownqxviPredictIntra8x8Fill128_AVS;

ownPredictIntra8x8AVSKernel ownqxviPredictIntra8x8Vertical_AVS_scalar;
ownPredictIntra8x8AVSKernel ownqxviPredictIntra8x8Horizontal_AVS_scalar;
ownPredictIntra8x8AVSKernel ownqxviPredictIntra8x8DC_AVS_scalar;
ownPredictIntra8x8AVSKernel ownqxviPredictIntra8x8DownLeft_AVS_scalar;
ownPredictIntra8x8AVSKernel ownqxviPredictIntra8x8DownRight_AVS_scalar;
ownPredictIntra8x8AVSKernel ownqxviPredictIntra8x8Plane_AVS_scalar;
ownPredictIntra8x8AVSKernel ownqxviPredictIntra8x8Fill128_AVS_scalar;

// Slots: luma mode & 7 (0 vertical, 1 horizontal, 2 DC, 3 down-left, 4
// down-right, 5-7 fill 128); chroma mode & 3 (0 DC, 1 horizontal, 2
// vertical, 3 plane).
constexpr uint32_t ownAvsLumaIntraSlot(uint32_t mode) { return mode & 7u; }
constexpr uint32_t ownAvsChromaIntraSlot(uint32_t mode) { return mode & 3u; }
extern ownPredictIntra8x8AVSKernel* const IntraPredictTableLuma_AVS[8];
extern ownPredictIntra8x8AVSKernel* const IntraPredictTableChroma_AVS[4];
extern ownPredictIntra8x8AVSKernel* const IntraPredictTableLuma_AVS_scalar[8];
extern ownPredictIntra8x8AVSKernel* const IntraPredictTableChroma_AVS_scalar[4];
