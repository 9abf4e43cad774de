// Scalar twins of the 16-bit luma and chroma kernels, all from the one
// model of each arithmetic, and their tables (the slots of the live tables).
#include <utility>

#include "h264/inter/chroma_interp_model.h"
#include "h264/inter/interp16.h"
#include "h264/inter/luma_interp_model.h"

// Thin wrappers fix the luma position or chroma kind at compile time and pass the rest of a call
// to a templated model. The luma block form unpacks its argument block into the plain form, so
// both luma tables reach the same arithmetic and differ only in signature and slot order.
template <int Dx, int Dy>
void ownqxviInterpolateLuma_H264_16u_scalar(const uint16_t* src, uint16_t* dst, int64_t srcStep, int64_t dstStep,
                                            int32_t width, int32_t height, int32_t bitDepth) {
  // The model takes each step right after its pointer, unlike this signature; the bit depth
  // becomes the largest sample value, 1023 for 10 bits.
  ownLumaInterpolateModel<uint16_t, Dx, Dy>(src, srcStep, dst, dstStep, width, height, ownMaxSample16(bitDepth));
}

template <int Dx, int Dy>
void ownqxviInterpolateLumaBlock_H264_16u_scalar(const InterpolateKernelArgs16_H264* a) {
  ownqxviInterpolateLuma_H264_16u_scalar<Dx, Dy>(a->src, a->dst, a->srcStep, a->dstStep, a->width, a->height,
                                                 a->bitDepth);
}

template <int Kind>
void ownqxviInterpolateChromaKind_H264_16u_scalar(const InterpolateKernelArgs16_H264* a) {
  // Kind selects the filter, while the eighth-sample fractions stay run-time values.
  ownChromaInterpolateModel<uint16_t, Kind>(a->src, a->srcStep, a->dst, a->dstStep, a->width, a->height, a->dx,
                                            a->dy);
}

namespace {

template <size_t... S>
constexpr std::array<ownLumaKernel16*, 16> plainTwins(std::index_sequence<S...>) {
  // The high two bits of the slot give Dx: slot 6 is Dx 1, Dy 2.
  return {{&ownqxviInterpolateLuma_H264_16u_scalar<static_cast<int>(S >> 2), static_cast<int>(S & 3)>...}};
}
template <size_t... S>
constexpr std::array<ownInterpolateKernel16*, 16> blockTwins(std::index_sequence<S...>) {
  // Here the low two bits give Dx, so slot 6 is Dx 2, Dy 1; an index made for the plain table
  // would swap the axes.
  return {{&ownqxviInterpolateLumaBlock_H264_16u_scalar<static_cast<int>(S & 3), static_cast<int>(S >> 2)>...}};
}

}  // namespace

constexpr std::array<ownLumaKernel16*, 16> LumaInterpolateTable_H264_16u_scalar =
    plainTwins(std::make_index_sequence<16>{});
constexpr std::array<ownInterpolateKernel16*, 16> LumaBlockInterpolateTable_H264_16u_scalar =
    blockTwins(std::make_index_sequence<16>{});
// Indexed by chroma kind, so the order must follow the values of the kind constants.
constexpr std::array<ownInterpolateKernel16*, 4> ChromaInterpolateTable_H264_16u_scalar = {
    {ownqxviInterpolateChromaKind_H264_16u_scalar<kChromaCopy>, ownqxviInterpolateChromaKind_H264_16u_scalar<kChromaHor>,
     ownqxviInterpolateChromaKind_H264_16u_scalar<kChromaVer>,
     ownqxviInterpolateChromaKind_H264_16u_scalar<kChromaHorVer>}};
