// Interleaved-chroma 8x8 DCT pair: kernels and exports against models
// written from the transforms' equations, accuracy against the real-number
// DCT, round trips, the set modes, the twins and the checks; the inverse's
// own arithmetic (without its clamp) under IEEE 1180.
#include "generic/dct_c2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "generic/dct_c2_model.h"
#include "qxvmd.h"
#include "support/generic_dct_ref.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::Rng;
namespace gd = qxvtest::gdct;

// Expected bytes are the unclamped model's values limited to 0..255, so -5 becomes 0 and 300
// becomes 255. Keeping the clamp here lets the same model also check the unclamped arithmetic.
void expectedInverse(const int16_t* coeffs, uint8_t* out) {
  int16_t v[64];
  gd::c2InvUnclamped(coeffs, v);
  for (int i = 0; i < 64; ++i) out[i] = static_cast<uint8_t>(std::clamp<int>(v[i], 0, 255));
}

// Kernel and scalar twin are each compared with the independent model rather than with one
// another, so an error common to both still shows.
TEST(DctC2, KernelsMatchTheModels) {
  QXV_SEEDED_RNG(rng);
  for (int rep = 0; rep < 400; ++rep) {
    uint8_t samples[64];
    // Every fourth block holds only 0 and 255, which pushes the intermediate sums towards their
    // extremes; the rest are full-range or confined to 0..20.
    if (rep % 4 == 3)
      for (uint8_t& s : samples) s = rng.coin() ? 255 : 0;
    else
      rng.fill(samples, 64, uint8_t(0), uint8_t(rep % 4 == 0 ? 255 : 20));
    int16_t want[64], got[64], twin[64];
    gd::c2Fwd(samples, want);
    ownqxviDCT8x8Fwd_8u16s_C1R(samples, 8, got);
    ownqxviDCT8x8Fwd_8u16s_C1R_scalar(samples, 8, twin);
    ASSERT_TRUE(std::equal(got, got + 64, want)) << "forward, rep " << rep;
    ASSERT_TRUE(std::equal(twin, twin + 64, want)) << "forward twin, rep " << rep;

    int16_t coeffs[64];
    const int16_t lim = rep % 3 == 0 ? 32767 : rep % 3 == 1 ? 2047 : 100;
    // The full-range case extends to -32768, far outside what 8-bit samples produce, so that
    // overflow and saturation must agree with the model too.
    rng.fill(coeffs, 64, int16_t(-lim - (lim == 32767)), lim);
    uint8_t o[64], w[64], t[64];
    expectedInverse(coeffs, w);
    ownqxviDCT8x8Inv_16s8u_C1R(coeffs, o, 8);
    ownqxviDCT8x8Inv_16s8u_C1R_scalar(coeffs, t, 8);
    ASSERT_TRUE(std::equal(o, o + 64, w)) << "inverse, rep " << rep;
    ASSERT_TRUE(std::equal(t, t + 64, w)) << "inverse twin, rep " << rep;
    // The model's unclamped form, which the accuracy measurement uses.
    int16_t u[64], uw[64];
    // The step counts bytes: eight 16-bit outputs make a packed row of 16.
    ownDctC2InvModel<int16_t>(coeffs, u, 16);
    gd::c2InvUnclamped(coeffs, uw);
    ASSERT_TRUE(std::equal(u, u + 64, uw)) << "unclamped, rep " << rep;
  }
}

TEST(DctC2, ExportsSplitTransformAndInterleave) {
  QXV_SEEDED_RNG(rng);
  for (int rep = 0; rep < 50; ++rep) {
    // The steps cover packed rows, an odd step that leaves rows unaligned, and a bottom-up image.
    const int32_t step = rep % 3 == 0 ? 16 : rep % 3 == 1 ? 23 : -40;
    std::vector<uint8_t> buf(8 * 40 + 16);
    // With a negative step the block starts at its last row in memory: row 0 lies at offset 280
    // and row 7 at offset 0, so all rows stay inside the buffer.
    uint8_t* blk = step < 0 ? buf.data() + 7 * 40 : buf.data();
    uint8_t ch[2][64];
    // While filling the block, this also splits it: byte 2j of row k goes to ch[0][8k + j] and
    // byte 2j + 1 to ch[1][8k + j].
    for (int k = 0; k < 8; ++k)
      for (int i = 0; i < 16; ++i) ch[i & 1][8 * k + i / 2] = blk[k * step + i] = rng.value<uint8_t>(0, 255);
    int16_t odd[64], even[64], wantOdd[64], wantEven[64];
    // The forward export stores the odd bytes' coefficients first, whereas the inverse below takes
    // the even bytes' block first.
    ASSERT_EQ(qxviDCT8x8Fwd_8u16s_C2P2(blk, step, odd, even), qxvStatusOk);
    gd::c2Fwd(ch[1], wantOdd);
    gd::c2Fwd(ch[0], wantEven);
    ASSERT_TRUE(std::equal(odd, odd + 64, wantOdd));
    ASSERT_TRUE(std::equal(even, even + 64, wantEven));

    int16_t ce[64], co[64];
    rng.fill(ce, 64, int16_t(-2048), int16_t(2047));
    rng.fill(co, 64, int16_t(-2048), int16_t(2047));
    uint8_t we[64], wo[64];
    expectedInverse(ce, we);
    expectedInverse(co, wo);
    // The forward input is overwritten, so bytes the inverse fails to write cannot pass as
    // leftovers.
    std::fill(buf.begin(), buf.end(), uint8_t(0xA7));
    ASSERT_EQ(qxviDCT8x8InvOrSet_16s8u_P2C2(ce, co, blk, step, 0), qxvStatusOk);
    for (int k = 0; k < 8; ++k)
      for (int i = 0; i < 16; ++i) {
        const uint8_t* want = (i & 1) ? wo : we;
        ASSERT_EQ(blk[k * step + i], want[8 * k + i / 2]) << "step " << step << " row " << k << " " << i;
      }
  }
}

// Both directions are exact on constant blocks: v maps to a lone DC of 8 * v with all other
// coefficients zero, and back.
TEST(DctC2, FlatBlocksAndLoneDCs) {
  for (int v : {0, 1, 128, 255}) {
    uint8_t s[64];
    std::fill(s, s + 64, uint8_t(v));
    int16_t c[64];
    ownqxviDCT8x8Fwd_8u16s_C1R(s, 8, c);
    EXPECT_EQ(c[0], 8 * v);
    for (int i = 1; i < 64; ++i) EXPECT_EQ(c[i], 0) << v << " at " << i;
  }
  struct Lone {
    int16_t dc;
    int v;
  };
  // The 16-bit extremes correspond to about 4096 and -4096 as samples, so they must clamp to 255
  // and 0 rather than wrap.
  std::vector<Lone> lones = {{32767, 255}, {-32768, 0}};
  for (int v = 0; v < 256; ++v) lones.push_back({static_cast<int16_t>(8 * v), v});
  for (const Lone& l : lones) {
    // The initializer sets only the DC; the other 63 coefficients become zero.
    int16_t c[64] = {l.dc};
    uint8_t o[64];
    ownqxviDCT8x8Inv_16s8u_C1R(c, o, 8);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(o[i], l.v) << "DC " << l.dc;
  }
}

// Accuracy of the forward transform against the exact orthonormal DCT, and
// the round trip through the inverse (recorded figures, bounds asserted).
TEST(DctC2, ForwardAccuracyAndRoundTrip) {
  QXV_SEEDED_RNG(rng);
  double worst = 0, sq = 0;
  int64_t off1 = 0, off2 = 0, worstRound = 0, n = 0;
  for (int rep = 0; rep < 4000; ++rep) {
    uint8_t s[64];
    const int lo = static_cast<int>(rng.range(0, 200));
    // Varying both the floor and the spread mixes low-contrast and high-contrast blocks. The upper
    // limit is capped at 255, so a floor of 200 leaves at most 55 levels above it.
    rng.fill(s, 64, uint8_t(lo), uint8_t(std::min(255, lo + static_cast<int>(rng.range(0, 255)))));
    int16_t c[64];
    ownqxviDCT8x8Fwd_8u16s_C1R(s, 8, c);
    double in[64], exact[64];
    for (int i = 0; i < 64; ++i) in[i] = s[i];
    gd::realFdct(in, exact);
    for (int i = 0; i < 64; ++i) worst = std::max(worst, std::fabs(c[i] - exact[i]));
    uint8_t back[64];
    ownqxviDCT8x8Inv_16s8u_C1R(c, back, 8);
    for (int i = 0; i < 64; ++i) {
      // The difference is signed, and its square feeds the mean squared error, while the two
      // counters separate errors of one from errors of two.
      const int64_t d = int64_t(back[i]) - s[i];
      worstRound = std::max<int64_t>(worstRound, std::abs(d));
      off1 += std::abs(d) == 1;
      off2 += std::abs(d) == 2;
      sq += double(d * d);
      ++n;
    }
  }
  std::printf("forward vs exact DCT: max |error| %.3f; round trip: max %lld, %.2f%% off by 1, %.4f%% off by 2, MSE %.4f\n",
              worst, static_cast<long long>(worstRound), 100.0 * off1 / n, 100.0 * off2 / n, sq / n);
  // The forward bound is below one coefficient unit, and the round trip may miss a sample by at
  // most 2. The percentages and the MSE are recorded without a limit.
  EXPECT_LT(worst, 1.0);
  EXPECT_LE(worstRound, 2);
}

// The forward function's first destination holds the odd bytes; passing it
// as the inverse's first source puts them back on the even bytes.
TEST(DctC2, PassingTheForwardOutputsOnExchangesTheChannels) {
  uint8_t blk[128];
  for (int k = 0; k < 8; ++k)
    for (int i = 0; i < 8; ++i) {
      // Two flat channels make the exchange visible from the DCs alone: 8 * 200 = 1600 for the odd
      // bytes and 8 * 30 = 240 for the even ones.
      blk[16 * k + 2 * i] = 30;
      blk[16 * k + 2 * i + 1] = 200;
    }
  int16_t first[64], second[64];
  ASSERT_EQ(qxviDCT8x8Fwd_8u16s_C2P2(blk, 16, first, second), qxvStatusOk);
  EXPECT_EQ(first[0], 1600);
  EXPECT_EQ(second[0], 240);
  uint8_t out[128];
  // The inverse treats its first source as the even channel, so the 200s that came from odd bytes
  // land on even positions and the 30s on odd ones.
  ASSERT_EQ(qxviDCT8x8InvOrSet_16s8u_P2C2(first, second, out, 16, 0), qxvStatusOk);
  for (int i = 0; i < 128; ++i) EXPECT_EQ(out[i], i & 1 ? 30 : 200) << i;
}

// Mode bit 0 sets the odd channel and bit 1 the even one; a clear bit selects the inverse
// transform. Other bits have no effect: 5 acts like 1, 4 like 0, and -2, whose lowest bit is clear
// and next bit set, like 2.
TEST(DctC2, SetModes) {
  struct Case {
    int16_t even, odd;
    int32_t mode;
    int wantEven, wantOdd;  // -1: the inverse transform of that block
  };
  // A set channel is filled with the DC shifted right by 3, keeping the low byte. Nothing is
  // clamped, unlike in the transform: 2048 gives 256, which wraps to 0, and -8 gives -1, which
  // becomes 255. The shift rounds down, so 7 gives 0, 2047 gives 255 and -1 also gives 255.
  const Case cases[] = {
      {1024, -8, 3, 128, 255}, {2048, 2040, 3, 0, 255}, {2047, -1, 3, 255, 255}, {0, 7, 3, 0, 0},
      {16, 800, 1, -1, 100},   {16, 800, 5, -1, 100},   {16, 800, 2, 2, -1},     {16, 800, -2, 2, -1},
      {-8, 16, 0, -1, -1},     {-8, 16, 4, -1, -1},
  };
  for (const Case& c : cases) {
    int16_t e[64], o[64];
    // The AC values of a set channel are ignored.
    for (int i = 0; i < 64; ++i) e[i] = o[i] = static_cast<int16_t>(i % 2 ? 900 : -700);
    // Only the DCs differ from case to case; they overwrite the AC pattern's first entry.
    e[0] = c.even;
    o[0] = c.odd;
    uint8_t ie[64], io[64];
    // Both inverses are computed for every case, but a result is used only where the table holds
    // -1 for that channel.
    expectedInverse(e, ie);
    expectedInverse(o, io);
    // Rows are 20 bytes apart with 16 bytes of pixels, so a kernel that assumed packed rows would
    // put later rows in the wrong place.
    uint8_t out[8 * 20];
    ASSERT_EQ(qxviDCT8x8InvOrSet_16s8u_P2C2(e, o, out, 20, c.mode), qxvStatusOk);
    for (int k = 0; k < 8; ++k)
      for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[20 * k + 2 * i], c.wantEven < 0 ? ie[8 * k + i] : c.wantEven) << "mode " << c.mode;
        EXPECT_EQ(out[20 * k + 2 * i + 1], c.wantOdd < 0 ? io[8 * k + i] : c.wantOdd) << "mode " << c.mode;
      }
  }
}

TEST(DctC2, KernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  // Each factory adapts a kernel's signature to the sweep's generic call, so the scalar and the
  // optimized kernel receive their arguments through identical code.
  auto fwd = [](ownDctC2FwdKernel* k) {
    return [k](const TwinCall& c) { k(c.p<uint8_t>(0), c.s(0), c.p<int16_t>(1)); };
  };
  EXPECT_TRUE(SweepTwins("DCT8x8Fwd", {twinIn<uint8_t>(8, 8), twinOut<int16_t>(64).packed()},
                         fwd(ownqxviDCT8x8Fwd_8u16s_C1R_scalar), fwd(ownqxviDCT8x8Fwd_8u16s_C1R), rng));
  auto inv = [](ownDctC2InvKernel* k) {
    return [k](const TwinCall& c) { k(c.p<int16_t>(0), c.p<uint8_t>(1), c.s(1)); };
  };
  for (int64_t lim : {2047, 32767})
    EXPECT_TRUE(SweepTwins("DCT8x8Inv +-" + std::to_string(lim),
                           {twinIn<int16_t>(64).packed().values(-lim, lim).mixed(64), twinOut<uint8_t>(8, 8)},
                           inv(ownqxviDCT8x8Inv_16s8u_C1R_scalar), inv(ownqxviDCT8x8Inv_16s8u_C1R), rng));
  auto split = [](ownDctC2SplitKernel* k) {
    // The two 8x8 outputs share one 128-byte buffer side by side, with the first destination 8
    // bytes after the second. The interleave sweep below lays out its sources the same way.
    return [k](const TwinCall& c) { k(c.p<uint8_t>(1) + 8, c.p<uint8_t>(1), c.p<uint8_t>(0), c.s(0)); };
  };
  EXPECT_TRUE(SweepTwins("Deinterleave8x8", {twinIn<uint8_t>(16, 8), twinOut<uint8_t>(128).packed()},
                         split(ownqxviDeinterleave8x8_8u_C2P2_scalar), split(ownqxviDeinterleave8x8_8u_C2P2), rng));
  // The mode changes what the source pointers mean, so each of the four combinations gets its own
  // sweep.
  for (int32_t mode = 0; mode < 4; ++mode) {
    auto il = [mode](ownDctC2InterleaveKernel* k) {
      return [k, mode](const TwinCall& c) {
        // For a set channel the pointer leads to a single 16-bit DC, otherwise to 8-bit samples,
        // which is why the kernel takes untyped pointers. The DC operands are declared with just
        // one element, since no AC values belong to them.
        const void* e = mode & 2 ? static_cast<const void*>(c.p<int16_t>(1)) : c.p<uint8_t>(0);
        const void* o = mode & 1 ? static_cast<const void*>(c.p<int16_t>(2)) : c.p<uint8_t>(0) + 8;
        k(e, o, c.p<uint8_t>(3), c.s(3), mode);
      };
    };
    EXPECT_TRUE(SweepTwins("InterleaveOrSet8x8 mode " + std::to_string(mode),
                           {twinIn<uint8_t>(128).packed(), twinIn<int16_t>(1).packed(), twinIn<int16_t>(1).packed(),
                            twinOut<uint8_t>(16, 8)},
                           il(ownqxviInterleaveOrSet8x8_8u_P2C2_scalar), il(ownqxviInterleaveOrSet8x8_8u_P2C2), rng));
  }
  // The exports against the scalar compositions.
  auto fwdC2 = [](bool twin) {
    // The twin side composes the scalar split and transform kernels through the shared template;
    // the other side calls the public export. Both return int64_t, with 0 standing in for a status
    // on the twin side.
    return [twin](const TwinCall& c) {
      if (twin)
        ownDctC2Forward<ownqxviDeinterleave8x8_8u_C2P2_scalar, ownqxviDCT8x8Fwd_8u16s_C1R_scalar>(
            c.p<uint8_t>(0), c.s(0), c.p<int16_t>(1), c.p<int16_t>(2));
      else
        return static_cast<int64_t>(qxviDCT8x8Fwd_8u16s_C2P2(c.p<uint8_t>(0), c.s(0), c.p<int16_t>(1), c.p<int16_t>(2)));
      return int64_t(0);
    };
  };
  EXPECT_TRUE(SweepTwins("DCT8x8Fwd_C2P2",
                         {twinIn<uint8_t>(16, 8), twinOut<int16_t>(64).packed(), twinOut<int16_t>(64).packed()},
                         fwdC2(true), fwdC2(false), rng));
  // All four modes go through the whole composition, so the sweep covers two transforms, one
  // transform beside one set channel, and no transform at all.
  for (int32_t mode : {0, 1, 2, 3}) {
    auto invC2 = [mode](bool twin) {
      return [twin, mode](const TwinCall& c) {
        if (twin)
          ownDctC2InverseOrSet<ownqxviDCT8x8Inv_16s8u_C1R_scalar, ownqxviInterleaveOrSet8x8_8u_P2C2_scalar>(
              c.p<int16_t>(0), c.p<int16_t>(1), c.p<uint8_t>(2), c.s(2), mode);
        else
          return static_cast<int64_t>(
              qxviDCT8x8InvOrSet_16s8u_P2C2(c.p<int16_t>(0), c.p<int16_t>(1), c.p<uint8_t>(2), c.s(2), mode));
        return int64_t(0);
      };
    };
    EXPECT_TRUE(SweepTwins("DCT8x8InvOrSet_P2C2 mode " + std::to_string(mode),
                           {twinIn<int16_t>(64).packed().mixed(300), twinIn<int16_t>(64).packed().mixed(300),
                            twinOut<uint8_t>(16, 8)},
                           invC2(true), invC2(false), rng, TwinOptions(Coverage::Quick)));
  }
}

// Any single null pointer, or all three, must be refused before anything is written. The
// destinations that are still valid carry a fill pattern, which has to survive the call.
TEST(DctC2, ChecksInOrderAndWriteNothingOnRefusal) {
  const uint8_t src[128] = {};
  const int16_t coeffs[64] = {800};
  struct Case {
    const char* name;
    bool a, b, c;
  };
  // The flags follow each function's pointer order: source and two destinations for the forward,
  // two sources and one destination for the inverse.
  const Case cases[] = {{"first null", false, true, true}, {"second null", true, false, true},
                        {"third null", true, true, false}, {"all null", false, false, false}};
  for (const Case& c : cases) {
    int16_t d1[64], d2[64];
    std::fill(d1, d1 + 64, int16_t(0x5A5A));
    std::fill(d2, d2 + 64, int16_t(0x5A5A));
    EXPECT_EQ(qxviDCT8x8Fwd_8u16s_C2P2(c.a ? src : nullptr, 16, c.b ? d1 : nullptr, c.c ? d2 : nullptr),
              qxvStatusMissingPointer)
        << c.name;
    EXPECT_TRUE(std::all_of(d1, d1 + 64, [](int16_t v) { return v == 0x5A5A; }) &&
                std::all_of(d2, d2 + 64, [](int16_t v) { return v == 0x5A5A; }))
        << c.name;
    uint8_t out[128];
    std::fill(out, out + 128, uint8_t(0xA7));
    // Mode 3 needs only the DCs, yet both coefficient pointers must still be present.
    EXPECT_EQ(qxviDCT8x8InvOrSet_16s8u_P2C2(c.a ? coeffs : nullptr, c.b ? coeffs : nullptr, c.c ? out : nullptr, 16, 3),
              qxvStatusMissingPointer)
        << c.name;
    EXPECT_TRUE(std::all_of(out, out + 128, [](uint8_t v) { return v == 0xA7; })) << c.name;
  }
  // Steps are not checked: 0 and negative steps are used as given.
  int16_t d1[64], d2[64];
  // With step 0 all eight rows read the same 16 source bytes.
  EXPECT_EQ(qxviDCT8x8Fwd_8u16s_C2P2(src, 0, d1, d2), qxvStatusOk);
  // Sixteen bytes are enough because step 0 writes every row to the same place. Mode 3 fills both
  // channels with 800 >> 3 = 100.
  uint8_t out[16];
  EXPECT_EQ(qxviDCT8x8InvOrSet_16s8u_P2C2(coeffs, coeffs, out, 0, 3), qxvStatusOk);
  EXPECT_EQ(out[0], 100);
}

// IEEE 1180-1990 on the inverse's own arithmetic, without its final clamp
// (the model's 16-bit-output form): it meets every limit.
TEST(DctC2, InverseIeee1180Measurement) {
  // The model writes 16-bit values while the measurement expects 32-bit ones, so this adapter
  // widens them. Clamping to 0..255 would destroy the negative samples that the standard's test
  // data contains.
  const auto idct = [](const int16_t* coeffs, int32_t* out) {
    int16_t v[64];
    ownDctC2InvModel<int16_t>(coeffs, v, 16);
    std::copy(v, v + 64, out);
  };
  std::printf("IEEE 1180, inverse without clamp (limits: peak 1, pixel MSE 0.06, overall MSE 0.02, pixel mean 0.015, "
              "overall mean 0.0015)\n");
  // Each pair gives the magnitude of the lower limit and the upper limit: -256..255, -5..5 and
  // -300..300. With both signs this makes six measurements.
  const int ranges[3][2] = {{256, 255}, {5, 5}, {300, 300}};
  for (const auto& r : ranges)
    for (int sign : {1, -1}) {
      const gd::Ieee1180Figures f = gd::ieee1180(r[0], r[1], sign, idct);
      std::printf("  -%d..%d sign %+d: peak %d, pixel MSE %.4f, overall MSE %.4f, pixel mean %.4f, overall mean %+.5f\n",
                  r[0], r[1], sign, f.peak, f.pixelMseMax, f.overallMse, f.pixelMeanMax, f.overallMean);
      // These are non-fatal expectations, so a missed limit does not stop the figures of the
      // remaining ranges from being printed.
      EXPECT_LE(f.peak, 1);
      EXPECT_LE(f.pixelMseMax, 0.06);
      EXPECT_LE(f.overallMse, 0.02);
      EXPECT_LE(f.pixelMeanMax, 0.015);
      // The overall mean error is signed, so its magnitude is compared; a bias in either direction
      // counts.
      EXPECT_LE(std::fabs(f.overallMean), 0.0015);
      EXPECT_TRUE(f.zeroInZeroOut);
    }
}

}  // namespace
