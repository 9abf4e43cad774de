// AVS quarter-sample luma interpolation: the kernel table of the block entry
// and its kernels.
//
// Kernels take one InterpolateKernelArgs_H264 (h264/inter/interp_args.h) and
// read src, srcStep, dst, dstStep and height (8 or 16); width and position
// are fixed by the table slot. src is the whole sample at the block's
// top-left position. A kernel of position (fx, fy) reads columns
// -2 .. W+2 when fx is not 0 (else 0 .. W-1) and rows -2 .. height+2 when fy
// is not 0 (else 0 .. height-1), writes exactly W bytes of each of height
// rows, never reads the destination and needs no alignment; steps are
// signed. The arithmetic is that of interp_model.h, bit for bit: the SIMD
// kernels use the folded and cascaded forms of interp_simd.h, in 16-bit
// lanes, exact for every 8-bit input.
#pragma once

#include <array>
#include <cstdint>

#include "h264/inter/interp_args.h"
#include "qxvmd.h"

// Slot (width & 16) | (fy << 2) | fx, fx = dx & 3 and fy = dy & 3; slots 0
// and 16 are the full-sample copies of widths 8 and 16.
constexpr int ownAvsLumaSlot(int32_t width, int32_t dx, int32_t dy) {
  return static_cast<int>((static_cast<uint32_t>(width) & 16u) | ((static_cast<uint32_t>(dy) & 3u) << 2) |
                          (static_cast<uint32_t>(dx) & 3u));
}

// Live table (SSSE3 kernels; slots 0 and 16 the H.264 copies
// ownqxviCopyLuma{8,16}xN_H264_8u) and its twin table, slot for slot.
extern const std::array<ownInterpolateKernel*, 32> LumaInterpolateTable_AVS;
extern const std::array<ownInterpolateKernel*, 32> LumaInterpolateTable_AVS_scalar;

// SSSE3 kernel of width W (8 or 16) and position (Fx, Fy), not (0, 0).
template <int W, int Fx, int Fy>
void ownqxviInterpolateLuma_AVS(const InterpolateKernelArgs_H264* args);

// Scalar twin of the kernel of width W and position (Fx, Fy), the copies
// included: the model at that width and position.
template <int W, int Fx, int Fy>
void ownqxviInterpolateLuma_AVS_scalar(const InterpolateKernelArgs_H264* args);

// The path of the block entry after its checks (pointers not null, size one
// of 8x8, 8x16, 16x8, 16x16): -6 for a frame below 1 x 1 when the area
// crosses its edge, else 0.
qxvStatus ownInterpolateLumaBlock_AVS_8u(const qxvInterpBlockParams& p);
