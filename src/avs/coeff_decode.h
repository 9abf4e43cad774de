// AVS 2-D VLC coefficient decoding of one 8x8 block (luma intra, luma inter,
// chroma) from the word read cursor (generic/bitstream.h).
//
// Codes are order-k Exp-Golomb code numbers c. c < 59 looks up a (run,
// level) pair of the current table (run 64: end of block); c >= 59 is an
// escape with run (c - 59) >> 1, a second Exp-Golomb code E of the kind's
// escape order and level E + base (negated for odd c), the base being the
// table's escape base for the run when the run is within the context's
// escape-run limit, 1 otherwise. A pair whose run would pass position 63
// ends the block after its code (and escape code) is consumed. The table
// follows the largest magnitude so far (compared as u32).
//
// Output: 64 i16 levels in raster order (the low 16 bits of each level;
// all 64 are cleared first) and the count: the number of scan positions
// covered for scan type 0, 63 for any other (bit 0 chooses the scan).
//
// Bounds: a code with M zero bits before its 1 bit and M + k + 1 > 31 is
// refused with -191 (qxvStatusBadCoefficientCode); a bit index outside
// 0..31 is refused with -193 before any read. Either way the cursor, the
// count and the block are left as at the call. Reads: through the cursor
// only, at most the word after the one holding the last bit consumed; a
// refused code reads no bit 32 or more bits past its first bit.
#pragma once

#include <cstdint>

#include "core/common.h"

// One run-level table: 64 (run, level) entries by code number, and the
// escape level base by run.
struct ownAvsVlcTable {
  struct Entry {
    uint8_t run;
    int8_t level;
  } entry[64];
  uint8_t escapeBase[32];
};

// 7 luma intra, 7 luma inter, 5 chroma tables, in that order.
extern const ownAvsVlcTable VlcTables_AVS[19];

enum class ownAvsBlockKind : int { LumaIntra = 0, LumaInter = 1, Chroma = 2 };

// The per-kind parameters: tables, the context value of each table (the
// largest magnitude of its class, 65535 for the last), each table's code
// order, the escape order and the escape-run limits by min(context, last).
struct ownAvsVlcKind {
  const ownAvsVlcTable* tables;
  int numTables;
  uint32_t context[7];
  int order[7];
  int escapeOrder;
  const uint8_t* runLimit;
  uint32_t runLimitLast;
};
extern const ownAvsVlcKind VlcKinds_AVS[3];

// First table of a kind within VlcTables_AVS.
constexpr int ownAvsVlcTableBase(ownAvsBlockKind kind) {
  return kind == ownAvsBlockKind::LumaIntra ? 0 : kind == ownAvsBlockKind::LumaInter ? 7 : 14;
}

// The decoder: no pointer checks (the exports make them).
qxvStatus ownqxviDecodeBlock_AVS(ownAvsBlockKind kind, uint32_t** ppWord, int32_t* pBit, uint32_t* pNumCoeff,
                                 int16_t* pBlock, uint32_t scanType);

// CoefScan_AVS: zigzag (0) and field (1) scans, scan position -> raster.
extern const int32_t CoefScan_AVS[2][64];
