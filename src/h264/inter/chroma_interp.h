// H.264 8-bit eighth-sample chroma interpolation: the kernel table and its
// kernels, the deinterleavers of interleaved (Cb, Cr) references, and the
// paths of the exports (one plane, top and bottom edge rows, block, and
// interleaved references written as two planes).
//
// Kernels take one InterpolateKernelArgs_H264 (interp_args.h) and read src,
// srcStep, dst, dstStep, height (any positive even number) and the
// fractions their kind uses (dx, dy or both, 0..7); the slot fixes width
// (2, 4 or 8) and kind. A kernel computes, bit for bit, the arithmetic of
// chroma_interp_model.h, reads exactly the samples its kind needs (width +
// [dx != 0] columns, height + [dy != 0] rows from src), writes exactly width
// bytes of each of height rows and never reads the destination; steps are
// signed and need no alignment. Lane arithmetic is 16-bit: weights are
// bytes (at most 64), and no weighted sum exceeds 64 x 255.
//
// The 4- and 8-wide kernels judge once, on the first row, whether the bytes
// of a row straddle a 64-byte line. If they do, every row is loaded as the
// aligned 8-byte words that hold its first and last needed bytes (such a
// word never straddles a line, and never leaves the line of a needed byte),
// and the needed bytes are picked out of them; both paths give the same
// bytes for any step.
//
// Deinterleavers (ChromaDeinterleaveTable_H264_8u_C2, slot as the chroma
// table's) read src, srcStep, dst (Cb plane), dst2 (Cr plane), dstStep and
// height. The one of slot (width & 12) + 2 fy + fx reads exactly width + fx
// pairs (2 bytes each) of each of height + fy rows and writes the first
// byte of each pair to the Cb plane, the second to the Cr plane: exactly
// the samples the chroma kernel of that slot reads.
#pragma once

#include <array>
#include <cstdint>

#include "h264/inter/chroma_interp_model.h"
#include "h264/inter/interp_args.h"
#include "qxvmd.h"

// Slot (width & 12) + 2 [dy != 0] + [dx != 0]: width 2 slots 0-3, 4 slots
// 4-7, 8 slots 8-11 (12-15 repeat 8-11); within a group the kind.
constexpr int ownChromaSlot(int32_t width, int32_t dx, int32_t dy) {
  return static_cast<int>(static_cast<uint32_t>(width) & 12u) + ownChromaKindOf(dx, dy);
}

// An argument block with the fields every chroma kernel reads, and the
// slot of its width and fractions in index.
inline InterpolateKernelArgs_H264 ownChromaArgs(const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep,
                                                int32_t dx, int32_t dy, qxvRegionSize roi) {
  InterpolateKernelArgs_H264 a = ownKernelArgs(src, srcStep, dst, dstStep, roi.width, roi.height);
  a.dx = dx;
  a.dy = dy;
  a.index = ownChromaSlot(roi.width, dx, dy);
  return a;
}

// The largest height a block or edge entry's scratch holds.
inline constexpr int kChromaMaxBlockRows = 16;

// Slot s of the live table and of its twin table (the scalar model at the
// slot's width and kind).
extern const std::array<ownInterpolateKernel*, 16> ChromaInterpolateTable_H264_8u;
extern const std::array<ownInterpolateKernel*, 16> ChromaInterpolateTable_H264_8u_scalar;

ownInterpolateKernel ownqxviChromaCopy2xN_H264_8u, ownqxviChromaHor2xN_H264_8u, ownqxviChromaVer2xN_H264_8u,
    ownqxviChromaHorVer2xN_H264_8u, ownqxviChromaCopy4xN_H264_8u, ownqxviChromaHor4xN_H264_8u,
    ownqxviChromaVer4xN_H264_8u, ownqxviChromaHorVer4xN_H264_8u, ownqxviChromaCopy8xN_H264_8u,
    ownqxviChromaHor8xN_H264_8u, ownqxviChromaVer8xN_H264_8u, ownqxviChromaHorVer8xN_H264_8u;

// Scalar twin of the kernel of width W (2, 4 or 8) and kind Kind.
template <int W, int Kind>
void ownqxviChroma_H264_8u_scalar(const InterpolateKernelArgs_H264* args);

// Deinterleavers, same slots; twins likewise.
extern const std::array<ownInterpolateKernel*, 16> ChromaDeinterleaveTable_H264_8u_C2;
extern const std::array<ownInterpolateKernel*, 16> ChromaDeinterleaveTable_H264_8u_C2_scalar;

ownInterpolateKernel ownqxviChromaDeinterleaveCopy2xN_8u_C2P2, ownqxviChromaDeinterleaveHor2xN_8u_C2P2,
    ownqxviChromaDeinterleaveVer2xN_8u_C2P2, ownqxviChromaDeinterleaveHorVer2xN_8u_C2P2,
    ownqxviChromaDeinterleaveCopy4xN_8u_C2P2, ownqxviChromaDeinterleaveHor4xN_8u_C2P2,
    ownqxviChromaDeinterleaveVer4xN_8u_C2P2, ownqxviChromaDeinterleaveHorVer4xN_8u_C2P2,
    ownqxviChromaDeinterleaveCopy8xN_8u_C2P2, ownqxviChromaDeinterleaveHor8xN_8u_C2P2,
    ownqxviChromaDeinterleaveVer8xN_8u_C2P2, ownqxviChromaDeinterleaveHorVer8xN_8u_C2P2;

template <int W, int Kind>
void ownqxviChromaDeinterleave_8u_C2P2_scalar(const InterpolateKernelArgs_H264* args);

// The interleaved driver: splits the area that kernel `index` needs from the
// interleaved reference at src (srcStep bytes) into two stack planes, then
// runs that chroma kernel on each into dst (Cb) and dst2 (Cr) with dstStep.
// Reads src, srcStep, dst, dst2, dstStep, dx, dy, height (any positive even
// number, served in bands of at most 16 rows) and index; leaves the block as
// it found it.
void ownqxviInterpolateChromaInterleaved_H264_8u_C2P2(InterpolateKernelArgs_H264* args);

// The paths behind the exports, after their argument checks (sizes valid,
// pointers not null). The block paths return -6 for a frame smaller than
// 1 x 1 when the area crosses its edge (nothing written), else 0.
void ownInterpolateChromaEdge_H264_8u(bool top, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      int32_t dx, int32_t dy, int32_t outPixels, qxvRegionSize roi);
qxvStatus ownInterpolateChromaBlock_H264_8u(const qxvInterpBlockParams& p);
qxvStatus ownInterpolateChromaBlock_H264_8u_C2P2(const qxvInterpBlockParams& p);
