// AVS forward transform and quantisation: the kernel against its scalar
// twin; the export against the formulas (exact 64-bit transform and
// quantisation) at every QP, intra and inter; hand-worked blocks; in place;
// products beyond 32 bits; the checks.
#include "avs/transform_quant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/avs_ref.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
namespace ref = qxvtest::avsref;
using qxvtest::Rng;

// The scalar kernel is the reference. The limit of 32767 goes far beyond the residuals of 8-bit
// video, so the two must also agree at the extremes of the 16-bit input.
TEST(TransformQuantAVS, KernelMatchesTwin) {
  QXV_SEEDED_RNG(rng);
  for (const uint32_t qp : {0u, 10u, 25u, 40u, 63u})
    for (const int32_t intra : {0, 1})
      for (const int64_t lim : {int64_t(255), int64_t(32767)}) {
        // Binds the QP and the intra flag, leaving a call that takes only the swept buffers: 0 is
        // the residual, 1 the levels, 2 the count. The inner lambda captures by value because it
        // outlives the parameter k.
        auto run = [&](ownTransformQuant8x8FwdAVSKernel* k) {
          return [=](const TwinCall& c) { k(c.p<int16_t>(0), c.p<int16_t>(1), c.p<uint32_t>(2), qp, intra); };
        };
        const std::vector<TwinArg> args = {twinIn<int16_t>(64).packed().values(-lim, lim).mixed(4),
                                           twinOut<int16_t>(64).packed(), twinOut<uint32_t>(1).packed()};
        ASSERT_TRUE(SweepTwins("QP " + std::to_string(qp) + " intra " + std::to_string(intra) + " up to " +
                                   std::to_string(lim),
                               args, run(ownqxviTransformQuant8x8Fwd_AVS_scalar), run(ownqxviTransformQuant8x8Fwd_AVS),
                               rng));
      }
}

TEST(TransformQuantAVS, MatchesFormulasAtEveryQP) {
  QXV_SEEDED_RNG(rng);
  // The intra values include 7 because any nonzero flag must act as intra, which is how the
  // reference call below translates it.
  for (uint32_t qp = 0; qp < 64; ++qp)
    for (const int32_t intra : {0, 1, 7})
      for (int rep = 0; rep < 30; ++rep) {
        std::vector<int16_t> res(64), got(64), want(64);
        // Cycles through full-range, moderate and very small residuals; the small ones put many
        // levels close to the point where they become zero.
        const int lim = rep % 3 == 0 ? 255 : rep % 3 == 1 ? 20 : 3;
        for (int16_t& v : res) v = rng.value<int16_t>(int16_t(-lim), int16_t(lim));
        // Replaces one random block per setting by a flat one at either end of the residual range,
        // which puts the largest possible sum into the DC.
        if (rep == 4) std::fill(res.begin(), res.end(), int16_t(rng.coin() ? 255 : -255));
        // 99 is no possible count for 64 levels, so a count that is never written cannot pass.
        uint32_t n = 99, wantN = 0;
        ASSERT_EQ(qxviTransformQuant8x8Fwd_AVS_16s_C1(res.data(), got.data(), &n, qp, intra), qxvStatusOk);
        ref::transformQuant(res.data(), want.data(), &wantN, static_cast<int>(qp), intra != 0);
        ASSERT_EQ(got, want) << "QP " << qp << " intra " << intra;
        ASSERT_EQ(n, wantN);
        // In place gives the same levels and count.
        std::vector<int16_t> inPlace = res;
        uint32_t n2 = 99;
        ASSERT_EQ(qxviTransformQuant8x8Fwd_AVS_16s_C1(inPlace.data(), inPlace.data(), &n2, qp, intra), qxvStatusOk);
        ASSERT_EQ(inPlace, want);
        ASSERT_EQ(n2, wantN);
      }
}

TEST(TransformQuantAVS, HandWorkedBlocks) {
  struct Case {
    const char* what;
    int16_t flat;  // flat residual, or the single residual at (0, 0) when single
    bool single;
    uint32_t qp;
    int32_t intra;
    int16_t dc;
    uint32_t count;
  };
  // At QP 0 a flat residual v gives a DC level of 8v: 10 gives 80, -128 gives -1024 and 255 gives
  // 2040. The two rows at QP 25 differ only in the intra flag, and that alone decides between a
  // level of 1 and none.
  const Case cases[] = {
      {"all zero", 0, false, 0, 1, 0, 0},
      {"flat 10, QP 0, intra: DC 80", 10, false, 0, 1, 80, 1},
      {"flat 1, QP 25, intra: DC 1", 1, false, 25, 1, 1, 1},
      {"flat 1, QP 25, inter: nothing", 1, false, 25, 0, 0, 0},
      {"flat -128, QP 0, intra", -128, false, 0, 1, -1024, 1},
      {"flat 255, QP 0, intra", 255, false, 0, 1, 2040, 1},
      {"single 100, QP 10, inter", 100, true, 10, 0, 5, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The levels start as 0x1234, so zero levels have to be written and not just left alone.
    std::vector<int16_t> res(64, c.single ? 0 : c.flat), lv(64, 0x1234);
    if (c.single) res[0] = c.flat;
    uint32_t n = 99;
    ASSERT_EQ(qxviTransformQuant8x8Fwd_AVS_16s_C1(res.data(), lv.data(), &n, c.qp, c.intra), qxvStatusOk);
    EXPECT_EQ(lv[0], c.dc);
    EXPECT_EQ(n, c.count);
    // A flat block has no variation, so everything except the DC must be zero.
    if (!c.single) {
      for (int i = 1; i < 64; ++i) EXPECT_EQ(lv[i], 0) << i;
    }
    if (c.single) {
      // Only the first two rows are spelled out; the expected count covers the far end of the
      // block.
      const int16_t row0[8] = {5, 7, 7, 6, 5, 4, 2, 1}, row1[8] = {7, 11, 10, 9, 7, 6, 4, 2};
      for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(lv[j], row0[j]) << j;
        EXPECT_EQ(lv[8 + j], row1[j]) << j;
      }
      // The count is the last nonzero zigzag index plus one, so a level at index 60 explains the
      // expected 61.
      EXPECT_NE(lv[8 * 5 + 7], 0);  // zigzag index 60
    }
  }
}

TEST(TransformQuantAVS, ProductsBeyondThirtyTwoBits) {
  // Row 0 of 3276 (outside -255..255): the vertical pass still fits 16 bits
  // (10 * 3276 = 32760), Z[0][0] = 8 * 8 * 3276 = 209664 and |Z| N =
  // 209664 * 32768 exceeds 32 bits. t = 104832, DC level at QP 0 intra =
  // (104832 * 16384 + 84560) >> 19 = 3276.
  std::vector<int16_t> res(64, 0), lv(64), want(64);
  // Only row 0 is set, so each column sums to 3276 alone and the vertical DC stays at 8 * 3276 =
  // 26208.
  for (int c = 0; c < 8; ++c) res[c] = 3276;
  uint32_t n = 0, wantN = 0;
  // The product is 6870269952. Kept in 32 bits it would wrap to 2575302656 and give a wrong level.
  ASSERT_EQ(qxviTransformQuant8x8Fwd_AVS_16s_C1(res.data(), lv.data(), &n, 0, 1), qxvStatusOk);
  EXPECT_EQ(lv[0], 3276);
  // The hand-worked DC pins one value; the 64-bit reference covers the remaining levels and the
  // count.
  ref::transformQuant(res.data(), want.data(), &wantN, 0, true);
  EXPECT_EQ(lv, want);
  EXPECT_EQ(n, wantN);
}

TEST(TransformQuantAVS, Checks) {
  std::vector<int16_t> res(64, 1), lv(64, 7);
  uint32_t n = 99;
  EXPECT_EQ(qxviTransformQuant8x8Fwd_AVS_16s_C1(nullptr, lv.data(), &n, 0, 1), qxvStatusMissingPointer);
  EXPECT_EQ(qxviTransformQuant8x8Fwd_AVS_16s_C1(res.data(), nullptr, &n, 0, 1), qxvStatusMissingPointer);
  EXPECT_EQ(qxviTransformQuant8x8Fwd_AVS_16s_C1(res.data(), lv.data(), nullptr, 0, 1), qxvStatusMissingPointer);
  // Null pointer and bad QP together: the pointer error wins, so pointers are checked first.
  EXPECT_EQ(qxviTransformQuant8x8Fwd_AVS_16s_C1(nullptr, lv.data(), &n, 64, 1), qxvStatusMissingPointer);
  EXPECT_EQ(qxviTransformQuant8x8Fwd_AVS_16s_C1(res.data(), lv.data(), &n, 64, 1), qxvStatusInvalidArgument);
  EXPECT_EQ(qxviTransformQuant8x8Fwd_AVS_16s_C1(res.data(), lv.data(), &n, 0xFFFFFFFFu, 1), qxvStatusInvalidArgument);
  // Has to come before the accepted call below, which writes both: none of the refused calls may
  // have touched the count or the levels.
  EXPECT_EQ(n, 99u);
  EXPECT_EQ(lv, std::vector<int16_t>(64, 7));
  // 63 is the largest accepted QP.
  EXPECT_EQ(qxviTransformQuant8x8Fwd_AVS_16s_C1(res.data(), lv.data(), &n, 63, 1), qxvStatusOk);
}

}  // namespace
