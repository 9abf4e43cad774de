// MPEG-1/2 block decoders against a model of the standards' decoding
// (support/mpeg12_ref.h) on streams written from the transcribed code
// tables, the worked boundary cases, every failure with its documented
// state, the null checks, and exact-footprint streams.
#include "generic/mpeg12_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "generic/scan.h"
#include "qxvmd.h"
#include "support/bitwriter.h"
#include "support/guarded.h"
#include "support/mpeg12_codes.h"
#include "support/mpeg12_ref.h"
#include "support/mpeg12_tables.h"
#include "support/rng.h"

namespace {

using namespace qxvtest::mpeg12;
using qxvtest::BitWriter;
using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::Rng;

// ---------------------------------------------------------------------------
// The transcribed tables themselves: prefix-free, one code per (run, level),
// and no code space used twice (Kraft sum at most 1).

TEST(Mpeg12Codes, TablesArePrefixFreeAndUnique) {
  for (const CoefTable* t : {&kTableB14, &kTableB15}) {
    // End of block, escape and both signed forms of each coefficient code go into one list, so the
    // prefix test compares them all with each other.
    std::vector<std::string> all = {t->eob, kEscape};
    std::set<std::pair<int, int>> pairs;
    for (int i = 0; i < t->count; ++i) {
      all.push_back(std::string(t->codes[i].bits) + "0");
      all.push_back(std::string(t->codes[i].bits) + "1");
      // insert reports false for a (run, level) pair that is already present, which catches a pair
      // transcribed twice under different codes.
      EXPECT_TRUE(pairs.insert({t->codes[i].run, t->codes[i].level}).second) << t->name << " " << t->codes[i].bits;
    }
    EXPECT_EQ(t->count, 111) << t->name;
    double kraft = 0;
    for (size_t a = 0; a < all.size(); ++a) {
      // A code of n bits takes up 2^-n of the code space. The terms are powers of two, so the
      // double sum is exact for these short codes.
      kraft += 1.0 / static_cast<double>(uint64_t{1} << all[a].size());
      for (size_t b = 0; b < all.size(); ++b)
        if (a != b) {
          // rfind with position 0 returns 0 exactly when all[b] starts with all[a]. Equal strings
          // are caught too, since only a == b is skipped.
          EXPECT_NE(all[b].rfind(all[a], 0), 0u) << t->name << ": " << all[a] << " begins " << all[b];
        }
    }
    EXPECT_LE(kraft, 1.0) << t->name;
  }
  for (const SizeCode* s : {kDCSizeLuma, kDCSizeChroma}) {
    double kraft = 0;
    for (int i = 0; i < 12; ++i) kraft += 1.0 / static_cast<double>(1u << std::string(s[i].bits).size());
    // The DC size codes must fill the code space completely. Exact comparison works because each
    // term is a power of two.
    EXPECT_EQ(kraft, 1.0);
  }
}

// ---------------------------------------------------------------------------
// One decoder call.

enum class Kind { Intra1, Intra2, Inter1, Inter2 };
const char* kindName(Kind k) {
  switch (k) {
    case Kind::Intra1: return "Intra_MPEG1";
    case Kind::Intra2: return "Intra_MPEG2";
    case Kind::Inter1: return "MPEG1";
    case Kind::Inter2: return "MPEG2";
  }
  return "";
}
bool isIntra(Kind k) { return k == Kind::Intra1 || k == Kind::Intra2; }
Standard standardOf(Kind k) { return k == Kind::Intra1 || k == Kind::Inter1 ? Standard::Mpeg1 : Standard::Mpeg2; }

// For intra blocks dcOrFirst is the DC size table, for non-intra blocks the table for the first
// coefficient. pred is passed on for intra blocks only, and dcShift for MPEG-2 intra only.
struct Args {
  Kind kind;
  const qxv32u* dcOrFirst;
  const qxv32u* ac;
  const int32_t* scan;
  int32_t qp;
  const int16_t* matrix;
  int16_t pred = 0;
  int32_t dcShift = 0;
};

struct Result {
  qxvStatus status;
  int16_t block[64];
  int32_t last;
  int16_t pred;
  int64_t bitsRead;  // from the start of the stream
};

// Real positions lie in 0..63, so this value surviving in last proves that the decoder did not
// store one.
constexpr int32_t kUnwritten = -12345;

// Decodes from `words` (the caller's stream, bit `startBit` of word 0) with
// the block in a guarded span placed by `pl`.
Result decode(const Args& a, qxv32u* words, int32_t startBit, Placement pl = Placement::guardAfter()) {
  // The block starts filled with 0x5A5A, far outside the coefficient range of -2048..2047, so an
  // element the decoder failed to clear or write cannot pass for a result.
  GuardedSpan<int16_t> blk(64, pl);
  blk.fill(0x5A5A);
  qxv32u* p = words;
  qxv32s bit = startBit;
  Result r{};
  r.last = kUnwritten;
  // The predictor is read and written through r.pred. The non-intra calls do not receive it, so it
  // comes back unchanged.
  r.pred = a.pred;
  switch (a.kind) {
    case Kind::Intra1:
      r.status = qxviReconstructDCTBlockIntra_MPEG1_32s(&p, &bit, a.dcOrFirst, a.ac, a.scan, a.qp, a.matrix, &r.pred,
                                                        blk.data(), &r.last);
      break;
    case Kind::Intra2:
      r.status = qxviReconstructDCTBlockIntra_MPEG2_32s(&p, &bit, a.dcOrFirst, a.ac, a.scan, a.qp, a.matrix, &r.pred,
                                                        a.dcShift, blk.data(), &r.last);
      break;
    case Kind::Inter1:
      r.status = qxviReconstructDCTBlock_MPEG1_32s(&p, &bit, a.dcOrFirst, a.ac, a.scan, a.qp, a.matrix, blk.data(),
                                                   &r.last);
      break;
    case Kind::Inter2:
      r.status = qxviReconstructDCTBlock_MPEG2_32s(&p, &bit, a.dcOrFirst, a.ac, a.scan, a.qp, a.matrix, blk.data(),
                                                   &r.last);
      break;
  }
  EXPECT_TRUE(blk.intact());
  std::memcpy(r.block, blk.data(), sizeof r.block);
  // bit counts down from 31, so 31 - bit is the number of bits used in the current word. The
  // padding before startBit is included: a start at bit 5 with nothing read gives 26, and callers
  // add their padding to the expected count.
  r.bitsRead = (p - words) * 32 + (31 - bit);
  return r;
}

// A stream in a guarded span of exactly its words plus the one readable word
// the cursor contract asks for.
struct Stream {
  // The size rounds up to whole words and adds one: 5 bits need 1 + 1 = 2 words, 33 bits need 2 +
  // 1 = 3. A read beyond that one extra word runs off the span.
  explicit Stream(const BitWriter& w) : span(static_cast<int>((w.size() + 31) / 32 + 1), Placement::guardAfter()) {
    const std::vector<uint32_t> v = w.words(1);
    for (int i = 0; i < span.width(); ++i) span[i] = v[static_cast<size_t>(i)];
  }
  GuardedSpan<qxv32u> span;
};

// ---------------------------------------------------------------------------
// Against the model on random blocks.

struct Draw {
  int16_t levels[64];  // raster order
  int16_t dcQuant;     // intra: the new quantised DC
};

// Six draws in ten give a magnitude of 1 to 3, three give up to 40 and one goes up to the maximum,
// which mixes short codes with escapes. The result is never 0.
int16_t drawLevel(Rng& rng, int maxLevel) {
  const int64_t pick = rng.range(0, 9);
  const int64_t mag = pick < 6 ? rng.range(1, 3) : pick < 9 ? rng.range(1, 40) : rng.range(1, maxLevel);
  return static_cast<int16_t>(rng.coin() ? -mag : mag);
}

void drawLevels(Rng& rng, Standard s, bool intra, int16_t* levels) {
  std::fill(levels, levels + 64, int16_t{0});
  // These are the largest level magnitudes drawn for each standard, reached through escapes: 255
  // in MPEG-1 and 2047 in MPEG-2.
  const int maxLevel = s == Standard::Mpeg1 ? 255 : 2047;
  const int64_t shape = rng.range(0, 3);
  // Four shapes, equally likely: empty, up to 6 levels, up to 24, and 64 draws. Positions may
  // repeat, so even the last shape usually leaves zeros.
  const int n = shape == 0 ? 0 : shape == 1 ? static_cast<int>(rng.range(1, 6)) : shape == 2 ? static_cast<int>(rng.range(1, 24)) : 64;
  for (int k = 0; k < n; ++k) levels[rng.range(intra ? 1 : 0, 63)] = drawLevel(rng, maxLevel);
  // A non-intra block needs at least one coefficient, because end of block as its first code is an
  // error for the decoders. An empty draw therefore gets one level.
  if (!intra && std::all_of(levels, levels + 64, [](int16_t v) { return v == 0; }))
    levels[rng.range(0, 63)] = drawLevel(rng, maxLevel);
}

// An intra block without AC levels gives 0, the position of its DC. The -1 for an empty non-intra
// block does not arise from drawLevels, which always leaves a level there.
int lastScanPosition(const int16_t* levels, const uint8_t* scan, bool intra) {
  int last = intra ? 0 : -1;
  for (int i = intra ? 1 : 0; i < 64; ++i)
    if (levels[scan[i]]) last = i;
  return last;
}

struct ModelCase {
  Kind kind;
  const CoefTable* table;
  const uint8_t* scan;
  bool chroma;
  int qs;
  int precision;  // MPEG-2 intra_dc_precision
  const int16_t* W;
  const char* matrixName;
  int startBit;
};

std::string describe(const ModelCase& c) {
  return std::string(kindName(c.kind)) + " " + c.table->name + (c.scan == qxvScanZigzag ? " zigzag" : " alternate") +
         (c.chroma ? " chroma" : " luma") + " qs " + std::to_string(c.qs) + " precision " +
         std::to_string(c.precision) + " matrix " + c.matrixName + " start bit " + std::to_string(c.startBit);
}

// Writes one random block as a bit stream, decodes it, and compares block, last position, cursor
// and predictor with the model. The expected values come from the levels, never from reading the
// stream back.
void runModelCase(const ModelCase& c, Rng& rng) {
  const Standard s = standardOf(c.kind);
  const bool intra = isIntra(c.kind);
  const Tables& t = tables();
  Draw d;
  drawLevels(rng, s, intra, d.levels);
  BitWriter w;
  // Bits 31 down to startBit + 1 are random, since the decoder must ignore what precedes the
  // cursor.
  for (int b = 31; b > c.startBit; --b) w.putBit(static_cast<int>(rng.range(0, 1)));
  const size_t start = w.size();
  int16_t pred = 0;
  int64_t dcValue = 0;
  if (intra) {
    const SizeCode* sizes = c.chroma ? kDCSizeChroma : kDCSizeLuma;
    if (s == Standard::Mpeg1) {
      // The MPEG-1 predictor is kept in reconstructed units, eight times the quantised DC, while
      // the stream codes the unscaled difference. For past 100 and now 96 it starts at 800, the
      // difference is -4 and the result is 768.
      const int past = static_cast<int>(rng.range(0, 255)), now = static_cast<int>(rng.range(0, 255));
      pred = static_cast<int16_t>(8 * past);
      writeDC(w, sizes, now - past);
      dcValue = 8 * now;  // dct_dc_past + 8 dct_diff, in reconstructed units
    } else {
      // The largest quantised DC grows with the precision, from 255 at 0 to 2047 at 3. The
      // multiplier shrinks from 8 to 1 to match, and the predictor stays in quantised units.
      const int top = (256 << c.precision) - 1;
      const int past = static_cast<int>(rng.range(0, top)), now = static_cast<int>(rng.range(0, top));
      pred = static_cast<int16_t>(past);
      writeDC(w, sizes, now - past);
      dcValue = int64_t{now} * (8 >> c.precision);  // intra_dc_mult * QF[0][0]
    }
  }
  writeCoefficients(w, s, *c.table, d.levels, c.scan, intra);
  // This position includes the padding bits, as bitsRead does, so the two can be compared
  // directly.
  const size_t end = w.size();
  Stream st(w);

  int64_t want[64];
  if (intra)
    reconstructIntra(s, d.levels, dcValue, c.qs, c.W, want);
  else
    reconstructNonIntra(s, d.levels, c.qs, c.W, want);
  // The decoders take a scan of 32-bit entries. The vector must outlive the decode call, because
  // Args only holds a pointer into it.
  const std::vector<int32_t> scan = scan32(c.scan);
  // The shift 3 - precision is the same scaling as the multiplier 8 >> precision above: precision
  // 0 gives a shift of 3, or times 8.
  Args a{c.kind, nullptr, t.coef(*c.table), scan.data(), c.qs, c.W, pred, 3 - c.precision};
  if (intra)
    a.dcOrFirst = s == Standard::Mpeg1 ? (c.chroma ? t.dcChroma1.p : t.dcLuma1.p) : (c.chroma ? t.dcChroma2.p : t.dcLuma2.p);
  else
    a.dcOrFirst = a.ac;
  const Result r = decode(a, st.span.data(), c.startBit);
  ASSERT_EQ(r.status, qxvStatusOk) << describe(c);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(r.block[i], want[i]) << describe(c) << " at raster " << i;
  int last = lastScanPosition(d.levels, c.scan, intra);
  // The MPEG-2 non-intra decoder reports position 0 as 1, while the MPEG-1 decoders and MPEG-2
  // intra report 0.
  if (c.kind == Kind::Inter2 && last == 0) last = 1;
  EXPECT_EQ(r.last, last) << describe(c);
  EXPECT_EQ(r.bitsRead, static_cast<int64_t>(end)) << describe(c) << " (stream from bit " << start << ")";
  if (intra) {
    // MPEG-1 returns the predictor in reconstructed units. For MPEG-2 the multiplier is divided
    // out again to get the quantised DC.
    EXPECT_EQ(r.pred, s == Standard::Mpeg1 ? dcValue : dcValue / (8 >> c.precision)) << describe(c);
  }
}

// Intra MPEG-2 has by far the most combinations: 2 tables, 2 scans, 31 scale codes, 2 scale types,
// 4 precisions and 2 matrices make 1984 blocks. MPEG-2 non-intra has 248 and each MPEG-1 decoder
// 62.
TEST(Mpeg12Blocks, DecodersMatchTheStandardsModel) {
  QXV_SEEDED_RNG(rng);
  int16_t randomW[64], flat[64];
  for (auto& v : randomW) v = static_cast<int16_t>(rng.range(1, 255));
  std::fill(flat, flat + 64, int16_t{16});
  struct Matrix {
    const int16_t* W;
    const char* name;
  };
  for (Kind k : {Kind::Intra1, Kind::Intra2, Kind::Inter1, Kind::Inter2}) {
    const bool intra = isIntra(k);
    const Standard s = standardOf(k);
    const Matrix matrices[] = {{intra ? kDefaultIntraMatrix : flat, "default"}, {randomW, "random"}};
    std::vector<const CoefTable*> coefTables = {&kTableB14};
    // Table B.15 and the alternate scan are MPEG-2 features, and B.15 applies to intra blocks
    // only, so the other decoders keep B.14, and the MPEG-1 ones the zigzag scan.
    if (k == Kind::Intra2) coefTables.push_back(&kTableB15);
    std::vector<const uint8_t*> scans = {qxvScanZigzag};
    if (s == Standard::Mpeg2) scans.push_back(qxvScanAltVertical);
    const int precisions = k == Kind::Intra2 ? 4 : 1;
    for (const CoefTable* table : coefTables)
      for (const uint8_t* scan : scans)
        for (int code = 1; code <= 31; ++code)
          for (int nonLinear = 0; nonLinear < (s == Standard::Mpeg2 ? 2 : 1); ++nonLinear)
            for (int prec = 0; prec < precisions; ++prec)
              for (const Matrix& m : matrices) {
                // MPEG-2 maps the code to a scale through one of two tables, while MPEG-1 uses the
                // code itself as the scale.
                const int qs = s == Standard::Mpeg2 ? quantiserScale(code, nonLinear) : code;
                const ModelCase c{k,   table, scan, rng.coin(), qs, prec, m.W, m.name,
                                  static_cast<int>(rng.range(0, 31))};
                // A fatal assertion inside runModelCase leaves only that function. This wrapper
                // ends the test at the first bad block instead of repeating the failure thousands
                // of times.
                ASSERT_NO_FATAL_FAILURE(runModelCase(c, rng));
              }
  }
}

// Every start bit of the word cursor, with codes that end exactly on bit 0
// and codes that straddle two words among them.
TEST(Mpeg12Blocks, DecodersWorkFromEveryBitIndex) {
  QXV_SEEDED_RNG(rng);
  for (Kind k : {Kind::Intra1, Kind::Intra2, Kind::Inter1, Kind::Inter2})
    for (int bit = 0; bit < 32; ++bit)
      for (int rep = 0; rep < 8; ++rep) {
        // Bit 0 of rep picks the table for MPEG-2 intra and bit 1 the scan for MPEG-2, so the
        // eight repeats go through each combination twice. The precision is drawn for all decoders
        // but matters to MPEG-2 intra alone.
        const ModelCase c{k,  rep & 1 && k == Kind::Intra2 ? &kTableB15 : &kTableB14,
                          rep & 2 && standardOf(k) == Standard::Mpeg2 ? qxvScanAltVertical : qxvScanZigzag,
                          rng.coin(), static_cast<int>(rng.range(1, 31)), static_cast<int>(rng.range(0, 3)),
                          isIntra(k) ? kDefaultIntraMatrix : FlatMatrix16, "default", bit};
        ASSERT_NO_FATAL_FAILURE(runModelCase(c, rng));
      }
}

// ---------------------------------------------------------------------------
// Worked boundary cases: bit strings by hand, values worked from the
// formulas.

struct Worked {
  // bitsRead counts the bits of the case itself, without the padding added in front, and predAfter
  // equals pred for non-intra cases.
  const char* what;
  Kind kind;
  const char* bits;  // spaces ignored
  int32_t qp;
  int16_t weight;  // every matrix entry
  int16_t pred;
  int32_t dcShift;
  std::vector<std::pair<int, int>> coefficients;  // raster position, value; all others 0
  int32_t last;
  int16_t predAfter;
  int bitsRead;
};

BitWriter fromString(const std::string& s) {
  BitWriter w;
  for (char c : s)
    if (c == '0' || c == '1') w.putBit(c == '1');
  return w;
}

TEST(Mpeg12Blocks, WorkedCases) {
  // MPEG-1 size 3 with bits 011 is 3 - 7 = -4, and 1000 - 4 * 8 = 968. Adding 255 * 8 to 32760
  // gives 34800, which wraps to -30736. An MPEG-1 intra level 1 gives 2 * 1 * 16 / 16 = 2, made
  // odd as 1; a non-intra level 255 gives 511 * 16 / 16 = 511. MPEG-2 non-intra with scale 2 and
  // weight 11 gives 3 * 2 * 11 / 32 = 2, and the even sum then flips the low bit of coefficient
  // 63. The MPEG-2 intra DC 1000 + 1023 = 2023 doubles to 4046 and saturates at 2047.
  const Worked cases[] = {
      {"DC size 0, then end of block", Kind::Intra1, "100 10", 1, 16, 1000, 0, {{0, 1000}}, 0, 1000, 5},
      {"DC size 3, bits 011 give -4", Kind::Intra1, "101 011 10", 1, 16, 1000, 0, {{0, 968}}, 0, 968, 8},
      {"DC size 3, bits 100 give +4", Kind::Intra1, "101 100 10", 1, 16, 1000, 0, {{0, 1032}}, 0, 1032, 8},
      {"MPEG-1 DC is not saturated", Kind::Intra1, "1111110 11111111 10", 1, 16, 4000, 0, {{0, 6040}}, 0, 6040, 17},
      {"MPEG-1 DC wraps in 16 bits", Kind::Intra1, "1111110 11111111 10", 1, 16, 32760, 0, {{0, -30736}}, 0,
       -30736, 17},
      {"level 1, scale 1, weight 16: 2 oddified to 1", Kind::Intra1, "100 110 10", 1, 16, 0, 0, {{1, 1}}, 1, 0, 8},
      {"level -1 gives -1", Kind::Intra1, "100 111 10", 1, 16, 0, 0, {{1, -1}}, 1, 0, 8},
      {"MPEG-1 escape 0x80 0x01: level -255", Kind::Inter1, "000001 000000 10000000 00000001 10", 1, 16, 0, 0,
       {{0, -511}}, 0, 0, 30},
      {"MPEG-1 escape 0x00 0xFF: level 255", Kind::Inter1, "000001 000000 00000000 11111111 10", 1, 16, 0, 0,
       {{0, 511}}, 0, 0, 30},
      {"MPEG-1 escape 0x81: level -127", Kind::Inter1, "000001 000000 10000001 10", 1, 16, 0, 0, {{0, -255}}, 0, 0,
       22},
      {"MPEG-1 intra 200 x 31 x 255 saturates after oddification", Kind::Intra1,
       "100 000001 000000 00000000 11001000 10", 31, 255, 0, 0, {{1, 2047}}, 1, 0, 33},
      {"MPEG-1 intra -200 x 31 x 255 saturates to -2048", Kind::Intra1, "100 000001 000000 10000000 00111000 10", 31,
       255, 0, 0, {{1, -2048}}, 1, 0, 33},
      {"first bits 11: -1 at position 0", Kind::Inter1, "11 10", 1, 16, 0, 0, {{0, -3}}, 0, 0, 4},
      {"MPEG-2 escape: run 1, level -1", Kind::Inter2, "000001 000001 111111111111 10", 2, 16, 0, 0, {{1, -3}}, 1, 0,
       26},
      {"+1 at 0, scale 2, flat: 3, odd sum, last 0 reported as 1", Kind::Inter2, "10 10", 2, 16, 0, 0, {{0, 3}}, 1,
       0, 4},
      {"+1 at 0, scale 2, weight 11: 2, even sum toggles 63", Kind::Inter2, "10 10", 2, 11, 0, 0, {{0, 2}, {63, 1}},
       1, 0, 4},
      {"MPEG-2 escape 2047 saturates at 2047", Kind::Inter2, "000001 000000 011111111111 10", 1, 16, 0, 0,
       {{0, 2047}}, 1, 0, 26},
      {"MPEG-2 escape -2048 used as it comes, -2048", Kind::Inter2, "000001 000000 100000000000 10", 2, 16, 0, 0,
       {{0, -2048}, {63, 1}}, 1, 0, 26},
      {"coefficient 63 coded and toggled: 6 becomes 7", Kind::Inter2, "000001 111111 000000000001 10", 4, 16, 0, 0,
       {{63, 7}}, 63, 0, 26},
      {"coefficient 63 at -2048 becomes -2047", Kind::Inter2, "000001 111111 100000000000 10", 2, 16, 0, 0,
       {{63, -2047}}, 63, 0, 26},
      {"coefficient 63 at 2047 (odd sum) stays", Kind::Inter2, "000001 111111 011111111111 10", 1, 16, 0, 0,
       {{63, 2047}}, 63, 0, 26},
      {"MPEG-2 intra DC: (pred + diff) << shift, saturated", Kind::Intra2, "1111111110 1111111111 10", 1, 16, 1000, 1,
       {{0, 2047}, {63, 0}}, 0, 2023, 22},
      {"MPEG-2 intra DC 8 alone: even sum toggles 63", Kind::Intra2, "00 10", 1, 16, 1, 3, {{0, 8}, {63, 1}}, 0, 1,
       4},
      {"MPEG-2 intra DC with a negative shift shifts right", Kind::Intra2, "00 10", 1, 16, -7, -1, {{0, -4}, {63, 1}},
       0, -7, 4},
      {"MPEG-2 intra DC with a huge shift saturates", Kind::Intra2, "00 10", 1, 16, 1, 1000, {{0, 2047}}, 0, 1, 4},
      {"extreme scale and weight: 64-bit products", Kind::Inter2, "000001 000000 011111111111 10", INT32_MAX, 32767, 0,
       0, {{0, 2047}}, 1, 0, 26},
      {"extreme negative scale: saturation keeps the sign", Kind::Inter1, "10 10", INT32_MIN, 32767, 0, 0,
       {{0, -2048}}, 0, 0, 4},
  };
  const Tables& t = tables();
  const std::vector<int32_t> scan = scan32(qxvScanZigzag);
  for (const Worked& c : cases) {
    const std::string bits = c.bits;
    // Bit 31 starts on a fresh word, bit 0 leaves a single bit before the next word, and bit 5
    // leaves six, so the codes cross the word boundary at different places.
    for (int startBit : {31, 0, 5}) {
      BitWriter w;
      for (int b = 31; b > startBit; --b) w.putBit(1);
      const size_t pre = w.size();
      w.append(fromString(bits));
      Stream st(w);
      std::vector<int16_t> W(64, c.weight);
      Args a{c.kind, nullptr, t.b14.p, scan.data(), c.qp, W.data(), c.pred, c.dcShift};
      // The bit strings depend on this choice: size 0 is 100 in the MPEG-1 luma table and 00 in
      // the MPEG-2 chroma table.
      a.dcOrFirst = c.kind == Kind::Intra1 ? t.dcLuma1.p : c.kind == Kind::Intra2 ? t.dcChroma2.p : t.b14.p;
      const Result r = decode(a, st.span.data(), startBit);
      ASSERT_EQ(r.status, qxvStatusOk) << c.what;
      int16_t want[64] = {};
      // Positions that are not listed must be 0, which also proves that the decoder cleared the
      // block.
      for (auto [pos, v] : c.coefficients) want[pos] = static_cast<int16_t>(v);
      for (int i = 0; i < 64; ++i) EXPECT_EQ(r.block[i], want[i]) << c.what << " at " << i;
      EXPECT_EQ(r.last, c.last) << c.what;
      EXPECT_EQ(r.pred, c.predAfter) << c.what;
      EXPECT_EQ(r.bitsRead, static_cast<int64_t>(pre) + c.bitsRead) << c.what;
    }
  }
}

// ---------------------------------------------------------------------------
// Failures: the status, and the block, predictor, last position and cursor
// exactly as documented.

struct Failure {
  const char* what;
  Kind kind;
  int firstTable;  // non-intra: 0 B.14, 1 B.15; intra: 0 standard DC table, 1 partial DC table, 2 odd sizes
  const char* bits;
  int16_t pred;
  std::vector<std::pair<int, int>> coefficients;
  int16_t predAfter;
  int bitsRead;
};

TEST(Mpeg12Blocks, FailuresLeaveTheDocumentedState) {
  const Tables& t = tables();
  // MPEG-2 sizes 0..8 only: 11111111x matches nothing; and a table whose
  // sizes read as 40 and -3.
  OwnedTable partial2, odd;
  // Only the first nine sizes are entered, so the longer codes find an empty entry.
  buildOne(partial2, dcSizeListUpTo(kDCSizeLuma, 9, kDCWidths));
  buildOne(odd, {0, 1, 2, 0, 4, 0, 0, 1, 40, 2, -3, 3, 0, -1});  // 00 size 0, 01 size 40, 10 size -3, 11 size 0
  // In the first case 2 + 3 + 24 = 29 bits are read: the DC, one level at position 1, then an
  // escape whose run of 62 leads from position 2 to 64, outside the block. The last case adds 7 to
  // the predictor 5 and stores 12 before failing. Its sum is even, yet coefficient 63 stays 0, so
  // the parity adjustment is not made on a failed block.
  const Failure cases[] = {
      {"run to position 64 after a coefficient", Kind::Intra2, 0, "00 110 000001 111110 000000000001", 0,
       {{1, 1}}, 0, 29},
      {"escape run 63 from the DC", Kind::Intra1, 0, "100 000001 111111 00000001", 8, {{0, 8}}, 8, 23},
      {"empty coefficient entry (12 zeros): back one bit", Kind::Inter2, 0, "11 000000000000 0000", 0, {{0, -1}}, 0,
       2 + 12},
      {"empty first-coefficient entry", Kind::Inter1, 0, "0000000000000 000", 0, {}, 0, 12},
      {"end of block as the first coefficient", Kind::Inter2, 1, "0110", 0, {}, 0, 4},
      {"escape of run 63 at position 1", Kind::Inter2, 0, "10 000001 111111 000000000001", 0, {{0, 1}}, 0, 26},
      {"MPEG-1 DC size matching nothing: all looked-up bits", Kind::Intra1, 0, "1111111 1", 100, {}, 100, 7},
      {"MPEG-2 DC size matching nothing: back one bit", Kind::Intra2, 1, "1111111 1 10", 100, {}, 100, 6},
      {"MPEG-2 DC size outside 0..32", Kind::Intra2, 2, "01 10", 100, {}, 100, 2},
      {"MPEG-2 DC size negative", Kind::Intra2, 2, "10 10", 100, {}, 100, 2},
      {"MPEG-1 DC size outside 0..32", Kind::Intra1, 2, "01 10", 100, {}, 100, 2},
      {"empty AC entry after a DC: the new predictor stays", Kind::Intra2, 0, "110 111 000000000000 0", 5, {{0, 12}},
       12, 3 + 3 + 12},
  };
  const std::vector<int32_t> scan = scan32(qxvScanZigzag);
  std::vector<int16_t> W(64, 16);
  for (const Failure& c : cases) {
    for (int startBit : {31, 0, 17}) {
      BitWriter w;
      for (int b = 31; b > startBit; --b) w.putBit(0);
      const size_t pre = w.size();
      w.append(fromString(c.bits));
      Stream st(w);
      Args a{c.kind, nullptr, t.b14.p, scan.data(), 1, W.data(), c.pred, 0};
      if (isIntra(c.kind)) {
        const qxv32u* std = c.kind == Kind::Intra1 ? t.dcLuma1.p : t.dcChroma2.p;
        // This picks the table with the fault under test; the AC table is the normal B.14 in every
        // case.
        a.dcOrFirst = c.firstTable == 0 ? std : c.firstTable == 1 ? partial2.p : odd.p;
        if (c.kind == Kind::Intra2 && c.firstTable == 0) a.dcShift = 0;
      } else {
        a.dcOrFirst = c.firstTable ? t.b15.p : t.b14.p;
      }
      const Result r = decode(a, st.span.data(), startBit);
      EXPECT_EQ(r.status, qxvStatusCodeNotInTable) << c.what;
      // Coefficients stored before the failure remain and the rest must be 0, even if the DC size
      // itself fails. The decoders therefore have to clear the block before they can return this
      // status.
      int16_t want[64] = {};
      for (auto [pos, v] : c.coefficients) want[pos] = static_cast<int16_t>(v);
      for (int i = 0; i < 64; ++i) EXPECT_EQ(r.block[i], want[i]) << c.what << " at " << i;
      // The last position is stored on success only, so the marker must still be there.
      EXPECT_EQ(r.last, kUnwritten) << c.what;
      EXPECT_EQ(r.pred, c.predAfter) << c.what;
      EXPECT_EQ(r.bitsRead, static_cast<int64_t>(pre) + c.bitsRead) << c.what << " from bit " << startBit;
    }
  }
}

// The MPEG-2 DC-size walk follows links by their full index: a table whose
// sub-table headers lie beyond word 127 (a root of 8 bits) decodes every
// size, as the same code with narrow lookups does.
TEST(Mpeg12Blocks, Mpeg2DcWalkFollowsFarLinks) {
  // Both tables hold the same code with different lookup widths. 8 + 4 and five times 2 bits each
  // cover the longest chroma size code, which has 10 bits.
  OwnedTable wide, narrow;
  buildOne(wide, dcSizeList(kDCSizeChroma, {8, 4}));
  buildOne(narrow, dcSizeList(kDCSizeChroma, {2, 2, 2, 2, 2}));
  // This protects the premise of the test: a root of 7 bits or fewer would not place the
  // sub-tables far enough away.
  ASSERT_GT(wide.p[0], 7u);
  const std::vector<int32_t> scan = scan32(qxvScanZigzag);
  for (int size = 0; size <= 11; ++size) {
    for (const qxv32u* table : {wide.p, narrow.p}) {
      BitWriter w;
      // The largest difference of each size is used, 2^size - 1: size 3 gives 7 and size 11 gives
      // 2047. With a predictor of 0 the new predictor equals the difference.
      const int diff = size ? (1 << size) - 1 : 0;
      writeDC(w, kDCSizeChroma, diff);
      const size_t dcBits = w.size();
      w.append(fromString(kTableB14.eob));
      Stream st(w);
      Args a{Kind::Intra2, table, tables().b14.p, scan.data(), 1, FlatMatrix16, 0, 0};
      const Result r = decode(a, st.span.data(), 31);
      ASSERT_EQ(r.status, qxvStatusOk) << "size " << size;
      EXPECT_EQ(r.pred, diff) << "size " << size;
      EXPECT_EQ(r.bitsRead, static_cast<int64_t>(dcBits) + 2);
    }
  }
}

// ---------------------------------------------------------------------------
// Null pointers: -8, nothing read or written, in every function.

TEST(Mpeg12Blocks, NullPointersAreRefusedBeforeAnything) {
  const Tables& t = tables();
  const std::vector<int32_t> scan = scan32(qxvScanZigzag);
  qxv32u words[4] = {0x40000000u, 0, 0, 0};  // 01 size 1 / first coefficient, then zeros
  // Each function's arguments in its check order; null in turn.
  for (Kind k : {Kind::Intra1, Kind::Intra2, Kind::Inter1, Kind::Inter2}) {
    // The number of pointers to drop differs by decoder. MPEG-2 non-intra has 8, because its
    // matrix may be null and is handled at the end of the test.
    const int n = isIntra(k) ? 10 : k == Kind::Inter1 ? 9 : 8;
    for (int drop = 0; drop < n; ++drop) {
      // Cursor, predictor, block and last position are set up afresh in each round, so a change
      // made by one call cannot carry over into the next check.
      qxv32u* p = words;
      qxv32u** pp = &p;
      qxv32s bit = 31, last = kUnwritten;
      int16_t pred = 77, blk[64];
      std::fill(blk, blk + 64, int16_t{99});
      const qxv32u* dc = isIntra(k) ? (k == Kind::Intra1 ? t.dcLuma1.p : t.dcLuma2.p) : t.b14.p;
      const qxv32u* ac = t.b14.p;
      const int32_t* sc = scan.data();
      const int16_t* W = FlatMatrix16;
      qxv32s* pBit = &bit;
      int16_t* pPred = &pred;
      int16_t* pBlk = blk;
      qxv32s* pLast = &last;
      qxv32u* nullWord = nullptr;
      // The orders: intra: pp, bit, dc, *pp, ac, W, pred, last, block, scan;
      // MPEG-1 non-intra: pp, bit, first, ac, block, W, *pp, last, scan;
      // MPEG-2 non-intra: pp, bit, first, ac, block, last, *pp, scan.
      static const char* const kIntra[] = {"pp", "bit", "dc", "*pp", "ac", "W", "pred", "last", "block", "scan"};
      static const char* const kInter1[] = {"pp", "bit", "dc", "ac", "block", "W", "*pp", "last", "scan"};
      static const char* const kInter2[] = {"pp", "bit", "dc", "ac", "block", "last", "*pp", "scan"};
      // The name selects which pointer becomes null, one per call. In the non-intra lists "dc"
      // stands for the first-coefficient table, which shares the variable.
      const std::string name = isIntra(k) ? kIntra[drop] : k == Kind::Inter1 ? kInter1[drop] : kInter2[drop];
      if (name == "pp") pp = nullptr;
      // Here the cursor pointer itself is valid but the stream pointer it leads to is null, which
      // has to be refused as well.
      if (name == "*pp") pp = &nullWord;
      if (name == "bit") pBit = nullptr;
      if (name == "dc") dc = nullptr;
      if (name == "ac") ac = nullptr;
      if (name == "W") W = nullptr;
      if (name == "pred") pPred = nullptr;
      if (name == "last") pLast = nullptr;
      if (name == "block") pBlk = nullptr;
      if (name == "scan") sc = nullptr;
      qxvStatus st = qxvStatusOk;
      switch (k) {
        case Kind::Intra1:
          st = qxviReconstructDCTBlockIntra_MPEG1_32s(pp, pBit, dc, ac, sc, 1, W, pPred, pBlk, pLast);
          break;
        case Kind::Intra2:
          st = qxviReconstructDCTBlockIntra_MPEG2_32s(pp, pBit, dc, ac, sc, 1, W, pPred, 3, pBlk, pLast);
          break;
        case Kind::Inter1: st = qxviReconstructDCTBlock_MPEG1_32s(pp, pBit, dc, ac, sc, 1, W, pBlk, pLast); break;
        case Kind::Inter2: st = qxviReconstructDCTBlock_MPEG2_32s(pp, pBit, dc, ac, sc, 1, W, pBlk, pLast); break;
      }
      EXPECT_EQ(st, qxvStatusMissingPointer) << kindName(k) << " null " << name;
      // A refused call must leave the cursor, predictor, last position and block as they were,
      // with no clearing of the block beforehand.
      EXPECT_EQ(p, words);
      EXPECT_EQ(bit, 31);
      EXPECT_EQ(pred, 77);
      EXPECT_EQ(last, kUnwritten);
      EXPECT_TRUE(std::all_of(blk, blk + 64, [](int16_t v) { return v == 99; })) << kindName(k) << " null " << name;
    }
  }
  // The MPEG-2 non-intra matrix may be null: the flat matrix.
  qxv32u* p = words;
  qxv32s bit = 31, last = 0;
  int16_t blk[64];
  // Getting the table error and not the missing-pointer status shows that the null matrix passed
  // the checks and that decoding went on to the stream.
  EXPECT_EQ(qxviReconstructDCTBlock_MPEG2_32s(&p, &bit, tables().b14.p, tables().b14.p, scan.data(), 2, nullptr, blk,
                                              &last),
            qxvStatusCodeNotInTable);  // 01 then zeros: no code
}

}  // namespace
