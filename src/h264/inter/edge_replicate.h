// Edge replication of the H.264 block entries: copies a source area that
// reaches outside the reference frame into a scratch block in which every
// position outside the frame holds the nearest frame sample.
//
// A replication kernel reads from the argument block (interp_args.h):
//   src, srcStep             frame sample (0, 0) and the frame's row step;
//   dst, dstStep             the scratch block and its row step (at least
//                            areaWidth elements);
//   areaX, areaY             frame position of the area's top-left element
//                            (may be negative);
//   areaWidth, areaHeight    the area's size, at least 1 x 1;
//   frameWidth, frameHeight  the frame's size, at least 1 x 1.
// It writes exactly areaHeight rows of areaWidth elements, element (r, c)
// being frame element (clamp(areaY + r, 0, frameHeight - 1),
// clamp(areaX + c, 0, frameWidth - 1)), and reads the frame only inside it.
// An area lying wholly beyond a crossed edge is first moved, in the block,
// to overlap exactly the frame's row or column nearest to it (same samples),
// so a second call with the same block on another plane gives that plane's
// samples.
//
// The side mask names the edges the area crosses: bit 0 left (areaX < 0),
// bit 1 right (frameWidth < areaX + areaWidth), bit 2 top (areaY < 0), bit 3
// bottom (frameHeight < areaY + areaHeight). The kernel of a mask clamps
// exactly those sides, so the mask must be the area's own (see
// ownSetSourceArea in interp_block.h); mask 0 is the empty function.
//
// Three element kinds, one template: 8-bit samples (steps, coordinates and
// sizes in bytes), 16-bit samples (all in samples) and interleaved 8-bit
// chroma, whose element is a (Cb, Cr) byte pair (coordinates and sizes in
// pairs, steps in bytes; a pair is always moved whole).
#pragma once

#include <array>
#include <cstdint>

#include "h264/inter/interp_args.h"

// Does nothing, whatever it is given: slot 0 of the replication tables and
// the empty slot of any table of another signature.
template <class... A>
void ownqxviEmpty(A...) {}

template <class T>
using ownReplicateEdgesKernel = void(ownInterpolateKernelArgs<T>* args);

// Kernel of side mask Mask (1..15) for elements of N consecutive T values,
// and its scalar twin (edge_replicate_model.h).
//
// The SSSE3 kernels build each scratch row from one frame row (the nearest
// one for rows above and below the frame) in 16-byte chunks: chunk k of a
// row of B = areaWidth x N x sizeof(T) bytes covers bytes 16k .. 16k + 15,
// the last chunk bytes B - 16 .. B - 1 (rows under 16 bytes: two chunks of
// 8, 4, 2 or 1 bytes at 0 and B - size). A chunk is one byte shuffle of a
// 16-byte window of the frame row placed inside the row (rows narrower
// than 16 bytes are gathered whole from two overlapping loads inside the
// row), so frame reads stay inside the frame and scratch writes inside the
// area's rows; the index of each chunk is formed once per call. Rows wider
// than kReplicateMaxChunks chunks take the model.
template <class T, int N, int Mask>
void ownqxviReplicateEdgesKernel(ownInterpolateKernelArgs<T>* args);
template <class T, int N, int Mask>
void ownqxviReplicateEdgesKernel_scalar(ownInterpolateKernelArgs<T>* args);
inline constexpr int kReplicateMaxChunks = 8;

// Slot m holds the kernel of mask m; slot 0 is ownqxviEmpty. The twin
// tables hold the scalar twins, slot for slot.
extern const std::array<ownReplicateEdgesKernel<uint8_t>*, 16> EdgeReplicateTable_8u;
extern const std::array<ownReplicateEdgesKernel<uint16_t>*, 16> EdgeReplicateTable_16u;
extern const std::array<ownReplicateEdgesKernel<uint8_t>*, 16> EdgeReplicateTable_8u_C2;
extern const std::array<ownReplicateEdgesKernel<uint8_t>*, 16> EdgeReplicateTable_8u_scalar;
extern const std::array<ownReplicateEdgesKernel<uint16_t>*, 16> EdgeReplicateTable_16u_scalar;
extern const std::array<ownReplicateEdgesKernel<uint8_t>*, 16> EdgeReplicateTable_8u_C2_scalar;

// Dispatchers: run the kernel of `mask` (only its low four bits count) and
// return 0.
int ownqxviReplicateEdges_8u(int mask, InterpolateKernelArgs_H264* args);
int ownqxviReplicateEdges_16u(int mask, InterpolateKernelArgs16_H264* args);
int ownqxviReplicateEdges_8u_C2(int mask, InterpolateKernelArgs_H264* args);
