// Block differences with 4x4 sums: kernels against their scalar twins, the
// exports against the raster-numbered block model, and the identities with
// the plain differences and between the two-component and one-component
// forms.
#include "core/block_sums.h"

#include <gtest/gtest.h>

#include <string>

#include "qxvmd.h"
#include "support/block_ref.h"
#include "support/compare.h"

namespace {

using namespace qxvtest;
using namespace qxvtest::blockref;

// Shapes of (src, pred, sums, diff) for an n x n area.
std::vector<TwinArg> sumsShapes(int n, int sampleBytes) {
  // The 16-bit sources are described with halvedSteps, which goes together with the rounding of
  // steps that modelCall applies for the same sample size.
  const TwinArg sample = sampleBytes == 1 ? in8u(n, n) : in16u(n, n).halvedSteps();
  // 16 blocks for n = 16 and 4 for n = 8.
  const int blocks = (n / 4) * (n / 4);
  // Sums are 16-bit for 8-bit samples, where 16 * 255 = 4080 fits, and 32-bit for 16-bit samples,
  // where 16 * -32768 = -524288 does not. Both outputs are packed single rows: for n = 16 that is
  // 32 or 64 bytes of sums and 512 bytes of differences.
  return {sample, sample, out8u(blocks * (sampleBytes == 1 ? 2 : 4), 1), out8u(2 * n * n, 1)};
}

// A sums function as a call on (src, pred, sums, diff); withDiff false passes
// a null pDiff.
struct SumsCase {
  const char* name;
  int n, sampleBytes;
  // Each member is a factory: given withDiff it returns the call to run. One row thus covers the
  // function with and without its difference output.
  std::function<BlockCall(bool withDiff)> simd, scalar, entry;
};

// T is the source sample type and S the type of a sum. Neither can be deduced from f, so the table
// names both.
template <class T, class S, class F>
std::function<BlockCall(bool)> sumsCall(F f) {
  // Both lambdas capture by value, because the factory is stored in a table and the calls it makes
  // are used after it has returned.
  return [f](bool withDiff) {
    return BlockCall([f, withDiff](const TwinCall& a) {
      f(a.p<const T>(0), a.step[0], a.p<const T>(1), a.step[1], a.p<S>(2), withDiff ? a.p<int16_t>(3) : nullptr);
    });
  };
}

// The 8-bit kernels come in pairs: with differences, and sums only.
template <class K, class L>
auto pairOfKernels(K withDiff, L sumsOnly) {
  // Gives the two kernels the one signature that the scalar twin has, with a null diff standing
  // for sums only. The sums-only kernel has no diff parameter, so the choice must be made here.
  return [withDiff, sumsOnly](const uint8_t* s, int32_t ss, const uint8_t* p, int32_t ps, int16_t* sums, int16_t* diff) {
    diff ? withDiff(s, ss, p, ps, sums, diff) : sumsOnly(s, ss, p, ps, sums);
  };
}

// sumsCall discards the result of f, so the status of an export is checked in this wrapper.
template <class E>
auto checked(E e) {
  return [e](auto... args) { EXPECT_EQ(e(args...), qxvStatusOk); };
}

// The 8-bit rows join two kernels. The 16-bit kernels take a null diff themselves and are passed
// directly, as are the scalar twins.
std::vector<SumsCase> sumsCases() {
  return {
      {"SumsDiff16x16Blocks4x4_8u16s", 16, 1,
       sumsCall<uint8_t, int16_t>(pairOfKernels(ownqxviSumsDiff16x16Blocks4x4_8u16s, ownqxviSums16x16Blocks4x4_8u16s)),
       sumsCall<uint8_t, int16_t>(ownqxviSumsDiff16x16Blocks4x4_8u16s_scalar),
       sumsCall<uint8_t, int16_t>(checked(qxviSumsDiff16x16Blocks4x4_8u16s_C1))},
      {"SumsDiff8x8Blocks4x4_8u16s", 8, 1,
       sumsCall<uint8_t, int16_t>(pairOfKernels(ownqxviSumsDiff8x8Blocks4x4_8u16s, ownqxviSums8x8Blocks4x4_8u16s)),
       sumsCall<uint8_t, int16_t>(ownqxviSumsDiff8x8Blocks4x4_8u16s_scalar),
       sumsCall<uint8_t, int16_t>(checked(qxviSumsDiff8x8Blocks4x4_8u16s_C1))},
      {"SumsDiff16x16Blocks4x4_16u32s", 16, 2, sumsCall<uint16_t, int32_t>(ownqxviSumsDiff16x16Blocks4x4_16u32s),
       sumsCall<uint16_t, int32_t>(ownqxviSumsDiff16x16Blocks4x4_16u32s_scalar),
       sumsCall<uint16_t, int32_t>(checked(qxviSumsDiff16x16Blocks4x4_16u32s_C1R))},
      {"SumsDiff8x8Blocks4x4_16u32s", 8, 2, sumsCall<uint16_t, int32_t>(ownqxviSumsDiff8x8Blocks4x4_16u32s),
       sumsCall<uint16_t, int32_t>(ownqxviSumsDiff8x8Blocks4x4_16u32s_scalar),
       sumsCall<uint16_t, int32_t>(checked(qxviSumsDiff8x8Blocks4x4_16u32s_C1R))},
  };
}

// The model's sums and differences written into (sums, diff) as the
// function would.
BlockCall modelCall(int n, int sampleBytes, bool withDiff) {
  return [=](const TwinCall& a) {
    const int halve = sampleBytes == 2;
    // The 16-bit forms drop the lowest bit of a byte step, and the model has to do the same to
    // read the same rows: 41 becomes 40, and -41 becomes -42, since the shift rounds downwards.
    // The 1 is the distance between neighbouring source samples; the two-component tests pass 2.
    const BlockSums m = sumsDiff(n, sampleBytes, a.ptr[0], halve ? (a.step[0] >> 1) * 2 : a.step[0], 1, a.ptr[1],
                                 halve ? (a.step[1] >> 1) * 2 : a.step[1]);
    for (size_t k = 0; k < m.sums.size(); ++k) {
      // The sums are stored in the width the function uses, two bytes for 8-bit samples and four
      // for 16-bit ones, so that the buffers can be compared as bytes.
      if (sampleBytes == 1)
        put16(a.ptr[2] + 2 * k, m.sums[k]);
      else
        std::memcpy(a.ptr[2] + 4 * k, &m.sums[k], 4);
    }
    // The model's differences are already in block order and are copied whole. Without withDiff
    // the buffer stays as it was, which is then expected of the function too.
    if (withDiff) std::memcpy(a.ptr[3], m.diff.data(), 2 * m.diff.size());
  };
}

// Both settings of withDiff are needed for the 8-bit rows, since they run different kernels. For
// the 16-bit rows they run the null and the non-null path of one kernel.
TEST(SumsDiffBlocks4x4, KernelsMatchTheirScalarTwins) {
  QXV_SEEDED_RNG(rng);
  for (const SumsCase& c : sumsCases())
    for (bool withDiff : {true, false})
      EXPECT_TRUE(SweepTwins("", sumsShapes(c.n, c.sampleBytes), c.scalar(withDiff), c.simd(withDiff), rng,
                             TwinOptions{Coverage::Full}))
          << c.name << (withDiff ? " with differences" : " sums only");
}

// The reference comes from modelCall, which takes the same withDiff as the entry so that both
// leave the difference buffer alone or both fill it.
TEST(SumsDiffBlocks4x4, EntriesFollowTheRasterBlockModel) {
  QXV_SEEDED_RNG(rng);
  for (const SumsCase& c : sumsCases())
    for (bool withDiff : {true, false})
      EXPECT_TRUE(SweepTwins("", sumsShapes(c.n, c.sampleBytes), modelCall(c.n, c.sampleBytes, withDiff),
                             c.entry(withDiff), rng, TwinOptions{Coverage::Quick}))
          << c.name << (withDiff ? " with differences" : " sums only");
}

// One 4x4 block of 255 over a zero prediction: its raster number carries
// 4080 and its 16 differences sit at 16k .. 16k + 15.
TEST(SumsDiff16x16Blocks4x4_8u16s, BlocksAreNumberedInRasterOrder) {
  for (int k = 0; k < 16; ++k) {
    // The corner of block k, counting left to right and then down: k = 6 gives column 8 and row 4.
    const int bx = 4 * (k % 4), by = 4 * (k / 4);
    GuardedPlane<uint8_t> src(16, 16, 16), pred(16, 16, 16);
    GuardedSpan<int16_t> sums(16), diff(256);
    src.forEach([&](int x, int y, uint8_t& v) { v = (x >= bx && x < bx + 4 && y >= by && y < by + 4) ? 255 : 0; });
    pred.fill(0);
    ASSERT_EQ(qxviSumsDiff16x16Blocks4x4_8u16s_C1(src.origin(), 16, pred.origin(), 16, sums.data(), diff.data()),
              qxvStatusOk);
    // 4080 is 16 * 255. The zero expected elsewhere shows that no sample was counted in a
    // neighbouring block.
    for (int j = 0; j < 16; ++j) EXPECT_EQ(sums[j], j == k ? 4080 : 0) << "block " << k << ", sum " << j;
    // For k = 6 the value 255 is expected at elements 96 to 111 and nowhere else.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(diff[i], i / 16 == k ? 255 : 0) << "block " << k << ", element " << i;
  }
}

TEST(SumsDiff8x8Blocks4x4_16u32s, DifferencesWrapBeforeTheyAreSummed) {
  GuardedPlane<uint16_t> src(8, 8, 16), pred(8, 8, 16);
  GuardedSpan<int32_t> sums(4);
  GuardedSpan<int16_t> diff(64);
  src.fill(65535);
  pred.fill(0);
  ASSERT_EQ(qxviSumsDiff8x8Blocks4x4_16u32s_C1R(src.origin(), 16, pred.origin(), 16, sums.data(), diff.data()),
            qxvStatusOk);
  // 65535 - 0 wraps to -1 and sixteen of those give -16. Summing before the wrap would give 16 *
  // 65535 = 1048560 instead.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(sums[k], -16);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(diff[i], -1);
  src.fill(0);
  pred.fill(40000);  // 0 - 40000 wraps to 25536
  // The second call passes no difference block, so the wrap has to happen in the sums-only path as
  // well.
  ASSERT_EQ(qxviSumsDiff8x8Blocks4x4_16u32s_C1R(src.origin(), 16, pred.origin(), 16, sums.data(), nullptr),
            qxvStatusOk);
  // The result is 408576, which also shows that the sum is kept in 32 bits and wraps no further.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(sums[k], 16 * 25536);
  EXPECT_TRUE(sums.intact());
}

// An odd byte step of the 16-bit forms acts as the even step below it.
TEST(SumsDiffBlocks4x4_16u32s, OddStepsActAsTheEvenStepBelow) {
  QXV_SEEDED_RNG(rng);
  for (int n : {8, 16})
    for (int oddSrc : {2 * n + 9, -(2 * n + 9)}) {
      const int oddPred = -oddSrc;
      const int evenSrc = (oddSrc >> 1) * 2, evenPred = (oddPred >> 1) * 2;  // 2n + 8 or -(2n + 10)
      // The planes are laid out with the even steps, and the odd ones are seen by the function
      // alone. Taken literally, an odd step would drift one more byte from the sample rows with
      // every row.
      GuardedPlane<uint16_t> src(n, n, evenSrc), pred(n, n, evenPred);
      src.fillRandom(rng, 0, 65535);
      pred.fillRandom(rng, 0, 65535);
      // Sized for the 16x16 form. The 8x8 form fills 4 sums and 64 differences, yet the
      // comparisons below run over the full length, so they rely on both spans of a pair starting
      // with equal contents.
      GuardedSpan<int32_t> sumsOdd(16), sumsEven(16);
      GuardedSpan<int16_t> diffOdd(256), diffEven(256);
      auto entry = n == 8 ? qxviSumsDiff8x8Blocks4x4_16u32s_C1R : qxviSumsDiff16x16Blocks4x4_16u32s_C1R;
      // The same buffers are read twice, first with the odd steps and then with the even ones, and
      // just the outputs are separate.
      ASSERT_EQ(entry(src.origin(), oddSrc, pred.origin(), oddPred, sumsOdd.data(), diffOdd.data()), qxvStatusOk);
      ASSERT_EQ(entry(src.origin(), evenSrc, pred.origin(), evenPred, sumsEven.data(), diffEven.data()), qxvStatusOk);
      EXPECT_TRUE(SameSamples(sumsEven.data(), sumsOdd.data(), 16)) << n << "x" << n << " step " << oddSrc;
      EXPECT_TRUE(SameSamples(diffEven.data(), diffOdd.data(), 256)) << n << "x" << n << " step " << oddSrc;
    }
}

// The sums and differences are those of the plain difference block, cut
// into 4x4 blocks; the sums do not depend on whether differences are asked.
TEST(SumsDiffBlocks4x4, EqualTheDifferenceBlockReBlocked) {
  // The reference here is the output of the plain difference exports, so this ties two families of
  // exports together without using the model.
  QXV_SEEDED_RNG(rng);
  for (int round = 0; round < 20; ++round) {
    // Odd rounds use fillExtremes for both sources, even rounds fillRandom.
    const bool extremes = round % 2;
    // 8-bit 16x16 and 8x8.
    for (int n : {16, 8}) {
      // An odd step is fine for byte samples. The negative step of the prediction makes the two
      // sources run in opposite directions.
      GuardedPlane<uint8_t> src(n, n, 35), pred(n, n, -24);
      extremes ? src.fillExtremes(rng, 0, 255) : src.fillRandom(rng, 0, 255);
      extremes ? pred.fillExtremes(rng, 0, 255) : pred.fillRandom(rng, 0, 255);
      GuardedPlane<int16_t> d(n, n, 2 * n);
      // The two exports share one signature, so the conditional picks a function to call at once.
      // Its result is the plain raster block that the loops below cut up.
      ASSERT_EQ((n == 16 ? qxviSub16x16_8u16s_C1R : qxviSub8x8_8u16s_C1R)(src.origin(), 35, pred.origin(), -24,
                                                                           d.origin(), 2 * n),
                qxvStatusOk);
      GuardedSpan<int16_t> sums(16), sumsOnly(16), diff(256);
      auto entry = n == 16 ? qxviSumsDiff16x16Blocks4x4_8u16s_C1 : qxviSumsDiff8x8Blocks4x4_8u16s_C1;
      ASSERT_EQ(entry(src.origin(), 35, pred.origin(), -24, sums.data(), diff.data()), qxvStatusOk);
      // The same inputs with a null pDiff, kept in a separate span so that both sets of sums can
      // be held against the same totals.
      ASSERT_EQ(entry(src.origin(), 35, pred.origin(), -24, sumsOnly.data(), nullptr), qxvStatusOk);
      // Blocks in one row of the area, 4 for n = 16 and 2 for n = 8.
      const int per = n / 4;
      for (int k = 0; k < per * per; ++k) {
        int total = 0;
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c) {
            // Maps element (r, c) of block k back to the raster block. For n = 8, k = 3, r = 1 and
            // c = 2 this reads d at column 6, row 5, which must equal diff[54].
            const int16_t v = d.at(4 * (k % per) + c, 4 * (k / per) + r);
            total += v;
            ASSERT_EQ(diff[16 * k + 4 * r + c], v) << n << "x" << n << " block " << k;
          }
        ASSERT_EQ(sums[k], total) << n << "x" << n << " block " << k;
        ASSERT_EQ(sumsOnly[k], total) << n << "x" << n << " block " << k << ", sums only";
      }
    }
    // 16-bit: the 16x16 area as four 8x8 difference blocks.
    GuardedPlane<uint16_t> src(16, 16, 40), pred(16, 16, 32);
    extremes ? src.fillExtremes(rng, 0, 65535) : src.fillRandom(rng, 0, 65535);
    extremes ? pred.fillExtremes(rng, 0, 65535) : pred.fillRandom(rng, 0, 65535);
    GuardedPlane<int16_t> d(16, 16, 32);
    // The quarters are placed so that together they form one 16x16 raster block: q = 3 starts at
    // column 8, row 8.
    for (int q = 0; q < 4; ++q) {
      const int x0 = 8 * (q % 2), y0 = 8 * (q / 2);
      // The steps remain those of the whole planes, in bytes, although each call handles just a
      // quarter of the area.
      ASSERT_EQ(qxviSub8x8_16u16s_C1R(&src.at(x0, y0), 40, &pred.at(x0, y0), 32, &d.at(x0, y0), 32), qxvStatusOk);
    }
    GuardedSpan<int32_t> sums(16), sumsOnly(16);
    GuardedSpan<int16_t> diff(256);
    ASSERT_EQ(qxviSumsDiff16x16Blocks4x4_16u32s_C1R(src.origin(), 40, pred.origin(), 32, sums.data(), diff.data()),
              qxvStatusOk);
    ASSERT_EQ(qxviSumsDiff16x16Blocks4x4_16u32s_C1R(src.origin(), 40, pred.origin(), 32, sumsOnly.data(), nullptr),
              qxvStatusOk);
    for (int k = 0; k < 16; ++k) {
      // The differences have already wrapped to 16 bits when they are added here, as the function
      // is expected to do it. The total needs a wider type, as it can reach 16 * -32768.
      int total = 0;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
          // The area is always 16x16 in this part, hence the fixed 4 blocks to a row.
          const int16_t v = d.at(4 * (k % 4) + c, 4 * (k / 4) + r);
          total += v;
          ASSERT_EQ(diff[16 * k + 4 * r + c], v) << "16-bit block " << k;
        }
      ASSERT_EQ(sums[k], total) << "16-bit block " << k;
      ASSERT_EQ(sumsOnly[k], total) << "16-bit block " << k << ", sums only";
    }
  }
}

// ---------------------------------------------------------------------------
// The interleaved two-component form.

// (srcUV, predU, predV, sumsU, diffU, sumsV, diffV).
std::vector<TwinArg> c2p2Shapes() {
  // A source row of 16 bytes holds 8 pairs of U and V. Each component has four 16-bit sums, 8
  // bytes, and 64 differences, 128 bytes.
  return {in8u(16, 8), in8u(8, 8), in8u(8, 8), out8u(8, 1), out8u(128, 1), out8u(8, 1), out8u(128, 1)};
}

template <class F>
BlockCall c2p2Call(F f, bool diffU, bool diffV) {
  // The output order is sums then differences for U, followed by the same for V. Each difference
  // pointer can be nulled by itself, which gives four combinations.
  return [f, diffU, diffV](const TwinCall& a) {
    f(a.ptr[0], a.step[0], a.ptr[1], a.step[1], a.ptr[2], a.step[2], a.p<int16_t>(3), diffU ? a.p<int16_t>(4) : nullptr,
      a.p<int16_t>(5), diffV ? a.p<int16_t>(6) : nullptr);
  };
}

// The two mixed combinations matter as much as the others, because the kernel itself must treat
// one null difference pointer just as its twin does.
TEST(SumsDiff8x8Blocks4x4_8u16s_C2P2, KernelMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (bool diffU : {true, false})
    for (bool diffV : {true, false})
      EXPECT_TRUE(SweepTwins("", c2p2Shapes(), c2p2Call(ownqxviSumsDiff8x8Blocks4x4_8u16s_C2P2_scalar, diffU, diffV),
                             c2p2Call(ownqxviSumsDiff8x8Blocks4x4_8u16s_C2P2, diffU, diffV), rng,
                             TwinOptions{Coverage::Full}))
          << "pDiffU " << (diffU ? "given" : "null") << ", pDiffV " << (diffV ? "given" : "null");
}

// Each component against the block model with a source pitch of two bytes;
// differences only when both difference blocks are given.
TEST(SumsDiff8x8Blocks4x4_8u16s_C2P2, EntryFollowsTheModelOfEachComponent) {
  QXV_SEEDED_RNG(rng);
  for (bool diffU : {true, false})
    for (bool diffV : {true, false}) {
      const bool diffs = diffU && diffV;
      EXPECT_TRUE(SweepTwins(
          "", c2p2Shapes(),
          [diffs](const TwinCall& a) {
            for (int c = 0; c < 2; ++c) {
              // Component c starts at byte c of the source and uses prediction 1 + c, so U takes
              // the even bytes with argument 1 and V the odd bytes with argument 2.
              const BlockSums m = sumsDiff(8, 1, a.ptr[0] + c, a.step[0], 2, a.ptr[1 + c], a.step[1 + c]);
              // The outputs of a component are neighbours: sums at 3 and differences at 4 for U, 5
              // and 6 for V.
              for (int k = 0; k < 4; ++k) put16(a.ptr[3 + 2 * c] + 2 * k, m.sums[k]);
              if (diffs) std::memcpy(a.ptr[4 + 2 * c], m.diff.data(), 128);
            }
          },
          c2p2Call(checked(qxviSumsDiff8x8Blocks4x4_8u16s_C2P2), diffU, diffV), rng, TwinOptions{Coverage::Quick}))
          << "pDiffU " << (diffU ? "given" : "null") << ", pDiffV " << (diffV ? "given" : "null");
    }
}

TEST(SumsDiff8x8Blocks4x4_8u16s_C2P2, EqualsTwoOneComponentCallsOnTheSplitPlanes) {
  QXV_SEEDED_RNG(rng);
  for (int round = 0; round < 30; ++round) {
    // The step of 21 leaves gaps after the 16 interleaved bytes, and the V prediction runs
    // backwards. The split planes u and v are packed, so the two routes read differently laid out
    // memory and must still agree.
    GuardedPlane<uint8_t> uv(16, 8, 21), predU(8, 8, 8), predV(8, 8, -11), u(8, 8, 8), v(8, 8, 8);
    round % 2 ? uv.fillExtremes(rng, 0, 255) : uv.fillRandom(rng, 0, 255);
    predU.fillRandom(rng, 0, 255);
    predV.fillRandom(rng, 0, 255);
    // Copies sample x of U from byte 2 * x, and below that of V from byte 2 * x + 1, which gives
    // the one-component form the same samples.
    u.forEach([&](int x, int y, uint8_t& s) { s = uv.at(2 * x, y); });
    v.forEach([&](int x, int y, uint8_t& s) { s = uv.at(2 * x + 1, y); });
    GuardedSpan<int16_t> sumsU(4), sumsV(4), diffU(64), diffV(64), oneSumsU(4), oneSumsV(4), oneDiffU(64), oneDiffV(64);
    ASSERT_EQ(qxviSumsDiff8x8Blocks4x4_8u16s_C2P2(uv.origin(), 21, predU.origin(), 8, predV.origin(), -11,
                                                  sumsU.data(), diffU.data(), sumsV.data(), diffV.data()),
              qxvStatusOk);
    // Each one-component call reuses the prediction plane of its component with the same step, so
    // the source layout is what differs between the two routes.
    ASSERT_EQ(qxviSumsDiff8x8Blocks4x4_8u16s_C1(u.origin(), 8, predU.origin(), 8, oneSumsU.data(), oneDiffU.data()),
              qxvStatusOk);
    ASSERT_EQ(qxviSumsDiff8x8Blocks4x4_8u16s_C1(v.origin(), 8, predV.origin(), -11, oneSumsV.data(), oneDiffV.data()),
              qxvStatusOk);
    EXPECT_TRUE(SameSamples(oneSumsU.data(), sumsU.data(), 4, "U sums"));
    EXPECT_TRUE(SameSamples(oneSumsV.data(), sumsV.data(), 4, "V sums"));
    EXPECT_TRUE(SameSamples(oneDiffU.data(), diffU.data(), 64, "U differences"));
    EXPECT_TRUE(SameSamples(oneDiffV.data(), diffV.data(), 64, "V differences"));
  }
}

TEST(SumsDiff8x8Blocks4x4_8u16s_C2P2, ComponentsAreTheEvenAndOddBytes) {
  QXV_SEEDED_RNG(rng);
  GuardedPlane<uint8_t> uv(16, 8, 16), predU(8, 8, 8), predV(8, 8, 8);
  predU.fillRandom(rng, 0, 255);
  // The limit is 254 because V samples are made as prediction plus one. A prediction of 255 would
  // wrap to 0 in the byte and give a difference of -255 instead of 1.
  predV.fillRandom(rng, 0, 254);
  // Even bytes equal the U prediction and odd bytes exceed the V prediction by one. The U sums are
  // then 0 and the V sums 16 * 1 = 16, and swapped components or a shifted source would almost
  // certainly give other values.
  uv.forEach([&](int x, int y, uint8_t& s) { s = x % 2 ? predV.at(x / 2, y) + 1 : predU.at(x / 2, y); });
  GuardedSpan<int16_t> sumsU(4), sumsV(4), diffU(64), diffV(64);
  ASSERT_EQ(qxviSumsDiff8x8Blocks4x4_8u16s_C2P2(uv.origin(), 16, predU.origin(), 8, predV.origin(), 8, sumsU.data(),
                                                diffU.data(), sumsV.data(), diffV.data()),
            qxvStatusOk);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(sumsU[k], 0);
    EXPECT_EQ(sumsV[k], 16);
  }
}

// With either difference block missing, neither is written; both sets of
// sums are.
TEST(SumsDiff8x8Blocks4x4_8u16s_C2P2, OneMissingDifferenceBlockSuppressesBoth) {
  QXV_SEEDED_RNG(rng);
  GuardedPlane<uint8_t> uv(16, 8, 16), predU(8, 8, 8), predV(8, 8, 8);
  uv.fillRandom(rng, 0, 255);
  // With zero predictions the differences are the source bytes and the sums lie in 0 .. 4080.
  predU.fill(0);
  predV.fill(0);
  for (bool uMissing : {true, false}) {
    // One difference span is enough, as it is passed for whichever component is not missing in
    // this pass.
    GuardedSpan<int16_t> sumsU(4), sumsV(4), diff(64);
    // 0x5A5A is 23130, which no difference (at most 255) and no sum (at most 4080) can equal here.
    // An element still holding it was not written, and a sum left unwritten fails the comparison
    // with the model.
    diff.fill(0x5A5A);
    sumsU.fill(0x5A5A);
    sumsV.fill(0x5A5A);
    ASSERT_EQ(qxviSumsDiff8x8Blocks4x4_8u16s_C2P2(uv.origin(), 16, predU.origin(), 8, predV.origin(), 8, sumsU.data(),
                                                  uMissing ? nullptr : diff.data(), sumsV.data(),
                                                  uMissing ? diff.data() : nullptr),
              qxvStatusOk);
    diff.forEach([](int i, int, int16_t s) { ASSERT_EQ(s, 0x5A5A) << "difference " << i << " written"; });
    // The expected sums come from the model with a source pitch of two bytes, starting at byte 0
    // for U and at byte 1 for V.
    const BlockSums mu = sumsDiff(8, 1, uv.origin(), 16, 2, predU.origin(), 8);
    const BlockSums mv = sumsDiff(8, 1, uv.origin() + 1, 16, 2, predV.origin(), 8);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(sumsU[k], mu.sums[k]);
      EXPECT_EQ(sumsV[k], mv.sums[k]);
    }
    EXPECT_TRUE(diff.intact());
    EXPECT_TRUE(sumsU.intact());
    EXPECT_TRUE(sumsV.intact());
  }
}

}  // namespace
