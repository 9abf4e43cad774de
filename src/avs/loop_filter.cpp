// Exported AVS deblocking filters.
#include "avs/loop_filter.h"

#include "qxvmd.h"

namespace {

// Null record or pointer inside it: -8, reading nothing else. The record is
// only read; the kernel takes its fields.
template <bool Luma, bool Vertical>
qxvStatus deblock(const qxvDeblockParams* r) {
  if (!r || !r->pSrcDst || !r->pAlpha || !r->pBeta || !r->pThresholds || !r->pBS) return qxvStatusMissingPointer;
  ownqxviDeblockEdge_AVS<Luma, Vertical>(r->pSrcDst, r->srcDstStep, r->pAlpha, r->pBeta, r->pThresholds, r->pBS);
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviFilterDeblockingLuma_HorEdge_AVS_8u_C1IR(const qxvDeblockParams* pParams) {
  return deblock<true, false>(pParams);
}
qxvStatus qxviFilterDeblockingLuma_VerEdge_AVS_8u_C1IR(const qxvDeblockParams* pParams) {
  return deblock<true, true>(pParams);
}
qxvStatus qxviFilterDeblockingChroma_HorEdge_AVS_8u_C1IR(const qxvDeblockParams* pParams) {
  return deblock<false, false>(pParams);
}
qxvStatus qxviFilterDeblockingChroma_VerEdge_AVS_8u_C1IR(const qxvDeblockParams* pParams) {
  return deblock<false, true>(pParams);
}
