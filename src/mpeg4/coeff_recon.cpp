// Dequantising coefficient decoder exports. Checks: null pointers (-8), bit
// position (-193), then the quantiser (-192) or, for MPEG-4 TCOEF codes, a
// null specification (-8), its tag (-17) and the quantiser (-192); then one
// inner decoder. The reversible MPEG-4 path decodes first and leaves the
// specification and quantiser to the inverse quantiser.
#include "mpeg4/coeff_recon.h"

#include "generic/scan.h"
#include "mpeg4/byte_cursor.h"
#include "mpeg4/h263_coeff_decode.h"
#include "mpeg4/mpeg4_coeff_decode.h"
#include "mpeg4/mpeg4_quant.h"
#include "mpeg4/quant_spec.h"
#include "qxvmd.h"

namespace {

// The first test of every export here, made before any output is written. The pointer tests come
// first because the bit position is read through pBitPos.
QXV_INLINE qxvStatus checkCursor(uint8_t** ppStream, int32_t* pBitPos, const int16_t* pCoeffs,
                                 const int32_t* pLastIndex) {
  if (!ppStream || !pBitPos || !*ppStream || !pCoeffs || !pLastIndex) return qxvStatusMissingPointer;
  if (ownBadBitPos(*pBitPos)) return qxvStatusBadBitPosition;
  return qxvStatusOk;
}

// Adds the 1..31 range of H.261 and H.263. The MPEG-4 export calls checkCursor directly, since its
// upper QP limit depends on the specification.
QXV_INLINE qxvStatus checkCursorQP(uint8_t** ppStream, int32_t* pBitPos, const int16_t* pCoeffs,
                                   const int32_t* pLastIndex, int32_t QP) {
  if (const qxvStatus st = checkCursor(ppStream, pBitPos, pCoeffs, pLastIndex)) return st;
  return (QP < 1 || QP > 31) ? qxvStatusBadQuantiser : qxvStatusOk;
}

// Reconstructed intra DC of a valid 8-bit code (ownIntraDCLevel 1..254, 128 for 255).
QXV_INLINE int16_t intraDC(int32_t level) { return static_cast<int16_t>(8 * level); }

}  // namespace

extern "C" {

QXVMD_API qxvStatus qxviReconstructCoeffsInter_H261_1u16s(qxv8u** ppStream, qxv32s* pBitPos, qxv16s* pCoeffs,
                                                          qxv32s* pLastIndex, qxv32s QP) {
  if (const qxvStatus st = checkCursorQP(ppStream, pBitPos, pCoeffs, pLastIndex, QP)) return st;
  return ownqxviReconstructCoeffs_H261(ppStream, pBitPos, pCoeffs, pLastIndex, QP, 0);
}

QXVMD_API qxvStatus qxviReconstructCoeffsIntra_H261_1u16s(qxv8u** ppStream, qxv32s* pBitPos, qxv16s* pCoeffs,
                                                          qxv32s* pLastIndex, qxv32s QP) {
  if (const qxvStatus st = checkCursorQP(ppStream, pBitPos, pCoeffs, pLastIndex, QP)) return st;
  // The DC is read without moving the cursor, so an invalid code, reported as 0, leaves the stream
  // position as it was.
  const int32_t dc = ownIntraDCLevel(*ppStream, *pBitPos);
  if (!dc) {
    // The block is cleared whatever the DC.
    for (int i = 0; i < 64; ++i) pCoeffs[i] = 0;
    *pLastIndex = -1;
    return qxvStatusBadCoefficientCode;
  }
  // The inner decoder clears the block; the cursor moves past the DC only
  // with the whole block.
  uint8_t* p = *ppStream + 1;
  // The DC takes exactly 8 bits, so only the byte pointer advances and the bit position stays the
  // same. Working on copies keeps the caller's cursor at the DC if a later code fails.
  int32_t pos = *pBitPos;
  const qxvStatus st = ownqxviReconstructCoeffs_H261(&p, &pos, pCoeffs, pLastIndex, QP, 1);
  // Must follow the inner decoder, which clears the block and would erase the DC. It is stored
  // even when that decoder fails.
  pCoeffs[0] = intraDC(dc);
  if (st == qxvStatusOk) {
    *ppStream = p;
    *pBitPos = pos;
  }
  return st;
}

QXVMD_API qxvStatus qxviReconstructCoeffsInter_H263_1u16s(qxv8u** ppStream, qxv32s* pBitPos, qxv16s* pCoeffs,
                                                          qxv32s* pLastIndex, qxv32s QP, qxv32s modQuant) {
  if (const qxvStatus st = checkCursorQP(ppStream, pBitPos, pCoeffs, pLastIndex, QP)) return st;
  // The 0 starts the walk before position 0, so the first code may land on coefficient 0. The scan
  // is fixed to zigzag.
  return (modQuant ? ownqxviReconstructCoeffsModQuant_H263 : ownqxviReconstructCoeffs_H263)(
      ppStream, pBitPos, pCoeffs, pLastIndex, QP, 0, qxvScanZigzag);
}

QXVMD_API qxvStatus qxviReconstructCoeffsIntra_H263_1u16s(qxv8u** ppStream, qxv32s* pBitPos, qxv16s* pCoeffs,
                                                          qxv32s* pLastIndex, qxv32s codedAC, qxv32s QP,
                                                          qxv32s advIntra, qxv32s scan, qxv32s modQuant) {
  if (const qxvStatus st = checkCursorQP(ppStream, pBitPos, pCoeffs, pLastIndex, QP)) return st;
  if (advIntra) {
    // The scan argument matters only in this branch; values other than 1 and 2 mean zigzag.
    const uint8_t* s = scan == 1 ? qxvScanAltVertical : scan == 2 ? qxvScanAltHorizontal : qxvScanZigzag;
    // Coefficient 0 comes from the run-level codes here, so this path returns before the
    // fixed-length DC is read.
    return (modQuant ? ownqxviReconstructCoeffsAdvIntraModQuant_H263 : ownqxviReconstructCoeffsAdvIntra_H263)(
        ppStream, pBitPos, pCoeffs, pLastIndex, QP, 0, s);
  }
  const int32_t dc = ownIntraDCLevel(*ppStream, *pBitPos);
  // Unlike the H.261 export, this leaves the block untouched when the DC code is invalid.
  if (!dc) {
    *pLastIndex = -1;
    return qxvStatusBadCoefficientCode;
  }
  // The caller's cursor moves past the DC at once. If the AC codes then fail, the DC stays
  // consumed, whereas the H.261 export keeps the cursor in front of it.
  ++*ppStream;
  if (!codedAC) {
    // Only coefficient 0 is written.
    *pLastIndex = 0;
    pCoeffs[0] = intraDC(dc);
    return qxvStatusOk;
  }
  // The 1 starts the walk at position 0, so the first code can reach coefficient 1 at the
  // earliest.
  const qxvStatus st = (modQuant ? ownqxviReconstructCoeffsModQuant_H263 : ownqxviReconstructCoeffs_H263)(
      ppStream, pBitPos, pCoeffs, pLastIndex, QP, 1, qxvScanZigzag);
  // The inner decoder has cleared the block, so the DC goes in last, whatever the status.
  pCoeffs[0] = intraDC(dc);
  return st;
}

QXVMD_API qxvStatus qxviReconstructCoeffsInter_MPEG4_1u16s(qxv8u** ppStream, qxv32s* pBitPos, qxv16s* pCoeffs,
                                                           qxv32s* pLastIndex, qxv32s useRVLC, qxv32s scan,
                                                           const qxvQuantInvSpec* pSpec, qxv32s QP) {
  if (const qxvStatus st = checkCursor(ppStream, pBitPos, pCoeffs, pLastIndex)) return st;
  // Only 1 selects another scan; a value of 2 gives zigzag here, as in the inter encoder.
  const uint8_t* s = scan == 1 ? qxvScanAltVertical : qxvScanZigzag;
  if (useRVLC) {
    *pLastIndex = -1;
    // Positions that receive no code must hold zero, because the inverse quantiser then works on
    // the block in place.
    for (int i = 0; i < 64; ++i) pCoeffs[i] = 0;
    // A decoding failure returns before dequantisation, so the block then holds no reconstructed
    // values.
    if (const qxvStatus st =
            ownqxviDecodeCoeffsRVLC_MPEG4(ppStream, pBitPos, pCoeffs, pLastIndex, CoefRVLCTableInter_MPEG4, s))
      return st;
    // The specification and QP are checked here, after the stream has moved.
    return qxviQuantInvInter_MPEG4_16s_C1I(pCoeffs, 63, pSpec, QP);
  }
  // On this path the specification and QP are checked before anything is decoded, so a bad
  // argument leaves stream and block unchanged.
  if (!pSpec) return qxvStatusMissingPointer;
  // Yields null when the tag is not that of an inverse inter specification.
  const ownQuantInvLayout* spec = ownQuantSpecOf<ownQuantInvLayout>(pSpec, kQuantTagInvInter);
  if (!spec) return qxvStatusTagMismatch;
  // The limit is looked up by the specification's bit depth, so the tag has to be verified before
  // this line reads that field.
  if (QP < 1 || QP > QuantQPMax_MPEG4[spec->bitsPerPixel]) return qxvStatusBadQuantiser;
  // Decoding and dequantisation happen in one pass here, with no separate quantiser call as on the
  // reversible path.
  return ownqxviReconstructCoeffsInter_MPEG4(ppStream, pBitPos, pCoeffs, pLastIndex, s, *spec, QP);
}

}  // extern "C"
