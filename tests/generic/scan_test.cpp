// Coefficient scans and the zero count: the tables against MPEG-2's scans,
// the two paths of the forward scan, the inverse scan, and the checks.
#include "generic/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "qxvmd.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;

// ISO/IEC 13818-2, 7.3: the scan position of each raster position (v, u).
constexpr int kMpeg2Zigzag[8][8] = {
    {0, 1, 5, 6, 14, 15, 27, 28},     {2, 4, 7, 13, 16, 26, 29, 42},    {3, 8, 12, 17, 25, 30, 41, 43},
    {9, 11, 18, 24, 31, 40, 44, 53},  {10, 19, 23, 32, 39, 45, 52, 54}, {20, 22, 33, 38, 46, 51, 55, 60},
    {21, 34, 37, 47, 50, 56, 59, 61}, {35, 36, 48, 49, 57, 58, 62, 63},
};
// Indexed by raster row and column and holding scan positions, the inverse direction of the
// library's tables: row 1, column 0 holds 1, so the second coefficient scanned in this order is
// raster position 8.
constexpr int kMpeg2Alternate[8][8] = {
    {0, 4, 6, 20, 22, 36, 38, 52},    {1, 5, 7, 21, 23, 37, 39, 53},    {2, 8, 19, 24, 34, 40, 50, 54},
    {3, 9, 18, 25, 35, 41, 51, 55},   {10, 17, 26, 30, 42, 46, 56, 60}, {11, 16, 27, 31, 43, 47, 57, 61},
    {12, 15, 28, 32, 44, 48, 58, 62}, {13, 14, 29, 33, 45, 49, 59, 63},
};

// Pairs the selector passed to the scan functions with the table it should choose; table[i] is the
// raster index of scan position i.
struct Scan {
  const char* name;
  int32_t type;
  const uint8_t* table;
};
// The order matters: LoneCoefficientLandsAtItsScanPosition indexes its expected positions in
// parallel with this array.
const Scan kScans[] = {{"zigzag", 0, qxvScanZigzag}, {"alternate vertical", 1, qxvScanAltVertical},
                       {"alternate horizontal", 2, qxvScanAltHorizontal}};

TEST(ScanTables, EqualTheStandardScansAndEachOther) {
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 8; ++u) {
      // The standard's table gives a position for a raster index, so it serves as the subscript
      // here: (1, 0) is position 2, hence qxvScanZigzag[2] must be 8. The 64 positions are
      // distinct, so the whole library table gets checked.
      EXPECT_EQ(qxvScanZigzag[kMpeg2Zigzag[v][u]], 8 * v + u) << v << "," << u;
      EXPECT_EQ(qxvScanAltVertical[kMpeg2Alternate[v][u]], 8 * v + u) << v << "," << u;
    }
  for (int i = 0; i < 64; ++i) {
    const int p = qxvScanAltVertical[i];
    // Swaps row and column: at i = 1 the vertical scan holds 8, row 1 and column 0, so the
    // horizontal scan must hold 8 * 0 + 1 = 1.
    EXPECT_EQ(qxvScanAltHorizontal[i], 8 * (p % 8) + p / 8) << "altH is the transpose of altV at " << i;
  }
  for (const Scan& s : kScans) {
    // A repeated raster index would make the inverse scan overwrite one coefficient and leave
    // another position unset.
    EXPECT_TRUE(std::is_permutation(s.table, s.table + 64, qxvScanZigzag)) << s.name;
    // The sparse inverse DCT paths rely on this.
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(s.table[i] % 8 < 4 && s.table[i] / 8 < 4) << s.name << " " << i;
  }
  // Selectors other than 1 and 2 fall back to zigzag instead of being refused.
  for (int32_t t : {0, 3, -1, 1000}) EXPECT_EQ(ownScanTable(t), qxvScanZigzag) << t;
  EXPECT_EQ(ownScanTable(1), qxvScanAltVertical);
  EXPECT_EQ(ownScanTable(2), qxvScanAltHorizontal);
}

TEST(ScanFwdInv, RoundTripIsTheIdentity) {
  QXV_SEEDED_RNG(rng);
  for (const Scan& s : kScans)
    for (int rep = 0; rep < 20; ++rep) {
      int16_t src[64], mid[64], back[64];
      rng.fill(src, 64, int16_t(-32768), int16_t(32767));
      // The forward call takes a count and the inverse call the last index, inclusive, so 64 here
      // and 63 below both mean the whole block.
      ASSERT_EQ(qxviScanFwd_16s_C1(src, mid, 64, s.type), qxvStatusOk);
      for (int i = 0; i < 64; ++i) ASSERT_EQ(mid[i], src[s.table[i]]) << s.name;
      ASSERT_EQ(qxviScanInv_16s_C1(mid, back, 63, s.type), qxvStatusOk);
      ASSERT_TRUE(std::equal(src, src + 64, back)) << s.name;
    }
}

// The forward scan from its description: count >= 20 moves all 64; below,
// a cleared block receives the first `count` non-zeros in scan order.
void scanFwdModel(const int16_t* src, int16_t* dst, int count, const uint8_t* S) {
  // The clearing matters for the sparse path alone; with a count of 20 or more the loop overwrites
  // all 64 entries.
  std::fill(dst, dst + 64, int16_t(0));
  int copied = 0;
  for (int i = 0; i < 64; ++i) {
    // A count of 20 or more is only a path selector: coefficients past it are moved too. Below 20
    // it is a budget spent on non-zeros, not on positions: with count 2 and non-zeros at scan
    // positions 0, 3 and 7, those at 0 and 3 are kept and 7 stays zero.
    if (count >= 20) {
      dst[i] = src[S[i]];
    } else if (copied < count && src[S[i]] != 0) {
      dst[i] = src[S[i]];
      ++copied;
    }
  }
}

TEST(ScanFwd, BothPathsAgainstTheModel) {
  QXV_SEEDED_RNG(rng);
  // Counts 19, 20 and 21 straddle the switch between the paths, and the non-zero totals fall on
  // both sides of the count, so the sparse path both runs out of coefficients and has to drop
  // some.
  for (const Scan& s : kScans)
    for (int count : {1, 2, 9, 19, 20, 21, 40, 64})
      for (int nonZeros : {1, 5, 19, 30, 64}) {
        int16_t src[64] = {};
        // Positions may repeat, so nonZeros is an upper bound on the coefficients really present.
        for (int k = 0; k < nonZeros; ++k) src[rng.range(0, 63)] = rng.value<int16_t>(1, 2000) * (rng.coin() ? 1 : -1);
        int16_t got[64], want[64];
        // A non-zero fill exposes entries the sparse path fails to clear.
        std::fill(got, got + 64, int16_t(0x5A5A));
        ASSERT_EQ(qxviScanFwd_16s_C1(src, got, count, s.type), qxvStatusOk);
        scanFwdModel(src, want, count, s.table);
        EXPECT_TRUE(std::equal(got, got + 64, want)) << s.name << " count " << count << " non-zeros " << nonZeros;
      }
}

TEST(ScanFwd, LoneCoefficientLandsAtItsScanPosition) {
  // Raster 8 is row 1, column 0: position 2 in zigzag and 1 in the vertical scan. The horizontal
  // scan is the transpose, so it visits raster 8 where the vertical one visits raster 1, at
  // position 4.
  const int expectedPos[3] = {2, 1, 4};  // raster position 8
  for (int k = 0; k < 3; ++k) {
    int16_t src[64] = {}, dst[64];
    src[8] = -77;
    std::fill(dst, dst + 64, int16_t(9));
    ASSERT_EQ(qxviScanFwd_16s_C1(src, dst, 1, kScans[k].type), qxvStatusOk);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(dst[i], i == expectedPos[k] ? -77 : 0) << kScans[k].name << " " << i;
  }
}

TEST(ScanInv, CarriesPositionsUpToTheLastIndex) {
  QXV_SEEDED_RNG(rng);
  for (const Scan& s : kScans)
    for (int last : {0, 1, 9, 33, 63}) {
      int16_t src[64], dst[64];
      rng.fill(src, 64, int16_t(-3000), int16_t(3000));
      std::fill(dst, dst + 64, int16_t(0x77));
      ASSERT_EQ(qxviScanInv_16s_C1(src, dst, last, s.type), qxvStatusOk);
      int16_t want[64] = {};
      // The bound is inclusive, so last 0 still carries one coefficient. Random values in src
      // beyond last must be ignored, leaving their raster positions zero.
      for (int i = 0; i <= last; ++i) want[s.table[i]] = src[i];
      EXPECT_TRUE(std::equal(dst, dst + 64, want)) << s.name << " last " << last;
    }
}

TEST(CountZeros, CountsAndMatchesItsTwin) {
  QXV_SEEDED_RNG(rng);
  int16_t blk[64] = {};
  qxv32u n = 99;
  ASSERT_EQ(qxviCountZeros8x8_16s_C1(blk, &n), qxvStatusOk);
  EXPECT_EQ(n, 64u);
  std::fill(blk, blk + 64, int16_t(-1));
  ASSERT_EQ(qxviCountZeros8x8_16s_C1(blk, &n), qxvStatusOk);
  EXPECT_EQ(n, 0u);
  for (int zeros : {1, 17, 63}) {
    std::fill(blk, blk + 64, int16_t(5));
    // Zeroing a prefix and then shuffling gives an exact number of zeros at scattered positions;
    // drawing random positions could repeat some.
    for (int k = 0; k < zeros; ++k) blk[k] = 0;
    std::shuffle(blk, blk + 64, std::mt19937(static_cast<unsigned>(rng.u32())));
    ASSERT_EQ(qxviCountZeros8x8_16s_C1(blk, &n), qxvStatusOk);
    EXPECT_EQ(n, static_cast<qxv32u>(zeros));
  }
  // Adapts a kernel to the twin harness by returning its count as the call's result. The inner
  // lambda copies the pointer because it outlives the parameter k.
  auto run = [](ownCountZerosKernel* k) { return [k](const TwinCall& c) { return k(c.p<int16_t>(0)); }; };
  EXPECT_TRUE(SweepTwins("CountZeros8x8", {twinIn<int16_t>(64).packed().mixed(2)},
                         run(ownqxviCountZeros8x8_16s_scalar), run(ownqxviCountZeros8x8_16s), rng));
}

TEST(Scans, ChecksInOrderAndWriteNothingOnRefusal) {
  int16_t src[64] = {1}, dst[64];
  qxv32u n;
  struct Case {
    const char* name;
    int fn;  // 0 fwd, 1 inv, 2 count zeros
    // False passes a null pointer; for the zero count, dst stands for the output count pointer.
    bool src, dst;
    // The count for the forward scan and the last index for the inverse; the zero count ignores
    // it.
    int32_t arg;
    qxvStatus status;
  };
  // Rows that combine a null pointer with a bad count or index expect the pointer status, which
  // fixes the order of the checks.
  const Case cases[] = {
      {"fwd null src", 0, false, true, 64, qxvStatusMissingPointer},
      {"fwd null dst", 0, true, false, 64, qxvStatusMissingPointer},
      {"fwd null before count", 0, true, false, 0, qxvStatusMissingPointer},
      {"fwd count 0", 0, true, true, 0, qxvStatusRangeViolation},
      {"fwd count 65", 0, true, true, 65, qxvStatusRangeViolation},
      {"fwd count 1", 0, true, true, 1, qxvStatusOk},
      {"inv null src", 1, false, true, 0, qxvStatusMissingPointer},
      {"inv null dst before index", 1, true, false, 64, qxvStatusMissingPointer},
      {"inv last -1", 1, true, true, -1, qxvStatusRangeViolation},
      {"inv last 64", 1, true, true, 64, qxvStatusRangeViolation},
      {"inv last 63", 1, true, true, 63, qxvStatusOk},
      {"zeros null count first", 2, false, false, 0, qxvStatusMissingPointer},
      {"zeros null block", 2, false, true, 0, qxvStatusMissingPointer},
      {"zeros null count", 2, true, false, 0, qxvStatusMissingPointer},
      {"zeros", 2, true, true, 0, qxvStatusOk},
  };
  for (const Case& c : cases) {
    // Both outputs are reset for each case, since an accepted call overwrites them and would spoil
    // the untouched check of a later refusal.
    std::fill(dst, dst + 64, int16_t(0x5A5A));
    n = 1234;
    qxvStatus s;
    if (c.fn == 0)
      s = qxviScanFwd_16s_C1(c.src ? src : nullptr, c.dst ? dst : nullptr, c.arg, 0);
    else if (c.fn == 1)
      s = qxviScanInv_16s_C1(c.src ? src : nullptr, c.dst ? dst : nullptr, c.arg, 1);
    else
      s = qxviCountZeros8x8_16s_C1(c.src ? src : nullptr, c.dst ? &n : nullptr);
    EXPECT_EQ(s, c.status) << c.name;
    if (s != qxvStatusOk) {
      EXPECT_TRUE(std::all_of(dst, dst + 64, [](int16_t v) { return v == 0x5A5A; })) << c.name;
      EXPECT_EQ(n, 1234u) << c.name;
    }
  }
}

}  // namespace

#if QXVTEST_PEERS
#include "../bench/support/peer_kernels.h"

namespace {

// A second transcription: FFmpeg's scan tables.
TEST(ScanTables, EqualFFmpegsTables) {
  EXPECT_TRUE(std::equal(qxvScanZigzag, qxvScanZigzag + 64, ff_zigzag_direct));
  EXPECT_TRUE(std::equal(qxvScanAltVertical, qxvScanAltVertical + 64, ff_alternate_vertical_scan));
  // The earlier test only derives this table from the vertical one; here it is compared directly
  // with a separate table.
  EXPECT_TRUE(std::equal(qxvScanAltHorizontal, qxvScanAltHorizontal + 64, ff_alternate_horizontal_scan));
}

}  // namespace
#endif
