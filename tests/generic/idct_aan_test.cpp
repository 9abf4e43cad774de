// Inverse 8x8 DCT of transposed blocks: the four exports against a model
// written from the transform's equations, the worked examples, the path
// properties, every kernel slot against its scalar twin, and the IEEE 1180
// accuracy measurement (recorded, with only peak error and zero-in-zero-out
// asserted).
#include "generic/idct_aan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/generic_dct_ref.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::Rng;
namespace gd = qxvtest::gdct;

// Runs one C1R export into a packed 8x8 block (step = row width), as ints.
void runC1(bool out8, const int16_t* src, int32_t count, int32_t out[64]) {
  // Steps are counted in bytes, so a packed row is 8 for uint8_t output and 16 for int16_t. Both
  // branches widen to int32_t, which lets callers compare the two widths with the same code.
  if (out8) {
    uint8_t d[64];
    ASSERT_EQ(qxviDCT8x8Inv_AANTransposed_16s8u_C1R(src, d, 8, count), qxvStatusOk);
    std::copy(d, d + 64, out);
  } else {
    int16_t d[64];
    ASSERT_EQ(qxviDCT8x8Inv_AANTransposed_16s_C1R(src, d, 16, count), qxvStatusOk);
    std::copy(d, d + 64, out);
  }
}

// Random coefficient blocks: stream-like (a DC and a few small AC values),
// dense within +-lim, or corner-only.
void drawBlock(Rng& rng, int kind, int16_t* b) {
  // Kind 0 and the corner case write only some positions, so the zero fill must come first;
  // otherwise they would keep whatever the caller's array held.
  std::fill(b, b + 64, int16_t(0));
  switch (kind) {
    case 0:
      // The loop count is drawn once, up to ten. Positions may repeat and may be 0, so a later
      // draw can replace an earlier one, or the DC itself, with a value within +-80.
      b[0] = rng.value<int16_t>(-2048, 2047);
      for (int k = rng.range(0, 10); k > 0; --k) b[rng.range(0, 63)] = rng.value<int16_t>(-80, 80);
      break;
    case 1:
      rng.fill(b, 64, int16_t(-2048), int16_t(2047));
      break;
    case 2:
      // The full int16_t range goes far beyond 12-bit coefficients and so pushes the sums and the
      // final saturation to their extremes.
      rng.fill(b, 64, int16_t(-32768), int16_t(32767));
      break;
    default:
      // Row and column both stay below 4, a region that maps onto itself when transposed, so the
      // block is corner-only in either layout.
      for (int a = 0; a < 4; ++a)
        for (int c = 0; c < 4; ++c) b[8 * a + c] = rng.value<int16_t>(-2048, 2047);
  }
}

// 2 widths, 4 kinds, 10 counts and 25 repeats make 2000 exact comparisons. The count selects the
// path: below 0 and 0 are fills, 1 to 9 use the 4x4 corner only, 10 and above use the whole block.
// The list holds values on both sides of each change (-1, 0, 1 and 9, 10), plus 1000, which
// exceeds the block size.
TEST(IdctAAN, ExportsMatchTheModelOnEveryPath) {
  QXV_SEEDED_RNG(rng);
  for (bool out8 : {true, false})
    for (int kind = 0; kind < 4; ++kind)
      for (int32_t count : {-70, -1, 0, 1, 5, 9, 10, 11, 64, 1000})
        for (int rep = 0; rep < 25; ++rep) {
          int16_t src[64];
          drawBlock(rng, kind, src);
          int32_t got[64], want[64];
          runC1(out8, src, count, got);
          // The model gets the same count as the export, so it has to choose the same path and
          // ignore the same coefficients. No tolerance is allowed.
          gd::aanIdct(src, count, out8, want);
          ASSERT_TRUE(std::equal(got, got + 64, want))
              << (out8 ? "8-bit" : "16-bit") << " kind " << kind << " count " << count;
        }
}

// The worked examples. Check: 0 every value, 1 row 0 only, 2 a profile per
// row (every row flat), 3 the same profile along every row.
TEST(IdctAAN, WorkedExamples) {
  // elem is the index in the transposed block as the export reads it, so elements 1 to 7 are
  // vertical frequencies. Checks 0 and 1 use v[0] alone.
  struct Case {
    const char* name;
    int elem;
    int16_t value;
    int32_t count;
    int out;  // 8, 16 or 0 for both
    int check;
    int32_t v[8];
  };
  // Count 0 divides the DC by 8 toward zero, then saturates: 4 gives 0, -9 gives -1, 4000 gives
  // 500 and so 255, -4000 gives -500 and so -256, or 0 in 8 bits. For the last two entries the
  // ideal first value is 200 / 8 * sqrt(2) * cos(pi/16) = 34.7, hence 35. Their negative halves do
  // not mirror the positive ones (20 against -19, and 35 against -34 in the first of them),
  // because the rounding is not symmetric, so do not tidy them.
  const Case cases[] = {
      {"lone 100 at 4, count 9: corner path ignores it", 4, 100, 9, 16, 0, {0}},
      {"lone 100 at 4, count 10", 4, 100, 10, 16, 1, {13}},
      {"DC 4, count 0 truncates", 0, 4, 0, 0, 0, {0}},
      {"DC 4, count 1 rounds", 0, 4, 1, 0, 0, {1}},
      {"DC -9, count 0, 16-bit", 0, -9, 0, 16, 0, {-1}},
      {"DC -9, count 0, 8-bit", 0, -9, 0, 8, 0, {0}},
      {"DC 80, count -1, 8-bit fill", 0, 80, -1, 8, 0, {10}},
      {"DC 80, count -1, 16-bit zeros", 0, 80, -1, 16, 0, {0}},
      {"DC 80, count 0", 0, 80, 0, 0, 0, {10}},
      {"DC 4000, count 0", 0, 4000, 0, 0, 0, {255}},
      {"DC -4000, count 0, 8-bit", 0, -4000, 0, 8, 0, {0}},
      {"DC -4000, count 0, 16-bit", 0, -4000, 0, 16, 0, {-256}},
      {"200 at element 1: flat rows", 1, 200, 64, 16, 2, {35, 29, 20, 7, -7, -19, -29, -34}},
      {"200 at element 8: flat columns", 8, 200, 64, 16, 3, {35, 29, 20, 7, -7, -19, -29, -35}},
  };
  for (const Case& c : cases)
    for (bool out8 : {true, false}) {
      // Entries marked 8 or 16 hold for that width alone: DC 80 with count -1 gives 10 in 8 bits
      // but 0 in 16.
      if ((c.out == 8 && !out8) || (c.out == 16 && out8)) continue;
      int16_t src[64] = {};
      src[c.elem] = c.value;
      int32_t got[64];
      runC1(out8, src, c.count, got);
      for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 8; ++i) {
          // A lone vertical frequency changes sign down the block, so a single value describes row
          // 0 only. For 100 at element 4 that row is 100 / 8 * sqrt(2) * cos(pi/4) = 12.5, rounded
          // to 13.
          if (c.check == 1 && k > 0) continue;
          const int32_t want = c.check == 2 ? c.v[k] : c.check == 3 ? c.v[i] : c.v[0];
          EXPECT_EQ(got[8 * k + i], want) << c.name << (out8 ? " (8-bit)" : " (16-bit)") << " at row " << k << ", " << i;
        }
    }
}

TEST(IdctAAN, PathProperties) {
  QXV_SEEDED_RNG(rng);
  for (int rep = 0; rep < 300; ++rep) {
    int16_t src[64];
    drawBlock(rng, rep % 4, src);
    // The range -3 to 64 takes in the fills, the corner path and the full path, while rep % 4
    // cycles through the block kinds.
    const int32_t count = static_cast<int32_t>(rng.range(-3, 64));
    int32_t o8[64], o16[64];
    runC1(true, src, count, o8);
    runC1(false, src, count, o16);
    // 8-bit output is the 0..255 clamp of the 16-bit output (the 16-bit zero
    // block of count < 0 aside: 8-bit output fills from the DC there).
    if (count >= 0) {
      // A DC of -9 with count 0, for example, is -1 in 16 bits and 0 in 8 bits.
      for (int i = 0; i < 64; ++i) ASSERT_EQ(o8[i], std::clamp(o16[i], 0, 255)) << "count " << count;
    }
    // On corner-only blocks the corner path equals the full one.
    int16_t corner[64];
    // A corner-only block has to be drawn here: the corner path skips everything outside the
    // corner, so a value at element 4, say, would rightly make the two results differ.
    drawBlock(rng, 3, corner);
    for (bool out8 : {true, false}) {
      int32_t full[64], sparse[64];
      runC1(out8, corner, 64, full);
      // Within 1 to 9 the count must not change the result on these blocks, so any value drawn
      // there has to match the full path.
      runC1(out8, corner, static_cast<int32_t>(rng.range(1, 9)), sparse);
      ASSERT_TRUE(std::equal(full, full + 64, sparse));
    }
  }
}

// The DC fill reads only the DC, the 16-bit zero path nothing: a block of
// one element before an inaccessible page serves both.
TEST(IdctAAN, FillPathsReadOnlyTheDC) {
  qxvtest::GuardedSpan<int16_t> dc(1, qxvtest::Placement::guardAfter());
  dc[0] = -77;
  uint8_t d8[64];
  int16_t d16[64];
  for (int32_t count : {0, -1, -1000}) {
    ASSERT_EQ(qxviDCT8x8Inv_AANTransposed_16s8u_C1R(dc.data(), d8, 8, count), qxvStatusOk);
    // The 8-bit fill uses the DC for all three counts, and its quotient of -9 is clamped to 0.
    EXPECT_TRUE(std::all_of(d8, d8 + 64, [](uint8_t v) { return v == 0; }));
    ASSERT_EQ(qxviDCT8x8Inv_AANTransposed_16s_C1R(dc.data(), d16, 16, count), qxvStatusOk);
    // -77 / 8 is -9.625, which truncates toward zero to -9; an arithmetic shift by 3 would give
    // -10.
    const int16_t want = count == 0 ? -9 : 0;
    EXPECT_TRUE(std::all_of(d16, d16 + 64, [want](int16_t v) { return v == want; })) << count;
  }
}

// P2C2R equals two C1R calls interleaved; every path of one block leaves
// the other block's elements untouched.
TEST(IdctAAN, P2C2RInterleavesTwoC1RCalls) {
  QXV_SEEDED_RNG(rng);
  // One count for each path. All 16 pairs are run because each block chooses its path by its own
  // count.
  const int32_t counts[] = {-1, 0, 3, 64};
  for (int32_t cu : counts)
    for (int32_t cv : counts)
      for (int rep = 0; rep < 6; ++rep) {
        int16_t u[64], v[64];
        drawBlock(rng, rep % 4, u);
        // The kind is offset by one so that the two blocks never share a kind, which makes swapped
        // or mixed sources show up.
        drawBlock(rng, (rep + 1) % 4, v);
        // The 8-bit step runs from 16 to 25 bytes and the 16-bit step from 32 to 42. The latter
        // stays even to keep int16_t rows aligned, and the smallest values leave no padding at
        // all.
        const int32_t step8 = 16 + static_cast<int32_t>(rng.range(0, 9)), step16 = 32 + 2 * static_cast<int32_t>(rng.range(0, 5));
        for (bool out8 : {true, false}) {
          int32_t wu[64], wv[64];
          // Expected values come from the C1R exports, which are compared with the model in an
          // earlier test, so this one is about the interleaving.
          runC1(out8, u, cu, wu);
          runC1(out8, v, cv, wv);
          const int32_t step = out8 ? step8 : step16;
          std::vector<uint8_t> buf(8 * step, 0xA7);
          if (out8)
            ASSERT_EQ(qxviDCT8x8Inv_AANTransposed_16s8u_P2C2R(u, v, buf.data(), step, cu, cv), qxvStatusOk);
          else
            ASSERT_EQ(qxviDCT8x8Inv_AANTransposed_16s_P2C2R(u, v, reinterpret_cast<int16_t*>(buf.data()), step, cu, cv),
                      qxvStatusOk);
          for (int k = 0; k < 8; ++k)
            for (int i = 0; i < 16; ++i) {
              int32_t got;
              if (out8) {
                got = buf[k * step + i];
              } else {
                int16_t t;
                // The buffer is made of bytes, so the two bytes are copied out instead of being
                // read through a cast pointer.
                std::memcpy(&t, &buf[k * step + 2 * i], 2);
                got = t;
              }
              // Even elements belong to u and odd ones to v, and i / 2 is the column in the packed
              // result: i = 5 is column 2 of v.
              const int32_t* want = (i & 1) ? wv : wu;
              ASSERT_EQ(got, want[8 * k + i / 2]) << "counts " << cu << "," << cv << " row " << k << " " << i;
            }
          // Bytes after each row's 16 elements stay untouched.
          const int rowBytes = out8 ? 16 : 32;
          for (int k = 0; k < 8; ++k)
            for (int b = rowBytes; b < step; ++b) ASSERT_EQ(buf[k * step + b], 0xA7);
        }
      }
  // A stride-2 kernel writes only its own elements.
  for (int slot : {ownIdctAanSlot(false, 2), ownIdctAanSlot(true, 2)}) {
    // In a P2C2R call, a stray write into the neighbour's elements could be hidden when the
    // neighbour is stored afterwards. Running one kernel alone keeps such a write visible.
    int16_t src[64];
    drawBlock(rng, 1, src);
    uint8_t d8[128];
    int16_t d16[128];
    std::fill(d8, d8 + 128, uint8_t(0xA7));
    std::fill(d16, d16 + 128, int16_t(0x7A7A));
    // Steps of 16 and 32 bytes both give rows of 16 elements, so the 64 outputs belong on even
    // indexes and each odd index must keep its fill pattern.
    ownqxviDCT8x8InvAAN_16s8u[slot](src, d8, 16);
    ownqxviDCT8x8InvAAN_16s[slot](src, d16, 32);
    for (int i = 1; i < 128; i += 2) {
      ASSERT_EQ(d8[i], 0xA7) << "slot " << slot;
      ASSERT_EQ(d16[i], 0x7A7A) << "slot " << slot;
    }
  }
}

TEST(IdctAAN, KernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  for (int slot = 0; slot < 4; ++slot)
    for (bool out8 : {true, false})
      for (int64_t lim : {2047, 32767}) {
        // Slots 0 and 1 write packed rows, slots 2 and 3 every second element. The width leaves
        // out the gap after the last element: 8 for stride 1, and 8 * 2 - 1 = 15 for stride 2.
        const int stride = slot >= 2 ? 2 : 1;
        const int width = 8 * stride - (stride - 1);
        // A sparse kernel's footprint ends at element 27.
        const int coeffs = slot % 2 ? 28 : 64;
        std::vector<TwinArg> args = {twinIn<int16_t>(coeffs).packed().values(-lim, lim).mixed(64),
                                     out8 ? twinOut<uint8_t>(width, 8) : twinOut<int16_t>(width, 8).unalignedElements()};
        // One factory builds both callables, so they differ only in the table they index. Argument
        // 0 is the coefficients, argument 1 the output with its step.
        auto run = [slot, out8](bool twin) {
          return [=](const TwinCall& c) {
            if (out8)
              (twin ? ownqxviDCT8x8InvAAN_16s8u_scalar : ownqxviDCT8x8InvAAN_16s8u)[slot](c.p<int16_t>(0), c.p<uint8_t>(1), c.s(1));
            else
              (twin ? ownqxviDCT8x8InvAAN_16s_scalar : ownqxviDCT8x8InvAAN_16s)[slot](c.p<int16_t>(0), c.p<int16_t>(1), c.s(1));
          };
        };
        // The scalar twin is passed before the kernel under test. The 12-bit range gets the full
        // sweep, the wide range the quick one.
        EXPECT_TRUE(SweepTwins("IdctAAN slot " + std::to_string(slot) + (out8 ? " 8-bit" : " 16-bit") + " +-" +
                                   std::to_string(lim),
                               args, run(true), run(false), rng,
                               TwinOptions(lim == 2047 ? Coverage::Full : Coverage::Quick)));
      }
}

TEST(IdctAAN, ChecksInOrderAndWriteNothingOnRefusal) {
  // A DC of 800 decodes to 100 and the 16-bit negative count writes 0, neither of which matches
  // the 0xA7 fill, so a write made by a refused call would show.
  const int16_t blk[64] = {800};
  struct Case {
    const char* name;
    bool u, v, dst;
    int32_t step;
    qxvStatus status;
  };
  // The fourth entry has both faults and expects the pointer status, which fixes the order of the
  // checks. Step 1 is accepted although the rows then overlap: only zero and negative steps are
  // refused.
  const Case cases[] = {
      {"null src", false, true, true, 16, qxvStatusMissingPointer},
      {"null second src", true, false, true, 16, qxvStatusMissingPointer},
      {"null dst", true, true, false, 16, qxvStatusMissingPointer},
      {"null before step", true, true, false, 0, qxvStatusMissingPointer},
      {"step 0", true, true, true, 0, qxvStatusBadRowStep},
      {"step -16", true, true, true, -16, qxvStatusBadRowStep},
      {"step 1", true, true, true, 1, qxvStatusOk},
  };
  for (const Case& c : cases)
    for (int fn = 0; fn < 4; ++fn) {
      if (fn % 2 == 0 && !c.v) continue;  // C1R has one source
      alignas(16) uint8_t buf[8 * 32 + 64];
      std::fill(buf, buf + sizeof buf, uint8_t(0xA7));
      const int16_t* u = c.u ? blk : nullptr;
      const int16_t* v = c.v ? blk : nullptr;
      uint8_t* d8 = c.dst ? buf : nullptr;
      int16_t* d16 = c.dst ? reinterpret_cast<int16_t*>(buf) : nullptr;
      qxvStatus s = qxvStatusOk;
      // The status must not depend on the path, so each refusal is tried with a negative, a zero
      // and a full count.
      for (int32_t count : {-1, 0, 64}) {
        switch (fn) {
          case 0: s = qxviDCT8x8Inv_AANTransposed_16s8u_C1R(u, d8, c.step, count); break;
          case 1: s = qxviDCT8x8Inv_AANTransposed_16s8u_P2C2R(u, v, d8, c.step, count, count); break;
          case 2: s = qxviDCT8x8Inv_AANTransposed_16s_C1R(u, d16, c.step, count); break;
          default: s = qxviDCT8x8Inv_AANTransposed_16s_P2C2R(u, v, d16, c.step, count, count); break;
        }
        EXPECT_EQ(s, c.status) << c.name << " export " << fn << " count " << count;
        if (s != qxvStatusOk) {
          EXPECT_TRUE(std::all_of(buf, buf + sizeof buf, [](uint8_t b) { return b == 0xA7; })) << c.name;
        }
      }
    }
}

// IEEE 1180-1990 on the full path (16-bit output, transposed input): the
// five figures are printed beside their limits; the transform's bias makes
// it fail the mean and MSE limits, so only the peak error and
// zero-in-zero-out are asserted. The double-precision reference IDCT is the
// standard's, so the peak also bounds the full path against it.
TEST(IdctAAN, Ieee1180Measurement) {
  const auto idct = [](const int16_t* coeffs, int32_t* out) {
    int16_t t[64], d[64];
    // The harness supplies blocks in natural order, while the export reads them transposed. The
    // output needs no such change and is copied as it is.
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) t[8 * u + v] = coeffs[8 * v + u];
    // Count 64 forces the full path even when the block is sparse. ASSERT_EQ needs a function
    // returning void, which suits the out parameter.
    ASSERT_EQ(qxviDCT8x8Inv_AANTransposed_16s_C1R(t, d, 16, 64), qxvStatusOk);
    std::copy(d, d + 64, out);
  };
  std::printf("IEEE 1180 (limits: peak 1, pixel MSE 0.06, overall MSE 0.02, pixel mean 0.015, overall mean 0.0015)\n");
  // Each pair is the magnitude of the lower bound, then the upper bound: {256, 255} means
  // -256..255. With both signs that makes six runs.
  const int ranges[3][2] = {{256, 255}, {5, 5}, {300, 300}};
  for (const auto& r : ranges)
    for (int sign : {1, -1}) {
      const gd::Ieee1180Figures f = gd::ieee1180(r[0], r[1], sign, idct);
      std::printf("  -%d..%d sign %+d: peak %d, pixel MSE %.4f, overall MSE %.4f, pixel mean %.4f, overall mean %+.5f%s\n",
                  r[0], r[1], sign, f.peak, f.pixelMseMax, f.overallMse, f.pixelMeanMax, f.overallMean,
                  f.passes() ? " (passes)" : " (fails)");
      EXPECT_LE(f.peak, 1);
      EXPECT_TRUE(f.zeroInZeroOut);
    }
}

}  // namespace

#if QXVTEST_PEERS
#include "../bench/support/peer_kernels.h"
#include "generic/dct_c2.h"

namespace {

// The accuracy harness itself, on FFmpeg's C simple IDCT: it passes.
TEST(IdctPeers, Ieee1180HarnessPassesFFmpegSimpleIdct) {
  const auto idct = [](const int16_t* coeffs, int32_t* out) {
    alignas(16) int16_t b[64];
    // The peer transforms in place, so the const input is copied first. It takes natural order,
    // and no transposition is needed.
    std::copy(coeffs, coeffs + 64, b);
    ff_simple_idct_int16_8bit(b);
    std::copy(b, b + 64, out);
  };
  const int ranges[3][2] = {{256, 255}, {5, 5}, {300, 300}};
  for (const auto& r : ranges)
    for (int sign : {1, -1}) {
      const gd::Ieee1180Figures f = gd::ieee1180(r[0], r[1], sign, idct);
      std::printf("IEEE 1180, FFmpeg C simple IDCT, -%d..%d sign %+d: peak %d, pixel MSE %.4f, overall MSE %.4f, "
                  "pixel mean %.4f, overall mean %+.5f\n",
                  r[0], r[1], sign, f.peak, f.pixelMseMax, f.overallMse, f.pixelMeanMax, f.overallMean);
      // Here all the limits must hold. A peer that meets them shows that the misses of the AAN
      // transform do not come from the harness.
      EXPECT_TRUE(f.passes());
    }
}

using Idct8 = std::function<void(const int16_t* natural, uint8_t* out)>;

// Peer IDCTs that take a natural-order block after a layout change.
template <void (*F)(uint8_t*, ptrdiff_t, int16_t*)>
Idct8 ffPut(int layout) {  // 0 natural, 1 transposed, 2 column-permuted
  return [layout](const int16_t* n, uint8_t* out) {
    alignas(16) int16_t b[64];
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) {
        // Layout 2 moves the lowest column bit to the top: columns 0, 2, 4, 6 go to 0, 1, 2, 3 and
        // columns 1, 3, 5, 7 to 4, 5, 6, 7.
        const int at = layout == 0 ? 8 * r + c : layout == 1 ? 8 * c + r : 8 * r + (((c & 6) >> 1) | ((c & 1) << 2));
        b[at] = n[8 * r + c];
      }
    F(out, 8, b);
  };
}

// libmpeg2's IDCTs: coefficients x16 at positions found from single
// coefficients against the real-number IDCT.
Idct8 libmpeg2(void (*f)(int16_t*, uint8_t*, int)) {
  auto run = [f](const int16_t* lm, uint8_t* out) {
    alignas(16) int16_t b[64];
    std::copy(lm, lm + 64, b);
    f(b, out, 8);
  };
  int pos[64];
  // Position 0 must be solved first, because each later probe puts a DC of 1024 at pos[0]. That DC
  // lifts the picture to 1024 / 8 = 128, so the swing of an AC of 100 is not clipped at 0 or 255
  // and can be compared with the reference.
  for (int p = 0; p < 64; ++p) {
    double F[64] = {}, ref[64];
    F[0] = 1024;
    if (p) F[p] = 100;
    gd::realIdct(F, ref);
    int best = -1;
    double bestErr = 1e18;
    for (int q = 0; q < 64; ++q) {
      // Storing the AC here would overwrite the DC already placed at this position.
      if (p && q == pos[0]) continue;
      int16_t lm[64] = {};
      lm[p ? pos[0] : q] = 1024 * 16;
      if (p) lm[q] = 1600;
      uint8_t out[64];
      run(lm, out);
      double err = 0;
      for (int i = 0; i < 64; ++i) err += std::fabs(out[i] - ref[i]);
      // The candidate with the smallest summed pixel error wins; on a tie the first one stays.
      if (err < bestErr) bestErr = err, best = q;
    }
    pos[p] = best;
  }
  // The positions are copied into a vector owned by the closure, since the local array is gone
  // once this function returns.
  return [run, pos = std::vector<int>(pos, pos + 64)](const int16_t* n, uint8_t* out) {
    int16_t lm[64] = {};
    // The factor 16 fits int16_t only for coefficients in -2048..2047. The largest DC used below,
    // 2039, becomes 32624.
    for (int p = 0; p < 64; ++p) lm[pos[p]] = static_cast<int16_t>(16 * n[p]);
    run(lm, out);
  };
}

// Neither IDCT is bit-exact with a peer; on stream-like blocks (DC 0..2039,
// up to ten AC levels +-80) both stay within 1 of every peer.
TEST(IdctPeers, StreamLikeBlocksAgainstPeers) {
  QXV_SEEDED_RNG(rng);
  // This has to come before the peers table, whose construction already runs the libmpeg2 IDCTs to
  // find their positions.
  mpeg2_idct_init(0);
  struct Named {
    const char* name;
    Idct8 run;
  };
  const Named ours[] = {
      {"transposed AAN IDCT",
       [](const int16_t* n, uint8_t* out) {
         int16_t t[64];
         for (int v = 0; v < 8; ++v)
           for (int u = 0; u < 8; ++u) t[8 * u + v] = n[8 * v + u];
         ASSERT_EQ(qxviDCT8x8Inv_AANTransposed_16s8u_C1R(t, out, 8, 64), qxvStatusOk);
       }},
      {"interleaved-chroma inverse", [](const int16_t* n, uint8_t* out) { ownqxviDCT8x8Inv_16s8u_C1R(n, out, 8); }},
  };
  const Named peers[] = {
      {"ffmpeg simple C", ffPut<ff_simple_idct_put_int16_8bit>(0)},
      {"ffmpeg simple SSE2", ffPut<ff_simple_idct8_put_sse2>(1)},
      {"ffmpeg int (jref)", ffPut<ff_jref_idct_put>(2)},
      {"ffmpeg faan", ffPut<ff_faanidct_put>(0)},
      {"ffmpeg xvid SSE2", ffPut<ff_xvid_idct_put_sse2>(2)},
      {"libmpeg2 C", libmpeg2(mpeg2_idct_copy)},
      {"libmpeg2 SSE2", libmpeg2(mpeg2_idct_copy_sse2)},
  };
  // The two extra rows compare the libmpeg2 variants with the other peers as a yardstick. Their
  // outputs are taken from indexes kPeers - 2 and kPeers - 1, so these two must stay last in
  // peers.
  constexpr int kOurs = 2, kPeers = 7, kBlocks = 20000;
  int differ[kOurs + 2][kPeers] = {}, maxDiff[kOurs + 2][kPeers] = {};
  for (int n = 0; n < kBlocks; ++n) {
    int16_t blk[64] = {};
    // 2039 / 8 is just under 255, so the mean level fits 8 bits. The AC positions start at 1 and
    // leave this DC alone.
    blk[0] = rng.value<int16_t>(0, 2039);
    for (int k = static_cast<int>(rng.range(0, 10)); k > 0; --k)
      blk[rng.range(1, 63)] = static_cast<int16_t>(rng.range(1, 80) * (rng.coin() ? 1 : -1));
    uint8_t peerOut[kPeers][64];
    for (int p = 0; p < kPeers; ++p) peers[p].run(blk, peerOut[p]);
    for (int o = 0; o < kOurs + 2; ++o) {
      uint8_t out[64];
      if (o < kOurs)
        ours[o].run(blk, out);
      else
        std::copy(peerOut[kPeers - 2 + (o - kOurs)], peerOut[kPeers - 2 + (o - kOurs)] + 64, out);
      for (int p = 0; p < kPeers; ++p) {
        int m = 0;
        for (int i = 0; i < 64; ++i) m = std::max(m, std::abs(out[i] - peerOut[p][i]));
        // This counts blocks with at least one differing pixel, not pixels.
        differ[o][p] += m > 0;
        maxDiff[o][p] = std::max(maxDiff[o][p], m);
      }
    }
  }
  const char* rows[kOurs + 2] = {ours[0].name, ours[1].name, "libmpeg2 C", "libmpeg2 SSE2"};
  std::printf("Blocks (of %d) differing from each peer, and the largest difference:\n", kBlocks);
  // The yardstick rows are printed against the first peer only, and they are left out of the
  // assertions below.
  for (int o = 0; o < kOurs + 2; ++o)
    for (int p = 0; p < kPeers; ++p)
      if (o < kOurs || p == 0)
        std::printf("  %-28s vs %-20s %6d  max %d\n", rows[o], peers[p].name, differ[o][p], maxDiff[o][p]);
  for (int o = 0; o < kOurs; ++o)
    for (int p = 0; p < kPeers; ++p) {
      EXPECT_LE(maxDiff[o][p], 1) << rows[o] << " vs " << peers[p].name;
      // At least one block must differ from each peer, so a kernel that became bit-exact with one
      // would fail here and the statement above the test would need changing.
      EXPECT_GT(differ[o][p], 0) << rows[o] << " vs " << peers[p].name;
    }
}

}  // namespace
#endif
