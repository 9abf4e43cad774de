// Block differences: kernels and computing entries against their scalar
// twins, the exports against the wrapped-difference model, and the SAD.
#include "core/block_diff.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "qxvmd.h"
#include "support/block_ref.h"
#include "support/compare.h"

namespace {

using namespace qxvtest;
using namespace qxvtest::blockref;

using Sub8uEntry = qxvStatus (*)(const qxv8u*, qxv32s, const qxv8u*, qxv32s, qxv16s*, qxv32s);
using Sub16uEntry = qxvStatus (*)(const qxv16u*, qxv32s, const qxv16u*, qxv32s, qxv16s*, qxv32s);

// One difference function: its export, the SIMD code (a kernel or the entry
// itself) and its scalar twin, all as calls on (src1, src2, dst).
struct SubCase {
  const char* name;
  // n is the block edge in samples and sampleBytes the size of one source sample, so a source row
  // takes n * sampleBytes bytes. The difference is 16-bit in either case and its row takes 2 * n
  // bytes.
  int n, sampleBytes;
  BlockCall simd, scalar, entry;
};

// Turns a typed function into a BlockCall: arguments 0 and 1 become the sources as const T,
// argument 2 the 16-bit destination, and the steps pass through as they are. f is captured by
// value, because the returned call outlives this function. Whatever f returns is dropped, so a
// status has to be checked inside f.
template <class T, class F>
BlockCall subCall(F f) {
  return
      [f](const TwinCall& a) { f(a.p<const T>(0), a.step[0], a.p<const T>(1), a.step[1], a.p<int16_t>(2), a.step[2]); };
}

// Checks the status where the export is called, since subCall ignores the result. The parameter
// pack takes the six typed arguments that subCall supplies, so the wrapper need not repeat them.
BlockCall checked8u(Sub8uEntry e) {
  return subCall<uint8_t>([e](auto... args) { EXPECT_EQ(e(args...), qxvStatusOk); });
}
// The 16-bit exports need their own wrapper, because their source pointers are qxv16u and the
// entry type differs.
BlockCall checked16u(Sub16uEntry e) {
  return subCall<uint16_t>([e](auto... args) { EXPECT_EQ(e(args...), qxvStatusOk); });
}

// The 8x8 and 16x16 8-bit rows name a kernel separate from the export. The other three rows have
// the export in both the simd and the entry column, so their comparison with the scalar twin also
// checks the returned status.
std::vector<SubCase> subCases() {
  return {
      {"Sub4x4_8u16s", 4, 1, checked8u(qxviSub4x4_8u16s_C1R), subCall<uint8_t>(ownqxviSub4x4_8u16s_scalar),
       checked8u(qxviSub4x4_8u16s_C1R)},
      {"Sub8x8_8u16s", 8, 1, subCall<uint8_t>(ownqxviSub8x8_8u16s), subCall<uint8_t>(ownqxviSub8x8_8u16s_scalar),
       checked8u(qxviSub8x8_8u16s_C1R)},
      {"Sub16x16_8u16s", 16, 1, subCall<uint8_t>(ownqxviSub16x16_8u16s), subCall<uint8_t>(ownqxviSub16x16_8u16s_scalar),
       checked8u(qxviSub16x16_8u16s_C1R)},
      {"Sub4x4_16u16s", 4, 2, checked16u(qxviSub4x4_16u16s_C1R), subCall<uint16_t>(ownqxviSub4x4_16u16s_scalar),
       checked16u(qxviSub4x4_16u16s_C1R)},
      {"Sub8x8_16u16s", 8, 2, checked16u(qxviSub8x8_16u16s_C1R), subCall<uint16_t>(ownqxviSub8x8_16u16s_scalar),
       checked16u(qxviSub8x8_16u16s_C1R)},
  };
}

// The order must stay (src1, src2, dst), since subCall and the model below pick the arguments by
// index.
std::vector<TwinArg> subShapes(const SubCase& c) {
  if (c.sampleBytes == 1) return {in8u(c.n, c.n), in8u(c.n, c.n), out16s(c.n, c.n)};
  return {in16u(c.n, c.n), in16u(c.n, c.n), out16s(c.n, c.n)};
}

// The scalar twin goes in as the first call and the SIMD code as the second, both run over the
// same shapes.
TEST(Sub, SimdMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (const SubCase& c : subCases())
    EXPECT_TRUE(SweepTwins("", subShapes(c), c.scalar, c.simd, rng, TwinOptions{Coverage::Full})) << c.name;
}

// Here the reference is the sub model and not the scalar twin, so a mistake shared by a kernel and
// its twin would still show.
TEST(Sub, EntriesFollowTheWrappedDifferenceModel) {
  QXV_SEEDED_RNG(rng);
  for (const SubCase& c : subCases()) {
    const int n = c.n, bytes = c.sampleBytes;
    EXPECT_TRUE(SweepTwins(
        "", subShapes(c),
        [n, bytes](const TwinCall& a) {
          // The model works on raw byte pointers and is told the sample size, so one lambda serves
          // both the 8-bit and the 16-bit rows.
          sub(n, n, bytes, a.ptr[0], a.step[0], a.ptr[1], a.step[1], a.ptr[2], a.step[2]);
        },
        c.entry, rng, TwinOptions{Coverage::Quick}))
        << c.name;
  }
}

// Differences of constant blocks, including the 16-bit wrap.
TEST(Sub, ConstantBlocks) {
  // a fills the first source, b the second, and expected is a - b reduced to a signed 16-bit
  // value.
  struct Case {
    int a, b, expected;
  };
  for (const SubCase& c : subCases()) {
    // 8-bit differences stay within -255 .. 255 and cannot wrap. 16-bit ones can: 40000 - 0
    // becomes 40000 - 65536 = -25536, and 0 - 65535 becomes -65535 + 65536 = 1. The pair 32767 and
    // 32768 sits on either side of the point where the wrap begins.
    const std::vector<Case> cases =
        c.sampleBytes == 1 ? std::vector<Case>{{9, 9, 0}, {0, 255, -255}, {255, 0, 255}, {3, 4, -1}}
                           : std::vector<Case>{{0, 1, -1}, {65535, 0, -1}, {0, 65535, 1}, {40000, 0, -25536},
                                               {0, 40000, 25536}, {32767, 0, 32767}, {32768, 0, -32768}, {7, 7, 0}};
    for (const Case& k : cases) {
      // The sources are byte planes for both sample sizes, hence the width in bytes. The widest
      // row is 16 bytes, so steps of 40 and -40 leave gaps between rows, and the second source is
      // walked in the opposite direction to the first.
      GuardedPlane<uint8_t> s1(c.n * c.sampleBytes, c.n, 40), s2(c.n * c.sampleBytes, c.n, -40);
      // The step is in bytes: 2 * n for the differences plus 6 bytes of gap, for example 38 when n
      // is 16.
      GuardedPlane<int16_t> d(c.n, c.n, 2 * c.n + 6);
      for (GuardedPlane<uint8_t>* p : {&s1, &s2})
        for (int y = 0; y < c.n; ++y)
          for (int x = 0; x < c.n; ++x) {
            const int v = p == &s1 ? k.a : k.b;
            // In a byte plane the 16-bit sample x starts at byte column 2 * x, so it is stored
            // through put16 at that address.
            if (c.sampleBytes == 1)
              p->at(x, y) = static_cast<uint8_t>(v);
            else
              put16(&p->at(2 * x, y), v);
          }
      // Builds by hand the same argument bundle that the sweeps pass. The steps must repeat those
      // the planes were made with.
      c.entry(TwinCall{{s1.origin(), s2.origin(), reinterpret_cast<uint8_t*>(d.origin())}, {40, -40, d.step()}});
      // A failed ASSERT inside the lambda returns from the lambda alone, so the intact check below
      // is still reached.
      d.forEach([&](int x, int y, int16_t v) { ASSERT_EQ(v, k.expected) << c.name << " " << k.a << " - " << k.b << " at " << x << "," << y; });
      EXPECT_TRUE(d.intact()) << c.name;
    }
  }
}

// The last argument is the 32-bit sum, described as four bytes in a single row.
std::vector<TwinArg> subSADShapes() { return {in8u(8, 8), in8u(8, 8), out16s(8, 8), out8u(4, 1)}; }

TEST(SubSAD8x8, KernelMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  // The sum pointer is argument 3 and has no step of its own to pass.
  auto call = [](auto k) {
    return [k](const TwinCall& a) {
      k(a.ptr[0], a.step[0], a.ptr[1], a.step[1], a.p<int16_t>(2), a.step[2], a.p<int32_t>(3));
    };
  };
  EXPECT_TRUE(SweepTwins("", subSADShapes(), call(ownqxviSubSAD8x8_8u16s_scalar), call(ownqxviSubSAD8x8_8u16s), rng,
                         TwinOptions{Coverage::Full}));
}

// The SAD form writes the 8x8 difference block and the sum of absolute
// differences.
TEST(SubSAD8x8, IsTheDifferenceBlockAndTheSumOfItsMagnitudes) {
  QXV_SEEDED_RNG(rng);
  EXPECT_TRUE(SweepTwins(
      "", subSADShapes(),
      [](const TwinCall& a) {
        // The plain difference export fills the destination first, because the loop below reads
        // the differences back from that same block. If this call fails, the lambda returns before
        // a total is stored.
        ASSERT_EQ(qxviSub8x8_8u16s_C1R(a.ptr[0], a.step[0], a.ptr[1], a.step[1], a.p<qxv16s>(2), a.step[2]),
                  qxvStatusOk);
        int32_t total = 0;
        // The row offset is computed in 64 bits, so a negative step gives a proper negative offset
        // when added to the pointer.
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) total += std::abs(get16s(a.ptr[2] + y * static_cast<int64_t>(a.step[2]) + 2 * x));
        // Argument 3 is a byte buffer, so the total is copied in as bytes and not stored through
        // an int32_t pointer.
        std::memcpy(a.ptr[3], &total, 4);
      },
      [](const TwinCall& a) {
        EXPECT_EQ(qxviSubSAD8x8_8u16s_C1R(a.ptr[0], a.step[0], a.ptr[1], a.step[1], a.p<qxv16s>(2), a.step[2],
                                          a.p<qxv32s>(3)),
                  qxvStatusOk);
      },
      rng, TwinOptions{Coverage::Quick}));
}

TEST(SubSAD8x8, ExtremeBlocks) {
  QXV_SEEDED_RNG(rng);
  struct Case {
    int a, b, sadValue;
  };
  // 64 samples times 255 give 16320. The sign is lost in the sum but kept in the block, which
  // holds -255 for the first case and 255 for the second.
  for (const Case& c : {Case{0, 255, 16320}, Case{255, 0, 16320}, Case{17, 17, 0}}) {
    GuardedPlane<uint8_t> s1(8, 8, 8), s2(8, 8, 8);
    GuardedPlane<int16_t> d(8, 8, 16);
    s1.fill(static_cast<uint8_t>(c.a));
    s2.fill(static_cast<uint8_t>(c.b));
    // A sum of magnitudes cannot be negative, so starting at -1 proves that the call stored a
    // result even in the case whose sum is 0.
    qxv32s sadValue = -1;
    ASSERT_EQ(qxviSubSAD8x8_8u16s_C1R(s1.origin(), 8, s2.origin(), 8, d.origin(), 16, &sadValue), qxvStatusOk);
    EXPECT_EQ(sadValue, c.sadValue);
    d.forEach([&](int, int, int16_t v) { ASSERT_EQ(v, c.a - c.b); });
  }
  // Random blocks against the model of the sum.
  for (int round = 0; round < 50; ++round) {
    GuardedPlane<uint8_t> s1(8, 8, -13), s2(8, 8, 8);
    GuardedPlane<int16_t> d(8, 8, 16);
    // Odd rounds use fillExtremes and even rounds fillRandom, for both sources alike.
    round % 2 ? s1.fillExtremes(rng, 0, 255) : s1.fillRandom(rng, 0, 255);
    round % 2 ? s2.fillExtremes(rng, 0, 255) : s2.fillRandom(rng, 0, 255);
    qxv32s sadValue = -1;
    ASSERT_EQ(qxviSubSAD8x8_8u16s_C1R(s1.origin(), -13, s2.origin(), 8, d.origin(), 16, &sadValue), qxvStatusOk);
    // The model reads the sources directly and does not depend on the difference block, which this
    // loop leaves unchecked.
    EXPECT_EQ(sadValue, sad(8, 8, s1.origin(), -13, s2.origin(), 8));
  }
}

}  // namespace
