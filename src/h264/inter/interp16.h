// H.264 interpolation of samples deeper than 8 bits, one per 16-bit word:
// quarter-sample luma and eighth-sample chroma, with the kernel tables and
// the paths of the exports (plain, top and bottom edge rows, block).
//
// The arithmetic is that of the 8-bit families: the scalar twins are the
// same models (luma_interp_model.h, chroma_interp_model.h) instantiated for
// uint16_t, and the SSSE3 kernels compute it bit for bit. Luma sums are
// signed 32-bit (|centre sum| < 1864 x 65535), clipped to 0 .. maxSample;
// chroma sums are 32-bit (at most 64 x 65535 + 32) and never clipped. All
// steps count samples and may be negative for the kernels; no alignment is
// needed. A kernel reads only what its position
// needs (luma: columns -2 .. width+2 when dx is not 0, rows -2 .. height+2
// when dy is not 0, only the half-sample row and column of that rectangle
// for (1,1), (3,1), (1,3), (3,3); chroma: width + [dx != 0] columns and
// height + [dy != 0] rows) and writes exactly width samples of height rows.
#pragma once

#include <array>
#include <cstdint>

#include "h264/inter/interp_args.h"
#include "qxvmd.h"

// The clipping bound of a bit depth: 2^bitDepth - 1 with bitDepth taken as
// 1 .. 16 (a sample is one 16-bit word), so no depth shifts out of range.
constexpr int32_t ownMaxSample16(int32_t bitDepth) {
  return (int32_t{1} << (bitDepth < 1 ? 1 : bitDepth > 16 ? 16 : bitDepth)) - 1;
}

// ---------------------------------------------------------------------------
// Luma.

// Kernel of the plain-argument table: (src, dst, srcStep, dstStep, width,
// height, bitDepth); width a multiple of 4 and height 1 .. 16 (the twins
// take any width 1 .. 16).
using ownLumaKernel16 = void(const uint16_t* src, uint16_t* dst, int64_t srcStep, int64_t dstStep, int32_t width,
                             int32_t height, int32_t bitDepth);
// Kernel of the block table: reads src, srcStep, dst, dstStep, width,
// height and bitDepth of the argument block.
using ownInterpolateKernel16 = void(const InterpolateKernelArgs16_H264* args);

// Slot 4 dx + dy (the horizontal fraction in the high bits).
constexpr int ownLumaSlot16(int32_t dx, int32_t dy) {
  return static_cast<int>(((static_cast<uint32_t>(dx) & 3u) << 2) | (static_cast<uint32_t>(dy) & 3u));
}
// Slot 4 dy + dx (the order of the 8-bit luma table).
constexpr int ownLumaBlockSlot16(int32_t dx, int32_t dy) {
  return static_cast<int>(((static_cast<uint32_t>(dy) & 3u) << 2) | (static_cast<uint32_t>(dx) & 3u));
}

// The live tables and their twin tables, slot for slot.
extern const std::array<ownLumaKernel16*, 16> LumaInterpolateTable_H264_16u;
extern const std::array<ownInterpolateKernel16*, 16> LumaBlockInterpolateTable_H264_16u;
extern const std::array<ownLumaKernel16*, 16> LumaInterpolateTable_H264_16u_scalar;
extern const std::array<ownInterpolateKernel16*, 16> LumaBlockInterpolateTable_H264_16u_scalar;

// The kernel at position (Dx, Dy) in both signatures, and the twins.
template <int Dx, int Dy>
void ownqxviInterpolateLuma_H264_16u(const uint16_t* src, uint16_t* dst, int64_t srcStep, int64_t dstStep,
                                     int32_t width, int32_t height, int32_t bitDepth);
template <int Dx, int Dy>
void ownqxviInterpolateLumaBlock_H264_16u(const InterpolateKernelArgs16_H264* args);
template <int Dx, int Dy>
void ownqxviInterpolateLuma_H264_16u_scalar(const uint16_t* src, uint16_t* dst, int64_t srcStep, int64_t dstStep,
                                            int32_t width, int32_t height, int32_t bitDepth);
template <int Dx, int Dy>
void ownqxviInterpolateLumaBlock_H264_16u_scalar(const InterpolateKernelArgs16_H264* args);

// Calls slot 4 dx + dy of LumaInterpolateTable_H264_16u with src and
// srcStep and the record's destination, sizes and bit depth; returns 0.
int ownqxviInterpolateLumaDispatch_H264_16u(const uint16_t* src, int64_t srcStep, const qxvInterpParams16& p);

// ---------------------------------------------------------------------------
// Chroma.

// Slot 2 [dy != 0] + [dx != 0]: copy, horizontal, vertical, both; widths
// 2, 4, 8 and 16 (the twins any width).
extern const std::array<ownInterpolateKernel16*, 4> ChromaInterpolateTable_H264_16u;
extern const std::array<ownInterpolateKernel16*, 4> ChromaInterpolateTable_H264_16u_scalar;

template <int Kind>
void ownqxviInterpolateChromaKind_H264_16u(const InterpolateKernelArgs16_H264* args);
template <int Kind>
void ownqxviInterpolateChromaKind_H264_16u_scalar(const InterpolateKernelArgs16_H264* args);

// The kernel of the one-plane entries: the record's block from src with
// srcStep, by the kind of its fractions; returns 0.
int ownqxviInterpolateChroma_H264_16u(const uint16_t* src, int64_t srcStep, const qxvInterpParams16& p);

// ---------------------------------------------------------------------------
// The paths behind the exports, after their argument checks. The block
// paths return -6 for a frame smaller than 1 x 1 when the area crosses its
// edge (nothing written), else 0.
void ownInterpolateLumaEdge_H264_16u(bool top, const qxvInterpParams16& p, int32_t outPixels);
qxvStatus ownInterpolateLumaBlock_H264_16u(const qxvInterpBlockParams16& p);
void ownInterpolateChromaEdge_H264_16u(bool top, const qxvInterpParams16& p, int32_t outPixels);
qxvStatus ownInterpolateChromaBlock_H264_16u(const qxvInterpBlockParams16& p);
