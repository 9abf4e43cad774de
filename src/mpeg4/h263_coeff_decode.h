// H.263 coefficient decoding: TCOEF codes with the plain escape or the
// modified-quantisation escape (extended level), the advanced intra code
// table, and the 8-bit intra DC shared with H.261.
//
// Cursor and block as in mpeg4_coeff_decode.h: reads stay within 3 bytes
// past the byte holding the next unread bit; the cursor moves only on
// success. Values fit 12 bits plus sign.
#pragma once

#include <cstdint>

#include "core/common.h"

// A TCOEF table in three parts, looked up by the next 13 bits c (code and
// sign): c >= 1024 part[0][(c >> 6) - 16], c >= 256 part[1][(c >> 3) - 32],
// 192..255 the escape 0000011, c >= 16 part[2][(c >> 1) - 8], below 16 no
// code. Entry: last | (run + 1) << 8 | level << 16 | length << 24, the length
// counting the code and its sign bit (the last of them, 1 negative).
struct ownH263Tables {
  const uint32_t* part[3];
};
extern const ownH263Tables CoefDecodeTables_H263;
extern const ownH263Tables CoefDecodeTablesAdvIntra_H263;

// Inner decoders: clear the 64 coefficients, then decode from position -1
// (startAtZero 0) or 0 (startAtZero 1) with the given table; a run past 63
// fails with *pLastIndex = the previous position.
qxvStatus ownqxviDecodeCoeffs_H263(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs, int32_t* pLastIndex,
                                   const ownH263Tables& tables, int32_t startAtZero, int32_t scan);
qxvStatus ownqxviDecodeCoeffsModQuant_H263(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                           int32_t* pLastIndex, const ownH263Tables& tables, int32_t startAtZero,
                                           int32_t scan);
// The 8-bit intra DC level at the cursor: 1..254 or 128 (for 255); 0 for the
// invalid values 0 and 128. Reads p[0..1].
QXV_INLINE int32_t ownIntraDCLevel(const uint8_t* p, int32_t pos) {
  const uint32_t v = ((static_cast<uint32_t>(p[0]) << 8 | (pos ? p[1] : 0u)) >> (8 - pos)) & 0xFFu;
  return (v == 0 || v == 128) ? 0 : v == 255 ? 128 : static_cast<int32_t>(v);
}
