// DV decode table build and free. The table is one allocated block of
// (2^b1 + 2^b2) 4-byte entries in the ownDVCodeEntry format {length, run,
// level}: part one from the first code list, part two (lengths + 4) from
// entry 2^b1 on; unfilled entries are {255, 0, 0}. No decoder reads it.
//
// Code list: word 0 low 8 bits = width b; words 1-2 not read; from word 3,
// for L = 1..b a count n (signed, n <= 0 none) and n {code, run, level}
// triples. A code of length L with bits c fills 2^(b-L) entries from
// (c << (b - L)) AND (2^b - 1); later codes overwrite earlier ones.
#pragma once

#include <cstdint>

#include "core/common.h"

// Table size in bytes for two widths, or -1 when it does not fit a positive
// i32 (widths of 32 or more included); computed in 64 bits.
constexpr int64_t ownDVTableBytes(uint32_t b1, uint32_t b2) {
  if (b1 >= 32 || b2 >= 32) return -1;
  const int64_t bytes = ((int64_t{1} << b1) + (int64_t{1} << b2)) * 4;
  return bytes > INT32_MAX ? -1 : bytes;
}
