// MPEG-4 part 2 coefficient decoding: TCOEF codes with the three escape
// modes, reversible codes forward and backward, and the intra DC.
//
// Cursor: the byte cursor of byte_cursor.h. The decoders read at most 3
// bytes past the byte holding the next unread bit (the backward decoder at
// most 3 bytes before the byte holding the next bit it reads), and move the
// cursor only on success.
//
// Block: 64 x i16 in raster order. The inner decoders do not clear it; they
// store decoding position k at raster index scan[k] (k itself for a null
// scan; the backward decoder never scans) and write the position counter to
// *pLastIndex on success and on failure (possibly beyond 63). Levels are at
// most 12 bits plus sign, so every stored value fits i16.
#pragma once

#include <cstdint>

#include "core/common.h"
#include "mpeg4/byte_cursor.h"

// A decoded code: last (0/1), run, level (255 marks the TCOEF escape) and
// the number of bits it spans (without its sign bit).
struct ownCoefEntry {
  uint8_t last;
  uint8_t run;
  uint8_t level;
  uint8_t length;
};

// TCOEF lookup by the next 12 bits c: c >= 512 first[(c - 512) >> 5],
// c >= 128 second[(c - 128) >> 2], c >= 8 third[c - 8]; c < 8 is invalid.
struct ownTcoefTable_MPEG4 {
  ownCoefEntry first[112];
  ownCoefEntry second[96];
  ownCoefEntry third[120];
};
constexpr const ownCoefEntry& ownTcoefLookup(const ownTcoefTable_MPEG4& t, uint32_t c) {
  return c >= 512 ? t.first[(c - 512) >> 5] : c >= 128 ? t.second[(c - 128) >> 2] : t.third[c - 8];
}
extern const ownTcoefTable_MPEG4 CoefDecodeTableInter_MPEG4;
extern const ownTcoefTable_MPEG4 CoefDecodeTableIntra_MPEG4;

// LMAX[last][run]: the largest level of (last, run), 0 without codes;
// RMAX1[last][level]: one more than the largest run of (last, level), 0
// without codes. Index 0 inter, 1 intra.
struct ownEscapeLimits_MPEG4 {
  uint8_t lmax[2][64];
  uint8_t rmax1[2][32];
};
extern const ownEscapeLimits_MPEG4 EscapeLimits_MPEG4[2];

// Reversible-code lookup. first[w] by 8 bits: below 100 the index of the
// entry of a code of at most 8 bits; 100 + k a second-level slot k (1..16)
// whose table (tables[slot[k].table]) is indexed by 7 more bits and holds
// 255 (no code) or the entry's offset from slot[k].base; 255 no code. The
// length of an entry reached through a slot counts the bits beyond the 8.
// Forward: w is the next 8 bits and the 7 bits follow it; backward: w is the
// 8 bits before the sign bit and the 7 bits precede it (earliest bit most
// significant in both).
struct ownRvlcSlot {
  uint8_t base;
  uint8_t table;
};
struct ownRvlcPrefix_MPEG4 {
  uint8_t first[256];
  ownRvlcSlot slot[17];
  uint8_t tables[16][128];
};
extern const ownRvlcPrefix_MPEG4 RVLCPrefixTable_MPEG4;
extern const ownRvlcPrefix_MPEG4 RVLCBackPrefixTable_MPEG4;
// The 169 reversible-code entries in the order of one prefix table.
struct ownRvlcEntries_MPEG4 {
  ownCoefEntry e[169];
};
extern const ownRvlcEntries_MPEG4 CoefRVLCTableInter_MPEG4;
extern const ownRvlcEntries_MPEG4 CoefRVLCTableIntra_MPEG4;
extern const ownRvlcEntries_MPEG4 CoefRVLCBackTableInter_MPEG4;
extern const ownRvlcEntries_MPEG4 CoefRVLCBackTableIntra_MPEG4;

// TCOEF decoders: the inter one starts at position -1, the intra one at
// *pLastIndex (-1 or 0).
qxvStatus ownqxviDecodeCoeffsInterVLC_MPEG4(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                            int32_t* pLastIndex, const uint8_t* scan);
qxvStatus ownqxviDecodeCoeffsIntraVLC_MPEG4(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                            int32_t* pLastIndex, const uint8_t* scan);
// Forward reversible decoding from *pLastIndex with CoefRVLCTable*_MPEG4.
qxvStatus ownqxviDecodeCoeffsRVLC_MPEG4(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                        int32_t* pLastIndex, const ownRvlcEntries_MPEG4& table, const uint8_t* scan);
// Backward reversible decoding from *pLastIndex (the start index) with
// CoefRVLCBackTable*_MPEG4; the cursor addresses the block's last bit and
// ends on the sign bit of the stopping code.
qxvStatus ownqxviDecodeCoeffsRVLCBack_MPEG4(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                            int32_t* pLastIndex, const ownRvlcEntries_MPEG4& table);
// Intra DC differential (luma size codes, or chroma for chromaFlag != 0).
qxvStatus ownqxviDecodeDCIntra_MPEG4(uint8_t** ppStream, int32_t* pBitPos, int16_t* pDC, int32_t chromaFlag);

// The forward decoding loop of the MPEG-4, H.263 and H.261 coefficient
// decoders: code(reader, last, run, value) reads one code and returns
// kCodeBad, kCodeRead, or kCodeEnd for an end of block (the block is then
// complete); the value goes to position k + run + 1 until a code has
// last = 1.
// A position past 63 fails with *pLastIndex = that position, or with the
// previous position when `reportPrevious`; a bad code with the last position
// filled. The cursor is stored only on success. store(pCoeffs, index, value)
// writes each value at its raster index (plainly by default; the
// dequantising decoders reconstruct there).
inline constexpr int kCodeBad = 0, kCodeRead = 1, kCodeEnd = 2;
struct ownStoreLevel {
  QXV_INLINE void operator()(int16_t* pCoeffs, int32_t index, int16_t value) const { pCoeffs[index] = value; }
};
template <class Code, class Store = ownStoreLevel>
QXV_INLINE qxvStatus ownDecodeCoeffsForward(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                            int32_t* pLastIndex, const uint8_t* scan, int32_t k, bool reportPrevious,
                                            Code code, Store&& store = Store{}) {
  ownByteReader r = ownByteReader::load(ppStream, pBitPos);
  uint32_t last = 0, run = 0;
  int16_t value = 0;
  for (int got; (got = code(r, last, run, value)) != kCodeBad;) {
    if (got == kCodeEnd) {
      *pLastIndex = k;
      r.store(ppStream, pBitPos);
      return qxvStatusOk;
    }
    const int32_t next = k + static_cast<int32_t>(run) + 1;
    if (next >= 64) {
      *pLastIndex = reportPrevious ? k : next;
      return qxvStatusBadCoefficientCode;
    }
    k = next;
    store(pCoeffs, scan ? scan[k] : k, value);
    if (last) {
      *pLastIndex = k;
      r.store(ppStream, pBitPos);
      return qxvStatusOk;
    }
  }
  *pLastIndex = k;
  return qxvStatusBadCoefficientCode;
}

QXV_INLINE int16_t ownSignedLevel(uint32_t level, uint32_t negative) {
  return static_cast<int16_t>(negative ? -static_cast<int32_t>(level) : static_cast<int32_t>(level));
}

// One TCOEF code with its escapes into (last, run, value); false for a bad
// code.
QXV_INLINE bool ownTcoefCode_MPEG4(ownByteReader& r, const ownTcoefTable_MPEG4& t, const ownEscapeLimits_MPEG4& lim,
                                   uint32_t& last, uint32_t& run, int16_t& value) {
  uint32_t c = r.peek(12);
  if (c < 8) return false;
  const ownCoefEntry* e = &ownTcoefLookup(t, c);
  r.skip(e->length);
  if (e->level != 255) {
    last = e->last;
    run = e->run;
    value = ownSignedLevel(e->level, r.take(1));
    return true;
  }
  const uint32_t mode1 = r.take(1) == 0;
  if (mode1 || r.take(1) == 0) {
    // Modes 1 (0) and 2 (10): a regular code, level or run offset.
    c = r.peek(12);
    if (c < 8) return false;
    e = &ownTcoefLookup(t, c);
    if (e->level == 255) return false;
    r.skip(e->length);
    last = e->last;
    run = e->run;
    uint32_t level = e->level;
    if (mode1)
      level += lim.lmax[last][run];
    else
      run += lim.rmax1[last][level];
    value = ownSignedLevel(level, r.take(1));
    return true;
  }
  // Mode 3 (11): last, run, marker, 12-bit level, marker.
  last = r.take(1);
  run = r.take(6);
  if (!r.take(1)) return false;
  const uint32_t level = r.take(12);
  if (!r.take(1) || level == 0 || level == 2048) return false;
  value = static_cast<int16_t>(static_cast<int32_t>(level) - (level >= 2048 ? 4096 : 0));
  return true;
}
