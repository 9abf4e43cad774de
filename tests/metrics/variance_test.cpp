// Variance and mean: the 8x8 variances against the single-precision formula
// on the exact (16-bit: column-saturated) sums, the residual variances of
// every accepted code against the 64-bit formula, the 16x16 sum of squared
// deviations, every kernel and table slot against its scalar twin, all in
// guarded buffers at the exact footprint; the hand-worked cases (the
// rounding of 0.999 up to 1, column saturation, the truncating division of
// the scaled mean); codes the 16x16 residual form refuses; the pointer
// checks.
#include "metrics/variance.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/metrics_ref.h"
#include "support/twins.h"

namespace {

using namespace qxvtest;
namespace ref = qxvtest::metricsref;

// ---------------------------------------------------------------------------
// 8x8 variance and sum: arguments (source, pVar, pSum).

template <class T>
using VarExport = qxvStatus(const T*, qxv32s, qxv32s*, qxv32s*);

// Expected result of both 8x8 exports. ref::sums8x8 gets the element size and signedness because
// it works from a raw pointer, and S and Q come back through references. S fits 32 bits even at
// full 16-bit range: eight columns held to 16 bits reach at most 262144 in magnitude.
template <class T>
int64_t varModel(const TwinCall& c) {
  int64_t S, Q;
  ref::sums8x8({c.ptr[0], c.s(0), static_cast<int>(sizeof(T)), std::is_signed_v<T>}, S, Q);
  *c.p<int32_t>(2) = static_cast<int32_t>(S);
  *c.p<int32_t>(1) = ref::floatVariance(S, Q);
  return qxvStatusOk;
}

// Checks one export in two steps: the export against varModel, then its kernel against the scalar
// twin on the same arguments. lo and hi bound the source samples, which lets the caller choose
// whether column sums can saturate.
template <class T>
void sweepVarMean(const std::string& name, VarExport<T>* e, void (*simd)(const T*, int32_t, int32_t*, int32_t*),
                  void (*twin)(const T*, int32_t, int32_t*, int32_t*), Rng& rng, int64_t lo, int64_t hi) {
  TwinArg block = twinIn<T>(8, 8).values(lo, hi);
  // A byte has no misaligned address, so this applies to the 16-bit source only.
  if (sizeof(T) == 2) block.unalignedElements();
  const std::vector<TwinArg> args{block, twinOut<int32_t>(1), twinOut<int32_t>(1)};
  EXPECT_TRUE(SweepTwins(
      name, args, varModel<T>,
      [&](const TwinCall& c) { return e(c.p<T>(0), c.s(0), c.p<int32_t>(1), c.p<int32_t>(2)); }, rng));
  // A generic lambda, so the kernel and its twin are wrapped by the same code. Kernels return no
  // status, leaving just the two outputs to compare.
  auto run = [](auto* k) { return [k](const TwinCall& c) { k(c.p<T>(0), c.s(0), c.p<int32_t>(1), c.p<int32_t>(2)); }; };
  EXPECT_TRUE(SweepTwins(name + " kernel", args, run(twin), run(simd), rng));
}

TEST(VarMean8x8, MatchesTheSinglePrecisionFormula) {
  QXV_SEEDED_RNG(rng);
  // Both exports must give the same results, so they share one model and one kernel, and the
  // pointer comparison only picks the name to report.
  for (auto* e : {qxviVarMean8x8_8u32s_C1R, qxviVarSum8x8_8u32s_C1R})
    sweepVarMean<qxv8u>(e == qxviVarMean8x8_8u32s_C1R ? "VarMean8x8_8u32s_C1R" : "VarSum8x8_8u32s_C1R", e,
                        ownqxviVarMean8x8_8u32s, ownqxviVarMean8x8_8u32s_scalar, rng, 0, 255);
  // In range (sums exact, squares below 2^31) and the whole 16-bit range
  // (saturated column sums, squares beyond 32 bits).
  for (auto* e : {qxviVarMean8x8_16s32s_C1R, qxviVarSum8x8_16s32s_C1R}) {
    const std::string name = e == qxviVarMean8x8_16s32s_C1R ? "VarMean8x8_16s32s_C1R" : "VarSum8x8_16s32s_C1R";
    // With this range a column of eight sums to between -32768 and 32760, which just fits 16 bits,
    // and the squares total at most 64 * 4096^2 = 2^30.
    sweepVarMean<qxv16s>(name, e, ownqxviVarMean8x8_16s32s, ownqxviVarMean8x8_16s32s_scalar, rng, -4096, 4095);
    // At -32768 in every sample the squares total 2^36, and eight equal samples drive a column sum
    // far past its 16-bit limit.
    sweepVarMean<qxv16s>(name + " full range", e, ownqxviVarMean8x8_16s32s, ownqxviVarMean8x8_16s32s_scalar, rng,
                         -32768, 32767);
  }
}

// Runs one export on a block filled by a function of (x, y) and returns variance first, then sum.
// The step is in bytes, hence the factor sizeof(T).
template <class T>
std::pair<int32_t, int32_t> varOf(VarExport<T>* e, const std::function<int(int, int)>& fill) {
  GuardedPlane<T> p(8, 8, static_cast<int>(8 * sizeof(T)), Placement::guardAfter());
  p.forEach([&](int x, int y, T& v) { v = static_cast<T>(fill(x, y)); });
  int32_t var = -1, sum = -1;
  EXPECT_EQ(e(p.origin(), p.step(), &var, &sum), qxvStatusOk);
  return {var, sum};
}

TEST(VarMean8x8, HandWorkedBlocks) {
  using P = std::pair<int32_t, int32_t>;
  EXPECT_EQ(varOf<qxv8u>(qxviVarMean8x8_8u32s_C1R, [](int, int) { return 77; }), P(0, 64 * 77));
  // Half the samples are 255: S = 32 * 255 = 8160 and Q = 32 * 65025 = 2080800. Q / 64 = 32512.5,
  // less 127.5^2 = 16256.25, leaves 16256.25, stored as 16256.
  EXPECT_EQ(varOf<qxv8u>(qxviVarMean8x8_8u32s_C1R, [](int x, int y) { return (x + y) % 2 ? 255 : 0; }), P(16256, 8160));
  // 31 samples of 128 and 33 of 130: S = 8258, Q = 1065604, exact variance
  // 0.999. 129.03125^2 lies halfway between two floats and rounds to the
  // even one, 16649.0625; 16650.0625 - 16649.0625 = 1.
  EXPECT_EQ(varOf<qxv8u>(qxviVarSum8x8_8u32s_C1R, [](int x, int y) { return 8 * y + x < 31 ? 128 : 130; }), P(1, 8258));
  // A negative sum must keep its sign, while the squares give 1 - (-1)^2 = 0.
  EXPECT_EQ(varOf<qxv16s>(qxviVarMean8x8_16s32s_C1R, [](int, int) { return -1; }), P(0, -64));
  // Each column stops at 32767: S = 8 * 32767 = 262136, Q = 64 * 4096^2.
  EXPECT_EQ(varOf<qxv16s>(qxviVarMean8x8_16s32s_C1R, [](int, int) { return 4096; }), P(1024, 262136));
  // The negative side does not saturate here: 8 * -4096 = -32768 is still a 16-bit value, so the
  // sum is exact and the variance 0.
  EXPECT_EQ(varOf<qxv16s>(qxviVarSum8x8_16s32s_C1R, [](int, int) { return -4096; }), P(0, -262144));
}

// ---------------------------------------------------------------------------
// Residual variance: arguments (source, reference, pSrcSum, pVar, pMean).

using DiffExport = qxvStatus(const qxv8u*, qxv32s, const qxv8u*, qxv32s, const qxv32s*, qxv32s*, qxv32s*, qxvMCType);

// Argument order: 0 source, 1 reference, 2 source sums, 3 variances, 4 means. There is one sum,
// variance and mean for each 8x8 block: h / 4 gives 4 blocks for height 16 and 2 for height 8.
std::vector<TwinArg> diffArgs(int h, int code, int64_t sumLo, int64_t sumHi) {
  const int blocks = h / 4;
  return {twinIn<uint8_t>(16, h), twinIn<uint8_t>(16 + ref::extraColumns(code), h + ref::extraRows(code)),
          twinIn<int32_t>(blocks).values(sumLo, sumHi), twinOut<int32_t>(blocks), twinOut<int32_t>(blocks)};
}

int64_t diffModel(const TwinCall& c, int h, int code) {
  const ref::Plane s = ref::plane8(c.p<uint8_t>(0), c.s(0)), r = ref::plane8(c.p<uint8_t>(1), c.s(1));
  // Blocks run left to right, then down: k = 1 starts at (8, 0), k = 2 at (0, 8) and k = 3 at (8,
  // 8).
  for (int k = 0; k < h / 4; ++k) {
    int64_t mean, var;
    ref::residualStats(s, r, code, 8 * (k % 2), 8 * (k / 2), c.p<int32_t>(2)[k], mean, var);
    // The model yields the mean first, but the exports take the variance array before the mean
    // array, so the mean goes to argument 4 and the variance to 3.
    c.p<int32_t>(4)[k] = static_cast<int32_t>(mean);
    c.p<int32_t>(3)[k] = static_cast<int32_t>(var);
  }
  return qxvStatusOk;
}

// One row per residual form. h is the height of the region, whose width is 16 in both, and it also
// fixes the number of blocks as h / 4. The tables hold one kernel per position.
struct Diff {
  const char* name;
  int h;
  DiffExport* entry;
  ownVarMeanDiffKernel* const* simd;
  ownVarMeanDiffKernel* const* twin;
};
const Diff kDiffs[] = {{"VarMeanDiff16x16_8u32s_C1R", 16, qxviVarMeanDiff16x16_8u32s_C1R, VarMeanDiffTable_16x16,
                        VarMeanDiffTable_16x16_scalar},
                       {"VarMeanDiff16x8_8u32s_C1R", 8, qxviVarMeanDiff16x8_8u32s_C1R, VarMeanDiffTable_16x8,
                        VarMeanDiffTable_16x8_scalar}};

// Passes the code exactly as given; reducing it to a position is left to the export, while the
// callers size buffers and model with code & 12.
int64_t callDiff(const Diff& d, const TwinCall& c, int code) {
  return d.entry(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<int32_t>(2), c.p<int32_t>(3), c.p<int32_t>(4),
                 code);
}

// True-range source sums and the whole 32-bit range (the 64-bit arithmetic
// gives every sum a defined result).
TEST(VarMeanDiff, AcceptedCodesMatchTheModel) {
  QXV_SEEDED_RNG(rng);
  for (const Diff& d : kDiffs) {
    std::vector<int> codes{0, 4, 8, 12};
    // The extra codes reduce to 0, 4, 12, 0 and 12. They are added for the 16x8 form alone, since
    // the 16x16 form refuses them.
    if (d.h == 8) codes.insert(codes.end(), {1, 5, 13, 16, 29});  // read as code & 12
    for (int code : codes)
      for (bool fullRange : {false, true}) {
        TwinOptions options;
        // Full coverage is kept for 0, 4, 8 and 12 with true-range sums. The test code > 12 is
        // needed as well as code % 4, because 16 is a multiple of four.
        options.coverage = fullRange || code > 12 || code % 4 ? Coverage::Quick : Coverage::Full;
        // The upper limit 16320 is 64 * 255, the largest sum an 8x8 block of bytes can have. The
        // source sums are drawn as an input of their own, so they need not agree with the source
        // samples.
        EXPECT_TRUE(SweepTwins(
            std::string(d.name) + " code " + std::to_string(code) + (fullRange ? " any sums" : ""),
            diffArgs(d.h, code & 12, fullRange ? INT32_MIN : 0, fullRange ? INT32_MAX : 16320),
            [&](const TwinCall& c) { return diffModel(c, d.h, code & 12); },
            [&](const TwinCall& c) { return callDiff(d, c, code); }, rng, options));
      }
  }
}

TEST(VarMeanDiff, EveryTableSlotMatchesItsTwin) {
  QXV_SEEDED_RNG(rng);
  for (const Diff& d : kDiffs)
    for (int slot = 0; slot < 4; ++slot) {
      // The slot is bound first and the table second, so the same wrapper drives the twin and the
      // kernel. The table pointer is captured by value, since the returned lambda is used after
      // run has ended.
      auto run = [slot](ownVarMeanDiffKernel* const* table) {
        return [table, slot](const TwinCall& c) {
          table[slot](c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<int32_t>(2), c.p<int32_t>(3),
                      c.p<int32_t>(4));
        };
      };
      // Slot n takes the buffers of code 4 * n. Sums span all of int32, so kernel and twin must
      // also agree where the residual sum itself leaves 32 bits.
      EXPECT_TRUE(SweepTwins(std::string(d.name) + " slot " + std::to_string(slot),
                             diffArgs(d.h, 4 * slot, INT32_MIN, INT32_MAX), run(d.twin), run(d.simd), rng));
    }
}

// Residual cases on one 16x16 source against a reference of 50s at code 0,
// with the true source sums unless given.
struct Residual {
  std::vector<int32_t> mean, var;
};
// The reference is constant, so every residual is the source sample minus 50. Passing sums
// replaces the computed source sums, which is how a case can supply values that the samples could
// not produce.
Residual residualOf(const Diff& d, const std::function<int(int, int)>& src, int code = 0,
                    const std::vector<int32_t>* sums = nullptr) {
  GuardedPlane<uint8_t> s(16, d.h, 16, Placement::guardAfter()), r(17, d.h + 1, 17, Placement::guardBefore());
  s.forEach([&](int x, int y, uint8_t& v) { v = static_cast<uint8_t>(src(x, y)); });
  r.fill(50);
  std::vector<int32_t> srcSum(4, 0);
  // Sums the source per 8x8 block: the sample at (9, 10) goes to index (10 / 8) * 2 + 9 / 8 = 3.
  // At height 8 entries 2 and 3 stay 0.
  for (int y = 0; y < d.h; ++y)
    for (int x = 0; x < 16; ++x) srcSum[static_cast<size_t>((y / 8) * 2 + x / 8)] += s.at(x, y);
  if (sums) srcSum = *sums;
  // 7777 marks entries the call leaves unwritten; none of the expected results equals it.
  Residual out{std::vector<int32_t>(4, 7777), std::vector<int32_t>(4, 7777)};
  EXPECT_EQ(d.entry(s.origin(), 16, r.origin(), 17, srcSum.data(), out.var.data(), out.mean.data(), code), qxvStatusOk);
  // Only h / 4 entries belong to the form, so the rest are dropped before callers compare whole
  // vectors.
  out.mean.resize(static_cast<size_t>(d.h / 4));
  out.var.resize(static_cast<size_t>(d.h / 4));
  return out;
}

TEST(VarMeanDiff, HandWorkedResiduals) {
  for (const Diff& d : kDiffs) {
    const size_t n = static_cast<size_t>(d.h / 4);
    // Builds the expected vector with one equal entry per block, so one comparison covers both the
    // two-block and the four-block form.
    const auto same = [n](int32_t v) { return std::vector<int32_t>(n, v); };
    Residual r = residualOf(d, [](int, int) { return 50; });
    EXPECT_EQ(r.mean, same(0)) << d.name;
    EXPECT_EQ(r.var, same(0)) << d.name;
    r = residualOf(d, [](int, int) { return 53; });  // 3 above: m = 64 * 3 / 8
    // The mean is the residual sum over 8, so 192 / 8 = 24. The squares total 64 * 9 = 576, equal
    // to 24^2, and the variance is (576 - 576) / 64 = 0.
    EXPECT_EQ(r.mean, same(24)) << d.name;
    EXPECT_EQ(r.var, same(0)) << d.name;
    r = residualOf(d, [](int, int) { return 47; });
    // The division is exact, -192 / 8 = -24, so the sign is tested here without any truncation.
    EXPECT_EQ(r.mean, same(-24)) << d.name;
    EXPECT_EQ(r.var, same(0)) << d.name;
    // Block 0: residual -8 at one sample and -1 at another (sum -9): m = -1
    // (truncated toward zero), variance (64 + 1 - 1) / 64 = 1.
    r = residualOf(d, [](int x, int y) { return x == 2 && y == 3 ? 42 : (x == 5 && y == 6 ? 49 : 50); });
    EXPECT_EQ(r.mean[0], -1) << d.name;
    EXPECT_EQ(r.var[0], 1) << d.name;
    // Residual sums -7 and -8: means 0 and -1.
    r = residualOf(d, [](int x, int y) { return x == 0 && y == 0 ? 43 : (x == 8 && y == 0 ? 42 : 50); });
    // -7 / 8 truncates to 0, where rounding down would give -1. -8 / 8 is exactly -1.
    EXPECT_EQ(r.mean[0], 0) << d.name;
    EXPECT_EQ(r.mean[1], -1) << d.name;
    // Source sums far outside the true range: m^2 exceeds D, variance 0.
    const std::vector<int32_t> wild{INT32_MIN, INT32_MAX, -16320, 2000000000};
    r = residualOf(
        d, [](int, int) { return 50; }, 0, &wild);
    // The reference sum is 64 * 50 = 3200. INT32_MIN - 3200 does not fit 32 bits, so the
    // subtraction is done in 64 bits; the quotient, -268435856, fits again.
    EXPECT_EQ(r.mean[0], static_cast<int32_t>((static_cast<int64_t>(INT32_MIN) - 64 * 50) / 8)) << d.name;
    // INT32_MAX - 3200 stays in range, so plain int is enough. Only blocks 0 and 1 are checked by
    // value, because the 16x8 form has no others.
    EXPECT_EQ(r.mean[1], (INT32_MAX - 64 * 50) / 8) << d.name;
    EXPECT_EQ(r.var, same(0)) << d.name;
  }
}

// The 16x16 form accepts exactly 0, 4, 8 and 12: any other code returns +1
// and leaves all three arrays as they were; the 16x8 form reads code & 12.
TEST(VarMeanDiff, CodesOutsideTheSetWriteNothing) {
  GuardedPlane<uint8_t> s(16, 16, 16), r(17, 17, 17);
  s.fill(60);
  r.fill(50);
  // 16, 20 and -4 are there because masking with 12 would turn them into 0, 4 and 12, all accepted
  // codes. This form must compare the whole value.
  for (int code : {1, 2, 3, 5, 13, 16, 20, -4, -1, INT_MIN, INT_MAX}) {
    // Every entry has its own value, so a stray write would show. Had the call run, the mean of
    // block 0 would be (1 - 3200) / 8 = -399 in place of 9.
    int32_t sums[4] = {1, 2, 3, 4}, var[4] = {5, 6, 7, 8}, mean[4] = {9, 10, 11, 12};
    EXPECT_EQ(qxviVarMeanDiff16x16_8u32s_C1R(s.origin(), 16, r.origin(), 17, sums, var, mean, code),
              qxvStatusNothingDone)
        << "code " << code;
    // The inner parentheses around the braced list keep its commas from splitting the macro's
    // arguments.
    EXPECT_EQ(std::vector<int32_t>(sums, sums + 4), (std::vector<int32_t>{1, 2, 3, 4})) << "code " << code;
    EXPECT_EQ(std::vector<int32_t>(var, var + 4), (std::vector<int32_t>{5, 6, 7, 8})) << "code " << code;
    EXPECT_EQ(std::vector<int32_t>(mean, mean + 4), (std::vector<int32_t>{9, 10, 11, 12})) << "code " << code;
  }
}

// ---------------------------------------------------------------------------
// 16x16 sum of squared deviations.

TEST(Variance16x16, MatchesTheFormulaAndItsTwin) {
  QXV_SEEDED_RNG(rng);
  const std::vector<TwinArg> args{twinIn<uint8_t>(16, 16), twinOut<int32_t>(1)};
  EXPECT_TRUE(SweepTwins(
      "Variance16x16_8u32s", args,
      [](const TwinCall& c) {
        // 64-bit sums are needed for the square: S reaches 256 * 255 = 65280 and S * S =
        // 4261478400, beyond a signed 32-bit value. Q reaches only 16646400.
        int64_t S = 0, Q = 0;
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 16; ++x) {
            const int64_t v = ref::plane8(c.p<uint8_t>(0), c.s(0)).at(x, y);
            S += v;
            Q += v * v;
          }
        *c.p<int32_t>(1) = static_cast<int32_t>(Q - S * S / 256);
        return 0;
      },
      [](const TwinCall& c) { return qxviVariance16x16_8u32s(c.p<uint8_t>(0), c.s(0), c.p<int32_t>(1)); }, rng));
  auto run = [](ownVariance16x16Kernel* k) {
    return [k](const TwinCall& c) { k(c.p<uint8_t>(0), c.s(0), c.p<int32_t>(1)); };
  };
  EXPECT_TRUE(SweepTwins("Variance16x16 kernel", args, run(ownqxviVariance16x16_8u32s_scalar),
                         run(ownqxviVariance16x16_8u32s), rng));
  // Runs the export on a filled 16x16 plane. The result cannot be negative, so -1 would mean that
  // nothing was written.
  const auto var16 = [](const std::function<int(int, int)>& f) {
    GuardedPlane<uint8_t> p(16, 16, 16, Placement::guardAfter());
    p.forEach([&](int x, int y, uint8_t& v) { v = static_cast<uint8_t>(f(x, y)); });
    int32_t out = -1;
    EXPECT_EQ(qxviVariance16x16_8u32s(p.origin(), 16, &out), qxvStatusOk);
    return out;
  };
  EXPECT_EQ(var16([](int, int) { return 200; }), 0);
  // The largest sum: S * S / 256 = 4261478400 / 256 = 16646400 equals Q, so the result is 0 only
  // if the square keeps all its bits.
  EXPECT_EQ(var16([](int, int) { return 255; }), 0);
  EXPECT_EQ(var16([](int x, int y) { return (x + y) % 2 ? 255 : 0; }), 4161600);  // S^2 needs 32 unsigned bits
  // S = 128 * 455 = 58240 and Q = 13443200. S * S / 256 = 13249600, leaving 193600, which is 256 *
  // 27.5^2.
  EXPECT_EQ(var16([](int x, int y) { return (x + y) % 2 ? 255 : 200; }), 193600);
}

// ---------------------------------------------------------------------------

TEST(Variance, NullPointersAreRefusedInOrder) {
  alignas(16) uint8_t block[32 * 17] = {};
  // Only sums is initialised, being an input; a and b serve purely as outputs.
  int32_t a[4], b[4], sums[4] = {};
  for (int nullArg = 0; nullArg < 3; ++nullArg) {
    // The pointers sit in an array in argument order, so one index selects which of them becomes
    // null. They are void pointers so that the same array serves the 8-bit and 16-bit exports.
    void* p[3] = {block, a, b};
    p[nullArg] = nullptr;
    for (auto* e : {qxviVarMean8x8_8u32s_C1R, qxviVarSum8x8_8u32s_C1R})
      EXPECT_EQ(e(static_cast<qxv8u*>(p[0]), 16, static_cast<qxv32s*>(p[1]), static_cast<qxv32s*>(p[2])),
                qxvStatusMissingPointer);
    for (auto* e : {qxviVarMean8x8_16s32s_C1R, qxviVarSum8x8_16s32s_C1R})
      EXPECT_EQ(e(static_cast<qxv16s*>(p[0]), 16, static_cast<qxv32s*>(p[1]), static_cast<qxv32s*>(p[2])),
                qxvStatusMissingPointer);
  }
  EXPECT_EQ(qxviVariance16x16_8u32s(nullptr, 16, a), qxvStatusMissingPointer);
  EXPECT_EQ(qxviVariance16x16_8u32s(block, 16, nullptr), qxvStatusMissingPointer);
  for (const Diff& d : kDiffs)
    for (int nullArg = 0; nullArg < 5; ++nullArg) {
      // Const void pointers hold inputs and outputs alike. Casting const away below is valid
      // because a and b are not const objects.
      const void* p[5] = {block, block, sums, a, b};
      p[nullArg] = nullptr;
      // A null pointer wins over a refused code.
      EXPECT_EQ(d.entry(static_cast<const qxv8u*>(p[0]), 32, static_cast<const qxv8u*>(p[1]), 32,
                        static_cast<const qxv32s*>(p[2]), const_cast<qxv32s*>(static_cast<const qxv32s*>(p[3])),
                        const_cast<qxv32s*>(static_cast<const qxv32s*>(p[4])), 3),
                qxvStatusMissingPointer)
          << d.name << " null " << nullArg;
    }
}

}  // namespace
