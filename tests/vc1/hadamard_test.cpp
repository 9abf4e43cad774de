// VC-1 8x8 Hadamard cost: both kernels against their scalar twins inside
// guarded buffers; the exports against T = H X H from the definition of the
// natural-order matrix, with the cost equal to the plain sum of |T| per
// column up to the 32767 bound; the hand-worked blocks where the saturation
// shows; the pointer checks.
#include "vc1/hadamard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"
#include "support/vc1_transform_ref.h"

namespace {

using namespace qxvtest::twinargs;

using qxvtest::GuardedPlane;
using qxvtest::GuardedSpan;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::vc1ref;

TEST(HadamardVC1, KernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  // Only the source has a step. The 64 coefficients are written packed and the cost is a single
  // value, so buffers 1 and 2 are passed as bare pointers.
  auto run16 = [](ownHadamard8x8SumVC1_16sKernel* k) {
    return [k](const TwinCall& c) { k(c.p<int16_t>(0), c.s(0), c.p<int16_t>(1), c.p<uint32_t>(2)); };
  };
  auto run8 = [](ownHadamard8x8SumVC1_8u16sKernel* k) {
    return [k](const TwinCall& c) { k(c.p<uint8_t>(0), c.s(0), c.p<int16_t>(1), c.p<uint32_t>(2)); };
  };
  // The limits move from blocks where no stage saturates (511 x 64 = 32704) to ones where the
  // 16-bit stages do. Twins must agree on the saturated intermediate values too, so the widest
  // range gets the full coverage.
  for (const int64_t lim : {511, 4096, 32767}) {
    const std::vector<TwinArg> args = {twinIn<int16_t>(8, 8).unalignedElements().positiveSteps().values(-lim, lim),
                                       twinOut<int16_t>(64).packed(), twinOut<uint32_t>(1).packed()};
    ASSERT_TRUE(SweepTwins("Hadamard8x8Sum_16s up to " + std::to_string(lim), args,
                           run16(ownqxviHadamard8x8Sum_VC1_16s_scalar), run16(ownqxviHadamard8x8Sum_VC1_16s), rng,
                           TwinOptions(lim == 32767 ? Coverage::Full : Coverage::Quick)));
  }
  // Bytes cannot saturate a stage, since 255 x 64 = 16320, so one sweep without a value limit is
  // enough here.
  const std::vector<TwinArg> args = {twinIn<uint8_t>(8, 8).positiveSteps(), twinOut<int16_t>(64).packed(),
                                     twinOut<uint32_t>(1).packed()};
  ASSERT_TRUE(SweepTwins("Hadamard8x8Sum_8u16s", args, run8(ownqxviHadamard8x8Sum_VC1_8u16s_scalar),
                         run8(ownqxviHadamard8x8Sum_VC1_8u16s), rng));
}

// One export call on a guarded source and a guarded 64-value destination.
struct Result {
  // Coefficients are widened to 64 bits so that they compare directly with the blocks the
  // reference model and the hand-worked cases produce.
  std::vector<int64_t> t;
  uint32_t sum = 0;
};

// T selects the export: one-byte samples go to the 8u16s entry and 16-bit samples to the 16s
// entry. The block x is row-major with 8 values a row, and step is in bytes for either type.
template <class T>
Result callExport(const std::vector<int64_t>& x, int32_t step, Placement pl, Placement dstPl) {
  GuardedPlane<T> src(8, 8, step, pl);
  src.forEach([&](int c, int r, T& v) { v = static_cast<T>(x[static_cast<size_t>(8 * r + c)]); });
  GuardedSpan<int16_t> dst(64, dstPl);
  uint32_t sum = 0;
  qxvStatus st;
  // The branch must be resolved at compile time: the two exports take different source pointer
  // types, so the branch not taken would not compile for the other T.
  if constexpr (sizeof(T) == 1)
    st = qxviHadamard8x8Sum_VC1_8u16s(src.origin(), step, dst.data(), &sum);
  else
    st = qxviHadamard8x8Sum_VC1_16s(src.origin(), step, dst.data(), &sum);
  // Non-fatal checks are used because a fatal one needs a function that returns void; the result
  // is returned even after a failure.
  EXPECT_EQ(st, qxvStatusOk);
  EXPECT_TRUE(src.intact());
  EXPECT_TRUE(dst.intact());
  Result r;
  // The values are copied out because the guarded destination ends with this call.
  for (int i = 0; i < 64; ++i) r.t.push_back(dst[i]);
  r.sum = sum;
  return r;
}

// The cost of exact coefficients: per column the sum of |T| up to 32767,
// the columns added exactly.
uint32_t cost(const std::vector<int64_t>& t) {
  int64_t total = 0;
  for (int v = 0; v < 8; ++v) {
    int64_t col = 0;
    // The absolute value of -32768 does not fit in 16 bits and counts as 32767, as the flat -600
    // block below expects.
    for (int u = 0; u < 8; ++u) col += std::min<int64_t>(32767, t[static_cast<size_t>(8 * u + v)] < 0 ? -t[static_cast<size_t>(8 * u + v)] : t[static_cast<size_t>(8 * u + v)]);
    // The bound applies to each column before the columns are added, so the total can reach 8 x
    // 32767 = 262136 and is held in 32 bits.
    total += std::min<int64_t>(col, 32767);
  }
  return static_cast<uint32_t>(total);
}

TEST(HadamardVC1, ExportsMatchTheDefinition) {
  QXV_SEEDED_RNG(rng);
  const int32_t steps[] = {16, 24, 40, 18};
  for (int rep = 0; rep < 400; ++rep) {
    // Odd rounds test the 8-bit entry and even rounds the 16-bit one. The extreme patterns come in
    // rounds 0 and 1 of every eight, so each entry gets them once.
    const bool eight = rep % 2;
    std::vector<int64_t> x(64);
    // 8-bit: any samples, 0/255 patterns among them; 16-bit: -511..511,
    // where no stage saturates.
    const bool extremes = rep % 8 < 2;
    // The model does not saturate, so 16-bit samples have to stay small: 511 x 64 = 32704 still
    // fits, while 512 x 64 = 32768 would already be clamped by the export and differ from the
    // model.
    for (int64_t& v : x)
      v = eight ? (extremes ? 255 * rng.range(0, 1) : rng.range(0, 255))
                : (extremes ? (rng.coin() ? 511 : -511) : rng.range(-511, 511));
    std::vector<int64_t> t(64);
    ref::hadamard8x8(x.data(), t.data());
    // The listed steps suit rows of 16 bytes; halved to 8, 12, 20 and 9 they suit rows of 8 bytes,
    // with 9 moving each row to another alignment.
    const int32_t step = steps[rng.range(0, 3)] / (eight ? 2 : 1);
    // The source placement changes every two rounds and not every round; alternating with rep % 2
    // would tie one placement to the 8-bit entry and the other to the 16-bit one.
    const Placement pl = qxvtest::kGuardPlacements[rep % 4 < 2], dpl = Placement::aligned(2 * static_cast<int>(rng.range(0, 7)));
    const Result r = eight ? callExport<uint8_t>(x, step, pl, dpl) : callExport<int16_t>(x, step, pl, dpl);
    ASSERT_EQ(r.t, t) << (eight ? "8u16s" : "16s") << " block " << rep;
    // The expected cost comes from the model's coefficients and not from the ones returned, so an
    // error in the coefficients cannot hide in the sum.
    EXPECT_EQ(r.sum, cost(t)) << rep;
    // 8-bit column costs stay at or below 28560: the cost is the plain sum.
    if (eight) {
      int64_t plain = 0;
      for (int64_t v : t) plain += v < 0 ? -v : v;
      EXPECT_EQ(r.sum, plain) << rep;
    }
  }
}

// Hand-worked blocks.
TEST(HadamardVC1, HandWorkedBlocks) {
  struct Case {
    const char* what;
    bool eight;
    std::vector<int64_t> x;
    std::vector<int64_t> t;  // expected coefficients
    uint32_t sum;
  };
  // Builds a row-major block from a function of row and column; the expected coefficients use it
  // as well, with u as the row and v as the column.
  auto block = [](auto f) {
    std::vector<int64_t> b(64);
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 8; ++c) b[static_cast<size_t>(8 * r + c)] = f(r, c);
    return b;
  };
  // Builds a block that is zero except at the given positions. A position is 8 * row + column, so
  // 9 means row 1, column 1.
  auto only = [](std::initializer_list<std::pair<int, int64_t>> at) {
    std::vector<int64_t> b(64, 0);
    for (const auto& [i, v] : at) b[static_cast<size_t>(i)] = v;
    return b;
  };
  // Flat 255 puts 64 x 255 = 16320 into T[0][0]. The checkerboard splits the same total into 8160
  // and -8160. For the bent block, column 0 costs 255 x (28 + 7 x 4) = 14280 and each of the other
  // seven 255 x 32 = 8160, together 71400. Flat 600 would reach 38400 and stops at 32767. In the
  // last block each column adds eight values near 32767 and is cut back to 32767 once.
  const std::vector<Case> cases = {
      {"flat 255", true, block([](int, int) { return 255; }), only({{0, 16320}}), 16320},
      {"checkerboard", true, block([](int r, int c) { return (r + c) % 2 ? 255 : 0; }),
       only({{0, 32 * 255}, {9, -32 * 255}}), 16320},
      // 255 where r & c has an odd number of bits: T = 255 (32 [u = v = 0]
      // - 4 H[u][v]), a total beyond 65535 that stays exact.
      {"bent 0/255", true, block([](int r, int c) { return (__builtin_popcount(r & c) & 1) ? 255 : 0; }),
       block([](int u, int v) { return (u == 0 && v == 0 ? 32 * 255 : 0) - 4 * 255 * ref::hadamard(u, v); }), 71400},
      {"single 1 at row 2, column 5", false, only({{8 * 2 + 5, 1}}),
       block([](int u, int v) { return ref::hadamard(u, 2) * ref::hadamard(v, 5); }), 64},
      {"flat 600", false, block([](int, int) { return 600; }), only({{0, 32767}}), 32767},
      {"flat -600", false, block([](int, int) { return -600; }), only({{0, -32768}}), 32767},
      // The first row stage gives -32768 and 32767; every column repeats
      // its top value.
      {"-32768 at (0, 1)", false, only({{1, -32768}}), block([](int, int v) { return v % 2 ? 32767 : -32768; }),
       8 * 32767},
  };
  for (const Case& c : cases)
    for (const Placement dpl : {Placement::aligned(0), Placement::aligned(6)}) {
      // The source step is the tight row, 8 bytes or 16, and the same block is run with two
      // destination placements, which must not change the result.
      const Result r = c.eight ? callExport<uint8_t>(c.x, 8, Placement::guardAfter(), dpl)
                               : callExport<int16_t>(c.x, 16, Placement::guardAfter(), dpl);
      EXPECT_EQ(r.t, c.t) << c.what;
      EXPECT_EQ(r.sum, c.sum) << c.what;
    }
}

TEST(HadamardVC1, ChecksPointers) {
  // The sources are zero, so the accepted calls have a known cost of 0 without a model.
  alignas(16) int16_t src16[64] = {};
  uint8_t src8[64] = {};
  alignas(16) int16_t dst[64];
  uint32_t sum;
  // Each flag says whether that pointer is passed or replaced by null.
  struct Case {
    const char* what;
    bool src, dst, sum;
    qxvStatus status;
  };
  const Case cases[] = {{"null source", false, true, true, qxvStatusMissingPointer},
                        {"null destination", true, false, true, qxvStatusMissingPointer},
                        {"null sum", true, true, false, qxvStatusMissingPointer},
                        {"all null", false, false, false, qxvStatusMissingPointer},
                        {"all given", true, true, true, qxvStatusOk}};
  for (const Case& c : cases)
    for (const bool eight : {false, true}) {
      // Both outputs are set again before every call, since an accepted call changes them and the
      // next refusal must be seen to leave them alone.
      std::fill(dst, dst + 64, int16_t{0x1234});
      sum = 0xDEADBEEF;
      const qxvStatus st = eight ? qxviHadamard8x8Sum_VC1_8u16s(c.src ? src8 : nullptr, 8, c.dst ? dst : nullptr,
                                                                c.sum ? &sum : nullptr)
                                 : qxviHadamard8x8Sum_VC1_16s(c.src ? src16 : nullptr, 16, c.dst ? dst : nullptr,
                                                              c.sum ? &sum : nullptr);
      EXPECT_EQ(st, c.status) << c.what;
      if (st != qxvStatusOk) {
        EXPECT_EQ(sum, 0xDEADBEEFu) << c.what;
        for (int16_t v : dst) EXPECT_EQ(v, 0x1234) << c.what;
      } else {
        EXPECT_EQ(sum, 0u);
      }
    }
}

}  // namespace
