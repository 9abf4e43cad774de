// Inverse 8x8 DCT of transposed blocks: the four exports against a model
// written from the transform's equations, the worked examples, the path
// properties, every kernel slot against its scalar twin, and the IEEE 1180
// accuracy measurement (recorded, with only peak error and zero-in-zero-out
// asserted).
#include "generic/idct_aan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
  std::fill(b, b + 64, int16_t(0));
  switch (kind) {
    case 0:
      b[0] = rng.value<int16_t>(-2048, 2047);
      for (int k = rng.range(0, 10); k > 0; --k) b[rng.range(0, 63)] = rng.value<int16_t>(-80, 80);
      break;
    case 1:
      rng.fill(b, 64, int16_t(-2048), int16_t(2047));
      break;
    case 2:
      rng.fill(b, 64, int16_t(-32768), int16_t(32767));
      break;
    default:
      for (int a = 0; a < 4; ++a)
        for (int c = 0; c < 4; ++c) b[8 * a + c] = rng.value<int16_t>(-2048, 2047);
  }
}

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
          gd::aanIdct(src, count, out8, want);
          ASSERT_TRUE(std::equal(got, got + 64, want))
              << (out8 ? "8-bit" : "16-bit") << " kind " << kind << " count " << count;
        }
}

// The worked examples. Check: 0 every value, 1 row 0 only, 2 a profile per
// row (every row flat), 3 the same profile along every row.
TEST(IdctAAN, WorkedExamples) {
  struct Case {
    const char* name;
    int elem;
    int16_t value;
    int32_t count;
    int out;  // 8, 16 or 0 for both
    int check;
    int32_t v[8];
  };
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
      if ((c.out == 8 && !out8) || (c.out == 16 && out8)) continue;
      int16_t src[64] = {};
      src[c.elem] = c.value;
      int32_t got[64];
      runC1(out8, src, c.count, got);
      for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 8; ++i) {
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
    const int32_t count = static_cast<int32_t>(rng.range(-3, 64));
    int32_t o8[64], o16[64];
    runC1(true, src, count, o8);
    runC1(false, src, count, o16);
    // 8-bit output is the 0..255 clamp of the 16-bit output (the 16-bit zero
    // block of count < 0 aside: 8-bit output fills from the DC there).
    if (count >= 0) {
      for (int i = 0; i < 64; ++i) ASSERT_EQ(o8[i], std::clamp(o16[i], 0, 255)) << "count " << count;
    }
    // On corner-only blocks the corner path equals the full one.
    int16_t corner[64];
    drawBlock(rng, 3, corner);
    for (bool out8 : {true, false}) {
      int32_t full[64], sparse[64];
      runC1(out8, corner, 64, full);
      runC1(out8, corner, static_cast<int32_t>(rng.range(1, 9)), sparse);
      ASSERT_TRUE(std::equal(full, full + 64, sparse));
    }
  }
}

// P2C2R equals two C1R calls interleaved; every path of one block leaves
// the other block's elements untouched.
TEST(IdctAAN, P2C2RInterleavesTwoC1RCalls) {
  QXV_SEEDED_RNG(rng);
  const int32_t counts[] = {-1, 0, 3, 64};
  for (int32_t cu : counts)
    for (int32_t cv : counts)
      for (int rep = 0; rep < 6; ++rep) {
        int16_t u[64], v[64];
        drawBlock(rng, rep % 4, u);
        drawBlock(rng, (rep + 1) % 4, v);
        const int32_t step8 = 16 + static_cast<int32_t>(rng.range(0, 9)), step16 = 32 + 2 * static_cast<int32_t>(rng.range(0, 5));
        for (bool out8 : {true, false}) {
          int32_t wu[64], wv[64];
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
                std::memcpy(&t, &buf[k * step + 2 * i], 2);
                got = t;
              }
              ASSERT_EQ(got, (i & 1 ? wv : wu)[8 * k + i / 2]) << "counts " << cu << "," << cv << " row " << k << " " << i;
            }
          // Bytes after each row's 16 elements stay untouched.
          const int rowBytes = out8 ? 16 : 32;
          for (int k = 0; k < 8; ++k)
            for (int b = rowBytes; b < step; ++b) ASSERT_EQ(buf[k * step + b], 0xA7);
        }
      }
  // A stride-2 kernel writes only its own elements.
  for (int slot : {ownIdctAanSlot(false, 2), ownIdctAanSlot(true, 2)}) {
    int16_t src[64];
    drawBlock(rng, 1, src);
    uint8_t d8[128];
    int16_t d16[128];
    std::fill(d8, d8 + 128, uint8_t(0xA7));
    std::fill(d16, d16 + 128, int16_t(0x7A7A));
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
        const int stride = slot >= 2 ? 2 : 1;
        const int width = 8 * stride - (stride - 1);
        std::vector<TwinArg> args = {twinIn<int16_t>(64).packed().values(-lim, lim).mixed(64),
                                     out8 ? twinOut<uint8_t>(width, 8) : twinOut<int16_t>(width, 8).unalignedElements()};
        auto run = [slot, out8](bool twin) {
          return [=](const TwinCall& c) {
            if (out8)
              (twin ? ownqxviDCT8x8InvAAN_16s8u_scalar : ownqxviDCT8x8InvAAN_16s8u)[slot](c.p<int16_t>(0), c.p<uint8_t>(1), c.s(1));
            else
              (twin ? ownqxviDCT8x8InvAAN_16s_scalar : ownqxviDCT8x8InvAAN_16s)[slot](c.p<int16_t>(0), c.p<int16_t>(1), c.s(1));
          };
        };
        EXPECT_TRUE(SweepTwins("IdctAAN slot " + std::to_string(slot) + (out8 ? " 8-bit" : " 16-bit") + " +-" +
                                   std::to_string(lim),
                               args, run(true), run(false), rng,
                               TwinOptions(lim == 2047 ? Coverage::Full : Coverage::Quick)));
      }
}

TEST(IdctAAN, ChecksInOrderAndWriteNothingOnRefusal) {
  const int16_t blk[64] = {800};
  struct Case {
    const char* name;
    bool u, v, dst;
    int32_t step;
    qxvStatus status;
  };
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
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) t[8 * u + v] = coeffs[8 * v + u];
    ASSERT_EQ(qxviDCT8x8Inv_AANTransposed_16s_C1R(t, d, 16, 64), qxvStatusOk);
    std::copy(d, d + 64, out);
  };
  std::printf("IEEE 1180 (limits: peak 1, pixel MSE 0.06, overall MSE 0.02, pixel mean 0.015, overall mean 0.0015)\n");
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
