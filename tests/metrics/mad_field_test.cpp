// Mean absolute deviation and frame/field SADs: the exports against the
// brute-force references and the kernels against their twins inside guarded
// buffers at the exact footprint; hand-worked blocks (rounding of the mean,
// the rows that are not compared, the 16-bit differences and the exact 32-bit
// sums); the pointer checks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "metrics/field_sad.h"
#include "metrics/mad.h"
#include "qxvmd.h"
#include "support/guarded.h"
#include "support/metrics_ref.h"
#include "support/twins.h"

namespace {

using namespace qxvtest;
namespace ref = qxvtest::metricsref;

using Fill = std::function<int(int, int)>;

// One row per block size, so the tests below can loop over both sizes. The kernel pointers take
// the same arguments as the export but their results are checked without a status.
struct Mad {
  const char* name;
  int n;
  qxvStatus (*entry)(const qxv8u*, qxv32s, qxv32s*);
  ownMeanAbsDevKernel *simd, *twin;
};
// The order of the last two members matters: the vector kernel comes first and its scalar twin
// second, and both have the same type, so a swap would compile unnoticed.
const Mad kMads[] = {
    {"MeanAbsDev16x16_8u32s_C1R", 16, qxviMeanAbsDev16x16_8u32s_C1R, ownqxviMeanAbsDev16x16_8u32s,
     ownqxviMeanAbsDev16x16_8u32s_scalar},
    {"MeanAbsDev8x8_8u32s_C1R", 8, qxviMeanAbsDev8x8_8u32s_C1R, ownqxviMeanAbsDev8x8_8u32s,
     ownqxviMeanAbsDev8x8_8u32s_scalar},
};

TEST(MeanAbsDev, MatchesTheReferenceAndItsTwin) {
  QXV_SEEDED_RNG(rng);
  for (const Mad& m : kMads) {
    // The input is exactly n x n samples, so the 8x8 form is tried on a smaller footprint than the
    // 16x16 one.
    const std::vector<TwinArg> args{twinIn<uint8_t>(m.n, m.n), twinOut<int32_t>(1)};
    EXPECT_TRUE(SweepTwins(
        m.name, args,
        [&](const TwinCall& c) {
          *c.p<int32_t>(1) = static_cast<int32_t>(ref::meanAbsDev(ref::plane8(c.p<uint8_t>(0), c.s(0)), m.n));
          return 0;
        },
        [&](const TwinCall& c) { return m.entry(c.p<uint8_t>(0), c.s(0), c.p<int32_t>(1)); }, rng));
    // Turns a kernel pointer into a callable for the sweep. The pointer is captured by value, so
    // the returned callable stays valid after run has returned.
    auto run = [](ownMeanAbsDevKernel* k) {
      return [k](const TwinCall& c) { k(c.p<uint8_t>(0), c.s(0), c.p<int32_t>(1)); };
    };
    EXPECT_TRUE(SweepTwins(std::string(m.name) + " kernel", args, run(m.twin), run(m.simd), rng));
  }
}

// Fills a packed n x n block from f and returns the export's sum. The start value -1 cannot be a
// sum of absolute values, so a missing write shows up as a wrong result.
int32_t madOf(const Mad& m, const Fill& f) {
  GuardedPlane<uint8_t> p(m.n, m.n, m.n, Placement::guardAfter());
  p.forEach([&](int x, int y, uint8_t& v) { v = static_cast<uint8_t>(f(x, y)); });
  int32_t out = -1;
  EXPECT_EQ(m.entry(p.origin(), p.step(), &out), qxvStatusOk);
  return out;
}

TEST(MeanAbsDev, HandWorkedBlocks) {
  for (const Mad& m : kMads) {
    // The result is the plain sum of distances from the rounded mean, not divided by the sample
    // count, so it depends on the size. For half 0 and half 255 it is 128 * 128 + 128 * 127 =
    // 32640 at 16x16 and 32 * 128 + 32 * 127 = 8160 at 8x8.
    const int n = m.n, big = n == 16;
    EXPECT_EQ(madOf(m, [](int, int) { return 0; }), 0) << m.name;
    // The largest sum must not disturb the mean: (255 * 256 + 128) >> 8 is still 255, so each
    // distance is 0.
    EXPECT_EQ(madOf(m, [](int, int) { return 255; }), 0) << m.name;
    // Half the samples 10, half 11: the mean's half rounds up to 11.
    EXPECT_EQ(madOf(m, [](int x, int) { return 10 + (x & 1); }), n * n / 2) << m.name;
    // Upper half 0, lower half 255: m = 128.
    EXPECT_EQ(madOf(m, [n](int, int y) { return y < n / 2 ? 0 : 255; }), big ? 32640 : 8160) << m.name;
    // A single 255: m = (255 + 128) >> 8 = 1 (16x16), (255 + 32) >> 6 = 4 (8x8).
    EXPECT_EQ(madOf(m, [](int x, int y) { return x == 3 && y == 1 ? 255 : 0; }), big ? 254 + 255 : 251 + 63 * 4)
        << m.name;
  }
}

// ---------------------------------------------------------------------------

template <class T>
void sweepFrameField(const std::string& name, qxvStatus (*e)(const T*, qxv32s, qxv32s*, qxv32s*),
                     void (*simd)(const T*, int32_t, int32_t*, int32_t*),
                     void (*twin)(const T*, int32_t, int32_t*, int32_t*), Rng& rng) {
  // Argument 0 is the block, 1 the frame sum and 2 the field sum; the callables below index them
  // in this order.
  TwinArg block = twinIn<T>(16, 16);
  // Changes block in place, for 16-bit samples only. It has to come before args is built, because
  // the vector takes a copy of block.
  if (sizeof(T) == 2) block.unalignedElements();
  const std::vector<TwinArg> args{block, twinOut<int32_t>(1), twinOut<int32_t>(1)};
  EXPECT_TRUE(SweepTwins(
      name, args,
      [](const TwinCall& c) {
        int64_t frame, field;
        // The reference is not a template: it receives the raw pointer, the byte step, the sample
        // size and the signedness, and returns 64-bit sums that are then narrowed to the export's
        // 32-bit outputs.
        ref::frameField({c.ptr[0], c.s(0), static_cast<int>(sizeof(T)), std::is_signed_v<T>}, frame, field);
        *c.p<int32_t>(1) = static_cast<int32_t>(frame);
        *c.p<int32_t>(2) = static_cast<int32_t>(field);
        return 0;
      },
      [e](const TwinCall& c) { return e(c.p<T>(0), c.s(0), c.p<int32_t>(1), c.p<int32_t>(2)); }, rng));
  // Adapts either kernel to the sweep's call form. The twin is passed first, in the place the
  // reference had above, and the vector kernel second.
  auto run = [](auto* k) { return [k](const TwinCall& c) { k(c.p<T>(0), c.s(0), c.p<int32_t>(1), c.p<int32_t>(2)); }; };
  EXPECT_TRUE(SweepTwins(name + " kernel", args, run(twin), run(simd), rng));
}

TEST(FrameFieldSAD, MatchesTheReferenceAndItsTwin) {
  QXV_SEEDED_RNG(rng);
  // The sample type is given explicitly, and it decides the reference's sample size and
  // signedness: unsigned bytes here, signed 16-bit samples in the next call.
  sweepFrameField<qxv8u>("FrameFieldSAD16x16_8u32s_C1R", qxviFrameFieldSAD16x16_8u32s_C1R,
                         ownqxviFrameFieldSAD16x16_8u32s, ownqxviFrameFieldSAD16x16_8u32s_scalar, rng);
  sweepFrameField<qxv16s>("FrameFieldSAD16x16_16s32s_C1R", qxviFrameFieldSAD16x16_16s32s_C1R,
                          ownqxviFrameFieldSAD16x16_16s32s, ownqxviFrameFieldSAD16x16_16s32s_scalar, rng);
}

// Returns the pair (frame, field) for a packed block filled from f. Both start at -1, a value no
// sum of absolute differences can take, so an output left unwritten fails the comparison.
template <class T>
std::pair<int32_t, int32_t> frameFieldOf(const Fill& f) {
  GuardedPlane<T> p(16, 16, static_cast<int>(16 * sizeof(T)), Placement::guardAfter());
  p.forEach([&](int x, int y, T& v) { v = static_cast<T>(f(x, y)); });
  int32_t frame = -1, field = -1;
  qxvStatus st;
  // The branch has to be resolved at compile time: p.origin() points to T, and the export for the
  // other sample size would not accept it.
  if constexpr (sizeof(T) == 1)
    st = qxviFrameFieldSAD16x16_8u32s_C1R(p.origin(), p.step(), &frame, &field);
  else
    st = qxviFrameFieldSAD16x16_16s32s_C1R(p.origin(), p.step(), &frame, &field);
  EXPECT_EQ(st, qxvStatusOk);
  return {frame, field};
}

TEST(FrameFieldSAD, HandWorkedBlocks) {
  using P = std::pair<int32_t, int32_t>;
  // The samples depend on x alone, so rows at any distance are equal and both sums are 0; a kernel
  // that compared columns by mistake would not give 0.
  const Fill sameRows = [](int x, int) { return 3 * x; };
  // The field sum compares rows two apart within each parity. Only the pairs 6 with 8 and 7 with 9
  // cross the border, so it is 2 * 16 * 100 = 3200, while the frame sum skips its one crossing
  // pair and stays 0.
  const Fill halves = [](int, int y) { return y < 8 ? 0 : 100; };  // rows 7 and 8 are not compared
  EXPECT_EQ(frameFieldOf<qxv8u>(sameRows), P(0, 0));
  EXPECT_EQ(frameFieldOf<qxv16s>(sameRows), P(0, 0));
  EXPECT_EQ(frameFieldOf<qxv8u>(halves), P(0, 3200));
  EXPECT_EQ(frameFieldOf<qxv16s>(halves), P(0, 3200));
  // The frame sum covers 14 pairs of adjacent rows, 7 in each half of the block: 14 * 16 * 255 =
  // 57120. Rows of equal parity are identical, so the field sum is 0.
  EXPECT_EQ(frameFieldOf<qxv8u>([](int, int y) { return y & 1 ? 255 : 0; }), P(57120, 0));
  // +-255 residuals: 224 * 510, exact in 32 bits (no modulo-65536 folding).
  EXPECT_EQ(frameFieldOf<qxv16s>([](int, int y) { return y & 1 ? -255 : 255; }), P(114240, 0));
  // 32767 against -32768: the difference 65535 counts 1.
  EXPECT_EQ(frameFieldOf<qxv16s>([](int, int y) { return y & 1 ? -32768 : 32767; }), P(224, 0));
  // Single differences: 16384 above -16384 counts 32768, above -16385 32767;
  // the rows below add 16384 (16385) in the frame and field sums.
  EXPECT_EQ(frameFieldOf<qxv16s>([](int x, int y) { return x ? 0 : (y == 0 ? 16384 : (y == 1 ? -16384 : 0)); }),
            P(32768 + 16384, 16384 + 16384));
  // The first difference is 16384 + 16385 = 32769, which as a signed 16-bit value is -32767 and so
  // counts 32767. In the case before, 32768 becomes -32768 and keeps its magnitude.
  EXPECT_EQ(frameFieldOf<qxv16s>([](int x, int y) { return x ? 0 : (y == 0 ? 16384 : (y == 1 ? -16385 : 0)); }),
            P(32767 + 16385, 16384 + 16385));
}

TEST(MeanAbsDevAndFrameField, NullPointersAreRefusedInOrder) {
  // 512 bytes serve both sample sizes: 16 rows at step 16 for bytes and at step 32 for 16-bit
  // samples. The alignment also makes the cast to qxv16s below valid for its element type.
  alignas(16) uint8_t block[32 * 16] = {};
  // Both values are set once and never reset, so the two checks at the end cover all the refused
  // calls above them. When one output is null the other still points here, which reveals a
  // half-finished write.
  int32_t a = 11, b = 22;
  for (const Mad& m : kMads) {
    EXPECT_EQ(m.entry(nullptr, 16, &a), qxvStatusMissingPointer);
    EXPECT_EQ(m.entry(block, 16, nullptr), qxvStatusMissingPointer);
  }
  const qxv16s* s16 = reinterpret_cast<const qxv16s*>(block);
  EXPECT_EQ(qxviFrameFieldSAD16x16_8u32s_C1R(nullptr, 16, &a, &b), qxvStatusMissingPointer);
  EXPECT_EQ(qxviFrameFieldSAD16x16_8u32s_C1R(block, 16, nullptr, &b), qxvStatusMissingPointer);
  EXPECT_EQ(qxviFrameFieldSAD16x16_8u32s_C1R(block, 16, &a, nullptr), qxvStatusMissingPointer);
  EXPECT_EQ(qxviFrameFieldSAD16x16_16s32s_C1R(nullptr, 32, &a, &b), qxvStatusMissingPointer);
  EXPECT_EQ(qxviFrameFieldSAD16x16_16s32s_C1R(s16, 32, nullptr, &b), qxvStatusMissingPointer);
  EXPECT_EQ(qxviFrameFieldSAD16x16_16s32s_C1R(s16, 32, &a, nullptr), qxvStatusMissingPointer);
  EXPECT_EQ(a, 11);
  EXPECT_EQ(b, 22);
}

}  // namespace
