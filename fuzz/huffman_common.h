// A structural check of built tables, and the two decoders run on a stream
// against the model walk, each decode repeated on an exact-footprint copy.
#pragma once

#include <climits>
#include <memory>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "qxvmd.h"

namespace qxvfuzz {

// Checks every entry reachable from the sub-table at `t` (entered at level
// `level`, 0 = root): widths in range, excess below the width, links that
// lead forward and one level deeper. Returns the largest lookup total.
QXVFUZZ_UNTRACED inline int checkTable(const uint32_t* table, int64_t t, int level, int levels) {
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

// The outputs in heap blocks of exactly their size, reused across calls.
struct DecodeOutputs {
  std::unique_ptr<qxv32s> value{new qxv32s};
  std::unique_ptr<qxv8u> run{new qxv8u};
  std::unique_ptr<qxv16s> level{new qxv16s};
};

inline DecodeOut decodeOne(const uint32_t* table, uint32_t* base, size_t word, int32_t bit, bool pair,
                           const DecodeOutputs& out) {
  qxv32u* p = base + word;
  qxv32s b = bit;
  *out.value = 0x5A5A5A5A;
  *out.run = 0xA5;
  *out.level = 0x5A5A;
  DecodeOut o{};
  o.st = pair ? qxviDecodeHuffmanPair_1u16s(&p, &b, table, out.run.get(), out.level.get())
              : qxviDecodeHuffmanOne_1u32s(&p, &b, out.value.get(), table);
  o.value = *out.value;
  o.run = *out.run;
  o.level = *out.level;
  QXVFUZZ_CHECK(b >= 0 && b <= 31);
  o.consumed = bitPos(base, p, b) - bitPos(base, base + word, bit);
  return o;
}

// Decodes codes one after another from `words`, each checked against the
// model walk (value or run and level, status, bits consumed; the pair
// decoder restores the cursor on failure, the one-value decoder leaves it
// after every lookup), and repeats each decode, failing ones included, on a
// copy of the stream that ends one word after the word in which its last
// lookup starts: a read past that look-ahead faults.
inline void decodeStream(const uint32_t* table, int lookupBits, const std::vector<uint32_t>& words, int32_t startBit,
                         bool pair) {
  if (words.empty()) return;
  const size_t pad = static_cast<size_t>(lookupBits) / 32 + 2;
  ExactWords a(words, 0, words.size() + pad);
  const StreamModel s{words};
  const DecodeOutputs out;
  size_t word = 0;
  int32_t bit = startBit;
  for (int call = 0; call < 32 && word < words.size(); ++call) {
    const int64_t start = bitPos(a.p.get(), a.p.get() + word, bit);
    const WalkModel m = walkModel(table, s, start);
    DecodeOut want{qxvStatusOk, 0x5A5A5A5A, 0xA5, 0x5A5A, 0};
    if (m.empty()) {
      want.st = qxvStatusCodeNotInTable;
      if (!pair) {
        want.value = 0xF0F1;
        want.consumed = m.end - start;
      }
    } else {
      want.consumed = m.codeEnd() - start;
      if (pair) {
        want.run = static_cast<int32_t>((m.entry >> 8) & 0xFFu);
        want.level = static_cast<int16_t>(static_cast<uint16_t>(m.entry >> 16));
      } else {
        want.value = m.payload();
      }
    }
    auto expectWanted = [&](const DecodeOut& o) {
      QXVFUZZ_CHECK(o.st == want.st && o.consumed == want.consumed && o.consumed <= lookupBits);
      QXVFUZZ_CHECK(o.value == want.value && o.run == want.run && o.level == want.level);
    };
    expectWanted(decodeOne(table, a.p.get(), word, bit, pair, out));
    ExactWords b(words, word, wordsThrough(m.lastRead, word));
    expectWanted(decodeOne(table, b.p.get(), 0, bit, pair, out));
    if (want.consumed == 0) return;  // a failing pair decode, or an empty code, would not move on
    const int64_t pos = start + want.consumed;
    word = static_cast<size_t>(pos / 32);
    bit = 31 - static_cast<int32_t>(pos % 32);
  }
}

}  // namespace qxvfuzz
