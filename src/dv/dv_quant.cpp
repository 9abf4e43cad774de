// DV dequantisation exports: null pointers give -8 with the block
// unchanged; no other argument is checked.
#include "dv/dv_quant.h"

#include "core/common.h"

extern "C" {

// Each export tests its pointers, then hands the block to a kernel that rewrites it in place. The
// tests come first because the kernels check nothing, so a failed call leaves the coefficients as
// they were.
QXVMD_API qxvStatus qxviQuantInv_DV_16s_C1I(qxv16s* pSrcDst, const qxv16s* pTable) {
  if (!pSrcDst || !pTable) return qxvStatusMissingPointer;
  ownqxviQuantInv_DV(pSrcDst, pTable);
  return qxvStatusOk;
}

QXVMD_API qxvStatus qxviQuantWeightBlockInv_DV_16s_C1I(qxv16s* pSrcDst, const qxv16s* pQuant,
                                                       const qxv16s* pWeight) {
  if (!pSrcDst || !pQuant || !pWeight) return qxvStatusMissingPointer;
  ownqxviQuantWeightBlockInv_DV(pSrcDst, pQuant, pWeight);
  return qxvStatusOk;
}

QXVMD_API qxvStatus qxviQuantWeightBlockInv_DV100_16s_C1I(qxv16s* pSrcDst, const qxv16s* pWeight,
                                                          qxv32s quantStep) {
  if (!pSrcDst || !pWeight) return qxvStatusMissingPointer;
  // Going through unsigned types keeps just the low 16 bits of the step: 65537 acts as 1, and
  // 40000 becomes -25536.
  ownqxviQuantWeightBlockInv_DV100(pSrcDst, pWeight,
                                   static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(quantStep))));
  return qxvStatusOk;
}

}  // extern "C"
