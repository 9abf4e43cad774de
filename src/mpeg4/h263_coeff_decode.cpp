// H.263 coefficient and intra DC decoding exports: checks (pointers -8, bit
// position -193), then one inner decoder.
#include "mpeg4/h263_coeff_decode.h"

#include "mpeg4/byte_cursor.h"

namespace {

QXV_INLINE qxvStatus checkCursor(uint8_t** ppStream, int32_t* pBitPos, const void* a, const void* b) {
  // ppStream is tested before *ppStream, and pBitPos before the range check below reads it, so the
  // order matters.
  if (!ppStream || !pBitPos || !*ppStream || !a || !b) return qxvStatusMissingPointer;
  if (ownBadBitPos(*pBitPos)) return qxvStatusBadBitPosition;
  return qxvStatusOk;
}

QXV_INLINE qxvStatus decode(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs, int32_t* pLastIndex,
                            const ownH263Tables& tables, int32_t startAtZero, int32_t modQuant, int32_t scan) {
  // Any nonzero modQuant selects the extended escape; with 0 an escape level of 128 is an error.
  return modQuant ? ownqxviDecodeCoeffsModQuant_H263(ppStream, pBitPos, pCoeffs, pLastIndex, tables, startAtZero, scan)
                  : ownqxviDecodeCoeffs_H263(ppStream, pBitPos, pCoeffs, pLastIndex, tables, startAtZero, scan);
}

}  // namespace

extern "C" {

QXVMD_API qxvStatus qxviDecodeCoeffsInter_H263_1u16s(qxv8u** ppStream, qxv32s* pBitPos, qxv16s* pCoeffs,
                                                     qxv32s* pLastIndex, qxv32s modQuant, qxv32s scan) {
  if (const qxvStatus st = checkCursor(ppStream, pBitPos, pCoeffs, pLastIndex)) return st;
  return decode(ppStream, pBitPos, pCoeffs, pLastIndex, CoefDecodeTables_H263, 0, modQuant, scan);
}

QXVMD_API qxvStatus qxviDecodeCoeffsIntra_H263_1u16s(qxv8u** ppStream, qxv32s* pBitPos, qxv16s* pCoeffs,
                                                     qxv32s* pLastIndex, qxv32s advIntra, qxv32s modQuant,
                                                     qxv32s scan) {
  if (const qxvStatus st = checkCursor(ppStream, pBitPos, pCoeffs, pLastIndex)) return st;
  // In advanced intra mode coefficient 0 comes from the same codes as the rest, so decoding starts
  // at position -1 and nothing has to be kept.
  if (advIntra) return decode(ppStream, pBitPos, pCoeffs, pLastIndex, CoefDecodeTablesAdvIntra_H263, 0, modQuant, scan);
  // The DC was decoded apart: coefficient 0 survives whatever the status.
  const int16_t dc = pCoeffs[0];
  const qxvStatus st = decode(ppStream, pBitPos, pCoeffs, pLastIndex, CoefDecodeTables_H263, 1, modQuant, scan);
  // The inner decoder zeroes all 64 coefficients before it reads a code, so the saved DC has to go
  // back on failure too.
  pCoeffs[0] = dc;
  return st;
}

QXVMD_API qxvStatus qxviDecodeDCIntra_H263_1u16s(qxv8u** ppStream, qxv32s* pBitPos, qxv16s* pDC) {
  // pDC fills both pointer slots of the shared check.
  if (const qxvStatus st = checkCursor(ppStream, pBitPos, pDC, pDC)) return st;
  const int32_t dc = ownIntraDCLevel(*ppStream, *pBitPos);
  // 0 marks an invalid code; *pDC and the cursor are then left as they were.
  if (!dc) return qxvStatusBadCoefficientCode;
  *pDC = static_cast<int16_t>(dc);
  // The DC takes exactly 8 bits, so the byte pointer moves and the bit position stays.
  ++*ppStream;
  return qxvStatusOk;
}

}  // extern "C"
