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
#include "mpeg4/byte_cursor.h"
#include "mpeg4/mpeg4_coeff_decode.h"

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

// One TCOEF code of `t` (with the extended escape level when ModQuant) into
// (last, run, value): kCodeRead or kCodeBad.
template <bool ModQuant>
QXV_INLINE int ownH263Code(ownByteReader& r, const ownH263Tables& t, uint32_t& last, uint32_t& run, int16_t& value) {
  const uint32_t c = r.peek(13);
  if ((c >> 6) == 3) {
    // Escape: 0000011, last, run (6), level (8, two's complement).
    r.skip(7);
    last = r.take(1);
    run = r.take(6);
    const uint32_t level = r.take(8);
    if (level == 0) return kCodeBad;
    if (level == 128) {
      if (!ModQuant) return kCodeBad;
      // Extended level: 5 low bits, then 6 high bits (signed).
      const uint32_t lo = r.take(5), hi = r.take(6);
      value = static_cast<int16_t>((static_cast<int32_t>(hi) - (hi >= 32 ? 64 : 0)) * 32 + static_cast<int32_t>(lo));
    } else {
      value = static_cast<int16_t>(static_cast<int32_t>(level) - (level >= 128 ? 256 : 0));
    }
    return kCodeRead;
  }
  if (c < 16) return kCodeBad;
  const uint32_t e = c >= 1024 ? t.part[0][(c >> 6) - 16] : c >= 256 ? t.part[1][(c >> 3) - 32] : t.part[2][(c >> 1) - 8];
  const int len = static_cast<int>(e >> 24);
  const int32_t level = static_cast<int32_t>((e >> 16) & 0xFFu);
  value = static_cast<int16_t>(((c >> (13 - len)) & 1u) ? -level : level);
  last = e & 0xFFu;
  run = ((e >> 8) & 0xFFu) - 1u;
  r.skip(len);
  return kCodeRead;
}

// Clears the 64 coefficients and runs the forward loop from position -1
// (startAtZero 0) or 0 with the given table and scan (null: none), storing
// through `store`.
template <bool ModQuant, class Store>
QXV_INLINE qxvStatus ownDecodeCoeffsWith_H263(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                              int32_t* pLastIndex, const ownH263Tables& tables, int32_t startAtZero,
                                              const uint8_t* scan, Store&& store) {
  for (int i = 0; i < 64; ++i) pCoeffs[i] = 0;
  return ownDecodeCoeffsForward(
      ppStream, pBitPos, pCoeffs, pLastIndex, scan, startAtZero ? 0 : -1, true,
      [&tables](ownByteReader& r, uint32_t& last, uint32_t& run, int16_t& value) {
        return ownH263Code<ModQuant>(r, tables, last, run, value);
      },
      store);
}
