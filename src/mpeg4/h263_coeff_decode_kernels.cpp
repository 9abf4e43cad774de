// H.263 TCOEF decoders and their decode tables, generated at compile time
// from the code lists of vlc_codes.h.
#include "mpeg4/h263_coeff_decode.h"

#include "generic/scan.h"
#include "mpeg4/byte_cursor.h"
#include "mpeg4/mpeg4_coeff_decode.h"
#include "mpeg4/vlc_codes.h"

namespace {

struct H263Parts {
  uint32_t first[112];
  uint32_t second[96];
  uint32_t third[88];
};

template <int N>
constexpr H263Parts makeParts(const ownVlcCode (&codes)[N]) {
  H263Parts t{};
  for (const ownVlcCode& v : codes) {
    const int len = v.length + 1;
    const uint32_t e = v.last | static_cast<uint32_t>(v.run + 1) << 8 | static_cast<uint32_t>(v.level) << 16 |
                       static_cast<uint32_t>(len) << 24;
    const uint32_t lo = static_cast<uint32_t>(v.code) << (13 - v.length), hi = lo + (2u << (13 - len));
    for (uint32_t c = lo; c < hi; ++c) {
      if (c >= 1024)
        t.first[(c >> 6) - 16] = e;
      else if (c >= 256)
        t.second[(c >> 3) - 32] = e;
      else if (c >= 16 && c < 192)
        t.third[(c >> 1) - 8] = e;
    }
  }
  return t;
}

constexpr H263Parts kStandard = makeParts(ownTcoefInterCodes);
constexpr H263Parts kAdvIntra = makeParts(ownTcoefAdvIntraCodes);

const uint8_t* scanOf(int32_t scan) {
  return scan == 0 ? qxvScanZigzag : scan == 1 ? qxvScanAltVertical : scan == 2 ? qxvScanAltHorizontal : nullptr;
}

template <bool ModQuant>
QXV_INLINE int h263Code(ownByteReader& r, const ownH263Tables& t, uint32_t& last, uint32_t& run, int16_t& value) {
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

template <bool ModQuant>
QXV_INLINE qxvStatus decodeH263(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs, int32_t* pLastIndex,
                                const ownH263Tables& tables, int32_t startAtZero, int32_t scan) {
  for (int i = 0; i < 64; ++i) pCoeffs[i] = 0;
  return ownDecodeCoeffsForward(ppStream, pBitPos, pCoeffs, pLastIndex, scanOf(scan), startAtZero ? 0 : -1, true,
                                [&tables](ownByteReader& r, uint32_t& last, uint32_t& run, int16_t& value) {
                                  return h263Code<ModQuant>(r, tables, last, run, value);
                                });
}

}  // namespace

constexpr ownH263Tables CoefDecodeTables_H263 = {{kStandard.first, kStandard.second, kStandard.third}};
constexpr ownH263Tables CoefDecodeTablesAdvIntra_H263 = {{kAdvIntra.first, kAdvIntra.second, kAdvIntra.third}};

qxvStatus ownqxviDecodeCoeffs_H263(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs, int32_t* pLastIndex,
                                   const ownH263Tables& tables, int32_t startAtZero, int32_t scan) {
  return decodeH263<false>(ppStream, pBitPos, pCoeffs, pLastIndex, tables, startAtZero, scan);
}

qxvStatus ownqxviDecodeCoeffsModQuant_H263(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                           int32_t* pLastIndex, const ownH263Tables& tables, int32_t startAtZero,
                                           int32_t scan) {
  return decodeH263<true>(ppStream, pBitPos, pCoeffs, pLastIndex, tables, startAtZero, scan);
}
