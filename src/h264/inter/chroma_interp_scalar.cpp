// Scalar twins of the 8-bit chroma kernels and deinterleavers, all from the
// one model, and their tables (the slots of the live tables).
#include <utility>

#include "h264/inter/chroma_interp.h"

template <int W, int Kind>
void ownqxviChroma_H264_8u_scalar(const InterpolateKernelArgs_H264* a) {
  ownChromaInterpolateModel<uint8_t, Kind, W>(a->src, a->srcStep, a->dst, a->dstStep, W, a->height, a->dx, a->dy);
}

template <int W, int Kind>
void ownqxviChromaDeinterleave_8u_C2P2_scalar(const InterpolateKernelArgs_H264* a) {
  ownChromaDeinterleaveModel(a->src, a->srcStep, a->dst, a->dst2, a->dstStep, W + (Kind & 1),
                             a->height + ((Kind >> 1) & 1));
}

namespace {

// Group g = slot >> 2 serves width 2 << g (group 3 repeats group 2).
constexpr int widthOf(size_t slot) { return (slot >> 2) == 0 ? 2 : (slot >> 2) == 1 ? 4 : 8; }

template <size_t... S>
constexpr std::array<ownInterpolateKernel*, 16> chromaTwins(std::index_sequence<S...>) {
  return {{&ownqxviChroma_H264_8u_scalar<widthOf(S), static_cast<int>(S & 3)>...}};
}
template <size_t... S>
constexpr std::array<ownInterpolateKernel*, 16> deinterleaveTwins(std::index_sequence<S...>) {
  return {{&ownqxviChromaDeinterleave_8u_C2P2_scalar<widthOf(S), static_cast<int>(S & 3)>...}};
}

}  // namespace

constexpr std::array<ownInterpolateKernel*, 16> ChromaInterpolateTable_H264_8u_scalar =
    chromaTwins(std::make_index_sequence<16>{});
constexpr std::array<ownInterpolateKernel*, 16> ChromaDeinterleaveTable_H264_8u_C2_scalar =
    deinterleaveTwins(std::make_index_sequence<16>{});
