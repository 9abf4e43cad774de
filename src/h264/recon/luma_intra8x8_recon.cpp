// The exports; contract in luma_intra8x8_recon.h.
#include "h264/recon/luma_intra8x8_recon.h"

#include <cstdint>

#include "core/common.h"
#include "core/clip_table.h"
#include "h264/recon/intra8x8_pred_model.h"
#include "h264/recon/intra8x8_pred.h"
#include "h264/recon/luma_residual.h"
#include "h264/recon/luma_residual_model.h"
#include "h264/recon/recon_checks.h"
#include "h264/recon/recon_walk.h"
#include "qxvmd.h"

namespace {

// Rebuilds 8x8-predicted luma blocks in place, for a whole macroblock or its upper half. Both
// exports enter intra8x8, which checks the arguments and hands ownIntraWalk_H264 two callbacks,
// one that predicts a block and one that adds its residual. The half path dequantises and
// transforms through halfResidual, the whole path through the shared 8x8 level-scale kernel. With
// bypass set at QP 0, both add the coefficients untransformed.
constexpr int kDefault8u = 128;

// Residual of the half export for one coded block, in the coefficient
// buffer (wrap16: the low 16 bits as a signed value): each level
// dequantised as wrap16((c * s + round) >> shift) below QP 36, else
// wrap16((c * s) << lshift); the 8-point butterfly on each row in exact
// 32-bit arithmetic, stored as wrap16; on each column the same, each result
// wrap16((g + 32) >> 6); sample = qxvClip255Table[sample + clamp(r, -256,
// 256) + 256]. A block whose positions 1..63 are zero adds wrap16((c0 + 32)
// >> 6) of its dequantised DC to every sample, as the passes would.
void halfResidual(uint8_t* blk, ptrdiff_t step, int16_t* c, const int16_t* ls, const ownDequantTriple_H264& t) {
  // Must run before the next loop, which overwrites the levels in c with their dequantised values.
  bool acZero = true;
  for (int i = 1; i < 64; ++i) acZero = acZero && c[i] == 0;
  for (int i = 0; i < 64; ++i) {
    // The product of two 16-bit values fits 32 bits, but its left shift may not; unsigned
    // arithmetic keeps that wrap defined.
    const uint32_t prod = static_cast<uint32_t>(int32_t{c[i]} * ls[i]);
    // A zero round marks QP 36 and above. For c = 3 and scale 5, QP 30 has triple (1, 1, 0) and
    // gives (15 + 1) >> 1 = 8; QP 42 has (0, 0, 1) and gives 15 << 1 = 30.
    c[i] = t.round ? ownWrap16(static_cast<int32_t>(prod + static_cast<uint32_t>(t.round)) >> t.shift)
                   : ownWrap16(prod << t.lshift);
  }
  const uint8_t* clip = ownClip255();
  const auto add = [&](int x, int y, int32_t r) {
    uint8_t& s = blk[y * step + x];
    // Limiting r keeps the index within -256..511 and changes no result: a residual of 256 already
    // lifts sample 0 past 255.
    s = clip[s + (r < -256 ? -256 : (r > 256 ? 256 : r))];
  };
  if (acZero) {
    const int32_t r = ownWrap16((int32_t{c[0]} + 32) >> 6);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) add(x, y, r);
    return;
  }
  // Row results go back to c as 16-bit values before the column pass reads them, so the wrap
  // between passes is part of the result.
  int32_t v[8];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) v[x] = c[8 * y + x];
    ownInv8LevelScale<ownArithWrap32>(v);
    for (int x = 0; x < 8; ++x) c[8 * y + x] = ownWrap16(v[x]);
  }
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) v[y] = c[8 * y + x];
    ownInv8LevelScale<ownArithWrap32>(v);
    for (int y = 0; y < 8; ++y) c[8 * y + x] = ownWrap16((v[y] + 32) >> 6);
  }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) add(x, y, c[8 * y + x]);
}

qxvStatus intra8x8(bool halfMb, qxv16s** ppSrcCoeff, qxv8u* pSrcDst, qxv32s srcDstStep, const qxv32u* pModes,
                   qxv32u cbp, qxv32u QP, qxv8u edgeFlags, const qxv16s* pLevelScale, qxv8u bypass) {
  // pLevelScale goes into the check even when bypass will leave it unread.
  if (const qxvStatus s = ownCheckRecon_H264(ppSrcCoeff, QP, kH264LumaMaxQp, pSrcDst, pModes, pLevelScale);
      s != qxvStatusOk)
    return s;
  const bool lossless = bypass && QP == 0;
  const ownDequantTriple_H264 t = ownTriple8x8_H264(QP);
  const ptrdiff_t step = srcDstStep;
  // A mode above 8 goes to the general predictor and so never indexes the table. Returning -1
  // stops the walk.
  const auto predict = [&](int b, uint8_t* blk, int32_t avail) {
    const uint32_t mode = pModes[b];
    if (mode > 8) return ownPredictIntra8x8(blk, step, avail, mode, kDefault8u) ? 0 : -1;
    IntraPredict8x8Table_H264[ownIntraSlot8x8_H264(mode)](blk, step, avail);
    return 0;
  };
  if (halfMb)
    return ownIntraWalk_H264<8>(ppSrcCoeff, pSrcDst, step, 2, 0, cbp, edgeFlags, predict,
                                [&](uint8_t* blk, int16_t* c) {
                                  if (lossless)
                                    ownqxviAddResidual8x8_H264(blk, c, srcDstStep);
                                  else
                                    halfResidual(blk, step, c, pLevelScale, t);
                                });
  // Four blocks, coded by cbp bits 0..3. This kernel saturates where halfResidual wraps, so
  // swapping them can change samples for large coefficients.
  return ownIntraWalk_H264<8>(ppSrcCoeff, pSrcDst, step, 4, 0, cbp, edgeFlags, predict,
                              [&](uint8_t* blk, int16_t* c) {
                                if (lossless)
                                  ownqxviAddResidual8x8_H264(blk, c, srcDstStep);
                                else
                                  ownqxviDequantTransformAdd8x8LevelScale_H264(blk, c, pLevelScale, srcDstStep,
                                                                               t.round, t.shift, t.lshift);
                              });
}

}  // namespace

qxvStatus qxviReconstructLumaIntra8x8MB_H264_16s8u_C1R(qxv16s** ppSrcCoeff, qxv8u* pSrcDst, qxv32s srcDstStep,
                                                       const qxv32u* pMBIntraTypes, qxv32u cbp, qxv32u QP,
                                                       qxv8u edgeFlags, const qxv16s* pLevelScale, qxv8u bypass) {
  return intra8x8(false, ppSrcCoeff, pSrcDst, srcDstStep, pMBIntraTypes, cbp, QP, edgeFlags, pLevelScale, bypass);
}

// Reads two modes and at most 128 coefficients.
qxvStatus qxviReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(qxv16s** ppSrcCoeff, qxv8u* pSrcDst, qxv32s srcDstStep,
                                                           const qxv32u* pMBIntraTypes, qxv32u cbp, qxv32u QP,
                                                           qxv8u edgeFlags, const qxv16s* pLevelScale, qxv8u bypass) {
  return intra8x8(true, ppSrcCoeff, pSrcDst, srcDstStep, pMBIntraTypes, cbp, QP, edgeFlags, pLevelScale, bypass);
}
