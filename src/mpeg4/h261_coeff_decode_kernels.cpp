// H.261 TCOEFF decoder and its decode table, generated at compile time from
// the code list of vlc_codes.h.
#include "mpeg4/h261_coeff_decode.h"

#include "generic/scan.h"
#include "mpeg4/byte_cursor.h"
#include "mpeg4/mpeg4_coeff_decode.h"
#include "mpeg4/vlc_codes.h"

namespace {

constexpr ownH261Table makeTable() {
  ownH261Table t{};
  auto fill = [&t](uint32_t code, int bits, ownH261Entry e) {
    const uint32_t lo = code << (14 - bits), hi = (code + 1) << (14 - bits);
    for (uint32_t c = lo; c < hi; ++c) {
      if (c >= 2560)
        t.first[(c >> 9) - 5] = e;
      else if (c >= 512)
        t.second[(c >> 6) - 8] = e;
      else if (c >= 32 && c < 256)
        t.third[(c >> 1) - 16] = e;
    }
  };
  for (const ownVlcCode& v : ownTcoeffCodes_H261)
    fill(v.code, v.length, {static_cast<uint8_t>(v.run + 1), v.level, static_cast<uint8_t>(v.length + 1)});
  fill(2, 2, {127, 0, 2});  // end of block 10
  return t;
}

QXV_INLINE int h261Code(ownByteReader& r, uint32_t& run, int16_t& value) {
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

}  // namespace

constexpr ownH261Table CoefDecodeTable_H261 = makeTable();

qxvStatus ownqxviDecodeCoeffs_H261(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs, int32_t* pLastIndex,
                                   int32_t intra, int32_t scan) {
  for (int i = 0; i < 64; ++i) pCoeffs[i] = 0;
  const uint8_t* s = scan == -1 ? nullptr : qxvScanZigzag;
  int32_t k = intra ? 0 : -1;
  bool first = !intra;
  return ownDecodeCoeffsForward(ppStream, pBitPos, pCoeffs, pLastIndex, s, k, true,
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
                                  return h261Code(r, run, value);
                                });
}
