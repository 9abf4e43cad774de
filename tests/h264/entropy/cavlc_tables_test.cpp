// The test-side transcription of the standard's CAVLC tables: every table is
// a prefix code, covers exactly the values it must, and leaves unused only
// the patterns the standard leaves unused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cavlc_writer.h"

namespace {

using namespace qxvtest::cavlc;

std::string bitsOf(Vlc v) {
  std::string s;
  for (int i = v.length - 1; i >= 0; --i) s += ((v.bits >> i) & 1) ? '1' : '0';
  return s;
}

// Kraft sum deficit 1 - sum(2^-length), in units of 2^-16, and
// prefix-freeness.
::testing::AssertionResult prefixCode(const std::vector<ListedCode>& codes, int64_t unusedIn2Pow16) {
  int64_t sum = 0;
  for (const auto& c : codes) {
    if (c.code.length < 1 || c.code.length > 16) return ::testing::AssertionFailure() << "missing code";
    sum += int64_t{1} << (16 - c.code.length);
  }
  for (size_t i = 0; i < codes.size(); ++i)
    for (size_t j = 0; j < codes.size(); ++j) {
      if (i == j) continue;
      const std::string a = bitsOf(codes[i].code), b = bitsOf(codes[j].code);
      if (b.compare(0, a.size(), a) == 0)
        return ::testing::AssertionFailure() << a << " (value " << codes[i].value << ") begins " << b
                                             << " (value " << codes[j].value << ")";
    }
  if ((int64_t{1} << 16) - sum != unusedIn2Pow16)
    return ::testing::AssertionFailure() << "unused share " << ((int64_t{1} << 16) - sum) << "/65536, expected "
                                         << unusedIn2Pow16 << "/65536";
  return ::testing::AssertionSuccess();
}

TEST(CavlcTables, CoeffTokenTablesArePrefixCodesOverEveryPair) {
  // Unused patterns: 0 <= nC < 2 leaves 15 zeros, 2 <= nC < 4 13 zeros,
  // 4 <= nC < 8 10 zeros; the 2x4 chroma DC table leaves 0000000000 0xx,
  // 0000000000 10x and 0000000000 110; the 2x2 chroma DC table is complete.
  struct Case {
    TokenTable t;
    int64_t unused;
  } cases[] = {{kNc0, 2}, {kNc2, 8}, {kNc4, 64}, {kChromaDc420, 0}, {kChromaDc422, 56}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "table " << c.t);
    const auto codes = coeffTokenCodes(c.t);
    EXPECT_TRUE(prefixCode(codes, c.unused));
    // Every (TotalCoeff, TrailingOnes) pair with TrailingOnes <= min(3,
    // TotalCoeff) and nothing else.
    const int capacity = tokenTableCapacity(c.t);
    for (int tc = 0; tc <= 17; ++tc)
      for (int t1 = 0; t1 <= 4; ++t1) {
        const bool valid = tc <= capacity && t1 <= 3 && t1 <= tc;
        EXPECT_EQ(coeffToken(c.t, tc, t1).length > 0, valid) << tc << "," << t1;
      }
  }
  // The fixed-length code: 6 bits for every pair, 000011 for TotalCoeff 0,
  // and no two pairs share a code.
  std::vector<ListedCode> flc = coeffTokenCodes(kNc8);
  EXPECT_EQ(flc.size(), 62u);
  EXPECT_TRUE(prefixCode(flc, 65536 - 62 * 1024));
  EXPECT_EQ(coeffToken(kNc8, 0, 0).bits, 3u);
  EXPECT_EQ(coeffToken(kNc8, 16, 3).bits, 63u);
}

TEST(CavlcTables, TotalZerosAndRunBeforeTablesArePrefixCodes) {
  for (int tc = 1; tc < 16; ++tc) {
    SCOPED_TRACE(::testing::Message() << "4x4 total_zeros, TotalCoeff " << tc);
    const auto codes = totalZerosCodes(16, tc);
    EXPECT_EQ(codes.size(), static_cast<size_t>(17 - tc));
    EXPECT_TRUE(prefixCode(codes, tc == 1 ? 128 : 0));  // TotalCoeff 1 leaves 9 zeros unused
  }
  for (int tc = 1; tc < 4; ++tc) {
    SCOPED_TRACE(::testing::Message() << "2x2 total_zeros, TotalCoeff " << tc);
    EXPECT_EQ(totalZerosCodes(4, tc).size(), static_cast<size_t>(5 - tc));
    EXPECT_TRUE(prefixCode(totalZerosCodes(4, tc), 0));
  }
  for (int tc = 1; tc < 8; ++tc) {
    SCOPED_TRACE(::testing::Message() << "2x4 total_zeros, TotalCoeff " << tc);
    EXPECT_EQ(totalZerosCodes(8, tc).size(), static_cast<size_t>(9 - tc));
    EXPECT_TRUE(prefixCode(totalZerosCodes(8, tc), 0));
  }
  for (int z = 1; z <= 7; ++z) {
    SCOPED_TRACE(::testing::Message() << "run_before, zerosLeft " << z);
    EXPECT_EQ(runBeforeCodes(z).size(), static_cast<size_t>(z < 7 ? z + 1 : 15));
    EXPECT_TRUE(prefixCode(runBeforeCodes(z), z == 7 ? 32 : 0));  // 11 zeros unused above 6
  }
  // Spot checks against the printed tables.
  EXPECT_EQ(bitsOf(coeffToken(kNc0, 13, 1)), "000000000000001");
  EXPECT_EQ(bitsOf(coeffToken(kChromaDc420, 4, 3)), "0000000");
  EXPECT_EQ(bitsOf(coeffToken(kChromaDc422, 8, 0)), "0000000000111");
  EXPECT_EQ(bitsOf(totalZeros(16, 1, 15)), "000000001");
  EXPECT_EQ(bitsOf(totalZeros(8, 1, 7)), "00000");
  EXPECT_EQ(bitsOf(runBefore(9, 14)), "00000000001");
}

TEST(CavlcTables, LevelPrefixOfFollowsTheLevelCodeRanges) {
  struct Case {
    int64_t levelCode;
    int suffixLength;
    int prefix;
  } cases[] = {{0, 0, 0},       {13, 0, 13},    {14, 0, 14},       {29, 0, 14},          {30, 0, 15},
               {4125, 0, 15},   {4126, 0, 16},  {12317, 0, 16},    {12318, 0, 17},       {29, 1, 14},
               {30, 1, 15},     {4125, 1, 15},  {4126, 1, 16},     {(15 << 6) - 1, 6, 14}, {15 << 6, 6, 15},
               {65534, 0, 19}};
  for (const auto& c : cases) EXPECT_EQ(levelPrefixOf(c.levelCode, c.suffixLength), c.prefix) << c.levelCode;
}

}  // namespace
