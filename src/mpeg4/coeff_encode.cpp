// Coefficient and DC encoding exports: checks (pointers -8, bit position
// -193, coded count -11), then one encoder.
#include "mpeg4/coeff_encode.h"

#include "generic/scan.h"
#include "mpeg4/byte_cursor.h"

namespace {

// Shared by all the exports here. The coefficient exports reach it through checkCoeffs, and the DC
// exports call it directly. The tests run in a fixed order, so when several arguments are bad the
// pointer error is reported before the bit position error. Callers treat any nonzero status as
// failure, which works because qxvStatusOk is 0.
QXV_INLINE qxvStatus checkWriter(const void* p, uint8_t** ppStream, int32_t* pBitPos) {
  // The order of the || terms matters: *ppStream is read only once ppStream itself is known to be
  // non-null, and *pBitPos is read only after this line.
  if (!p || !ppStream || !pBitPos || !*ppStream) return qxvStatusMissingPointer;
  if (ownBadBitPos(*pBitPos)) return qxvStatusBadBitPosition;
  return qxvStatusOk;
}

QXV_INLINE qxvStatus checkCoeffs(const void* p, uint8_t** ppStream, int32_t* pBitPos, int32_t codedCount,
                                 int32_t maxCount) {
  if (const qxvStatus st = checkWriter(p, ppStream, pBitPos)) return st;
  // A count of 0 is refused, so an empty block cannot be requested here. maxCount is 64, or 63
  // when the DC is coded apart.
  if (codedCount < 1 || codedCount > maxCount) return qxvStatusRangeViolation;
  return qxvStatusOk;
}

// H.263: 0 zigzag, 1 alternate vertical, 2 alternate horizontal, other none.
const uint8_t* scanH263(int32_t scan) {
  // An unlisted value such as 3 gives null, which the encoders take as raster order. scanMPEG4
  // differs: its unlisted values fall back to zigzag.
  return scan == 0 ? qxvScanZigzag : scan == 1 ? qxvScanAltVertical : scan == 2 ? qxvScanAltHorizontal : nullptr;
}
// MPEG-4: -1 none, 1 alternate vertical, 2 alternate horizontal where
// admitted, other zigzag.
const uint8_t* scanMPEG4(int32_t scan, bool altHorizontal) {
  if (scan == -1) return nullptr;
  if (scan == 1) return qxvScanAltVertical;
  // With altHorizontal false, a scan of 2 drops through to zigzag instead of being refused.
  if (scan == 2 && altHorizontal) return qxvScanAltHorizontal;
  return qxvScanZigzag;
}

}  // namespace

extern "C" {

QXVMD_API qxvStatus qxviEncodeCoeffsInter_H261_16s1u(const qxv16s* pCoeffs, qxv8u** ppStream, qxv32s* pBitPos,
                                                     qxv32s codedCount, qxv32s scan) {
  if (const qxvStatus st = checkCoeffs(pCoeffs, ppStream, pBitPos, codedCount, 64)) return st;
  // Only -1 selects raster order; every other scan value means zigzag. The final 0 selects the
  // inter rule for the first coefficient.
  return ownqxviEncodeCoeffs_H261(pCoeffs, ppStream, pBitPos, codedCount, scan == -1 ? nullptr : qxvScanZigzag, 0);
}

QXVMD_API qxvStatus qxviEncodeCoeffsIntra_H261_16s1u(const qxv16s* pCoeffs, qxv8u** ppStream, qxv32s* pBitPos,
                                                     qxv32s codedCount, qxv32s scan) {
  if (const qxvStatus st = checkCoeffs(pCoeffs, ppStream, pBitPos, codedCount, 64)) return st;
  // The final 1 makes coefficient 0 an 8-bit DC field that uses up one of codedCount, so a count
  // of 1 writes the DC and the end of block only.
  return ownqxviEncodeCoeffs_H261(pCoeffs, ppStream, pBitPos, codedCount, scan == -1 ? nullptr : qxvScanZigzag, 1);
}

QXVMD_API qxvStatus qxviEncodeCoeffsInter_H263_16s1u(const qxv16s* pCoeffs, qxv8u** ppStream, qxv32s* pBitPos,
                                                     qxv32s codedCount, qxv32s modQuant, qxv32s scan) {
  if (const qxvStatus st = checkCoeffs(pCoeffs, ppStream, pBitPos, codedCount, 64)) return st;
  const ownRunLevelCodes& t = CoefEncodeTable_H263[0];
  // Both encoders share table, start and scan; modQuant changes only how an escaped level of
  // magnitude 128 or more is written.
  return modQuant ? ownqxviEncodeCoeffsModQuant_H263(pCoeffs, ppStream, pBitPos, codedCount, t, 0, scanH263(scan))
                  : ownqxviEncodeCoeffs_H263(pCoeffs, ppStream, pBitPos, codedCount, t, 0, scanH263(scan));
}

QXVMD_API qxvStatus qxviEncodeCoeffsIntra_H263_16s1u(const qxv16s* pCoeffs, qxv8u** ppStream, qxv32s* pBitPos,
                                                     qxv32s codedCount, qxv32s advIntra, qxv32s modQuant,
                                                     qxv32s scan) {
  if (const qxvStatus st = checkCoeffs(pCoeffs, ppStream, pBitPos, codedCount, 64)) return st;
  // Table and start must be switched together. Advanced intra codes position 0 as an ordinary
  // run-level pair. Otherwise coding starts at position 1, and the DC has to be written separately
  // with qxviEncodeDCIntra_H263.
  const ownRunLevelCodes& t = CoefEncodeTable_H263[advIntra ? 1 : 0];
  const int32_t start = advIntra ? 0 : 1;
  return modQuant ? ownqxviEncodeCoeffsModQuant_H263(pCoeffs, ppStream, pBitPos, codedCount, t, start, scanH263(scan))
                  : ownqxviEncodeCoeffs_H263(pCoeffs, ppStream, pBitPos, codedCount, t, start, scanH263(scan));
}

QXVMD_API qxvStatus qxviEncodeCoeffsInter_MPEG4_16s1u(const qxv16s* pCoeffs, qxv8u** ppStream, qxv32s* pBitPos,
                                                      qxv32s codedCount, qxv32s useRVLC, qxv32s scan) {
  if (const qxvStatus st = checkCoeffs(pCoeffs, ppStream, pBitPos, codedCount, 64)) return st;
  const uint8_t* s = scanMPEG4(scan, false);
  // The two table arrays are ordered differently: inter is index 0 for the reversible codes but
  // index 1 for the others.
  return useRVLC ? ownqxviEncodeCoeffsRVLC_MPEG4(pCoeffs, ppStream, pBitPos, codedCount, CoefRVLCEncodeTables_MPEG4[0],
                                                 0, s)
                 : ownqxviEncodeCoeffsVLC_MPEG4(pCoeffs, ppStream, pBitPos, codedCount, CoefEncodeTable_MPEG4[1], 0, s);
}

QXVMD_API qxvStatus qxviEncodeCoeffsIntra_MPEG4_16s1u(const qxv16s* pCoeffs, qxv8u** ppStream, qxv32s* pBitPos,
                                                      qxv32s codedCount, qxv32s useRVLC, qxv32s separateDC,
                                                      qxv32s scan) {
  // With a separate DC only positions 1 to 63 remain, so a count of 64 is refused.
  if (const qxvStatus st = checkCoeffs(pCoeffs, ppStream, pBitPos, codedCount, separateDC ? 63 : 64)) return st;
  const uint8_t* s = scanMPEG4(scan, true);
  const int32_t start = separateDC ? 1 : 0;
  // Intra takes index 1 of the reversible tables and index 0 of the others, the reverse of the
  // inter export.
  return useRVLC ? ownqxviEncodeCoeffsRVLC_MPEG4(pCoeffs, ppStream, pBitPos, codedCount, CoefRVLCEncodeTables_MPEG4[1],
                                                 start, s)
                 : ownqxviEncodeCoeffsVLC_MPEG4(pCoeffs, ppStream, pBitPos, codedCount, CoefEncodeTable_MPEG4[0],
                                                start, s);
}

QXVMD_API qxvStatus qxviEncodeDCIntra_H263_16s1u(qxv16s dc, qxv8u** ppStream, qxv32s* pBitPos) {
  // There is no coefficient block to test, so ppStream is passed twice to fill the first
  // parameter.
  if (const qxvStatus st = checkWriter(ppStream, ppStream, pBitPos)) return st;
  ownqxviEncodeDCIntra_H263(dc, ppStream, pBitPos);
  return qxvStatusOk;
}

QXVMD_API qxvStatus qxviEncodeDCIntra_MPEG4_16s1u(qxv16s dc, qxv8u** ppStream, qxv32s* pBitPos, qxv32s chromaFlag) {
  if (const qxvStatus st = checkWriter(ppStream, ppStream, pBitPos)) return st;
  // A magnitude beyond 4095 has no size code.
  if (dc < -4095 || dc > 4095) return qxvStatusRangeViolation;
  // Only a chromaFlag of exactly 1 selects the chroma size codes; any other value, such as 2, uses
  // luma. The limit of 4095 above needs 12 bits, the last size in the table.
  ownqxviEncodeDCIntra_MPEG4(dc, ppStream, pBitPos, chromaFlag == 1);
  return qxvStatusOk;
}

}  // extern "C"
