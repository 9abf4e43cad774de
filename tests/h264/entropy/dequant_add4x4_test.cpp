// 4x4 dequantise, inverse-transform and add: the seven kernels, their scalar
// twins and the two exports, against the standard's equations (8.5.12) on
// in-range data for every QP, against each other on random and extreme data
// inside guarded buffers, and on the boundary values of the 16-bit rules.
#include "h264/entropy/dequant_add4x4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "h264/entropy/h264_tables.h"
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

// ---------------------------------------------------------------------------
// The kernels behind one calling convention.

struct Call {
  const uint8_t* pred;
  int32_t predStep;
  uint8_t* dst;
  int32_t dstStep;
  int16_t* coeffs;
  const int16_t* dc;
  int32_t qp;
  int32_t ac;
};
using Runner = void (*)(const Call&);

template <ownDequantAddGeneralKernel* K>
void runGeneral(const Call& c) {
  K(c.pred, c.coeffs, c.dc, c.dst, c.predStep, c.dstStep, c.qp, c.ac);
}
template <ownDequantAddExtDCKernel* K>
void runExtDC(const Call& c) {
  K(c.pred, c.predStep, c.dst, c.dstStep, c.dc, c.coeffs, c.qp);
}
template <ownAddDCKernel* K>
void runAddDC(const Call& c) {
  K(c.pred, c.predStep, c.dst, c.dstStep, c.dc);
}
template <ownDequantAddFullKernel* K>
void runFull(const Call& c) {
  K(c.pred, c.predStep, c.dst, c.dstStep, c.coeffs, c.qp);
}
void runExport(const Call& c) {
  ASSERT_EQ(qxviDequantTransformResidualAndAdd_H264_16s_C1I(c.pred, c.coeffs, c.dc, c.dst, c.predStep, c.dstStep,
                                                            c.qp, c.ac),
            qxvStatusOk);
}

enum class Mode { General, ExtDC, AddDC, Full };

struct Kernel {
  const char* name;
  Mode mode;
  int blocks;
  Runner simd, scalar;
};

constexpr Kernel kKernels[] = {
    {"DequantTransformAdd4x4", Mode::General, 1, runGeneral<ownqxviDequantTransformAdd4x4_H264>,
     runGeneral<ownqxviDequantTransformAdd4x4_H264_scalar>},
    {"DequantTransformAdd4x4ExtDC", Mode::ExtDC, 1, runExtDC<ownqxviDequantTransformAdd4x4ExtDC_H264>,
     runExtDC<ownqxviDequantTransformAdd4x4ExtDC_H264_scalar>},
    {"AddDC4x4", Mode::AddDC, 1, runAddDC<ownqxviAddDC4x4_H264>, runAddDC<ownqxviAddDC4x4_H264_scalar>},
    {"DequantTransformAdd4x4Full", Mode::Full, 1, runFull<ownqxviDequantTransformAdd4x4Full_H264>,
     runFull<ownqxviDequantTransformAdd4x4Full_H264_scalar>},
    {"DequantTransformAdd8x4ExtDC", Mode::ExtDC, 2, runExtDC<ownqxviDequantTransformAdd8x4ExtDC_H264>,
     runExtDC<ownqxviDequantTransformAdd8x4ExtDC_H264_scalar>},
    {"AddDC8x4", Mode::AddDC, 2, runAddDC<ownqxviAddDC8x4_H264>, runAddDC<ownqxviAddDC8x4_H264_scalar>},
    {"DequantTransformAdd8x4", Mode::Full, 2, runFull<ownqxviDequantTransformAdd8x4_H264>,
     runFull<ownqxviDequantTransformAdd8x4_H264_scalar>},
};

// One test case's inputs: levels of every block, external DCs, flags.
struct Inputs {
  std::vector<int16_t> levels;  // 16 per block
  int16_t dc[2] = {0, 0};
  bool withDC = false;  // the general kernel's pDC
  int32_t qp = 0;
  int32_t ac = 1;
};

bool readsLevels(Mode m, const Inputs& in) {
  return m == Mode::ExtDC || m == Mode::Full || (m == Mode::General && (in.ac || !in.withDC));
}
bool passesDC(Mode m, const Inputs& in) {
  return m == Mode::ExtDC || m == Mode::AddDC || (m == Mode::General && in.withDC);
}
bool dcOnly(Mode m, const Inputs& in) { return m == Mode::AddDC || (m == Mode::General && !in.ac); }

// Residual of block b from the standard's equations.
void expectedResidual(Mode mode, const Inputs& in, int b, int64_t* r) {
  int64_t ls[16], c[16], d[16];
  ref::flatLevelScales(in.qp, ls);
  for (int k = 0; k < 16; ++k) c[k] = in.levels[16 * b + k];
  const int64_t dc = in.dc[b];
  ref::scale4x4(c, in.qp, ls, passesDC(mode, in) ? &dc : nullptr, d);
  if (dcOnly(mode, in))
    for (int k = 1; k < 16; ++k) d[k] = 0;
  ref::inverseTransform4x4(d, r);
}

// Runs `run` on fresh guarded buffers built from the inputs and checks the
// samples (and, for the general kernel with AC, the residual written back)
// against `expect`, which fills the expected residual of a block.
struct Buffers {
  Buffers(const Kernel& k, Rng& rng, int predStep, int dstStep, Placement pl, bool inPlace, Placement coeffPl)
      : width(4 * k.blocks),
        pred(width, 4, predStep, pl),
        dst(width, 4, inPlace ? predStep : dstStep, pl),
        coeffs(16 * k.blocks, coeffPl),
        dc(2, Placement::guardAfter()),
        inPlace(inPlace) {
    pred.fillRandom(rng, 0, 255);
    dst.fillRandom(rng, 0, 255);
  }
  int width;
  GuardedPlane<uint8_t> pred, dst;
  GuardedSpan<int16_t> coeffs, dc;
  bool inPlace;
  const GuardedPlane<uint8_t>& out() const { return inPlace ? pred : dst; }
};

Call makeCall(Buffers& b, const Inputs& in, const Kernel& k) {
  for (int i = 0; i < 16 * k.blocks; ++i) b.coeffs[i] = in.levels[i];
  b.dc[0] = in.dc[0];
  b.dc[1] = in.dc[1];
  // A kernel that must not read the levels gets no level pointer.
  int16_t* coeffs = readsLevels(k.mode, in) ? b.coeffs.data() : nullptr;
  const int16_t* dc = passesDC(k.mode, in) ? b.dc.data() : nullptr;
  uint8_t* dst = b.inPlace ? b.pred.origin() : b.dst.origin();
  return {b.pred.origin(), b.pred.step(), dst, b.out().step(), coeffs, dc, in.qp, in.ac};
}

// Level blocks against either guard page, or at an even offset.
Placement coeffPlacement(Rng& rng) {
  const int pick = static_cast<int>(rng.range(0, 2));
  return pick < 2 ? qxvtest::kGuardPlacements[pick] : Placement::aligned(2 * static_cast<int>(rng.range(0, 7)));
}

::testing::AssertionResult matchesStandard(const Kernel& k, Runner run, const Inputs& in, Rng& rng, int predStep,
                                           int dstStep, Placement pl, bool inPlace) {
  Buffers b(k, rng, predStep, dstStep, pl, inPlace, coeffPlacement(rng));
  const std::vector<uint8_t> pred = b.pred.snapshot();
  const Call call = makeCall(b, in, k);
  run(call);
  for (int blk = 0; blk < k.blocks; ++blk) {
    int64_t r[16];
    expectedResidual(k.mode, in, blk, r);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        const int x = 4 * blk + j;
        const int64_t want = ref::clip1(pred[i * b.width + x] + r[4 * i + j], 8);
        if (b.out().at(x, i) != want)
          return ::testing::AssertionFailure() << "sample (" << x << ", " << i << "): expected " << want << ", got "
                                               << int(b.out().at(x, i));
      }
    if (k.mode == Mode::General && in.ac)
      for (int p = 0; p < 16; ++p)
        if (b.coeffs[p] != r[p])
          return ::testing::AssertionFailure() << "residual written back at " << p << ": expected " << r[p]
                                               << ", got " << b.coeffs[p];
  }
  if (!(k.mode == Mode::General && in.ac))
    for (int p = 0; p < 16 * k.blocks; ++p)
      if (b.coeffs[p] != in.levels[p]) return ::testing::AssertionFailure() << "level " << p << " was written";
  if (auto r = b.out().intact(); !r) return r;
  return b.coeffs.intact();
}

int32_t randomStep(Rng& rng, int width) {
  const int32_t steps[] = {width, 16, 23, 64, -16, -21, -width};
  return steps[rng.range(0, 6)];
}

Inputs drawInRange(const Kernel& k, Rng& rng, int qp) {
  Inputs in;
  in.qp = qp;
  in.ac = k.mode == Mode::General ? static_cast<int32_t>(rng.range(0, 1)) * static_cast<int32_t>(rng.range(1, 9))
                                  : 1;
  in.withDC = k.mode == Mode::General ? rng.coin() : passesDC(k.mode, in);
  int64_t ls[16];
  ref::flatLevelScales(qp, ls);
  in.levels.assign(16 * k.blocks, 0);
  for (int b = 0; b < k.blocks; ++b) {
    const ref::Levels4x4 l = ref::drawLevels4x4(rng, qp, ls, in.withDC, -32768, 32767, 32767);
    for (int p = 0; p < 16; ++p) in.levels[16 * b + p] = static_cast<int16_t>(l.c[p]);
    in.dc[b] = static_cast<int16_t>(l.dc);
    // A DC-only residual is exact over the whole 16-bit range.
    if (k.mode == Mode::AddDC) in.dc[b] = rng.value<int16_t>(-32768, 32767);
  }
  return in;
}

TEST(DequantTransformAdd4x4, KernelsMatchTheStandardForEveryQp) {
  QXV_SEEDED_RNG(rng);
  for (const Kernel& k : kKernels)
    for (int qp = 0; qp < 52; ++qp)
      for (int rep = 0; rep < 12; ++rep) {
        const Inputs in = drawInRange(k, rng, qp);
        const int32_t ps = randomStep(rng, 4 * k.blocks), ds = randomStep(rng, 4 * k.blocks);
        const Placement pl = qxvtest::kGuardPlacements[rep & 1];
        const bool inPlace = rep % 3 == 0;
        const std::string what = std::string(k.name) + " QP " + std::to_string(qp) + " ac " +
                                 std::to_string(in.ac) + (in.withDC ? " with DC" : "");
        EXPECT_TRUE(matchesStandard(k, k.simd, in, rng, ps, ds, pl, inPlace)) << what;
        EXPECT_TRUE(matchesStandard(k, k.scalar, in, rng, ps, ds, pl, inPlace)) << what << " (scalar)";
        if (k.mode == Mode::General) {
          EXPECT_TRUE(matchesStandard(k, runExport, in, rng, ps, ds, pl, inPlace)) << what;
        }
      }
}

// Conforming blocks of every kind, those at the range bound included, where
// a rounding added early and saturated would lose a unit.
Inputs drawConforming(const Kernel& k, Rng& rng, int qp, ref::BlockKind kind) {
  Inputs in = drawInRange(k, rng, qp);
  int64_t ls[16];
  ref::flatLevelScales(qp, ls);
  for (int b = 0; b < k.blocks; ++b) {
    const ref::Levels4x4 l = ref::drawConformingLevels4x4(rng, kind, qp, ls, in.withDC);
    for (int p = 0; p < 16; ++p) in.levels[16 * b + p] = static_cast<int16_t>(l.c[p]);
    in.dc[b] = static_cast<int16_t>(l.dc);
  }
  return in;
}

TEST(DequantTransformAdd4x4, KernelsAndExportsAreExactOnConformingBlocks) {
  QXV_SEEDED_RNG(rng);
  for (const ref::BlockKind kind : ref::kBlockKinds)
    for (const Kernel& k : kKernels) {
      if (k.mode == Mode::AddDC) continue;  // exact over the whole range (DcOnlyPaths...)
      for (int qp = 0; qp < 52; ++qp)
        for (int rep = 0; rep < 3; ++rep) {
          const Inputs in = drawConforming(k, rng, qp, kind);
          const int32_t ps = randomStep(rng, 4 * k.blocks), ds = randomStep(rng, 4 * k.blocks);
          const Placement pl = qxvtest::kGuardPlacements[rep & 1];
          const std::string what = std::string(k.name) + " " + ref::blockKindName(kind) + " QP " +
                                   std::to_string(qp) + " ac " + std::to_string(in.ac) + (in.withDC ? " with DC" : "");
          EXPECT_TRUE(matchesStandard(k, k.simd, in, rng, ps, ds, pl, rep == 0)) << what;
          EXPECT_TRUE(matchesStandard(k, k.scalar, in, rng, ps, ds, pl, rep == 0)) << what << " (scalar)";
          if (k.mode == Mode::General) {
            EXPECT_TRUE(matchesStandard(k, runExport, in, rng, ps, ds, pl, rep == 0)) << what << " (export)";
            // The in-place export leaves the same residual in the block.
            int16_t blk[16];
            std::copy(in.levels.begin(), in.levels.begin() + 16, blk);
            ASSERT_EQ(qxviDequantTransformResidual_H264_16s_C1I(blk, 8, in.withDC ? &in.dc[0] : nullptr,
                                                                static_cast<uint32_t>(in.ac), qp),
                      qxvStatusOk);
            int64_t r[16];
            expectedResidual(Mode::General, in, 0, r);
            for (int p = 0; p < 16; ++p) EXPECT_EQ(blk[p], r[p]) << what << " (in place) at " << p;
          }
        }
    }
}

// QP 35, levels 41 at (1, 0), -3 at (1, 2) and -1 at (2, 1): every value
// of 8.5.12 fits in 16 bits; h = 32752 at (0, 2) rounds to 512, where the
// rounding added before the last butterfly and saturated gives 511.
TEST(DequantTransformAdd4x4, RoundingAtTheTopOfTheRangeIsExact) {
  int16_t levels[16] = {0, 0, 0, 0, 41, 0, -3, 0, 0, -1};
  int64_t c[16], d[16], r[16], ls[16];
  for (int k = 0; k < 16; ++k) c[k] = levels[k];
  ref::flatLevelScales(35, ls);
  ref::scale4x4(c, 35, ls, nullptr, d);
  ref::Range range;
  range.withRounding = false;
  ref::inverseTransform4x4(d, r, &range);
  ASSERT_TRUE(range.fits16());
  for (Runner run : {kKernels[0].simd, kKernels[0].scalar, runExport}) {
    int16_t blk[16];
    std::copy(levels, levels + 16, blk);
    uint8_t pix[16] = {};
    run({pix, 4, pix, 4, blk, nullptr, 35, 1});
    for (int p = 0; p < 16; ++p) {
      EXPECT_EQ(blk[p], r[p]) << "residual at " << p;
      EXPECT_EQ(pix[p], ref::clip1(r[p], 8)) << "sample at " << p;
    }
  }
}

// The in-place export: rows srcDstStep / 2 elements apart, residual left in
// the block.
TEST(DequantTransformResidual, MatchesTheStandardForEveryQp) {
  QXV_SEEDED_RNG(rng);
  const Kernel& general = kKernels[0];
  for (int qp = 0; qp < 52; ++qp)
    for (int rep = 0; rep < 16; ++rep) {
      const Inputs in = drawInRange(general, rng, qp);
      const int32_t step = static_cast<int32_t>(rng.range(8, 40));
      GuardedPlane<int16_t> blk(4, 4, step & ~1, qxvtest::kGuardPlacements[rep & 1]);
      blk.forEach([&](int x, int y, int16_t& v) { v = in.levels[4 * y + x]; });
      ASSERT_EQ(qxviDequantTransformResidual_H264_16s_C1I(blk.origin(), step, in.withDC ? &in.dc[0] : nullptr,
                                                          static_cast<uint32_t>(in.ac), qp),
                qxvStatusOk);
      int64_t r[16];
      expectedResidual(Mode::General, in, 0, r);
      blk.forEach([&](int x, int y, int16_t& v) {
        EXPECT_EQ(v, r[4 * y + x]) << "QP " << qp << " step " << step << " ac " << in.ac << " at " << x << "," << y;
      });
      EXPECT_TRUE(blk.intact());
    }
}

// ---------------------------------------------------------------------------
// SIMD against scalar twin on random and extreme blocks.

// Every kernel on (prediction, destination, levels, DCs), or on
// (prediction and destination in one plane, levels, DCs), with levels up to
// +-lim: real sizes through saturating ones.
TEST(DequantTransformAdd4x4, SimdKernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  for (const Kernel& k : kKernels)
    for (const int64_t lim : {1, 16, 256, 4096, 32767})
      for (const bool inPlace : {false, true})
        for (int rep = 0; rep < (k.mode == Mode::General ? 6 : 2); ++rep) {
          Inputs in;
          in.qp = static_cast<int32_t>(rng.range(0, 51));
          in.ac = k.mode == Mode::General ? static_cast<int32_t>(rep % 3) - 1 : 1;
          in.withDC = k.mode == Mode::General ? rep >= 3 : passesDC(k.mode, in);
          const int w = 4 * k.blocks;
          std::vector<TwinArg> args;
          args.push_back(inPlace ? twinInOut<uint8_t>(w, 4) : twinIn<uint8_t>(w, 4));
          args.push_back(twinOut<uint8_t>(w, 4));
          args.push_back(twinInOut<int16_t>(16 * k.blocks).packed().values(-lim, lim));
          args.push_back(twinIn<int16_t>(2).packed());
          auto run = [&k, in, inPlace](bool twin) {
            return [&k, in, inPlace, twin](const TwinCall& c) {
              uint8_t* dst = inPlace ? c.p<uint8_t>(0) : c.p<uint8_t>(1);
              const int32_t ds = inPlace ? c.s(0) : c.s(1);
              // A kernel that must not read the levels gets no level pointer.
              int16_t* coeffs = readsLevels(k.mode, in) ? c.p<int16_t>(2) : nullptr;
              const int16_t* dc = passesDC(k.mode, in) ? c.p<int16_t>(3) : nullptr;
              (twin ? k.scalar : k.simd)({c.p<uint8_t>(0), c.s(0), dst, ds, coeffs, dc, in.qp, in.ac});
            };
          };
          ASSERT_TRUE(SweepTwins(std::string(k.name) + " QP " + std::to_string(in.qp) + " ac " + std::to_string(in.ac) +
                                     (in.withDC ? " with DC" : "") + " levels up to " + std::to_string(lim) +
                                     (inPlace ? " in place" : ""),
                                 args, run(true), run(false), rng,
                                 TwinOptions(rep == 0 && lim == 256 ? Coverage::Full : Coverage::Quick)));
        }
}

// The in-place residual kernel on its 4x4 block of rows step / 2 elements
// apart (an odd step acts as the even one below it).
TEST(DequantTransformResidual, SimdKernelMatchesScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (const int64_t lim : {64, 4096, 32767})
    for (uint32_t ac : {0u, 1u, 6u})
      for (const bool withDC : {false, true}) {
        const int32_t qp = static_cast<int32_t>(rng.range(0, 51));
        const std::vector<TwinArg> args = {
            twinInOut<int16_t>(4, 4).values(-lim, lim).positiveSteps().halvedSteps().minStep(8),
            twinIn<int16_t>(1).packed()};
        auto run = [=](ownDequantResidualKernel* k) {
          return [=](const TwinCall& c) { k(c.p<int16_t>(0), c.s(0), withDC ? c.p<int16_t>(1) : nullptr, ac, qp); };
        };
        ASSERT_TRUE(SweepTwins("DequantTransformResidual QP " + std::to_string(qp) + " ac " + std::to_string(ac) +
                                   (withDC ? " with DC" : "") + " levels up to " + std::to_string(lim),
                               args, run(ownqxviDequantTransformResidual_H264_16s_scalar),
                               run(ownqxviDequantTransformResidual_H264_16s), rng,
                               TwinOptions(lim == 4096 ? Coverage::Full : Coverage::Quick)));
      }
}

// ---------------------------------------------------------------------------
// Boundary values of the 16-bit rules, worked out by hand from them.

// A DC-only block adds (DC + 32) >> 6 formed in 32 bits: floor rounding
// around 0, and no wrap at the top of the 16-bit range (DC + 32 > 32767).
TEST(DequantTransformAdd4x4, DcOnlyPathsAddFlooredDcWithoutWrapping) {
  struct Case {
    int16_t dc;
    int residual;
  };
  const Case cases[] = {{-33, -1}, {-32, 0}, {31, 0}, {32, 1},          {32735, 511},
                        {32736, 512}, {32767, 512}, {-32768, -512}, {-32736, -511}};
  for (const Case& c : cases) {
    for (int pred : {128, 3, 250}) {
      const int want = ref::clip1(pred + c.residual, 8);
      std::string what = "DC " + std::to_string(c.dc) + " on " + std::to_string(pred);
      for (const Kernel& k : kKernels) {
        if (k.mode == Mode::ExtDC || k.mode == Mode::Full) continue;
        for (Runner run : {k.simd, k.scalar}) {
          uint8_t pix[4 * 8];
          for (uint8_t& p : pix) p = static_cast<uint8_t>(pred);
          const int16_t dc[2] = {c.dc, c.dc};
          run({pix, 8, pix, 8, nullptr, dc, 0, 0});
          for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
              EXPECT_EQ(pix[8 * y + x], x < 4 * k.blocks ? want : pred) << k.name << " " << what;
        }
      }
      // The export takes the same path with a null level pointer.
      uint8_t pix[16];
      for (uint8_t& p : pix) p = static_cast<uint8_t>(pred);
      ASSERT_EQ(qxviDequantTransformResidualAndAdd_H264_16s_C1I(pix, nullptr, &c.dc, pix, 4, 4, 30, 0), qxvStatusOk);
      for (uint8_t p : pix) EXPECT_EQ(p, want) << what;
    }
  }
}

// Without pDC the general kernel's DC is the low 16 bits of level 0 x scale;
// 3276 x 10 = 32760 at QP 0 then adds 512, not -512.
TEST(DequantTransformAdd4x4, DcOnlyFromLevelZero) {
  struct Case {
    int16_t level;
    int qp;
    int residual;
  };
  // QP 0: scale 10; QP 51: scale 3584, 10 x 3584 = 35840 wraps to -29696.
  // -3277 x 10 = -32770 keeps its low 16 bits, 32766.
  const Case cases[] = {{3276, 0, 512},  {3272, 0, 511},  {-3276, 0, -512},
                        {-3277, 0, 512}, {10, 51, (-29696 + 32) >> 6}, {1, 24, 3}};
  for (const Case& c : cases)
    for (Runner run : {kKernels[0].simd, kKernels[0].scalar, runExport}) {
      uint8_t pix[16];
      int16_t levels[16];
      for (uint8_t& p : pix) p = 128;
      for (int16_t& l : levels) l = 77;  // only level 0 may be read
      levels[0] = c.level;
      run({pix, 4, pix, 4, levels, nullptr, c.qp, 0});
      for (uint8_t p : pix) EXPECT_EQ(p, ref::clip1(128 + c.residual, 8)) << "level " << c.level << " QP " << c.qp;
      EXPECT_EQ(levels[0], c.level);
      EXPECT_EQ(levels[1], 77);
    }
}

// Levels 2000 at positions 0 and 2 (QP 0: d = 20000 each) drive the row sum
// e0 to 40000, beyond what a conforming block holds: the kernels saturate it
// to 32767 (residual (32767 + 32) >> 6 = 512 in columns 0 and 3), the
// in-place export wraps it (-25536, residual -399). A lone DC of 32767 is
// conforming and gives the standard's 512 through every path, with the flag
// set or clear.
TEST(DequantTransformAdd4x4, SaturationInKernelsAndWrapInPlace) {
  int16_t levels[16] = {2000, 0, 2000};
  for (Runner run : {kKernels[0].simd, kKernels[0].scalar}) {
    int16_t c[16];
    std::copy(levels, levels + 16, c);
    uint8_t pix[16] = {};
    run({pix, 4, pix, 4, c, nullptr, 0, 1});
    for (int p = 0; p < 16; ++p) EXPECT_EQ(c[p], (p % 4 == 0 || p % 4 == 3) ? 512 : 0) << p;
  }
  int16_t inPlace[16];
  std::copy(levels, levels + 16, inPlace);
  ASSERT_EQ(qxviDequantTransformResidual_H264_16s_C1I(inPlace, 8, nullptr, 1, 0), qxvStatusOk);
  for (int p = 0; p < 16; ++p) EXPECT_EQ(inPlace[p], (p % 4 == 0 || p % 4 == 3) ? -399 : 0) << p;

  const int16_t dc = 32767;
  for (Runner run : {kKernels[0].simd, kKernels[0].scalar}) {
    int16_t c[16] = {};
    uint8_t pix[16] = {};
    run({pix, 4, pix, 4, c, &dc, 0, 1});
    for (int p = 0; p < 16; ++p) EXPECT_EQ(c[p], 512) << p;
  }
  for (uint32_t ac : {0u, 1u}) {
    int16_t c[16] = {};
    ASSERT_EQ(qxviDequantTransformResidual_H264_16s_C1I(c, 8, &dc, ac, 0), qxvStatusOk);
    for (int p = 0; p < 16; ++p) EXPECT_EQ(c[p], 512) << p << " ac " << ac;
  }
}

// In the two-block kernels columns 0..3 take the first DC and the first 16
// levels, columns 4..7 the second DC and levels 17..32.
TEST(DequantTransformAdd4x4, TwoBlockKernelsSplitTheirInputs) {
  const int16_t dc[2] = {64 * 10, -64 * 20};
  int16_t levels[32] = {};
  levels[16] = 64;  // right block, QP 6 scale 20: d0 = 1280 -> +20 (Full kernel only)
  for (const Kernel& k : kKernels) {
    if (k.blocks != 2) continue;
    for (Runner run : {k.simd, k.scalar}) {
      uint8_t pix[32];
      for (uint8_t& p : pix) p = 100;
      run({pix, 8, pix, 8, levels, dc, 6, 1});
      const int left = k.mode == Mode::Full ? 100 : 110;
      const int right = k.mode == Mode::Full ? 120 : 80;
      for (int i = 0; i < 32; ++i) EXPECT_EQ(pix[i], i % 8 < 4 ? left : right) << k.name << " " << i;
    }
  }
}

TEST(DequantTransformAdd4x4, ZeroLevelsLeaveThePredictionAndClearTheBlock) {
  for (Runner run : {kKernels[0].simd, kKernels[0].scalar, runExport}) {
    uint8_t pred[16], dst[16] = {};
    for (int i = 0; i < 16; ++i) pred[i] = static_cast<uint8_t>(i * 17);
    int16_t c[16] = {};
    c[0] = 0;
    run({pred, 4, dst, 4, c, nullptr, 40, 1});
    for (int i = 0; i < 16; ++i) EXPECT_EQ(dst[i], pred[i]);
    for (int16_t v : c) EXPECT_EQ(v, 0);
  }
}

// ---------------------------------------------------------------------------
// Argument checks: order, status, nothing written on refusal.

TEST(DequantTransformResidualAndAdd, ChecksInOrderAndWritesNothingOnRefusal) {
  uint8_t pred[16] = {}, dst[16];
  int16_t coeffs[16], dc = 640;
  struct Case {
    const char* name;
    bool pred, coeffs, dc, dst;
    int32_t qp, ac;
    qxvStatus status;
  };
  const Case cases[] = {
      {"null pPred", false, true, true, true, 10, 1, qxvStatusMissingPointer},
      {"null pDst", true, true, true, false, 10, 1, qxvStatusMissingPointer},
      {"null pDst before QP", true, true, true, false, 52, 1, qxvStatusMissingPointer},
      {"QP -1", true, true, true, true, -1, 1, qxvStatusRangeViolation},
      {"QP 52", true, true, true, true, 52, 0, qxvStatusRangeViolation},
      {"QP before null pCoeffs", true, false, false, true, 52, 1, qxvStatusRangeViolation},
      {"null pCoeffs and pDC", true, false, false, true, 10, 0, qxvStatusMissingPointer},
      {"null pCoeffs with AC", true, false, true, true, 10, 1, qxvStatusMissingPointer},
      {"null pCoeffs, pDC, no AC", true, false, true, true, 10, 0, qxvStatusOk},
      {"all given", true, true, false, true, 51, 0, qxvStatusOk},
  };
  for (const Case& c : cases) {
    for (uint8_t& d : dst) d = 0xA5;
    for (int16_t& v : coeffs) v = 3;
    const qxvStatus s = qxviDequantTransformResidualAndAdd_H264_16s_C1I(
        c.pred ? pred : nullptr, c.coeffs ? coeffs : nullptr, c.dc ? &dc : nullptr, c.dst ? dst : nullptr, 4, 4,
        c.qp, c.ac);
    EXPECT_EQ(s, c.status) << c.name;
    if (s != qxvStatusOk) {
      for (uint8_t d : dst) EXPECT_EQ(d, 0xA5) << c.name;
      for (int16_t v : coeffs) EXPECT_EQ(v, 3) << c.name;
    } else {
      EXPECT_NE(dst[0], 0xA5) << c.name;
    }
  }
}

TEST(DequantTransformResidual, ChecksInOrderAndWritesNothingOnRefusal) {
  int16_t blk[16];
  struct Case {
    const char* name;
    bool ptr;
    int32_t step, qp;
    qxvStatus status;
  };
  const Case cases[] = {
      {"null", false, 8, 10, qxvStatusMissingPointer},   {"null before QP", false, 8, 52, qxvStatusMissingPointer},
      {"QP -1", true, 8, -1, qxvStatusRangeViolation},   {"QP 52", true, 8, 52, qxvStatusRangeViolation},
      {"QP before step", true, 7, 52, qxvStatusRangeViolation}, {"step 7", true, 7, 10, qxvStatusBadRowStep},
      {"step -8", true, -8, 10, qxvStatusBadRowStep},    {"step 8", true, 8, 10, qxvStatusOk},
  };
  for (const Case& c : cases) {
    for (int16_t& v : blk) v = 3;
    EXPECT_EQ(qxviDequantTransformResidual_H264_16s_C1I(c.ptr ? blk : nullptr, c.step, nullptr, 1, c.qp), c.status)
        << c.name;
    if (c.status != qxvStatusOk) {
      for (int16_t v : blk) EXPECT_EQ(v, 3) << c.name;
    }
  }
}

// An odd step acts as the even step below it.
TEST(DequantTransformResidual, OddStepActsAsEvenStepBelow) {
  QXV_SEEDED_RNG(rng);
  for (int32_t step : {9, 13, 21}) {
    int16_t a[64], b[64];
    for (int i = 0; i < 64; ++i) a[i] = b[i] = rng.value<int16_t>(-40, 40);
    ASSERT_EQ(qxviDequantTransformResidual_H264_16s_C1I(a, step, nullptr, 1, 20), qxvStatusOk);
    ASSERT_EQ(qxviDequantTransformResidual_H264_16s_C1I(b, step - 1, nullptr, 1, 20), qxvStatusOk);
    EXPECT_TRUE(qxvtest::SameSamples(a, b, 64, "step " + std::to_string(step)));
  }
}

}  // namespace
