// Edge counts: both exports against the brute-force count at thresholds and
// limits across their ranges, and the kernels against their twins, inside
// guarded buffers at the exact 16 x 16 footprint; hand-made blocks (row and
// column 15 never counted, the strict comparison, 16-bit differences above
// 32767, negative arguments); the refused 16-bit arguments; the pointer
// checks.
#include "metrics/edges.h"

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

using Fill = std::function<int64_t(int, int)>;

// Samples drawn from a small range around a random level make counts of
// every size likely.
TEST(EdgesDetect, MatchesTheCountAndItsTwins) {
  QXV_SEEDED_RNG(rng);
  // Holds the arguments exactly as the export receives them, signed and unmasked, so negative
  // thresholds and limits can be part of the sweep.
  struct Case16 {
    int32_t threshold, limit;
  };
  // The count cannot exceed 15 * 15 = 225, so limits 225 and 256 must give 0, while -1 and INT_MIN
  // must give 1 even for a count of 0. Thresholds 65535 and -1 both leave no possible edge,
  // because no 16-bit difference is above 65535.
  const Case16 cases16[] = {{0, 0},  {1, 100},      {20000, 112}, {32767, 50},  {65534, 3}, {65535, 0},
                            {-1, 0}, {-65536, 224}, {30000, 225}, {40000, 256}, {0, -1},    {5, INT_MIN}};
  for (const Case16& c16 : cases16) {
    // The order fixes the indices used in the callables below: argument 0 is the sample block with
    // its step c.s(0), argument 1 the single 32-bit result.
    const std::vector<TwinArg> args{twinIn<uint16_t>(16, 16).unalignedElements(), twinOut<uint32_t>(1)};
    TwinOptions options;
    // The address comparison is true for the first array element only, so one case gets full
    // coverage and the rest stay quick. It depends on c16 being a reference; a copy would have
    // another address and no case would be full.
    options.coverage = &c16 == cases16 ? Coverage::Full : Coverage::Quick;
    // The reference and both kernels take the threshold already reduced to its low 16 bits: -1
    // becomes 65535 and -65536 becomes 0. The export is given the unreduced value, so its own
    // reduction is part of what is compared.
    const uint32_t t = static_cast<uint32_t>(c16.threshold) & 0xFFFF;
    const std::string what =
        "EdgesDetect16x16_16u_C1R T " + std::to_string(c16.threshold) + " limit " + std::to_string(c16.limit);
    // The first callable produces the expected result from the plain count, the second runs the
    // export on the same arguments. The count is compared with the signed limit, which is what
    // makes a negative limit give 1.
    EXPECT_TRUE(SweepTwins(
        what, args,
        [&](const TwinCall& c) {
          *c.p<uint32_t>(1) = ref::edgeCount(ref::plane16(c.p<uint16_t>(0), c.s(0)), t) > c16.limit ? 1 : 0;
          return 0;
        },
        [&](const TwinCall& c) {
          return qxviEdgesDetect16x16_16u_C1R(c.p<uint16_t>(0), c.s(0), c16.threshold, c16.limit, c.p<uint32_t>(1));
        },
        rng, options));
    // The same arguments go to the scalar twin and to the dispatched kernel. Both get the masked
    // threshold t but the limit unchanged, negative values included.
    EXPECT_TRUE(SweepTwins(
        what + " kernel", args,
        [&](const TwinCall& c) {
          *c.p<uint32_t>(1) = ownqxviEdgesDetect16x16_16u_scalar(c.p<uint16_t>(0), c.s(0), t, c16.limit);
        },
        [&](const TwinCall& c) {
          *c.p<uint32_t>(1) = ownqxviEdgesDetect16x16_16u(c.p<uint16_t>(0), c.s(0), t, c16.limit);
        },
        rng, options));
  }
  // Threshold 255 leaves no 8-bit difference above it, so the answer is 0 at each of these limits.
  // Limits 224 and 225 stand on either side of the largest possible count: a block with all 225
  // edges gives 1 at the first and 0 at the second.
  for (int t : {0, 1, 60, 128, 200, 254, 255})
    for (int limit : {0, 30, 112, 224, 225, 255}) {
      const std::vector<TwinArg> args{twinIn<uint8_t>(16, 16), twinOut<uint8_t>(1)};
      const std::string what = "EdgesDetect16x16_8u_C1R T " + std::to_string(t) + " limit " + std::to_string(limit);
      TwinOptions options;
      options.coverage = Coverage::Quick;
      EXPECT_TRUE(SweepTwins(
          what, args,
          [&](const TwinCall& c) {
            *c.p<uint8_t>(1) = ref::edgeCount(ref::plane8(c.p<uint8_t>(0), c.s(0)), t) > limit ? 1 : 0;
            return 0;
          },
          [&](const TwinCall& c) {
            return qxviEdgesDetect16x16_8u_C1R(c.p<uint8_t>(0), c.s(0), static_cast<qxv8u>(t),
                                               static_cast<qxv8u>(limit), c.p<uint8_t>(1));
          },
          rng, options));
      // The kernels' results are narrowed to the one output byte in the same way on both sides, so
      // the comparison is between the bytes a caller of the export would see.
      EXPECT_TRUE(SweepTwins(
          what + " kernel", args,
          [&](const TwinCall& c) {
            *c.p<uint8_t>(1) = static_cast<uint8_t>(ownqxviEdgesDetect16x16_8u_scalar(
                c.p<uint8_t>(0), c.s(0), static_cast<uint8_t>(t), static_cast<uint8_t>(limit)));
          },
          [&](const TwinCall& c) {
            *c.p<uint8_t>(1) = static_cast<uint8_t>(ownqxviEdgesDetect16x16_8u(
                c.p<uint8_t>(0), c.s(0), static_cast<uint8_t>(t), static_cast<uint8_t>(limit)));
          },
          rng, options));
    }
}

// Random blocks of 8-bit samples near a level, so that the counts spread
// over 0..225, both exports against the count at every limit.
TEST(EdgesDetect, CountsAcrossTheirRange) {
  QXV_SEEDED_RNG(rng);
  for (int rep = 0; rep < 200; ++rep) {
    // Both planes are packed: 16 samples take 16 bytes per row in p and 32 in q, which are the
    // steps passed to the exports below.
    GuardedPlane<uint8_t> p(16, 16, 16, Placement::guardAfter());
    GuardedPlane<uint16_t> q(16, 16, 32, Placement::guardAfter());
    // The bounds keep the samples in a byte: at most 200 + 55 = 255, so the narrowing below cannot
    // wrap and create an unintended large difference.
    const int level = static_cast<int>(rng.range(0, 200)), spread = static_cast<int>(rng.range(1, 55));
    p.forEach([&](int x, int y, uint8_t& v) {
      v = static_cast<uint8_t>(level + rng.range(0, spread));
      // Multiplying by 257 maps 0..255 onto 0..65535 and turns a difference d into 257 * d. With T
      // = 10 the 16-bit threshold is 2826: d = 10 gives 2570, no edge, and d = 11 gives 2827, an
      // edge, just as in the 8-bit block.
      q.at(x, y) = static_cast<uint16_t>(257 * v);
    });
    // No difference in the block is larger than spread, so a threshold equal to spread gives a
    // count of 0 and smaller ones give larger counts.
    const int t = static_cast<int>(rng.range(0, spread));
    const int count = ref::edgeCount(ref::plane8(p.origin(), 16), t);
    // Around the true count the expected results are 1, 0, 0, which pins the comparison to
    // strictly greater. A count of 0 would ask for limit -1, which the 8-bit parameter cannot
    // hold, so that step is skipped.
    for (int limit : {count - 1, count, count + 1}) {
      if (limit < 0 || limit > 255) continue;
      // The start value 9 is neither 0 nor 1, so a call that returns success without writing its
      // result fails the checks below.
      uint8_t r8 = 9;
      uint32_t r16 = 9;
      ASSERT_EQ(qxviEdgesDetect16x16_8u_C1R(p.origin(), 16, static_cast<qxv8u>(t), static_cast<qxv8u>(limit), &r8),
                qxvStatusOk);
      // Scaled by 257, the 16-bit block has the same edges at T * 257 + 256.
      ASSERT_EQ(qxviEdgesDetect16x16_16u_C1R(q.origin(), 32, 257 * t + 256, limit, &r16), qxvStatusOk);
      EXPECT_EQ(r8, count > limit ? 1 : 0) << "count " << count << " limit " << limit;
      EXPECT_EQ(r16, count > limit ? 1u : 0u) << "count " << count << " limit " << limit;
    }
  }
}

// Builds a packed 16 x 16 block from f, runs the export that matches the sample size and returns
// its 0 or 1. The status is checked with EXPECT because the ASSERT macros cannot be used in a
// function that returns a value.
template <class T>
uint32_t edgesOf(const Fill& f, int32_t threshold, int32_t limit) {
  GuardedPlane<T> p(16, 16, static_cast<int>(16 * sizeof(T)), Placement::guardAfter());
  p.forEach([&](int x, int y, T& v) { v = static_cast<T>(f(x, y)); });
  // In the 8-bit branch threshold and limit are narrowed to a byte, so callers must keep them in
  // 0..255; a limit of -1 would arrive as 255. The 16-bit branch passes them on as they are.
  if constexpr (sizeof(T) == 1) {
    uint8_t r = 9;
    EXPECT_EQ(
        qxviEdgesDetect16x16_8u_C1R(p.origin(), p.step(), static_cast<qxv8u>(threshold), static_cast<qxv8u>(limit), &r),
        qxvStatusOk);
    return r;
  } else {
    uint32_t r = 9;
    EXPECT_EQ(qxviEdgesDetect16x16_16u_C1R(p.origin(), p.step(), threshold, limit, &r), qxvStatusOk);
    return r;
  }
}

// Runs the same table for both sample types, so the values, thresholds and limits used here all
// have to fit in 8 bits.
template <class T>
void handWorked() {
  const Fill flat = [](int, int) { return 7; };
  const Fill columns01 = [](int x, int) { return x & 1; };
  const Fill row15 = [](int, int y) { return y == 15 ? 100 : 0; };
  const Fill col15 = [](int x, int) { return x == 15 ? 100 : 0; };
  // Only pixels (14, 15) and (15, 14) have the corner as right or lower neighbour, and both lie in
  // the uncounted row or column. Pixel (14, 14) touches it diagonally, which does not count.
  const Fill corner = [](int x, int y) { return x == 15 && y == 15 ? 100 : 0; };
  // One vertical border: column 7 differs from column 8 in the 15 counted rows, so the count is 15
  // once the threshold is below 50.
  const Fill step50 = [](int x, int) { return x < 8 ? 0 : 50; };
  EXPECT_EQ(edgesOf<T>(flat, 0, 0), 0u);
  EXPECT_EQ(edgesOf<T>(columns01, 0, 224), 1u);  // 225 edge pixels
  EXPECT_EQ(edgesOf<T>(columns01, 0, 225), 0u);
  // Neighbouring columns differ by exactly 1, which is not above a threshold of 1, so all 225
  // edges vanish together.
  EXPECT_EQ(edgesOf<T>(columns01, 1, 0), 0u);
  EXPECT_EQ(edgesOf<T>(row15, 0, 14), 1u);  // the 15 pixels of row 14
  EXPECT_EQ(edgesOf<T>(row15, 0, 15), 0u);
  EXPECT_EQ(edgesOf<T>(col15, 0, 14), 1u);  // the 15 pixels of column 14
  EXPECT_EQ(edgesOf<T>(col15, 0, 15), 0u);
  EXPECT_EQ(edgesOf<T>(corner, 0, 0), 0u);
  EXPECT_EQ(edgesOf<T>(step50, 50, 0), 0u);  // strict: 50 is not above 50
  EXPECT_EQ(edgesOf<T>(step50, 49, 14), 1u);
  EXPECT_EQ(edgesOf<T>(step50, 49, 15), 0u);
}

TEST(EdgesDetect, HandWorkedBlocks) {
  handWorked<uint8_t>();
  handWorked<uint16_t>();
  // 8-bit: T = 200 marks differences of 201..255 only.
  EXPECT_EQ(edgesOf<uint8_t>([](int x, int) { return x < 8 ? 0 : 201; }, 200, 14), 1u);
  EXPECT_EQ(edgesOf<uint8_t>([](int x, int) { return x < 8 ? 0 : 200; }, 200, 0), 0u);
  // Neighbours differ by the largest 8-bit amount, 255, and still give no edge at threshold 255.
  EXPECT_EQ(edgesOf<uint8_t>([](int x, int) { return x & 1 ? 255 : 0; }, 255, 0), 0u);
  // 16-bit: differences above 32767 compare as unsigned values.
  const Fill halves = [](int x, int) { return x < 8 ? 0 : 65535; };
  // The border difference of 65535 is above 65534 in the 15 counted rows of column 7, so limit 14
  // is exceeded and limit 15 is not. Read as a signed 16-bit number the difference would be -1.
  EXPECT_EQ(edgesOf<uint16_t>(halves, 65534, 14), 1u);
  EXPECT_EQ(edgesOf<uint16_t>(halves, 65534, 15), 0u);
  EXPECT_EQ(edgesOf<uint16_t>(halves, 65535, 0), 0u);
  EXPECT_EQ(edgesOf<uint16_t>(halves, -1, 0), 0u);       // the low 16 bits: 65535
  EXPECT_EQ(edgesOf<uint16_t>(halves, -65536, 14), 1u);  // low 16 bits 0
  // A negative limit gives 1 even without edges; a limit of 256 is accepted.
  EXPECT_EQ(edgesOf<uint16_t>([](int, int) { return 7; }, 0, -1), 1u);
  EXPECT_EQ(edgesOf<uint16_t>([](int, int) { return 7; }, 0, INT_MIN), 1u);
  // The ramp has all 225 edges, and 225 is not above 256. The status check inside edgesOf is what
  // shows that the limit is accepted.
  EXPECT_EQ(edgesOf<uint16_t>([](int x, int) { return x; }, 0, 256), 0u);
}

// Pointers (-8), then the 16-bit threshold and limit (-11 above 65535 and
// 256); nothing written on refusal.
TEST(EdgesDetect, ArgumentChecksInOrder) {
  alignas(16) uint16_t block[16 * 16] = {};
  struct Row {
    bool src, result;
    int32_t threshold, limit;
    qxvStatus expected;
  };
  // The third row breaks the pointer, threshold and limit rules at once, and the pointer status
  // has to win. The last row sits on both upper bounds, 65535 and 256, and must pass, while 65536
  // or 257 alone is refused.
  const Row rows[] = {
      {false, true, 0, 0, qxvStatusMissingPointer},       {true, false, 0, 0, qxvStatusMissingPointer},
      {false, true, 70000, 300, qxvStatusMissingPointer}, {true, true, 65536, 0, qxvStatusRangeViolation},
      {true, true, INT_MAX, 0, qxvStatusRangeViolation},  {true, true, 0, 257, qxvStatusRangeViolation},
      {true, true, 0, INT_MAX, qxvStatusRangeViolation},  {true, true, 65535, 256, qxvStatusOk}};
  for (const Row& r : rows) {
    // The pattern can be neither result, 0 or 1, so a write made before a refusal is noticed.
    uint32_t out = 0xA5A5A5A5u;
    EXPECT_EQ(
        qxviEdgesDetect16x16_16u_C1R(r.src ? block : nullptr, 32, r.threshold, r.limit, r.result ? &out : nullptr),
        r.expected)
        << r.threshold << " " << r.limit;
    if (r.expected != qxvStatusOk) {
      EXPECT_EQ(out, 0xA5A5A5A5u);
    }
  }
  // Threshold and limit are 8-bit parameters here and cannot leave their range, so only the
  // pointers are tried.
  uint8_t r8 = 0x5A;
  EXPECT_EQ(qxviEdgesDetect16x16_8u_C1R(nullptr, 16, 0, 0, &r8), qxvStatusMissingPointer);
  EXPECT_EQ(qxviEdgesDetect16x16_8u_C1R(reinterpret_cast<const qxv8u*>(block), 16, 0, 0, nullptr),
            qxvStatusMissingPointer);
  EXPECT_EQ(r8, 0x5A);
}

}  // namespace
