// Code lists from fuzz input, a structural check of built tables, and the
// two decoders run on a stream with the exact-footprint re-run.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "qxvmd.h"

namespace qxvfuzz {

// Checks every entry reachable from the sub-table at `t` (entered at level
// `level`, 0 = root): widths in range, excess below the width, links that
// lead forward and one level deeper. Returns the largest lookup total.
inline int checkTable(const uint32_t* table, int64_t t, int level, int levels) {
  const uint32_t w = table[t];
  QXVFUZZ_CHECK(w >= 1 && w <= 30);
  QXVFUZZ_CHECK(level < levels);
  int deepest = 0;
  for (int64_t s = 0; s < (int64_t{1} << w); ++s) {
    const uint32_t e = table[t + 1 + s];
    if (e & 0x80u) {
      QXVFUZZ_CHECK((e & 0xFFu) == 0x80u);
      const int64_t next = static_cast<int32_t>(e) >> 8;
      QXVFUZZ_CHECK(next > t);
      const int d = checkTable(table, next, level + 1, levels);
      deepest = d > deepest ? d : deepest;
    } else if (e != 0x00F0F101u) {  // the empty entry gives back 1 bit whatever the width
      QXVFUZZ_CHECK((e & 0xFFu) < w);
    }
  }
  return static_cast<int>(w) + deepest;
}

struct DecodeOut {
  qxvStatus st;
  int32_t value;
  int32_t run, level;
  int64_t consumed;
};

inline DecodeOut decodeOne(const uint32_t* table, uint32_t* base, size_t word, int32_t bit, bool pair) {
  qxv32u* p = base + word;
  qxv32s b = bit;
  DecodeOut o{};
  if (pair) {
    auto* run = new qxv8u(0xA5);
    auto* level = new qxv16s(0x5A5A);
    o.st = qxviDecodeHuffmanPair_1u16s(&p, &b, table, run, level);
    o.run = *run;
    o.level = *level;
    delete run;
    delete level;
  } else {
    auto* v = new qxv32s(0x5A5A5A5A);
    o.st = qxviDecodeHuffmanOne_1u32s(&p, &b, v, table);
    o.value = *v;
    delete v;
  }
  QXVFUZZ_CHECK(b >= 0 && b <= 31);
  o.consumed = bitPos(base, p, b) - bitPos(base, base + word, bit);
  return o;
}

// Decodes codes one after another from `words`; each success is repeated on
// a copy that ends one word after the code's last bit (for the one-value
// decoder's failure, after the last bit its lookups took).
inline void decodeStream(const uint32_t* table, int lookupBits, const std::vector<uint32_t>& words, int32_t startBit,
                         bool pair) {
  if (words.empty()) return;
  const size_t pad = static_cast<size_t>(lookupBits) / 32 + 2;
  ExactWords a(words, 0, words.size() + pad);
  size_t word = 0;
  int32_t bit = startBit;
  for (int call = 0; call < 64 && word < words.size(); ++call) {
    const DecodeOut o = decodeOne(table, a.p.get(), word, bit, pair);
    QXVFUZZ_CHECK(o.consumed >= 0 && o.consumed <= lookupBits);
    if (o.st != qxvStatusOk) {
      QXVFUZZ_CHECK(o.st == qxvStatusCodeNotInTable);
      if (pair) {
        QXVFUZZ_CHECK(o.consumed == 0 && o.run == 0xA5 && o.level == 0x5A5A);
        return;
      }
      QXVFUZZ_CHECK(o.value == 0xF0F1 && o.consumed > 0);
    }
    const int64_t start = bitPos(a.p.get(), a.p.get() + word, bit);
    if (o.consumed > 0) {
      const size_t need = static_cast<size_t>((start + o.consumed - 1) / 32) + 2 - word;
      ExactWords b(words, word, need);
      const DecodeOut o2 = decodeOne(table, b.p.get(), 0, bit, pair);
      QXVFUZZ_CHECK(o2.st == o.st && o2.value == o.value && o2.run == o.run && o2.level == o.level &&
                    o2.consumed == o.consumed);
    }
    if (o.consumed == 0) return;  // an empty code would not move on
    const int64_t pos = start + o.consumed;
    word = static_cast<size_t>(pos / 32);
    bit = 31 - static_cast<int32_t>(pos % 32);
  }
}

}  // namespace qxvfuzz
