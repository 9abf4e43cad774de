// Scalar twins of the AVS luma kernels, all from the one model, and their
// table (the slots of LumaInterpolateTable_AVS).
#include <utility>

#include "avs/interp.h"
#include "avs/interp_model.h"

template <int W, int Fx, int Fy>
void ownqxviInterpolateLuma_AVS_scalar(const InterpolateKernelArgs_H264* a) {
  ownavs::interpolateLumaModel<Fx, Fy>(a->src, a->srcStep, a->dst, a->dstStep, W, a->height);
}

namespace {

template <size_t... S>
constexpr std::array<ownInterpolateKernel*, 32> twinTable(std::index_sequence<S...>) {
  return {{&ownqxviInterpolateLuma_AVS_scalar<(S & 16) ? 16 : 8, S & 3, (S >> 2) & 3>...}};
}

}  // namespace

constexpr std::array<ownInterpolateKernel*, 32> LumaInterpolateTable_AVS_scalar =
    twinTable(std::make_index_sequence<32>{});
