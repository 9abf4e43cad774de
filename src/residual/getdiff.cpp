// Residual-formation entries: pointer checks in argument order, then one
// kernel (or thin height entry) from the table of the block class. Steps
// reach the kernels widened with their sign; roundControl as passed.
#include "residual/getdiff.h"

#include "qxvmd.h"

namespace {

// Full sample without predictor output, the common case, through Full
// (slot 0 of `table`) called directly.
template <ownGetDiffKernel* Full>
QXV_INLINE qxvStatus oneRef(const std::array<ownGetDiffKernel*, 16>& table, const qxv8u* pCur, qxv32s curStep,
                            const qxv8u* pRef, qxv32s refStep, qxv16s* pDiff, qxv32s diffStep, qxv16s* pPredictor,
                            qxv32s predictorStep, qxvMCType mcType, qxv32s roundControl) {
  // pPredictor is left out of the test because null is a valid request for no predictor output. On
  // failure nothing has been written.
  if (!pCur || !pRef || !pDiff) return qxvStatusMissingPointer;
  // The index is the position bits plus 1 when a predictor is wanted: mcType 8 with a predictor
  // gives 8 + 1 = 9. Masking with 12 keeps it at 13 or below, inside the 16 slots whatever mcType
  // holds.
  const int index = ownGetDiffIndex(mcType, pPredictor);
  // Index 0 implies that pPredictor is null, so passing nullptr loses nothing. The kernels take
  // the reference before the current block, the reverse of the entries. Both are byte pointers
  // with a step, so the compiler would accept a mixed-up order and the residual would change sign
  // at full-sample positions.
  if (index == 0)
    Full(pRef, refStep, pCur, curStep, pDiff, diffStep, nullptr, predictorStep, roundControl);
  else
    table[index](pRef, refStep, pCur, curStep, pDiff, diffStep, pPredictor, predictorStep, roundControl);
  // Success means only that the required pointers were present; steps, mcType and roundControl are
  // not examined.
  return qxvStatusOk;
}

// Forms the residual against the average of two references. There is no predictor output and no
// directly called kernel here, so every valid call goes through the table.
QXV_INLINE qxvStatus twoRef(const std::array<ownGetDiffKernelB*, 16>& table, const qxv8u* pCur, qxv32s curStep,
                            const qxv8u* pRefF, qxv32s refStepF, qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s refStepB,
                            qxvMCType mcTypeB, qxv16s* pDiff, qxv32s diffStep, qxv32s roundControl) {
  // Both references are required, even when the two positions are equal.
  if (!pCur || !pRefF || !pRefB || !pDiff) return qxvStatusMissingPointer;
  // The position of F selects within a group of four slots and that of B selects the group.
  // mcTypeF 4 with mcTypeB 8 gives 1 | 8 = 9, while the exchanged pair gives 2 | 4 = 6, so types
  // and references must stay paired in the same order.
  table[ownGetDiffIndexB(mcTypeF, mcTypeB)](pRefF, refStepF, pRefB, refStepB, pCur, curStep, pDiff, diffStep,
                                            roundControl);
  return qxvStatusOk;
}

// The interleaved chroma form of oneRef: one source block is split into two residual planes, and
// no prediction can be requested.
QXV_INLINE qxvStatus oneRefC2P2(const std::array<ownGetDiffKernelC2P2*, 4>& table, const qxv8u* pCur, qxv32s curStep,
                                const qxv8u* pRef, qxv32s refStep, qxv16s* pDiffU, qxv32s diffStepU, qxv16s* pDiffV,
                                qxv32s diffStepV, qxvMCType mcType, qxv32s roundControl) {
  // Both planes are mandatory, as the kernel writes U and V in the same pass over a row.
  if (!pCur || !pRef || !pDiffU || !pDiffV) return qxvStatusMissingPointer;
  // With no predictor bit the index is just the position, (mcType & 12) >> 2. mcType 12 gives 3,
  // the last of the four slots, and the mask rules out anything higher.
  table[ownGetDiffIndexC2P2(mcType)](pRef, refStep, pCur, curStep, pDiffU, diffStepU, pDiffV, diffStepV, roundControl);
  return qxvStatusOk;
}

// Combines the two-reference choice of twoRef with the split output of oneRefC2P2. Its table has
// the kernel type with two planes, so the one-channel tables cannot be passed by mistake.
QXV_INLINE qxvStatus twoRefC2P2(const std::array<ownGetDiffKernelBC2P2*, 16>& table, const qxv8u* pCur, qxv32s curStep,
                                const qxv8u* pRefF, qxv32s refStepF, qxvMCType mcTypeF, const qxv8u* pRefB,
                                qxv32s refStepB, qxvMCType mcTypeB, qxv16s* pDiffU, qxv32s diffStepU, qxv16s* pDiffV,
                                qxv32s diffStepV, qxv32s roundControl) {
  if (!pCur || !pRefF || !pRefB || !pDiffU || !pDiffV) return qxvStatusMissingPointer;
  // The index formula is the one twoRef uses, so a pair of positions has the same slot number in
  // the one-channel and chroma tables.
  table[ownGetDiffIndexB(mcTypeF, mcTypeB)](pRefF, refStepF, pRefB, refStepB, pCur, curStep, pDiffU, diffStepU, pDiffV,
                                            diffStepV, roundControl);
  return qxvStatusOk;
}

}  // namespace

// The template argument and the table must name the same block size. oneRef uses the former for
// index 0 and the latter for the rest, so a mismatch would show up only in the full-sample case
// without a predictor.
QXV_FLATTEN qxvStatus qxviGetDiff16x16_8u16s_C1(const qxv8u* pCur, qxv32s curStep, const qxv8u* pRef, qxv32s refStep, qxv16s* pDiff,
                                    qxv32s diffStep, qxv16s* pPredictor, qxv32s predictorStep, qxvMCType mcType,
                                    qxv32s roundControl) {
  return oneRef<ownqxviGetDiffFull16x16_8u16s>(GetDiffTable_16x16, pCur, curStep, pRef, refStep, pDiff, diffStep, pPredictor, predictorStep, mcType,
                roundControl);
}

// The 16-wide kernels include the predictor pointer and predictorStep in their alignment test even
// when no predictor is written. An odd predictorStep therefore selects the unaligned path, with
// the same results.
QXV_FLATTEN qxvStatus qxviGetDiff16x8_8u16s_C1(const qxv8u* pCur, qxv32s curStep, const qxv8u* pRef, qxv32s refStep, qxv16s* pDiff,
                                   qxv32s diffStep, qxv16s* pPredictor, qxv32s predictorStep, qxvMCType mcType,
                                   qxv32s roundControl) {
  return oneRef<ownqxviGetDiffFull16x8_8u16s>(GetDiffTable_16x8, pCur, curStep, pRef, refStep, pDiff, diffStep, pPredictor, predictorStep, mcType,
                roundControl);
}

// For the 8-wide sizes a residual row is 16 bytes, and the predictor counts in the alignment test
// only when it is written.
QXV_FLATTEN qxvStatus qxviGetDiff8x16_8u16s_C1(const qxv8u* pCur, qxv32s curStep, const qxv8u* pRef, qxv32s refStep, qxv16s* pDiff,
                                   qxv32s diffStep, qxv16s* pPredictor, qxv32s predictorStep, qxvMCType mcType,
                                   qxv32s roundControl) {
  return oneRef<ownqxviGetDiffFull8x16_8u16s>(GetDiffTable_8x16, pCur, curStep, pRef, refStep, pDiff, diffStep, pPredictor, predictorStep, mcType,
                roundControl);
}

// The row count is not an argument of the kernels; it is built into the table and into the named
// kernel, so both must be the 8x8 ones.
QXV_FLATTEN qxvStatus qxviGetDiff8x8_8u16s_C1(const qxv8u* pCur, qxv32s curStep, const qxv8u* pRef, qxv32s refStep, qxv16s* pDiff,
                                  qxv32s diffStep, qxv16s* pPredictor, qxv32s predictorStep, qxvMCType mcType,
                                  qxv32s roundControl) {
  return oneRef<ownqxviGetDiffFull8x8_8u16s>(GetDiffTable_8x8, pCur, curStep, pRef, refStep, pDiff, diffStep, pPredictor, predictorStep, mcType,
                roundControl);
}

// Four rows of eight values are written to pDiff, and as many to pPredictor when it is given.
QXV_FLATTEN qxvStatus qxviGetDiff8x4_8u16s_C1(const qxv8u* pCur, qxv32s curStep, const qxv8u* pRef, qxv32s refStep, qxv16s* pDiff,
                                  qxv32s diffStep, qxv16s* pPredictor, qxv32s predictorStep, qxvMCType mcType,
                                  qxv32s roundControl) {
  return oneRef<ownqxviGetDiffFull8x4_8u16s>(GetDiffTable_8x4, pCur, curStep, pRef, refStep, pDiff, diffStep, pPredictor, predictorStep, mcType,
                roundControl);
}

// The two predictions are averaged with rounding up before the subtraction: predictions 100 and
// 103 give 102, so a current sample of 90 leaves -12. roundControl affects the interpolation
// inside each reference, not this average.
qxvStatus qxviGetDiff16x16B_8u16s_C1(const qxv8u* pCur, qxv32s curStep, const qxv8u* pRefF, qxv32s refStepF,
                                     qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s refStepB, qxvMCType mcTypeB,
                                     qxv16s* pDiff, qxv32s diffStep, qxv32s roundControl) {
  return twoRef(GetDiffTable_16x16B, pCur, curStep, pRefF, refStepF, mcTypeF, pRefB, refStepB, mcTypeB, pDiff, diffStep,
                roundControl);
}

qxvStatus qxviGetDiff16x8B_8u16s_C1(const qxv8u* pCur, qxv32s curStep, const qxv8u* pRefF, qxv32s refStepF,
                                    qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s refStepB, qxvMCType mcTypeB,
                                    qxv16s* pDiff, qxv32s diffStep, qxv32s roundControl) {
  return twoRef(GetDiffTable_16x8B, pCur, curStep, pRefF, refStepF, mcTypeF, pRefB, refStepB, mcTypeB, pDiff, diffStep,
                roundControl);
}

// Here the kernels test only pDiff and diffStep for alignment, so the placement of the current
// block and the references does not affect the path taken.
qxvStatus qxviGetDiff8x16B_8u16s_C1(const qxv8u* pCur, qxv32s curStep, const qxv8u* pRefF, qxv32s refStepF,
                                    qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s refStepB, qxvMCType mcTypeB,
                                    qxv16s* pDiff, qxv32s diffStep, qxv32s roundControl) {
  return twoRef(GetDiffTable_8x16B, pCur, curStep, pRefF, refStepF, mcTypeF, pRefB, refStepB, mcTypeB, pDiff, diffStep,
                roundControl);
}

qxvStatus qxviGetDiff8x8B_8u16s_C1(const qxv8u* pCur, qxv32s curStep, const qxv8u* pRefF, qxv32s refStepF,
                                   qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s refStepB, qxvMCType mcTypeB,
                                   qxv16s* pDiff, qxv32s diffStep, qxv32s roundControl) {
  return twoRef(GetDiffTable_8x8B, pCur, curStep, pRefF, refStepF, mcTypeF, pRefB, refStepB, mcTypeB, pDiff, diffStep,
                roundControl);
}

// Either reference may sit at a different position, so one can be read at full samples while the
// other is interpolated.
qxvStatus qxviGetDiff8x4B_8u16s_C1(const qxv8u* pCur, qxv32s curStep, const qxv8u* pRefF, qxv32s refStepF,
                                   qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s refStepB, qxvMCType mcTypeB,
                                   qxv16s* pDiff, qxv32s diffStep, qxv32s roundControl) {
  return twoRef(GetDiffTable_8x4B, pCur, curStep, pRefF, refStepF, mcTypeF, pRefB, refStepB, mcTypeB, pDiff, diffStep,
                roundControl);
}

// The width of 8 counts chroma pairs: a row takes 16 interleaved bytes and yields eight values for
// U from the even bytes and eight for V from the odd ones.
qxvStatus qxviGetDiff8x8_8u16s_C2P2(const qxv8u* pCur, qxv32s curStep, const qxv8u* pRef, qxv32s refStep,
                                    qxv16s* pDiffU, qxv32s diffStepU, qxv16s* pDiffV, qxv32s diffStepV,
                                    qxvMCType mcType, qxv32s roundControl) {
  return oneRefC2P2(GetDiffTable_8x8_C2P2, pCur, curStep, pRef, refStep, pDiffU, diffStepU, pDiffV, diffStepV, mcType,
                    roundControl);
}

// The aligned store path needs both planes and both steps to be multiples of 16; one unaligned
// plane moves the whole block to unaligned stores.
qxvStatus qxviGetDiff8x4_8u16s_C2P2(const qxv8u* pCur, qxv32s curStep, const qxv8u* pRef, qxv32s refStep,
                                    qxv16s* pDiffU, qxv32s diffStepU, qxv16s* pDiffV, qxv32s diffStepV,
                                    qxvMCType mcType, qxv32s roundControl) {
  return oneRefC2P2(GetDiffTable_8x4_C2P2, pCur, curStep, pRef, refStep, pDiffU, diffStepU, pDiffV, diffStepV, mcType,
                    roundControl);
}

// Horizontal interpolation pairs each byte with the one two bytes on, which keeps U with U and V
// with V in both references.
qxvStatus qxviGetDiff8x8B_8u16s_C2P2(const qxv8u* pCur, qxv32s curStep, const qxv8u* pRefF, qxv32s refStepF,
                                     qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s refStepB, qxvMCType mcTypeB,
                                     qxv16s* pDiffU, qxv32s diffStepU, qxv16s* pDiffV, qxv32s diffStepV,
                                     qxv32s roundControl) {
  return twoRefC2P2(GetDiffTable_8x8B_C2P2, pCur, curStep, pRefF, refStepF, mcTypeF, pRefB, refStepB, mcTypeB, pDiffU,
                    diffStepU, pDiffV, diffStepV, roundControl);
}

qxvStatus qxviGetDiff8x4B_8u16s_C2P2(const qxv8u* pCur, qxv32s curStep, const qxv8u* pRefF, qxv32s refStepF,
                                     qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s refStepB, qxvMCType mcTypeB,
                                     qxv16s* pDiffU, qxv32s diffStepU, qxv16s* pDiffV, qxv32s diffStepV,
                                     qxv32s roundControl) {
  return twoRefC2P2(GetDiffTable_8x4B_C2P2, pCur, curStep, pRefF, refStepF, mcTypeF, pRefB, refStepB, mcTypeB, pDiffU,
                    diffStepU, pDiffV, diffStepV, roundControl);
}

// pPred is subtracted as it stands, with no interpolation, so there is no position, rounding
// control or table here.
qxvStatus qxviGetDiff4x4_8u16s_C1(const qxv8u* pCur, qxv32s curStep, const qxv8u* pPred, qxv32s predStep, qxv16s* pDiff,
                                  qxv32s diffStep) {
  if (!pCur || !pPred || !pDiff) return qxvStatusMissingPointer;
  // Unlike the table kernels, this one takes the current block first. A diffStep of 8 means the
  // four-value rows are contiguous, and the kernel then writes them in two 16-byte stores instead
  // of four separate rows.
  ownqxviGetDiff4x4_8u16s(pCur, curStep, pPred, predStep, pDiff, diffStep);
  return qxvStatusOk;
}
