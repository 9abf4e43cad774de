// AVS dequantise-transform-add: the three kernels against their scalar
// twins at every QP; the dispatcher against the exact computation (64-bit
// dequantisation, rows, columns, clamped add) at every QP on blocks whose
// intermediates fit 16 bits, through every path a block may take;
// hand-worked blocks, among them where the paths part beyond 16 bits.
#include "avs/dequant_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/avs_ref.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
namespace ref = qxvtest::avsref;
using qxvtest::Rng;

const char* const kSlotNames[3] = {"DC", "Sparse", "Full"};

TEST(DequantTransformAVS, KernelsMatchTwinsAtEveryQP) {
  QXV_SEEDED_RNG(rng);
  for (int slot = 0; slot < 3; ++slot)
    for (int qp = 0; qp < 64; ++qp) {
      const ownAvsScaleShift q = DequantScaleShift_AVS[qp];
      auto run = [&](ownDequantTransformAddAVSKernel* k) {
        return [=](const TwinCall& c) { k(c.p<uint8_t>(1), c.s(1), c.p<int16_t>(0), q.scale, q.shift); };
      };
      for (const int64_t lim : {int64_t(1) << (q.shift - 3), int64_t(32767)}) {
        const std::vector<TwinArg> args = {twinIn<int16_t>(64).packed().values(-lim, lim).mixed(8),
                                           twinInOut<uint8_t>(8, 8)};
        ASSERT_TRUE(SweepTwins(std::string(kSlotNames[slot]) + " QP " + std::to_string(qp) + " up to " +
                                   std::to_string(lim),
                               args, run(DequantTransformAddTable_AVS_scalar[slot]),
                               run(DequantTransformAddTable_AVS[slot]), rng,
                               TwinOptions(qp % 16 == 0 && lim == 32767 ? Coverage::Full : Coverage::Quick)));
      }
    }
}

// Random levels confined to the first n zigzag positions, small enough for
// 16-bit intermediates at qp (drawn until the exact model says so).
std::vector<int16_t> fittingBlock(Rng& rng, int qp, int n) {
  const int shift = ref::dequantShift(qp);
  for (int tries = 0;; ++tries) {
    std::vector<int16_t> c(64, 0);
    const int64_t bound = std::max<int64_t>(1, (int64_t(1) << (shift - 2)) >> std::min(tries / 4, 40));
    for (int s = 0; s < n; ++s)
      if (s == 0 || rng.coin()) c[ref::kZigzag[s]] = rng.value<int16_t>(int16_t(-bound), int16_t(bound));
    if (ref::fitsSixteenBits(c.data(), qp)) return c;
  }
}

TEST(DequantTransformAVS, EveryPathIsExactWithinSixteenBits) {
  QXV_SEEDED_RNG(rng);
  for (int qp = 0; qp < 64; ++qp)
    for (int rep = 0; rep < 40; ++rep) {
      SCOPED_TRACE("QP " + std::to_string(qp) + " rep " + std::to_string(rep));
      // DC-only, sparse and full blocks; each through every count that may
      // select a path for it.
      const int n = rep % 3 == 0 ? 1 : rep % 3 == 1 ? static_cast<int>(rng.range(2, 10)) : 64;
      const std::vector<int16_t> c = fittingBlock(rng, qp, n);
      std::vector<uint8_t> pred(8 * 8);
      for (uint8_t& v : pred) v = rng.value<uint8_t>(0, 255);
      std::vector<uint8_t> want = pred;
      ref::dequantTransformAdd(c.data(), want.data(), 8, qp);
      std::vector<uint32_t> counts = {64, 0, 11, 63};
      if (n <= 10) counts.insert(counts.end(), {static_cast<uint32_t>(std::max(n, 2)), 10});
      if (n == 1) counts.push_back(1);
      for (const uint32_t count : counts) {
        std::vector<uint8_t> got = pred;
        ownqxviDequantTransformAdd8x8_AVS(c.data(), got.data(), 8, count, static_cast<uint32_t>(qp));
        ASSERT_EQ(got, want) << "count " << count;
      }
    }
}

struct Case {
  const char* what;
  std::vector<std::pair<int, int16_t>> levels;  // raster index, level
  uint32_t qp, count;
  uint8_t pred;
  std::vector<std::pair<int, int>> samples;  // raster index, expected sample (-1: all samples)
};

TEST(DequantTransformAVS, HandWorkedBlocks) {
  const std::vector<Case> cases = {
      // d = (8 * 32768 + 8192) >> 14 = 16, v = (128 + 64) >> 7 = 1.
      {"DC 8 at QP 0", {{0, 8}}, 0, 1, 100, {{-1, 101}}},
      {"DC -8 at QP 0", {{0, -8}}, 0, 1, 100, {{-1, 99}}},
      {"DC 3 at QP 0: d 6, v 0", {{0, 3}}, 0, 1, 100, {{-1, 100}}},
      {"DC 4 at QP 0: d 8, v 1", {{0, 4}}, 0, 1, 100, {{-1, 101}}},
      {"DC 4 at QP 0, full path", {{0, 4}}, 0, 64, 100, {{-1, 101}}},
      {"DC 4 at QP 0, sparse path", {{0, 4}}, 0, 5, 100, {{-1, 101}}},
      {"sparse path ignores levels outside rows/columns 0-3", {{0, 4}, {4, 900}, {36, -900}}, 0, 7, 100, {{-1, 101}}},
      {"empty block, count 0", {}, 0, 0, 77, {{-1, 77}}},
      // 250 + 10 clamps to 255 and 3 - 10 to 0: DC 80 at QP 0 gives
      // d = 160, v = (1280 + 64) >> 7 = 10.
      {"clamp high", {{0, 80}}, 0, 1, 250, {{-1, 255}}},
      {"clamp low", {{0, -80}}, 0, 1, 3, {{-1, 0}}},
      // QP 16 (shift 13) has scale 65535: d = (64 * 65535 + 4096) >> 13 = 512,
      // v = (4096 + 64) >> 7 = 32.
      {"QP 16 scale 65535", {{0, 64}}, 16, 1, 0, {{-1, 32}}},
      // QP 32 (shift 11): d = (16 * 65535 + 1024) >> 11 = 512.
      {"QP 32 scale 65535", {{0, 16}}, 32, 64, 0, {{-1, 32}}},
      // QP 40 (shift 10): d = (8 * 65535 + 512) >> 10 = 512.
      {"QP 40 scale 65535", {{0, 8}}, 40, 5, 0, {{-1, 32}}},
      // QP 48 (shift 9): d = (4 * 65535 + 256) >> 9 = 512.
      {"QP 48 scale 65535", {{0, 4}}, 48, 1, 0, {{-1, 32}}},
      // Beyond 16 bits: row 0 holds d0 = 4200 and d2 = -3360 (levels 2100
      // and -1680 at QP 0). Exactly, row sample 1 is (33600 - 13440 + 4) >> 3
      // = 2520 and v = (8 * 2520 + 64) >> 7 = 158 in every row; sample 0 is
      // 0. The full kernel's butterfly keeps 4 d0 + 2 = 16802 and 5 d2 =
      // -16800 apart and is exact at those samples. The sparse kernel forms
      // 8 d0 = 33600 as a 16-bit product (-31936): sample 1 becomes
      // (4 - 31936 - 13440 -> -32768) >> 3 = -4096 and v = (64 - 32768) >> 7
      // = -256; sample 0 becomes (4 - 31936 + 31936) >> 3 = 0.
      {"beyond 16 bits: full", {{0, 2100}, {2, -1680}}, 0, 64, 50, {{0, 50}, {1, 208}, {57, 208}, {63, 50}}},
      {"beyond 16 bits: sparse", {{0, 2100}, {2, -1680}}, 0, 3, 50, {{0, 50}, {1, 0}, {57, 0}}},
      // The DC kernel saturates 8d + 64 only where |v| exceeds 255, which
      // the clamp hides: a lone 2100 gives 255 on a prediction of 0 on
      // every path (exactly v = (33600 + 64) >> 7 = 263).
      {"beyond 16 bits: DC", {{0, 2100}}, 0, 1, 0, {{-1, 255}}},
      {"beyond 16 bits: DC level, full", {{0, 2100}}, 0, 64, 0, {{-1, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int16_t coef[64] = {};
    for (auto [i, l] : c.levels) coef[i] = l;
    uint8_t dst[64];
    std::fill(dst, dst + 64, c.pred);
    ownqxviDequantTransformAdd8x8_AVS(coef, dst, 8, c.count, c.qp);
    for (auto [i, v] : c.samples) {
      if (i < 0) {
        for (int j = 0; j < 64; ++j) ASSERT_EQ(dst[j], v) << j;
      } else {
        EXPECT_EQ(dst[i], v) << i;
      }
    }
  }
  EXPECT_EQ(DequantScaleShift_AVS[16].scale, 65535u);
}

TEST(DequantTransformAVS, ScaleShiftSteps) {
  // The shift steps down at QP 8, 17, 24, 33, 41, 49 and 56.
  for (int qp = 0; qp < 64; ++qp) {
    EXPECT_EQ(DequantScaleShift_AVS[qp].shift, static_cast<uint32_t>(ref::dequantShift(qp))) << qp;
    EXPECT_EQ(DequantScaleShift_AVS[qp].scale, ref::dequantScale(qp)) << qp;
  }
}

}  // namespace
