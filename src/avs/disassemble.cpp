// AVS intra mode decision exports. Luma checks: -8 for a null pSrc,
// pSrcDst, ppDstCoeffs, *ppDstCoeffs, pIntraModes or pCbp, then -11 for
// QP > 63. Chroma checks: -8 for a null ppSrc, ppSrcDst, ppSrc[0],
// ppSrc[1], ppSrcDst[0], ppSrcDst[1], ppDstCoeffs, *ppDstCoeffs,
// pIntraChromaMode or pCbp, then -11 for QP > 51. Nothing is written on
// failure.
#include "avs/disassemble.h"

#include <cstdint>

#include "avs/dequant_transform.h"
#include "avs/intra_predict.h"
#include "avs/reconstruct.h"
#include "core/common.h"
#include "qxvmd.h"

namespace {

// Chooses intra prediction modes for the luma or chroma blocks of a macroblock and codes what the
// prediction leaves over. Each candidate is predicted into the reconstructed picture and scored by
// subSad, and the winner is predicted again. Its residual then goes through transformQuant and, if
// levels remain, back onto the prediction through the dequantise-transform-add dispatcher. The
// level buffer serves both as scratch space for trial residuals and as the packed output.
constexpr qxv32s kSlotStep = 16;  // bytes between the rows of a level slot

// One call gives both the SAD and the residual, so every trial overwrites the slot.
QXV_INLINE qxv32s subSad(const uint8_t* src, int32_t srcStep, const uint8_t* pred, int32_t predStep, int16_t* slot) {
  qxv32s sad = 0;
  qxviSubSAD8x8_8u16s_C1R(src, srcStep, pred, predStep, slot, kSlotStep, &sad);
  return sad;
}

// Transforms and quantises the residual in `from` into `to`; the count.
QXV_INLINE uint32_t transformQuant(int16_t* from, int16_t* to, uint32_t QP) {
  uint32_t n = 0;
  qxviTransformQuant8x8Fwd_AVS_16s_C1(from, to, &n, QP, 1);
  return n;
}

}  // namespace

qxvStatus qxviDisassembleLumaIntra_AVS_16s8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pSrcDst,
                                                 qxv32s srcDstStep, qxv16s** ppDstCoeffs, qxv32u* pIntraModes,
                                                 qxv32u* pCbp, qxv32u QP, qxv32u availability) {
  if (!pSrc || !pSrcDst || !ppDstCoeffs || !*ppDstCoeffs || !pIntraModes || !pCbp) return qxvStatusMissingPointer;
  if (QP > 63) return qxvStatusRangeViolation;
  int16_t* slot = *ppDstCoeffs;
  uint32_t cbp = 0;
  // The blocks must run in order, each one fully rebuilt before the next, because prediction reads
  // its neighbours from the reconstructed picture.
  for (int b = 0; b < 4; ++b) {
    const int x = ownAvsLumaBlockX(b), y = ownAvsLumaBlockY(b);
    const uint8_t* src = ownRowPtr(pSrc, srcStep, y) + x;
    uint8_t* rec = ownRowPtr(pSrcDst, srcDstStep, y) + x;
    const uint32_t flags = ownAvsLumaBlockFlags(b, availability);
    // An 8x8 SAD is at most 64 * 255 = 16320, so the first allowed mode always replaces the start
    // value. Mode 2 stands only if every mode is refused.
    uint32_t best = 0xFFFFFFFFu, bestMode = 2;
    for (uint32_t m = 0; m < 5; ++m) {
      // A zero return means that the mode is not allowed with these flags.
      if (!IntraPredictTableLuma_AVS[m](rec, srcDstStep, flags)) continue;
      const uint32_t sad = static_cast<uint32_t>(subSad(src, srcStep, rec, srcDstStep, slot));
      if (sad < best) best = sad, bestMode = m;
    }
    pIntraModes[b] = bestMode;
    // The trials left the last mode's prediction in the picture and its residual in the slot, so
    // both are made again for the winner.
    IntraPredictTableLuma_AVS[bestMode](rec, srcDstStep, flags);
    subSad(src, srcStep, rec, srcDstStep, slot);
    const uint32_t n = transformQuant(slot, slot, QP);
    // With no levels the prediction stays as the final picture, and the next block reuses the
    // slot. If only blocks 0 and 2 are coded, cbp is 5 and the cursor moves by 128 entries.
    if (n) {
      ownqxviDequantTransformAdd8x8_AVS(slot, rec, srcDstStep, n, QP);
      cbp |= 1u << b;
      slot += 64;
    }
  }
  if (cbp) *ppDstCoeffs = slot;
  *pCbp = cbp;
  return qxvStatusOk;
}

qxvStatus qxviDisassembleChroma420Intra_AVS_16s8u_C1R(const qxv8u* const* ppSrc, qxv32s srcStep,
                                                      qxv8u* const* ppSrcDst, qxv32s srcDstStep,
                                                      qxv16s** ppDstCoeffs, qxv32u* pIntraChromaMode, qxv32u* pCbp,
                                                      qxv32u QP, qxv32u availability) {
  if (!ppSrc || !ppSrcDst || !ppSrc[0] || !ppSrc[1] || !ppSrcDst[0] || !ppSrcDst[1] || !ppDstCoeffs ||
      !*ppDstCoeffs || !pIntraChromaMode || !pCbp)
    return qxvStatusMissingPointer;
  if (QP > 51) return qxvStatusRangeViolation;
  int16_t* const slot0 = *ppDstCoeffs;
  int16_t* const slot1 = slot0 + 64;
  const uint32_t flags = availability | 64u;
  uint32_t best = 0xFFFFFFFFu, bestMode = 0;
  for (uint32_t m = 0; m < 4; ++m) {
    ownPredictIntra8x8AVSKernel* const predict = IntraPredictTableChroma_AVS[m];
    predict(ppSrcDst[0], srcDstStep, flags);
    // Both planes get the same flags, so the second return value decides for the pair.
    if (!predict(ppSrcDst[1], srcDstStep, flags)) continue;
    const uint32_t cost = static_cast<uint32_t>(subSad(ppSrc[0], srcStep, ppSrcDst[0], srcDstStep, slot0)) +
                          static_cast<uint32_t>(subSad(ppSrc[1], srcStep, ppSrcDst[1], srcDstStep, slot1));
    if (cost < best) best = cost, bestMode = m;
  }
  *pIntraChromaMode = bestMode;
  ownPredictIntra8x8AVSKernel* const predict = IntraPredictTableChroma_AVS[bestMode];
  // Both planes and both residual slots still hold the last trial, so they are rebuilt before the
  // transform.
  predict(ppSrcDst[0], srcDstStep, flags);
  predict(ppSrcDst[1], srcDstStep, flags);
  subSad(ppSrc[0], srcStep, ppSrcDst[0], srcDstStep, slot0);
  subSad(ppSrc[1], srcStep, ppSrcDst[1], srcDstStep, slot1);
  const uint32_t nCb = transformQuant(slot0, slot0, QP);
  // Cb has to be quantised first: only its count tells whether slot0 is free. If it is, the Cr
  // levels are written there, which leaves no gap in the output.
  const uint32_t nCr = transformQuant(slot1, nCb ? slot1 : slot0, QP);
  uint32_t cbp = 0;
  int16_t* next = slot0;
  if (nCb) {
    ownqxviDequantTransformAdd8x8_AVS(slot0, ppSrcDst[0], srcDstStep, nCb, QP);
    cbp = 1;
    next = slot1;
  }
  if (nCr) {
    // Here next is the slot that received the Cr levels: slot1 after a coded Cb, otherwise slot0.
    // With only Cr coded, cbp is 2 and the cursor moves by 64 entries.
    ownqxviDequantTransformAdd8x8_AVS(next, ppSrcDst[1], srcDstStep, nCr, QP);
    cbp |= 2;
    next += 64;
  }
  if (cbp) *ppDstCoeffs = next;
  *pCbp = cbp;
  return qxvStatusOk;
}
