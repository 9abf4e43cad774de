// MPEG-4 part 2, H.263 and H.261 coefficient and intra DC encoding through
// the byte writer of byte_cursor.h.
//
// Blocks: 64 x i16 quantised levels in raster order, read in the order of
// the selected scan. Levels and DC values are written as the low bits of
// their fields (H.261 and plain H.263 escapes 8 bits, the H.263 extended
// escape 11, MPEG-4 escape mode 3 12 and the reversible escape 11 bits of
// magnitude); nothing checks their range. One call writes at most 20 bits
// per coefficient plus 2 (H.261), 33 (H.263), 30 (MPEG-4) bits per
// coefficient, or 25 bits of MPEG-4 DC; the caller provides that room.
//
// No walk passes position 63. H.263 and MPEG-4 code the first codedCount
// nonzero levels from the start position (all of them when fewer are
// present) and flag the last one coded; a block without a nonzero level
// from the start position gives -11 and writes nothing. H.261 writes its end
// of block after the codedCount-th coded level or after position 63.
#pragma once

#include <cstdint>

#include "core/common.h"

// A run-level code table: pair (last, run, level) has a code when
// run <= maxRun[last] and level <= maxLevel[last][run]; its code (with a 0
// in the sign position, the last bit) and length (sign included) are at
// base[last][run] + level - 1.
struct ownRunLevelCodes {
  int32_t maxRun[2];
  int32_t base[2][66];
  int32_t maxLevel[2][65];
  uint32_t code[169];
  uint8_t length[169];
};
QXV_INLINE bool ownHasCode(const ownRunLevelCodes& t, uint32_t last, uint32_t run, uint32_t level) {
  return static_cast<int32_t>(run) <= t.maxRun[last] && static_cast<int32_t>(level) <= t.maxLevel[last][run];
}
QXV_INLINE int32_t ownCodeIndex(const ownRunLevelCodes& t, uint32_t last, uint32_t run, uint32_t level) {
  return t.base[last][run] + static_cast<int32_t>(level) - 1;
}

// H.263: the standard table and the advanced intra table.
extern const ownRunLevelCodes CoefEncodeTable_H263[2];
// MPEG-4 TCOEF, intra then inter, with RMAX by level: the largest run of
// (last, level), -1 for none.
struct ownTcoefEncode_MPEG4 {
  ownRunLevelCodes codes;
  int8_t rmax[2][32];
};
extern const ownTcoefEncode_MPEG4 CoefEncodeTable_MPEG4[2];
// MPEG-4 reversible codes, inter then intra.
extern const ownRunLevelCodes CoefRVLCEncodeTables_MPEG4[2];

// H.261: 16-bit entries, low byte the code with its sign position, high
// byte the length; A[32 |L| + run] when 16 |L| + run - 16 < 27,
// B[|L|][run] when 2 |L| + run < 12, C[|L|] when run is 0 and |L| < 16;
// otherwise the escape.
struct ownH261Encode {
  uint16_t a[75];
  uint16_t b[6][12];
  uint16_t c[16];
};
extern const ownH261Encode CoefEncodeTable_H261;

// MPEG-4 DC size codes {code, length} by size 0..12: chroma, then luma.
struct ownCodeLength {
  uint32_t code;
  uint32_t length;
};
extern const ownCodeLength DCSizeTable_MPEG4[2][13];

// Coefficient encoders; start is the first scan position coded, scan a
// table (null for raster order). They return 0, or -11 for a block without
// a nonzero level from the start position (H.263, MPEG-4).
qxvStatus ownqxviEncodeCoeffs_H261(const int16_t* pCoeffs, uint8_t** ppStream, int32_t* pBitPos,
                                   int32_t codedCount, const uint8_t* scan, int32_t intra);
qxvStatus ownqxviEncodeCoeffs_H263(const int16_t* pCoeffs, uint8_t** ppStream, int32_t* pBitPos,
                                   int32_t codedCount, const ownRunLevelCodes& table, int32_t start,
                                   const uint8_t* scan);
qxvStatus ownqxviEncodeCoeffsModQuant_H263(const int16_t* pCoeffs, uint8_t** ppStream, int32_t* pBitPos,
                                           int32_t codedCount, const ownRunLevelCodes& table, int32_t start,
                                           const uint8_t* scan);
qxvStatus ownqxviEncodeCoeffsVLC_MPEG4(const int16_t* pCoeffs, uint8_t** ppStream, int32_t* pBitPos,
                                       int32_t codedCount, const ownTcoefEncode_MPEG4& table, int32_t start,
                                       const uint8_t* scan);
qxvStatus ownqxviEncodeCoeffsRVLC_MPEG4(const int16_t* pCoeffs, uint8_t** ppStream, int32_t* pBitPos,
                                        int32_t codedCount, const ownRunLevelCodes& table, int32_t start,
                                        const uint8_t* scan);
void ownqxviEncodeDCIntra_H263(int16_t dc, uint8_t** ppStream, int32_t* pBitPos);
// |dc| <= 4095 (the export checks); chroma selects the chroma size codes.
void ownqxviEncodeDCIntra_MPEG4(int16_t dc, uint8_t** ppStream, int32_t* pBitPos, bool chroma);
