// Caller-level-scale residual kernels: SIMD against scalar twins inside
// guarded buffers over every triple the reconstructions pass and the
// contract's extremes; the 4x4 and 8x8 kernels against the standard
// (8.5.12, 8.5.13) with scaling-list weights at every QP; the DC-only rule
// without a 16-bit wrap; the bypass adds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "h264/recon/luma_residual.h"
#include "support/guarded.h"
#include "support/h264_recon_ref.h"
#include "support/h264_ref_forward.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::Rng;
using qxvtest::TwinCall;
using qxvtest::twinIn;
using qxvtest::twinInOut;
using qxvtest::twinOut;
namespace ref = qxvtest::h264ref;

// Reduced coverage for the two level-scale kernels, whose sweeps are repeated for every triple;
// the bypass kernels use the default options.
const qxvtest::TwinOptions kQuick{qxvtest::Coverage::Quick, {}, 0};

// The triples of every QP, and the contract's extremes.
std::vector<ownDequantTriple_H264> triples(bool eightByEight) {
  std::vector<ownDequantTriple_H264> t;
  // Steps of 6 suffice because a triple depends on qp / 6 only: QPs 0, 6, up to 48 give nine
  // triples, and the three extremes make twelve.
  for (uint32_t qp = 0; qp < 52; qp += 6) t.push_back(eightByEight ? ownTriple8x8_H264(qp) : ownTriple4x4_H264(qp));
  t.push_back({32767, 31, 0});
  t.push_back({0, 0, 15});
  t.push_back({1, 0, 15});
  return t;
}
std::string describe(const ownDequantTriple_H264& t) {
  return "triple (" + std::to_string(t.round) + ", " + std::to_string(t.shift) + ", " + std::to_string(t.lshift) + ")";
}

// ---------------------------------------------------------------------------
// SIMD against scalar.

TEST(LumaResidualKernels, LevelScale4x4MatchesScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (const ownDequantTriple_H264& t : triples(false))
    for (int ac : {0, 1})
      for (bool withDC : {false, true})
        for (bool inPlace : {false, true}) {
          // Arguments: pred (or pred-and-dst), coefficients, level scales,
          // DC, dst. A DC-only block with an external DC reads no
          // coefficient: it gets none.
          const bool noCoeffs = !ac && withDC;
          // The order matters: the lambda below picks arguments by index. With ac the coefficients
          // are in-out, because the kernel writes the residual back and both twins must leave the
          // same values. Where the kernel gets no coefficients a single element fills the slot, so
          // that the later indices stay the same.
          std::vector<qxvtest::TwinArg> args = {
              inPlace ? twinInOut<uint8_t>(4, 4) : twinIn<uint8_t>(4, 4),
              (ac ? twinInOut<int16_t>(16) : twinIn<int16_t>(noCoeffs ? 1 : 16)).packed(), twinIn<int16_t>(16).packed(),
              twinIn<int16_t>(1).packed()};
          // In place, argument 0 serves as prediction and destination, and no fifth argument
          // exists.
          if (!inPlace) args.push_back(twinOut<uint8_t>(4, 4));
          // Wraps either twin in the same call, so the scalar and SIMD kernels differ in nothing
          // but the function pointer.
          const auto run = [=](ownLevelScaleAdd4x4Kernel* k) {
            return [=](const TwinCall& c) {
              uint8_t* dst = inPlace ? c.p<uint8_t>(0) : c.p<uint8_t>(4);
              k(c.p<uint8_t>(0), noCoeffs ? nullptr : c.p<int16_t>(1), c.p<int16_t>(2),
                withDC ? c.p<int16_t>(3) : nullptr, dst, c.s(0), inPlace ? c.s(0) : c.s(4), t.round, t.shift, t.lshift,
                ac);
            };
          };
          EXPECT_TRUE(qxvtest::SweepTwins("LevelScale4x4 " + describe(t) + " ac " + std::to_string(ac) +
                                              (withDC ? " with DC" : "") + (inPlace ? " in place" : ""),
                                          args, run(ownqxviDequantTransformAdd4x4LevelScale_H264_scalar),
                                          run(ownqxviDequantTransformAdd4x4LevelScale_H264), rng, kQuick));
        }
}

TEST(LumaResidualKernels, BypassAndEightByEightMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  for (int ac : {0, 1})
    for (bool withDC : {false, true}) {
      // The coefficients are input only here, as this kernel adds them without a transform.
      // Without ac the slot holds one unused element and the kernel gets null.
      const std::vector<qxvtest::TwinArg> args = {twinIn<uint8_t>(4, 4), twinIn<int16_t>(ac ? 16 : 1).packed(),
                                                  twinIn<int16_t>(1).packed(), twinOut<uint8_t>(4, 4)};
      const auto run = [=](ownAddResidualDC4x4Kernel* k) {
        return [=](const TwinCall& c) {
          k(c.p<uint8_t>(0), ac ? c.p<int16_t>(1) : nullptr, withDC ? c.p<int16_t>(2) : nullptr, c.p<uint8_t>(3),
            c.s(0), c.s(3), ac);
        };
      };
      EXPECT_TRUE(qxvtest::SweepTwins("AddResidual4x4DC ac " + std::to_string(ac) + (withDC ? " with DC" : ""), args,
                                      run(ownqxviAddResidual4x4DC_H264_scalar), run(ownqxviAddResidual4x4DC_H264),
                                      rng));
    }
  {
    // This kernel takes the destination first and the prediction second, so the argument list
    // below starts with the output.
    const auto run = [](ownAddResidual4x4Kernel* k) {
      return [=](const TwinCall& c) { k(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<int16_t>(2)); };
    };
    EXPECT_TRUE(qxvtest::SweepTwins("AddResidual4x4",
                                    {twinOut<uint8_t>(4, 4), twinIn<uint8_t>(4, 4), twinIn<int16_t>(16).packed()},
                                    run(ownqxviAddResidual4x4_H264_scalar), run(ownqxviAddResidual4x4_H264), rng));
  }
  {
    const auto run = [](ownAddResidual8x8Kernel* k) {
      return [=](const TwinCall& c) { k(c.p<uint8_t>(0), c.p<int16_t>(1), c.s(0)); };
    };
    EXPECT_TRUE(qxvtest::SweepTwins("AddResidual8x8", {twinInOut<uint8_t>(8, 8), twinIn<int16_t>(64).packed()},
                                    run(ownqxviAddResidual8x8_H264_scalar), run(ownqxviAddResidual8x8_H264), rng));
  }
  // The 8x8 kernel has its own triples, and has neither a DC argument nor an ac flag, so the
  // triple is all that varies.
  for (const ownDequantTriple_H264& t : triples(true)) {
    const auto run = [=](ownLevelScaleAdd8x8Kernel* k) {
      return [=](const TwinCall& c) {
        k(c.p<uint8_t>(0), c.p<int16_t>(1), c.p<int16_t>(2), c.s(0), t.round, t.shift, t.lshift);
      };
    };
    EXPECT_TRUE(
        qxvtest::SweepTwins("LevelScale8x8 " + describe(t),
                            {twinInOut<uint8_t>(8, 8), twinIn<int16_t>(64).packed(), twinIn<int16_t>(64).packed()},
                            run(ownqxviDequantTransformAdd8x8LevelScale_H264_scalar),
                            run(ownqxviDequantTransformAdd8x8LevelScale_H264), rng, kQuick));
  }
}

// ---------------------------------------------------------------------------
// Against the standard, with random scaling-list weights, at every QP.

void randomWeights(Rng& rng, int* w, int n) {
  // Half of the draws are flat, so the common case without a scaling list is covered as often as
  // the weighted ones.
  const bool flat = rng.coin();
  for (int i = 0; i < n; ++i) w[i] = flat ? 16 : static_cast<int>(rng.range(4, 80));
}

TEST(LumaResidualKernels, LevelScale4x4MatchesTheStandardAtEveryQp) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp < 52; ++qp)
    for (int rep = 0; rep < 24; ++rep) {
      int w[16];
      randomWeights(rng, w, 16);
      int64_t ls[16];
      ref::levelScales4x4(qp, w, ls);
      // Every third repetition passes an external DC. Step sign and guard placement follow rep &
      // 1, so both kinds of DC meet both directions.
      const bool withDC = rep % 3 == 0;
      const ref::Levels4x4 l = ref::drawLevels4x4(rng, qp, ls, withDC, -32768, 32767, 2063);
      int16_t coeffs[16], scales[16];
      // The reference works in 64 bits and the kernel in 16. The scales fit: the largest weight 80
      // times the largest 4x4 factor 29 is 2320.
      for (int i = 0; i < 16; ++i) coeffs[i] = static_cast<int16_t>(l.c[i]), scales[i] = static_cast<int16_t>(ls[i]);
      const int16_t dc = static_cast<int16_t>(l.dc);
      const int step = rep & 1 ? -24 : 24;
      GuardedPlane<uint8_t> plane(4, 4, step, qxvtest::kGuardPlacements[rep & 1]);
      plane.fillRandom(rng, 0, 255);
      std::vector<int64_t> r(16);
      ref::residual4x4(l.c, qp, ls, withDC ? &l.dc : nullptr, r.data());
      // Taken before the call, because the kernel adds in place and overwrites the prediction. The
      // snapshot is read as y * 4 + x whatever the sign of the step.
      const std::vector<uint8_t> pred = plane.snapshot();
      const ownDequantTriple_H264 t = ownTriple4x4_H264(static_cast<uint32_t>(qp));
      ownqxviDequantTransformAdd4x4LevelScale_H264(plane.origin(), coeffs, scales, withDC ? &dc : nullptr,
                                                   plane.origin(), step, step, t.round, t.shift, t.lshift, 1);
      plane.forEach([&](int x, int y, uint8_t& s) {
        // Reference residual plus old sample, clipped to 8 bits; the sum is formed in 64 bits, so
        // the expected value cannot wrap.
        EXPECT_EQ(s, ref::clip1(pred[4 * y + x] + r[4 * y + x], 8)) << "QP " << qp << " (" << x << ", " << y << ")";
      });
      // The 4x4 kernel replaces the levels by the residual. The 8x8 kernel leaves them alone, as
      // the next test checks.
      for (int i = 0; i < 16; ++i) EXPECT_EQ(coeffs[i], r[i]) << "residual written back, QP " << qp;
      EXPECT_TRUE(plane.intact());
    }
}

TEST(LumaResidualKernels, LevelScale8x8MatchesTheStandardAtEveryQp) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp < 52; ++qp)
    for (int rep = 0; rep < 12; ++rep) {
      int w[64];
      randomWeights(rng, w, 64);
      int64_t ls[64], c[64], r[64];
      ref::levelScales8x8(qp, w, ls);
      // Levels whose scaled values stay small enough for 16-bit
      // intermediates (|d| <= 128 gives at most a few thousand).
      const int density = static_cast<int>(rng.range(1, 64));
      for (int k = 0; k < 64; ++k) {
        c[k] = rng.range(0, 63) < density ? rng.range(-40, 40) : 0;
        const int64_t d = ref::dequant8x8(c[k], static_cast<int>(ls[k]), qp);
        // Drops a level whose scaled value is too large instead of shrinking it. At QP 36 a level
        // of 1 with weight 16 and factor 20 scales to 320 and becomes 0; with weight 4 it scales
        // to 80 and stays.
        if (d > 128 || d < -128) c[k] = 0;
      }
      ref::residual8x8(c, qp, ls, r);
      int16_t coeffs[64], scales[64];
      for (int k = 0; k < 64; ++k) coeffs[k] = static_cast<int16_t>(c[k]), scales[k] = static_cast<int16_t>(ls[k]);
      // 8 is the packed step for an 8-sample row; odd repetitions go upwards through memory.
      const int step = rep & 1 ? -40 : 8;
      GuardedPlane<uint8_t> plane(8, 8, step, qxvtest::kGuardPlacements[rep & 1]);
      plane.fillRandom(rng, 0, 255);
      const std::vector<uint8_t> pred = plane.snapshot();
      const ownDequantTriple_H264 t = ownTriple8x8_H264(static_cast<uint32_t>(qp));
      ownqxviDequantTransformAdd8x8LevelScale_H264(plane.origin(), coeffs, scales, step, t.round, t.shift, t.lshift);
      plane.forEach([&](int x, int y, uint8_t& s) {
        EXPECT_EQ(s, ref::clip1(pred[8 * y + x] + r[8 * y + x], 8)) << "QP " << qp << " (" << x << ", " << y << ")";
      });
      for (int k = 0; k < 64; ++k) EXPECT_EQ(coeffs[k], c[k]) << "coefficients are not written";
    }
}

// ---------------------------------------------------------------------------
// Hand-worked cases.

TEST(LumaResidualKernels, HandWorkedCases) {
  const int16_t flat16[16] = {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
  // The same cases run through the SIMD and the scalar kernel, so a mistake that both share would
  // still show against the numbers worked by hand.
  for (auto* k : {ownqxviDequantTransformAdd4x4LevelScale_H264, ownqxviDequantTransformAdd4x4LevelScale_H264_scalar}) {
    // QP 0, scales 16, a lone 64 at position 0: d0 = (64 * 16 + 8) >> 4 = 64,
    // every sample + 1, the residual 1 written back everywhere.
    uint8_t pix[16];
    for (uint8_t& p : pix) p = 100;
    int16_t c[16] = {64};
    const ownDequantTriple_H264 t0 = ownTriple4x4_H264(0);
    // The final 1 selects the full path with all 16 levels, the only one here that writes the
    // residual back to c.
    k(pix, c, flat16, nullptr, pix, 4, 4, t0.round, t0.shift, t0.lshift, 1);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pix[i], 101) << i;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c[i], 1) << i;
    // DC-only blocks add (dc + 32) >> 6 formed in 32 bits: 32767 adds 512
    // (so 0 becomes 255), -32768 subtracts 512, -33 subtracts 1, 31 adds 0.
    struct DcCase {
      int16_t dc;
      int pred, want;
    };
    // The last two straddle the 16-bit limit: 32736 + 32 = 32768 gives 512, while 32735 + 32 =
    // 32767 gives 511. Both clip to 255, but a wrapped sum would turn the first into -512 and
    // leave 0.
    for (const DcCase& d : {DcCase{32767, 0, 255}, DcCase{-32768, 255, 0}, DcCase{-33, 10, 9}, DcCase{31, 10, 10},
                            DcCase{32736, 0, 255}, DcCase{32735, 0, 255}}) {
      for (uint8_t& p : pix) p = static_cast<uint8_t>(d.pred);
      // An external DC is already scaled, so the triple is not needed and is passed as zeros; the
      // null coefficients show that none are read.
      k(pix, nullptr, flat16, &d.dc, pix, 4, 4, 0, 0, 0, 0);
      for (uint8_t p : pix) EXPECT_EQ(p, d.want) << "DC " << d.dc;
    }
    // Without an external DC the DC-only block scales level 0: QP 24 has the
    // triple (0, 0, 0), so 2047 * 16 = 32752 adds 512.
    for (uint8_t& p : pix) p = 0;
    // The two 99s must have no influence: the DC-only path reads level 0 alone, and the check
    // after the call confirms that it leaves the others in place.
    int16_t lone[16] = {2047, 99, 99};
    const ownDequantTriple_H264 t24 = ownTriple4x4_H264(24);
    k(pix, lone, flat16, nullptr, pix, 4, 4, t24.round, t24.shift, t24.lshift, 0);
    for (uint8_t p : pix) EXPECT_EQ(p, 255);
    EXPECT_EQ(lone[1], 99);
  }
  for (auto* k : {ownqxviAddResidual4x4DC_H264, ownqxviAddResidual4x4DC_H264_scalar}) {
    uint8_t pix[16];
    for (uint8_t& p : pix) p = 200;
    const int16_t dc = 64;
    // In bypass the DC is a plain residual for one sample, 200 + 64 = 264 clipped to 255, whereas
    // the dequantising kernels spread it over the whole block.
    k(pix, nullptr, &dc, pix, 4, 4, 0);  // only the first sample
    EXPECT_EQ(pix[0], 255);
    for (int i = 1; i < 16; ++i) EXPECT_EQ(pix[i], 200);
    k(pix, nullptr, nullptr, pix, 4, 4, 0);  // no DC: unchanged
    EXPECT_EQ(pix[0], 255);
    int16_t c[16];
    // Residuals from -300 to -285 take samples of 255 or 200 below zero at every position, so each
    // must clip to 0.
    for (int i = 0; i < 16; ++i) c[i] = static_cast<int16_t>(i - 300);
    k(pix, c, c, pix, 4, 4, 1);  // position 0 from the block itself
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pix[i], 0) << i;
  }
  for (auto* k : {ownqxviAddResidual8x8_H264, ownqxviAddResidual8x8_H264_scalar}) {
    uint8_t pix[64] = {};
    int16_t c[64];
    for (int16_t& v : c) v = 300;
    k(pix, c, 8);
    // 0 + 300 must saturate; keeping only the low byte would give 44.
    for (uint8_t p : pix) EXPECT_EQ(p, 255);
  }
}

}  // namespace
