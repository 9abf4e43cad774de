// Exported VC-1 forward quantisation entries.
#include "vc1/quant_fwd.h"

#include "core/common.h"

namespace {

// Checks the arguments of in-place quantisation and dispatches to a kernel chosen by block size
// and by the step's division variant. The exported entries differ only in the table and the rule
// flag they pass to the two helpers. Any failed check returns before the block is modified.
QXV_INLINE bool stepOutOfRange(qxv32s doubleQuant) {
  return doubleQuant < kQuantFwdMinStep || doubleQuant > kQuantFwdMaxStep;
}

// The non-uniform kernels take dq, the uniform ones dq - 2.
QXV_INLINE qxvStatus quantInter(ownQuantFwdKernel* const (&table)[kQuantFwdInterSlots], bool nonuniform,
                                qxv16s* pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant, qxvRegionSize blockSize) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  // This test has to come before the table lookup, because doubleQuant indexes QuantVariant_VC1
  // directly.
  if (stepOutOfRange(doubleQuant)) return qxvStatusRangeViolation;
  if (blockSize.height != 4 && blockSize.height != 8) return qxvStatusBadDimensions;
  if (blockSize.width != 4 && blockSize.width != 8) return qxvStatusBadDimensions;
  // Only sizes 4 and 8 get here, which keeps the slot in range: 8 wide, 4 high, variant 1 gives 16
  // + 4 - 12 + 1 = 9.
  table[ownQuantFwdInterSlot(blockSize.width, blockSize.height, QuantVariant_VC1[doubleQuant])](
      pSrcDst, srcDstStep, nonuniform ? doubleQuant : doubleQuant - 2);
  return qxvStatusOk;
}

QXV_INLINE qxvStatus quantIntra(ownQuantFwdKernel* const (&table)[kQuantFwdIntraSlots], bool nonuniform,
                                qxv16s* pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (stepOutOfRange(doubleQuant)) return qxvStatusRangeViolation;
  // The variant alone is the slot, as intra blocks have one size. A uniform kernel receives the
  // multiplier row, so step 2 is passed as 0.
  table[QuantVariant_VC1[doubleQuant]](pSrcDst, srcDstStep, nonuniform ? doubleQuant : doubleQuant - 2);
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviQuantInterNonuniform_VC1_16s_C1IR(qxv16s* pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant,
                                                qxvRegionSize blockSize) {
  return quantInter(QuantInterNonuniformTable_VC1, true, pSrcDst, srcDstStep, doubleQuant, blockSize);
}
qxvStatus qxviQuantInterUniform_VC1_16s_C1IR(qxv16s* pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant,
                                             qxvRegionSize blockSize) {
  return quantInter(QuantInterUniformTable_VC1, false, pSrcDst, srcDstStep, doubleQuant, blockSize);
}
qxvStatus qxviQuantIntraNonuniform_VC1_16s_C1IR(qxv16s* pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant) {
  return quantIntra(QuantIntraNonuniformTable_VC1, true, pSrcDst, srcDstStep, doubleQuant);
}
qxvStatus qxviQuantIntraUniform_VC1_16s_C1IR(qxv16s* pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant) {
  return quantIntra(QuantIntraUniformTable_VC1, false, pSrcDst, srcDstStep, doubleQuant);
}
