// MPEG-4 TCOEF, reversible-code and intra DC decoders, and their decode
// tables, generated at compile time from the code lists of vlc_codes.h.
#include "mpeg4/mpeg4_coeff_decode.h"

#include "mpeg4/byte_cursor.h"
#include "mpeg4/vlc_codes.h"

namespace {

// ---------------------------------------------------------------------------
// Table generation.

template <int N>
constexpr ownTcoefTable_MPEG4 makeTcoefTable(const ownVlcCode (&codes)[N]) {
  ownTcoefTable_MPEG4 t{};
  // Must use the same ranges and shifts as ownTcoefLookup. Codes starting at 512 can be at most 7
  // bits long and those from 128 at most 10, or entries would overwrite each other.
  auto set = [&](uint32_t c, ownCoefEntry e) {
    if (c >= 512)
      t.first[(c - 512) >> 5] = e;
    else if (c >= 128)
      t.second[(c - 128) >> 2] = e;
    else if (c >= 8)
      t.third[c - 8] = e;
  };
  // Writes the entry for each 12-bit window that begins with the code. The 7-bit escape code 3
  // covers 96 .. 127, which is third[88 .. 119].
  auto fill = [&](uint32_t code, int len, ownCoefEntry e) {
    const uint32_t lo = code << (12 - len), hi = (code + 1) << (12 - len);
    for (uint32_t c = lo; c < hi; ++c) set(c, e);
  };
  for (const ownVlcCode& v : codes) fill(v.code, v.length, {v.last, v.run, v.level, v.length});
  // Level 255 is the mark ownTcoefCode_MPEG4 tests for, so no regular code may use it.
  fill(3, 7, {0, 0, 255, 7});  // escape 0000011
  return t;
}

template <int N>
constexpr ownEscapeLimits_MPEG4 makeLimits(const ownVlcCode (&codes)[N]) {
  ownEscapeLimits_MPEG4 l{};
  for (const ownVlcCode& v : codes) {
    if (v.level > l.lmax[v.last][v.run]) l.lmax[v.last][v.run] = v.level;
    // Holds run + 1 because escape mode 2 adds it directly: if the longest run for a level is 5, 6
    // is stored and an escaped run of 0 becomes 6.
    if (v.run + 1 > l.rmax1[v.last][v.level]) l.rmax1[v.last][v.level] = static_cast<uint8_t>(v.run + 1);
  }
  return l;
}

// The reversible codes in lookup order: codes of at most 8 bits first, then
// the longer codes grouped by slot key (ascending) and, within a group, by
// the bits beyond the key. Forward, the key is a code's first 8 bits and the
// rest follows it; backward, the key is its last 8 bits and the rest
// precedes it.
struct RvlcOrder {
  // The prefix and entry tables are both built through this order, so position n means the same
  // code in each.
  int idx[169];  // index into ownRvlcInterCodes
};
constexpr uint32_t rvKey(const ownVlcCode& c, bool back) {
  // Valid only for codes of 8 bits or more. A 10-bit word 0x2CD would split forward into key 0xB3
  // and rest 1, backward into key 0xCD and rest 2.
  return back ? (c.code & 0xFFu) : (static_cast<uint32_t>(c.code) >> (c.length - 8));
}
constexpr uint32_t rvRest(const ownVlcCode& c, bool back) {
  const int extra = c.length - 8;
  return back ? (static_cast<uint32_t>(c.code) >> 8) : (c.code & ((1u << extra) - 1u));
}
constexpr uint32_t rvSortKey(const ownVlcCode& c, bool back) {
  const uint32_t rest = rvRest(c, back);
  // The rest stays below 128, so the key dominates the comparison. Forward rests are left-aligned
  // to 7 bits so that different lengths sort in bit order; this needs lengths of at most 15.
  return (rvKey(c, back) << 8) | (back ? rest : rest << (15 - c.length));
}
constexpr RvlcOrder makeOrder(bool back) {
  RvlcOrder o{};
  int n = 0;
  for (int i = 0; i < 169; ++i)
    if (ownRvlcInterCodes.c[i].length <= 8) o.idx[n++] = i;
  // Floor for the insertion sort below, which keeps the long codes behind the short ones.
  const int shortCount = n;
  for (int i = 0; i < 169; ++i) {
    if (ownRvlcInterCodes.c[i].length <= 8) continue;
    const uint32_t key = rvSortKey(ownRvlcInterCodes.c[i], back);
    int j = n++;
    for (; j > shortCount && rvSortKey(ownRvlcInterCodes.c[o.idx[j - 1]], back) > key; --j) o.idx[j] = o.idx[j - 1];
    o.idx[j] = i;
  }
  return o;
}
constexpr RvlcOrder kForwardOrder = makeOrder(false);
constexpr RvlcOrder kBackOrder = makeOrder(true);

// Whether 7 bits x continue (forward: begin with the rest; backward: end
// with it) a code of `extra` bits beyond its key.
constexpr bool rvMatches(uint32_t x, uint32_t rest, int extra, bool back) {
  // The bits next to the key are the top ones forward and the low ones backward. For 2 extra bits,
  // forward rest 1 matches x = 32 .. 63, while backward rest 2 matches any x ending in 10.
  return back ? ((x & ((1u << extra) - 1u)) == rest) : ((x >> (7 - extra)) == rest);
}

constexpr ownRvlcPrefix_MPEG4 makePrefix(bool back) {
  const RvlcOrder& o = back ? kBackOrder : kForwardOrder;
  ownRvlcPrefix_MPEG4 t{};
  // 255 means both no code for the decoders and slot not yet made for the test below.
  for (int w = 0; w < 256; ++w) t.first[w] = 255;
  int slots = 0, tables = 0;
  for (int n = 0; n < 169; ++n) {
    const ownVlcCode& c = ownRvlcInterCodes.c[o.idx[n]];
    if (c.length <= 8) {
      for (uint32_t w = 0; w < 256; ++w) {
        // A short code claims all bytes that begin with it (forward) or end with it (backward); a
        // 5-bit code fills 8 entries.
        const bool hit = back ? ((w & ((1u << c.length) - 1u)) == c.code) : ((w >> (8 - c.length)) == c.code);
        if (hit) t.first[w] = static_cast<uint8_t>(n);
      }
      continue;
    }
    const uint32_t key = rvKey(c, back);
    // The order groups equal keys, so the first code of a group builds the slot and the others are
    // skipped.
    if (t.first[key] != 255) continue;  // slot already made
    // A new slot: its table, shared with an earlier identical one.
    ++slots;
    uint8_t table[128];
    for (int x = 0; x < 128; ++x) {
      table[x] = 255;
      // Starting at n is enough, as n is the first code of its group; the offsets m - n are thus
      // never negative.
      for (int m = n; m < 169; ++m) {
        const ownVlcCode& d = ownRvlcInterCodes.c[o.idx[m]];
        if (d.length > 8 && rvKey(d, back) == key && rvMatches(static_cast<uint32_t>(x), rvRest(d, back), d.length - 8, back))
          table[x] = static_cast<uint8_t>(m - n);
      }
    }
    int found = -1;
    // Offsets are relative to the group's base, so groups with the same pattern of rests have
    // equal tables and can share one.
    for (int k = 0; k < tables && found < 0; ++k) {
      bool same = true;
      for (int x = 0; x < 128; ++x) same = same && t.tables[k][x] == table[x];
      if (same) found = k;
    }
    if (found < 0) {
      for (int x = 0; x < 128; ++x) t.tables[tables][x] = table[x];
      found = tables++;
    }
    // slots was incremented first, so stored values start at 101 and slot 0 stays unused.
    t.first[key] = static_cast<uint8_t>(100 + slots);
    t.slot[slots] = {static_cast<uint8_t>(n), static_cast<uint8_t>(found)};
  }
  return t;
}

constexpr int findCode(const ownVlcCode (&codes)[169], const ownVlcCode& c) {
  for (int i = 0; i < 169; ++i)
    if (codes[i].code == c.code && codes[i].length == c.length) return i;
  // A missing word would make makeRvlcEntries index out of bounds, which constant evaluation
  // rejects, so the build fails.
  return -1;
}

constexpr ownRvlcEntries_MPEG4 makeRvlcEntries(const ownVlcCode (&codes)[169], bool back) {
  const RvlcOrder& o = back ? kBackOrder : kForwardOrder;
  ownRvlcEntries_MPEG4 r{};
  for (int n = 0; n < 169; ++n) {
    const ownVlcCode& word = ownRvlcInterCodes.c[o.idx[n]];
    // Matches by bit pattern and takes the meaning from the given list. This lets one prefix table
    // serve both inter and intra entries.
    const ownVlcCode& m = codes[findCode(codes, word)];
    // The decoders consume 8 bits before a second-level lookup, so an 11-bit code stores 3.
    r.e[n] = {m.last, m.run, m.level, static_cast<uint8_t>(word.length <= 8 ? word.length : word.length - 8)};
  }
  return r;
}
}  // namespace

// The extern declarations in the header give these constexpr tables external linkage.
constexpr ownTcoefTable_MPEG4 CoefDecodeTableInter_MPEG4 = makeTcoefTable(ownTcoefInterCodes);
constexpr ownTcoefTable_MPEG4 CoefDecodeTableIntra_MPEG4 = makeTcoefTable(ownTcoefIntraCodes);
constexpr ownEscapeLimits_MPEG4 EscapeLimits_MPEG4[2] = {makeLimits(ownTcoefInterCodes),
                                                         makeLimits(ownTcoefIntraCodes)};
constexpr ownRvlcPrefix_MPEG4 RVLCPrefixTable_MPEG4 = makePrefix(false);
constexpr ownRvlcPrefix_MPEG4 RVLCBackPrefixTable_MPEG4 = makePrefix(true);

constexpr ownRvlcEntries_MPEG4 CoefRVLCTableInter_MPEG4 = makeRvlcEntries(ownRvlcInterCodes.c, false);
constexpr ownRvlcEntries_MPEG4 CoefRVLCTableIntra_MPEG4 = makeRvlcEntries(ownRvlcIntraCodes.c, false);
constexpr ownRvlcEntries_MPEG4 CoefRVLCBackTableInter_MPEG4 = makeRvlcEntries(ownRvlcInterCodes.c, true);
constexpr ownRvlcEntries_MPEG4 CoefRVLCBackTableIntra_MPEG4 = makeRvlcEntries(ownRvlcIntraCodes.c, true);

static_assert(RVLCPrefixTable_MPEG4.slot[16].table < 16 && RVLCBackPrefixTable_MPEG4.slot[16].table < 16);

namespace {

// ---------------------------------------------------------------------------
// Decoders.

// One forward reversible code into (last, run, value); false for a bad code.
QXV_INLINE bool rvlcCode(ownByteReader& r, const ownRvlcEntries_MPEG4& table, uint32_t& last, uint32_t& run,
                         int16_t& value) {
  const ownRvlcPrefix_MPEG4& pre = RVLCPrefixTable_MPEG4;
  const uint32_t w = r.peek(8);
  // Five leading zero bits match neither a regular code nor the escape, whose windows are 8 .. 15.
  if (w < 8) return false;
  uint32_t level;
  if (w < 16) {
    // Escape: 00001, last, run (6), marker, level (11), marker, 0000s.
    r.skip(5);
    last = r.take(1);
    run = r.take(6);
    if (!r.take(1)) return false;
    level = r.take(11);
    // Looks at five bits but tests only the first four; the fifth is the sign, left for the shared
    // read at the end.
    if (!r.take(1) || level == 0 || (r.peek(5) >> 1) != 0) return false;
    r.skip(4);
  } else {
    const uint32_t v = pre.first[w];
    const ownCoefEntry* e;
    // Nothing has been skipped yet on this path, so the entry's length covers the whole code.
    if (v < 100) {
      e = &table.e[v];
    } else {
      if (v == 255) return false;
      // Drops the key so that peek(7) sees the following bits; the entry's length then counts only
      // those beyond the key.
      r.skip(8);
      const ownRvlcSlot s = pre.slot[v - 100];
      const uint32_t off = pre.tables[s.table][r.peek(7)];
      if (off == 255) return false;
      e = &table.e[s.base + off];
    }
    r.skip(e->length);
    last = e->last;
    run = e->run;
    level = e->level;
  }
  value = ownSignedLevel(level, r.take(1));
  return true;
}

}  // namespace

qxvStatus ownqxviDecodeCoeffsInterVLC_MPEG4(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                            int32_t* pLastIndex, const uint8_t* scan) {
  // Starts at -1 whatever *pLastIndex holds, and on overflow reports the offending position rather
  // than the previous one.
  return ownDecodeCoeffsForward(ppStream, pBitPos, pCoeffs, pLastIndex, scan, -1, false,
                                [](ownByteReader& r, uint32_t& last, uint32_t& run, int16_t& value) {
                                  return ownTcoefCode_MPEG4(r, CoefDecodeTableInter_MPEG4, EscapeLimits_MPEG4[0], last,
                                                            run, value);
                                });
}

qxvStatus ownqxviDecodeCoeffsIntraVLC_MPEG4(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                            int32_t* pLastIndex, const uint8_t* scan) {
  // *pLastIndex is an input here: 0 keeps coefficient 0 out of reach, -1 includes it.
  return ownDecodeCoeffsForward(ppStream, pBitPos, pCoeffs, pLastIndex, scan, *pLastIndex, false,
                                [](ownByteReader& r, uint32_t& last, uint32_t& run, int16_t& value) {
                                  return ownTcoefCode_MPEG4(r, CoefDecodeTableIntra_MPEG4, EscapeLimits_MPEG4[1], last,
                                                            run, value);
                                });
}

qxvStatus ownqxviDecodeCoeffsRVLC_MPEG4(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                        int32_t* pLastIndex, const ownRvlcEntries_MPEG4& table, const uint8_t* scan) {
  // Only the entry table differs between inter and intra; rvlcCode uses the same forward prefix
  // table for both.
  return ownDecodeCoeffsForward(ppStream, pBitPos, pCoeffs, pLastIndex, scan, *pLastIndex, false,
                                [&table](ownByteReader& r, uint32_t& last, uint32_t& run, int16_t& value) {
                                  return rvlcCode(r, table, last, run, value);
                                });
}

// Reads the block's codes from last to first. The number of positions is unknown until the start
// is found, so values are placed downward from position 63 and moved into place at the end. The
// caller must have cleared the block, since skipped runs are not written.
qxvStatus ownqxviDecodeCoeffsRVLCBack_MPEG4(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                            int32_t* pLastIndex, const ownRvlcEntries_MPEG4& table) {
  const ownRvlcPrefix_MPEG4& pre = RVLCBackPrefixTable_MPEG4;
  const int32_t s = *pLastIndex;
  int32_t p = 63;
  ownByteBackReader r{*ppStream, *pBitPos};
  bool first = true;
  for (;;) {
    // Kept so the cursor can be put back on this sign bit if the code turns out to belong to the
    // previous block.
    const ownByteBackReader at = r;  // the code's sign bit
    const uint32_t sign = r.peekEnding(1);
    r.back(1);
    const uint32_t w = r.peekEnding(8);
    uint32_t last, run, level;
    // Read backwards, four zeros next to the sign bit announce an escape, and the bit before them
    // must be the marker.
    if ((w & 15u) == 0) {
      // Escape, read backwards: marker, 11-bit level, marker, run, last, 00001.
      if (!(w & 16u)) break;
      r.back(5);
      // Marker in bit 11, level below it: 0x803 gives level 3.
      const uint32_t mid = r.peekEnding(12);
      if (!(mid >> 11)) break;
      level = mid & 0x7FFu;
      if (level == 0) break;
      r.back(12);
      const uint32_t head = r.peekEnding(12);
      // The top five bits must be 00001. For head = 0xC5, last is 1 and run is 5.
      if ((head >> 7) != 1) break;
      last = (head >> 6) & 1u;
      run = head & 63u;
      r.back(12);
    } else {
      const uint32_t v = pre.first[w];
      const ownCoefEntry* e;
      if (v < 100) {
        e = &table.e[v];
      } else {
        if (v == 255) break;
        r.back(8);
        const ownRvlcSlot sl = pre.slot[v - 100];
        const uint32_t off = pre.tables[sl.table][r.peekEnding(7)];
        if (off == 255) break;
        e = &table.e[sl.base + off];
      }
      r.back(e->length);
      last = e->last;
      run = e->run;
      level = e->level;
    }
    if (first) {
      // The first code read closes the block, so it must have last = 1; a later one with last = 1
      // ends the previous block.
      if (!last) break;
      first = false;
    } else if (last) {
      // The previous block's final code: stop on its sign bit.
      if (p < s) break;
      // Trace with s = -1: a run of 2 stores at 63, a run of 0 at 60, leaving p = 59. The shift is
      // 60, so 60 .. 63 move to 0 .. 3 and *pLastIndex becomes 3.
      const int32_t shift = p - s;
      // Copies upward because source and destination may overlap; descending order could overwrite
      // values not yet moved.
      for (int32_t i = p + 1; i < 64; ++i) pCoeffs[i - shift] = pCoeffs[i];
      // Clears from one past the last index, position 4 in that trace, removing the old copies.
      for (int32_t i = s + 64 - p; i < 64; ++i) pCoeffs[i] = 0;
      *pLastIndex = s + 63 - p;
      *ppStream = const_cast<uint8_t*>(at.p);
      *pBitPos = at.pos;
      return qxvStatusOk;
    }
    // No position above s is left. A run that passes s is caught by the p < s test when the block
    // ends.
    if (p <= s) break;
    pCoeffs[p] = ownSignedLevel(level, sign);
    p -= static_cast<int32_t>(run) + 1;
  }
  *pLastIndex = p;
  // The cursor is unchanged, but values already stored near the end of the block remain there.
  return qxvStatusBadCoefficientCode;
}

// Reads a size code, then that many value bits, then a marker bit for sizes above 8. The cursor is
// stored only after all of them pass.
qxvStatus ownqxviDecodeDCIntra_MPEG4(uint8_t** ppStream, int32_t* pBitPos, int16_t* pDC, int32_t chromaFlag) {
  ownByteReader r = ownByteReader::load(ppStream, pBitPos);
  const uint32_t head = r.peek(12);
  // head fits 12 bits, so a 32-bit clz counts 20 too many: 0x200 gives 22 - 20 = 2. Zero is
  // handled apart because __builtin_clz(0) is undefined.
  const int zeros = head ? __builtin_clz(head) - 20 : 12;
  int size;
  if (chromaFlag) {
    if (zeros >= 12) return qxvStatusBadCoefficientCode;
    // 11 0, 10 1, 01 2, then n zeros and a one: size n + 1.
    size = zeros == 0 ? (head >> 10 == 3 ? 0 : 1) : zeros + 1;
    r.skip(zeros == 0 ? 2 : zeros + 1);
  } else {
    // The limit is one lower than for chroma because luma adds 2 to the zero count; both branches
    // thus stop at size 12.
    if (zeros >= 11) return qxvStatusBadCoefficientCode;
    // 11 1, 10 2, 011 0, 010 3, then n zeros and a one: size n + 2.
    if (zeros == 0) {
      size = head >> 10 == 3 ? 1 : 2;
      r.skip(2);
    } else if (zeros == 1) {
      size = (head >> 9) == 3 ? 0 : 3;
      r.skip(3);
    } else {
      size = zeros + 2;
      r.skip(zeros + 1);
    }
  }
  int32_t dc = 0;
  if (size) {
    const uint32_t v = r.take(size);
    // A leading 1 means a positive value. For size 3, 101 gives 5, while 010 gives 2 - 7 = -5.
    dc = (v >> (size - 1)) ? static_cast<int32_t>(v) : static_cast<int32_t>(v) - ((1 << size) - 1);
  }
  *pDC = static_cast<int16_t>(dc);
  // *pDC is already written when a missing marker fails here, but the cursor has not moved.
  if (size > 8 && !r.take(1)) return qxvStatusBadCoefficientCode;
  r.store(ppStream, pBitPos);
  return qxvStatusOk;
}
