// The argument block of the H.264 inter-prediction kernels.
//
// Every interpolation, full-sample copy and edge-replication kernel of the
// H.264 inter family takes one pointer to this block, which its entry fills
// on its own stack for one call. T is the sample type (uint8_t for the 8-bit
// kernels, interleaved chroma included; uint16_t for the deeper samples);
// steps count elements of T and may be negative.
//
// Interpolation kernels only read the block: src, srcStep, dst, dstStep and
// height always; dx, dy and width only where a kernel family says so (the
// luma kernels fix width and position by their table slot). The remaining
// fields serve the block entries: index is the kernel slot, the area fields
// name the frame rectangle that edge replication copies (the replication
// kernels may move areaX and areaY, see edge_replicate.h), src2 and dst2
// carry the second chroma plane, bitDepth the clipping bound of the deeper
// samples.
#pragma once

#include <cstdint>

template <class T>
struct ownInterpolateKernelArgs {
  const T* src = nullptr;  // top-left full sample of the block (edge kernels: frame sample (0, 0))
  int64_t srcStep = 0;
  T* dst = nullptr;  // top-left output sample
  int64_t dstStep = 0;
  int32_t dx = 0;  // fractions of the chroma kernels; unused by luma
  int32_t dy = 0;
  int32_t width = 0;
  int32_t height = 0;  // rows; a positive multiple of what the kernel family needs
  int32_t index = 0;   // kernel-table slot
  int32_t areaX = 0;   // source area in frame coordinates (may lie partly outside)
  int32_t areaY = 0;
  int32_t areaWidth = 0;
  int32_t areaHeight = 0;
  int32_t frameWidth = 0;  // reference frame size, at least 1 x 1 where replication runs
  int32_t frameHeight = 0;
  const T* src2 = nullptr;  // origin of the second reference plane (Cr)
  T* dst2 = nullptr;        // top-left sample of the second destination (Cr)
  int32_t bitDepth = 0;
};

// A block with the fields every kernel reads (src, srcStep, dst, dstStep,
// width, height); the others keep their defaults.
template <class T>
inline ownInterpolateKernelArgs<T> ownKernelArgs(const T* src, int64_t srcStep, T* dst, int64_t dstStep, int32_t width,
                                                 int32_t height) {
  ownInterpolateKernelArgs<T> a;
  a.src = src;
  a.srcStep = srcStep;
  a.dst = dst;
  a.dstStep = dstStep;
  a.width = width;
  a.height = height;
  return a;
}

using InterpolateKernelArgs_H264 = ownInterpolateKernelArgs<uint8_t>;
using InterpolateKernelArgs16_H264 = ownInterpolateKernelArgs<uint16_t>;

// An 8-bit interpolation or copy kernel.
using ownInterpolateKernel = void(const InterpolateKernelArgs_H264* args);
