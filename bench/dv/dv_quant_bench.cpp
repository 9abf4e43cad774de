// DV dequantisers per 8x8 block, in place, on one block of decoded-range
// coefficients (the arithmetic does not depend on the values). No linkable
// peer has the same arithmetic: FFmpeg dequantises inside its block decoder,
// libdv's weighting is internal and in floating point.
#include <cstdint>

#include "dv/dv_quant.h"
#include "support/registry.h"

namespace {

struct Block {
  alignas(16) int16_t x[64], q[64], w[64];
  Block() {
    for (int i = 0; i < 64; ++i) x[i] = static_cast<int16_t>(64 * (i % 17) - 512), q[i] = 2, w[i] = 20000;
  }
};

Block& block() {
  static Block b;
  return b;
}

qxvbench::Runner inv(ownQuantInvDVKernel* k) {
  return qxvbench::loop([k] { k(block().x, block().w); });
}
qxvbench::Runner weight(ownQuantWeightInvDVKernel* k) {
  return qxvbench::loop([k] { k(block().x, block().q, block().w); });
}
qxvbench::Runner weight100(ownQuantWeightInvDV100Kernel* k) {
  return qxvbench::loop([k] { k(block().x, block().w, 7); });
}

const int kRegistered = qxvbench::family(
    "DV dequantisation",
    {{"QuantInv_DV", inv(ownqxviQuantInv_DV), inv(ownqxviQuantInv_DV_scalar)},
     {"QuantWeightBlockInv_DV", weight(ownqxviQuantWeightBlockInv_DV), weight(ownqxviQuantWeightBlockInv_DV_scalar)},
     {"QuantWeightBlockInv_DV100", weight100(ownqxviQuantWeightBlockInv_DV100),
      weight100(ownqxviQuantWeightBlockInv_DV100_scalar)}});

}  // namespace
