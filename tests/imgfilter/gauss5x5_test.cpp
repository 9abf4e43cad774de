// 5x5 Gauss passes (weights summing to 571): every kernel against its scalar
// twin, every filter through the test-side ring driver against the 2-D mask
// with round(S / 571), the scaling over every sum the row passes can give,
// the rounding-mode dependence, and the boundary cases.
#include "imgfilter/gauss5x5.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <vector>

#include "support/imgfilter5x5_ref.h"
#include "support/imgfilter_drivers5x5.h"
#include "support/imgfilter_twins5x5.h"
#include "support/rng.h"

namespace {

using qxvtest::BorderedPicture;
using qxvtest::clampTo;
using qxvtest::Rng;
using qxvtest::roundDiv;

// Each entry pairs an SSSE3 kernel with its scalar twin, and both the twin sweeps and the mask
// checks walk these tables. A row kernel turns one source row into three rows of weighted sums
// (outer, inner, centre), and a column kernel then adds five such rows and scales the total by
// 1/571. Entry order matters: AgainstTheMask takes the C4 row kernel by index 2 and the
// alpha-keeping column kernel by index 1.
const qxvtest::FilterKernel<ownGauss5x5Row8uKernel> kRows8u[] = {
    {"Gauss5x5Row_8u16u_C1", ownqxviGauss5x5Row_8u16u_C1, ownqxviGauss5x5Row_8u16u_C1_scalar, 1},
    {"Gauss5x5Row_8u16u_C3", ownqxviGauss5x5Row_8u16u_C3, ownqxviGauss5x5Row_8u16u_C3_scalar, 3},
    {"Gauss5x5Row_8u16u_C4", ownqxviGauss5x5Row_8u16u_C4, ownqxviGauss5x5Row_8u16u_C4_scalar, 4},
};
// The 16s rows need 32-bit sums: the centre weights add up to 255, so a flat 32767 already gives
// 255 * 32767 = 8355585.
const qxvtest::FilterKernel<ownGauss5x5Row16sKernel> kRows16s[] = {
    {"Gauss5x5Row_16s32s_C1", ownqxviGauss5x5Row_16s32s_C1, ownqxviGauss5x5Row_16s32s_C1_scalar, 1},
    {"Gauss5x5Row_16s32s_C3", ownqxviGauss5x5Row_16s32s_C3, ownqxviGauss5x5Row_16s32s_C3_scalar, 3},
    {"Gauss5x5Row_16s32s_C4", ownqxviGauss5x5Row_16s32s_C4, ownqxviGauss5x5Row_16s32s_C4_scalar, 4},
};
// For column kernels the last number is not a channel count to match with the row. Entry 0 serves
// C1, C3 and C4 alike, because a column pass treats each element on its own, while 4 marks the AC4
// variant that leaves every fourth element untouched.
const qxvtest::FilterKernel<ownGauss5x5Column8uKernel> kCol8u[] = {
    {"Gauss5x5Column_16u8u", ownqxviGauss5x5Column_16u8u, ownqxviGauss5x5Column_16u8u_scalar, 1},
    {"Gauss5x5Column_16u8u_AC4", ownqxviGauss5x5Column_16u8u_AC4, ownqxviGauss5x5Column_16u8u_AC4_scalar, 4},
};
const qxvtest::FilterKernel<ownGauss5x5Column16sKernel> kCol16s[] = {
    {"Gauss5x5Column_32s16s", ownqxviGauss5x5Column_32s16s, ownqxviGauss5x5Column_32s16s_scalar, 1},
    {"Gauss5x5Column_32s16s_AC4", ownqxviGauss5x5Column_32s16s_AC4, ownqxviGauss5x5Column_32s16s_AC4_scalar, 4},
};

// The template arguments name the source sample and the ring element, so each row width needs its
// own loop.
TEST(Gauss5x5Twins, ThreeMaskRowKernels) {
  QXV_SEEDED_RNG(rng);
  for (const auto& k : kRows8u)
    EXPECT_TRUE((qxvtest::sweepThreeMaskRow<uint8_t, uint16_t>(k.name, k.simd, k.scalar, k.ch, rng)));
  for (const auto& k : kRows16s)
    EXPECT_TRUE((qxvtest::sweepThreeMaskRow<int16_t, int32_t>(k.name, k.simd, k.scalar, k.ch, rng)));
}

// Column kernels over any row contents, under round to nearest and under
// truncation (both sides convert under the caller's mode).
TEST(Gauss5x5Twins, FiveRowColumnKernels) {
  QXV_SEEDED_RNG(rng);
  for (int mode : {FE_TONEAREST, FE_TOWARDZERO}) {
    // The mode has to be set around both sweeps, since the kernel and its twin convert under
    // whatever mode is current. Truncation shows a twin that rounds by itself where the SIMD side
    // follows the mode, a difference that round to nearest could hide.
    qxvtest::RoundingModeScope m(mode);
    for (const auto& k : kCol8u)
      EXPECT_TRUE((qxvtest::sweepFiveRowColumn<uint16_t, uint8_t>(k.name, k.simd, k.scalar, k.ch == 4, rng)));
    for (const auto& k : kCol16s)
      EXPECT_TRUE((qxvtest::sweepFiveRowColumn<int32_t, int16_t>(k.name, k.simd, k.scalar, k.ch == 4, rng)));
  }
}

// ---------------------------------------------------------------------------
// Filters against the mask.

template <class E, class T, class D, class R, class C, class X>
void checkBoth(const qxvtest::FilterKernel<R>& row, const qxvtest::FilterKernel<C>& col, int ch, X expect, Rng& rng) {
  // Alpha handling is decided by the column kernel alone. The same C4 row kernel therefore gives a
  // full four-channel filter with column entry 0 and an alpha-keeping one with entry 1.
  const bool keepAlpha = col.ch == 4;
  const std::string name = std::string(row.name) + " + " + col.name;
  // SIMD rows run with the SIMD column and scalar rows with the scalar column, and each pair is
  // held to the mask itself. An error shared by both twins, which the twin sweeps cannot see,
  // still fails here.
  EXPECT_TRUE((qxvtest::checkThreeMaskFilter<E, T, D>(name + " ssse3", qxvtest::gauss571Mask(), row.simd, col.simd, ch,
                                                      keepAlpha, expect, rng)));
  EXPECT_TRUE((qxvtest::checkThreeMaskFilter<E, T, D>(name + " scalar", qxvtest::gauss571Mask(), row.scalar, col.scalar,
                                                      ch, keepAlpha, expect, rng)));
}

TEST(Gauss5x5Filters, AgainstTheMask) {
  QXV_SEEDED_RNG(rng);
  // 571 is odd, so S / 571 never lies exactly halfway and the expected value needs no tie rule.
  // The clamp states the output range; the extreme sums 571 * 255 and 571 * -32768 already divide
  // to exactly 255 and -32768.
  auto to8u = [](int64_t s) { return clampTo(roundDiv(s, 571), 0, 255); };
  auto to16s = [](int64_t s) { return clampTo(roundDiv(s, 571), -32768, 32767); };
  for (const auto& row : kRows8u) checkBoth<uint16_t, uint8_t, uint8_t>(row, kCol8u[0], row.ch, to8u, rng);
  // The loop above has paired the C4 rows with the plain column; this pairs them with the AC4
  // column, so alpha must survive.
  checkBoth<uint16_t, uint8_t, uint8_t>(kRows8u[2], kCol8u[1], 4, to8u, rng);
  for (const auto& row : kRows16s) checkBoth<int32_t, int16_t, int16_t>(row, kCol16s[0], row.ch, to16s, rng);
  checkBoth<int32_t, int16_t, int16_t>(kRows16s[2], kCol16s[1], 4, to16s, rng);
}

// ---------------------------------------------------------------------------
// The scaling of every sum: 0 .. 571 * 255 for 8u rows (split over the five
// u16 rows), -571 * 32768 .. 571 * 32767 for 16s rows.

TEST(Gauss5x5Rounding, EverySum8u) {
  constexpr int kBatch = 1024;
  alignas(16) uint16_t rows[5][kBatch];
  uint8_t out[kBatch], twin[kBatch];
  for (int64_t base = 0; base <= 571 * 255; base += kBatch) {
    // The + 1 takes in the top sum 145605. Of its 145606 sums the last batch, starting at 145408,
    // holds 198.
    const int n = static_cast<int>(std::min<int64_t>(kBatch, 571 * 255 + 1 - base));
    for (int i = 0; i < n; ++i) {
      int64_t rest = base + i;
      // Fills the rows greedily because one u16 cannot hold the larger sums: 145605 becomes 65535,
      // 65535, 14535, 0, 0. Full rows also make the kernel read elements above 32767 as unsigned
      // and widen before adding.
      for (auto& r : rows) {
        r[i] = static_cast<uint16_t>(std::min<int64_t>(rest, 65535));
        rest -= r[i];
      }
    }
    ownqxviGauss5x5Column_16u8u(rows[0], rows[1], rows[2], rows[3], rows[4], out, n);
    ownqxviGauss5x5Column_16u8u_scalar(rows[0], rows[1], rows[2], rows[3], rows[4], twin, n);
    for (int i = 0; i < n; ++i) {
      // The SIMD result is checked against exact integer division first, then the twin against it,
      // so a failure tells which side is off.
      ASSERT_EQ(out[i], roundDiv(base + i, 571)) << "S = " << base + i;
      ASSERT_EQ(twin[i], out[i]) << "S = " << base + i;
    }
  }
}

TEST(Gauss5x5Rounding, EverySum16s) {
  constexpr int kBatch = 4096;
  // The zero initialiser matters: only rows[2] is written below, so the other four must contribute
  // nothing to the sum.
  alignas(16) int32_t rows[5][kBatch] = {};
  int16_t out[kBatch], twin[kBatch];
  const int64_t lo = -571 * 32768LL, hi = 571 * 32767LL;
  for (int64_t base = lo; base <= hi; base += kBatch) {
    const int n = static_cast<int>(std::min<int64_t>(kBatch, hi + 1 - base));
    // A 32-bit element holds any of these sums whole (-18710528 to 18709957), so no splitting is
    // needed as in the 8u test.
    for (int i = 0; i < n; ++i) rows[2][i] = static_cast<int32_t>(base + i);
    ownqxviGauss5x5Column_32s16s(rows[0], rows[1], rows[2], rows[3], rows[4], out, n);
    ownqxviGauss5x5Column_32s16s_scalar(rows[0], rows[1], rows[2], rows[3], rows[4], twin, n);
    for (int i = 0; i < n; ++i) {
      // One plain comparison per sum keeps this loop of over 37 million sums light, and FAIL()
      // leaves the test at the first mismatch.
      if (out[i] != roundDiv(base + i, 571) || twin[i] != out[i])
        FAIL() << "S = " << base + i << ": " << out[i] << " / " << twin[i];
    }
  }
}

// ---------------------------------------------------------------------------
// Boundary cases.

TEST(Gauss5x5Edges, SingleSample) {
  // A single 255 on black makes each output one mask weight times 255 / 571, rounded, so the 5x5
  // result is a scaled picture of the mask, symmetric in both directions.
  const auto out = qxvtest::threeMaskImpulse<uint16_t, uint8_t, uint8_t>(ownqxviGauss5x5Row_8u16u_C1,
                                                                         ownqxviGauss5x5Column_16u8u, 0, 255);
  const int want[5][5] = {{1, 3, 5, 3, 1}, {3, 14, 23, 14, 3}, {5, 23, 57, 23, 5}, {3, 14, 23, 14, 3}, {1, 3, 5, 3, 1}};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(out[5 * y + x], want[y][x]) << x << "," << y;
}

TEST(Gauss5x5Edges, Constants) {
  // Equal background and sample make a flat picture. Its sum is 571 * v, for instance 43967 for
  // 77, and must divide back to v exactly, also at both ends of the range.
  for (int v : {0, 1, 77, 254, 255}) {
    const auto o = qxvtest::threeMaskImpulse<uint16_t, uint8_t, uint8_t>(
        ownqxviGauss5x5Row_8u16u_C1, ownqxviGauss5x5Column_16u8u, static_cast<uint8_t>(v), static_cast<uint8_t>(v));
    for (uint8_t s : o) EXPECT_EQ(s, v);
  }
  for (int v : {-32768, -1, 0, 32767}) {
    const auto o = qxvtest::threeMaskImpulse<int32_t, int16_t, int16_t>(
        ownqxviGauss5x5Row_16s32s_C1, ownqxviGauss5x5Column_32s16s, static_cast<int16_t>(v), static_cast<int16_t>(v));
    for (int16_t s : o) EXPECT_EQ(s, v);
  }
}

// Five samples 255 give the centre ring element 65025, read back unsigned.
TEST(Gauss5x5Edges, CentreRingUnsigned) {
  // Eight outputs of a five-tap row read 8 + 4 = 12 samples.
  const uint8_t white[12] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  alignas(16) uint16_t outer[8], inner[8], centre[8];
  ownqxviGauss5x5Row_8u16u_C1(white, outer, inner, centre, 8);
  EXPECT_EQ(outer[0], 7650);
  EXPECT_EQ(inner[0], 32640);
  // Read as signed 16-bit, 65025 would be -511 and the column sum below would collapse.
  EXPECT_EQ(centre[0], 65025);
  uint8_t d[8];
  // The mask is symmetric, so the inner and outer rows are passed twice. The sum is 2 * 7650 + 2 *
  // 32640 + 65025 = 145605, which is 571 * 255 and gives 255.
  ownqxviGauss5x5Column_16u8u(outer, inner, centre, inner, outer, d, 8);
  for (uint8_t v : d) EXPECT_EQ(v, 255);
}

}  // namespace
