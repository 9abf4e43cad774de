// Sub-block SAD sums: the four exports against the reference model and the
// kernels against their twins inside guarded buffers at the exact 16x16
// footprint; the 16-bit wrap of single differences and the rounding of odd
// steps; hand-worked placement of a single difference; the argument checks.
#include "metrics/sad_blocks.h"

#include <gtest/gtest.h>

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

// Describes one export with its two kernels. The std::function members hide the sample and sum
// types, so 8-bit and 16-bit forms can share one list and one set of tests.
struct BlocksCase {
  std::string name;
  int b, bytes;  // sub-block size, sample size
  std::function<int64_t(const TwinCall&)> entry, simd, twin;

  // Gives 4 sums for b = 8 and 16 for b = 4; the model and the checks below visit this many
  // outputs.
  int entries() const { return (16 / b) * (16 / b); }
  // Arguments are source, reference and sums, in that order. Byte samples pair with 16-bit sums,
  // which is enough since 64 * 255 = 16320; 16-bit samples pair with 32-bit sums. The 16-bit
  // planes also ask for halvedSteps(), in line with the step rounding in model().
  std::vector<TwinArg> args() const {
    if (bytes == 1) return {twinIn<uint8_t>(16, 16), twinIn<uint8_t>(16, 16), twinOut<uint16_t>(entries())};
    return {twinIn<uint16_t>(16, 16).halvedSteps(), twinIn<uint16_t>(16, 16).halvedSteps(),
            twinOut<uint32_t>(entries())};
  }
  // Computes the expected sums for either sample size. The shift in the step rounding goes towards
  // minus infinity, -33 >> 1 = -17 and so -34, where a division by 2 would give -32.
  int64_t model(const TwinCall& c) const {
    // 16-bit samples: each byte step rounded down to even (33 acts as 32,
    // -33 as -34) before the rows are addressed.
    const auto step = [&](int i) -> int64_t { return bytes == 2 ? (c.s(i) >> 1) * 2 : c.s(i); };
    const std::vector<int64_t> sums = ref::blockSums({c.ptr[0], step(0), bytes}, {c.ptr[1], step(1), bytes}, b);
    for (int k = 0; k < entries(); ++k) {
      // The sums are stored at the width the export uses, because the same output buffer is read
      // back as 16-bit or 32-bit entries.
      if (bytes == 1)
        c.p<uint16_t>(2)[k] = static_cast<uint16_t>(sums[static_cast<size_t>(k)]);
      else
        c.p<uint32_t>(2)[k] = static_cast<uint32_t>(sums[static_cast<size_t>(k)]);
    }
    return qxvStatusOk;
  }
};

template <class T, class S>
BlocksCase blocks(std::string name, int b, qxvStatus (*e)(const T*, qxv32s, const T*, qxv32s, S*),
                  void (*simd)(const T*, int32_t, const T*, int32_t, S*),
                  void (*twin)(const T*, int32_t, const T*, int32_t, S*)) {
  // Kernels have no status, so the wrapper returns 0 to fit the function type shared with the
  // exports.
  auto kernel = [](auto* k) {
    return [k](const TwinCall& c) -> int64_t {
      k(c.p<T>(0), c.s(0), c.p<T>(1), c.s(1), c.p<S>(2));
      return 0;
    };
  };
  // Aggregate initialisation in member order: entry, then simd, then twin. The last two have the
  // same type, so nothing but the order keeps them apart.
  return {name,
          b,
          static_cast<int>(sizeof(T)),
          [e](const TwinCall& c) -> int64_t { return e(c.p<T>(0), c.s(0), c.p<T>(1), c.s(1), c.p<S>(2)); },
          kernel(simd),
          kernel(twin)};
}

// The position in this list is used as an index by the hand-worked table: 0 and 1 are the 8-bit
// forms with 8x8 and 4x4 sub-blocks, 2 and 3 the 16-bit forms in the same order. New cases belong
// at the end.
std::vector<BlocksCase> cases() {
  return {blocks<qxv8u, qxv16u>("SAD16x16Blocks8x8_8u16u", 8, qxviSAD16x16Blocks8x8_8u16u,
                                ownqxviSAD16x16Blocks8x8_8u16u, ownqxviSAD16x16Blocks8x8_8u16u_scalar),
          blocks<qxv8u, qxv16u>("SAD16x16Blocks4x4_8u16u", 4, qxviSAD16x16Blocks4x4_8u16u,
                                ownqxviSAD16x16Blocks4x4_8u16u, ownqxviSAD16x16Blocks4x4_8u16u_scalar),
          blocks<qxv16u, qxv32u>("SAD16x16Blocks8x8_16u32u_C1R", 8, qxviSAD16x16Blocks8x8_16u32u_C1R,
                                 ownqxviSAD16x16Blocks8x8_16u32u, ownqxviSAD16x16Blocks8x8_16u32u_scalar),
          blocks<qxv16u, qxv32u>("SAD16x16Blocks4x4_16u32u_C1R", 4, qxviSAD16x16Blocks4x4_16u32u_C1R,
                                 ownqxviSAD16x16Blocks4x4_16u32u, ownqxviSAD16x16Blocks4x4_16u32u_scalar)};
}

TEST(SADBlocks, ExportsMatchTheModelAndKernelsTheirTwins) {
  QXV_SEEDED_RNG(rng);
  for (const BlocksCase& c : cases()) {
    // The lambda holds a reference to c, which is fine because the list returned by cases() lives
    // until the loop ends.
    EXPECT_TRUE(SweepTwins(
        c.name, c.args(), [&](const TwinCall& t) { return c.model(t); }, c.entry, rng));
    EXPECT_TRUE(SweepTwins(c.name + " kernel", c.args(), c.twin, c.simd, rng));
  }
}

// Hand-worked blocks: sample values of source and reference, expected entry
// values (all entries, or the one non-zero entry).
TEST(SADBlocks, HandWorkedSums) {
  // Source and reference are constant over the block, so each entry is the magnitude of one
  // difference times 64 or 16.
  struct Hand {
    const char* what;
    int caseIndex;
    uint32_t src, refValue;
    int64_t expected;  // every entry
  };
  // A difference is taken as a signed 16-bit value before its magnitude: 40000 becomes -25536, and
  // 64 * 25536 = 1634304. 65535 becomes -1 and counts 1, while 32768 keeps its magnitude in both
  // directions.
  const Hand hands[] = {
      {"8-bit 255 against 0", 0, 255, 0, 16320},           {"8-bit 255 against 0", 1, 255, 0, 4080},
      {"16-bit 32767 against 0", 2, 32767, 0, 2097088},    {"16-bit 32767 against 0", 3, 32767, 0, 524272},
      {"16-bit 40000 against 0", 2, 40000, 0, 1634304},    {"16-bit 40000 against 0", 3, 40000, 0, 408576},
      {"16-bit 65535 against 0 adds 1", 3, 65535, 0, 16},  {"16-bit 32768 against 0", 2, 32768, 0, 64 * 32768},
      {"16-bit 0 against 32768", 3, 0, 32768, 16 * 32768}, {"equal blocks", 1, 77, 77, 0},
  };
  const std::vector<BlocksCase> all = cases();
  for (const Hand& h : hands) {
    const BlocksCase& c = all[static_cast<size_t>(h.caseIndex)];
    // The planes are byte planes for both sample sizes, so width and step are scaled by the sample
    // size. One has its guard after the block and the other before it, so overruns at both ends
    // are covered.
    GuardedPlane<uint8_t> s(16 * c.bytes, 16, 16 * c.bytes, Placement::guardAfter());
    GuardedPlane<uint8_t> r(16 * c.bytes, 16, 16 * c.bytes, Placement::guardBefore());
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        for (int k = 0; k < c.bytes; ++k) {
          // Writes the sample low byte first, the order in which x86 reads it back: 40000 = 0x9C40
          // is stored as 0x40, 0x9C. With 8-bit samples only the low byte is written.
          s.at(c.bytes * x + k, y) = static_cast<uint8_t>(h.src >> (8 * k));
          r.at(c.bytes * x + k, y) = static_cast<uint8_t>(h.refValue >> (8 * k));
        }
    // Large enough for the largest result, 16 entries of 32 bits; the 8-bit forms fill it with
    // 16-bit entries from the start, which is why it is read through a cast below.
    uint32_t out[16] = {};
    TwinCall t{{s.origin(), r.origin(), reinterpret_cast<uint8_t*>(out)}, {s.step(), r.step(), 0}};
    ASSERT_EQ(c.entry(t), qxvStatusOk);
    for (int k = 0; k < c.entries(); ++k) {
      const int64_t got = c.bytes == 1 ? reinterpret_cast<uint16_t*>(out)[k] : out[k];
      EXPECT_EQ(got, h.expected) << c.name << ": " << h.what << ", entry " << k;
    }
  }
}

// One difference at row 5, column 10: entry 1 of the 8x8 forms, entry 6 of
// the 4x4 forms; every other entry 0.
TEST(SADBlocks, SingleDifferenceLandsInItsSubBlock) {
  for (const BlocksCase& c : cases()) {
    GuardedPlane<uint8_t> s(16 * c.bytes, 16, 16 * c.bytes), r(16 * c.bytes, 16, 16 * c.bytes);
    s.fill(9);
    r.fill(9);
    // Only the low byte of sample 10 changes, so the difference is 109 - 9 = 100 for 16-bit
    // samples as well. Entries run row by row: 5 / 8 = 0 and 10 / 8 = 1 give entry 1, and 5 / 4 =
    // 1 and 10 / 4 = 2 give 1 * 4 + 2 = 6.
    s.at(10 * c.bytes, 5) = 109;
    uint32_t out[16];
    TwinCall t{{s.origin(), r.origin(), reinterpret_cast<uint8_t*>(out)}, {s.step(), r.step(), 0}};
    ASSERT_EQ(c.entry(t), qxvStatusOk);
    for (int k = 0; k < c.entries(); ++k) {
      const int64_t got = c.bytes == 1 ? reinterpret_cast<uint16_t*>(out)[k] : out[k];
      EXPECT_EQ(got, k == (c.b == 8 ? 1 : 6) ? 100 : 0) << c.name << " entry " << k;
    }
  }
}

// The 16-bit forms round their byte steps down to even: 33 acts as 32 and
// -33 as -34, on both planes.
TEST(SADBlocks, OddSixteenBitStepsRoundDown) {
  QXV_SEEDED_RNG(rng);
  for (const BlocksCase& c : cases()) {
    if (c.bytes != 2) continue;
    // Each step is even and is compared with step + 1: 33, -33 and 41. The negative one tells
    // rounding down from rounding towards zero, which would turn -33 into -32 and address other
    // rows.
    for (int step : {32, -34, 40}) {
      GuardedPlane<uint16_t> s(16, 16, step, Placement::guardAfter()), r(16, 16, step, Placement::guardBefore());
      s.fillRandom(rng, 0, 65535);
      r.fillRandom(rng, 0, 65535);
      uint32_t even[16], odd[16];
      TwinCall te{{reinterpret_cast<uint8_t*>(s.origin()), reinterpret_cast<uint8_t*>(r.origin()),
                   reinterpret_cast<uint8_t*>(even)},
                  {step, step, 0}};
      // The copy keeps the same planes and changes the steps and the output. Without a separate
      // output the second call would overwrite the first result and the comparison would be of one
      // buffer with itself.
      TwinCall to = te;
      to.ptr[2] = reinterpret_cast<uint8_t*>(odd);
      to.step = {step + 1, step + 1, 0};
      ASSERT_EQ(c.entry(te), qxvStatusOk);
      ASSERT_EQ(c.entry(to), qxvStatusOk);
      for (int k = 0; k < c.entries(); ++k) EXPECT_EQ(odd[k], even[k]) << c.name << " step " << step + 1;
    }
  }
}

TEST(SADBlocks, NullPointersAreRefusedInOrder) {
  alignas(16) uint8_t block[32 * 16] = {};
  for (const BlocksCase& c : cases())
    for (int nullArg = 0; nullArg < 3; ++nullArg) {
      // The buffer is filled with a pattern and checked whole, all 16 entries, even for the forms
      // that have only 4 sums.
      uint32_t out[16];
      for (auto& o : out) o = 0xA5A5A5A5u;
      TwinCall t{{nullArg == 0 ? nullptr : block, nullArg == 1 ? nullptr : block,
                  nullArg == 2 ? nullptr : reinterpret_cast<uint8_t*>(out)},
                 {32, 32, 0}};
      EXPECT_EQ(c.entry(t), qxvStatusMissingPointer) << c.name << " null " << nullArg;
      for (uint32_t o : out) EXPECT_EQ(o, 0xA5A5A5A5u) << c.name;
    }
}

}  // namespace
