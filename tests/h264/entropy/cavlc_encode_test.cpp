// CAVLC syntax elements for encoders: the worked cases, random blocks against
// the standard's definitions, and the round trip encoder -> test writer ->
// decoder.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "qxvmd.h"
#include "support/bitwriter.h"
#include "support/cavlc_writer.h"
#include "support/rng.h"

namespace {

using namespace qxvtest::cavlc;
using qxvtest::Rng;

// Indexed by scan position and yields a raster index, so position 2 maps to raster 4, the first
// sample of the second row. WorkedCases and the round trip use it. The random test passes shuffled
// scans instead.
const qxv32s kZigzag[16] = {0, 1, 4, 8, 5, 2, 3, 6, 9, 12, 13, 10, 7, 11, 14, 15};
// 2x4 chroma DC scan position -> raster index (H.264 8.5.11.1, c[4][2]).
const int kDc2x4[8] = {0, 2, 1, 4, 6, 3, 5, 7};

// One value per encoder entry point. The number at the end of a name is the coefficient width in
// bits, and the Dc forms take neither an index range nor a scan. Failure messages print a form as
// its integer value, which is also its index in kForms.
enum class Form { Block16, Block32, Dc2x2_16, Dc2x2_32, Dc2x4_16, Dc2x4_32 };
// Tests draw from this list with rng.range(0, 5), so the bounds of those draws must change
// together with the number of entries.
constexpr Form kForms[] = {Form::Block16, Form::Block32, Form::Dc2x2_16, Form::Dc2x2_32, Form::Dc2x4_16, Form::Dc2x4_32};

// Snapshot of one encoder call with everything widened, so one set of checks serves the 16-bit and
// the 32-bit forms.
struct Encoded {
  qxvStatus status;
  int trailingOnes, signs, totalCoeff, totalZeros;
  std::vector<int64_t> levels;  // 16 entries as left in the output array
  std::vector<int> runs;        // 16 entries
};

// Calls one encoder on a raster-order block; unwritten array entries keep
// their fill values (levels 0x5A5A, runs 0xEE, counts 0xCC).
Encoded encode(Form f, const std::vector<int64_t>& raster, int firstIdx, int lastIdx, const qxv32s* scan) {
  // Both widths are prepared on each call and the switch hands over just one of them. The buffers
  // hold 16 entries, so raster may have 4, 8 or 16 values but not more.
  qxv16s src16[16] = {}, lev16[16];
  qxv32s src32[16] = {}, lev32[16];
  for (size_t i = 0; i < raster.size(); ++i) {
    src16[i] = static_cast<qxv16s>(raster[i]);
    src32[i] = static_cast<qxv32s>(raster[i]);
  }
  // 0x5A5A is 23130, which fits a signed 16-bit value, so the same fill can be recognised in both
  // level arrays.
  for (int i = 0; i < 16; ++i) lev16[i] = lev32[i] = 0x5A5A;
  qxv8u runs[16];
  for (auto& r : runs) r = 0xEE;
  qxv8u t1 = 0xCC, signs = 0xCC, tc = 0xCC, tz = 0xCC;
  qxvStatus st = qxvStatusOk;
  // Selects which level array is copied out below. It has to name the same forms that receive
  // lev32 in the switch, or the result would show nothing but fill values.
  const bool wide = f == Form::Block32 || f == Form::Dc2x2_32 || f == Form::Dc2x4_32;
  switch (f) {
    // The 16-bit 4x4 entry point takes its indices as bytes, hence the casts. The 32-bit one takes
    // plain integers, so negative indices can reach it.
    case Form::Block16:
      st = qxviEncodeCoeffsCAVLC_H264_16s(src16, static_cast<qxv8u>(firstIdx), scan, static_cast<qxv8u>(lastIdx), &t1,
                                          &signs, &tc, &tz, lev16, runs);
      break;
    case Form::Block32:
      st = qxviEncodeCoeffsCAVLC_H264_32s(src32, firstIdx, scan, lastIdx, &t1, &signs, &tc, &tz, lev32, runs);
      break;
    // The chroma DC forms walk their whole block. firstIdx, lastIdx and scan are ignored from here
    // on, and callers may pass 0, 0 and nullptr.
    case Form::Dc2x2_16: st = qxviEncodeChromaDcCoeffsCAVLC_H264_16s(src16, &t1, &signs, &tc, &tz, lev16, runs); break;
    case Form::Dc2x2_32: st = qxviEncodeCoeffsCAVLCChromaDC2x2_H264_32s(src32, &t1, &signs, &tc, &tz, lev32, runs); break;
    case Form::Dc2x4_16: st = qxviEncodeCoeffsCAVLCChromaDC2x4_H264_16s(src16, &t1, &signs, &tc, &tz, lev16, runs); break;
    case Form::Dc2x4_32: st = qxviEncodeCoeffsCAVLCChromaDC2x4_H264_32s(src32, &t1, &signs, &tc, &tz, lev32, runs); break;
  }
  Encoded e{st, t1, signs, tc, tz, {}, {}};
  for (int i = 0; i < 16; ++i) {
    e.levels.push_back(wide ? lev32[i] : lev16[i]);
    e.runs.push_back(runs[i]);
  }
  return e;
}

int positions(Form f) { return (f == Form::Dc2x2_16 || f == Form::Dc2x2_32) ? 4 : ((f == Form::Dc2x4_16 || f == Form::Dc2x4_32) ? 8 : 16); }

// Raster index of scan position p.
int rasterOf(Form f, int p, const qxv32s* scan) {
  // A 2x2 block is scanned in raster order. For 2x4, scan position 5 gives raster 3 through
  // kDc2x4, and the 4x4 forms follow the caller's scan.
  const int n = positions(f);
  return n == 4 ? p : (n == 8 ? kDc2x4[p] : scan[p]);
}

// The standard's syntax elements of the walked range, and the checks that
// the encoder's outputs equal them (and nothing beyond them is written).
::testing::AssertionResult matchesStandard(Form f, const std::vector<int64_t>& raster, int first, int last,
                                           const qxv32s* scan) {
  // Only the walked positions are collected, in scan order. Coefficients outside first..last
  // therefore count neither as levels nor as zeros in the expected syntax.
  std::vector<int64_t> byScan;
  for (int p = first; p <= last; ++p) byScan.push_back(raster[static_cast<size_t>(rasterOf(f, p, scan))]);
  const Syntax s = syntaxOf(byScan.data(), static_cast<int>(byScan.size()));
  const Encoded e = encode(f, raster, first, last, scan);
  if (e.status != qxvStatusOk) return ::testing::AssertionFailure() << "status " << e.status;
  if (e.trailingOnes != s.trailingOnes || e.signs != static_cast<int>(s.signs) || e.totalCoeff != s.totalCoeff ||
      e.totalZeros != s.totalZeros)
    return ::testing::AssertionFailure() << "T1 " << e.trailingOnes << "/" << s.trailingOnes << " signs " << e.signs
                                         << "/" << s.signs << " TC " << e.totalCoeff << "/" << s.totalCoeff << " TZ "
                                         << e.totalZeros << "/" << s.totalZeros;
  // Trailing ones travel only as a count and sign bits, so the encoder's array starts at the first
  // level after them. With scan values 0, 3, -1, 0, 1, -1 there are four coefficients and three
  // trailing ones, which leaves one level, the 3, in levels[0].
  const int nLevels = s.totalCoeff - s.trailingOnes;
  for (int i = 0; i < 16; ++i) {
    const int64_t expect = i < nLevels ? s.levels[static_cast<size_t>(i + s.trailingOnes)] : 0x5A5A;
    if (e.levels[static_cast<size_t>(i)] != expect)
      return ::testing::AssertionFailure() << "levels[" << i << "] " << e.levels[static_cast<size_t>(i)] << ", expected "
                                           << expect;
    // The run before the last coefficient met is not stored, since it follows from the zeros that
    // remain. Four coefficients fill runs[0] to runs[2], and zero or one coefficient leaves the
    // whole array at 0xEE.
    const int expectRun = i + 1 < s.totalCoeff ? s.runs[static_cast<size_t>(i)] : 0xEE;
    if (e.runs[static_cast<size_t>(i)] != expectRun)
      return ::testing::AssertionFailure() << "runs[" << i << "] " << e.runs[static_cast<size_t>(i)] << ", expected "
                                           << expectRun;
  }
  return ::testing::AssertionSuccess();
}

TEST(CavlcEncode, WorkedCases) {
  // Hand-worked blocks, 4x4 ones given by scan position over 0..15 with
  // zigzag: a mixed block with three trailing ones, all-zero walks over 0..15
  // and 1..15, four ones, a one after a larger level, one-position walks,
  // all-zero 2x2 and 2x4 chroma DC blocks, and a 2x4 block whose only level
  // sits at scan position 5.
  auto fromScan = [](std::vector<int64_t> byScan) {
    std::vector<int64_t> r(16, 0);
    // Padding with zeros lets a case list just its leading scan positions.
    byScan.resize(16);
    for (int p = 0; p < 16; ++p) r[static_cast<size_t>(kZigzag[p])] = byScan[static_cast<size_t>(p)];
    return r;
  };
  for (Form f : {Form::Block16, Form::Block32}) {
    // The walk goes from position 15 down and meets -1, 1, -1 and then 3. The first sign met lands
    // in the highest bit, so minus, plus, minus gives binary 101, which is 5. The zeros at
    // positions 0 and 3 make TotalZeros 2, and the one at position 3 is the run of 1 between the
    // second and third coefficient.
    const Encoded e = encode(f, fromScan({0, 3, -1, 0, 1, -1}), 0, 15, kZigzag);
    EXPECT_EQ(e.trailingOnes, 3);
    EXPECT_EQ(e.signs, 5);
    EXPECT_EQ(e.totalCoeff, 4);
    EXPECT_EQ(e.totalZeros, 2);
    EXPECT_EQ(e.levels[0], 3);
    EXPECT_EQ(e.runs[0], 0);
    EXPECT_EQ(e.runs[1], 1);
    EXPECT_EQ(e.runs[2], 0);
    // All zero: TotalZeros is the number of positions walked.
    EXPECT_EQ(encode(f, std::vector<int64_t>(16, 0), 0, 15, kZigzag).totalZeros, 16);
    EXPECT_EQ(encode(f, std::vector<int64_t>(16, 0), 1, 15, kZigzag).totalZeros, 15);
    // A walk that finds no coefficient must leave the level array alone.
    EXPECT_EQ(encode(f, std::vector<int64_t>(16, 0), 1, 15, kZigzag).levels[0], 0x5A5A);
    // Four ones: the fourth met goes to the levels.
    const Encoded four = encode(f, fromScan({1, -1, 1, 1}), 0, 15, kZigzag);
    // At most three ones can be trailing ones. The walk takes positions 3, 2 and 1, and the 1 at
    // position 0 becomes an ordinary level.
    EXPECT_EQ(four.trailingOnes, 3);
    EXPECT_EQ(four.levels[0], 1);
    // A one after a larger level is a level.
    const Encoded after = encode(f, fromScan({1, 5, -1}), 0, 15, kZigzag);
    // The walk meets -1, 5 and 1 in that order. The 5 ends the series of trailing ones, so the
    // last 1 is stored as a level although its magnitude is one.
    EXPECT_EQ(after.trailingOnes, 1);
    EXPECT_EQ(after.levels[0], 5);
    EXPECT_EQ(after.levels[1], 1);
    // firstIdx == lastIdx walks one position.
    const Encoded one = encode(f, fromScan({0, 0, 0, 0, 0, 0, 0, -7}), 7, 7, kZigzag);
    // The only position walked holds the level, so no zeros lie below it within the range.
    // Positions 0 to 6 are not counted.
    EXPECT_EQ(one.totalCoeff, 1);
    EXPECT_EQ(one.totalZeros, 0);
    EXPECT_EQ(one.levels[0], -7);
    EXPECT_EQ(encode(f, fromScan({0, 0, 0, 0, 0, 0, 0, 0}), 7, 7, kZigzag).totalZeros, 1);
  }
  for (Form f : {Form::Dc2x2_16, Form::Dc2x2_32})
    EXPECT_EQ(encode(f, std::vector<int64_t>(4, 0), 0, 0, nullptr).totalZeros, 4);
  for (Form f : {Form::Dc2x4_16, Form::Dc2x4_32}) {
    EXPECT_EQ(encode(f, std::vector<int64_t>(8, 0), 0, 0, nullptr).totalZeros, 8);
    std::vector<int64_t> r(8, 0);
    // TotalZeros counts the zeros before the last coefficient in scan order, here positions 0 to
    // 4. Positions 6 and 7 lie after it and do not count, hence 5 and not 7.
    r[3] = 2;  // scan position 5
    const Encoded e = encode(f, r, 0, 0, nullptr);
    EXPECT_EQ(e.totalCoeff, 1);
    EXPECT_EQ(e.totalZeros, 5);
    EXPECT_EQ(e.levels[0], 2);
  }
}

std::vector<int64_t> randomRaster(Rng& rng, int n, bool wide) {
  std::vector<int64_t> r(static_cast<size_t>(n), 0);
  // This is the number of draws, not of coefficients. Positions may repeat, and a later draw then
  // overwrites an earlier one.
  const int nonZero = static_cast<int>(rng.range(0, n));
  for (int i = 0; i < nonZero; ++i) {
    // Two kinds in five give magnitude 1, so trailing ones occur often. Two give 2 to 100, and one
    // reaches up to the limit for the width.
    const int64_t kind = rng.range(0, 4);
    // 32-bit levels up to what the decoders read back (level_prefix 32).
    int64_t m = kind < 2 ? 1 : (kind < 4 ? rng.range(2, 100) : rng.range(100, wide ? 536000000 : 32767));
    r[static_cast<size_t>(rng.range(0, n - 1))] = rng.coin() ? -m : m;
  }
  // The magnitude of -32768 does not fit in 16 signed bits, and the loop above cannot produce it
  // because it negates at most 32767.
  if (!wide && rng.range(0, 9) == 0) r[static_cast<size_t>(rng.range(0, n - 1))] = -32768;
  return r;
}

TEST(CavlcEncode, RandomBlocksMatchTheStandardsDefinitions) {
  QXV_SEEDED_RNG(rng);
  for (int trial = 0; trial < 3000; ++trial) {
    const Form f = kForms[rng.range(0, 5)];
    const bool wide = f == Form::Block32 || f == Form::Dc2x2_32 || f == Form::Dc2x4_32;
    const int n = positions(f);
    const auto raster = randomRaster(rng, n, wide);
    int first = 0, last = n - 1;
    // Only the 4x4 forms take a range. The others must keep 0..n-1, because matchesStandard
    // applies the range to the expected syntax while the encoder walks the full block.
    if (n == 16) {
      first = static_cast<int>(rng.range(0, 15));
      last = static_cast<int>(rng.range(first, 15));
      // Half of the 4x4 trials are moved to the ranges 0..15 and 1..15, which free draws would
      // seldom give.
      if (rng.coin()) {
        first = rng.coin() ? 0 : 1;
        last = 15;
      }
    }
    std::vector<qxv32s> scan(16);
    for (int i = 0; i < 16; ++i) scan[static_cast<size_t>(i)] = i;
    // A shuffle of 0..15 remains a permutation, so each raster index is visited once. An encoder
    // that used a fixed zigzag instead of the caller's scan would fail here.
    for (int i = 15; i > 0; --i) std::swap(scan[static_cast<size_t>(i)], scan[static_cast<size_t>(rng.range(0, i))]);
    ASSERT_TRUE(matchesStandard(f, raster, first, last, scan.data()))
        << "trial " << trial << " form " << static_cast<int>(f) << " range " << first << ".." << last;
  }
}

TEST(CavlcEncode, RoundTripThroughWriterAndDecoder) {
  QXV_SEEDED_RNG(rng);
  // The callback splits the longest code length of a table into parts that add up to it. A length
  // of 16 becomes 5 and 11, and a length of 5 or less stays whole.
  BuiltTables tables([](int longest) { return longest > 5 ? std::vector<int>{5, longest - 5} : std::vector<int>{longest}; });
  ASSERT_TRUE(tables.ok());
  for (int trial = 0; trial < 2000; ++trial) {
    const Form f = kForms[rng.range(0, 5)];
    const bool wide = f == Form::Block32 || f == Form::Dc2x2_32 || f == Form::Dc2x4_32;
    const int n = positions(f);
    auto raster = randomRaster(rng, n, wide);
    const int maxCoeff = n == 16 ? (rng.coin() ? 16 : 15) : n;
    // The walk starts at position 1 and never codes this coefficient, so the decoder cannot return
    // it. A non-zero value left here would make the final comparison fail.
    if (maxCoeff == 15) raster[static_cast<size_t>(kZigzag[0])] = 0;  // the DC is coded elsewhere
    const int first = n == 16 ? 16 - maxCoeff : 0;
    const Encoded e = encode(f, raster, first, n - 1, kZigzag);
    ASSERT_EQ(e.status, qxvStatusOk);

    // Syntax elements as the encoder returned them.
    Syntax s;
    s.totalCoeff = e.totalCoeff;
    s.trailingOnes = e.trailingOnes;
    s.signs = static_cast<uint32_t>(e.signs);
    // The writer needs the trailing ones as levels too, in the order they were met. With signs 5
    // and three ones, bits 2, 1 and 0 give -1, 1, -1.
    for (int i = 0; i < e.trailingOnes; ++i) s.levels.push_back(((e.signs >> (e.trailingOnes - 1 - i)) & 1) ? -1 : 1);
    for (int i = 0; i < e.totalCoeff - e.trailingOnes; ++i) s.levels.push_back(e.levels[static_cast<size_t>(i)]);
    s.totalZeros = e.totalZeros;
    for (int i = 0; i + 1 < e.totalCoeff; ++i) s.runs.push_back(e.runs[static_cast<size_t>(i)]);
    // The range reaches every 4x4 coeff_token table, including the fixed-length one from nC 8 on.
    // Chroma DC blocks have tables of their own and ignore nC.
    const int nC = static_cast<int>(rng.range(0, 20));
    const TokenTable t = n == 4 ? kChromaDc420 : (n == 8 ? kChromaDc422 : tokenTableForNc(nC));
    qxvtest::BitWriter w;
    writeBlock(w, t, maxCoeff, s);
    auto words = w.words(1);
    const auto after = qxvtest::streamPosAfter(w.size());

    qxv32u* p = words.data();
    qxv32s bit = 31;
    // No block has -1 coefficients, so a count the decoder failed to write is noticed.
    qxv16s num = -1;
    qxv16s out16[16] = {};
    qxv32s out32[16] = {};
    // The decoders receive the address of this pointer and may move it, so the results are read
    // from out16 and out32 directly.
    qxv16s* c16 = out16;
    qxv32s* c32 = out32;
    qxvStatus st = qxvStatusOk;
    switch (f) {
      case Form::Block16:
        st = qxviDecodeCAVLCCoeffs_H264_1u16s(&p, &bit, &num, &c16, nC, static_cast<qxv16s>(maxCoeff), tables.tokens4x4(),
                                              tables.totalZeros(16), tables.runBefore(), kZigzag);
        break;
      case Form::Block32:
        st = qxviDecodeCAVLCCoeffs_H264_1u32s(&p, &bit, &num, &c32, nC, static_cast<qxv16s>(maxCoeff), tables.tokens4x4(),
                                              tables.totalZeros(16), tables.runBefore(), kZigzag);
        break;
      case Form::Dc2x2_16:
        st = qxviDecodeCAVLCChromaDcCoeffs_H264_1u16s(&p, &bit, &num, &c16, tables.token(kChromaDc420),
                                                      tables.totalZeros(4), tables.runBefore());
        break;
      case Form::Dc2x2_32:
        st = qxviDecodeCAVLCChromaDcCoeffs_H264_1u32s(&p, &bit, &num, &c32, tables.token(kChromaDc420),
                                                      tables.totalZeros(4), tables.runBefore());
        break;
      case Form::Dc2x4_16:
        st = qxviDecodeCAVLCChroma422DcCoeffs_H264_1u16s(&p, &bit, &num, &c16, tables.token(kChromaDc422),
                                                         tables.totalZeros(8), tables.runBefore());
        break;
      case Form::Dc2x4_32:
        st = qxviDecodeCAVLCChroma422DcCoeffs_H264_1u32s(&p, &bit, &num, &c32, tables.token(kChromaDc422),
                                                         tables.totalZeros(8), tables.runBefore());
        break;
    }
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " form " << static_cast<int>(f) << " nC " << nC);
    ASSERT_EQ(st, qxvStatusOk);
    EXPECT_EQ(num, e.totalCoeff);
    // Word pointer and bit offset must land exactly behind the written block. Matching
    // coefficients alone would not show a decoder that reads a few bits too many or too few.
    EXPECT_EQ(p, words.data() + after.word);
    EXPECT_EQ(bit, after.bit);
    // Both sides are in raster order, because the decoder undoes the same zigzag the encoder
    // followed. Zeros are compared as well, which catches coefficients put in a wrong place.
    for (int i = 0; i < n; ++i) {
      const int64_t got = wide ? out32[i] : out16[i];
      const int64_t expect = wide ? raster[static_cast<size_t>(i)] : static_cast<qxv16s>(raster[static_cast<size_t>(i)]);
      ASSERT_EQ(got, expect) << "element " << i;
    }
  }
}

TEST(CavlcEncode, ArgumentChecksWriteNothing) {
  const qxv16s s16[16] = {1};
  const qxv32s s32[16] = {1};
  qxv16s l16[16];
  qxv32s l32[16];
  // The cases share these four count bytes and nothing resets them, so a write by one case also
  // makes the later ones fail.
  qxv8u a = 0xCC, b = 0xCC, c = 0xCC, d = 0xCC, runs[16];
  struct Case {
    const char* what;
    qxvStatus expect;
    // Closures without parameters let entry points with different signatures sit in one table. In
    // the INT32_MIN case lastIdx - firstIdx would overflow an int, so a range check built on that
    // difference alone could accept it.
    std::function<qxvStatus()> call;
  } cases[] = {
      {"16s null source", qxvStatusMissingPointer, [&] { return qxviEncodeCoeffsCAVLC_H264_16s(nullptr, 0, kZigzag, 15, &a, &b, &c, &d, l16, runs); }},
      {"16s null scan", qxvStatusMissingPointer, [&] { return qxviEncodeCoeffsCAVLC_H264_16s(s16, 0, nullptr, 15, &a, &b, &c, &d, l16, runs); }},
      {"16s null runs", qxvStatusMissingPointer, [&] { return qxviEncodeCoeffsCAVLC_H264_16s(s16, 0, kZigzag, 15, &a, &b, &c, &d, l16, nullptr); }},
      {"16s lastIdx 16", qxvStatusRangeViolation, [&] { return qxviEncodeCoeffsCAVLC_H264_16s(s16, 0, kZigzag, 16, &a, &b, &c, &d, l16, runs); }},
      {"16s lastIdx below firstIdx", qxvStatusRangeViolation, [&] { return qxviEncodeCoeffsCAVLC_H264_16s(s16, 5, kZigzag, 4, &a, &b, &c, &d, l16, runs); }},
      {"32s null levels", qxvStatusMissingPointer, [&] { return qxviEncodeCoeffsCAVLC_H264_32s(s32, 0, kZigzag, 15, &a, &b, &c, &d, nullptr, runs); }},
      {"32s lastIdx 16", qxvStatusRangeViolation, [&] { return qxviEncodeCoeffsCAVLC_H264_32s(s32, 0, kZigzag, 16, &a, &b, &c, &d, l32, runs); }},
      {"32s lastIdx below firstIdx", qxvStatusRangeViolation, [&] { return qxviEncodeCoeffsCAVLC_H264_32s(s32, 3, kZigzag, 2, &a, &b, &c, &d, l32, runs); }},
      {"32s negative firstIdx", qxvStatusRangeViolation, [&] { return qxviEncodeCoeffsCAVLC_H264_32s(s32, -1, kZigzag, 15, &a, &b, &c, &d, l32, runs); }},
      {"32s very negative firstIdx", qxvStatusRangeViolation, [&] { return qxviEncodeCoeffsCAVLC_H264_32s(s32, INT32_MIN, kZigzag, 0, &a, &b, &c, &d, l32, runs); }},
      {"2x2 16s null count", qxvStatusMissingPointer, [&] { return qxviEncodeChromaDcCoeffsCAVLC_H264_16s(s16, &a, &b, nullptr, &d, l16, runs); }},
      {"2x2 32s null source", qxvStatusMissingPointer, [&] { return qxviEncodeCoeffsCAVLCChromaDC2x2_H264_32s(nullptr, &a, &b, &c, &d, l32, runs); }},
      {"2x4 16s null zeros", qxvStatusMissingPointer, [&] { return qxviEncodeCoeffsCAVLCChromaDC2x4_H264_16s(s16, &a, &b, &c, nullptr, l16, runs); }},
      {"2x4 32s null signs", qxvStatusMissingPointer, [&] { return qxviEncodeCoeffsCAVLCChromaDC2x4_H264_32s(s32, &a, nullptr, &c, &d, l32, runs); }},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.what);
    EXPECT_EQ(cs.call(), cs.expect);
    EXPECT_EQ(a, 0xCC);
    EXPECT_EQ(b, 0xCC);
    EXPECT_EQ(c, 0xCC);
    EXPECT_EQ(d, 0xCC);
  }
}

}  // namespace
