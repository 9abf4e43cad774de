// DC transforms of the reconstructions: SIMD against scalar twins inside
// guarded buffers over every scale and shift the reconstructions pass and
// the contract's extremes; against the standard's chroma and luma DC
// equations (8.5.11, 8.5.10) at every QP; hand-worked saturation cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "h264/entropy/h264_tables.h"
#include "h264/recon/luma_residual.h"
#include "h264/recon/recon_dc.h"
#include "support/h264_recon_ref.h"
#include "support/h264_ref_forward.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using qxvtest::Rng;
using qxvtest::TwinCall;
namespace ref = qxvtest::h264ref;

// Shared by every sweep of the twin test, which already multiplies the kernels by many scales,
// shifts and QPs.
const qxvtest::TwinOptions kQuick{qxvtest::Coverage::Quick, {}, 0};

// Each sweep hands the scalar kernel first and the SIMD one second, both working in place on a
// single buffer of 4 (chroma) or 16 (luma) values. Only their agreement is asked here; correct
// values are checked by the two tests below.
TEST(ReconDC, SimdMatchesScalarTwins) {
  QXV_SEEDED_RNG(rng);
  const auto chroma = qxvtest::twinInOut<int16_t>(4).packed();
  const auto luma = qxvtest::twinInOut<int16_t>(16).packed();
  // 0x12345 is 74565, more than 16 bits hold, so the twins must also agree on how they treat a
  // scale that wide.
  for (int32_t scale : {10, 1152, 3584, 32767, -32768, 0x12345})
    EXPECT_TRUE(qxvtest::SweepTwins(
        "ChromaDC2x2 scale " + std::to_string(scale), {chroma},
        [=](const TwinCall& c) { ownqxviTransformDequantChromaDC2x2_H264_scalar(c.p<int16_t>(0), scale); },
        [=](const TwinCall& c) { ownqxviTransformDequantChromaDC2x2_H264(c.p<int16_t>(0), scale); }, rng, kQuick));
  // q stands for QP / 6, which reaches 8 at QP 51.
  for (int q = 0; q <= 8; ++q)
    for (int32_t scale : {160, 288 * 16, 32767}) {
      // At most one of the two shifts is nonzero: q = 8 gives l = 3, r = 0, q = 2 gives l = 0, r =
      // 3, and q = 5 gives none.
      const int32_t l = q > 5 ? q - 5 : 0, r = q > 5 ? 0 : 5 - q;
      // The first element must spell out its pair type, because the loop deduces the type of the
      // bare braces from it.
      for (const auto& lr : {std::pair<int32_t, int32_t>{l, r}, {15, 0}, {0, 31}})
        EXPECT_TRUE(qxvtest::SweepTwins(
            "ChromaDC2x2Shift scale " + std::to_string(scale) + " << " + std::to_string(lr.first) + " >> " +
                std::to_string(lr.second),
            {chroma},
            [=](const TwinCall& c) {
              ownqxviTransformDequantChromaDC2x2Shift_H264_scalar(c.p<int16_t>(0), scale, lr.first, lr.second);
            },
            [=](const TwinCall& c) {
              ownqxviTransformDequantChromaDC2x2Shift_H264(c.p<int16_t>(0), scale, lr.first, lr.second);
            },
            rng, kQuick));
    }
  // Steps of 3 visit two QPs for each value of QP / 6, up to and including 51.
  for (int qp = 0; qp < 52; qp += 3) {
    // The code equals the right shift left over from the standard's 6 - QP / 6 once the flat
    // weight 16 (four bits) is divided out: 2, then 1, then 0.
    const int32_t scale = qxvH264LumaDCScale[qp], code = qp < 6 ? 2 : qp < 12 ? 1 : 0;
    EXPECT_TRUE(qxvtest::SweepTwins(
        "LumaDC4x4 QP " + std::to_string(qp), {luma},
        [=](const TwinCall& c) { ownqxviTransformDequantLumaDC4x4_H264_scalar(c.p<int16_t>(0), scale, code); },
        [=](const TwinCall& c) { ownqxviTransformDequantLumaDC4x4_H264(c.p<int16_t>(0), scale, code); }, rng, kQuick));
    // The triple of the 8x8 blocks serves here because the standard scales luma DC by the same
    // rule: a rounded right shift by 6 - QP / 6 below QP 36, a left shift by QP / 6 - 6 from there
    // on.
    const ownDequantTriple_H264 t = ownTriple8x8_H264(static_cast<uint32_t>(qp));
    for (int32_t ls : {16 * 10, 255 * 18, 32767})
      EXPECT_TRUE(qxvtest::SweepTwins(
          "LumaDC4x4Shift QP " + std::to_string(qp) + " scale " + std::to_string(ls), {luma},
          [=](const TwinCall& c) {
            ownqxviTransformDequantLumaDC4x4Shift_H264_scalar(c.p<int16_t>(0), ls, t.round, t.shift, t.lshift);
          },
          [=](const TwinCall& c) {
            ownqxviTransformDequantLumaDC4x4Shift_H264(c.p<int16_t>(0), ls, t.round, t.shift, t.lshift);
          },
          rng, kQuick));
  }
  // Synthetic triples with a negative scale: a large round with shift 31, a left shift of 31
  // alone, and a negative round with both shifts at once.
  for (const ownDequantTriple_H264 t : {ownDequantTriple_H264{32767, 31, 0}, {0, 0, 31}, {-1, 3, 2}})
    EXPECT_TRUE(qxvtest::SweepTwins(
        "LumaDC4x4Shift extremes", {luma},
        [=](const TwinCall& c) {
          ownqxviTransformDequantLumaDC4x4Shift_H264_scalar(c.p<int16_t>(0), -7, t.round, t.shift, t.lshift);
        },
        [=](const TwinCall& c) {
          ownqxviTransformDequantLumaDC4x4Shift_H264(c.p<int16_t>(0), -7, t.round, t.shift, t.lshift);
        },
        rng, kQuick));
}

// Levels whose transform and scaling stay within 16 bits.
std::vector<int16_t> dcLevels(Rng& rng, int n, int64_t limit) {
  std::vector<int16_t> v(static_cast<size_t>(n));
  // The limit itself must fit int16_t, or the cast would change the level. A limit of 0 gives an
  // all-zero block.
  for (int16_t& x : v) x = static_cast<int16_t>(rng.coin() ? rng.range(-limit, limit) : 0);
  return v;
}

// In range, the kernels compute the standard's DC values: chroma (8.5.11,
// ((f LS) << q) >> 5) with the built-in scale or with caller scales and the
// shifts (q - 5 or 5 - q) the reconstructions pass; luma (8.5.10).
TEST(ReconDC, KernelsMatchTheStandardAtEveryQp) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp < 52; ++qp)
    for (int rep = 0; rep < 20; ++rep) {
      const int q = qp / 6;
      // Odd repetitions take the flat weight, even ones draw another, so that the caller scale
      // ls00 usually differs from flat00.
      const int weight = rep % 2 ? 16 : static_cast<int>(rng.range(4, 100));
      const int64_t ls00 = ref::levelScale4x4(qp % 6, 0, 0, weight), flat00 = ref::levelScale4x4(qp % 6, 0, 0);
      for (auto* k : {ownqxviTransformDequantChromaDC2x2_H264, ownqxviTransformDequantChromaDC2x2_H264_scalar}) {
        // |f| * LS * 2^q / 32 below 2^15 keeps everything in range.
        const std::vector<int16_t> c = dcLevels(rng, 4, 32767 * 32 / (4 * flat00 << q));
        int16_t d[4];
        std::copy(c.begin(), c.end(), d);
        // With LS = 16 v, ((f LS) << q) >> 5 is f (v << q) >> 1, so this kernel needs one scale
        // per QP and no shifts: at QP 51 the scale is 14 << 8 = 3584.
        k(d, qxvH264DequantScale[qp][0]);
        int64_t want[4];
        ref::chromaDC420(ref::widen(c).data(), qp, flat00, want);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d[i], want[i]) << "chroma QP " << qp;
      }
      for (auto* k :
           {ownqxviTransformDequantChromaDC2x2Shift_H264, ownqxviTransformDequantChromaDC2x2Shift_H264_scalar}) {
        // The 4 in the divisor counts the levels summed into each f. At QP 0 with weight 16 the
        // limit is 1048544 / 640 = 1638.
        const std::vector<int16_t> c = dcLevels(rng, 4, 32767 * 32 / (4 * ls00 << q));
        int16_t d[4];
        std::copy(c.begin(), c.end(), d);
        // Merging the two shifts loses nothing: for q below 5, shifting left by q and right by 5
        // gives the same floor as one right shift by 5 - q, for negative products too.
        k(d, static_cast<int32_t>(ls00), q > 5 ? q - 5 : 0, q > 5 ? 0 : 5 - q);
        int64_t want[4];
        ref::chromaDC420(ref::widen(c).data(), qp, ls00, want);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d[i], want[i]) << "chroma caller scale QP " << qp;
      }
      const int64_t unit = ls00 << (q > 6 ? q - 6 : 0);  // |dc| <= 16 |c| unit
      for (bool shiftForm : {false, true})
        for (bool twin : {false, true}) {
          // The bound holds before any right shift, so the products fit 16 bits as well. At QP 0
          // with scale 160 the limit is 32767 / 2560 = 12, and 16 * 12 * 160 = 30720.
          const std::vector<int16_t> c =
              dcLevels(rng, 16, 32767 / (16 * (shiftForm ? unit : flat00 << (q > 6 ? q - 6 : 0))));
          int16_t d[16];
          // The kernels overwrite their input, so c stays untouched for the reference.
          std::copy(c.begin(), c.end(), d);
          int64_t want[16];
          if (shiftForm) {
            const ownDequantTriple_H264 t = ownTriple8x8_H264(static_cast<uint32_t>(qp));
            (twin ? ownqxviTransformDequantLumaDC4x4Shift_H264_scalar : ownqxviTransformDequantLumaDC4x4Shift_H264)(
                d, static_cast<int32_t>(ls00), t.round, t.shift, t.lshift);
            ref::lumaDC(ref::widen(c).data(), qp, ls00, want);
          } else {
            (twin ? ownqxviTransformDequantLumaDC4x4_H264_scalar : ownqxviTransformDequantLumaDC4x4_H264)(
                d, qxvH264LumaDCScale[qp],
                qp < 6    ? 2
                : qp < 12 ? 1
                          : 0);
            ref::lumaDC(ref::widen(c).data(), qp, flat00, want);
          }
          for (int i = 0; i < 16; ++i) EXPECT_EQ(d[i], want[i]) << "luma QP " << qp << (shiftForm ? " shifts" : "");
        }
    }
}

// Hand-worked: the built-in chroma rule sums its products in 32 bits and
// saturates only the result; the shift rule saturates the second stage.
TEST(ReconDC, HandWorkedSaturation) {
  for (auto* k : {ownqxviTransformDequantChromaDC2x2_H264, ownqxviTransformDequantChromaDC2x2_H264_scalar}) {
    // a = (32767, 32767, 32767, 32767): F00 = F10 = 2 * 32767 * 2, halved
    // 65534 -> 32767; F01 = F11 = 0.
    int16_t d[4] = {32767, 32767, 0, 0};
    // The sum 131068 would wrap to -4 in 16 bits; a result of 32767 shows it is held wider. Index
    // 2 is the first row minus the zero second row, hence equal to index 0.
    k(d, 2);
    EXPECT_EQ(d[0], 32767);
    EXPECT_EQ(d[1], 0);
    EXPECT_EQ(d[2], 32767);
    EXPECT_EQ(d[3], 0);
  }
  for (auto* k : {ownqxviTransformDequantChromaDC2x2Shift_H264, ownqxviTransformDequantChromaDC2x2Shift_H264_scalar}) {
    // f00 = sat(32767 + 32767) = 32767; times 3 = 98301 >> 1 = 49150 ->
    // 32767; << 1 in 16 bits: -2.
    int16_t d[4] = {32767, 32767, 0, 0};
    // Setting both shifts exposes their order: the right shift and the saturation come first, and
    // the final left shift wraps. Had it saturated, the result would be 32767.
    k(d, 3, 1, 1);
    EXPECT_EQ(d[0], -2);
    EXPECT_EQ(d[1], 0);
  }
  for (auto* k : {ownqxviTransformDequantLumaDC4x4_H264, ownqxviTransformDequantLumaDC4x4_H264_scalar}) {
    // A lone 40 spreads to all 16 values; at QP 51 (scale 896, code 0)
    // 40 * 896 = 35840 saturates to 32767.
    int16_t d[16] = {40};
    // The largest level that would pass unsaturated here is 36, as 36 * 896 = 32256.
    k(d, qxvH264LumaDCScale[51], 0);
    for (int16_t v : d) EXPECT_EQ(v, 32767);
  }
  for (auto* k : {ownqxviTransformDequantLumaDC4x4Shift_H264, ownqxviTransformDequantLumaDC4x4Shift_H264_scalar}) {
    // QP 42 with scale 16: lshift 1, -4 * 16 << 1 = -128 everywhere.
    int16_t d[16] = {-4};
    // QP / 6 is 7 here, so the left shift is 7 - 6 = 1.
    const ownDequantTriple_H264 t = ownTriple8x8_H264(42);
    k(d, 16, t.round, t.shift, t.lshift);
    for (int16_t v : d) EXPECT_EQ(v, -128);
  }
}

}  // namespace
