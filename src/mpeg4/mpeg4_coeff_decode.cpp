// MPEG-4 coefficient and intra DC decoding exports: checks (pointers -8,
// bit position -193), block clearing, then one inner decoder.
#include "mpeg4/mpeg4_coeff_decode.h"

#include <cstring>

#include "generic/scan.h"
#include "mpeg4/byte_cursor.h"

namespace {

// 0 zigzag, 1 alternate vertical, 2 alternate horizontal where admitted,
// anything else no scan.
const uint8_t* scanOf(int32_t scan, bool altHorizontal) {
  if (scan == 0) return qxvScanZigzag;
  if (scan == 1) return qxvScanAltVertical;
  // The inter decoder passes false, so scan 2 falls through to null there.
  if (scan == 2 && altHorizontal) return qxvScanAltHorizontal;
  // Null is not an error: the inner decoders then store position k at index k.
  return nullptr;
}

QXV_INLINE qxvStatus checkCursor(uint8_t** ppStream, int32_t* pBitPos, const void* a, const void* b) {
  // Pointers are tested before *pBitPos is read on the next line; a failure here leaves the block
  // and cursor untouched.
  if (!ppStream || !pBitPos || !a || !b || !*ppStream) return qxvStatusMissingPointer;
  if (ownBadBitPos(*pBitPos)) return qxvStatusBadBitPosition;
  return qxvStatusOk;
}

// Clears the block, keeping coefficient 0 when the DC was decoded apart, and
// sets the start index.
QXV_INLINE void clearFrom(int16_t* pCoeffs, int32_t* pLastIndex, bool separateDC) {
  // With a separate DC, 126 bytes from index 1 are cleared and the start index 0 sends a first
  // code of run 0 to position 1. Otherwise all 128 bytes go, and start index -1 sends it to
  // position 0.
  std::memset(pCoeffs + (separateDC ? 1 : 0), 0, (separateDC ? 63 : 64) * sizeof(int16_t));
  *pLastIndex = separateDC ? 0 : -1;
}

}  // namespace

extern "C" {

QXVMD_API qxvStatus qxviDecodeCoeffsInter_MPEG4_1u16s(qxv8u** ppStream, qxv32s* pBitPos, qxv16s* pCoeffs,
                                                      qxv32s* pLastIndex, qxv32s useRVLC, qxv32s scan) {
  // Relies on qxvStatusOk being zero: any other status returns at once.
  if (const qxvStatus st = checkCursor(ppStream, pBitPos, pCoeffs, pLastIndex)) return st;
  // Must precede decoding, because the decoders write only the coded positions. A later decoding
  // error therefore leaves a partly filled block.
  clearFrom(pCoeffs, pLastIndex, false);
  const uint8_t* s = scanOf(scan, false);
  if (useRVLC) return ownqxviDecodeCoeffsRVLC_MPEG4(ppStream, pBitPos, pCoeffs, pLastIndex, CoefRVLCTableInter_MPEG4, s);
  return ownqxviDecodeCoeffsInterVLC_MPEG4(ppStream, pBitPos, pCoeffs, pLastIndex, s);
}

QXVMD_API qxvStatus qxviDecodeCoeffsIntra_MPEG4_1u16s(qxv8u** ppStream, qxv32s* pBitPos, qxv16s* pCoeffs,
                                                      qxv32s* pLastIndex, qxv32s useRVLC, qxv32s separateDC,
                                                      qxv32s scan) {
  if (const qxvStatus st = checkCursor(ppStream, pBitPos, pCoeffs, pLastIndex)) return st;
  // Also sets the start index in *pLastIndex that the intra decoders read back.
  clearFrom(pCoeffs, pLastIndex, separateDC != 0);
  const uint8_t* s = scanOf(scan, true);
  if (useRVLC) return ownqxviDecodeCoeffsRVLC_MPEG4(ppStream, pBitPos, pCoeffs, pLastIndex, CoefRVLCTableIntra_MPEG4, s);
  return ownqxviDecodeCoeffsIntraVLC_MPEG4(ppStream, pBitPos, pCoeffs, pLastIndex, s);
}

QXVMD_API qxvStatus qxviDecodeCoeffsInterRVLCBack_MPEG4_1u16s(qxv8u** ppStream, qxv32s* pBitPos, qxv16s* pCoeffs,
                                                              qxv32s* pLastIndex) {
  if (const qxvStatus st = checkCursor(ppStream, pBitPos, pCoeffs, pLastIndex)) return st;
  clearFrom(pCoeffs, pLastIndex, false);
  // Takes no scan: the coefficients come out in decoding order.
  return ownqxviDecodeCoeffsRVLCBack_MPEG4(ppStream, pBitPos, pCoeffs, pLastIndex, CoefRVLCBackTableInter_MPEG4);
}

QXVMD_API qxvStatus qxviDecodeCoeffsIntraRVLCBack_MPEG4_1u16s(qxv8u** ppStream, qxv32s* pBitPos, qxv16s* pCoeffs,
                                                              qxv32s* pLastIndex, qxv32s separateDC) {
  if (const qxvStatus st = checkCursor(ppStream, pBitPos, pCoeffs, pLastIndex)) return st;
  // The start index set here is the backward decoder's lower bound, so a separately decoded DC at
  // index 0 is not overwritten.
  clearFrom(pCoeffs, pLastIndex, separateDC != 0);
  return ownqxviDecodeCoeffsRVLCBack_MPEG4(ppStream, pBitPos, pCoeffs, pLastIndex, CoefRVLCBackTableIntra_MPEG4);
}

QXVMD_API qxvStatus qxviDecodeDCIntra_MPEG4_1u16s(qxv8u** ppStream, qxv32s* pBitPos, qxv16s* pDC,
                                                  qxv32s chromaFlag) {
  // There is one output pointer, so it fills both pointer slots of the check.
  if (const qxvStatus st = checkCursor(ppStream, pBitPos, pDC, pDC)) return st;
  return ownqxviDecodeDCIntra_MPEG4(ppStream, pBitPos, pDC, chromaFlag);
}

}  // extern "C"
