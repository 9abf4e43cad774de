// Interleaved-chroma SAD: the export at every code 0..31 against the
// reference model, every table slot against its twin, inside guarded
// buffers at the exact footprint of the position; each channel equal to the
// one-channel 8x8 SAD of the de-interleaved planes; which output holds which
// channel, the rounding cases; the argument checks.
#include "metrics/sad_c2.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/metrics_ref.h"
#include "support/twins.h"

namespace {

using namespace qxvtest;
namespace ref = qxvtest::metricsref;

// Widths are in bytes: 8 pixels of two channels make 16, and an extra reference column adds 2.
// Steps are kept positive because the export refuses zero and negative ones, and a refused call
// would leave nothing to compare.
std::vector<TwinArg> c2Args(int code) {
  return {twinIn<uint8_t>(16, 8).positiveSteps(),
          twinIn<uint8_t>(16 + 2 * ref::extraColumns(code), 8 + ref::extraRows(code)).positiveSteps(),
          twinOut<int32_t>(1), twinOut<int32_t>(1)};
}

// Binds the sweep's arguments to the export: source and reference with their steps, then the two
// sums. The position code is not a sweep argument and is passed separately.
int64_t callExport(const TwinCall& c, int32_t code) {
  return qxviSAD8x8_8u32s_C2R(c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<int32_t>(2), c.p<int32_t>(3), code);
}

TEST(SADC2, EveryCodeMatchesTheModel) {
  QXV_SEEDED_RNG(rng);
  for (int code = 0; code < 32; ++code) {
    TwinOptions options;
    // Codes that differ only in their low two bits share a table slot, so one code in each group
    // of four gets full coverage and the other three a quick pass.
    options.coverage = code % 4 == 0 ? Coverage::Full : Coverage::Quick;
    EXPECT_TRUE(SweepTwins(
        "SAD8x8_8u32s_C2R code " + std::to_string(code), c2Args(code),
        [&](const TwinCall& c) {
          // The model works in 64 bits; the sums are narrowed only when stored, and at most 64 *
          // 255 = 16320 per channel fits easily.
          int64_t s0, s1;
          ref::sadC2(ref::plane8(c.p<uint8_t>(0), c.s(0)), ref::plane8(c.p<uint8_t>(1), c.s(1)), code, s0, s1);
          *c.p<int32_t>(2) = static_cast<int32_t>(s0);
          *c.p<int32_t>(3) = static_cast<int32_t>(s1);
          return 0;
        },
        [&](const TwinCall& c) { return callExport(c, code); }, rng, options));
  }
}

TEST(SADC2, EveryTableSlotMatchesItsTwin) {
  QXV_SEEDED_RNG(rng);
  for (int slot = 0; slot < 8; ++slot) {
    // Takes a whole table rather than one kernel, so the scalar and the vector table are read at
    // the same slot. Both captures are by value, as the returned callable outlives this call.
    auto run = [slot](ownSADC2Kernel* const* table) {
      return [table, slot](const TwinCall& c) {
        table[slot](c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), c.p<int32_t>(2), c.p<int32_t>(3));
      };
    };
    // Slot s serves codes 4 * s to 4 * s + 3, so 4 * slot is a code whose footprint matches the
    // kernel; slot 3, for example, uses code 12 and its extra row and column.
    EXPECT_TRUE(SweepTwins("SADTable_8x8_C2 slot " + std::to_string(slot), c2Args(4 * slot),
                           run(SADTable_8x8_C2_scalar), run(SADTable_8x8_C2), rng));
  }
}

// Each channel's sum is the one-channel 8x8 SAD of the de-interleaved source
// against the de-interleaved reference at the same position code.
TEST(SADC2, ChannelsEqualTheSADsOfTheDeinterleavedPlanes) {
  QXV_SEEDED_RNG(rng);
  for (int rep = 0; rep < 64; ++rep) {
    // The code is built from a slot part and separate low two bits, so the low bits are shown to
    // have no effect on the prediction.
    const int code = 4 * static_cast<int>(rng.range(0, 7)) + static_cast<int>(rng.range(0, 3));
    // The reference has 9 pixels of 2 bytes by 9 rows, the largest footprint, whatever the code
    // needs. Random padding of the rows makes the steps differ from the width.
    GuardedPlane<uint8_t> src(16, 8, 16 + static_cast<int>(rng.range(0, 9))),
        r(18, 9, 18 + static_cast<int>(rng.range(0, 9)), Placement::guardAfter());
    src.fillRandom(rng, 0, 255);
    // One repetition in four uses the ends of the range, where differences and sums are largest.
    if (rep % 4 == 0)
      r.fillExtremes(rng, 0, 255);
    else
      r.fillRandom(rng, 0, 255);
    uint8_t planeS[2][8 * 8], planeR[2][9 * 9];
    // Byte 2 * x + ch of a row is pixel x of channel ch. The source planes become 8x8 with step 8,
    // the reference planes 9x9 with step 9, keeping the extra row and column for half-sample
    // positions.
    for (int ch = 0; ch < 2; ++ch) {
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) planeS[ch][8 * y + x] = src.at(2 * x + ch, y);
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) planeR[ch][9 * y + x] = r.at(2 * x + ch, y);
    }
    // The two pairs start at different values, so results that were never written cannot compare
    // equal.
    int32_t sad[2] = {-1, -1}, plane[2] = {-2, -2};
    ASSERT_EQ(qxviSAD8x8_8u32s_C2R(src.origin(), src.step(), r.origin(), r.step(), &sad[0], &sad[1], code),
              qxvStatusOk);
    for (int ch = 0; ch < 2; ++ch) {
      // The one-channel export gets only the low four bits: code 20 is checked against its result
      // for code 4, which also shows that codes from 16 up predict like those 16 lower.
      ASSERT_EQ(qxviSAD8x8_8u32s_C1R(planeS[ch], 8, planeR[ch], 9, &plane[ch], code & 15), qxvStatusOk);
      EXPECT_EQ(sad[ch], plane[ch]) << "channel " << ch << " code " << code;
    }
  }
}

TEST(SADC2, HandWorkedChannelsAndRounding) {
  // The fill functions are plain function pointers, which works because the lambdas in the table
  // capture nothing. Both take x in bytes, so x & 1 is the channel and x >> 1 the pixel.
  struct Hand {
    const char* what;
    int code;
    int (*src)(int x, int y);
    int (*refFill)(int x, int y);
    int32_t sad0, sad1;
  };
  // Each sum is 64 times one difference. Halves use (a + b + 1) >> 1, so 0 and 1 give 1; the
  // two-way case uses (a + b + c + d + 2) >> 2, so a neighbourhood sum of 1 gives 3 >> 2 = 0 and a
  // sum of 2 gives 4 >> 2 = 1.
  const Hand hands[] = {
      {"equal blocks", 0, [](int x, int y) { return (7 * x + 3 * y) & 255; },
       [](int x, int y) { return (7 * x + 3 * y) & 255; }, 0, 0},
      {"channel 1 differs only", 0, [](int x, int) { return x & 1 ? 10 : 0; }, [](int, int) { return 0; }, 0, 640},
      {"0s against 255s", 8, [](int, int) { return 0; }, [](int, int) { return 255; }, 16320, 16320},
      {"255s against 0s", 28, [](int, int) { return 255; }, [](int, int) { return 0; }, 16320, 16320},
      // Rows alternating 0 and 1 predict 1 at the vertical half sample.
      {"vertical rounds up", 4, [](int, int) { return 0; }, [](int, int y) { return y & 1; }, 64, 64},
      {"vertical rounds up, code 5", 5, [](int, int) { return 1; }, [](int, int y) { return y & 1; }, 0, 0},
      // Horizontal: byte x against byte x + 2 (the same channel). Samples of
      // channel 0 alternate 0, 1 and channel 1 is constant: 1 everywhere for
      // channel 0, exact for channel 1.
      {"horizontal pairs the same channel", 8, [](int, int) { return 0; },
       [](int x, int) { return x & 1 ? 50 : (x >> 1) & 1; }, 64, 64 * 50},
      // Two-way: 0, 0, 0, 1 in each neighbourhood predicts 0; 0, 0, 0, 2 predicts 1.
      {"two-way from the exact sum", 12, [](int, int) { return 0; },
       [](int x, int y) { return ((x >> 1) & 1) && (y & 1) ? (x & 1) + 1 : 0; }, 0, 64},
  };
  for (const Hand& h : hands) {
    // The reference is built at its largest size for all codes; code 0 reads only the first 16
    // bytes of 8 rows, and the half-sample codes use the rest.
    GuardedPlane<uint8_t> s(16, 8, 16, Placement::guardAfter()), r(18, 9, 18, Placement::guardAfter());
    s.forEach([&](int x, int y, uint8_t& v) { v = static_cast<uint8_t>(h.src(x, y)); });
    r.forEach([&](int x, int y, uint8_t& v) { v = static_cast<uint8_t>(h.refFill(x, y)); });
    int32_t s0 = -1, s1 = -1;
    ASSERT_EQ(qxviSAD8x8_8u32s_C2R(s.origin(), 16, r.origin(), 18, &s0, &s1, h.code), qxvStatusOk);
    EXPECT_EQ(s0, h.sad0) << h.what;
    EXPECT_EQ(s1, h.sad1) << h.what;
  }
}

// Pointers (-8), then the steps (-14), then the code (-5); nothing written on
// refusal.
TEST(SADC2, ArgumentChecksInOrder) {
  // 9 rows of 32 bytes cover the largest reference footprint, so the accepted row with code 31
  // stays inside the block.
  alignas(16) uint8_t block[32 * 9] = {};
  struct Row {
    int nullArg;  // 0 pSrc, 1 pRef, 2 pSad0, 3 pSad1, -1 none
    int32_t srcStep, refStep, code;
    qxvStatus expected;
  };
  // Rows with several faults fix the order: a null output with zero steps and code 99 reports the
  // pointer, and a zero step with code 99 reports the step. The last two rows must pass: 31 is the
  // highest code, and a step of 1 is accepted though the rows then overlap.
  const Row rows[] = {
      {0, 32, 32, 0, qxvStatusMissingPointer},
      {1, 32, 32, 0, qxvStatusMissingPointer},
      {2, 32, 32, 0, qxvStatusMissingPointer},
      {3, 32, 32, 0, qxvStatusMissingPointer},
      {2, 0, 0, 99, qxvStatusMissingPointer},
      {-1, 0, 32, 0, qxvStatusBadRowStep},
      {-1, 32, 0, 0, qxvStatusBadRowStep},
      {-1, -32, 32, 0, qxvStatusBadRowStep},
      {-1, 32, INT_MIN, 0, qxvStatusBadRowStep},
      {-1, 0, 32, 99, qxvStatusBadRowStep},
      {-1, 32, 32, -1, qxvStatusInvalidArgument},
      {-1, 32, 32, 32, qxvStatusInvalidArgument},
      {-1, 32, 32, INT_MIN, qxvStatusInvalidArgument},
      {-1, 32, 32, 31, qxvStatusOk},
      {-1, 1, 1, 0, qxvStatusOk},
  };
  for (const Row& r : rows) {
    // Two different patterns, set anew for each row, so a write to either output by a refused call
    // is noticed, including when the other output is the null one.
    int32_t s0 = 0x11111111, s1 = 0x22222222;
    const qxvStatus st =
        qxviSAD8x8_8u32s_C2R(r.nullArg == 0 ? nullptr : block, r.srcStep, r.nullArg == 1 ? nullptr : block, r.refStep,
                             r.nullArg == 2 ? nullptr : &s0, r.nullArg == 3 ? nullptr : &s1, r.code);
    EXPECT_EQ(st, r.expected) << "null " << r.nullArg << " steps " << r.srcStep << "/" << r.refStep << " code "
                              << r.code;
    if (r.expected != qxvStatusOk) {
      EXPECT_EQ(s0, 0x11111111);
      EXPECT_EQ(s1, 0x22222222);
    }
  }
}

}  // namespace
