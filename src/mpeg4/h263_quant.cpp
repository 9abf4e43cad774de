// H.263 quantisation and inverse quantisation: exported entries. Checks:
// null pointers (-8), QP outside 1..31 (-192), a negative lastIndex (-11);
// nothing is written on error. A lastIndex above 63 acts as 63.
#include "mpeg4/h263_quant.h"

#include <algorithm>

#include "core/common.h"
#include "qxvmd.h"

namespace {

// Validates the arguments of the four in-place quantiser calls and then picks a kernel from QP,
// modQuant and advIntra. Without advanced intra coding the DC follows its own path: it is saved
// before the kernel runs and written back in INTRADC form afterwards. The range check on QP must
// come first because the kernels index a reciprocal table with it.
QXV_INLINE bool qpValid(int32_t QP) { return QP >= 1 && QP <= 31; }

}  // namespace

qxvStatus qxviQuantInter_H263_16s_C1I(qxv16s* pSrcDst, qxv32s QP, qxv32s* pCount, qxv32s modQuant) {
  if (!pSrcDst || !pCount) return qxvStatusMissingPointer;
  if (!qpValid(QP)) return qxvStatusBadQuantiser;
  *pCount = (QP < 8 && !modQuant ? ownqxviQuantInterClamp_H263 : ownqxviQuantInter_H263)(pSrcDst, QP);
  return qxvStatusOk;
}

qxvStatus qxviQuantIntra_H263_16s_C1I(qxv16s* pSrcDst, qxv32s QP, qxv32s* pCount, qxv32s advIntra, qxv32s modQuant) {
  if (!pSrcDst || !pCount) return qxvStatusMissingPointer;
  if (!qpValid(QP)) return qxvStatusBadQuantiser;
  // Here index 0 is quantised and counted like the other coefficients, so the count needs no
  // correction. The bound of 127 depends on modQuant alone, not on QP.
  if (advIntra) {
    *pCount = (modQuant ? ownqxviQuantIntraAdv_H263 : ownqxviQuantIntraAdvClamp_H263)(pSrcDst, QP);
    return qxvStatusOk;
  }
  // Must be read before the kernel runs, which overwrites index 0 with 0.
  const int32_t x0 = pSrcDst[0];
  const int32_t n = (QP < 8 && !modQuant ? ownqxviQuantIntraClamp_H263 : ownqxviQuantIntra_H263)(pSrcDst, QP);
  // A DC of 1000 gives 1004 >> 3 = 125. The result is at least 1, so the DC always counts as one
  // extra nonzero level.
  pSrcDst[0] = ownIntraDC_H263(x0);
  *pCount = n + 1;
  return qxvStatusOk;
}

qxvStatus qxviQuantInvInter_H263_16s_C1I(qxv16s* pSrcDst, qxv32s lastIndex, qxv32s QP, qxv32s modQuant) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (!qpValid(QP)) return qxvStatusBadQuantiser;
  if (lastIndex < 0) return qxvStatusRangeViolation;
  (modQuant ? ownqxviQuantInvNoClamp_H263 : ownqxviQuantInv_H263)(pSrcDst, std::min(lastIndex, 63), QP);
  return qxvStatusOk;
}

qxvStatus qxviQuantInvIntra_H263_16s_C1I(qxv16s* pSrcDst, qxv32s lastIndex, qxv32s QP, qxv32s advIntra,
                                          qxv32s modQuant) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (!qpValid(QP)) return qxvStatusBadQuantiser;
  if (lastIndex < 0) return qxvStatusRangeViolation;
  // With 63 as the ceiling the kernels process at most 63 / 8 + 1 = 8 rows, the whole block.
  lastIndex = std::min(lastIndex, 63);
  if (advIntra) {
    ownqxviQuantInvIntraAdv_H263(pSrcDst, lastIndex, QP);
    return qxvStatusOk;
  }
  const int32_t x0 = pSrcDst[0];
  // The kernel also scales index 0, which the DC line below replaces. With lastIndex 0 only the DC
  // is rebuilt and the rest of row 0 stays as it was.
  if (lastIndex >= 1) (modQuant ? ownqxviQuantInvNoClamp_H263 : ownqxviQuantInv_H263)(pSrcDst, lastIndex, QP);
  pSrcDst[0] = ownWrap16(8 * x0);
  return qxvStatusOk;
}
