// Scalar twins of the 8-bit luma kernels, all from the one model, and their
// table (the slots of LumaInterpolateTable_H264_8u).
#include <utility>

#include "h264/inter/luma_interp.h"

template <int W, int Dx, int Dy>
void ownqxviInterpolateLuma_H264_8u_scalar(const InterpolateKernelArgs_H264* a) {
  ownLumaInterpolateModel<uint8_t, Dx, Dy, W>(a->src, a->srcStep, a->dst, a->dstStep, W, a->height, 255);
}

namespace {

template <size_t... S>
constexpr std::array<ownInterpolateKernel*, 64> twinTable(std::index_sequence<S...>) {
  // Group g = slot >> 4 serves width 4 << g (group 3 repeats group 2).
  return {{&ownqxviInterpolateLuma_H264_8u_scalar<(S >> 4) == 0 ? 4 : (S >> 4) == 1 ? 8 : 16, S & 3,
                                                  (S >> 2) & 3>...}};
}

}  // namespace

constexpr std::array<ownInterpolateKernel*, 64> LumaInterpolateTable_H264_8u_scalar =
    twinTable(std::make_index_sequence<64>{});
