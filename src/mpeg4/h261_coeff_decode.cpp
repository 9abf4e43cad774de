// H.261 coefficient decoding exports: checks (pointers -8, bit position
// -193), then the inner decoder; the intra function reads its DC first.
#include "mpeg4/h261_coeff_decode.h"

#include "mpeg4/byte_cursor.h"
#include "mpeg4/h263_coeff_decode.h"

namespace {

QXV_INLINE qxvStatus checkCursor(uint8_t** ppStream, int32_t* pBitPos, const void* a, const void* b) {
  if (!ppStream || !pBitPos || !*ppStream || !a || !b) return qxvStatusMissingPointer;
  if (ownBadBitPos(*pBitPos)) return qxvStatusBadBitPosition;
  return qxvStatusOk;
}

}  // namespace

extern "C" {

QXVMD_API qxvStatus qxviDecodeCoeffsInter_H261_1u16s(qxv8u** ppStream, qxv32s* pBitPos, qxv16s* pCoeffs,
                                                     qxv32s* pLastIndex, qxv32s scan) {
  if (const qxvStatus st = checkCursor(ppStream, pBitPos, pCoeffs, pLastIndex)) return st;
  return ownqxviDecodeCoeffs_H261(ppStream, pBitPos, pCoeffs, pLastIndex, 0, scan);
}

QXVMD_API qxvStatus qxviDecodeCoeffsIntra_H261_1u16s(qxv8u** ppStream, qxv32s* pBitPos, qxv16s* pCoeffs,
                                                     qxv32s* pLastIndex, qxv32s scan) {
  if (const qxvStatus st = checkCursor(ppStream, pBitPos, pCoeffs, pLastIndex)) return st;
  const int32_t dc = ownIntraDCLevel(*ppStream, *pBitPos);
  if (!dc) {
    *pLastIndex = -1;
    return qxvStatusBadCoefficientCode;
  }
  // The DC stays consumed whatever the AC codes give.
  ++*ppStream;
  const qxvStatus st = ownqxviDecodeCoeffs_H261(ppStream, pBitPos, pCoeffs, pLastIndex, 1, scan);
  pCoeffs[0] = static_cast<int16_t>(dc);
  return st;
}

}  // extern "C"
