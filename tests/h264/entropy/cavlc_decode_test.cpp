// CAVLC decoding: blocks written by the test-side writer from the standard's
// tables, decoded with tables built from the standard's code lists, at every
// bit offset, for every nC band and block form, both coefficient widths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "qxvmd.h"
#include "support/bitwriter.h"
#include "support/cavlc_writer.h"
#include "support/guarded.h"
#include "support/rng.h"

namespace {

using namespace qxvtest::cavlc;
using qxvtest::BitWriter;
using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::Rng;

// The 2x4 chroma DC scan from the standard's matrix c[4][2] of 8.5.11.1:
// raster (row, column) holds scan position {{0, 2}, {1, 5}, {3, 6}, {4, 7}}.
std::vector<int> chromaDc2x4ScanToRaster() {
  const int c[4][2] = {{0, 2}, {1, 5}, {3, 6}, {4, 7}};
  std::vector<int> r(8);
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 2; ++col) r[static_cast<size_t>(c[row][col])] = 2 * row + col;
  return r;
}

enum class Form { Block4x4, Dc2x2, Dc2x4 };

struct Decoded {
  qxvStatus status;
  qxv16s numCoeff;
  std::vector<int64_t> block;  // the block's elements after the call
  ptrdiff_t coeffAdvance;      // elements the coefficient cursor moved
  ptrdiff_t wordAdvance;
  int bit;
  bool intact;                 // nothing written outside the block
};

// Runs one decoder on `words` from (word 0, `startBit`), with the
// coefficient buffer in a guarded span holding `elements` garbage-filled
// entries after the block.
template <class Coeff>
Decoded runDecoder(Form form, bool use32, const std::vector<uint32_t>& words, int startBit, int nC, int maxCoeff,
                   const BuiltTables& tables, const qxv32s* scan, int16_t numCoeffInit = 0x7777) {
  GuardedSpan<uint32_t> stream(static_cast<int>(words.size()), Placement::guardAfter());
  std::copy(words.begin(), words.end(), stream.data());
  const int elements = form == Form::Block4x4 ? 16 : (form == Form::Dc2x2 ? 4 : 8);
  GuardedSpan<Coeff> coeffs(elements, Placement::guardAfter());
  for (int i = 0; i < elements; ++i) coeffs[i] = static_cast<Coeff>(0x1234 + i);
  qxv32u* p = stream.data();
  qxv32s bit = startBit;
  qxv16s numCoeff = numCoeffInit;
  Coeff* c = coeffs.data();
  qxvStatus st;
  if constexpr (sizeof(Coeff) == 2) {
    (void)use32;
    if (form == Form::Block4x4)
      st = qxviDecodeCAVLCCoeffs_H264_1u16s(&p, &bit, &numCoeff, &c, nC, static_cast<qxv16s>(maxCoeff),
                                            tables.tokens4x4(), tables.totalZeros(16), tables.runBefore(), scan);
    else if (form == Form::Dc2x2)
      st = qxviDecodeCAVLCChromaDcCoeffs_H264_1u16s(&p, &bit, &numCoeff, &c, tables.token(kChromaDc420),
                                                    tables.totalZeros(4), tables.runBefore());
    else
      st = qxviDecodeCAVLCChroma422DcCoeffs_H264_1u16s(&p, &bit, &numCoeff, &c, tables.token(kChromaDc422),
                                                       tables.totalZeros(8), tables.runBefore());
  } else {
    if (form == Form::Block4x4)
      st = qxviDecodeCAVLCCoeffs_H264_1u32s(&p, &bit, &numCoeff, &c, nC, static_cast<qxv16s>(maxCoeff),
                                            tables.tokens4x4(), tables.totalZeros(16), tables.runBefore(), scan);
    else if (form == Form::Dc2x2)
      st = qxviDecodeCAVLCChromaDcCoeffs_H264_1u32s(&p, &bit, &numCoeff, &c, tables.token(kChromaDc420),
                                                    tables.totalZeros(4), tables.runBefore());
    else
      st = qxviDecodeCAVLCChroma422DcCoeffs_H264_1u32s(&p, &bit, &numCoeff, &c, tables.token(kChromaDc422),
                                                       tables.totalZeros(8), tables.runBefore());
  }
  Decoded d{st, numCoeff, {}, c - coeffs.data(), p - stream.data(), bit, bool(coeffs.intact())};
  for (int i = 0; i < elements; ++i) d.block.push_back(coeffs[i]);
  return d;
}

Decoded decode(Form form, bool use32, const std::vector<uint32_t>& words, int startBit, int nC, int maxCoeff,
               const BuiltTables& tables, const qxv32s* scan, int16_t numCoeffInit = 0x7777) {
  return use32 ? runDecoder<qxv32s>(form, true, words, startBit, nC, maxCoeff, tables, scan, numCoeffInit)
               : runDecoder<qxv16s>(form, false, words, startBit, nC, maxCoeff, tables, scan, numCoeffInit);
}

int64_t low16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// Lookup widths for a table whose longest code has `longest` bits.
using WidthRule = std::function<std::vector<int>(int)>;
const WidthRule kWidthRules[] = {
    [](int longest) { return std::vector<int>{longest}; },
    [](int longest) { return longest > 4 ? std::vector<int>{4, longest - 4} : std::vector<int>{longest}; },
    [](int longest) { return std::vector<int>{1, 2, 3, std::max(1, longest - 6)}; },
    [](int longest) { return std::vector<int>{std::min(8, longest), 8}; },
};

// A magnitude that every suffixLength codes with a level_prefix of at most
// 32 (levelCode below 2^30 - 4096).
constexpr int64_t kLargestLevel = 536000000;

int64_t randomLevel(Rng& rng, bool wide) {
  const int64_t kind = rng.range(0, 9);
  int64_t m;
  if (kind < 4)
    m = 1;
  else if (kind < 7)
    m = rng.range(2, 20);
  else if (kind < 9)
    m = rng.range(21, 5000);
  else
    m = wide ? rng.range(5000, kLargestLevel) : rng.range(5000, 32768);
  return rng.coin() ? -m : m;
}

// One random block: coefficients by scan position of the coded range.
std::vector<int64_t> randomScanBlock(Rng& rng, int n, bool wide) {
  std::vector<int64_t> s(static_cast<size_t>(n), 0);
  const int nonZero = static_cast<int>(rng.coin() ? rng.range(0, n) : rng.range(0, std::min(n, 4)));
  for (int i = 0; i < nonZero; ++i) s[static_cast<size_t>(rng.range(0, n - 1))] = randomLevel(rng, wide);
  return s;
}

struct CodedBlock {
  Form form;
  int nC;
  int maxCoeff;           // 16 or 15 (4x4), 4, 8
  std::vector<int64_t> scan;  // coefficients by coded scan position
};

// Writes `b` after `offset` random bits and `tail` random bits after it.
std::vector<uint32_t> writeStream(Rng& rng, const CodedBlock& b, int offset, int tail, size_t* blockBits) {
  BitWriter w;
  for (int i = 0; i < offset; ++i) w.putBit(rng.coin());
  const TokenTable t = b.form == Form::Block4x4 ? tokenTableForNc(b.nC) : (b.form == Form::Dc2x2 ? kChromaDc420 : kChromaDc422);
  const size_t before = w.size();
  writeBlock(w, t, b.maxCoeff, syntaxOf(b.scan.data(), static_cast<int>(b.scan.size())));
  *blockBits = w.size() - before;
  for (int i = 0; i < tail; ++i) w.putBit(rng.coin());
  return w.words(1);
}

// The expected block: elements by the form's scan.
std::vector<int64_t> expectedBlock(const CodedBlock& b, const qxv32s* scan, bool use32) {
  std::vector<int64_t> e;
  if (b.form == Form::Block4x4) {
    e.assign(16, 0);
    const int first = 16 - b.maxCoeff;
    for (size_t p = 0; p < b.scan.size(); ++p) e[static_cast<size_t>(scan[first + static_cast<int>(p)])] = b.scan[p];
  } else if (b.form == Form::Dc2x2) {
    e = b.scan;
  } else {
    e.assign(8, 0);
    const auto toRaster = chromaDc2x4ScanToRaster();
    for (size_t p = 0; p < 8; ++p) e[static_cast<size_t>(toRaster[p])] = b.scan[p];
  }
  if (!use32)
    for (auto& v : e) v = low16(v);
  return e;
}

// Checks a successful decode of `b`.
void expectDecoded(const Decoded& d, const CodedBlock& b, const qxv32s* scan, bool use32, int offset,
                   size_t blockBits) {
  int totalCoeff = 0;
  for (int64_t v : b.scan) totalCoeff += v != 0;
  ASSERT_EQ(d.status, qxvStatusOk);
  EXPECT_EQ(d.numCoeff, totalCoeff);
  const auto after = qxvtest::streamPosAfter(static_cast<size_t>(offset) + blockBits);
  EXPECT_EQ(d.wordAdvance, static_cast<ptrdiff_t>(after.word));
  EXPECT_EQ(d.bit, after.bit);
  EXPECT_TRUE(d.intact);
  const ptrdiff_t elements = static_cast<ptrdiff_t>(d.block.size());
  if (totalCoeff == 0) {
    EXPECT_EQ(d.coeffAdvance, 0);
    for (ptrdiff_t i = 0; i < elements; ++i) EXPECT_EQ(d.block[static_cast<size_t>(i)], 0x1234 + i);
  } else {
    EXPECT_EQ(d.coeffAdvance, elements);
    EXPECT_EQ(d.block, expectedBlock(b, scan, use32));
  }
}

std::vector<qxv32s> randomScan(Rng& rng) {
  std::vector<qxv32s> s(16);
  for (int i = 0; i < 16; ++i) s[static_cast<size_t>(i)] = i;
  for (int i = 15; i > 0; --i) std::swap(s[static_cast<size_t>(i)], s[static_cast<size_t>(rng.range(0, i))]);
  return s;
}

// ---------------------------------------------------------------------------

TEST(CavlcDecode, RandomBlocksEveryFormBandAndOffset) {
  QXV_SEEDED_RNG(rng);
  const int ncBands[] = {0, 1, 2, 3, 4, 7, 8, 13, 1000};
  for (const auto& rule : kWidthRules) {
    BuiltTables tables(rule);
    ASSERT_TRUE(tables.ok());
    for (int trial = 0; trial < 300; ++trial) {
      const bool use32 = rng.coin();
      CodedBlock b;
      const int f = static_cast<int>(rng.range(0, 5));
      b.form = f < 4 ? Form::Block4x4 : (f == 4 ? Form::Dc2x2 : Form::Dc2x4);
      b.nC = ncBands[rng.range(0, 8)];
      b.maxCoeff = b.form == Form::Block4x4 ? (rng.coin() ? 16 : 15) : (b.form == Form::Dc2x2 ? 4 : 8);
      b.scan = randomScanBlock(rng, b.maxCoeff, use32);
      const auto scan = randomScan(rng);
      const int offset = static_cast<int>(rng.range(0, 31));
      size_t bits = 0;
      const auto words = writeStream(rng, b, offset, static_cast<int>(rng.range(0, 40)), &bits);
      const auto start = qxvtest::streamPosAfter(static_cast<size_t>(offset));
      ASSERT_EQ(start.word, 0u);
      SCOPED_TRACE(::testing::Message() << "trial " << trial << " form " << f << " nC " << b.nC << " maxCoeff "
                                        << b.maxCoeff << " offset " << offset << (use32 ? " 32-bit" : " 16-bit"));
      expectDecoded(decode(b.form, use32, words, start.bit, b.nC, b.maxCoeff, tables, scan.data()), b, scan.data(),
                    use32, offset, bits);
    }
  }
}

TEST(CavlcDecode, SameBlockAtEveryBitOffset) {
  QXV_SEEDED_RNG(rng);
  BuiltTables tables(kWidthRules[1]);
  ASSERT_TRUE(tables.ok());
  const auto scan = randomScan(rng);
  for (Form form : {Form::Block4x4, Form::Dc2x2, Form::Dc2x4}) {
    CodedBlock b{form, 5, form == Form::Block4x4 ? 16 : (form == Form::Dc2x2 ? 4 : 8), {}};
    b.scan = randomScanBlock(rng, b.maxCoeff, false);
    b.scan[0] = 3;  // at least one coefficient
    for (int offset = 0; offset < 64; ++offset)
      for (bool use32 : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "offset " << offset);
        size_t bits = 0;
        const auto words = writeStream(rng, b, offset, 0, &bits);  // the block ends the stream
        const auto start = qxvtest::streamPosAfter(static_cast<size_t>(offset));
        std::vector<uint32_t> from(words.begin() + static_cast<ptrdiff_t>(start.word), words.end());
        const Decoded d = decode(form, use32, from, start.bit, b.nC, b.maxCoeff, tables, scan.data());
        expectDecoded(d, b, scan.data(), use32, offset - 32 * static_cast<int>(start.word), bits);
      }
  }
}

TEST(CavlcDecode, EscapesAndExtremeLevels) {
  // Levels around the escape boundaries and at the extremes; each case is a
  // block with three trailing ones then the level (no first-level bonus,
  // suffixLength 0), or the level alone (bonus), or after a large level
  // (suffixLength raised). Escapes are parsed at full width: from 32769 on
  // (levelCode 65536 and above without the bonus) the 32-bit decoders hold
  // the level exactly and the 16-bit decoders its low 16 bits.
  BuiltTables tables(kWidthRules[0]);
  ASSERT_TRUE(tables.ok());
  const qxv32s zigzag[16] = {0, 1, 4, 8, 5, 2, 3, 6, 9, 12, 13, 10, 7, 11, 14, 15};
  const int64_t levels[] = {2,      -2,     8,      15,      16,          -16,         2063,    2064,
                            -2064,  2065,   4000,   32767,   32768,       -32768,      32769,   -32769,
                            65535,  100000, -100000, 1 << 28, -(1 << 28), kLargestLevel, -kLargestLevel};
  for (int64_t level : levels)
    for (int shape = 0; shape < 3; ++shape)
      for (bool use32 : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "level " << level << " shape " << shape << (use32 ? " 32" : " 16"));
        CodedBlock b{Form::Block4x4, 0, 16, std::vector<int64_t>(16, 0)};
        if (shape == 0) {
          b.scan = {level, 0, 1, -1, 0, 1};
          b.scan.resize(16);
        } else if (shape == 1) {
          b.scan[3] = level;
        } else {
          b.scan = {level, 7, 0, 100};
          b.scan.resize(16);
        }
        Rng rng(static_cast<uint64_t>(level) * 7 + static_cast<uint64_t>(shape));
        size_t bits = 0;
        const auto words = writeStream(rng, b, 5, 3, &bits);
        expectDecoded(decode(b.form, use32, words, 26, 0, 16, tables, zigzag), b, zigzag, use32, 5, bits);
      }
}

TEST(CavlcDecode, SixteenAndThirtyTwoBitAgreeForEveryLevelCodeUpTo65535) {
  // Three trailing ones, then one level: suffixLength 0 and no bonus, so
  // levelCode runs over 0..65535 as the level runs over -32768..32768.
  BuiltTables tables(kWidthRules[1]);
  ASSERT_TRUE(tables.ok());
  const qxv32s raster[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int64_t level = -32768; level <= 32768; ++level) {
    if (level == 0) continue;
    BitWriter w;
    Syntax s;
    s.totalCoeff = 4;
    s.trailingOnes = 3;
    s.signs = 5;
    s.levels = {-1, 1, -1, level};  // signs 101
    s.totalZeros = 0;
    s.runs = {0, 0, 0};
    writeBlock(w, kNc0, 16, s);
    auto words = w.words(1);
    const auto after = qxvtest::streamPosAfter(w.size());
    qxv16s b16[16];
    qxv32s b32[16];
    qxv32u* p16 = words.data();
    qxv32u* p32 = words.data();
    qxv32s bit16 = 31, bit32 = 31;
    qxv16s n16 = 0, n32 = 0;
    qxv16s* c16 = b16;
    qxv32s* c32 = b32;
    ASSERT_EQ(qxviDecodeCAVLCCoeffs_H264_1u16s(&p16, &bit16, &n16, &c16, 0, 16, tables.tokens4x4(),
                                               tables.totalZeros(16), tables.runBefore(), raster),
              qxvStatusOk);
    ASSERT_EQ(qxviDecodeCAVLCCoeffs_H264_1u32s(&p32, &bit32, &n32, &c32, 0, 16, tables.tokens4x4(),
                                               tables.totalZeros(16), tables.runBefore(), raster),
              qxvStatusOk);
    ASSERT_EQ(b32[0], level);
    ASSERT_EQ(b16[0], low16(level)) << level;
    ASSERT_EQ(b16[1], -1);
    ASSERT_EQ(b32[1], -1);
    ASSERT_EQ(p16, words.data() + after.word);
    ASSERT_EQ(p32, p16);
    ASSERT_EQ(bit16, after.bit);
    ASSERT_EQ(bit32, after.bit);
  }
}

// ---------------------------------------------------------------------------
// Edge cases written bit by bit.

struct BitCase {
  const char* what;
  Form form;
  int nC;
  int maxCoeff;
  const char* bits;            // the stream, '0'/'1', other characters ignored
  qxvStatus status;
  int numCoeff;                // -1: pNumCoeff untouched
  size_t consumed;             // bits consumed on success; on -74 the cursor is unchanged
  std::vector<int64_t> block;  // expected elements; empty: block untouched
};

std::vector<uint32_t> wordsOf(const char* bits, size_t* n) {
  BitWriter w;
  for (const char* c = bits; *c; ++c)
    if (*c == '0' || *c == '1') w.putBit(*c == '1');
  *n = w.size();
  return w.words(1);
}

TEST(CavlcDecode, EdgeCasesBitByBit) {
  BuiltTables tables(kWidthRules[2]);
  ASSERT_TRUE(tables.ok());
  const qxv32s raster[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const std::vector<int64_t> untouched;
  const BitCase cases[] = {
      {"TotalCoeff 0 through the table", Form::Block4x4, 0, 16, "1 0101", qxvStatusOk, 0, 1, untouched},
      {"TotalCoeff 0 through the fixed-length code", Form::Block4x4, 8, 16, "000011 1", qxvStatusOk, 0, 6,
       untouched},
      {"2x2 short code 01", Form::Dc2x2, -1, 4, "01 111", qxvStatusOk, 0, 2, untouched},
      {"2x2 short code 1 0 1: +1 at 0", Form::Dc2x2, -1, 4, "1 0 1 000", qxvStatusOk, 1, 3, {1, 0, 0, 0}},
      {"2x2 short code 1 1 000: -1 at 3", Form::Dc2x2, -1, 4, "1 1 000 1", qxvStatusOk, 1, 5, {0, 0, 0, -1}},
      {"2x2 short code 1 0 01: +1 at 1", Form::Dc2x2, -1, 4, "1 0 01 11", qxvStatusOk, 1, 4, {0, 1, 0, 0}},
      // nC >= 8: TotalCoeff 1, TrailingOnes 1 (000001), sign 1, total_zeros
      // for TotalCoeff 1 = 15 (000000001): -1 at position 15.
      {"fixed-length code, last position", Form::Block4x4, 8, 16, "000001 1 000000001", qxvStatusOk, 1, 16,
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1}},
      // TotalCoeff 16 in an AC block: corrupt, nothing written.
      {"TotalCoeff above maxCoeff", Form::Block4x4, 8, 15, "111100 000", qxvStatusCodeNotInTable, -1, 0, untouched},
      // Fixed-length TotalCoeff 2 with TrailingOnes 3: all three signs are
      // read (101), the first two levels placed; total_zeros 0 (111).
      {"TrailingOnes above TotalCoeff", Form::Block4x4, 8, 16, "000111 101 111", qxvStatusOk, 2, 12,
       {1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"corrupt coeff_token", Form::Block4x4, 0, 16, "000000000000000 1", qxvStatusCodeNotInTable, -1, 0, untouched},
      // TotalCoeff 1, TrailingOnes 0 (000101), then 33 zeros: level_prefix
      // beyond 32 is corrupt; the block is cleared, nothing else written.
      {"level_prefix 33", Form::Block4x4, 0, 16, "000101 000000000000000000000000000000000 1",
       qxvStatusCodeNotInTable, 1, 0, std::vector<int64_t>(16, 0)},
  };
  for (const auto& c : cases)
    for (bool use32 : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.what << (use32 ? " 32" : " 16"));
      size_t n = 0;
      const auto words = wordsOf(c.bits, &n);
      const Decoded d = decode(c.form, use32, words, 31, c.nC, c.maxCoeff, tables, raster);
      EXPECT_EQ(d.status, c.status);
      EXPECT_EQ(d.numCoeff, c.numCoeff < 0 ? 0x7777 : c.numCoeff);
      const auto after = qxvtest::streamPosAfter(c.status == qxvStatusOk ? c.consumed : 0);
      EXPECT_EQ(d.wordAdvance, static_cast<ptrdiff_t>(after.word));
      EXPECT_EQ(d.bit, after.bit);
      EXPECT_TRUE(d.intact);
      const bool written = c.status == qxvStatusOk ? d.numCoeff > 0 : !c.block.empty();
      if (written) {
        EXPECT_EQ(d.block, c.block);
      } else {
        for (size_t i = 0; i < d.block.size(); ++i) EXPECT_EQ(d.block[i], 0x1234 + static_cast<int64_t>(i));
      }
      EXPECT_EQ(d.coeffAdvance, c.status == qxvStatusOk && d.numCoeff > 0 ? static_cast<ptrdiff_t>(d.block.size()) : 0);
    }
}

TEST(CavlcDecode, LevelPrefix32WithTwentyNineBitSuffixDecodesAtEveryStartBit) {
  // The longest level_prefix the decoders accept, starting at every bit of
  // a word; the stream ends one word after its last bit. The 32-bit decoder
  // keeps levelCode in 32 bits.
  BuiltTables tables(kWidthRules[0]);
  ASSERT_TRUE(tables.ok());
  const qxv32s raster[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const uint32_t suffix = 0x12345678u & ((1u << 29) - 1);
  // levelCode = 15 (level_prefix 15, suffixLength 0) + 15 + suffix + 2^29 -
  // 4096 + 2 (first level after fewer than three trailing ones).
  const uint32_t levelCode = 15u + 15u + suffix + (1u << 29) - 4096u + 2u;
  const int64_t level = (levelCode & 1) ? -static_cast<int64_t>((levelCode >> 1) + 1) : (levelCode >> 1) + 1;
  for (int offset = 0; offset < 32; ++offset) {
    // The prefix starts at stream bit offset + 6.
    BitWriter w;
    w.zeros(offset);
    w.put(0b000101, 6);  // TotalCoeff 1, TrailingOnes 0
    w.zeros(32);
    w.putBit(1);
    w.put(suffix, 29);
    w.put(1, 1);  // total_zeros 0 for TotalCoeff 1
    const auto words = w.words(1);
    for (bool use32 : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "offset " << offset << (use32 ? " 32" : " 16"));
      const Decoded d = decode(Form::Block4x4, use32, words, 31 - offset, 0, 16, tables, raster);
      ASSERT_EQ(d.status, qxvStatusOk);
      EXPECT_EQ(d.block[0], use32 ? level : low16(level));
      const auto after = qxvtest::streamPosAfter(w.size());
      EXPECT_EQ(d.wordAdvance, static_cast<ptrdiff_t>(after.word));
      EXPECT_EQ(d.bit, after.bit);
    }
  }
}

TEST(CavlcDecode, CorruptLevelPrefixDecidesInsideTheLookAheadWord) {
  // A hostile stream: one coefficient (TotalCoeff 1, TrailingOnes 0), then
  // zeros from bit `start` of a data word to the end of the readable
  // buffer, which is that word and the one look-ahead word after it, right
  // before an inaccessible page. Every decoder must see a level_prefix above
  // 32 inside these two words and return -74 with the cursor as it was, the
  // count written and the block cleared, without touching the page.
  struct Decoder {
    const char* what;
    Form form;
    int nC;
  } decoders[] = {{"4x4 nC 8", Form::Block4x4, 8},
                  {"4x4 nC 0", Form::Block4x4, 0},
                  {"2x2 chroma DC", Form::Dc2x2, -1},
                  {"2x4 chroma DC", Form::Dc2x4, -2}};
  const qxv32s raster[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  for (const auto& rule : kWidthRules) {
    BuiltTables tables(rule);
    ASSERT_TRUE(tables.ok());
    for (const auto& dec : decoders) {
      const Vlc token = coeffToken(tokenTableForNc(dec.nC), 1, 0);
      ASSERT_GT(token.length, 0);
      for (int start = 31; start >= 0; --start) {
        // The token ends right before bit `start` of the data word; when it
        // does not fit before it, it begins in the word before.
        const int tokenStart = start + token.length;  // bit index above `start`, counted in the data word
        const bool before = tokenStart > 31;
        std::vector<uint32_t> words(before ? 3 : 2, 0u);
        const uint64_t placed = static_cast<uint64_t>(token.bits) << (start + 1);
        words[before ? 1 : 0] |= static_cast<uint32_t>(placed);
        if (before) words[0] |= static_cast<uint32_t>(placed >> 32);
        const int startBit = before ? tokenStart - 32 : tokenStart;
        const int elements = dec.form == Form::Block4x4 ? 16 : (dec.form == Form::Dc2x2 ? 4 : 8);
        for (bool use32 : {false, true}) {
          SCOPED_TRACE(::testing::Message() << dec.what << (use32 ? " 32-bit" : " 16-bit") << ", zeros from bit "
                                            << start);
          const Decoded d = decode(dec.form, use32, words, startBit, dec.nC, 16, tables, raster);
          EXPECT_EQ(d.status, qxvStatusCodeNotInTable);
          EXPECT_EQ(d.wordAdvance, 0);
          EXPECT_EQ(d.bit, startBit);
          EXPECT_EQ(d.numCoeff, 1);
          EXPECT_EQ(d.coeffAdvance, 0);
          EXPECT_EQ(d.block, std::vector<int64_t>(static_cast<size_t>(elements), 0));
          EXPECT_TRUE(d.intact);
        }
      }
    }
  }
}

TEST(CavlcDecode, RunBeforeAboveZerosLeftAndCorruptCallerTables) {
  BuiltTables tables(kWidthRules[1]);
  ASSERT_TRUE(tables.ok());
  const qxv32s raster[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  // TotalCoeff 2, total_zeros 7, run_before 10 read with the zerosLeft > 6
  // table: the first level lands at position 8 and zerosLeft drops to 0.
  Syntax s;
  s.totalCoeff = 2;
  s.trailingOnes = 2;
  s.signs = 1;
  s.levels = {1, -1};
  s.totalZeros = 7;
  s.runs = {10};
  BitWriter w;
  writeBlock(w, kNc0, 16, s);
  const auto words = w.words(1);
  for (bool use32 : {false, true}) {
    const Decoded d = decode(Form::Block4x4, use32, words, 31, 0, 16, tables, raster);
    ASSERT_EQ(d.status, qxvStatusOk);
    std::vector<int64_t> e(16, 0);
    e[8] = 1;
    e[0] = -1;
    EXPECT_EQ(d.block, e);
    EXPECT_EQ(d.bit, qxvtest::streamPosAfter(w.size()).bit);
  }

  // Caller tables with values that break the block's bounds: each is a
  // one-code table "1" -> value; the stream is all ones.
  auto oneCode = [](int32_t value) {
    const std::vector<int32_t> list = {0, 1, 1, 1, 1, value, -1};
    qxv32u* t = nullptr;
    EXPECT_EQ(qxviHuffmanTableInitAlloc_32s(list.data(), &t), qxvStatusOk);
    return t;
  };
  struct Case {
    const char* what;
    int32_t token, totalZeros, run;
    int maxCoeff;
    qxvStatus status;
  } cases[] = {
      {"TotalCoeff 17", (17 << 8) | 0, 0, 0, 16, qxvStatusCodeNotInTable},
      {"TotalCoeff 16 in an AC block", (16 << 8) | 3, 0, 0, 15, qxvStatusCodeNotInTable},
      {"TrailingOnes 4", (5 << 8) | 4, 0, 0, 16, qxvStatusCodeNotInTable},
      {"TotalCoeff + TotalZeros above 16", (3 << 8) | 3, 14, 0, 16, qxvStatusCodeNotInTable},
      {"TotalCoeff + TotalZeros above 15", (3 << 8) | 3, 13, 0, 15, qxvStatusCodeNotInTable},
      {"negative TotalZeros", (3 << 8) | 3, -1, 0, 16, qxvStatusCodeNotInTable},
      {"negative run", (3 << 8) | 3, 2, -5, 16, qxvStatusCodeNotInTable},
      {"TotalCoeff + TotalZeros at 15", (3 << 8) | 3, 12, 20, 15, qxvStatusOk},
  };
  for (const auto& c : cases)
    for (int sixteen = 0; sixteen < 2; ++sixteen) {
      SCOPED_TRACE(c.what);
      qxv32u* token = oneCode(c.token);
      qxv32u* tz = oneCode(c.totalZeros);
      qxv32u* run = oneCode(c.run);
      const qxv32u* tokens[3] = {token, token, token};
      const qxv32u* tzs[16], *runs[16];
      for (auto& t : tzs) t = tz;
      for (auto& t : runs) t = run;
      // Scan entries beyond 15 are masked to the block.
      qxv32s wild[16];
      for (int i = 0; i < 16; ++i) wild[i] = 0x7FFFFFF0 | i;
      GuardedSpan<uint32_t> stream(4, Placement::guardAfter());
      for (int i = 0; i < 4; ++i) stream[i] = 0xFFFFFFFFu;
      GuardedSpan<qxv32s> c32(16, Placement::guardAfter());
      GuardedSpan<qxv16s> c16(16, Placement::guardAfter());
      qxv32u* p = stream.data();
      qxv32s bit = 31;
      qxv16s num = 0x7777;
      qxv32s* pc32 = c32.data();
      qxv16s* pc16 = c16.data();
      const qxvStatus st =
          sixteen ? qxviDecodeCAVLCCoeffs_H264_1u16s(&p, &bit, &num, &pc16, 0, static_cast<qxv16s>(c.maxCoeff), tokens,
                                                     tzs, runs, wild)
                  : qxviDecodeCAVLCCoeffs_H264_1u32s(&p, &bit, &num, &pc32, 0, static_cast<qxv16s>(c.maxCoeff), tokens,
                                                     tzs, runs, wild);
      EXPECT_EQ(st, c.status);
      EXPECT_TRUE(c32.intact());
      EXPECT_TRUE(c16.intact());
      if (st != qxvStatusOk) {
        EXPECT_EQ(p, stream.data());
        EXPECT_EQ(bit, 31);
        EXPECT_EQ(pc32, c32.data());
        EXPECT_EQ(pc16, c16.data());
      } else {
        // Three trailing ones (signs 111 = -1) at positions 14, 13, 12 of
        // the AC block: scan position 14 + 1 etc.
        const int64_t got15 = sixteen ? c16[15] : c32[15];
        EXPECT_EQ(got15, -1);
      }
      qxviHuffmanTableFree_32s(token);
      qxviHuffmanTableFree_32s(tz);
      qxviHuffmanTableFree_32s(run);
    }
}

TEST(CavlcDecode, ArgumentChecks) {
  BuiltTables tables(kWidthRules[0]);
  ASSERT_TRUE(tables.ok());
  const qxv32s raster[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  uint32_t stream[2] = {0x80000000u, 0};
  qxv16s block[16];
  qxv32s block32[16];
  qxv32u* p = stream;
  qxv32u* nullWord = nullptr;
  qxv32s bit = 31;
  qxv16s num = 0x7777;
  qxv16s* c = block;
  qxv16s* nullBlock = nullptr;
  qxv32s* c32 = block32;
  const auto tk = tables.tokens4x4();
  const auto tz = tables.totalZeros(16);
  const auto rb = tables.runBefore();
  struct Case {
    const char* what;
    qxvStatus expect;
    std::function<qxvStatus()> call;
  } cases[] = {
      {"null stream", qxvStatusMissingPointer, [&] { return qxviDecodeCAVLCCoeffs_H264_1u16s(nullptr, &bit, &num, &c, 0, 16, tk, tz, rb, raster); }},
      {"null offset", qxvStatusMissingPointer, [&] { return qxviDecodeCAVLCCoeffs_H264_1u16s(&p, nullptr, &num, &c, 0, 16, tk, tz, rb, raster); }},
      {"null count", qxvStatusMissingPointer, [&] { return qxviDecodeCAVLCCoeffs_H264_1u16s(&p, &bit, nullptr, &c, 0, 16, tk, tz, rb, raster); }},
      {"null coeffs", qxvStatusMissingPointer, [&] { return qxviDecodeCAVLCCoeffs_H264_1u16s(&p, &bit, &num, nullptr, 0, 16, tk, tz, rb, raster); }},
      {"null token tables", qxvStatusMissingPointer, [&] { return qxviDecodeCAVLCCoeffs_H264_1u16s(&p, &bit, &num, &c, 0, 16, nullptr, tz, rb, raster); }},
      {"null zeros tables", qxvStatusMissingPointer, [&] { return qxviDecodeCAVLCCoeffs_H264_1u16s(&p, &bit, &num, &c, 0, 16, tk, nullptr, rb, raster); }},
      {"null run tables", qxvStatusMissingPointer, [&] { return qxviDecodeCAVLCCoeffs_H264_1u16s(&p, &bit, &num, &c, 0, 16, tk, tz, nullptr, raster); }},
      {"null scan", qxvStatusMissingPointer, [&] { return qxviDecodeCAVLCCoeffs_H264_1u16s(&p, &bit, &num, &c, 0, 16, tk, tz, rb, nullptr); }},
      {"null word", qxvStatusMissingPointer, [&] { return qxviDecodeCAVLCCoeffs_H264_1u16s(&nullWord, &bit, &num, &c, 0, 16, tk, tz, rb, raster); }},
      {"null block", qxvStatusMissingPointer, [&] { return qxviDecodeCAVLCCoeffs_H264_1u16s(&p, &bit, &num, &nullBlock, 0, 16, tk, tz, rb, raster); }},
      {"maxCoeff 14", qxvStatusRangeViolation, [&] { return qxviDecodeCAVLCCoeffs_H264_1u32s(&p, &bit, &num, &c32, 0, 14, tk, tz, rb, raster); }},
      {"maxCoeff 17", qxvStatusRangeViolation, [&] { return qxviDecodeCAVLCCoeffs_H264_1u16s(&p, &bit, &num, &c, 0, 17, tk, tz, rb, raster); }},
      {"nC -1", qxvStatusRangeViolation, [&] { return qxviDecodeCAVLCCoeffs_H264_1u32s(&p, &bit, &num, &c32, -1, 16, tk, tz, rb, raster); }},
      {"null selected table", qxvStatusMissingPointer, [&] {
         const qxv32u* partial[3] = {tk[0], nullptr, tk[2]};
         return qxviDecodeCAVLCCoeffs_H264_1u16s(&p, &bit, &num, &c, 3, 16, partial, tz, rb, raster);
       }},
      {"2x2 32-bit null table", qxvStatusMissingPointer, [&] { return qxviDecodeCAVLCChromaDcCoeffs_H264_1u32s(&p, &bit, &num, &c32, nullptr, tables.totalZeros(4), rb); }},
      {"2x4 null zeros tables", qxvStatusMissingPointer, [&] { return qxviDecodeCAVLCChroma422DcCoeffs_H264_1u16s(&p, &bit, &num, &c, tables.token(kChromaDc422), nullptr, rb); }},
      {"2x4 null block", qxvStatusMissingPointer, [&] { return qxviDecodeCAVLCChroma422DcCoeffs_H264_1u16s(&p, &bit, &num, &nullBlock, tables.token(kChromaDc422), tables.totalZeros(8), rb); }},
      // The 16-bit 2x2 decoder needs only what its path uses: the stream
      // starts with 1 (short code with a coefficient) so the tables are not
      // needed, but the coefficient cursor is.
      {"2x2 16-bit short code, no coeffs", qxvStatusMissingPointer, [&] { return qxviDecodeCAVLCChromaDcCoeffs_H264_1u16s(&p, &bit, &num, nullptr, nullptr, nullptr, nullptr); }},
      {"2x2 16-bit null count", qxvStatusMissingPointer, [&] { return qxviDecodeCAVLCChromaDcCoeffs_H264_1u16s(&p, &bit, nullptr, &c, tables.token(kChromaDc420), tables.totalZeros(4), rb); }},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    EXPECT_EQ(cs.call(), cs.expect);
    EXPECT_EQ(p, stream);
    EXPECT_EQ(bit, 31);
    EXPECT_EQ(num, 0x7777);
    EXPECT_EQ(c, block);
    EXPECT_EQ(c32, block32);
  }
  // Short code 01 needs no coefficient cursor and no tables.
  stream[0] = 0x40000000u;
  EXPECT_EQ(qxviDecodeCAVLCChromaDcCoeffs_H264_1u16s(&p, &bit, &num, nullptr, nullptr, nullptr, nullptr), qxvStatusOk);
  EXPECT_EQ(num, 0);
  EXPECT_EQ(bit, 29);
}

TEST(CavlcDecode, NullTableMetWhileDecoding) {
  // A null total_zeros table: -8, the cursor where decoding had reached,
  // the count written, the coefficient cursor not advanced.
  BuiltTables tables(kWidthRules[0]);
  ASSERT_TRUE(tables.ok());
  const qxv32s raster[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  std::vector<int64_t> scan(16, 0);
  scan[2] = 5;
  BitWriter w;
  const Syntax s = syntaxOf(scan.data(), 16);
  writeBlock(w, kNc0, 16, s);
  const auto words = w.words(1);
  const qxv32u* tz[16] = {};
  qxv32u* p = const_cast<qxv32u*>(words.data());
  qxv32s bit = 31;
  qxv16s num = 0;
  qxv16s block[16];
  qxv16s* c = block;
  EXPECT_EQ(qxviDecodeCAVLCCoeffs_H264_1u16s(&p, &bit, &num, &c, 0, 16, tables.tokens4x4(), tz, tables.runBefore(), raster),
            qxvStatusMissingPointer);
  EXPECT_EQ(num, 1);
  EXPECT_EQ(c, block);
  // coeff_token 000101 (6 bits) and the level: prefix 00001? level 5 with
  // bonus is levelCode 6: prefix 6, so 7 bits.
  EXPECT_EQ(bit, 31 - 6 - 7);
}

}  // namespace
