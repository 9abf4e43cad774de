// The exports; contract in luma_inter_recon.h.
#include "h264/recon/luma_inter_recon.h"

#include "core/common.h"
#include "h264/entropy/dequant_add4x4.h"
#include "h264/recon/luma_residual.h"
#include "h264/recon/recon_blocks.h"
#include "h264/recon/recon_checks.h"
#include "qxvmd.h"

namespace {

constexpr uint32_t kLuma4x4Bits = 0x1FFFEu;  // bit k + 1: 4x4 block k

QXV_INLINE bool coded4x4(uint32_t cbp, int k) { return (cbp >> (k + 1)) & 1u; }

}  // namespace

qxvStatus qxviReconstructLumaInterMB_H264_16s8u_C1R(qxv16s** ppSrcCoeff, qxv8u* pSrcDst, qxv32s srcDstStep, qxv32u cbp,
                                                    qxv32u QP) {
  if (const qxvStatus s = ownCheckRecon_H264(ppSrcCoeff, QP, kH264LumaMaxQp, pSrcDst); s != qxvStatusOk) return s;
  if (!(cbp & kLuma4x4Bits)) return qxvStatusOk;
  const int32_t qp = static_cast<int32_t>(QP);
  int16_t* c = *ppSrcCoeff;
  // Horizontal pairs of blocks 2j and 2j + 1: one 8x4 call when both are
  // coded, a 4x4 call for a single one.
  for (int k = 0; k < 16; k += 2) {
    uint8_t* blk = ownBlock4x4_H264(pSrcDst, srcDstStep, k);
    const bool left = coded4x4(cbp, k), right = coded4x4(cbp, k + 1);
    if (left && right) {
      ownqxviDequantTransformAdd8x4_H264(blk, srcDstStep, blk, srcDstStep, c, qp);
      c += 32;
    } else if (left || right) {
      uint8_t* one = right ? blk + 4 : blk;
      ownqxviDequantTransformAdd4x4Full_H264(one, srcDstStep, one, srcDstStep, c, qp);
      c += 16;
    }
  }
  *ppSrcCoeff = c;
  return qxvStatusOk;
}

namespace {

// The caller-scale inter walk over 4x4 (N = 4: cbp bit k + 1) or 8x8 (N = 8:
// cbp bit b) blocks, with the transform bypass when `lossless`.
template <int N>
qxvStatus interCallerScale(qxv16s** ppSrcCoeff, qxv8u* pSrcDst, qxv32s step, qxv32u cbp, qxv32s QP,
                           const qxv16s* pLevelScale, qxv8u bypass) {
  if (const qxvStatus s =
          ownCheckRecon_H264(ppSrcCoeff, static_cast<uint32_t>(QP), kH264LumaMaxQp, pSrcDst, pLevelScale);
      s != qxvStatusOk)
    return s;
  // No coded block: bits 1..16 (4x4); for 8x8 bits 0..15 are tested and
  // only bits 0..3 select blocks.
  if (!(cbp & (N == 4 ? kLuma4x4Bits : 0xFFFFu))) return qxvStatusOk;
  const bool lossless = bypass && QP == 0;
  const ownDequantTriple_H264 t =
      N == 4 ? ownTriple4x4_H264(static_cast<uint32_t>(QP)) : ownTriple8x8_H264(static_cast<uint32_t>(QP));
  int16_t* c = *ppSrcCoeff;
  for (int k = 0; k < (N == 4 ? 16 : 4); ++k) {
    if (!((cbp >> (N == 4 ? k + 1 : k)) & 1u)) continue;
    if constexpr (N == 4) {
      uint8_t* blk = ownBlock4x4_H264(pSrcDst, step, k);
      if (lossless)
        ownqxviAddResidual4x4_H264(blk, step, blk, step, c);
      else
        ownqxviDequantTransformAdd4x4LevelScale_H264(blk, c, pLevelScale, nullptr, blk, step, step, t.round, t.shift,
                                                     t.lshift, 1);
    } else {
      uint8_t* blk = ownBlock8x8_H264(pSrcDst, step, k);
      if (lossless)
        ownqxviAddResidual8x8_H264(blk, c, step);
      else
        ownqxviDequantTransformAdd8x8LevelScale_H264(blk, c, pLevelScale, step, t.round, t.shift, t.lshift);
    }
    c += N * N;
  }
  *ppSrcCoeff = c;
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviReconstructLumaInter4x4MB_H264_16s8u_C1R(qxv16s** ppSrcCoeff, qxv8u* pSrcDst, qxv32s srcDstStep,
                                                       qxv32u cbp, qxv32s QP, const qxv16s* pLevelScale, qxv8u bypass) {
  return interCallerScale<4>(ppSrcCoeff, pSrcDst, srcDstStep, cbp, QP, pLevelScale, bypass);
}

qxvStatus qxviReconstructLumaInter8x8MB_H264_16s8u_C1R(qxv16s** ppSrcCoeff, qxv8u* pSrcDst, qxv32s srcDstStep,
                                                       qxv32u cbp, qxv32s QP, const qxv16s* pLevelScale, qxv8u bypass) {
  return interCallerScale<8>(ppSrcCoeff, pSrcDst, srcDstStep, cbp, QP, pLevelScale, bypass);
}
