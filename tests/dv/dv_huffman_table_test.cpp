// DV decode table build and free: fixed examples, a model over random lists
// (entry i takes the last code whose L bits equal the top L bits of i), and
// the failure paths through the recording fake allocator.
#include "dv/dv_huffman_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/fake_core.h"
#include "support/rng.h"

namespace {

namespace fake = qxvtest::fake_core;
using qxvtest::FakeCoreScope;
using qxvtest::Rng;

struct Entry {
  int length, run, level;
  bool operator==(const Entry&) const = default;
};

Entry entryAt(const qxv32u* table, size_t i) {
  uint8_t b[4];
  std::memcpy(b, table + i, 4);
  return {b[0], b[1], static_cast<int16_t>(static_cast<uint16_t>(b[2] | b[3] << 8))};
}

struct ListCode {
  uint32_t length, code, run;
  int32_t level;
};

// A source list: width, two unread words, then per length the count and
// the triples.
std::vector<qxv32u> makeList(uint32_t widthWord, uint32_t width, const std::vector<ListCode>& codes,
                             int32_t emptyCount = 0) {
  std::vector<qxv32u> w = {widthWord, 0xDEADBEEF, 0xDEADBEEF};
  for (uint32_t L = 1; L <= width; ++L) {
    std::vector<ListCode> of;
    for (const ListCode& c : codes)
      if (c.length == L) of.push_back(c);
    w.push_back(of.empty() ? static_cast<qxv32u>(emptyCount) : static_cast<qxv32u>(of.size()));
    for (const ListCode& c : of) w.insert(w.end(), {c.code, c.run, static_cast<qxv32u>(c.level)});
  }
  return w;
}

// The part of a table of width b: entry i takes the last code (list order:
// by length, then as listed) whose length-L bits equal the top L bits of i.
std::vector<Entry> modelPart(uint32_t b, const std::vector<ListCode>& codes, int bias) {
  std::vector<ListCode> ordered;
  for (uint32_t L = 1; L <= b; ++L)
    for (const ListCode& c : codes)
      if (c.length == L) ordered.push_back(c);
  std::vector<Entry> part(size_t{1} << b, Entry{255, 0, 0});
  for (size_t i = 0; i < part.size(); ++i)
    for (const ListCode& c : ordered)
      if ((i >> (b - c.length)) == (c.code & ((1u << c.length) - 1)))
        part[i] = {static_cast<int>(c.length) + bias, static_cast<int>(c.run & 0xFF),
                   static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(c.level) * 64u))};
  return part;
}

void expectTable(const qxv32u* t, uint32_t b1, const std::vector<ListCode>& c1, uint32_t b2,
                 const std::vector<ListCode>& c2) {
  const std::vector<Entry> p1 = modelPart(b1, c1, 0), p2 = modelPart(b2, c2, 4);
  for (size_t i = 0; i < p1.size(); ++i) ASSERT_EQ(entryAt(t, i), p1[i]) << "part one entry " << i;
  for (size_t i = 0; i < p2.size(); ++i) ASSERT_EQ(entryAt(t, p1.size() + i), p2[i]) << "part two entry " << i;
}

TEST(DVHuffmanTable, Examples) {
  FakeCoreScope scope;
  {
    // Two widths 0: two entries {255, 0, 0}.
    const std::vector<qxv32u> l = makeList(0, 0, {});
    qxv32u* t = nullptr;
    ASSERT_EQ(qxviInitAllocHuffmanTable_DV_32u(l.data(), l.data(), &t), qxvStatusOk);
    ASSERT_EQ(fake::mallocRequests().back(), 8);
    EXPECT_EQ(entryAt(t, 0), (Entry{255, 0, 0}));
    EXPECT_EQ(entryAt(t, 1), (Entry{255, 0, 0}));
    EXPECT_EQ(qxviFreeHuffmanTable_DV_32u(t), qxvStatusOk);
  }
  {
    // Width 9, code 00 of length 2, run 1, level 1 in either part; only the
    // low 8 bits of the width word count.
    const std::vector<qxv32u> one = makeList(0x1209, 9, {{2, 0, 1, 1}});
    const std::vector<qxv32u> none = makeList(9, 9, {});
    qxv32u* t = nullptr;
    ASSERT_EQ(qxviInitAllocHuffmanTable_DV_32u(one.data(), none.data(), &t), qxvStatusOk);
    for (size_t i = 0; i < 1024; ++i)
      ASSERT_EQ(entryAt(t, i), i < 128 ? (Entry{2, 1, 64}) : (Entry{255, 0, 0})) << i;
    EXPECT_EQ(qxviFreeHuffmanTable_DV_32u(t), qxvStatusOk);
    ASSERT_EQ(qxviInitAllocHuffmanTable_DV_32u(none.data(), one.data(), &t), qxvStatusOk);
    for (size_t i = 0; i < 1024; ++i)
      ASSERT_EQ(entryAt(t, i), i >= 512 && i < 640 ? (Entry{6, 1, 64}) : (Entry{255, 0, 0})) << i;
    EXPECT_EQ(qxviFreeHuffmanTable_DV_32u(t), qxvStatusOk);
  }
  {
    // A count of -1 is none and consumes no words: the length-2 count
    // follows directly. Overlap: the later code wins; a wide code value has
    // its excess bits masked; run keeps its low byte, level wraps at 16 bits.
    std::vector<qxv32u> l = {4, 0, 0, static_cast<qxv32u>(-1), 2, 0b01, 0x1FF, 1, 0b01, 7, static_cast<qxv32u>(-3),
                             1, 0b111, 2, 600, 0};
    qxv32u* t = nullptr;
    ASSERT_EQ(qxviInitAllocHuffmanTable_DV_32u(l.data(), l.data(), &t), qxvStatusOk);
    const std::vector<ListCode> codes = {{2, 0b01, 0x1FF, 1}, {2, 0b01, 7, -3}, {3, 0b111, 2, 600}};
    expectTable(t, 4, codes, 4, codes);
    EXPECT_EQ(entryAt(t, 4), (Entry{2, 7, -192}));
    EXPECT_EQ(entryAt(t, 14), (Entry{3, 2, static_cast<int16_t>(600 * 64 - 65536)}));
    EXPECT_EQ(qxviFreeHuffmanTable_DV_32u(t), qxvStatusOk);
  }
  EXPECT_EQ(fake::freeCalls(), 4);
}

TEST(DVHuffmanTable, RandomListsEqualTheModel) {
  FakeCoreScope scope;
  Rng rng(qxvtest::testSeed());
  for (int iter = 0; iter < 60; ++iter) {
    const uint32_t b1 = static_cast<uint32_t>(rng.range(0, 12)), b2 = static_cast<uint32_t>(rng.range(0, 12));
    auto codes = [&](uint32_t b) {
      std::vector<ListCode> c;
      const int n = b ? static_cast<int>(rng.range(0, 30)) : 0;
      for (int i = 0; i < n; ++i)
        c.push_back({static_cast<uint32_t>(rng.range(1, b)), rng.u32(), rng.u32(), static_cast<int32_t>(rng.u32())});
      return c;
    };
    const std::vector<ListCode> c1 = codes(b1), c2 = codes(b2);
    const std::vector<qxv32u> l1 = makeList(b1, b1, c1, -static_cast<int32_t>(rng.range(0, 2)));
    const std::vector<qxv32u> l2 = makeList(b2, b2, c2);
    qxv32u* t = nullptr;
    ASSERT_EQ(qxviInitAllocHuffmanTable_DV_32u(l1.data(), l2.data(), &t), qxvStatusOk);
    EXPECT_EQ(fake::mallocRequests().back(), ((int64_t{1} << b1) + (int64_t{1} << b2)) * 4);
    expectTable(t, b1, c1, b2, c2);
    EXPECT_EQ(qxviFreeHuffmanTable_DV_32u(t), qxvStatusOk);
  }
}

TEST(DVHuffmanTable, CheckOrderAndFailures) {
  FakeCoreScope scope;
  const std::vector<qxv32u> l = makeList(3, 3, {{1, 1, 0, 1}});
  qxv32u* const marker = reinterpret_cast<qxv32u*>(uintptr_t{0x1000});
  struct Case {
    const char* what;
    const qxv32u* l1;
    const qxv32u* l2;
    bool table;
    qxvStatus status;
  } nulls[] = {{"list1", nullptr, l.data(), true, qxvStatusMissingPointer},
               {"list2", l.data(), nullptr, true, qxvStatusMissingPointer},
               {"table", l.data(), l.data(), false, qxvStatusMissingPointer}};
  for (const Case& c : nulls) {
    qxv32u* t = marker;
    EXPECT_EQ(qxviInitAllocHuffmanTable_DV_32u(c.l1, c.l2, c.table ? &t : nullptr), c.status) << c.what;
    EXPECT_EQ(t, marker) << c.what;
  }
  EXPECT_TRUE(fake::mallocRequests().empty());
  // Sizes that do not fit a positive i32: -9, *table null, no allocation.
  const uint32_t widths[][2] = {{28, 28}, {29, 0}, {0, 29}, {31, 1}, {32, 0}, {0, 32}, {255, 255}};
  for (const auto& w : widths) {
    const std::vector<qxv32u> a = {w[0], 0, 0}, b = {w[1], 0, 0};
    qxv32u* t = marker;
    EXPECT_EQ(qxviInitAllocHuffmanTable_DV_32u(a.data(), b.data(), &t), qxvStatusAllocationFailed) << w[0];
    EXPECT_EQ(t, nullptr);
  }
  EXPECT_TRUE(fake::mallocRequests().empty());
  // The largest size that fits is asked for (and refused by the allocator).
  {
    const std::vector<qxv32u> a = {28, 0, 0}, b = {27, 0, 0};
    fake::failMallocAfter(0);
    qxv32u* t = marker;
    EXPECT_EQ(qxviInitAllocHuffmanTable_DV_32u(a.data(), b.data(), &t), qxvStatusAllocationFailed);
    EXPECT_EQ(t, nullptr);
    ASSERT_EQ(fake::mallocRequests().size(), 1u);
    EXPECT_EQ(fake::mallocRequests()[0], ((int64_t{1} << 28) + (int64_t{1} << 27)) * 4);
  }
  EXPECT_EQ(qxviFreeHuffmanTable_DV_32u(nullptr), qxvStatusMissingPointer);
  EXPECT_EQ(fake::freeCalls(), 0);
}

}  // namespace
