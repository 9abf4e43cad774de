// 4x4 inverse transform and dequantise-transform-add with prediction: the
// 16- and 32-bit inverse transforms, the 8-bit and high-depth adds, against
// the standard's equations (8.5.12), against each other and against the
// 8-bit kernels of the dequantise-transform-add family.
#include "h264/entropy/inv_transform4x4.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/compare.h"
#include "support/guarded.h"
#include "support/h264_ref_inverse.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;

using qxvtest::GuardedPlane;
using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::h264ref;

// A random block of already dequantised values whose transform stays within
// [-limit, limit - 1] at every intermediate step.
void drawTransformInput(Rng& rng, int64_t limit, int64_t* d) {
  // The starting magnitude is the limit shifted down by 0 to 12 bits, so for 32768 it lies between
  // 32768 and 8. Blocks thus range from small residuals to ones near the bound.
  int64_t mag = limit >> rng.range(0, 12);
  // Rejection sampling: a block that leaves the range is redrawn in full at half the magnitude.
  // The loop ends because mag reaches 0 at worst, and the all-zero block it then draws stays
  // within the limit.
  for (;;) {
    // The coin leaves about half the coefficients zero, so sparse and dense blocks both occur.
    for (int k = 0; k < 16; ++k) d[k] = rng.coin() ? rng.range(-mag, mag) : 0;
    int64_t r[16];
    ref::Range range;
    ref::inverseTransform4x4(d, r, &range);
    if (range.within(-limit, limit - 1)) return;
    mag /= 2;
  }
}

// Even repetitions draw within 16 bits and feed one block to both widths. Odd ones draw within
// 2^21, the bound drawAddCase uses at 14-bit depth, and run the 32-bit transform alone.
TEST(TransformResidual4x4Inv, MatchesTheStandardInRange) {
  QXV_SEEDED_RNG(rng);
  for (int rep = 0; rep < 3000; ++rep) {
    const bool narrow = rep % 2 == 0;
    int64_t d[16], r[16];
    drawTransformInput(rng, narrow ? 32768 : (int64_t{1} << 21), d);
    // The reference works in int64_t and the comparisons below are made at that width, so a kernel
    // that wrapped in 32 or 16 bits would differ from it.
    ref::inverseTransform4x4(d, r);
    int32_t in32[16], out32[16];
    for (int k = 0; k < 16; ++k) in32[k] = static_cast<int32_t>(d[k]);
    ASSERT_EQ(qxviTransformResidual4x4Inv_H264_32s_C1(in32, out32), qxvStatusOk);
    for (int k = 0; k < 16; ++k) ASSERT_EQ(out32[k], r[k]) << "32-bit at " << k;
    // The scalar twin writes over the export's output, which has already been compared.
    ownqxviTransformResidual4x4Inv_H264_32s_scalar(in32, out32);
    for (int k = 0; k < 16; ++k) ASSERT_EQ(out32[k], r[k]) << "32-bit scalar at " << k;
    // A block drawn for the 2^21 bound may not fit int16_t, and the casts below would change its
    // values.
    if (!narrow) continue;
    // In the 16-bit range both widths agree with the standard.
    int16_t in16[16], out16[16];
    for (int k = 0; k < 16; ++k) in16[k] = static_cast<int16_t>(d[k]);
    ASSERT_EQ(qxviTransformResidual4x4Inv_H264_16s_C1(in16, out16), qxvStatusOk);
    for (int k = 0; k < 16; ++k) ASSERT_EQ(out16[k], r[k]) << "16-bit at " << k;
    // out32 holds the 32-bit scalar twin's result here. The export's result was overwritten above,
    // after both had been matched to r.
    for (int k = 0; k < 16; ++k) ASSERT_EQ(out16[k], out32[k]) << "16-bit against 32-bit at " << k;
    ownqxviTransformResidual4x4Inv_H264_16s_scalar(in16, out16);
    for (int k = 0; k < 16; ++k) ASSERT_EQ(out16[k], r[k]) << "16-bit scalar at " << k;
  }
}

// Conforming blocks of every kind, at the range bound included: both
// widths and the scalar twin give the standard's result. The block of
// d = 352, -1344 at (0, 0), (0, 1), 30464 at (1, 0), -896 at (1, 2) and
// -352 at (2, 2) has h = 32736 at (0, 2): 512, where a rounding added before
// the last butterfly and saturated gives 511.
TEST(TransformResidual4x4Inv, SixteenBitIsExactOnConformingBlocks) {
  QXV_SEEDED_RNG(rng);
  // The ASSERT macros return from the lambda, not from the test, so a failing block ends its own
  // check and the loop below goes on to the next block.
  auto check = [](const int64_t* d, const std::string& what) {
    int64_t r[16];
    ref::Range range;
    // The range is measured without the final + 32. The example block has h = 32736, which fits 16
    // bits, while h + 32 = 32768 does not, so counting the rounding would reject a block this test
    // needs.
    range.withRounding = false;
    ref::inverseTransform4x4(d, r, &range);
    // This checks the drawn block itself. If an intermediate value left 16 bits, the narrow
    // transform could saturate and a mismatch would say nothing about its rounding.
    ASSERT_TRUE(range.fits16()) << what;
    int16_t in16[16], out16[16];
    for (int k = 0; k < 16; ++k) in16[k] = static_cast<int16_t>(d[k]);
    for (auto run16 : {ownqxviTransformResidual4x4Inv_H264_16s, ownqxviTransformResidual4x4Inv_H264_16s_scalar}) {
      run16(in16, out16);
      for (int k = 0; k < 16; ++k) ASSERT_EQ(out16[k], r[k]) << what << " at " << k;
    }
    ASSERT_EQ(qxviTransformResidual4x4Inv_H264_16s_C1(in16, out16), qxvStatusOk);
    for (int k = 0; k < 16; ++k) ASSERT_EQ(out16[k], r[k]) << what << " (export) at " << k;
  };
  // Coefficients are in row order, index 4 * row + column, and the five left out are zero. The row
  // pass gives column 2 the values 1024, 31360, 352 and 0. The column pass then forms 1024 + 352 +
  // 31360 = 32736, and (32736 + 32) >> 6 = 512.
  const int64_t example[16] = {352, -1344, 0, 0, 30464, 0, -896, 0, 0, 0, -352};
  check(example, "example");
  int16_t ex16[16], out[16];
  for (int k = 0; k < 16; ++k) ex16[k] = static_cast<int16_t>(example[k]);
  ASSERT_EQ(qxviTransformResidual4x4Inv_H264_16s_C1(ex16, out), qxvStatusOk);
  // The literal pins the result independently of the reference transform that check() relies on.
  EXPECT_EQ(out[2], 512);
  for (const ref::BlockKind kind : ref::kBlockKinds)
    for (int rep = 0; rep < 2000; ++rep) {
      int64_t d[16];
      ref::drawConforming4x4(rng, kind, d);
      check(d, std::string(ref::blockKindName(kind)) + " block " + std::to_string(rep));
    }
}

// Values 20000 at positions 0 and 2 make the row sum 40000, beyond any
// conforming block: the 16-bit transform saturates it to 32767 and rounds
// exactly, 512 in columns 0 and 3, where the 32-bit one gives 625. A DC of
// 32767 or -32768 is conforming, and both widths give the standard's 512
// and -512 ((h + 32) >> 6 formed without saturation).
TEST(TransformResidual4x4Inv, SixteenBitSaturatesWhereThirtyTwoBitDoesNot) {
  // Expected values are kept per width because the second case differs between them. Coefficients
  // not listed in d are zero.
  struct Case {
    int16_t d[16];
    int want16[16], want32[16];
  };
  // With only row 0 filled, the column pass copies each row result down its column. For 20000, 0,
  // 20000 the outer columns get 40000 and the inner ones 0. Saturated, (32767 + 32) >> 6 = 512,
  // while in 32 bits (40000 + 32) >> 6 = 625. For -32768 the shift rounds down: -32736 >> 6 =
  // -512.
  const Case cases[] = {
      {{32767}, {512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512},
       {512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512}},
      {{20000, 0, 20000}, {512, 0, 0, 512, 512, 0, 0, 512, 512, 0, 0, 512, 512, 0, 0, 512},
       {625, 0, 0, 625, 625, 0, 0, 625, 625, 0, 0, 625, 625, 0, 0, 625}},
      {{-32768}, {-512, -512, -512, -512, -512, -512, -512, -512, -512, -512, -512, -512, -512, -512, -512, -512},
       {-512, -512, -512, -512, -512, -512, -512, -512, -512, -512, -512, -512, -512, -512, -512, -512}},
  };
  for (const Case& c : cases) {
    int16_t out16[16];
    int32_t in32[16], out32[16];
    // The 32-bit kernels get the same numbers widened, so any difference between the two results
    // comes from the arithmetic and not from the input.
    for (int k = 0; k < 16; ++k) in32[k] = c.d[k];
    for (auto run16 : {ownqxviTransformResidual4x4Inv_H264_16s, ownqxviTransformResidual4x4Inv_H264_16s_scalar}) {
      run16(c.d, out16);
      for (int k = 0; k < 16; ++k) EXPECT_EQ(out16[k], c.want16[k]) << k;
    }
    for (auto run32 : {ownqxviTransformResidual4x4Inv_H264_32s, ownqxviTransformResidual4x4Inv_H264_32s_scalar}) {
      run32(in32, out32);
      for (int k = 0; k < 16; ++k) EXPECT_EQ(out32[k], c.want32[k]) << k;
    }
  }
}

// Compares a kernel with its scalar twin twice, first with separate source and destination blocks,
// then with one block serving as both. T is the coefficient type, and both kernels must share the
// type Kernel, a (source, destination) call.
template <class T, class Kernel>
void checkTransformTwins(Rng& rng, Kernel simd, Kernel scalar, const char* what) {
  // Adapts a kernel to the sweep's call form. The inner lambda captures by value because k and
  // inPlace are parameters of the outer one and are gone once it returns.
  auto run = [](Kernel k, bool inPlace) {
    return [=](const TwinCall& c) { k(c.p<T>(0), inPlace ? c.p<T>(0) : c.p<T>(1)); };
  };
  const TwinOptions packed(Coverage::Full, {}, 30);
  EXPECT_TRUE(SweepTwins(what, {twinIn<T>(16).packed(), twinOut<T>(16).packed()}, run(scalar, false), run(simd, false),
                         rng, packed));
  // In place, a kernel has to load each coefficient before a store overwrites it. One that wrote a
  // row early and read it again later would pass the first sweep and fail here.
  EXPECT_TRUE(SweepTwins(std::string(what) + " in place", {twinInOut<T>(16).packed()}, run(scalar, true),
                         run(simd, true), rng, packed));
}

// The scalar twins are themselves held to the standard by the tests above, so agreement with them
// carries that result over to the vector kernels.
TEST(TransformResidual4x4Inv, SimdKernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  checkTransformTwins<int16_t>(rng, ownqxviTransformResidual4x4Inv_H264_16s,
                               ownqxviTransformResidual4x4Inv_H264_16s_scalar, "16-bit");
  checkTransformTwins<int32_t>(rng, ownqxviTransformResidual4x4Inv_H264_32s,
                               ownqxviTransformResidual4x4Inv_H264_32s_scalar, "32-bit");
}

// ---------------------------------------------------------------------------
// Dequantise, transform and add.

// Level scales of a random scaling list (weights 1..255), or flat.
void levelScales(Rng& rng, int qp, bool flat, int64_t* ls) {
  // The scale depends on QP through qp % 6 alone, the rest of QP being a shift applied later. k /
  // 4 is the row and k % 4 the column. Weight 16 is the flat list, which the add functions use
  // when they get a null scale table.
  for (int k = 0; k < 16; ++k)
    ls[k] = ref::levelScale4x4(qp % 6, k / 4, k % 4, flat ? 16 : static_cast<int>(rng.range(1, 255)));
}

// One drawn input, kept in 64 bits so that the 8-bit and high-depth tests can each narrow it to
// their own types. ac is the raw flag, whose meaning differs between the two: each test decides
// for itself whether it counts as set.
struct AddCase {
  int qp;
  int32_t ac;
  bool withDC;
  bool flat;
  int64_t ls[16];
  ref::Levels4x4 lv;
};

AddCase drawAddCase(Rng& rng, int qp, int bitDepth) {
  AddCase c;
  c.qp = qp;
  // Values 0 to 3 rather than 0 and 1, because 2 tells the functions apart: the 8-bit add takes
  // any nonzero flag as set, the high-depth one looks at bit 0.
  c.ac = static_cast<int32_t>(rng.range(0, 3));
  c.withDC = rng.coin();
  c.flat = rng.coin();
  // The scales must be drawn before the levels, since drawLevels4x4 takes them together with the
  // range the block has to respect.
  levelScales(rng, qp, c.flat, c.ls);
  // The bound is 2^(7 + bitDepth): -32768 to 32767 at 8 bits and -2097152 to 2097151 at 14 bits.
  const int64_t lim = int64_t{1} << (7 + bitDepth);
  c.lv = ref::drawLevels4x4(rng, qp, c.ls, c.withDC, -lim, lim - 1, bitDepth == 8 ? 32767 : (1 << 20));
  return c;
}

// Expected residual: the full reconstruction when the flag counts as set,
// else the DC alone (external, or the scaled level 0).
void expectedAddResidual(const AddCase& c, bool acSet, int64_t* r) {
  int64_t d[16];
  // With an external DC, level 0 is replaced by a value that is already dequantised, so the DC is
  // not scaled a second time.
  ref::scale4x4(c.lv.c, c.qp, c.ls, c.withDC ? &c.lv.dc : nullptr, d);
  // The AC terms are cleared after scaling, which leaves d[0] right from either source. The
  // transform of a lone DC is (d[0] + 32) >> 6 at all 16 positions.
  if (!acSet)
    for (int k = 1; k < 16; ++k) d[k] = 0;
  ref::inverseTransform4x4(d, r);
}

TEST(TransformQuantInvAddPred4x4, EightBitMatchesTheStandardForEveryQp) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp < 52; ++qp)
    for (int rep = 0; rep < 24; ++rep) {
      const AddCase c = drawAddCase(rng, qp, 8);
      // Six successive repetitions cover each pairing of a positive or negative prediction step
      // with a positive or negative destination step. A step of 4 packs the rows, while 5 and -7
      // leave gaps that must not be written.
      const int32_t ps = rep % 2 ? 4 : -7, ds = rep % 3 ? 5 : -4;
      GuardedPlane<uint8_t> pred(4, 4, ps, qxvtest::kGuardPlacements[rep & 1]);
      GuardedPlane<uint8_t> dst(4, 4, ds, qxvtest::kGuardPlacements[(rep >> 1) & 1]);
      pred.fillRandom(rng, 0, 255);
      int16_t coeffs[16], scales[16];
      for (int k = 0; k < 16; ++k) {
        coeffs[k] = static_cast<int16_t>(c.lv.c[k]);
        // The cast loses nothing: the largest scale is weight 255 times the standard's largest
        // factor 29, which is 7395.
        scales[k] = static_cast<int16_t>(c.ls[k]);
      }
      const int16_t dc = static_cast<int16_t>(c.lv.dc);
      // A null DC pointer makes the function scale level 0 itself. A null scale table selects the
      // built-in scales, which match the flat weight 16 used for the expectation.
      ASSERT_EQ(qxviTransformQuantInvAddPred4x4_H264_16s_C1IR(pred.origin(), ps, coeffs, c.withDC ? &dc : nullptr,
                                                              dst.origin(), ds, qp, c.ac, c.flat ? nullptr : scales),
                qxvStatusOk);
      int64_t r[16];
      expectedAddResidual(c, c.ac != 0, r);
      const std::string what = "QP " + std::to_string(qp) + " ac " + std::to_string(c.ac);
      for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(dst.at(k % 4, k / 4), ref::clip1(pred.at(k % 4, k / 4) + r[k], 8)) << what << " at " << k;
        // The levels are an output too: with the flag set they hold the residual afterwards, with
        // it clear they keep the input.
        EXPECT_EQ(coeffs[k], c.ac ? r[k] : c.lv.c[k]) << what << " coefficient " << k;
      }
      EXPECT_TRUE(dst.intact()) << what;
    }
}

// With the built-in scales the 8-bit add is the dequantise-transform-add
// export: same samples, same residual left in the levels.
TEST(TransformQuantInvAddPred4x4, EightBitEqualsDequantTransformResidualAndAdd) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp < 52; ++qp)
    for (int rep = 0; rep < 16; ++rep) {
      // The other export takes no scale table, so cases with a random scaling list are redrawn
      // until a flat one comes up.
      AddCase c = drawAddCase(rng, qp, 8);
      while (!c.flat) c = drawAddCase(rng, qp, 8);
      uint8_t pred[16], a[16], b[16];
      int16_t ca[16], cb[16];
      for (int k = 0; k < 16; ++k) {
        pred[k] = rng.value<uint8_t>(0, 255);
        // Two copies are needed because both calls write the residual over their levels.
        ca[k] = cb[k] = static_cast<int16_t>(c.lv.c[k]);
      }
      const int16_t dc = static_cast<int16_t>(c.lv.dc);
      const int16_t* pdc = c.withDC ? &dc : nullptr;
      ASSERT_EQ(qxviTransformQuantInvAddPred4x4_H264_16s_C1IR(pred, 4, ca, pdc, a, 4, qp, c.ac, nullptr), qxvStatusOk);
      // The argument order differs from the call above: the levels come right after the
      // prediction, and both steps follow the destination.
      ASSERT_EQ(qxviDequantTransformResidualAndAdd_H264_16s_C1I(pred, cb, pdc, b, 4, 4, qp, c.ac), qxvStatusOk);
      const std::string what = "QP " + std::to_string(qp) + " ac " + std::to_string(c.ac);
      EXPECT_TRUE(qxvtest::SameSamples(b, a, 16, what));
      EXPECT_TRUE(qxvtest::SameSamples(cb, ca, 16, what + " levels"));
    }
}

// QP runs to 87 = 51 + 6 * (14 - 8), the top of the 14-bit range, at each depth, since the
// function does not tie its QP limit to the depth.
TEST(TransformQuantInvAddPred4x4, HighDepthMatchesTheStandardForEveryQpAndDepth) {
  QXV_SEEDED_RNG(rng);
  for (int bitDepth = 9; bitDepth <= 14; ++bitDepth)
    for (int qp = 0; qp <= 87; ++qp)
      for (int rep = 0; rep < 6; ++rep) {
        const AddCase c = drawAddCase(rng, qp, bitDepth);
        // Steps count bytes, so 8 is a packed row of four 16-bit samples, 22 is 11 samples and 40
        // is 20. They are unsigned, which rules out the bottom-up layouts of the 8-bit test.
        const uint32_t ps = rep % 2 ? 8 : 22, ds = rep % 3 ? 8 : 40;
        GuardedPlane<uint16_t> pred(4, 4, static_cast<int>(ps), qxvtest::kGuardPlacements[rep & 1]);
        GuardedPlane<uint16_t> dst(4, 4, static_cast<int>(ds), qxvtest::kGuardPlacements[(rep >> 1) & 1]);
        pred.fillRandom(rng, 0, static_cast<uint16_t>((1 << bitDepth) - 1));
        int32_t coeffs[16];
        uint16_t scales[16];
        for (int k = 0; k < 16; ++k) {
          coeffs[k] = static_cast<int32_t>(c.lv.c[k]);
          scales[k] = static_cast<uint16_t>(c.ls[k]);
        }
        const int32_t dc = static_cast<int32_t>(c.lv.dc);
        ASSERT_EQ(qxviTransformQuantInvAddPred4x4_H264_32s_C1IR(pred.origin(), ps, coeffs, c.withDC ? &dc : nullptr,
                                                                dst.origin(), ds, qp, c.ac, bitDepth,
                                                                c.flat ? nullptr : scales),
                  qxvStatusOk);
        int64_t r[16];
        // Bit 0 decides here, so a flag of 2 adds the DC alone and leaves the levels as they were.
        const bool acSet = (c.ac & 1) != 0;
        expectedAddResidual(c, acSet, r);
        const std::string what =
            "depth " + std::to_string(bitDepth) + " QP " + std::to_string(qp) + " ac " + std::to_string(c.ac);
        for (int k = 0; k < 16; ++k) {
          EXPECT_EQ(dst.at(k % 4, k / 4), ref::clip1(pred.at(k % 4, k / 4) + r[k], bitDepth)) << what << " at " << k;
          EXPECT_EQ(coeffs[k], acSet ? r[k] : c.lv.c[k]) << what << " coefficient " << k;
        }
        EXPECT_TRUE(dst.intact()) << what;
      }
}

TEST(TransformQuantInvAddPred4x4, EightBitSimdMatchesScalarTwin) {
  QXV_SEEDED_RNG(rng);
  // -7 stands for a nonzero flag that is neither 1 nor positive: a kernel testing for ac == 1 or
  // ac > 0 would differ from its twin.
  for (int32_t ac : {0, 1, -7})
    for (const bool withDC : {false, true})
      for (const bool flat : {false, true})
        for (const bool inPlace : {false, true})
          for (int rep = 0; rep < 3; ++rep) {
            // QP 23 and 24 lie on either side of a change of formula: at 23 the product is rounded
            // and shifted right by one, from 24 on it is shifted left by qp / 6 - 4, which is 0 at
            // 24. The third repetition takes a random QP at full coverage.
            const int qp = rep == 0 ? 23 : rep == 1 ? 24 : static_cast<int>(rng.range(0, 51));
            // (prediction or the block in place, levels, DC, destination,
            // level scales).
            const std::vector<TwinArg> args = {inPlace ? twinInOut<uint8_t>(4, 4) : twinIn<uint8_t>(4, 4),
                                               twinInOut<int16_t>(16).packed().mixed(64), twinIn<int16_t>(1).packed(),
                                               twinOut<uint8_t>(4, 4), twinIn<int16_t>(16).packed()};
            // The argument list keeps its five entries in all variants, so the indices stay fixed;
            // an absent DC or scale table is passed as null instead.
            auto run = [=](ownInvAddPred8uKernel* k) {
              return [=](const TwinCall& c) {
                uint8_t* dst = inPlace ? c.p<uint8_t>(0) : c.p<uint8_t>(3);
                // The step has to come from the same argument as the destination pointer, because
                // the sweep gives each plane its own step.
                const int32_t ds = inPlace ? c.s(0) : c.s(3);
                k(c.p<uint8_t>(0), c.s(0), c.p<int16_t>(1), withDC ? c.p<int16_t>(2) : nullptr, dst, ds, qp, ac,
                  flat ? nullptr : c.p<int16_t>(4));
              };
            };
            ASSERT_TRUE(SweepTwins("TransformQuantInvAddPred4x4_16s QP " + std::to_string(qp) + " ac " +
                                       std::to_string(ac) + (withDC ? " DC" : "") + (flat ? " flat" : "") +
                                       (inPlace ? " in place" : ""),
                                   args, run(ownqxviTransformQuantInvAddPred4x4_H264_16s_scalar),
                                   run(ownqxviTransformQuantInvAddPred4x4_H264_16s), rng,
                                   {rep == 2 ? Coverage::Full : Coverage::Quick}));
          }
}

TEST(TransformQuantInvAddPred4x4, HighDepthSimdMatchesScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (int bitDepth = 9; bitDepth <= 14; ++bitDepth)
    for (int32_t ac = 0; ac < 4; ++ac)
      for (const bool withDC : {false, true})
        for (const bool flat : {false, true})
          for (const bool inPlace : {false, true})
            for (const bool narrow : {false, true}) {
            const int qp = static_cast<int>(rng.range(0, 87));
            // (prediction or the block in place, levels, DC, destination,
            // level scales); the steps are unsigned. Narrow blocks hold
            // 16-bit levels and scales below 2^15, whose products the
            // kernel forms from 16-bit halves.
            TwinArg levels = twinInOut<int32_t>(16).packed().mixed(4096);
            TwinArg scales = twinIn<uint16_t>(16).packed();
            // Narrow values fit signed 16-bit halves, and the largest product magnitude, 32768 *
            // 32767, fits 32 bits. A scale of 2^15 or more would turn negative when read as a
            // signed half, so wide blocks need another way to multiply.
            if (narrow) {
              levels.values(-32768, 32767);
              scales.values(0, 32767);
            }
            const std::vector<TwinArg> args = {
                (inPlace ? twinInOut<uint16_t>(4, 4) : twinIn<uint16_t>(4, 4)).positiveSteps(), levels,
                twinIn<int32_t>(1).packed(), twinOut<uint16_t>(4, 4).positiveSteps(), scales};
            auto run = [=](ownInvAddPredHighKernel* k) {
              return [=](const TwinCall& c) {
                uint16_t* dst = inPlace ? c.p<uint16_t>(0) : c.p<uint16_t>(3);
                const int32_t ds = inPlace ? c.s(0) : c.s(3);
                // The casts to unsigned keep the step's value because the planes were restricted
                // to positive steps.
                k(c.p<uint16_t>(0), static_cast<uint32_t>(c.s(0)), c.p<int32_t>(1), withDC ? c.p<int32_t>(2) : nullptr,
                  dst, static_cast<uint32_t>(ds), qp, ac, bitDepth, flat ? nullptr : c.p<uint16_t>(4));
              };
            };
            ASSERT_TRUE(SweepTwins("TransformQuantInvAddPred4x4_32s depth " + std::to_string(bitDepth) + " QP " +
                                       std::to_string(qp) + " ac " + std::to_string(ac) + (withDC ? " DC" : "") +
                                       (flat ? " flat" : "") + (inPlace ? " in place" : "") +
                                       (narrow ? " narrow" : ""),
                                   args, run(ownqxviTransformQuantInvAddPred4x4_H264_32s_scalar),
                                   run(ownqxviTransformQuantInvAddPred4x4_H264_32s), rng, {Coverage::Quick}));
          }
}

// ---------------------------------------------------------------------------
// Boundary values.

// A lone DC level of 1 at QP 24 dequantises to 160 and adds 3, whatever the
// flag says; at QP 21 a level of 1 at a class-a position gives
// (224 + 1) >> 1 = 112 and adds 2. High depth counts only bit 0 of the flag.
TEST(TransformQuantInvAddPred4x4, SmallLevelsAndFlags) {
  // acCountsHigh tells whether the high-depth function treats ac as set; for the 8-bit one any
  // nonzero ac does.
  struct Case {
    int qp;
    int32_t ac;
    int add;
    bool acCountsHigh;
  };
  // At QP 24, 16 * 10 = 160 and (160 + 32) >> 6 = 3. At QP 21, (112 + 32) >> 6 = 2. The last case
  // has flag 2, set for 8 bits and clear for high depth, yet the samples gain 3 in both because a
  // lone DC needs no AC terms.
  const Case cases[] = {{24, 1, 3, true}, {24, 0, 3, false}, {21, 1, 2, true}, {21, 0, 2, false}, {24, 2, 3, false}};
  for (const Case& c : cases) {
    uint8_t pred[16], dst[16];
    int16_t lv[16] = {1};
    // Each sample differs, so a swapped row or column shows, and 115 + 3 stays clear of the clamp.
    for (int k = 0; k < 16; ++k) pred[k] = static_cast<uint8_t>(100 + k);
    ASSERT_EQ(qxviTransformQuantInvAddPred4x4_H264_16s_C1IR(pred, 4, lv, nullptr, dst, 4, c.qp, c.ac, nullptr),
              qxvStatusOk);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(dst[k], pred[k] + c.add) << "QP " << c.qp << " ac " << c.ac;
    // Level 1 starts at 0 and takes the constant residual only if the whole block was written
    // back.
    EXPECT_EQ(lv[1], c.ac ? c.add : 0);
    for (int bitDepth : {9, 12, 14}) {
      uint16_t p16[16], d16[16];
      int32_t lv32[16] = {1};
      for (int k = 0; k < 16; ++k) p16[k] = static_cast<uint16_t>(300 + k);
      ASSERT_EQ(qxviTransformQuantInvAddPred4x4_H264_32s_C1IR(p16, 8, lv32, nullptr, d16, 8, c.qp, c.ac, bitDepth,
                                                              nullptr),
                qxvStatusOk);
      for (int k = 0; k < 16; ++k) EXPECT_EQ(d16[k], p16[k] + c.add) << "depth " << bitDepth;
      // Level 0 is 1 before the call, so it still reads 1 when bit 0 is clear, and 3 or 2 once the
      // residual has replaced it.
      EXPECT_EQ(lv32[0], c.acCountsHigh ? c.add : 1) << "ac " << c.ac << " leaves the levels when clear";
    }
  }
}

// With the flag clear and pDC given, only the DC counts: the levels are
// neither read nor changed; the sum clamps at 0 and at 2^bitDepth - 1. At
// the top of the 16-bit range (DC + 32) >> 6 is 512, not -512.
TEST(TransformQuantInvAddPred4x4, ClampsAndIgnoresLevelsForDcOnly) {
  struct Case {
    int pred, dc, bitDepth, want;
  };
  // DC 640 adds (640 + 32) >> 6 = 10 and -640 adds -608 >> 6 = -10. Predictions 245 and 1013 land
  // exactly on the maximum, 250 and 1020 pass it. A 16-bit wrap of 32736 + 32 would give -512 and
  // clamp to 0 instead of 255.
  const Case cases[] = {{250, 640, 8, 255},  {3, -640, 8, 0},    {1020, 640, 10, 1023}, {3, -640, 10, 0},
                        {245, 640, 8, 255},  {1013, 640, 10, 1023}, {0, 32767, 8, 255},  {0, 32736, 8, 255},
                        {255, -32768, 8, 0}, {100, 32735, 8, 255}};
  for (const Case& c : cases) {
    if (c.bitDepth == 8) {
      uint8_t pred[16], dst[16];
      int16_t lv[16];
      for (int k = 0; k < 16; ++k) {
        pred[k] = static_cast<uint8_t>(c.pred);
        // A value that would show in the output if a level leaked into the sum, and that makes any
        // write to the levels visible.
        lv[k] = 9999;
      }
      const int16_t dc = static_cast<int16_t>(c.dc);
      // QP 10 does not affect the result, since the external DC is already dequantised and the
      // flag is 0.
      ASSERT_EQ(qxviTransformQuantInvAddPred4x4_H264_16s_C1IR(pred, 4, lv, &dc, dst, 4, 10, 0, nullptr), qxvStatusOk);
      for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(dst[k], c.want);
        EXPECT_EQ(lv[k], 9999);
      }
    } else {
      uint16_t pred[16], dst[16];
      int32_t lv[16];
      for (int k = 0; k < 16; ++k) {
        pred[k] = static_cast<uint16_t>(c.pred);
        lv[k] = 9999;
      }
      const int32_t dc = c.dc;
      ASSERT_EQ(qxviTransformQuantInvAddPred4x4_H264_32s_C1IR(pred, 8, lv, &dc, dst, 8, 10, 0, c.bitDepth, nullptr),
                qxvStatusOk);
      for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(dst[k], c.want);
        EXPECT_EQ(lv[k], 9999);
      }
    }
  }
}

// At the top of the 14-bit range the DC term (dc + 32) >> 6 reaches 32768:
// it stays a 32-bit value, and prediction + 32768 saturates to 32767 and
// clips to 16383, with the flag clear exactly as with it set (where the
// transform path gives the same residual); -2^21 clips to 0.
TEST(TransformQuantInvAddPred4x4, HighDepthDcTermKeptInThirtyTwoBits) {
  struct Case {
    int32_t dc;
    int pred, want;
  };
  // 2097120 is the smallest DC giving 32768, and 2097088 gives 32767. Kept in 16 bits, 32768 would
  // become -32768 and clip to 0 instead of 16383. The 64000 rows add 1000 and -1000 without
  // clipping, so they show the exact value.
  const Case cases[] = {{2097120, 100, 16383}, {2097151, 0, 16383},  {2097088, 0, 16383},
                        {-2097152, 16383, 0}, {64000, 100, 1100},     {-64000, 16383, 15383}};
  for (const Case& c : cases)
    for (int32_t ac : {0, 1})
      for (auto kernel : {ownqxviTransformQuantInvAddPred4x4_H264_32s, ownqxviTransformQuantInvAddPred4x4_H264_32s_scalar}) {
        uint16_t pred[16], dst[16];
        // The levels are zero, so setting the flag adds no AC terms and both paths must agree.
        // They are built anew for each call because a set flag overwrites them with the residual.
        int32_t lv[16] = {};
        for (uint16_t& p : pred) p = static_cast<uint16_t>(c.pred);
        kernel(pred, 8, lv, &c.dc, dst, 8, 30, ac, 14, nullptr);
        for (int k = 0; k < 16; ++k) EXPECT_EQ(dst[k], c.want) << "dc " << c.dc << " ac " << ac;
      }
}

// ---------------------------------------------------------------------------
// Argument checks.

TEST(TransformResidual4x4Inv, NullPointersAreRefused) {
  int16_t a16[16] = {5}, b16[16] = {7};
  int32_t a32[16] = {5}, b32[16] = {7};
  EXPECT_EQ(qxviTransformResidual4x4Inv_H264_16s_C1(nullptr, b16), qxvStatusMissingPointer);
  EXPECT_EQ(qxviTransformResidual4x4Inv_H264_16s_C1(a16, nullptr), qxvStatusMissingPointer);
  EXPECT_EQ(qxviTransformResidual4x4Inv_H264_32s_C1(nullptr, b32), qxvStatusMissingPointer);
  EXPECT_EQ(qxviTransformResidual4x4Inv_H264_32s_C1(a32, nullptr), qxvStatusMissingPointer);
  // The destination keeps its marker when the source is null, so the pointers are checked before
  // anything is stored.
  EXPECT_EQ(b16[0], 7);
  EXPECT_EQ(b32[0], 7);
}

TEST(TransformQuantInvAddPred4x4, ChecksInOrderAndWritesNothingOnRefusal) {
  // The three booleans say which pointers are passed. bitDepth reaches the high-depth call alone,
  // which is why a bad depth leaves status8 at Ok.
  struct Case {
    const char* name;
    bool pred, coeffs, dst;
    int32_t qp, bitDepth;
    qxvStatus status8, status16;
  };
  // Rows with two bad arguments fix the order: a null pointer is reported ahead of a bad QP or
  // depth. QP 52 and 87 separate the limits, 51 for 8 bits and 87 for high depth, the latter
  // accepted even at depth 10.
  const Case cases[] = {
      {"null pPred", false, true, true, 10, 10, qxvStatusMissingPointer, qxvStatusMissingPointer},
      {"null pSrcDst", true, false, true, 10, 10, qxvStatusMissingPointer, qxvStatusMissingPointer},
      {"null pDst", true, true, false, 10, 10, qxvStatusMissingPointer, qxvStatusMissingPointer},
      {"null before QP", true, true, false, 99, 10, qxvStatusMissingPointer, qxvStatusMissingPointer},
      {"null before depth", false, true, true, 10, 15, qxvStatusMissingPointer, qxvStatusMissingPointer},
      {"QP -1", true, true, true, -1, 10, qxvStatusRangeViolation, qxvStatusRangeViolation},
      {"QP 52", true, true, true, 52, 10, qxvStatusRangeViolation, qxvStatusOk},
      {"QP 87", true, true, true, 87, 10, qxvStatusRangeViolation, qxvStatusOk},
      {"QP 88", true, true, true, 88, 10, qxvStatusRangeViolation, qxvStatusRangeViolation},
      {"depth 8", true, true, true, 10, 8, qxvStatusOk, qxvStatusRangeViolation},
      {"depth 15", true, true, true, 10, 15, qxvStatusOk, qxvStatusRangeViolation},
      {"depth 9", true, true, true, 51, 9, qxvStatusOk, qxvStatusOk},
  };
  for (const Case& c : cases) {
    uint8_t pred8[16] = {}, dst8[16];
    int16_t lv16[16];
    uint16_t pred16[16] = {}, dst16[16];
    int32_t lv32[16];
    for (int k = 0; k < 16; ++k) {
      dst8[k] = 0xA5;
      dst16[k] = 0xA5A5;
      lv16[k] = 3;
      lv32[k] = 3;
    }
    // The DC pointer and scale table are null in each case, including those that return Ok, so
    // these two are optional. The flag is 1, so an accepted call would also write the levels.
    const qxvStatus s8 = qxviTransformQuantInvAddPred4x4_H264_16s_C1IR(
        c.pred ? pred8 : nullptr, 4, c.coeffs ? lv16 : nullptr, nullptr, c.dst ? dst8 : nullptr, 4, c.qp, 1, nullptr);
    const qxvStatus s16 = qxviTransformQuantInvAddPred4x4_H264_32s_C1IR(
        c.pred ? pred16 : nullptr, 8, c.coeffs ? lv32 : nullptr, nullptr, c.dst ? dst16 : nullptr, 8, c.qp, 1,
        c.bitDepth, nullptr);
    EXPECT_EQ(s8, c.status8) << c.name;
    EXPECT_EQ(s16, c.status16) << c.name;
    for (int k = 0; k < 16; ++k) {
      // Contents are compared only after a refusal; an accepted call is expected to change them.
      if (s8 != qxvStatusOk) {
        EXPECT_EQ(dst8[k], 0xA5) << c.name;
        EXPECT_EQ(lv16[k], 3) << c.name;
      }
      if (s16 != qxvStatusOk) {
        EXPECT_EQ(dst16[k], 0xA5A5) << c.name;
        EXPECT_EQ(lv32[k], 3) << c.name;
      }
    }
  }
}

}  // namespace
