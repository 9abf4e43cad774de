// Run-level encode table and MPEG-2 block writers: the worked table and
// bits, the layout of the standard tables, lists that break the layout,
// round trips through the decoders and the inverse quantisers from every
// bit position in exact-footprint buffers, counts that overstate the block,
// and the checks.
#include "generic/rl_encode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "generic/scan.h"
#include "qxvmd.h"
#include "support/bitwriter.h"
#include "support/fake_core.h"
#include "support/guarded.h"
#include "support/mpeg12_codes.h"
#include "support/mpeg12_ref.h"
#include "support/mpeg12_tables.h"
#include "support/rng.h"

namespace {

using namespace qxvtest::mpeg12;
using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::Rng;

// The bits of words from bit 31 of word 0, n of them, as a string.
std::string bitString(const qxv32u* w, int from, int n) {
  std::string s;
  for (int i = from; i < from + n; ++i) s += ((w[i / 32] >> (31 - i % 32)) & 1u) ? '1' : '0';
  return s;
}

const std::vector<int32_t> kWorkedList = {0, 1, 4, 0, 1, 2, 254, 0, 2, 6, 0, 1, 7, 0, -1, 0, 0, 1, 1, 255, 0, -1};

TEST(RLEncodeTable, WorkedTable) {
  qxvtest::FakeCoreScope scope;
  OwnedTable t;
  ASSERT_EQ(qxviCreateRLEncodeTable(kWorkedList.data(), &t.p), qxvStatusOk);
  ASSERT_EQ(qxvtest::fake_core::mallocRequests().size(), 1u);
  EXPECT_EQ(qxvtest::fake_core::mallocRequests()[0], 7 * 4);
  const uint32_t want[5] = {((1u << 4) | 6u) | (((2u << 4) | 2u) << 10), 12, (7u << 16) | 3u, 1, (6u << 16) | 3u};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(t.p[i], want[i]) << "word " << i;
  // Released by the decode tables' free function.
  EXPECT_EQ(qxviHuffmanTableFree_32s(t.p), qxvStatusOk);
  t.p = nullptr;
  EXPECT_EQ(qxvtest::fake_core::freeCalls(), 1);
}

// The standard tables against the layout rules: offsets from the code
// counts, centre words holding the largest level, every (run, level) entry.
TEST(RLEncodeTable, StandardTablesFollowTheLayout) {
  for (const CoefTable* ct : {&kTableB14, &kTableB15}) {
    const qxv32u* t = tables().enc(*ct);
    std::map<int, int> count, largest;
    int R = 0;
    for (int i = 0; i < ct->count; ++i) {
      count[ct->codes[i].run] += 2;
      largest[ct->codes[i].run] = std::max(largest[ct->codes[i].run], ct->codes[i].level);
      R = std::max(R, ct->codes[i].run);
    }
    const uint32_t eob = (bitsValue(ct->eob) << 4) | static_cast<uint32_t>(std::strlen(ct->eob));
    EXPECT_EQ(t[0], (1u << 4 | 6u) | (eob << 10) | (static_cast<uint32_t>(R) << 20)) << ct->name;
    uint32_t offset = static_cast<uint32_t>(count[0] / 2 + R + 2) * 4;
    for (int r = 0; r <= R; ++r) {
      if (r > 0) offset += static_cast<uint32_t>(count[r - 1] / 2 + count[r] / 2) * 4 + 4;
      EXPECT_EQ(t[r + 1], offset) << ct->name << " run " << r;
      EXPECT_EQ(static_cast<int32_t>(t[offset / 4]), count[r] ? largest[r] : -1) << ct->name << " run " << r;
    }
    for (int i = 0; i < ct->count; ++i) {
      const CoefCode& c = ct->codes[i];
      const std::string b = c.bits;
      const uint32_t len = static_cast<uint32_t>(b.size() + 1);
      const qxv32u* centre = t + t[c.run + 1] / 4;
      EXPECT_EQ(centre[c.level], (bitsValue(b + "0") << 16) | len) << ct->name << " " << b;
      EXPECT_EQ(centre[-c.level], (bitsValue(b + "1") << 16) | len) << ct->name << " " << b;
    }
  }
}

// One pair through the shared writer, as bits.
std::string pairBits(const qxv32u* table, int run, int level) {
  qxv32u buf[4] = {};
  ownWordWriter w{buf, 32};
  ownqxviPutRunLevel(w, run, level, table);
  return bitString(buf, 0, static_cast<int>((w.word - buf) * 32 + (32 - w.free)));
}

// Lists that break the layout: records outside it are not stored, the
// centre holds the largest complete magnitude, and the writers escape the
// rest; nothing is written outside the block (guarded by the sanitizers and
// by the size the allocator was asked for).
TEST(RLEncodeTable, ListsThatBreakTheLayoutEscapeWhatTheyCannotCode) {
  struct Case {
    const char* what;
    std::vector<int32_t> records;  // length, code, run, level
    std::vector<std::pair<std::pair<int, int>, std::string>> pairs;  // (run, level) -> bits
  };
  const std::string esc = "000001";
  auto escape = [&](int run, int level) {
    std::string s = esc;
    for (int i = 5; i >= 0; --i) s += ((run >> i) & 1) ? '1' : '0';
    for (int i = 11; i >= 0; --i) s += ((level >> i) & 1) ? '1' : '0';
    return s;
  };
  const Case cases[] = {
      {"missing -2: only magnitude 1 coded",
       {3, 6, 0, 1, 3, 7, 0, -1, 4, 4, 0, 2, 5, 8, 0, 3, 5, 9, 0, -3},
       {{{0, 1}, "110"}, {{0, -1}, "111"}, {{0, 2}, escape(0, 2)}, {{0, -2}, escape(0, -2)}, {{0, 3}, escape(0, 3)}}},
      {"a run above 63 and a level 0 are ignored",
       {3, 6, 0, 1, 3, 7, 0, -1, 4, 4, 70, 1, 4, 5, 70, -1, 4, 6, 1, 0},
       {{{0, 1}, "110"}, {{1, 1}, escape(1, 1)}, {{63, 1}, escape(63, 1)}}},
      {"one code for a run: none stored",
       {3, 6, 0, 1, 3, 7, 0, -1, 4, 5, 2, 1},
       {{{2, 1}, escape(2, 1)}, {{2, -1}, escape(2, -1)}, {{1, 1}, escape(1, 1)}}},
      {"a level beyond half the run's codes",
       {3, 6, 0, 1, 3, 7, 0, -1, 4, 4, 1, 9, 4, 5, 1, -9},
       {{{1, 9}, escape(1, 9)}, {{1, 1}, escape(1, 1)}, {{0, -1}, "111"}}},
      {"a code of more than 16 bits",
       {3, 6, 0, 1, 3, 7, 0, -1, 20, 0x10001, 1, 1, 20, 0x10002, 1, -1},
       {{{1, 1}, escape(1, 1)}, {{0, 1}, "110"}}},
      {"oversized escape and end-of-block codes keep the largest run",
       {3, 6, 0, 1, 3, 7, 0, -1, 6, 0x7FFFFFFF, 255, 0, 6, -1, 254, 0},
       {{{0, 1}, "110"}, {{5, 1}, escape(5, 1)}}},
  };
  for (const Case& c : cases) {
    // Records grouped by length into a list.
    std::map<int, std::vector<int32_t>> groups;
    int records = 0;
    for (size_t i = 0; i < c.records.size(); i += 4, ++records)
      groups[c.records[i]].insert(groups[c.records[i]].end(), c.records.begin() + static_cast<long>(i) + 1,
                                  c.records.begin() + static_cast<long>(i) + 4);
    std::vector<int32_t> list = {0, 1, 8};
    for (int len = 1; len <= groups.rbegin()->first; ++len) {
      list.push_back(static_cast<int32_t>(groups[len].size() / 3));
      list.insert(list.end(), groups[len].begin(), groups[len].end());
    }
    list.push_back(-1);
    qxvtest::FakeCoreScope scope;
    OwnedTable t;
    ASSERT_EQ(qxviCreateRLEncodeTable(list.data(), &t.p), qxvStatusOk) << c.what;
    const int R = static_cast<int>(t.p[0] >> 20);
    EXPECT_LE(R, 63) << c.what;
    EXPECT_EQ(qxvtest::fake_core::mallocRequests().back(), (2 * R + records + 3) * 4) << c.what;
    for (const auto& [pair, bits] : c.pairs)
      EXPECT_EQ(pairBits(t.p, pair.first, pair.second), bits) << c.what << " pair " << pair.first << ", " << pair.second;
  }
}

TEST(RLEncodeTable, ChecksAndAllocationFailure) {
  qxvtest::FakeCoreScope scope;
  qxv32u* t = reinterpret_cast<qxv32u*>(0x1);
  EXPECT_EQ(qxviCreateRLEncodeTable(nullptr, &t), qxvStatusMissingPointer);
  EXPECT_EQ(qxviCreateRLEncodeTable(kWorkedList.data(), nullptr), qxvStatusMissingPointer);
  EXPECT_TRUE(qxvtest::fake_core::mallocRequests().empty());
  qxvtest::fake_core::failAllMallocs();
  EXPECT_EQ(qxviCreateRLEncodeTable(kWorkedList.data(), &t), qxvStatusAllocationFailed);
  EXPECT_EQ(t, reinterpret_cast<qxv32u*>(0x1));
}

// ---------------------------------------------------------------------------
// Writers: worked bits.

struct Written {
  std::vector<qxv32u> words;
  size_t wordsUsed;  // the cursor's word index at the end
  int32_t free;
  std::string bits(int n) const { return bitString(words.data(), 0, n); }
};

Written putNonIntra(const qxv32u* table, const int16_t* blk, int count, int32_t eobLen = 2, uint32_t eobCode = 2) {
  Written w{std::vector<qxv32u>(8, 0u), 0, 32};
  qxv32u* p = w.words.data();
  const std::vector<int32_t> scan = scan32(qxvScanZigzag);
  EXPECT_EQ(qxviPutNonIntraBlock(&p, &w.free, blk, table, scan.data(), eobLen, eobCode, count), qxvStatusOk);
  w.wordsUsed = static_cast<size_t>(p - w.words.data());
  return w;
}

TEST(MpegBlockWriters, WorkedBits) {
  OwnedTable t;
  ASSERT_EQ(qxviCreateRLEncodeTable(kWorkedList.data(), &t.p), qxvStatusOk);
  {
    int16_t blk[64] = {};
    blk[qxvScanZigzag[1]] = 1;  // run 1 is beyond the table: escape
    const Written w = putNonIntra(t.p, blk, 1);
    EXPECT_EQ(w.bits(26), "000001" "000001" "000000000001" "10");
    EXPECT_EQ(w.free, 6);
    EXPECT_EQ(w.wordsUsed, 0u);
  }
  {
    int16_t blk[64] = {};
    blk[0] = -1;
    const Written w = putNonIntra(t.p, blk, 1);
    EXPECT_EQ(w.bits(4), "1110");
    EXPECT_EQ(w.free, 28);
  }
  {
    int16_t blk[64] = {};
    blk[0] = 1;
    blk[qxvScanZigzag[1]] = -1;
    EXPECT_EQ(putNonIntra(t.p, blk, 2).bits(7), "10" "111" "10");  // short code, then (0, -1) as 111
    EXPECT_EQ(putNonIntra(t.p, blk, 0).bits(4), "10" "10");          // count 0: position 0, end of block
  }
  EXPECT_EQ(pairBits(t.p, 0, -1), "111");
  // Escaped levels are written modulo 2^12 (callers keep them within
  // -2047..2047): 2048 reads back as -2048, -2049 as 2047.
  EXPECT_EQ(pairBits(t.p, 3, 2047), "000001" "000011" "011111111111");
  EXPECT_EQ(pairBits(t.p, 3, 2048), "000001" "000011" "100000000000");
  EXPECT_EQ(pairBits(t.p, 3, -2049), "000001" "000011" "011111111111");
  EXPECT_EQ(pairBits(t.p, 0, 2), "000001" "000000" "000000000010");  // beyond the centre's magnitude
  // Intra DC against predictor 128, B.12 sizes: 125 gives size 2 and 00,
  // 131 size 2 and 11, 127 size 1 and 0; the predictor follows.
  const std::vector<uint32_t> sizes = dcSizePairs(kDCSizeLuma);
  const std::vector<int32_t> scan = scan32(qxvScanZigzag);
  for (auto [dc, bits] : {std::pair<int, std::string>{125, "01" "00"}, {131, "01" "11"}, {127, "00" "0"}}) {
    int16_t blk[64] = {};
    blk[0] = static_cast<int16_t>(dc);
    qxv32u buf[4] = {};
    qxv32u* p = buf;
    qxv32s free = 32, pred = 128;
    ASSERT_EQ(qxviPutIntraBlock(&p, &free, blk, &pred, sizes.data(), t.p, scan.data(), 2, 2, 0), qxvStatusOk);
    EXPECT_EQ(bitString(buf, 0, 32 - free), bits + "10") << dc;
    EXPECT_EQ(pred, dc);
  }
}

// A code ending exactly at bit 0 moves to the next word with 32 free bits
// and leaves it untouched; a code that straddles assigns the next word.
TEST(MpegBlockWriters, ExactFitAndStraddle) {
  OwnedTable t;
  ASSERT_EQ(qxviCreateRLEncodeTable(kWorkedList.data(), &t.p), qxvStatusOk);
  int16_t blk[64] = {};
  blk[0] = -1;  // 11, then end of block 10: 4 bits
  for (int free = 1; free <= 32; ++free) {
    // With 2 free bits the first code fits exactly and the second enters the
    // next word by ORing: that word must be zero.
    qxv32u buf[3] = {0u, free == 2 ? 0u : 0xDEADBEEFu, 0xDEADBEEFu};
    qxv32u* p = buf;
    qxv32s f = free;
    const std::vector<int32_t> scan = scan32(qxvScanZigzag);
    ASSERT_EQ(qxviPutNonIntraBlock(&p, &f, blk, t.p, scan.data(), 2, 2, 1), qxvStatusOk);
    const int used = 32 - free;
    EXPECT_EQ(bitString(buf, used, std::min(free, 4)), std::string("1110").substr(0, static_cast<size_t>(std::min(free, 4))))
        << free;
    if (free == 4) {
      EXPECT_EQ(p, buf + 1);
      EXPECT_EQ(f, 32);
      EXPECT_EQ(buf[1], 0xDEADBEEFu);  // untouched
    } else if (free < 4) {
      EXPECT_EQ(p, buf + 1);
      EXPECT_EQ(f, 32 - (4 - free));
      EXPECT_EQ(buf[1], bitsValue(std::string("1110").substr(static_cast<size_t>(free))) << (32 - (4 - free)));
    } else {
      EXPECT_EQ(p, buf);
      EXPECT_EQ(f, free - 4);
      EXPECT_EQ(buf[1], 0xDEADBEEFu);
    }
  }
}

// ---------------------------------------------------------------------------
// Round trips: writers, then the MPEG-2 decoders, equal to the inverse
// quantisers applied to the same levels.

struct RoundTrip {
  bool intra;
  const CoefTable* table;
  const uint8_t* scan;
  int free;
  int qp;
  int dcShift;
  int extraCount;  // added to the true count (writers stop at position 63)
};

void drawBlock(Rng& rng, bool intra, int dcShift, int16_t* blk, int32_t& pred) {
  std::fill(blk, blk + 64, int16_t{0});
  const int64_t n = rng.coin() ? rng.range(0, 6) : rng.range(0, 64);
  for (int64_t k = 0; k < n; ++k) {
    const int64_t pick = rng.range(0, 9);
    const int64_t mag = pick < 6 ? rng.range(1, 2) : pick < 9 ? rng.range(1, 40) : rng.range(1, 2047);
    blk[rng.range(0, 63)] = static_cast<int16_t>(rng.coin() ? -mag : mag);
  }
  if (intra) {
    const int top = (2048 >> dcShift) - 1;
    blk[0] = static_cast<int16_t>(rng.range(0, top));
    pred = static_cast<int32_t>(rng.range(0, top));
  } else if (std::all_of(blk, blk + 64, [](int16_t v) { return v == 0; })) {
    blk[rng.range(0, 63)] = 1;
  }
}

void runRoundTrip(const RoundTrip& c, Rng& rng) {
  const std::string what = std::string(c.intra ? "intra " : "non-intra ") + c.table->name + " free " +
                           std::to_string(c.free) + " QP " + std::to_string(c.qp) + " extra count " +
                           std::to_string(c.extraCount);
  const Tables& tb = tables();
  const std::vector<int32_t> scan = scan32(c.scan);
  const std::vector<uint32_t> sizes = dcSizePairs(kDCSizeLuma);
  int16_t blk[64];
  int32_t pred = 0;
  drawBlock(rng, c.intra, c.dcShift, blk, pred);
  int count = 0;
  for (int i = c.intra ? 1 : 0; i < 64; ++i) count += blk[i] != 0;
  count += c.extraCount;
  const uint32_t eob = bitsValue(c.table->eob);
  const int32_t eobLen = static_cast<int32_t>(std::strlen(c.table->eob));
  // The writer into a large buffer, then into one that ends with the word
  // holding the last bit.
  auto write = [&](qxv32u* words, int32_t& predOut) {
    qxv32u* p = words;
    qxv32s free = c.free;
    predOut = pred;
    if (c.intra)
      EXPECT_EQ(qxviPutIntraBlock(&p, &free, blk, &predOut, sizes.data(), tb.enc(*c.table), scan.data(), eobLen, eob,
                                  count),
                qxvStatusOk);
    else
      EXPECT_EQ(qxviPutNonIntraBlock(&p, &free, blk, tb.enc(*c.table), scan.data(), eobLen, eob, count), qxvStatusOk);
    return static_cast<int64_t>(p - words) * 32 + (32 - free);
  };
  std::vector<qxv32u> big(80, 0u);
  int32_t predAfter = 0;
  const int64_t end = write(big.data(), predAfter);
  if (c.intra) {
    EXPECT_EQ(predAfter, blk[0]) << what;
  }
  const int lastWord = static_cast<int>((end - 1) / 32);
  {
    GuardedSpan<qxv32u> exact(lastWord + 1, Placement::guardAfter());
    exact.fill(0);
    int32_t unused = 0;
    ASSERT_EQ(write(exact.data(), unused), end) << what;
    for (int i = 0; i <= lastWord; ++i) ASSERT_EQ(exact[i], big[static_cast<size_t>(i)]) << what << " word " << i;
  }
  // Decode from the written words (the decoders' cursor: bit index free-1).
  GuardedSpan<qxv32u> in(lastWord + 2, Placement::guardAfter());
  for (int i = 0; i < lastWord + 2; ++i) in[i] = big[static_cast<size_t>(i)];
  int16_t got[64], want[64];
  qxv32u* p = in.data();
  qxv32s bit = c.free - 1, last = -1;
  std::memcpy(want, blk, sizeof want);
  if (c.intra) {
    int16_t dpred = static_cast<int16_t>(pred);
    ASSERT_EQ(qxviReconstructDCTBlockIntra_MPEG2_32s(&p, &bit, tb.dcLuma2.p, tb.coef(*c.table), scan.data(), c.qp,
                                                     kDefaultIntraMatrix, &dpred, c.dcShift, got, &last),
              qxvStatusOk)
        << what;
    EXPECT_EQ(dpred, blk[0]) << what;
    want[0] = static_cast<int16_t>(blk[0] << c.dcShift);
    ASSERT_EQ(qxviQuantInvIntra_MPEG2_16s_C1I(want, c.qp, kDefaultIntraMatrix), qxvStatusOk);
  } else {
    ASSERT_EQ(qxviReconstructDCTBlock_MPEG2_32s(&p, &bit, tb.b14.p, tb.coef(*c.table), scan.data(), c.qp, nullptr, got,
                                                &last),
              qxvStatusOk)
        << what;
    ASSERT_EQ(qxviQuantInv_MPEG2_16s_C1I(want, c.qp, nullptr), qxvStatusOk);
  }
  for (int i = 0; i < 64; ++i) ASSERT_EQ(got[i], want[i]) << what << " at raster " << i;
  EXPECT_EQ((p - in.data()) * 32 + (31 - bit), end) << what;
}

TEST(MpegBlockWriters, RoundTripThroughDecodersAtEveryBitPosition) {
  QXV_SEEDED_RNG(rng);
  for (int free = 1; free <= 32; ++free)
    for (int rep = 0; rep < 24; ++rep) {
      const bool intra = rep & 1;
      const RoundTrip c{intra,
                        intra && (rep & 2) ? &kTableB15 : &kTableB14,
                        rep & 4 ? qxvScanAltVertical : qxvScanZigzag,
                        free,
                        quantiserScale(static_cast<int>(rng.range(1, 31)), rng.coin()),
                        static_cast<int>(rng.range(0, 3)),
                        0};
      ASSERT_NO_FATAL_FAILURE(runRoundTrip(c, rng));
    }
}

// A count above the non-zero coefficients: the writers stop after scan
// position 63 and write the end of block.
TEST(MpegBlockWriters, OverstatedCountsStopAtPosition63) {
  QXV_SEEDED_RNG(rng);
  for (int extra : {1, 5, 64, 100000})
    for (int rep = 0; rep < 16; ++rep) {
      const bool intra = rep & 1;
      const RoundTrip c{intra, &kTableB14, qxvScanZigzag, static_cast<int>(rng.range(1, 32)), 8, 3, extra};
      ASSERT_NO_FATAL_FAILURE(runRoundTrip(c, rng));
    }
}

TEST(MpegBlockWriters, NullPointersWriteNothing) {
  const Tables& tb = tables();
  const std::vector<int32_t> scan = scan32(qxvScanZigzag);
  const std::vector<uint32_t> sizes = dcSizePairs(kDCSizeLuma);
  int16_t blk[64] = {5, 1};
  // Intra order: pp, free, block, *pp, pred, dc sizes, table, scan.
  // Non-intra order: pp, free, block, table, scan, *pp.
  for (int intra = 0; intra < 2; ++intra)
    for (int drop = 0; drop < (intra ? 8 : 6); ++drop) {
      qxv32u buf[4] = {};
      qxv32u* p = buf;
      qxv32u* nullWord = nullptr;
      qxv32u** pp = &p;
      qxv32s free = 32, pred = 3;
      qxv32s* pFree = &free;
      qxv32s* pPred = &pred;
      const int16_t* b = blk;
      const qxv32u* dc = sizes.data();
      const qxv32u* t = tb.enc14.p;
      const int32_t* sc = scan.data();
      static const char* const kIntra[] = {"pp", "free", "block", "*pp", "pred", "dc", "table", "scan"};
      static const char* const kInter[] = {"pp", "free", "block", "table", "scan", "*pp"};
      const std::string name = intra ? kIntra[drop] : kInter[drop];
      if (name == "pp") pp = nullptr;
      if (name == "*pp") pp = &nullWord;
      if (name == "free") pFree = nullptr;
      if (name == "block") b = nullptr;
      if (name == "pred") pPred = nullptr;
      if (name == "dc") dc = nullptr;
      if (name == "table") t = nullptr;
      if (name == "scan") sc = nullptr;
      const qxvStatus st = intra ? qxviPutIntraBlock(pp, pFree, b, pPred, dc, t, sc, 2, 2, 1)
                                 : qxviPutNonIntraBlock(pp, pFree, b, t, sc, 2, 2, 1);
      EXPECT_EQ(st, qxvStatusMissingPointer) << (intra ? "intra " : "non-intra ") << name;
      EXPECT_EQ(p, buf);
      EXPECT_EQ(free, 32);
      EXPECT_EQ(pred, 3);
      EXPECT_TRUE(std::all_of(buf, buf + 4, [](qxv32u v) { return v == 0; }));
    }
}

}  // namespace
