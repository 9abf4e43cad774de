// Motion-compensation entries: pointer checks, then one kernel from the
// table of the block class. Steps reach the kernels widened with their sign.
#include "mc/mc.h"

#include "core/rowops.h"
#include "qxvmd.h"

namespace {

// Shared body of the one-reference 2- and 4-wide entries. There is no row count to pass because
// the height is a template argument of the kernels, so choosing the table also fixes the block
// height.
QXV_INLINE qxvStatus smallOneRef(const std::array<ownMCSmallKernel*, 16>& table, const qxv8u* pRef, qxv32s refStep,
                                 const qxv16s* pRes, qxv32s resStep, qxv8u* pDst, qxv32s dstStep, qxvMCType mcType,
                                 qxv32s roundControl) {
  // A missing pointer returns before any kernel runs, so the destination stays untouched. The
  // residual is required too: there is no prediction-only path, and a caller without a residual
  // has to pass zeros.
  if (!pRef || !pRes || !pDst) return qxvStatusMissingPointer;
  // The masked code is itself the slot: mcType 8 gives slot 8, whose position is 8 >> 2 = 2,
  // horizontal. roundControl takes no part in the choice and is passed whole, so 3 and 1 reach the
  // same kernel but can round differently.
  table[ownMCSmallIndex(mcType)](pRef, refStep, pRes, resStep, pDst, dstStep, roundControl);
  return qxvStatusOk;
}

// Two-reference counterpart of smallOneRef. Each reference keeps its own step and position, so one
// may be at full samples while the other is interpolated.
QXV_INLINE qxvStatus smallTwoRef(const std::array<ownMCSmallKernelB*, 16>& table, const qxv8u* pRefF, qxv32s stepF,
                                 qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s stepB, qxvMCType mcTypeB,
                                 const qxv16s* pRes, qxv32s resStep, qxv8u* pDst, qxv32s dstStep, qxv32s roundControl) {
  if (!pRefF || !pRefB || !pRes || !pDst) return qxvStatusMissingPointer;
  // The forward position fills the low two bits of the slot and the backward one the next two.
  // With mcTypeF 4 and mcTypeB 12 the slot is 1 | 12 = 13, which the table decodes as F = 13 & 3 =
  // 1 and B = 13 >> 2 = 3. Swapping the two codes would select another kernel.
  table[ownMCSmallIndexB(mcTypeF, mcTypeB)](pRefF, stepF, mcTypeF, pRefB, stepB, mcTypeB, pRes, resStep, pDst, dstStep,
                                            roundControl);
  return qxvStatusOk;
}

// Shared body of the one-reference 8- and 16-wide entries. The table fixes the width and the
// distance to the horizontal neighbour, while rows sets the height; the kernels work on two rows
// per pass, so it must be positive and even, and the entries pass 4, 8 or 16.
QXV_INLINE qxvStatus oneRef(const std::array<ownMCKernel*, 8>& table, int32_t rows, const qxv8u* pRef, qxv32s refStep,
                            const qxv16s* pRes, qxv32s resStep, qxv8u* pDst, qxv32s dstStep, qxvMCType mcType,
                            qxv32s roundControl) {
  if (!pRef || !pRes || !pDst) return qxvStatusMissingPointer;
  // Positional initialisation must follow the field order of the record; mcType and roundControl
  // are both stored as 32-bit integers, so exchanging them could go unnoticed. The record lives on
  // this stack frame, which is enough because the kernel reads it only during the call.
  const MCKernelTailArgs tail{pDst, dstStep, mcType, roundControl};
  // Unlike the small blocks, rounding is part of the slot: mcType 12 with roundControl 1 gives 6 +
  // 1 = 7, position 3 with rounding bit 1. Only bit 0 counts, so roundControl 2 behaves as 0 here.
  table[ownMCIndex(mcType, roundControl)](pRef, refStep, pRes, resStep, rows, &tail);
  return qxvStatusOk;
}

// Shared body of the two-reference 8- and 16-wide entries. The rounding bit acts inside each
// interpolated prediction; the final average of the two always rounds up, so predictions 10 and 11
// give 11 for either bit.
QXV_INLINE qxvStatus twoRef(const std::array<ownMCKernelB*, 32>& table, int32_t rows, const qxv8u* pRefF, qxv32s stepF,
                            qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s stepB, qxvMCType mcTypeB, const qxv16s* pRes,
                            qxv32s resStep, qxv8u* pDst, qxv32s dstStep, qxv32s roundControl) {
  if (!pRefF || !pRefB || !pRes || !pDst) return qxvStatusMissingPointer;
  // The backward step travels in the record although pRefB is a direct argument, because the
  // kernel signature has room only for the forward step. Leaving it out of step with pRefB would
  // make the kernel walk the wrong rows.
  const MCKernelTailArgsB tail{stepB, mcTypeB, pRes, resStep, pDst, dstStep, roundControl};
  // For mcTypeF 4, mcTypeB 8 and roundControl 1 the slot is 2 + 16 + 1 = 19. Decoding returns F =
  // (19 >> 1) & 3 = 1, B = 19 >> 3 = 2 and rounding bit 1.
  table[ownMCIndexB(mcTypeF, mcTypeB, roundControl)](pRefF, stepF, mcTypeF, pRefB, rows, &tail);
  return qxvStatusOk;
}

// The one-reference record is cleared first, then every field written.
QXV_INLINE qxvStatus p2c2(int32_t rows, const qxv8u* pRef, qxv32s refStep, const qxv16s* pResU, const qxv16s* pResV,
                          qxv32s resStep, qxv8u* pDst, qxv32s dstStep, qxvMCType mcType, qxv32s roundControl) {
  // Both residual planes are mandatory, since each row interleaves eight values from either one
  // before the addition.
  if (!pRef || !pResU || !pResV || !pDst) return qxvStatusMissingPointer;
  MCKernelArgs_P2C2 args;
  // The record is declared without an initialiser, so this also gives the padding between pointers
  // and 32-bit fields a defined value. It has to precede the assignments, or it would wipe the
  // arguments.
  ownFillRow_8u(0, reinterpret_cast<uint8_t*>(&args), static_cast<int32_t>(sizeof args));
  args.pRef = pRef;
  args.refStep = refStep;
  args.pResU = pResU;
  args.pResV = pResV;
  args.resStep = resStep;
  args.pDst = pDst;
  args.dstStep = dstStep;
  args.mcType = mcType;
  args.roundControl = roundControl;
  // roundControl is used twice: bit 0 picks the slot, and the kernel for position 3 tests the
  // whole value in the record against 0. With roundControl 2, the vertical and horizontal
  // positions round half up while the two-way position rounds half down.
  MCTable_8xN_P2C2[ownMCIndex(mcType, roundControl)](rows, &args);
  return qxvStatusOk;
}

// Two-reference form of p2c2, with a single residual step shared by both planes. Each row covers
// 16 destination bytes, that is eight interleaved pairs.
QXV_INLINE qxvStatus p2c2B(int32_t rows, const qxv8u* pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u* pRefB,
                           qxv32s stepB, qxvMCType mcTypeB, const qxv16s* pResU, const qxv16s* pResV, qxv32s resStep,
                           qxv8u* pDst, qxv32s dstStep, qxv32s roundControl) {
  if (!pRefF || !pRefB || !pResU || !pResV || !pDst) return qxvStatusMissingPointer;
  // The braces set every field in declaration order, so this record needs no clearing first. A
  // field added or moved in the struct must be matched here.
  const MCKernelArgsB_P2C2 args{pRefF, stepF, mcTypeF, pRefB, stepB,   mcTypeB,
                                pResU, pResV, resStep, pDst,  dstStep, roundControl};
  // When just one reference is at position 3, the two can round differently: it follows the whole
  // roundControl in the record, while a vertical or horizontal partner follows bit 0 through the
  // slot.
  MCTable_8xNB_P2C2[ownMCIndexB(mcTypeF, mcTypeB, roundControl)](rows, &args);
  return qxvStatusOk;
}

}  // namespace

// Steps count bytes for the residual as well: a row holds 16 values of 16 bits, so tightly packed
// rows need resStep 32, not 16.
qxvStatus qxviMC16x16_8u_C1(const qxv8u* pRef, qxv32s refStep, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst,
                            qxv32s dstStep, qxvMCType mcType, qxv32s roundControl) {
  return oneRef(MCTable_16xN, 16, pRef, refStep, pRes, resStep, pDst, dstStep, mcType, roundControl);
}

// Shares its kernels with the 16x16 entry; only the row count differs. A vertical position reads a
// ninth reference row.
qxvStatus qxviMC16x8_8u_C1(const qxv8u* pRef, qxv32s refStep, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst,
                           qxv32s dstStep, qxvMCType mcType, qxv32s roundControl) {
  return oneRef(MCTable_16xN, 8, pRef, refStep, pRes, resStep, pDst, dstStep, mcType, roundControl);
}

// The UV table takes the horizontal neighbour two bytes on, so each byte is averaged with the next
// one of its own channel: byte 0 with byte 2, byte 1 with byte 3.
qxvStatus qxviMC16x8UV_8u_C1(const qxv8u* pRef, qxv32s refStep, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst,
                             qxv32s dstStep, qxvMCType mcType, qxv32s roundControl) {
  return oneRef(MCTable_16xN_UV, 8, pRef, refStep, pRes, resStep, pDst, dstStep, mcType, roundControl);
}

// Uses the interleaved table although the name carries no UV; with MCTable_16xN horizontal
// positions would mix the two channels. At position 3 it reads 5 rows of 18 bytes.
qxvStatus qxviMC16x4_8u_C1(const qxv8u* pRef, qxv32s refStep, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst,
                           qxv32s dstStep, qxvMCType mcType, qxv32s roundControl) {
  return oneRef(MCTable_16xN_UV, 4, pRef, refStep, pRes, resStep, pDst, dstStep, mcType, roundControl);
}

// Eight-wide kernels choose the aligned path from the residual pointer and step alone; the
// destination's alignment matters only for 16-wide blocks.
qxvStatus qxviMC8x16_8u_C1(const qxv8u* pRef, qxv32s refStep, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst,
                           qxv32s dstStep, qxvMCType mcType, qxv32s roundControl) {
  return oneRef(MCTable_8xN, 16, pRef, refStep, pRes, resStep, pDst, dstStep, mcType, roundControl);
}

qxvStatus qxviMC8x8_8u_C1(const qxv8u* pRef, qxv32s refStep, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst,
                          qxv32s dstStep, qxvMCType mcType, qxv32s roundControl) {
  return oneRef(MCTable_8xN, 8, pRef, refStep, pRes, resStep, pDst, dstStep, mcType, roundControl);
}

// Four rows make two passes of the kernel loop. At position 3 the reference must supply 5 rows of
// 9 bytes.
qxvStatus qxviMC8x4_8u_C1(const qxv8u* pRef, qxv32s refStep, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst,
                          qxv32s dstStep, qxvMCType mcType, qxv32s roundControl) {
  return oneRef(MCTable_8xN, 4, pRef, refStep, pRes, resStep, pDst, dstStep, mcType, roundControl);
}

// The table name carries the height, so it must agree with the entry: the wrong one would write a
// different number of rows with no error.
qxvStatus qxviMC4x8_8u_C1(const qxv8u* pRef, qxv32s refStep, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst,
                          qxv32s dstStep, qxvMCType mcType, qxv32s roundControl) {
  return smallOneRef(MCTable_4x8, pRef, refStep, pRes, resStep, pDst, dstStep, mcType, roundControl);
}

qxvStatus qxviMC4x4_8u_C1(const qxv8u* pRef, qxv32s refStep, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst,
                          qxv32s dstStep, qxvMCType mcType, qxv32s roundControl) {
  return smallOneRef(MCTable_4x4, pRef, refStep, pRes, resStep, pDst, dstStep, mcType, roundControl);
}

qxvStatus qxviMC4x2_8u_C1(const qxv8u* pRef, qxv32s refStep, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst,
                          qxv32s dstStep, qxvMCType mcType, qxv32s roundControl) {
  return smallOneRef(MCTable_4x2, pRef, refStep, pRes, resStep, pDst, dstStep, mcType, roundControl);
}

qxvStatus qxviMC2x4_8u_C1(const qxv8u* pRef, qxv32s refStep, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst,
                          qxv32s dstStep, qxvMCType mcType, qxv32s roundControl) {
  return smallOneRef(MCTable_2x4, pRef, refStep, pRes, resStep, pDst, dstStep, mcType, roundControl);
}

// The smallest block: position 3 still needs 3 x 3 reference bytes to produce its 2 x 2 results.
qxvStatus qxviMC2x2_8u_C1(const qxv8u* pRef, qxv32s refStep, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst,
                          qxv32s dstStep, qxvMCType mcType, qxv32s roundControl) {
  return smallOneRef(MCTable_2x2, pRef, refStep, pRes, resStep, pDst, dstStep, mcType, roundControl);
}

// A position code follows each reference's step here, whereas the one-reference entries take
// theirs after the destination step.
qxvStatus qxviMC16x16B_8u_C1(const qxv8u* pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s stepB,
                             qxvMCType mcTypeB, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst, qxv32s dstStep,
                             qxv32s roundControl) {
  return twoRef(MCTable_16xNB, 16, pRefF, stepF, mcTypeF, pRefB, stepB, mcTypeB, pRes, resStep, pDst, dstStep,
                roundControl);
}

qxvStatus qxviMC16x8B_8u_C1(const qxv8u* pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s stepB,
                            qxvMCType mcTypeB, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst, qxv32s dstStep,
                            qxv32s roundControl) {
  return twoRef(MCTable_16xNB, 8, pRefF, stepF, mcTypeF, pRefB, stepB, mcTypeB, pRes, resStep, pDst, dstStep,
                roundControl);
}

// The two-byte neighbour distance applies to both references, so both must be interleaved in the
// same channel order as the residual and destination.
qxvStatus qxviMC16x8BUV_8u_C1(const qxv8u* pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s stepB,
                              qxvMCType mcTypeB, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst, qxv32s dstStep,
                              qxv32s roundControl) {
  return twoRef(MCTable_16xNB_UV, 8, pRefF, stepF, mcTypeF, pRefB, stepB, mcTypeB, pRes, resStep, pDst, dstStep,
                roundControl);
}

// As with the one-reference 16x4 entry, the rows are treated as interleaved pairs.
qxvStatus qxviMC16x4B_8u_C1(const qxv8u* pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s stepB,
                            qxvMCType mcTypeB, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst, qxv32s dstStep,
                            qxv32s roundControl) {
  return twoRef(MCTable_16xNB_UV, 4, pRefF, stepF, mcTypeF, pRefB, stepB, mcTypeB, pRes, resStep, pDst, dstStep,
                roundControl);
}

qxvStatus qxviMC8x16B_8u_C1(const qxv8u* pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s stepB,
                            qxvMCType mcTypeB, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst, qxv32s dstStep,
                            qxv32s roundControl) {
  return twoRef(MCTable_8xNB, 16, pRefF, stepF, mcTypeF, pRefB, stepB, mcTypeB, pRes, resStep, pDst, dstStep,
                roundControl);
}

qxvStatus qxviMC8x8B_8u_C1(const qxv8u* pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s stepB,
                           qxvMCType mcTypeB, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst, qxv32s dstStep,
                           qxv32s roundControl) {
  return twoRef(MCTable_8xNB, 8, pRefF, stepF, mcTypeF, pRefB, stepB, mcTypeB, pRes, resStep, pDst, dstStep,
                roundControl);
}

qxvStatus qxviMC8x4B_8u_C1(const qxv8u* pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s stepB,
                           qxvMCType mcTypeB, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst, qxv32s dstStep,
                           qxv32s roundControl) {
  return twoRef(MCTable_8xNB, 4, pRefF, stepF, mcTypeF, pRefB, stepB, mcTypeB, pRes, resStep, pDst, dstStep,
                roundControl);
}

// roundControl reaches the kernel unmasked here too, unlike in the 8- and 16-wide two-reference
// entries.
qxvStatus qxviMC4x8B_8u_C1(const qxv8u* pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s stepB,
                           qxvMCType mcTypeB, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst, qxv32s dstStep,
                           qxv32s roundControl) {
  return smallTwoRef(MCTable_4x8B, pRefF, stepF, mcTypeF, pRefB, stepB, mcTypeB, pRes, resStep, pDst, dstStep,
                     roundControl);
}

qxvStatus qxviMC4x4B_8u_C1(const qxv8u* pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s stepB,
                           qxvMCType mcTypeB, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst, qxv32s dstStep,
                           qxv32s roundControl) {
  return smallTwoRef(MCTable_4x4B, pRefF, stepF, mcTypeF, pRefB, stepB, mcTypeB, pRes, resStep, pDst, dstStep,
                     roundControl);
}

qxvStatus qxviMC4x2B_8u_C1(const qxv8u* pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s stepB,
                           qxvMCType mcTypeB, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst, qxv32s dstStep,
                           qxv32s roundControl) {
  return smallTwoRef(MCTable_4x2B, pRefF, stepF, mcTypeF, pRefB, stepB, mcTypeB, pRes, resStep, pDst, dstStep,
                     roundControl);
}

qxvStatus qxviMC2x4B_8u_C1(const qxv8u* pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s stepB,
                           qxvMCType mcTypeB, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst, qxv32s dstStep,
                           qxv32s roundControl) {
  return smallTwoRef(MCTable_2x4B, pRefF, stepF, mcTypeF, pRefB, stepB, mcTypeB, pRes, resStep, pDst, dstStep,
                     roundControl);
}

qxvStatus qxviMC2x2B_8u_C1(const qxv8u* pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s stepB,
                           qxvMCType mcTypeB, const qxv16s* pRes, qxv32s resStep, qxv8u* pDst, qxv32s dstStep,
                           qxv32s roundControl) {
  return smallTwoRef(MCTable_2x2B, pRefF, stepF, mcTypeF, pRefB, stepB, mcTypeB, pRes, resStep, pDst, dstStep,
                     roundControl);
}

// The 8 x 8 size counts chroma pairs: 8 rows of 16 bytes are written, and each residual plane
// supplies 8 values, or 16 bytes, per row.
qxvStatus qxviMC8x8_16s8u_P2C2R(const qxv8u* pRef, qxv32s refStep, const qxv16s* pResU, const qxv16s* pResV,
                                qxv32s resStep, qxv8u* pDst, qxv32s dstStep, qxvMCType mcType, qxv32s roundControl) {
  return p2c2(8, pRef, refStep, pResU, pResV, resStep, pDst, dstStep, mcType, roundControl);
}

qxvStatus qxviMC8x4_16s8u_P2C2R(const qxv8u* pRef, qxv32s refStep, const qxv16s* pResU, const qxv16s* pResV,
                                qxv32s resStep, qxv8u* pDst, qxv32s dstStep, qxvMCType mcType, qxv32s roundControl) {
  return p2c2(4, pRef, refStep, pResU, pResV, resStep, pDst, dstStep, mcType, roundControl);
}

qxvStatus qxviMC8x8B_16s8u_P2C2R(const qxv8u* pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s stepB,
                                 qxvMCType mcTypeB, const qxv16s* pResU, const qxv16s* pResV, qxv32s resStep,
                                 qxv8u* pDst, qxv32s dstStep, qxv32s roundControl) {
  return p2c2B(8, pRefF, stepF, mcTypeF, pRefB, stepB, mcTypeB, pResU, pResV, resStep, pDst, dstStep, roundControl);
}

// Four rows of interleaved pairs; each reference at position 3 is read over 5 rows of 18 bytes,
// independently of the other's position.
qxvStatus qxviMC8x4B_16s8u_P2C2R(const qxv8u* pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u* pRefB, qxv32s stepB,
                                 qxvMCType mcTypeB, const qxv16s* pResU, const qxv16s* pResV, qxv32s resStep,
                                 qxv8u* pDst, qxv32s dstStep, qxv32s roundControl) {
  return p2c2B(4, pRefF, stepF, mcTypeF, pRefB, stepB, mcTypeB, pResU, pResV, resStep, pDst, dstStep, roundControl);
}
