// Multi-level Huffman decode tables: the builder's exact layout, its
// allocation and failure paths, and the one- and two-value decoders on
// random prefix codes at every bit offset.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/bitwriter.h"
#include "support/fake_core.h"
#include "support/guarded.h"
#include "support/rng.h"

namespace {

using qxvtest::BitWriter;
using qxvtest::GuardedSpan;
using qxvtest::Placement;

constexpr uint32_t kEmpty = 0x00F0F101u;

struct Code {
  std::string bits;  // first stream bit first
  int32_t value;     // one-value tables
  int32_t run;       // run-level tables
  int32_t level;
};

uint32_t codeValue(const std::string& bits) {
  uint32_t v = 0;
  for (char c : bits) v = (v << 1) | static_cast<uint32_t>(c == '1');
  return v;
}

// Code list in the library's format: widths, then groups by length.
std::vector<int32_t> makeList(const std::vector<int>& widths, const std::vector<Code>& codes, bool runLevel) {
  std::vector<int32_t> list{0, static_cast<int32_t>(widths.size())};
  list.insert(list.end(), widths.begin(), widths.end());
  size_t longest = 0;
  for (const auto& c : codes) longest = std::max(longest, c.bits.size());
  for (size_t l = 1; l <= longest; ++l) {
    std::vector<int32_t> group;
    for (const auto& c : codes)
      if (c.bits.size() == l) {
        group.push_back(static_cast<int32_t>(codeValue(c.bits)));
        if (runLevel) {
          group.push_back(c.run);
          group.push_back(c.level);
        } else {
          group.push_back(c.value);
        }
      }
    list.push_back(static_cast<int32_t>(group.size() / (runLevel ? 3 : 2)));
    list.insert(list.end(), group.begin(), group.end());
  }
  list.push_back(-1);
  return list;
}

struct Table {
  qxv32u* p = nullptr;
  Table() = default;
  Table(const Table&) = delete;
  ~Table() {
    if (p) qxviHuffmanTableFree_32s(p);
  }
};

// ---------------------------------------------------------------------------
// Layout

TEST(HuffmanTable, WorkedExampleWordForWord) {
  const std::vector<int32_t> list = {0, 2, 2, 2, 1, 1, 10, 1, 1, 20, 2, 1, 30, 0, 40, -1};
  qxvtest::FakeCoreScope scope;
  Table t;
  ASSERT_EQ(qxviHuffmanTableInitAlloc_32s(list.data(), &t.p), qxvStatusOk);
  const uint32_t expect[10] = {2, (5 << 8) | 0x80, (20 << 8) | 0, (10 << 8) | 1, (10 << 8) | 1,
                               2, (40 << 8) | 1,   (40 << 8) | 1, (30 << 8) | 1, (30 << 8) | 1};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(t.p[i], expect[i]) << "word " << i;
  // Scratch of 8 bytes per code, then exactly 10 words.
  const auto& req = qxvtest::fake_core::mallocRequests();
  ASSERT_EQ(req.size(), 2u);
  EXPECT_EQ(req[0], 4 * 8);
  EXPECT_EQ(req[1], 10 * 4);
  EXPECT_EQ(qxvtest::fake_core::freeCalls(), 1);

  // 0011 decodes to 30 after three bits; 1xxx to 10 after one.
  uint32_t stream[2] = {0x30000000u, 0};
  qxv32u* p = stream;
  qxv32s bit = 31, value = 0;
  EXPECT_EQ(qxviDecodeHuffmanOne_1u32s(&p, &bit, &value, t.p), qxvStatusOk);
  EXPECT_EQ(value, 30);
  EXPECT_EQ(p, stream);
  EXPECT_EQ(bit, 28);
  uint32_t ones[2] = {0xB0000000u, 0};
  p = ones;
  bit = 31;
  EXPECT_EQ(qxviDecodeHuffmanOne_1u32s(&p, &bit, &value, t.p), qxvStatusOk);
  EXPECT_EQ(value, 10);
  EXPECT_EQ(bit, 30);
}

TEST(HuffmanTable, LeafFillsAndSharedSubTable) {
  // A 1-bit code under a 4-bit root fills 8 entries with excess 3; a 4-bit
  // code fills one with excess 0; the two 6-bit codes that share the prefix
  // 0001 land in one sub-table (counted once), wherever it lies.
  const std::vector<Code> codes = {{"1", 7, 0, 0}, {"0111", -3, 0, 0}, {"000100", 5, 0, 0}, {"000111", 6, 0, 0}};
  const auto list = makeList({4, 2}, codes, false);
  qxvtest::FakeCoreScope scope;
  Table t;
  ASSERT_EQ(qxviHuffmanTableInitAlloc_32s(list.data(), &t.p), qxvStatusOk);
  EXPECT_EQ(qxvtest::fake_core::mallocRequests().back(), (1 + 16 + 1 + 4) * 4);
  for (int s = 8; s < 16; ++s) EXPECT_EQ(t.p[1 + s], (7u << 8) | 3u) << s;
  EXPECT_EQ(t.p[1 + 7], (static_cast<uint32_t>(-3) << 8) | 0u);
  EXPECT_EQ(t.p[1 + 1], (17u << 8) | 0x80u);
  EXPECT_EQ(t.p[17], 2u);
  EXPECT_EQ(t.p[18 + 0], (5u << 8) | 0u);
  EXPECT_EQ(t.p[18 + 3], (6u << 8) | 0u);
  EXPECT_EQ(t.p[18 + 1], kEmpty);
  EXPECT_EQ(t.p[1 + 0], kEmpty);
}

TEST(HuffmanTable, RunLevelLeafKeepsLowBitsOfRunAndLevel) {
  const std::vector<Code> codes = {{"1", 0, 300, -1}, {"01", 0, 254, 40000}, {"00", 0, 3, -32768}};
  const auto list = makeList({3}, codes, true);
  Table t;
  ASSERT_EQ(qxviHuffmanRunLevelTableInitAlloc_32s(list.data(), &t.p), qxvStatusOk);
  EXPECT_EQ(t.p[1 + 4], (0xFFFFu << 16) | (44u << 8) | 2u);
  struct Case {
    uint32_t word;
    int bits;
    int run;
    int level;
  } cases[] = {{0x80000000u, 1, 44, -1}, {0x40000000u, 2, 254, static_cast<int16_t>(40000)}, {0, 2, 3, -32768}};
  for (const auto& c : cases) {
    uint32_t stream[2] = {c.word, 0};
    qxv32u* p = stream;
    qxv32s bit = 31;
    qxv8u run = 0;
    qxv16s level = 0;
    EXPECT_EQ(qxviDecodeHuffmanPair_1u16s(&p, &bit, t.p, &run, &level), qxvStatusOk);
    EXPECT_EQ(run, c.run);
    EXPECT_EQ(level, c.level);
    EXPECT_EQ(bit, 31 - c.bits);
  }
}

// ---------------------------------------------------------------------------
// Failure paths

TEST(HuffmanTable, NullPointers) {
  const std::vector<int32_t> list = {0, 1, 1, 1, 1, 5, 6, -1};
  qxv32u* t = nullptr;
  for (auto build : {qxviHuffmanTableInitAlloc_32s, qxviHuffmanRunLevelTableInitAlloc_32s}) {
    EXPECT_EQ(build(nullptr, &t), qxvStatusMissingPointer);
    EXPECT_EQ(build(list.data(), nullptr), qxvStatusMissingPointer);
  }
  EXPECT_EQ(qxviHuffmanTableFree_32s(nullptr), qxvStatusMissingPointer);
}

TEST(HuffmanTable, AllocationFailures) {
  const std::vector<Code> codes = {{"1", 10, 1, 1}, {"01", 20, 2, 2}, {"001", 30, 3, 3}, {"000", 40, 4, 4}};
  // Each case: whether the list has codes, the allocation to fail (-1 none),
  // the expected allocation requests and frees.
  struct Case {
    const char* what;
    bool withCodes;
    int failAt;
    size_t requests;
    int frees;
  } cases[] = {
      {"no code", false, -1, 0, 0},
      {"scratch fails", true, 0, 1, 0},
      {"table fails", true, 1, 2, 1},
  };
  for (const auto& c : cases)
    for (bool runLevel : {false, true}) {
      SCOPED_TRACE(c.what);
      // A list without codes still has empty length groups.
      auto list = makeList({2, 2}, c.withCodes ? codes : std::vector<Code>{}, runLevel);
      if (!c.withCodes) list.insert(list.end() - 1, {0, 0, 0});
      qxvtest::FakeCoreScope scope;
      if (c.failAt >= 0) qxvtest::fake_core::failMallocAfter(c.failAt);
      qxv32u sentinel = 0;
      qxv32u* t = &sentinel;
      const auto build = runLevel ? qxviHuffmanRunLevelTableInitAlloc_32s : qxviHuffmanTableInitAlloc_32s;
      EXPECT_EQ(build(list.data(), &t), qxvStatusAllocationFailed);
      EXPECT_EQ(t, &sentinel) << "nothing is stored";
      EXPECT_EQ(qxvtest::fake_core::mallocRequests().size(), c.requests);
      if (c.requests > 0) {
        EXPECT_EQ(qxvtest::fake_core::mallocRequests()[0], 4 * 8);
      }
      EXPECT_EQ(qxvtest::fake_core::freeCalls(), c.frees);
    }
}

TEST(HuffmanTable, OversizedTablesFailBeforeAllocating) {
  // Widths of 31 or more, tables beyond an i32 byte count, and sub-tables
  // beyond what a link can name fail with -9 and never request the table.
  const std::vector<Code> one = {{"1", 1, 1, 1}, {"01", 2, 2, 2}};
  const std::vector<Code> three = {{"1", 1, 1, 1}, {"01" + std::string(30, '0'), 2, 2, 2},
                                   {"001" + std::string(29, '0'), 3, 3, 3}};
  struct Case {
    const char* what;
    std::vector<int> widths;
    const std::vector<Code>& codes;
    size_t requests;  // the scratch array only, or nothing
  } cases[] = {
      {"root width 31", {31}, one, 0},
      {"root width 32", {32}, one, 0},
      {"root width 40", {40}, one, 0},
      {"second width 31", {1, 31}, one, 0},
      {"negative width", {-3}, one, 0},
      {"zero width", {2, 0}, one, 0},
      {"root above 2^31 - 1 bytes", {29}, one, 1},
      {"root of 2^30 words", {30}, one, 1},
      {"sub-table beyond a link's reach", {22, 22}, three, 1},
  };
  for (const auto& c : cases)
    for (bool runLevel : {false, true}) {
      SCOPED_TRACE(c.what);
      const auto list = makeList(c.widths, c.codes, runLevel);
      qxvtest::FakeCoreScope scope;
      qxv32u sentinel = 0;
      qxv32u* t = &sentinel;
      const auto build = runLevel ? qxviHuffmanRunLevelTableInitAlloc_32s : qxviHuffmanTableInitAlloc_32s;
      EXPECT_EQ(build(list.data(), &t), qxvStatusAllocationFailed);
      EXPECT_EQ(t, &sentinel);
      const auto& req = qxvtest::fake_core::mallocRequests();
      EXPECT_EQ(req.size(), c.requests);
      for (int64_t r : req) EXPECT_LE(r, INT32_MAX);
      EXPECT_EQ(qxvtest::fake_core::freeCalls(), static_cast<int>(c.requests));
    }
  // Levels: none at all.
  const std::vector<int32_t> noLevels = {0, 0, 1, 1, 5, -1};
  qxv32u* t = nullptr;
  EXPECT_EQ(qxviHuffmanTableInitAlloc_32s(noLevels.data(), &t), qxvStatusAllocationFailed);
  EXPECT_EQ(t, nullptr);
}

TEST(HuffmanDecode, NullPointersInOrder) {
  const std::vector<int32_t> list = {0, 1, 1, 1, 1, 5, 6, -1};
  Table t;
  ASSERT_EQ(qxviHuffmanRunLevelTableInitAlloc_32s(list.data(), &t.p), qxvStatusOk);
  uint32_t stream[2] = {0x80000000u, 0};
  qxv32u* p = stream;
  qxv32u* nullWord = nullptr;
  qxv32s bit = 31, value = 99;
  qxv8u run = 9;
  qxv16s level = 9;
  EXPECT_EQ(qxviDecodeHuffmanOne_1u32s(nullptr, &bit, &value, t.p), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDecodeHuffmanOne_1u32s(&p, nullptr, &value, t.p), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDecodeHuffmanOne_1u32s(&p, &bit, &value, nullptr), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDecodeHuffmanOne_1u32s(&nullWord, &bit, &value, t.p), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDecodeHuffmanOne_1u32s(&p, &bit, nullptr, t.p), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDecodeHuffmanPair_1u16s(nullptr, &bit, t.p, &run, &level), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDecodeHuffmanPair_1u16s(&p, nullptr, t.p, &run, &level), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDecodeHuffmanPair_1u16s(&p, &bit, nullptr, &run, &level), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDecodeHuffmanPair_1u16s(&p, &bit, t.p, nullptr, &level), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDecodeHuffmanPair_1u16s(&p, &bit, t.p, &run, nullptr), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDecodeHuffmanPair_1u16s(&nullWord, &bit, t.p, &run, &level), qxvStatusMissingPointer);
  EXPECT_EQ(p, stream);
  EXPECT_EQ(bit, 31);
  EXPECT_EQ(value, 99);
  EXPECT_EQ(run, 9);
  EXPECT_EQ(level, 9);
}

// ---------------------------------------------------------------------------
// Random prefix codes

// A random prefix code: grows a random binary tree and takes some leaves as
// codes (so that some patterns may match no code), up to `maxLength` bits.
std::vector<Code> randomPrefixCode(qxvtest::Rng& rng, int maxLength, bool complete) {
  std::vector<std::string> open = {""};
  std::vector<std::string> leaves;
  const int target = static_cast<int>(rng.range(1, 40));
  while (!open.empty()) {
    const size_t i = static_cast<size_t>(rng.range(0, static_cast<int64_t>(open.size()) - 1));
    const std::string node = open[i];
    open.erase(open.begin() + static_cast<ptrdiff_t>(i));
    const bool split = node.empty() || (static_cast<int>(node.size()) < maxLength &&
                                        static_cast<int>(leaves.size() + open.size()) < target && rng.coin());
    if (split) {
      open.push_back(node + "0");
      open.push_back(node + "1");
    } else if (complete || rng.range(0, 5) != 0) {
      leaves.push_back(node);
    }
  }
  if (leaves.empty()) leaves.push_back(std::string(static_cast<size_t>(maxLength), '1'));
  std::vector<Code> codes;
  for (const auto& l : leaves) {
    int32_t v;
    do {
      v = static_cast<int32_t>(rng.range(-(1 << 23), (1 << 23) - 1));
    } while (v == 0xF0F1);
    int32_t run, level;
    do {
      run = static_cast<int32_t>(rng.range(0, 255));
      level = static_cast<int32_t>(rng.range(-32768, 32767));
    } while (run == 241 && level == 240);
    codes.push_back({l, v, run, level});
  }
  return codes;
}

std::vector<int> randomWidths(qxvtest::Rng& rng, int levels, int longest) {
  // `levels` widths of at least 1 that add up to at least `longest`.
  std::vector<int> w(static_cast<size_t>(levels), 1);
  int sum = levels;
  while (sum < longest) {
    ++w[static_cast<size_t>(rng.range(0, levels - 1))];
    ++sum;
  }
  const int extra = static_cast<int>(rng.range(0, 3));
  for (int i = 0; i < extra; ++i) ++w[static_cast<size_t>(rng.range(0, levels - 1))];
  return w;
}

// Total width of the lookups a walk makes for a pattern that matches no
// code: it goes one level deeper for as long as its first c(k) bits begin a
// code longer than c(k).
size_t widthsVisited(const std::vector<Code>& codes, const std::vector<int>& widths, const std::string& pattern) {
  size_t c = 0;
  for (size_t k = 0; k < widths.size(); ++k) {
    c += static_cast<size_t>(widths[k]);
    bool deeper = false;
    for (const auto& code : codes)
      deeper = deeper || (code.bits.size() > c && code.bits.compare(0, c, pattern, 0, c) == 0);
    if (!deeper || k + 1 == widths.size()) return c;
  }
  return c;
}

TEST(HuffmanDecode, RandomPrefixCodesAtEveryOffset) {
  QXV_SEEDED_RNG(rng);
  for (int trial = 0; trial < 60; ++trial) {
    const int levels = static_cast<int>(rng.range(1, 4));
    const int maxLength = static_cast<int>(rng.range(1, 20));
    const auto codes = randomPrefixCode(rng, maxLength, rng.coin());
    size_t longest = 0;
    for (const auto& c : codes) longest = std::max(longest, c.bits.size());
    const auto widths = randomWidths(rng, levels, static_cast<int>(longest));
    SCOPED_TRACE(::testing::Message() << "trial " << trial << ", " << codes.size() << " codes, " << levels
                                      << " levels, root width " << widths[0]);
    Table one, pair;
    ASSERT_EQ(qxviHuffmanTableInitAlloc_32s(makeList(widths, codes, false).data(), &one.p), qxvStatusOk);
    ASSERT_EQ(qxviHuffmanRunLevelTableInitAlloc_32s(makeList(widths, codes, true).data(), &pair.p), qxvStatusOk);
    int total = 0;
    for (int w : widths) total += w;

    // Every code, then a few patterns that match none, at each offset.
    std::vector<std::string> patterns;
    for (const auto& c : codes) patterns.push_back(c.bits);
    for (int i = 0; i < 6; ++i) {
      std::string s;
      for (int b = 0; b < total; ++b) s += rng.coin() ? '1' : '0';
      patterns.push_back(s);
    }
    for (const auto& pattern : patterns) {
      const Code* match = nullptr;
      for (const auto& c : codes)
        if (pattern.compare(0, c.bits.size(), c.bits) == 0 && pattern.size() >= c.bits.size()) match = &c;
      for (int offset = 0; offset < 32; ++offset) {
        BitWriter w;
        for (int i = 0; i < offset; ++i) w.putBit(rng.coin());
        for (char ch : pattern) w.putBit(ch == '1');
        // Random bits after the code up to the end of the lookups, so that
        // the look-ahead reads data, and then one pad word.
        const size_t end = static_cast<size_t>(offset + total);
        while (w.size() < end) w.putBit(rng.coin());
        const auto words = w.words(1);
        GuardedSpan<uint32_t> buf(static_cast<int>(words.size()), Placement::guardAfter());
        std::copy(words.begin(), words.end(), buf.data());
        const auto start = qxvtest::streamPosAfter(static_cast<size_t>(offset));

        qxv32u* p = buf.data() + start.word;
        qxv32s bit = start.bit, value = 0;
        const qxvStatus st = qxviDecodeHuffmanOne_1u32s(&p, &bit, &value, one.p);
        qxv32u* pp = buf.data() + start.word;
        qxv32s pbit = start.bit;
        qxv8u run = 0xAA;
        qxv16s level = 0x5555;
        const qxvStatus pst = qxviDecodeHuffmanPair_1u16s(&pp, &pbit, pair.p, &run, &level);
        if (match) {
          const auto after = qxvtest::streamPosAfter(static_cast<size_t>(offset) + match->bits.size());
          ASSERT_EQ(st, qxvStatusOk) << pattern << " offset " << offset;
          EXPECT_EQ(value, match->value);
          EXPECT_EQ(p, buf.data() + after.word);
          EXPECT_EQ(bit, after.bit);
          ASSERT_EQ(pst, qxvStatusOk);
          EXPECT_EQ(run, match->run);
          EXPECT_EQ(level, match->level);
          EXPECT_EQ(pp, buf.data() + after.word);
          EXPECT_EQ(pbit, after.bit);
        } else {
          const auto after = qxvtest::streamPosAfter(static_cast<size_t>(offset) + widthsVisited(codes, widths, pattern));
          ASSERT_EQ(st, qxvStatusCodeNotInTable) << pattern << " offset " << offset;
          EXPECT_EQ(value, 0xF0F1);
          EXPECT_EQ(p, buf.data() + after.word);
          EXPECT_EQ(bit, after.bit);
          ASSERT_EQ(pst, qxvStatusCodeNotInTable);
          EXPECT_EQ(pp, buf.data() + start.word);
          EXPECT_EQ(pbit, start.bit);
          EXPECT_EQ(run, 0xAA);
          EXPECT_EQ(level, 0x5555);
        }
      }
    }
  }
}

TEST(HuffmanDecode, FailingWalkReadsNoFurtherThanTheWordAfterItsLastLookup) {
  // Three lookups of 8 bits; zeros lead through two links to an empty slot
  // of the third sub-table. From every start bit, a hostile all-zero stream
  // ends one word after the word in which the third lookup starts, right
  // before an inaccessible page: both decoders fail there without a fault,
  // the one-value decoder after all 24 bits, the pair decoder where it began.
  const std::vector<Code> codes = {{"1", 1, 1, 1}, {"01", 2, 2, 2}, {"00000000000000001", 3, 3, 3}};
  Table one, pair;
  ASSERT_EQ(qxviHuffmanTableInitAlloc_32s(makeList({8, 8, 8}, codes, false).data(), &one.p), qxvStatusOk);
  ASSERT_EQ(qxviHuffmanRunLevelTableInitAlloc_32s(makeList({8, 8, 8}, codes, true).data(), &pair.p), qxvStatusOk);
  for (int offset = 0; offset < 32; ++offset) {
    SCOPED_TRACE(::testing::Message() << "start bit " << 31 - offset);
    const auto last = qxvtest::streamPosAfter(static_cast<size_t>(offset) + 16);
    GuardedSpan<uint32_t> buf(static_cast<int>(last.word) + 2, Placement::guardAfter());
    for (size_t i = 0; i < last.word + 2; ++i) buf[static_cast<int>(i)] = 0;
    qxv32u* p = buf.data();
    qxv32s bit = 31 - offset, value = 0;
    EXPECT_EQ(qxviDecodeHuffmanOne_1u32s(&p, &bit, &value, one.p), qxvStatusCodeNotInTable);
    const auto after = qxvtest::streamPosAfter(static_cast<size_t>(offset) + 24);
    EXPECT_EQ(p, buf.data() + after.word);
    EXPECT_EQ(bit, after.bit);
    qxv32u* pp = buf.data();
    qxv32s pbit = 31 - offset;
    qxv8u run = 0xAA;
    qxv16s level = 0x5555;
    EXPECT_EQ(qxviDecodeHuffmanPair_1u16s(&pp, &pbit, pair.p, &run, &level), qxvStatusCodeNotInTable);
    EXPECT_EQ(pp, buf.data());
    EXPECT_EQ(pbit, 31 - offset);
  }
}

TEST(HuffmanDecode, SignExtendedValuesAndWordCrossing) {
  // A 3-bit code starting on bit 1 moves to the next word, index 30.
  const std::vector<Code> codes = {{"101", -1, 0, 0}, {"100", (1 << 23) - 1, 0, 0}, {"0", -(1 << 23), 0, 0},
                                   {"11", 0, 0, 0}};
  Table t;
  ASSERT_EQ(qxviHuffmanTableInitAlloc_32s(makeList({3}, codes, false).data(), &t.p), qxvStatusOk);
  struct Case {
    uint32_t w0, w1;
    int value;
  } cases[] = {{0x2u, 0x80000000u, -1}, {0x2u, 0x00000000u, (1 << 23) - 1}};
  for (const auto& c : cases) {
    uint32_t stream[3] = {c.w0, c.w1, 0};
    qxv32u* p = stream;
    qxv32s bit = 1, value = 0;
    EXPECT_EQ(qxviDecodeHuffmanOne_1u32s(&p, &bit, &value, t.p), qxvStatusOk);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(p, stream + 1);
    EXPECT_EQ(bit, 30);
  }
  // The 1-bit code read at bit 1 looks 3 bits ahead into the next word and
  // gives two back across the boundary: the cursor stays on the first word.
  uint32_t stream[3] = {0x0u, 0xFFFFFFFFu, 0};
  qxv32u* p = stream;
  qxv32s bit = 1, value = 0;
  EXPECT_EQ(qxviDecodeHuffmanOne_1u32s(&p, &bit, &value, t.p), qxvStatusOk);
  EXPECT_EQ(value, -(1 << 23));
  EXPECT_EQ(p, stream);
  EXPECT_EQ(bit, 0);
}

}  // namespace
