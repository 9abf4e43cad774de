// Exported High-depth luma reconstructions (samples of 8..14 bits in 16-bit
// words, 32-bit coefficients, qxvH264HighReconstructParams). The arithmetic
// is that of high_residual_model.h; the predictors are the 16-bit instances
// of the intra models (default sample 1 << (bitDepth - 1)).
//
// Cursor: the inter and 16x16 entries move the caller's pointer as each
// block is taken; the 4x4 and 8x8 intra entries move a copy and store it
// once, after their last block (so a mode above 8 leaves it unchanged).
#include <cstdint>

#include "core/common.h"
#include "h264/recon/high_recon.h"
#include "h264/recon/high_residual_model.h"
#include "h264/recon/recon_blocks.h"
#include "qxvmd.h"

namespace {

ownHighScale scaleOf(const qxvH264HighReconstructParams& r) {
  return {r.levelScale, r.qp / 6, r.bypass != 0 && r.qp == 0};
}

}  // namespace

namespace {

// The inter walk over 4x4 blocks (N = 4: cbp bit k + 1) or 8x8 blocks (N =
// 8: cbp bit b); the caller's pointer moves as each block is taken.
template <int N>
qxvStatus inter(const qxvH264HighReconstructParams* record) {
  if (const qxvStatus s = ownCheckHighLuma(record); s != qxvStatusOk) return s;
  const qxvH264HighReconstructParams& r = *record;
  if (!(r.cbp & (N == 4 ? 0x1FFFEu : 0xFu))) return qxvStatusOk;
  const ownHighScale s = scaleOf(r);
  const int32_t maxSample = ownHighMaxSample(r.bitDepth);
  for (int k = 0; k < (N == 4 ? 16 : 4); ++k) {
    if (!((r.cbp >> (N == 4 ? k + 1 : k)) & 1u)) continue;
    int32_t* c = *r.coeffCursor;
    *r.coeffCursor = c + N * N;
    if constexpr (N == 4)
      ownResidual4x4High(ownBlock4x4_H264(r.plane, r.step, k), r.step, c, static_cast<const int32_t*>(nullptr), s,
                         maxSample);
    else
      ownResidual8x8High(ownBlock8x8_H264(r.plane, r.step, k), r.step, c, s, maxSample);
  }
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviReconstructLumaInter4x4_H264High_32s16u_IP1R(const qxvH264HighReconstructParams* record) {
  return inter<4>(record);
}

qxvStatus qxviReconstructLumaInter8x8_H264High_32s16u_IP1R(const qxvH264HighReconstructParams* record) {
  return inter<8>(record);
}
