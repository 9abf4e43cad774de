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
#include "mpeg4/byte_cursor.h"
#include "mpeg4/mpeg4_coeff_decode.h"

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

// One TCOEFF code into (run, value): kCodeRead, kCodeEnd for end of block,
// or kCodeBad.
QXV_INLINE int ownH261Code(ownByteReader& r, uint32_t& run, int16_t& value) {
  const uint32_t c = r.peek(14);
  if ((c >> 8) == 1) {
    // Escape: 000001, run (6), level (8, two's complement).
    r.skip(6);
    run = r.take(6);
    const uint32_t level = r.take(8);
    if (level == 0 || level == 128) return kCodeBad;
    value = static_cast<int16_t>(static_cast<int32_t>(level) - (level > 128 ? 256 : 0));
    return kCodeRead;
  }
  if (c < 32) return kCodeBad;
  const ownH261Entry& e = c >= 2560 ? CoefDecodeTable_H261.first[(c >> 9) - 5]
                          : c >= 512 ? CoefDecodeTable_H261.second[(c >> 6) - 8]
                                     : CoefDecodeTable_H261.third[(c >> 1) - 16];
  r.skip(e.length);
  if (e.run1 == 127) return kCodeEnd;
  run = e.run1 - 1u;
  value = static_cast<int16_t>(((c >> (14 - e.length)) & 1u) ? -e.level : e.level);
  return kCodeRead;
}

// Clears the 64 coefficients and runs the forward loop (intra 1 from
// position 0, otherwise from -1 with the first-coefficient rule) with the
// given scan (null: none), storing through `store`.
template <class Store>
QXV_INLINE qxvStatus ownDecodeCoeffsWith_H261(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                              int32_t* pLastIndex, int32_t intra, const uint8_t* scan, Store&& store) {
  for (int i = 0; i < 64; ++i) pCoeffs[i] = 0;
  bool first = !intra;
  return ownDecodeCoeffsForward(
      ppStream, pBitPos, pCoeffs, pLastIndex, scan, intra ? 0 : -1, true,
      [&first](ownByteReader& r, uint32_t& last, uint32_t& run, int16_t& value) {
        last = 0;
        if (first) {
          first = false;
          // An inter block's first code 1s: run 0, level 1.
          const uint32_t b = r.peek(2);
          if (b >> 1) {
            r.skip(2);
            run = 0;
            value = static_cast<int16_t>((b & 1u) ? -1 : 1);
            return kCodeRead;
          }
        }
        return ownH261Code(r, run, value);
      },
      store);
}
