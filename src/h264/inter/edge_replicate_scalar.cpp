// Scalar twins of the edge-replication kernels and their tables, from the
// one model.
#include <utility>

#include "h264/inter/edge_replicate.h"
#include "h264/inter/edge_replicate_model.h"

// Runs the scalar model behind the kernel signature and arranges the instances by side mask, one
// table per element kind. A call through a slot hands the block straight to
// ownReplicateEdgesModel, which also writes the moved areaX and areaY back.
template <class T, int N, int Mask>
void ownqxviReplicateEdgesKernel_scalar(ownInterpolateKernelArgs<T>* args) {
  ownReplicateEdgesModel<T, N, Mask>(args);
}

namespace {

template <class T, int N, size_t... M>
constexpr std::array<ownReplicateEdgesKernel<T>*, 16> twinTable(std::index_sequence<M...>) {
  // M is the side mask itself: slot 5 clamps left and top only.
  return {{(M == 0 ? &ownqxviEmpty<ownInterpolateKernelArgs<T>*> : &ownqxviReplicateEdgesKernel_scalar<T, N, M>)...}};
}

}  // namespace

constexpr std::array<ownReplicateEdgesKernel<uint8_t>*, 16> EdgeReplicateTable_8u_scalar =
    twinTable<uint8_t, 1>(std::make_index_sequence<16>{});
constexpr std::array<ownReplicateEdgesKernel<uint16_t>*, 16> EdgeReplicateTable_16u_scalar =
    twinTable<uint16_t, 1>(std::make_index_sequence<16>{});
// With N = 2, areaWidth 8 writes 16 bytes a row.
constexpr std::array<ownReplicateEdgesKernel<uint8_t>*, 16> EdgeReplicateTable_8u_C2_scalar =
    twinTable<uint8_t, 2>(std::make_index_sequence<16>{});
