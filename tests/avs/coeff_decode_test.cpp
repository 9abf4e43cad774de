// AVS coefficient decoding: the decoder's tables against tables built from
// the run/level listings; the three decoders against a writer of the 2-D
// VLC (random blocks at every bit offset, both scans); hand-worked streams;
// the bounds on code length and bit index; the pointer checks.
#include "avs/coeff_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/avs_ref.h"
#include "support/bitwriter.h"
#include "support/guarded.h"
#include "support/rng.h"

namespace {

namespace ref = qxvtest::avsref;
using qxvtest::BitWriter;
using qxvtest::Rng;

using DecodeFn = qxvStatus (*)(qxv32u**, qxv32s*, qxv32u*, qxv16s*, qxv32u);
const DecodeFn kDecoders[3] = {qxviDecodeLumaBlockIntra_AVS_1u16s, qxviDecodeLumaBlockInter_AVS_1u16s,
                               qxviDecodeChromaBlock_AVS_1u16s};
const char* const kKindNames[3] = {"luma intra", "luma inter", "chroma"};

TEST(CoeffDecodeAVS, TablesMatchListings) {
  for (int kind = 0; kind < 3; ++kind) {
    const auto& tabs = ref::tables(static_cast<ref::Kind>(kind));
    const ownAvsVlcKind& k = VlcKinds_AVS[kind];
    ASSERT_EQ(k.numTables, static_cast<int>(tabs.size()));
    ASSERT_EQ(k.tables, VlcTables_AVS + ownAvsVlcTableBase(static_cast<ownAvsBlockKind>(kind)));
    for (int t = 0; t < k.numTables; ++t) {
      SCOPED_TRACE(std::string(kKindNames[kind]) + " table " + std::to_string(t));
      const ownAvsVlcTable& got = k.tables[t];
      for (int c = 0; c < 64; ++c) {
        EXPECT_EQ(got.entry[c].run, tabs[t].run[c]) << c;
        EXPECT_EQ(got.entry[c].level, tabs[t].level[c]) << c;
      }
      for (int r = 0; r < 32; ++r) EXPECT_EQ(got.escapeBase[r], tabs[t].base[r]) << r;
      // The escape-run limit at the table's context is its largest run.
      const uint32_t ctx = k.context[t];
      EXPECT_EQ(k.runLimit[std::min(ctx, k.runLimitLast)], tabs[t].maxRun);
      EXPECT_EQ(k.order[t], ref::codeOrder(static_cast<ref::Kind>(kind), t));
      // The context is the largest magnitude of the table's class.
      if (t + 1 < k.numTables) {
        EXPECT_EQ(ref::tableOfMagnitude(static_cast<ref::Kind>(kind), ctx), t);
        EXPECT_EQ(ref::tableOfMagnitude(static_cast<ref::Kind>(kind), ctx + 1), t + 1);
      }
    }
    EXPECT_EQ(k.escapeOrder, ref::escapeOrder(static_cast<ref::Kind>(kind)));
  }
  // Luma intra table 1: the listing's worked entries and escape bases.
  const ownAvsVlcTable& t1 = VlcTables_AVS[1];
  EXPECT_EQ(t1.entry[0].run, 0);
  EXPECT_EQ(t1.entry[0].level, 1);
  EXPECT_EQ(t1.entry[1].level, -1);
  EXPECT_EQ(t1.entry[4].level, 2);
  EXPECT_EQ(t1.entry[8].run, 64);
  const uint8_t bases[15] = {7, 4, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2};
  EXPECT_EQ(0, std::memcmp(t1.escapeBase, bases, 15));
}

struct Decoded {
  qxvStatus st;
  std::vector<int16_t> block;
  uint32_t count;
  size_t word;
  int32_t bit;
};

Decoded decode(int kind, std::vector<uint32_t>& words, size_t startBits, uint32_t scan) {
  qxv32u* p = words.data() + startBits / 32;
  qxv32s bit = 31 - static_cast<qxv32s>(startBits % 32);
  Decoded d{qxvStatusOk, std::vector<int16_t>(64, 0x5A5A), 0xDEADu, 0, 0};
  d.st = kDecoders[kind](&p, &bit, &d.count, d.block.data(), scan);
  d.word = static_cast<size_t>(p - words.data());
  d.bit = bit;
  return d;
}

// Random levels in scan order: mostly small, some escapes, some large.
std::vector<int32_t> randomLevels(Rng& rng) {
  std::vector<int32_t> lv(64, 0);
  const int density = static_cast<int>(rng.range(0, 3));
  const int64_t bound[4] = {2, 8, 60, 32767};
  for (int i = 0; i < 64; ++i) {
    if (rng.range(0, 4) > density) continue;
    const int64_t m = rng.range(1, bound[rng.range(0, density)]);
    lv[i] = static_cast<int32_t>(rng.coin() ? m : -m);
  }
  return lv;
}

TEST(CoeffDecodeAVS, RandomBlocksRoundTripAtEveryOffset) {
  QXV_SEEDED_RNG(rng);
  for (int kind = 0; kind < 3; ++kind)
    for (uint32_t scan = 0; scan < 2; ++scan)
      for (int offset = 0; offset < 32; ++offset)
        for (int rep = 0; rep < 12; ++rep) {
          SCOPED_TRACE(std::string(kKindNames[kind]) + " scan " + std::to_string(scan) + " offset " +
                       std::to_string(offset));
          BitWriter w;
          for (int i = 0; i < offset; ++i) w.putBit(rng.coin());
          // Two blocks one after the other: the second starts wherever the
          // first ends, so block starts and codes cross word boundaries.
          const std::vector<int32_t> a = randomLevels(rng), b = randomLevels(rng);
          const int na = ref::writeBlock(w, static_cast<ref::Kind>(kind), a.data());
          const size_t mid = w.size();
          const int nb = ref::writeBlock(w, static_cast<ref::Kind>(kind), b.data());
          const size_t end = w.size();
          std::vector<uint32_t> words = w.words(1);
          const int* sc = scan ? ref::kFieldScan : ref::kZigzag;
          size_t at = static_cast<size_t>(offset);
          for (int blk = 0; blk < 2; ++blk) {
            const std::vector<int32_t>& lv = blk ? b : a;
            const Decoded d = decode(kind, words, at, scan);
            ASSERT_EQ(d.st, qxvStatusOk);
            std::vector<int16_t> want(64, 0);
            for (int s = 0; s < 64; ++s) want[sc[s]] = static_cast<int16_t>(lv[s]);
            ASSERT_EQ(d.block, want) << "block " << blk;
            ASSERT_EQ(d.count, scan ? 63u : static_cast<uint32_t>(blk ? nb : na));
            const qxvtest::StreamPos e = qxvtest::streamPosAfter(blk ? end : mid);
            ASSERT_EQ(d.word, e.word);
            ASSERT_EQ(d.bit, e.bit);
            at = mid;
          }
        }
}

struct Example {
  const char* what;
  int kind;
  std::vector<uint32_t> codes;  // (value, width) pairs of raw bits
  uint32_t scan;
  std::vector<std::pair<int, int16_t>> levels;  // raster index, level
  uint32_t count;
  size_t bits;  // consumed
};

TEST(CoeffDecodeAVS, HandWorkedStreams) {
  // Codes as (value, width): order-k Exp-Golomb written out by hand.
  const std::vector<Example> cases = {
      {"luma intra 1 0 0 0 1 1 0 0", 0, {0x8C, 8}, 0, {{0, 1}}, 1, 8},
      {"first code ends the block (luma intra 58)", 0, {0b000111110, 9}, 0, {}, 0, 9},
      {"first code ends the block (luma inter 58, order 3)", 1, {0b0001000010, 10}, 0, {}, 0, 10},
      {"first code ends the block (chroma 58)", 2, {0b000111110, 9}, 0, {}, 0, 9},
      // Luma inter table 0, code 59 (order 3: 000 1000011), E = 0 ("1"); then
      // table 4 (|L| = 4), end-of-block code 2 (order 2: 110).
      {"luma inter escape 59, E 0", 1, {0b00010000111, 11, 0b110, 3}, 0, {{0, -4}}, 1, 14},
      {"luma inter escape 60, E 0", 1, {0b00010001001, 11, 0b110, 3}, 0, {{0, 4}}, 1, 14},
      // Luma intra table 0, code 60 (order 2): 60 + 4 = 64 = 1000000b, 4 zeros
      // then 7 bits. Base for run 0 is 4. Then the end code of the level's
      // table: 8 in table 3 (01100), 6 in table 4 (01010).
      {"luma intra escape order 1: 10 gives 0", 0, {0b00001000000, 11, 0b10, 2, 0b01100, 5}, 0, {{0, 4}}, 1, 18},
      {"luma intra escape order 1: 11 gives 1", 0, {0b00001000000, 11, 0b11, 2, 0b01010, 5}, 0, {{0, 5}}, 1, 18},
      {"luma intra escape order 1: 0100 gives 2", 0, {0b00001000000, 11, 0b0100, 4, 0b01010, 5}, 0, {{0, 6}}, 1, 20},
      // Code 119 (run 30, negative): 123 = 1111011b, 4 zeros + 7 bits; run 30
      // exceeds table 0's largest run, so the base is 1; then table 1's
      // end-of-block code 8 (order 2: 01100).
      {"escape past the largest run uses base 1", 0, {0b00001111011, 11, 0b10, 2, 0b01100, 5}, 0, {{ref::kZigzag[30], -1}}, 31, 18},
      {"field scan counts 63", 0, {0x8C, 8}, 1, {{0, 1}}, 63, 8},
      {"scan type 2 uses the zigzag scan, counts 63", 0, {0b100, 3, 0b100, 3, 0b01100, 5}, 2, {{0, 1}, {1, 1}}, 63, 11},
  };
  for (const Example& ex : cases) {
    SCOPED_TRACE(ex.what);
    BitWriter w;
    for (size_t i = 0; i < ex.codes.size(); i += 2) w.put(ex.codes[i], static_cast<int>(ex.codes[i + 1]));
    std::vector<uint32_t> words = w.words(2);
    const Decoded d = decode(ex.kind, words, 0, ex.scan);
    ASSERT_EQ(d.st, qxvStatusOk);
    std::vector<int16_t> want(64, 0);
    for (auto [i, l] : ex.levels) want[i] = l;
    EXPECT_EQ(d.block, want);
    EXPECT_EQ(d.count, ex.count);
    const qxvtest::StreamPos e = qxvtest::streamPosAfter(ex.bits);
    EXPECT_EQ(d.word, e.word);
    EXPECT_EQ(d.bit, e.bit);
  }
}

TEST(CoeffDecodeAVS, SixtyFourCoefficientsThenAnyCodeEnds) {
  QXV_SEEDED_RNG(rng);
  for (int kind = 0; kind < 3; ++kind) {
    std::vector<int32_t> lv(64);
    for (int32_t& v : lv) v = rng.coin() ? 1 : -1;
    BitWriter w;
    ref::writeBlock(w, static_cast<ref::Kind>(kind), lv.data());
    // Replace the end-of-block code: rewrite without it, then code number 0.
    BitWriter v;
    // The table after 64 levels of magnitude 1 is table 1; its end code is
    // replaced by code number 0 of that table's order.
    BitWriter tail;
    ref::putExpGolomb(tail, 0, ref::codeOrder(static_cast<ref::Kind>(kind), 1));
    BitWriter endCode;
    ref::putExpGolomb(endCode, static_cast<uint32_t>(ref::tables(static_cast<ref::Kind>(kind))[1].eob),
                      ref::codeOrder(static_cast<ref::Kind>(kind), 1));
    for (size_t i = 0; i + endCode.size() < w.size(); ++i) v.putBit(w.bit(i));
    v.append(tail);
    std::vector<uint32_t> words = v.words(1);
    const Decoded d = decode(kind, words, 0, 0);
    ASSERT_EQ(d.st, qxvStatusOk);
    EXPECT_EQ(d.count, 64u);
    for (int s = 0; s < 64; ++s) EXPECT_EQ(d.block[ref::kZigzag[s]], lv[s]);
    const qxvtest::StreamPos e = qxvtest::streamPosAfter(v.size());
    EXPECT_EQ(d.word, e.word);
    EXPECT_EQ(d.bit, e.bit);
  }
}

TEST(CoeffDecodeAVS, LevelsKeepTheirLow16Bits) {
  // Luma inter table 0, code 60 (run 0, positive, base 4), E = 39996 with
  // order 0: level 40000, stored as its low 16 bits; then table 6's end
  // code 0 (order 2: 100).
  BitWriter w;
  ref::putExpGolomb(w, 60, 3);
  ref::putExpGolomb(w, 39996, 0);
  ref::putExpGolomb(w, 0, 2);
  std::vector<uint32_t> words = w.words(1);
  const Decoded d = decode(1, words, 0, 0);
  ASSERT_EQ(d.st, qxvStatusOk);
  EXPECT_EQ(d.block[0], static_cast<int16_t>(40000 - 65536));
  EXPECT_EQ(d.count, 1u);
}

TEST(CoeffDecodeAVS, OverlongCodesAndBadBitIndexAreRefused) {
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE(kKindNames[kind]);
    // One zero word at the end of a page, read from bit 31: -191 without
    // reading past it.
    for (const uint32_t first : {0u, 0x80000000u}) {
      qxvtest::GuardedSpan<uint32_t> buf(first ? 2 : 1, qxvtest::Placement::guardAfter());
      buf[0] = first;
      if (first) buf[1] = 0;
      // first != 0: code number 0 ("1" then k bits of zero), then zeros.
      qxv32u* p = buf.data();
      qxv32s bit = 31;
      qxv32u count = 77;
      int16_t block[64];
      std::fill(block, block + 64, int16_t(9));
      const qxvStatus st = kDecoders[kind](&p, &bit, &count, block, 0);
      EXPECT_EQ(st, qxvStatusBadCoefficientCode);
      EXPECT_EQ(p, buf.data());
      EXPECT_EQ(bit, 31);
      EXPECT_EQ(count, 77u);
      EXPECT_TRUE(std::all_of(block, block + 64, [](int16_t v) { return v == 9; }));
    }
    // An escape whose level code is overlong.
    {
      BitWriter w;
      ref::putExpGolomb(w, 59, ref::codeOrder(static_cast<ref::Kind>(kind), 0));
      std::vector<uint32_t> words = w.words(2);
      const Decoded d = decode(kind, words, 0, 0);
      EXPECT_EQ(d.st, qxvStatusBadCoefficientCode);
      EXPECT_EQ(d.word, 0u);
      EXPECT_EQ(d.bit, 31);
      EXPECT_EQ(d.count, 0xDEADu);
    }
    // The longest code the decoders take: M + k + 1 = 31.
    {
      const int k = ref::codeOrder(static_cast<ref::Kind>(kind), 0);
      BitWriter w;
      ref::putExpGolomb(w, (1u << 30) - (1u << k), k);  // M = 30 - k
      ASSERT_EQ(w.size(), static_cast<size_t>(2 * (30 - k) + k + 1));
      ref::putExpGolomb(w, 0, ref::escapeOrder(static_cast<ref::Kind>(kind)));
      std::vector<uint32_t> words = w.words(2);
      const Decoded d = decode(kind, words, 0, 0);
      EXPECT_EQ(d.st, qxvStatusOk);  // an escape of run > 63: ends the block
    }
    for (const qxv32s badBit : {-1, 32, INT32_MIN, INT32_MAX}) {
      uint32_t word = 0x80000000u;
      qxv32u* p = &word;
      qxv32s bit = badBit;
      qxv32u count = 77;
      int16_t block[64] = {};
      block[5] = 3;
      EXPECT_EQ(kDecoders[kind](&p, &bit, &count, block, 0), qxvStatusBadBitPosition);
      EXPECT_EQ(bit, badBit);
      EXPECT_EQ(count, 77u);
      EXPECT_EQ(block[5], 3);
    }
  }
}

TEST(CoeffDecodeAVS, PointerChecksInOrder) {
  for (int kind = 0; kind < 3; ++kind) {
    uint32_t words[2] = {0x8C000000u, 0};
    qxv32u* p = words;
    qxv32u* nullWord = nullptr;
    qxv32s bit = 31;
    qxv32u count = 5;
    int16_t block[64] = {};
    struct Case {
      qxv32u** pp;
      qxv32s* pb;
      qxv32u* pc;
      qxv16s* blk;
    };
    // Each check alone: one null argument, the others valid.
    const Case cases[] = {{nullptr, &bit, &count, block}, {&nullWord, &bit, &count, block},
                          {&p, nullptr, &count, block},   {&p, &bit, nullptr, block},
                          {&p, &bit, &count, nullptr}};
    for (const Case& c : cases) {
      EXPECT_EQ(kDecoders[kind](c.pp, c.pb, c.pc, c.blk, 0), qxvStatusMissingPointer);
      EXPECT_EQ(p, words);
      EXPECT_EQ(bit, 31);
      EXPECT_EQ(count, 5u);
      EXPECT_EQ(block[0], 0);
    }
  }
}

}  // namespace
