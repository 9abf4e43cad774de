// Coefficient and DC encoders and their code tables, generated at compile
// time from the code lists of vlc_codes.h.
#include "mpeg4/coeff_encode.h"

#include "mpeg4/byte_cursor.h"
#include "mpeg4/vlc_codes.h"

namespace {

// ---------------------------------------------------------------------------
// Tables.

template <int N>
constexpr ownRunLevelCodes makeCodes(const ownVlcCode (&list)[N]) {
  // Two passes are needed: the first finds the largest run and level, and the second hands out
  // slots, whose positions depend on those maxima.
  ownRunLevelCodes t{};
  // With -1, a last value that has no codes fails the run test even for run 0.
  t.maxRun[0] = t.maxRun[1] = -1;
  for (const ownVlcCode& v : list) {
    if (v.run > t.maxRun[v.last]) t.maxRun[v.last] = v.run;
    if (v.level > t.maxLevel[v.last][v.run]) t.maxLevel[v.last][v.run] = v.level;
  }
  int n = 0;
  for (int last = 0; last < 2; ++last)
    for (int run = 0; run <= 64; ++run) {
      // Each run gets a block of maxLevel consecutive slots. If maxLevel[0][0] is 12, run 0 owns
      // slots 0 to 11 and base[0][1] is 12, so (0, 1, 1) lands at 12 + 1 - 1 = 12.
      t.base[last][run] = n;
      for (int level = 1; level <= t.maxLevel[last][run]; ++level, ++n)
        for (const ownVlcCode& v : list)
          if (v.last == last && v.run == run && v.level == level) {
            // The shift opens a zero low bit for the sign, and the length grows by one to match:
            // code 2 of length 2 is stored as 4 with length 3.
            t.code[n] = static_cast<uint32_t>(v.code) << 1;
            t.length[n] = static_cast<uint8_t>(v.length + 1);
          }
    }
  t.base[0][65] = t.base[1][65] = n;
  return t;
}

// Builds the run-level table and, from the same list, the largest run for each level, which escape
// mode 2 of the VLC encoder subtracts.
template <int N>
constexpr ownTcoefEncode_MPEG4 makeTcoef(const ownVlcCode (&list)[N]) {
  ownTcoefEncode_MPEG4 t{makeCodes(list), {}};
  // Run 0 is a valid maximum, so "no code" has to be -1 and not the zero left by initialisation.
  for (auto& r : t.rmax)
    for (int8_t& v : r) v = -1;
  for (const ownVlcCode& v : list)
    if (v.run > t.rmax[v.last][v.level]) t.rmax[v.last][v.level] = static_cast<int8_t>(v.run);
  return t;
}

// Spreads the list over three small arrays. The conditions must stay equal to those in
// ownqxviEncodeCoeffs_H261, or the encoder would look up a different slot from the one filled
// here. Slots without a code stay 0, which the encoder reads as a request for the escape.
constexpr ownH261Encode makeH261() {
  ownH261Encode t{};
  for (const ownVlcCode& v : ownTcoeffCodes_H261) {
    // A code of length n is stored with length n + 1 in the high byte, because the sign bit is
    // sent with it.
    const uint16_t e = static_cast<uint16_t>((v.length + 1) << 8 | (v.code << 1));
    const int L = v.level, run = v.run;
    // The bound keeps the index inside a[75]: level 2 with run 10 gives 32 + 10 - 16 = 26, which
    // passes, and uses the last slot, 74. Level 2 with run 11 gives 27 and moves on to b.
    if (16 * L + run - 16 < 27)
      t.a[32 * L + run] = e;
    else if (2 * L + run < 12)
      t.b[L][run] = e;
    else if (run == 0 && L < 16)
      t.c[L] = e;
  }
  // The first coefficient of an inter block codes levels 2..15 through C.
  for (const ownVlcCode& v : ownTcoeffCodes_H261)
    if (v.run == 0 && v.level >= 2) t.c[v.level] = static_cast<uint16_t>((v.length + 1) << 8 | (v.code << 1));
  return t;
}

}  // namespace

// A constexpr object would normally be local to its file; the earlier extern declarations in the
// header give these tables external linkage.
constexpr ownRunLevelCodes CoefEncodeTable_H263[2] = {makeCodes(ownTcoefInterCodes),
                                                      makeCodes(ownTcoefAdvIntraCodes)};
// Intra comes first here, whereas the reversible tables below put inter first. Callers pick by
// index, so the order must not change.
constexpr ownTcoefEncode_MPEG4 CoefEncodeTable_MPEG4[2] = {makeTcoef(ownTcoefIntraCodes),
                                                           makeTcoef(ownTcoefInterCodes)};
constexpr ownRunLevelCodes CoefRVLCEncodeTables_MPEG4[2] = {makeCodes(ownRvlcInterCodes.c),
                                                            makeCodes(ownRvlcIntraCodes.c)};
constexpr ownH261Encode CoefEncodeTable_H261 = makeH261();
constexpr ownCodeLength DCSizeTable_MPEG4[2][13] = {
    {{3, 2}, {2, 2}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {1, 10}, {1, 11}, {1, 12}},
    {{3, 3}, {3, 2}, {2, 2}, {2, 3}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {1, 10}, {1, 11}}};

namespace {

// ---------------------------------------------------------------------------
// Walking a block.

// Calls emit(run, level, last) for the nonzero levels from scan position
// `start`: the first codedCount of them, the last flagged. Returns false
// when there is none.
template <class Emit>
QXV_INLINE bool walk(const int16_t* pCoeffs, const uint8_t* scan, int32_t start, int32_t codedCount, Emit emit) {
  // One pass gathers the (run, level) pairs, then they are emitted with the
  // last one flagged.
  uint8_t runs[64];
  // 64 entries are enough because each position from start to 63 adds at most one pair. A run is
  // at most 63 and fits its byte.
  int16_t levels[64];
  int32_t n = 0;
  uint32_t run = 0;
  // Levels after the codedCount-th are never read, so a count that is too small silently shortens
  // the block.
  for (int32_t i = start; i < 64 && n < codedCount; ++i) {
    const int16_t v = pCoeffs[scan ? scan[i] : i];
    if (!v) {
      ++run;
      continue;
    }
    // The run counts zeros since the previous nonzero level or since start. Levels 5, 0, 0, -1, 0
    // give the pairs (0, 5) and (2, -1), and the second is flagged last.
    runs[n] = static_cast<uint8_t>(run);
    levels[n++] = v;
    run = 0;
  }
  // The flag is part of the code itself, so nothing can be emitted until the number of pairs is
  // known.
  for (int32_t k = 0; k < n; ++k) emit(runs[k], static_cast<int32_t>(levels[k]), k == n - 1);
  return n > 0;
}

// Walks the block into a writer at the cursor: emit(writer, run, level,
// last) per coded level; -11 and nothing written when there is none.
template <class Emit>
QXV_INLINE qxvStatus encodeBlock(const int16_t* pCoeffs, uint8_t** ppStream, int32_t* pBitPos, int32_t codedCount,
                                 int32_t start, const uint8_t* scan, Emit emit) {
  // The cursor is stored back through finish alone, and that call is skipped when the walk finds
  // no level.
  ownByteWriter w = ownByteWriter::load(ppStream, pBitPos);
  if (!walk(pCoeffs, scan, start, codedCount, [&](uint32_t run, int32_t v, bool last) { emit(w, run, v, last); }))
    return qxvStatusRangeViolation;
  w.finish(ppStream, pBitPos);
  return qxvStatusOk;
}

// The negation is done in 32 bits, so a level of -32768 gives 32768 without overflow.
QXV_INLINE uint32_t magnitude(int32_t v) { return static_cast<uint32_t>(v < 0 ? -v : v); }
QXV_INLINE uint32_t negative(int32_t v) { return v < 0 ? 1u : 0u; }

// Requires a pair that has a code, since the index is not checked here. The sign goes into the low
// bit that makeCodes left at 0.
QXV_INLINE void putCode(ownByteWriter& w, const ownRunLevelCodes& t, uint32_t last, uint32_t run, int32_t v) {
  const int32_t i = ownCodeIndex(t, last, run, magnitude(v));
  w.put(t.code[i] | negative(v), t.length[i]);
}

// ModQuant is a compile-time choice that affects only the escape; pairs with a table code are
// written identically in both versions.
template <bool ModQuant>
QXV_INLINE qxvStatus encodeH263(const int16_t* pCoeffs, uint8_t** ppStream, int32_t* pBitPos, int32_t codedCount,
                                const ownRunLevelCodes& t, int32_t start, const uint8_t* scan) {
  return encodeBlock(pCoeffs, ppStream, pBitPos, codedCount, start, scan, [&](ownByteWriter& w, uint32_t run,
                                                                               int32_t v, bool last) {
    const uint32_t mag = magnitude(v);
    if (ownHasCode(t, last, run, mag)) {
      putCode(w, t, last, run, v);
      return;
    }
    // Escape 0000011, last, run, 8-bit level; with modified quantisation
    // levels of magnitude 128 or more as 10000000, then the 5 low bits and
    // bits 10..5 of the level.
    w.put(3u << 7 | static_cast<uint32_t>(last) << 6 | run, 14);
    // The conversion keeps the two's complement bits, so masking yields the field: -1 becomes
    // 0xFF. In the extended form 200 is 6 * 32 + 8, written as 10000000, 01000, 000110.
    const uint32_t u = static_cast<uint32_t>(v);
    if (ModQuant && mag >= 128)
      w.put(128u << 11 | (u & 31u) << 6 | ((u >> 5) & 63u), 19);
    else
      w.put(u & 0xFFu, 8);
  });
}

}  // namespace

qxvStatus ownqxviEncodeCoeffs_H263(const int16_t* pCoeffs, uint8_t** ppStream, int32_t* pBitPos,
                                   int32_t codedCount, const ownRunLevelCodes& table, int32_t start,
                                   const uint8_t* scan) {
  return encodeH263<false>(pCoeffs, ppStream, pBitPos, codedCount, table, start, scan);
}

qxvStatus ownqxviEncodeCoeffsModQuant_H263(const int16_t* pCoeffs, uint8_t** ppStream, int32_t* pBitPos,
                                           int32_t codedCount, const ownRunLevelCodes& table, int32_t start,
                                           const uint8_t* scan) {
  return encodeH263<true>(pCoeffs, ppStream, pBitPos, codedCount, table, start, scan);
}

// Tries four forms in order for each pair: the plain code, the code of a reduced level, the code
// of a reduced run, and finally fixed-length fields. Each later form is reached only when the
// earlier ones cannot express the pair.
qxvStatus ownqxviEncodeCoeffsVLC_MPEG4(const int16_t* pCoeffs, uint8_t** ppStream, int32_t* pBitPos,
                                       int32_t codedCount, const ownTcoefEncode_MPEG4& table, int32_t start,
                                       const uint8_t* scan) {
  const ownRunLevelCodes& t = table.codes;
  return encodeBlock(pCoeffs, ppStream, pBitPos, codedCount, start, scan, [&](ownByteWriter& w, uint32_t run,
                                                                               int32_t v, bool last) {
    const uint32_t mag = magnitude(v);
    const bool runCoded = static_cast<int32_t>(run) <= t.maxRun[last];
    // A run beyond the table gets an LMAX of 0, and runCoded also blocks mode 1 for it.
    const uint32_t lmax = runCoded ? static_cast<uint32_t>(t.maxLevel[last][run]) : 0u;
    if (runCoded && mag <= lmax) {
      putCode(w, t, last, run, v);
      return;
    }
    // The plain code has already failed, so mag - lmax lies in 1..lmax and has a code. With an
    // LMAX of 12, level 15 is sent as the code of level 3.
    if (runCoded && mag <= 2 * lmax) {
      // Mode 1: the code of the level less LMAX.
      w.put(6u, 8);
      const int32_t i = ownCodeIndex(t, last, run, mag - lmax);
      w.put(t.code[i] | negative(v), t.length[i]);
      return;
    }
    // This test also bounds mag before it indexes rmax, which has only 32 columns.
    if (mag <= static_cast<uint32_t>(t.maxLevel[last][0])) {
      // Mode 2: the code of the run less RMAX + 1.
      const int32_t rmax = table.rmax[last][mag];
      // With an RMAX of 10, run 14 becomes 14 - 10 - 1 = 3. Runs from 11 to 21 map to 0..10;
      // beyond that r exceeds RMAX and mode 3 is used.
      const int32_t r = static_cast<int32_t>(run) - rmax - 1;
      if (r >= 0 && r <= rmax) {
        w.put(14u, 9);
        const int32_t i = ownCodeIndex(t, last, static_cast<uint32_t>(r), mag);
        w.put(t.code[i] | negative(v), t.length[i]);
        return;
      }
    }
    // Mode 3: 0000011 11, last, run, 1, 12-bit level, 1.
    w.put(15u, 9);
    // From the top: last in bit 20, run in bits 19..14, a marker in 13, the level in two's
    // complement in 12..1, and a marker in bit 0. With the 9-bit prefix that makes 30 bits.
    w.put(static_cast<uint32_t>(last) << 20 | run << 14 | 1u << 13 | (static_cast<uint32_t>(v) & 0xFFFu) << 1 | 1u,
          21);
  });
}

// Unlike the VLC encoder this has a single escape form, used for any pair without a table code.
qxvStatus ownqxviEncodeCoeffsRVLC_MPEG4(const int16_t* pCoeffs, uint8_t** ppStream, int32_t* pBitPos,
                                        int32_t codedCount, const ownRunLevelCodes& t, int32_t start,
                                        const uint8_t* scan) {
  return encodeBlock(pCoeffs, ppStream, pBitPos, codedCount, start, scan, [&](ownByteWriter& w, uint32_t run,
                                                                               int32_t v, bool last) {
    const uint32_t mag = magnitude(v);
    if (ownHasCode(t, last, run, mag)) {
      putCode(w, t, last, run, v);
      return;
    }
    // 00001, last, run, 1, 11-bit magnitude, 1, 0000, sign.
    w.put(1u << 8 | static_cast<uint32_t>(last) << 7 | run << 1 | 1u, 13);
    // The level is sent as a magnitude with the sign in the final bit, not in two's complement as
    // in the VLC escape.
    w.put((mag & 0x7FFu) << 6 | 1u << 5 | negative(v), 17);
  });
}

// Does not use walk, because H.261 closes the block with a separate code instead of a last flag.
// An inter block of zeros is therefore no error: it writes just the end of block.
qxvStatus ownqxviEncodeCoeffs_H261(const int16_t* pCoeffs, uint8_t** ppStream, int32_t* pBitPos,
                                   int32_t codedCount, const uint8_t* scan, int32_t intra) {
  const ownH261Encode& t = CoefEncodeTable_H261;
  ownByteWriter w = ownByteWriter::load(ppStream, pBitPos);
  // 20 bits: 000001, 6 bits of run, 8 low bits of the level. The writer is captured by reference
  // so that the escape continues the same stream.
  auto escape = [&w](uint32_t run, int32_t v) { w.put(1u << 14 | run << 8 | (static_cast<uint32_t>(v) & 0xFFu), 20); };
  const int32_t dc = pCoeffs[0];
  int32_t coded = 0;
  uint32_t run = 0;
  if (intra) {
    // A DC of 128 is sent as 255, the code that the intra reconstruction reads back as 128.
    w.put(dc == 128 ? 0xFFu : static_cast<uint32_t>(dc) & 0xFFu, 8);
    coded = 1;
  } else if (dc) {
    // First coefficient: 1s for level 1, else C or the escape with run 0.
    const uint32_t mag = magnitude(dc);
    // The 2-bit form belongs to the first coefficient only; after a coded level the bits 10 end
    // the block.
    if (mag == 1)
      w.put(2u | negative(dc), 2);
    else if (mag < 16)
      w.put((t.c[mag] & 0xFFu) | negative(dc), t.c[mag] >> 8);
    else
      escape(0, dc);
    coded = 1;
  } else {
    // Position 0 was a zero, so it must count towards the run of the next level.
    run = 1;
  }
  for (int32_t i = 1; i < 64 && coded < codedCount; ++i) {
    const int32_t v = pCoeffs[scan ? scan[i] : i];
    if (!v) {
      ++run;
      continue;
    }
    const uint32_t L = magnitude(v);
    uint32_t e = 0;
    // The same condition as in makeH261 with the 16 moved across: level 1 with run 26 gives 42 and
    // reads a[58].
    if (16 * L + run < 43)
      e = t.a[32 * L + run];
    else if (2 * L + run < 12)
      e = t.b[L][run];
    else if (run == 0 && L < 16)
      e = t.c[L];
    // An entry of 0 means the tables hold no code for the pair.
    if (e)
      w.put((e & 0xFFu) | negative(v), static_cast<int>(e >> 8));
    else
      escape(run, v);
    ++coded;
    run = 0;
  }
  w.put(2u, 2);  // end of block
  w.finish(ppStream, pBitPos);
  return qxvStatusOk;
}

void ownqxviEncodeDCIntra_H263(int16_t dc, uint8_t** ppStream, int32_t* pBitPos) {
  ownByteWriter w = ownByteWriter::load(ppStream, pBitPos);
  w.put(dc == 128 ? 0xFFu : static_cast<uint32_t>(dc) & 0xFFu, 8);
  w.finish(ppStream, pBitPos);
}

void ownqxviEncodeDCIntra_MPEG4(int16_t dc, uint8_t** ppStream, int32_t* pBitPos, bool chroma) {
  const uint32_t mag = magnitude(dc);
  // __builtin_clz is undefined for 0, so size 0 is set apart. The size is the bit count of the
  // magnitude: 5 gives 3, and 4095 gives 12.
  const int size = mag ? 32 - __builtin_clz(mag) : 0;
  const ownCodeLength& c = DCSizeTable_MPEG4[chroma ? 0 : 1][size];
  ownByteWriter w = ownByteWriter::load(ppStream, pBitPos);
  w.put(c.code, static_cast<int>(c.length));
  // For a negative DC the low bits of dc - 1 are the inverted magnitude: -5 gives -6, whose low
  // three bits are 010, the inverse of 101. Size 0 needs no further bits.
  if (size) w.put(static_cast<uint32_t>(dc > 0 ? dc : dc - 1), size);
  // A marker follows fields longer than 8 bits. The longest case is chroma size 12: 12 + 12 + 1 =
  // 25 bits.
  if (size > 8) w.put(1u, 1);
  w.finish(ppStream, pBitPos);
}
