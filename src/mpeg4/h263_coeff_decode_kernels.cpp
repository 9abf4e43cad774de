// H.263 TCOEF decoders and their decode tables, generated at compile time
// from the code lists of vlc_codes.h.
#include "mpeg4/h263_coeff_decode.h"

#include "generic/scan.h"
#include "mpeg4/byte_cursor.h"
#include "mpeg4/mpeg4_coeff_decode.h"
#include "mpeg4/vlc_codes.h"

namespace {

// The sizes follow from the index formulas over 13-bit windows: the last indices are (8191 >> 6) -
// 16 = 111, (1023 >> 3) - 32 = 95 and (191 >> 1) - 8 = 87.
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
    // The range covers both values of the sign bit. A 2-bit code of value 2 gives lo = 4096 and hi
    // = 4096 + 2048 = 6144, filling first[48] to first[79].
    const uint32_t lo = static_cast<uint32_t>(v.code) << (13 - v.length), hi = lo + (2u << (13 - len));
    for (uint32_t c = lo; c < hi; ++c) {
      // Windows 192..255 are the escape, which ownH263Code handles before it looks anything up,
      // and windows below 16 are rejected there.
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

// As constexpr objects these are built by the compiler, which rejects a code list whose fill would
// index outside an array.
constexpr H263Parts kStandard = makeParts(ownTcoefInterCodes);
constexpr H263Parts kAdvIntra = makeParts(ownTcoefAdvIntraCodes);

// Values other than 0, 1 and 2 give null, which the decoding loop takes as no scan.
const uint8_t* scanOf(int32_t scan) {
  return scan == 0 ? qxvScanZigzag : scan == 1 ? qxvScanAltVertical : scan == 2 ? qxvScanAltHorizontal : nullptr;
}

template <bool ModQuant>
QXV_INLINE qxvStatus decodeH263(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs, int32_t* pLastIndex,
                                const ownH263Tables& tables, int32_t startAtZero, int32_t scan) {
  // Runs the same loop as the reconstructing decoders, with ownStoreLevel in place of their
  // dequantising store.
  return ownDecodeCoeffsWith_H263<ModQuant>(ppStream, pBitPos, pCoeffs, pLastIndex, tables, startAtZero, scanOf(scan),
                                            ownStoreLevel{});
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
