// Word read and write cursors: the read rules against a bit-by-bit model at
// every index and width, the give-back, and the write cursor's three cases.
#include <gtest/gtest.h>

#include <vector>

#include "generic/bitstream.h"
#include "support/bitwriter.h"
#include "support/rng.h"

namespace {

// Bit `i` of a stream of words (bit 31 of word 0 first).
int streamBit(const std::vector<uint32_t>& w, size_t i) { return (w[i / 32] >> (31 - i % 32)) & 1; }

TEST(WordReader, LowBitMasks) {
  for (int n = 0; n <= 32; ++n) EXPECT_EQ(qxvLowBitMasks[n], n == 32 ? 0xFFFFFFFFu : (1u << n) - 1) << n;
}

TEST(WordReader, TakeMatchesBitModelAtEveryIndexAndWidth) {
  QXV_SEEDED_RNG(rng);
  std::vector<uint32_t> words(3);
  for (auto& w : words) w = rng.u32();
  for (int index = 0; index < 32; ++index)
    for (int n = 0; n <= 32; ++n) {
      ownWordReader r{words.data(), index};
      const uint32_t v = r.take(n);
      uint32_t expect = 0;
      const size_t start = static_cast<size_t>(31 - index);
      for (int k = 0; k < n; ++k) expect = (expect << 1) | static_cast<uint32_t>(streamBit(words, start + k));
      EXPECT_EQ(v, expect) << "index " << index << " n " << n;
      // The cursor moves to the word that holds the next bit; a read that
      // ends on bit 0 of a word moves to the following word.
      const size_t after = start + static_cast<size_t>(n);
      EXPECT_EQ(r.word - words.data(), static_cast<ptrdiff_t>(after / 32)) << "index " << index << " n " << n;
      EXPECT_EQ(r.bit, 31 - static_cast<int>(after % 32)) << "index " << index << " n " << n;

      ownWordReader p{words.data(), index};
      EXPECT_EQ(p.peek(n), expect);
      EXPECT_EQ(p.word, words.data());
      EXPECT_EQ(p.bit, index);

      ownWordReader s{words.data(), index};
      s.skip(n);
      EXPECT_EQ(s.word, r.word);
      EXPECT_EQ(s.bit, r.bit);

      // Giving the bits back returns to the start, across the word boundary.
      r.giveBack(n);
      EXPECT_EQ(r.word, words.data());
      EXPECT_EQ(r.bit, index);
    }
}

TEST(WordReader, ReadEndingOnBitZeroAdvances) {
  uint32_t words[2] = {0x00000005u, 0x80000000u};
  ownWordReader r{words, 2};  // n bits at index n - 1
  EXPECT_EQ(r.take(3), 5u);
  EXPECT_EQ(r.word, words + 1);
  EXPECT_EQ(r.bit, 31);
  r.giveBack(1);  // the index passes 31: back one word
  EXPECT_EQ(r.word, words);
  EXPECT_EQ(r.bit, 0);
}

TEST(WordWriter, ExactFitAdvancesAndLeavesNextWordUntouched) {
  uint32_t words[2] = {0, 0xDEADBEEFu};
  ownWordWriter w{words, 32};
  w.put(0xABCu, 12);
  EXPECT_EQ(w.free, 20);
  w.put(0x12345u, 20);
  EXPECT_EQ(words[0], 0xABC12345u);
  EXPECT_EQ(w.word, words + 1);
  EXPECT_EQ(w.free, 32);
  EXPECT_EQ(words[1], 0xDEADBEEFu);
}

TEST(WordWriter, StraddlingCodeAssignsNextWord) {
  uint32_t words[2] = {0, 0xDEADBEEFu};
  ownWordWriter w{words, 4};  // 28 bits already used (zero)
  w.put(0x3Fu, 6);            // 4 bits here, 2 at the top of the next word
  EXPECT_EQ(words[0], 0xFu);
  EXPECT_EQ(words[1], 0xC0000000u);
  EXPECT_EQ(w.word, words + 1);
  EXPECT_EQ(w.free, 30);
  // Only the low n bits of the value count.
  uint32_t one[2] = {0, 0};
  ownWordWriter v{one, 32};
  v.put(0xFFFFFFF0u | 0x5u, 3);
  EXPECT_EQ(one[0], 0xA0000000u);
  v.put(0xFFFFFFFFu, 32);
  EXPECT_EQ(one[0], 0xBFFFFFFFu);
  EXPECT_EQ(one[1], 0xE0000000u);
}

TEST(WordWriter, RandomCodesMatchTheTestWriterAndReadBack) {
  QXV_SEEDED_RNG(rng);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<uint32_t> out(70, 0);
    qxvtest::BitWriter model;
    const int lead = rng.value(0, 31);
    model.zeros(lead);
    ownWordWriter w{out.data(), 32 - lead};
    std::vector<std::pair<uint32_t, int>> codes;
    for (int i = 0; i < 60; ++i) {
      const int n = rng.value(1, 32);
      const uint32_t v = rng.u32();
      codes.push_back({v & qxvLowBitMasks[n], n});
      w.put(v, n);
      model.put(v & qxvLowBitMasks[n], n);
    }
    const auto expect = model.words(0);
    for (size_t i = 0; i < expect.size(); ++i) ASSERT_EQ(out[i], expect[i]) << "word " << i;
    const auto pos = qxvtest::streamPosAfter(model.size());
    EXPECT_EQ(w.word - out.data(), static_cast<ptrdiff_t>(pos.word));
    EXPECT_EQ(w.free, pos.bit + 1);

    ownWordReader r{out.data(), 31};
    r.skip(lead);
    for (const auto& [v, n] : codes) ASSERT_EQ(r.take(n), v);
  }
}

}  // namespace
