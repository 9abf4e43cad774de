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
    // A code fills each 14-bit window that begins with it: end of block, 2 bits long, spans
    // 8192..12287, which is first[11] to first[18].
    const uint32_t lo = code << (14 - bits), hi = (code + 1) << (14 - bits);
    for (uint32_t c = lo; c < hi; ++c) {
      // Windows 256..511 match no branch, since ownH261Code takes the escape before any lookup.
      if (c >= 2560)
        t.first[(c >> 9) - 5] = e;
      else if (c >= 512)
        t.second[(c >> 6) - 8] = e;
      else if (c >= 32 && c < 256)
        t.third[(c >> 1) - 16] = e;
    }
  };
  // Codes are listed without their sign bit, so both signs share one entry and the length grows by
  // one. Storing run + 1 leaves 127 free to mark end of block.
  for (const ownVlcCode& v : ownTcoeffCodes_H261)
    fill(v.code, v.length, {static_cast<uint8_t>(v.run + 1), v.level, static_cast<uint8_t>(v.length + 1)});
  fill(2, 2, {127, 0, 2});  // end of block 10
  return t;
}

}  // namespace

constexpr ownH261Table CoefDecodeTable_H261 = makeTable();

qxvStatus ownqxviDecodeCoeffs_H261(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs, int32_t* pLastIndex,
                                   int32_t intra, int32_t scan) {
  return ownDecodeCoeffsWith_H261(ppStream, pBitPos, pCoeffs, pLastIndex, intra, scan == -1 ? nullptr : qxvScanZigzag,
                                   ownStoreLevel{});
}
