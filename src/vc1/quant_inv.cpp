// Exported VC-1 inverse quantisation entries.
#include "vc1/quant_inv.h"

#include "core/common.h"

namespace {

// Checks the arguments of the inverse quantisation entries and hands the block to a kernel. Each
// exported function fixes the uniform or non-uniform rule and forwards to one of two helpers: the
// inter helper validates the block size and looks the kernel up by slot, while the intra helper
// gets its 8x8 kernel directly. In-place entries pass one pointer and one step as both source and
// destination. The checks come before the kernel call, so a call that returns an error leaves the
// block and the extent unwritten.
QXV_INLINE qxvStatus quantInvInter(ownQuantInvKernel* const (&table)[kQuantInvInterSlots], const qxv16s* pSrc,
                                   qxv32s srcStep, qxv16s* pDst, qxv32s dstStep, qxv32s doubleQuant,
                                   qxvRegionSize blockSize, qxvRegionSize* pDstSizeNZ) {
  if (!pSrc || !pDst || !pDstSizeNZ) return qxvStatusMissingPointer;
  // The size must be proven 4 or 8 before it becomes an index, because the slot formula does not
  // reject others: height 6 with width 4 gives 3 + 1 = 4, the slot of the 8x4 kernel.
  if (blockSize.height != 4 && blockSize.height != 8) return qxvStatusBadDimensions;
  if (blockSize.width != 4 && blockSize.width != 8) return qxvStatusBadDimensions;
  // For a block 8 wide and 4 high the slot is (4 >> 1) + (8 >> 2) = 4. The steps and doubleQuant
  // go through unchecked.
  table[ownQuantInvInterSlot(blockSize.width, blockSize.height)](pSrc, srcStep, pDst, dstStep, doubleQuant,
                                                                 pDstSizeNZ);
  return qxvStatusOk;
}

// Takes no block size, as the intra kernels are fixed at 8x8; the caller's pointers must cover
// eight rows of eight coefficients.
QXV_INLINE qxvStatus quantInvIntra(ownQuantInvKernel* kernel, const qxv16s* pSrc, qxv32s srcStep, qxv16s* pDst,
                                   qxv32s dstStep, qxv32s doubleQuant, qxvRegionSize* pDstSizeNZ) {
  if (!pSrc || !pDst || !pDstSizeNZ) return qxvStatusMissingPointer;
  kernel(pSrc, srcStep, pDst, dstStep, doubleQuant, pDstSizeNZ);
  return qxvStatusOk;
}

}  // namespace

// Working in place relies on the kernel reading each row before it writes that row, and on both
// steps being equal.
qxvStatus qxviQuantInvInterNonuniform_VC1_16s_C1IR(qxv16s* pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant,
                                                   qxvRegionSize blockSize, qxvRegionSize* pDstSizeNZ) {
  return quantInvInter(QuantInvInterNonuniformTable_VC1, pSrcDst, srcDstStep, pSrcDst, srcDstStep, doubleQuant,
                       blockSize, pDstSizeNZ);
}
// With separate buffers the two steps are independent, so a packed block can be written into a
// wider plane.
qxvStatus qxviQuantInvInterNonuniform_VC1_16s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv16s* pDst, qxv32s dstStep,
                                                  qxv32s doubleQuant, qxvRegionSize blockSize,
                                                  qxvRegionSize* pDstSizeNZ) {
  return quantInvInter(QuantInvInterNonuniformTable_VC1, pSrc, srcStep, pDst, dstStep, doubleQuant, blockSize,
                       pDstSizeNZ);
}
qxvStatus qxviQuantInvInterUniform_VC1_16s_C1IR(qxv16s* pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant,
                                                qxvRegionSize blockSize, qxvRegionSize* pDstSizeNZ) {
  return quantInvInter(QuantInvInterUniformTable_VC1, pSrcDst, srcDstStep, pSrcDst, srcDstStep, doubleQuant,
                       blockSize, pDstSizeNZ);
}
qxvStatus qxviQuantInvInterUniform_VC1_16s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv16s* pDst, qxv32s dstStep,
                                               qxv32s doubleQuant, qxvRegionSize blockSize,
                                               qxvRegionSize* pDstSizeNZ) {
  return quantInvInter(QuantInvInterUniformTable_VC1, pSrc, srcStep, pDst, dstStep, doubleQuant, blockSize,
                       pDstSizeNZ);
}
// An intra entry differs from its inter counterpart in keeping the DC as it came in; the caller
// has to scale the DC itself if it needs scaling.
qxvStatus qxviQuantInvIntraNonuniform_VC1_16s_C1IR(qxv16s* pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant,
                                                   qxvRegionSize* pDstSizeNZ) {
  return quantInvIntra(ownqxviQuantInvIntraNonuniform_VC1, pSrcDst, srcDstStep, pSrcDst, srcDstStep, doubleQuant,
                       pDstSizeNZ);
}
qxvStatus qxviQuantInvIntraNonuniform_VC1_16s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv16s* pDst, qxv32s dstStep,
                                                  qxv32s doubleQuant, qxvRegionSize* pDstSizeNZ) {
  return quantInvIntra(ownqxviQuantInvIntraNonuniform_VC1, pSrc, srcStep, pDst, dstStep, doubleQuant, pDstSizeNZ);
}
qxvStatus qxviQuantInvIntraUniform_VC1_16s_C1IR(qxv16s* pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant,
                                                qxvRegionSize* pDstSizeNZ) {
  return quantInvIntra(ownqxviQuantInvIntraUniform_VC1, pSrcDst, srcDstStep, pSrcDst, srcDstStep, doubleQuant,
                       pDstSizeNZ);
}
qxvStatus qxviQuantInvIntraUniform_VC1_16s_C1R(const qxv16s* pSrc, qxv32s srcStep, qxv16s* pDst, qxv32s dstStep,
                                               qxv32s doubleQuant, qxvRegionSize* pDstSizeNZ) {
  return quantInvIntra(ownqxviQuantInvIntraUniform_VC1, pSrc, srcStep, pDst, dstStep, doubleQuant, pDstSizeNZ);
}
