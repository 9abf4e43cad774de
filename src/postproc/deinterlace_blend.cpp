// Blend exports: state creation and release, and the blend; checks in
// order, then the path.
#include "postproc/deinterlace_blend.h"

#include "core/alloc.h"
#include "qxvmd.h"

// Manages the life of a blend state and runs the blend with it. Creation allocates the state and
// then its weight table, and fills both from the caller's thresholds and weights; the blend only
// reads them, and the release gives back both blocks. A state must be created before the blend and
// released once after its last use.
qxvStatus qxviDeinterlaceBlendInitAlloc_8u_C1(qxvRegionSize size, qxv32s* pThresholds, qxv64f* pWeights,
                                              qxvDeinterlaceBlendState** ppState) {
  if (!ppState || !pThresholds || !pWeights) return qxvStatusMissingPointer;
  if (size.width < 3 || size.height < 3) return qxvStatusBadDimensions;
  auto* st = static_cast<qxvDeinterlaceBlendState*>(ownAllocBuffer8u(sizeof(qxvDeinterlaceBlendState)));
  *ppState = st;
  // The caller's pointer is already written here, so it is null after this failure.
  if (!st) return qxvStatusAllocationFailed;
  *st = qxvDeinterlaceBlendState{nullptr, 0, 0, 0, 0};
  st->weightTable = static_cast<uint16_t*>(ownAllocBuffer16u(512));
  // The state stays in *ppState with a null table: the blend refuses it, and the release accepts
  // it and frees the state alone.
  if (!st->weightTable) return qxvStatusAllocationFailed;
  ownDeinterlaceBlendInit(st, pThresholds, pWeights);
  return qxvStatusOk;
}

qxvStatus qxviDeinterlaceBlendFree_8u_C1(qxvDeinterlaceBlendState* pState) {
  if (!pState) return qxvStatusMissingPointer;
  // The table goes first, since its address is held in the state freed below.
  if (pState->weightTable) {
    ownFreeBuffer(pState->weightTable);
    pState->weightTable = nullptr;
  }
  ownFreeBuffer(pState);
  return qxvStatusOk;
}

qxvStatus qxviDeinterlaceBlend_8u_C1(const qxv8u* const pSrc[3], qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                     qxvRegionSize size, qxv32s fieldOrder, qxv32s keptParity, qxv32u copyKept,
                                     const qxvDeinterlaceBlendState* pState) {
  if (!pSrc || !pDst || !pState) return qxvStatusMissingPointer;
  if (!pSrc[0] || !pSrc[1] || !pSrc[2]) return qxvStatusMissingPointer;
  if (!pState->weightTable) return qxvStatusMissingPointer;
  // A rebuilt row needs a kept row on either side, hence at least three rows.
  if (size.width < 3 || size.height < 3) return qxvStatusBadDimensions;
  if (keptParity != 0 && keptParity != 1) return qxvStatusInvalidArgument;
  ownDeinterlaceBlendPath(pSrc, srcStep, pDst, dstStep, size.width, size.height, fieldOrder, keptParity, copyKept,
                          pState);
  return qxvStatusOk;
}
