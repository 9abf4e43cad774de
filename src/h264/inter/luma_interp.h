// H.264 8-bit quarter-sample luma interpolation: the kernel table and its
// kernels, and the paths of the exports (plain, block, top and bottom edge).
//
// Kernels take one InterpolateKernelArgs_H264 (interp_args.h) and read src,
// srcStep, dst, dstStep and height (a multiple of 4 in 4 .. 16); width and
// position are fixed by the table slot. A kernel computes, bit for bit, the
// arithmetic of luma_interp_model.h and reads exactly the samples its
// position needs: columns -2 .. W+2 when dx is not 0 (else 0 .. W-1), rows
// -2 .. height+2 when dy is not 0 (else 0 .. height-1), and for the diagonal
// positions (1,1), (3,1), (1,3), (3,3) only the half-sample row and column
// of that rectangle. It writes exactly W bytes of each of height rows and
// never reads the destination; steps are signed and need no alignment.
//
// Kernels judge once, on the first row, whether the source bytes of a row
// straddle a 64-byte line (for a step that is a multiple of 64 all rows then
// sit alike). If they do and the step is a multiple of 16, every needed run
// of a row is read as the aligned 16-byte words that hold it: such a word
// never straddles a line and never leaves the line of a needed byte, and
// reaches at most 15 bytes before and 15 after the run. With any other step
// the rows are first copied into a stack block whose rows each lie inside
// one line, with loads that stay inside one line and touch only the needed
// bytes, and the kernel runs on the copy. Every path gives the same bytes.
// All lane arithmetic is 16-bit; the centre sample uses the factored form of
// luma_interp_simd.h, exact for every 8-bit input.
#pragma once

#include <array>
#include <cstdint>

#include "h264/inter/interp_args.h"
#include "h264/inter/luma_interp_model.h"
#include "qxvmd.h"

// Slot ((width * 2) & 48) | (dy << 2) | dx: width 4 slots 0-15, 8 slots
// 16-31, 16 slots 32-47 (48-63 repeat 32-47); slot 0 of each group is the
// full-sample copy of that width.
constexpr int ownLumaSlot(int32_t width, int32_t dx, int32_t dy) {
  return static_cast<int>(((static_cast<uint32_t>(width) << 1) & 48u) | ((static_cast<uint32_t>(dy) & 3u) << 2) |
                          (static_cast<uint32_t>(dx) & 3u));
}

// The largest height a kernel serves; taller blocks run in bands.
inline constexpr int kLumaKernelMaxRows = 16;

// Slot s of the live table and of its twin table (the scalar model at the
// slot's width and position, copies included).
extern const std::array<ownInterpolateKernel*, 64> LumaInterpolateTable_H264_8u;
extern const std::array<ownInterpolateKernel*, 64> LumaInterpolateTable_H264_8u_scalar;

// Full-sample copies (slot 0 of each group), W bytes of each row, four rows
// per pass; the 8- and 16-wide ones also serve AVS luma interpolation.
ownInterpolateKernel ownqxviCopyLuma4xN_H264_8u, ownqxviCopyLuma8xN_H264_8u, ownqxviCopyLuma16xN_H264_8u;
// The full-sample copy of `width` (4, 8 or 16) bytes of `height` rows (a
// multiple of 4 in 4 .. kLumaKernelMaxRows) without an argument block: the
// same loads and stores, in the same order, as that width's copy kernel.
// Returns 0.
qxvStatus ownqxviCopyLuma_H264_8u(const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int32_t width,
                                  int32_t height);

// SSSE3 kernels, named by width and position dx then dy (slot (dy << 2) | dx
// of the width group).
ownInterpolateKernel ownqxviInterpolateLuma4xN_10_H264_8u, ownqxviInterpolateLuma4xN_20_H264_8u,
    ownqxviInterpolateLuma4xN_30_H264_8u, ownqxviInterpolateLuma4xN_01_H264_8u, ownqxviInterpolateLuma4xN_11_H264_8u,
    ownqxviInterpolateLuma4xN_21_H264_8u, ownqxviInterpolateLuma4xN_31_H264_8u, ownqxviInterpolateLuma4xN_02_H264_8u,
    ownqxviInterpolateLuma4xN_12_H264_8u, ownqxviInterpolateLuma4xN_22_H264_8u, ownqxviInterpolateLuma4xN_32_H264_8u,
    ownqxviInterpolateLuma4xN_03_H264_8u, ownqxviInterpolateLuma4xN_13_H264_8u, ownqxviInterpolateLuma4xN_23_H264_8u,
    ownqxviInterpolateLuma4xN_33_H264_8u;
ownInterpolateKernel ownqxviInterpolateLuma8xN_10_H264_8u, ownqxviInterpolateLuma8xN_20_H264_8u,
    ownqxviInterpolateLuma8xN_30_H264_8u, ownqxviInterpolateLuma8xN_01_H264_8u, ownqxviInterpolateLuma8xN_11_H264_8u,
    ownqxviInterpolateLuma8xN_21_H264_8u, ownqxviInterpolateLuma8xN_31_H264_8u, ownqxviInterpolateLuma8xN_02_H264_8u,
    ownqxviInterpolateLuma8xN_12_H264_8u, ownqxviInterpolateLuma8xN_22_H264_8u, ownqxviInterpolateLuma8xN_32_H264_8u,
    ownqxviInterpolateLuma8xN_03_H264_8u, ownqxviInterpolateLuma8xN_13_H264_8u, ownqxviInterpolateLuma8xN_23_H264_8u,
    ownqxviInterpolateLuma8xN_33_H264_8u;
ownInterpolateKernel ownqxviInterpolateLuma16xN_10_H264_8u, ownqxviInterpolateLuma16xN_20_H264_8u,
    ownqxviInterpolateLuma16xN_30_H264_8u, ownqxviInterpolateLuma16xN_01_H264_8u,
    ownqxviInterpolateLuma16xN_11_H264_8u, ownqxviInterpolateLuma16xN_21_H264_8u,
    ownqxviInterpolateLuma16xN_31_H264_8u, ownqxviInterpolateLuma16xN_02_H264_8u,
    ownqxviInterpolateLuma16xN_12_H264_8u, ownqxviInterpolateLuma16xN_22_H264_8u,
    ownqxviInterpolateLuma16xN_32_H264_8u, ownqxviInterpolateLuma16xN_03_H264_8u,
    ownqxviInterpolateLuma16xN_13_H264_8u, ownqxviInterpolateLuma16xN_23_H264_8u,
    ownqxviInterpolateLuma16xN_33_H264_8u;

// Scalar twin of the kernel of width W (4, 8 or 16) and position (Dx, Dy),
// the copies included.
template <int W, int Dx, int Dy>
void ownqxviInterpolateLuma_H264_8u_scalar(const InterpolateKernelArgs_H264* args);

// An argument block with the six fields every luma kernel reads.
inline InterpolateKernelArgs_H264 ownLumaArgs(const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep,
                                              int32_t width, int32_t height) {
  return ownKernelArgs(src, srcStep, dst, dstStep, width, height);
}

// Runs `kernel` over `height` rows (a positive multiple of 4) in bands of
// at most kLumaKernelMaxRows rows; each band reads its own rows' area, so
// the result is that of one call over all rows. The argument block is built
// here, in place (a block copied into place field by field would make the
// kernel's first loads wait on the copy).
void ownInterpolateLumaBands(ownInterpolateKernel* kernel, const uint8_t* src, int64_t srcStep, uint8_t* dst,
                             int64_t dstStep, int32_t width, int32_t height);

// The paths behind the block and edge exports, after their argument checks
// (sizes valid, pointers not null). The block path returns -6 for a frame
// smaller than 1 x 1 when the area crosses its edge, else 0.
qxvStatus ownInterpolateLumaBlock_H264_8u(const qxvInterpBlockParams& p);
void ownInterpolateLumaEdge_H264_8u(bool top, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                    int32_t dx, int32_t dy, int32_t outPixels, qxvRegionSize roi);
