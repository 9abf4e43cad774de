// H.261 coefficient decoding: TCOEFF codes, the 20-bit escape, end of block
// and the first coefficient of inter blocks; the intra functions read the
// 8-bit DC first.
//
// Cursor and block as in mpeg4_coeff_decode.h: reads stay within 3 bytes
// past the byte holding the next unread bit; the cursor moves only on
// success (the intra function keeps its DC consumed).
#pragma once

#include <cstdint>

#include "core/common.h"

// Entry: run + 1, level, length (code and sign bits). End of block is
// {127, 0, 2}.
struct ownH261Entry {
  uint8_t run1;
  uint8_t level;
  uint8_t length;
};
// Lookup by the next 14 bits c: c >= 2560 first[(c >> 9) - 5], c >= 512
// second[(c >> 6) - 8], 256..511 the escape 000001, c >= 32
// third[(c >> 1) - 16], below 32 no code.
struct ownH261Table {
  ownH261Entry first[27];
  ownH261Entry second[32];
  ownH261Entry third[112];
};
extern const ownH261Table CoefDecodeTable_H261;

// Clears the block and decodes until end of block: intra 1 starts at
// position 0, otherwise at -1 with the first-coefficient rule. Scan -1 none,
// anything else zigzag. A code other than end of block that passes 63 fails
// with *pLastIndex = the previous position.
qxvStatus ownqxviDecodeCoeffs_H261(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs, int32_t* pLastIndex,
                                   int32_t intra, int32_t scan);
