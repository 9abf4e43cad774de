// Exp-Golomb ue(v)/se(v) decoding: worked codes, every value class at every
// bit offset, the bounded zero scan, and the argument checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/bitwriter.h"
#include "support/guarded.h"
#include "support/rng.h"

namespace {

using qxvtest::BitWriter;
using qxvtest::GuardedSpan;
using qxvtest::Placement;

// The values are kept as int64_t so one struct holds signed and unsigned results, and the consumed
// counts are relative to the start bit, so 0 means the cursor did not move.
struct Result {
  qxvStatus s16, s32;
  int64_t v16, v32;
  size_t consumed16, consumed32;
};

// Decodes with both forms from bit `offset` of `w` (stream in a span whose
// end touches a guard page).
Result decodeBoth(const BitWriter& w, int offset, bool isSigned) {
  const auto words = w.words(1);
  // The span is exactly as long as the word list, so a read past the last word lands on the guard
  // page and stops the test instead of returning stray bits.
  GuardedSpan<uint32_t> buf(static_cast<int>(words.size()), Placement::guardAfter());
  std::copy(words.begin(), words.end(), buf.data());
  const auto start = qxvtest::streamPosAfter(static_cast<size_t>(offset));
  // The cursor is a word pointer plus a bit number that falls from 31 to 0, so 31 - bit counts the
  // bits used in the current word. Starting at offset 7 and ending at bit 31 of the next word
  // gives 32 + 0 - 7 = 25.
  auto consumed = [&](qxv32u* p, qxv32s bit) {
    return static_cast<size_t>(p - buf.data()) * 32 + static_cast<size_t>(31 - bit) - static_cast<size_t>(offset);
  };
  Result r{};
  qxv32u* p = buf.data() + start.word;
  qxv32s bit = start.bit;
  qxv16s v16 = 0x5555;
  // The flag is 7 here and -3 in the 32-bit call, so a decoder that compared it with 1, or took
  // only positive values as signed, would fail.
  r.s16 = qxviDecodeExpGolombOne_H264_1u16s(&p, &bit, &v16, isSigned ? 7 : 0);
  r.v16 = v16;
  r.consumed16 = consumed(p, bit);
  // The first decode moved p and bit, so both go back to the start position before the 32-bit form
  // reads the same code.
  p = buf.data() + start.word;
  bit = start.bit;
  qxv32s v32 = 0x5555;
  r.s32 = qxviDecodeExpGolombOne_H264_1u32s(&p, &bit, &v32, isSigned ? -3 : 0);
  r.v32 = v32;
  r.consumed32 = consumed(p, bit);
  return r;
}

// Characters other than 0 and 1 are dropped, so the tables can use spaces to set the prefix,
// suffix and trailing bits apart.
BitWriter bitsOf(const std::string& s) {
  BitWriter w;
  for (char c : s)
    if (c == '0' || c == '1') w.putBit(c == '1');
  return w;
}

// A code with n leading zeros has n suffix bits and codeNum = 2^n - 1 + suffix: 00100 gives 3 + 0
// = 3, which the signed mapping turns into (3 + 1) / 2 = 2. Its length is 2n + 1 = 5, and the
// extra bits after a code must not count as consumed.
TEST(ExpGolomb, WorkedCodes) {
  struct Case {
    const char* bits;
    int64_t unsignedValue, signedValue;
    size_t length;
  } cases[] = {
      {"1 0000", 0, 0, 1},
      {"010 11", 1, 1, 3},
      {"011 00", 2, -1, 3},
      {"00100 1", 3, 2, 5},
      {"000000000 1 111111111 0", 1022, -511, 19},
      {"0000000000000000 1 0000000000000000", 65535, 32768, 33},
  };
  for (const auto& c : cases)
    for (bool isSigned : {false, true}) {
      SCOPED_TRACE(c.bits);
      const Result r = decodeBoth(bitsOf(c.bits), 0, isSigned);
      const int64_t v = isSigned ? c.signedValue : c.unsignedValue;
      EXPECT_EQ(r.s16, qxvStatusOk);
      EXPECT_EQ(r.s32, qxvStatusOk);
      EXPECT_EQ(r.v32, v);
      // The 16-bit form is expected to keep the low 16 bits, so 65535 reads back as -1 and 32768
      // as -32768.
      EXPECT_EQ(r.v16, static_cast<int16_t>(static_cast<uint16_t>(v)));
      EXPECT_EQ(r.consumed16, c.length);
      EXPECT_EQ(r.consumed32, c.length);
    }
}

TEST(ExpGolomb, EveryLeadingZeroCountAtEveryOffset) {
  QXV_SEEDED_RNG(rng);
  for (int lz = 0; lz <= 31; ++lz)
    for (int offset = 0; offset < 64; ++offset)
      for (bool isSigned : {false, true}) {
        // codeNum in [2^lz - 1, 2^(lz+1) - 2].
        const uint64_t lo = (uint64_t{1} << lz) - 1, hi = (uint64_t{2} << lz) - 2;
        // For lz 31 the largest code number is 2^32 - 2, so the bounds need 64 bits while the
        // drawn value still fits uint32_t.
        const uint32_t codeNum = static_cast<uint32_t>(lo + (rng.next() % (hi - lo + 1)));
        BitWriter w;
        for (int i = 0; i < offset; ++i) w.putBit(rng.coin());
        int64_t expect;
        if (isSigned) {
          expect = (codeNum & 1) ? (static_cast<int64_t>(codeNum) + 1) / 2 : -(static_cast<int64_t>(codeNum) / 2);
        } else {
          expect = codeNum;
        }
        w.ue(codeNum);
        const int tail = static_cast<int>(rng.range(0, 9));
        for (int i = 0; i < tail; ++i) w.putBit(rng.coin());
        const Result r = decodeBoth(w, offset, isSigned);
        SCOPED_TRACE(::testing::Message() << "lz " << lz << " offset " << offset << " codeNum " << codeNum);
        ASSERT_EQ(r.s16, qxvStatusOk);
        ASSERT_EQ(r.s32, qxvStatusOk);
        EXPECT_EQ(r.v32, static_cast<int32_t>(static_cast<uint32_t>(expect)));
        EXPECT_EQ(r.v16, static_cast<int16_t>(static_cast<uint16_t>(expect)));
        EXPECT_EQ(r.consumed16, static_cast<size_t>(2 * lz + 1));
        EXPECT_EQ(r.consumed32, static_cast<size_t>(2 * lz + 1));
      }
}

TEST(ExpGolomb, SignedWriterValuesRoundTrip) {
  QXV_SEEDED_RNG(rng);
  for (int i = 0; i < 2000; ++i) {
    // INT32_MIN is left out because it maps to code number 2^32, whose code has 32 leading zeros,
    // one more than the decoder accepts.
    const int32_t v = static_cast<int32_t>(rng.range(-(int64_t{1} << 31) + 1, (int64_t{1} << 31) - 1));
    BitWriter w;
    w.se(v);
    const Result r = decodeBoth(w, 0, true);
    ASSERT_EQ(r.s32, qxvStatusOk);
    ASSERT_EQ(r.v32, v);
    ASSERT_EQ(r.v16, static_cast<int16_t>(static_cast<uint16_t>(v)));
    ASSERT_EQ(r.consumed32, w.size());
  }
}

TEST(ExpGolomb, MoreThan31LeadingZerosIsCorrupt) {
  // 32 zeros and a one: -74, nothing written, the cursor as it was; the scan
  // stops without running through the rest of the buffer.
  for (int zeros : {32, 33, 40, 90})
    for (int offset : {0, 7, 31}) {
      BitWriter w;
      w.zeros(offset + zeros);
      w.putBit(1);
      w.zeros(40);
      const Result r = decodeBoth(w, offset, false);
      EXPECT_EQ(r.s16, qxvStatusCodeNotInTable) << zeros;
      EXPECT_EQ(r.s32, qxvStatusCodeNotInTable) << zeros;
      EXPECT_EQ(r.v16, 0x5555);
      EXPECT_EQ(r.v32, 0x5555);
      EXPECT_EQ(r.consumed16, 0u);
      EXPECT_EQ(r.consumed32, 0u);
    }
  // A hostile buffer: zeros from every bit of a data word to the end of the
  // look-ahead word after it, right before an inaccessible page. The 32
  // zeros that decide lie inside the two words; the scan reads no further.
  BitWriter z;
  z.zeros(32);  // words(1) adds the look-ahead word
  for (int offset = 0; offset < 32; ++offset)
    for (bool isSigned : {false, true}) {
      const Result r = decodeBoth(z, offset, isSigned);
      EXPECT_EQ(r.s16, qxvStatusCodeNotInTable) << offset;
      EXPECT_EQ(r.s32, qxvStatusCodeNotInTable) << offset;
      EXPECT_EQ(r.consumed16, 0u);
      EXPECT_EQ(r.consumed32, 0u);
    }
}

TEST(ExpGolomb, ArgumentChecks) {
  // The set top bit is a valid one-bit code for 0, so a call that got past its checks would turn a
  // 9 into 0 and move the cursor.
  uint32_t stream[2] = {0x80000000u, 0};
  qxv32u* p = stream;
  qxv32u* nullWord = nullptr;
  qxv32s bit = 31;
  qxv16s v16 = 9;
  qxv32s v32 = 9;
  EXPECT_EQ(qxviDecodeExpGolombOne_H264_1u16s(nullptr, &bit, &v16, 0), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDecodeExpGolombOne_H264_1u16s(&p, nullptr, &v16, 0), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDecodeExpGolombOne_H264_1u16s(&p, &bit, nullptr, 0), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDecodeExpGolombOne_H264_1u16s(&nullWord, &bit, &v16, 0), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDecodeExpGolombOne_H264_1u32s(nullptr, &bit, &v32, 1), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDecodeExpGolombOne_H264_1u32s(&p, &bit, nullptr, 1), qxvStatusMissingPointer);
  EXPECT_EQ(qxviDecodeExpGolombOne_H264_1u32s(&nullWord, &bit, &v32, 1), qxvStatusMissingPointer);
  // Valid bit numbers are 0 to 31. 0x100 has a zero low byte, so a check made on a narrowed bit
  // number would let it through.
  for (qxv32s bad : {32, -1, 64, INT32_MIN, 0x100}) {
    qxv32s b = bad;
    EXPECT_EQ(qxviDecodeExpGolombOne_H264_1u16s(&p, &b, &v16, 0), qxvStatusInvalidArgument) << bad;
    EXPECT_EQ(qxviDecodeExpGolombOne_H264_1u32s(&p, &b, &v32, 0), qxvStatusInvalidArgument) << bad;
    EXPECT_EQ(b, bad);
  }
  EXPECT_EQ(p, stream);
  EXPECT_EQ(v16, 9);
  EXPECT_EQ(v32, 9);
}

}  // namespace
