// VC-1 overlap smoothing exports: -8 for a null pointer in each entry's
// order, then one or two kernel calls (the luma vertical entry lays out its
// two 8-row calls by the blocks' field arrangement).
#include "vc1/overlap.h"

#include "core/arith.h"
#include "core/common.h"
#include "qxvmd.h"

// Validates pointers and forwards overlap smoothing of one block edge to the kernels, with luma
// edges handled as two eight-line halves and chroma edges in one call. A missing pointer returns
// before any kernel runs, so nothing has been written at that point; steps are passed on
// unchecked. The destination pointer marks the edge itself: the kernels also write two rows above
// it or two samples to its left, so that space must belong to the caller. Vertical entries take
// writable sources because the filtered 16-bit values go back into them, while horizontal entries
// only read theirs.
qxvStatus qxviSmoothingChroma_HorEdge_VC1_16s8u_C1R(const qxv16s* pSrcUpper, qxv32s srcUpperStep,
                                                     const qxv16s* pSrcLower, qxv32s srcLowerStep, qxv8u* pDst,
                                                     qxv32s dstStep) {
  if (!pSrcUpper || !pSrcLower || !pDst) return qxvStatusMissingPointer;
  ownqxviSmoothingHorEdge_VC1_16s8u_C1R(pSrcUpper, srcUpperStep, pSrcLower, srcLowerStep, pDst, dstStep);
  return qxvStatusOk;
}

// Treats a 16-column edge as two independent halves. Either of bits 0 and 1 enables columns 0..7,
// and either of bits 2 and 3 enables columns 8..15. With edgeFlags = 4 only the right half is
// filtered, and with 0 the call succeeds without touching the destination.
qxvStatus qxviSmoothingLuma_HorEdge_VC1_16s8u_C1R(const qxv16s* pSrcUpper, qxv32s srcUpperStep,
                                                   const qxv16s* pSrcLower, qxv32s srcLowerStep, qxv8u* pDst,
                                                   qxv32s dstStep, qxv32u edgeFlags) {
  if (!pSrcUpper || !pSrcLower || !pDst) return qxvStatusMissingPointer;
  if (edgeFlags & 3u)
    ownqxviSmoothingHorEdge_VC1_16s8u_C1R(pSrcUpper, srcUpperStep, pSrcLower, srcLowerStep, pDst, dstStep);
  // The offset of 8 counts elements: 16 bytes in the sources but 8 bytes in the destination. A
  // 16-byte shift keeps the sources' alignment, so the right half can use aligned loads whenever
  // the left half can.
  if (edgeFlags & 12u)
    ownqxviSmoothingHorEdge_VC1_16s8u_C1R(pSrcUpper + 8, srcUpperStep, pSrcLower + 8, srcLowerStep, pDst + 8,
                                          dstStep);
  return qxvStatusOk;
}

qxvStatus qxviSmoothingChroma_VerEdge_VC1_16s8u_C1R(qxv16s* pSrcLeft, qxv32s srcLeftStep, qxv16s* pSrcRight,
                                                     qxv32s srcRightStep, qxv8u* pDst, qxv32s dstStep) {
  if (!pSrcLeft || !pSrcRight || !pDst) return qxvStatusMissingPointer;
  // Rounding mode 0 alternates R = 4, 3 down the eight rows.
  ownqxviSmoothingVerEdge_VC1_16s8u_C1R(pSrcLeft, srcLeftStep, pSrcRight, srcRightStep, pDst, dstStep, 0);
  return qxvStatusOk;
}

qxvStatus qxviSmoothingLuma_VerEdge_VC1_16s8u_C1R(qxv16s* pSrcLeft, qxv32s srcLeftStep, qxv16s* pSrcRight,
                                                   qxv32s srcRightStep, qxv8u* pDst, qxv32s dstStep,
                                                   qxv32s fieldMode, qxv32u edgeFlags) {
  if (!pSrcLeft || !pSrcRight || !pDst) return qxvStatusMissingPointer;
  // A fieldMode outside 0..3 counts as nothing to do and still reports success. Past this test,
  // modes 1..3 run both kernel calls for any non-zero edgeFlags; the separate bits matter only in
  // mode 0.
  if (edgeFlags == 0 || fieldMode < 0 || fieldMode > 3) return qxvStatusOk;
  if (fieldMode == 0) {
    if (edgeFlags & 3u)
      ownqxviSmoothingVerEdge_VC1_16s8u_C1R(pSrcLeft, srcLeftStep, pSrcRight, srcRightStep, pDst, dstStep, 0);
    // Rows 8..15 form the second half. Its rounding restarts at R = 4 on row 8, which continues
    // the alternation of the first half because 8 is even.
    if (edgeFlags & 12u)
      ownqxviSmoothingVerEdge_VC1_16s8u_C1R(ownRowPtr(pSrcLeft, srcLeftStep, 8), srcLeftStep,
                                            ownRowPtr(pSrcRight, srcRightStep, 8), srcRightStep,
                                            ownRowPtr(pDst, dstStep, 8), dstStep, 0);
    return qxvStatusOk;
  }
  // A frame-ordered block (and the destination) steps over every other row:
  // even rows in the first call, odd rows (one step on) in the second; a
  // field-ordered block gives rows 0..7, then 8..15.
  const bool leftFrame = fieldMode == 1, rightFrame = fieldMode == 2;
  // Doubling the step skips the rows of the other parity: a step of 32 becomes 64 and visits rows
  // 0, 2, .., 14. In mode 3 neither source is doubled, so both are read as field-ordered. The sum
  // wraps instead of overflowing a signed integer.
  const int32_t leftStep2 = leftFrame ? ownAddWrap32(srcLeftStep, srcLeftStep) : srcLeftStep;
  const int32_t rightStep2 = rightFrame ? ownAddWrap32(srcRightStep, srcRightStep) : srcRightStep;
  const int32_t dstStep2 = ownAddWrap32(dstStep, dstStep);
  // Rounding mode 2 fixes R = 4 for the even destination rows, and the second call uses mode 1, R
  // = 3, for the odd ones. Together they give the same 4, 3 pattern by destination row that mode 0
  // produces in a single pass.
  ownqxviSmoothingVerEdge_VC1_16s8u_C1R(pSrcLeft, leftStep2, pSrcRight, rightStep2, pDst, dstStep2, 2);
  // Start rows use the undoubled steps. In mode 1, for example, the left source starts at row 1
  // and takes every other row, the right one starts at row 8 and takes consecutive rows, and both
  // feed destination rows 1, 3, .., 15.
  ownqxviSmoothingVerEdge_VC1_16s8u_C1R(ownRowPtr(pSrcLeft, srcLeftStep, leftFrame ? 1 : 8), leftStep2,
                                        ownRowPtr(pSrcRight, srcRightStep, rightFrame ? 1 : 8), rightStep2,
                                        ownRowPtr(pDst, dstStep, 1), dstStep2, 1);
  return qxvStatusOk;
}

qxvStatus qxviSmoothingChroma_HorEdge_VC1_16s8u_P2C2R(const qxv16s* pSrcUpperU, qxv32s srcUpperUStep,
                                                       const qxv16s* pSrcLowerU, qxv32s srcLowerUStep,
                                                       const qxv16s* pSrcUpperV, qxv32s srcUpperVStep,
                                                       const qxv16s* pSrcLowerV, qxv32s srcLowerVStep, qxv8u* pDst,
                                                       qxv32s dstStep) {
  // All five pointers are tested up front, so a missing V source also prevents the U half from
  // being written.
  if (!pSrcUpperU || !pSrcLowerU || !pDst || !pSrcUpperV || !pSrcLowerV) return qxvStatusMissingPointer;
  ownqxviSmoothingHorEdge_VC1_16s8u_P2C2R(pSrcUpperU, srcUpperUStep, pSrcLowerU, srcLowerUStep, pSrcUpperV,
                                          srcUpperVStep, pSrcLowerV, srcLowerVStep, pDst, dstStep);
  return qxvStatusOk;
}

qxvStatus qxviSmoothingChroma_VerEdge_VC1_16s8u_P2C2R(qxv16s* pSrcLeftU, qxv32s srcLeftUStep, qxv16s* pSrcRightU,
                                                       qxv32s srcRightUStep, qxv16s* pSrcLeftV, qxv32s srcLeftVStep,
                                                       qxv16s* pSrcRightV, qxv32s srcRightVStep, qxv8u* pDst,
                                                       qxv32s dstStep) {
  if (!pSrcLeftU || !pSrcRightU || !pDst || !pSrcLeftV || !pSrcRightV) return qxvStatusMissingPointer;
  // A single call covers both planes, whose samples share each destination row as U, V byte pairs.
  ownqxviSmoothingVerEdge_VC1_16s8u_P2C2R(pSrcLeftU, srcLeftUStep, pSrcRightU, srcRightUStep, pSrcLeftV,
                                          srcLeftVStep, pSrcRightV, srcRightVStep, pDst, dstStep);
  return qxvStatusOk;
}
