// H.264 weighted prediction: every slot of BiDirWeightTable_H264_P3P1 against
// its scalar twin on both SIMD paths, every export against the standard's
// weighted sample prediction (8.4.2.3) at 8 and up to 16 bits inside guarded
// buffers, hand-worked rounding and clamping cases, and each export's check
// order.
#include "h264/inter/weight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/guarded.h"
#include "support/h264_weight_ref.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using qxvtest::GuardedPlane;
using qxvtest::Placement;
using qxvtest::Rng;
namespace ref = qxvtest::h264ref;

// The four widths and four heights pair up into the 16 block sizes that the kernel tests turn into
// table slots and that the export tests run. The generic, average and implicit P3P1R tests choose
// their own sizes beyond these.
constexpr int kSizes[4] = {2, 4, 8, 16};

// Only the coverage is set. The other options keep the defaults of TwinOptions, so a change to
// those defaults reaches the sweeps in this test that go through here.
qxvtest::TwinOptions withCoverage(qxvtest::Coverage c) {
  qxvtest::TwinOptions o;
  o.coverage = c;
  return o;
}

std::string sizeName(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// ---------------------------------------------------------------------------
// Kernels against their twins.

struct KernelArgs {
  // The name goes into the failure text. In the table below it also records which path the row is
  // meant to take, and the count test that follows holds those labels to the selector.
  const char* name;
  // Stored in the order the kernels take them after the three steps. Weights and offset are full
  // 32-bit values because several rows lie beyond the 16-bit range on purpose.
  int32_t shift, weight1, weight2, offset;
};

// Both SIMD paths and the bounds between them.
const KernelArgs kKernelArgs[] = {
    {"bytes, folded", 6, 40, -20, 5},
    {"bytes, shift 0", 0, 3, 2, -100},
    {"bytes, at the upper bounds", 15, 127, 1, 32767},
    {"bytes, at the lower bounds", 1, -128, 0, -32768},
    {"bytes, negative weights summing to -128", 5, -100, -28, 77},
    {"bytes, folded sum saturating", 7, 127, 1, 127},
    {"bytes, shift 7 and an offset beyond the fold", 7, 90, 38, 300},
    {"bytes, shift 8", 8, 127, 1, 10},
    {"bytes, folded, every small range at its lower end", 7, -128, 0, -128},
    {"bytes, folded, offset 128 above the small range", 3, 50, 20, 128},
    {"bytes, folded, offset -129 below the small range", 0, -128, 127, -129},
    {"words, positive weights summing to 129", 1, 100, 29, -16300},
    {"words, negative weights summing to -129", 1, -100, -29, 16550},
    {"words, shift 16", 16, 1, 1, 0},
    {"words, offset beyond 16 bits", 1, 1, 1, -32769},
    {"words, shift 0 and a large offset", 0, -32768, 32767, 12345678},
    {"words, shift 31 and the lowest offset", 31, 32767, -32768, INT32_MIN},
    {"words, offset beyond 2^25", 7, 200, -57, (1 << 25) + 1},
};

// Adds up the selector's answers over the table, where 11 rows are labelled bytes and 7 words. If
// a path bound moves, the sum changes and this fails, rather than the sweeps quietly running one
// path less often than the labels say.
TEST(H264WeightKernels, ArgumentSetsCoverBothPaths) {
  int bytes = 0;
  for (const KernelArgs& k : kKernelArgs) bytes += ownWeightBytePath(k.shift, k.weight1, k.weight2, k.offset);
  EXPECT_EQ(bytes, 11);
}

// Builds the callable that a sweep runs once per buffer layout. Buffers 0 and 1 are the sources
// and 2 the destination, with their steps in the same order. The capture is by value, so the
// arguments are copied into the callable and a braced temporary passed as k may end before the
// sweep runs.
auto kernelCall(ownWeightKernel_8u* kernel, const KernelArgs& k, int w, int h) {
  return [=](const qxvtest::TwinCall& c) {
    kernel(c.p<uint8_t>(0), c.p<uint8_t>(1), c.p<uint8_t>(2), c.s(0), c.s(1), c.s(2), k.shift, k.weight1, k.weight2,
           k.offset, w, h);
  };
}

// Twin and SIMD kernel are taken from the same slot of two parallel tables and given identical
// arguments, so a difference points at the kernel and not at the slot choice. That choice itself
// is covered by the export tests, which go through the public entries.
TEST(H264WeightKernels, EverySlotMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (int w : kSizes)
    for (int h : kSizes) {
      const int slot = ownBiDirWeightSlot(w, h);
      for (const KernelArgs& k : kKernelArgs) {
        // Rows are recognised by address, which works because k is a reference into the table;
        // with a copy neither comparison would hold. Row 0 (folded) and row 8 (each small range at
        // its lower end) get full coverage, and the other 16 rows the quick one, for each of the
        // 16 sizes.
        const qxvtest::TwinOptions opt = withCoverage(
            &k == kKernelArgs || &k == kKernelArgs + 8 ? qxvtest::Coverage::Full : qxvtest::Coverage::Quick);
        EXPECT_TRUE(qxvtest::SweepTwins(
            "BiDirWeightTable_H264_P3P1 slot " + std::to_string(slot) + " (" + sizeName(w, h) + "), " + k.name,
            {qxvtest::twinIn<uint8_t>(w, h), qxvtest::twinIn<uint8_t>(w, h), qxvtest::twinOut<uint8_t>(w, h)},
            kernelCall(BiDirWeightTable_H264_P3P1_scalar[slot], k, w, h),
            kernelCall(BiDirWeightTable_H264_P3P1[slot], k, w, h), rng, opt));
      }
    }
}

// The in-place forms of the entries: one block as both sources and the
// destination (unidirectional), or the second source as the destination
// (weighted average).
TEST(H264WeightKernels, InPlaceFormsMatchTheirTwins) {
  // A kernel that stores a result before it has loaded every source sample the result depends on
  // would pass with separate buffers and fail here, since the store changes what is read next.
  QXV_SEEDED_RNG(rng);
  const qxvtest::TwinOptions quick = withCoverage(qxvtest::Coverage::Quick);
  for (int w : kSizes)
    for (int h : kSizes) {
      const int slot = ownBiDirWeightSlot(w, h);
      // The braced list holds copies of rows 0, 7 and 8: folded, shift 8, and the small ranges at
      // their lower end. Comparing addresses as in the test above would not work on these copies.
      for (const KernelArgs& k : {kKernelArgs[0], kKernelArgs[7], kKernelArgs[8]}) {
        const std::string what = "slot " + std::to_string(slot) + " (" + sizeName(w, h) + "), " + k.name;
        // The single buffer stands in for all three pointers and its step for all three steps. The
        // second weight is passed as 0 in place of the row's own, so the sample counts once, as in
        // a unidirectional prediction. With row 0 that leaves weight 40 and drops the -20.
        auto uni = [&](ownWeightKernel_8u* kernel) {
          return [=](const qxvtest::TwinCall& c) {
            uint8_t* p = c.p<uint8_t>(0);
            kernel(p, p, p, c.s(0), c.s(0), c.s(0), k.shift, k.weight1, 0, k.offset, w, h);
          };
        };
        EXPECT_TRUE(qxvtest::SweepTwins(what + ", in place", {qxvtest::twinInOut<uint8_t>(w, h)},
                                        uni(BiDirWeightTable_H264_P3P1_scalar[slot]),
                                        uni(BiDirWeightTable_H264_P3P1[slot]), rng, quick));
        // Buffer 1 is read as the second source and then overwritten, while buffer 0 stays a plain
        // input. Both weights are live here, unlike in the unidirectional form.
        auto avg = [&](ownWeightKernel_8u* kernel) {
          return [=](const qxvtest::TwinCall& c) {
            kernel(c.p<uint8_t>(0), c.p<uint8_t>(1), c.p<uint8_t>(1), c.s(0), c.s(1), c.s(1), k.shift, k.weight1,
                   k.weight2, k.offset, w, h);
          };
        };
        EXPECT_TRUE(qxvtest::SweepTwins(
            what + ", over the second source", {qxvtest::twinIn<uint8_t>(w, h), qxvtest::twinInOut<uint8_t>(w, h)},
            avg(BiDirWeightTable_H264_P3P1_scalar[slot]), avg(BiDirWeightTable_H264_P3P1[slot]), rng, quick));
      }
    }
}

// Calls the kernel directly and not through a slot, with sizes such as 3x5 and 20x3 that are
// outside the table's powers of two. The weights -70000 and 123456 do not fit 16 bits, so a kernel
// that narrowed them would differ from its twin.
TEST(H264WeightKernels, GenericKernelMatchesItsTwinAtAnySize) {
  QXV_SEEDED_RNG(rng);
  const qxvtest::TwinOptions quick = withCoverage(qxvtest::Coverage::Quick);
  for (auto [w, h] : {std::pair{1, 1}, {3, 5}, {7, 16}, {16, 4}, {20, 3}})
    EXPECT_TRUE(qxvtest::SweepTwins(
        "ownqxviBiDirWeightBlock_H264_8u " + sizeName(w, h),
        {qxvtest::twinIn<uint8_t>(w, h), qxvtest::twinIn<uint8_t>(w, h), qxvtest::twinOut<uint8_t>(w, h)},
        kernelCall(ownqxviBiDirWeightBlock_H264_8u_scalar, {"", 9, -70000, 123456, -5}, w, h),
        kernelCall(ownqxviBiDirWeightBlock_H264_8u, {"", 9, -70000, 123456, -5}, w, h), rng, quick));
}

// The 16-bit kernels: the vector path at and inside its bounds, and calls
// just beyond them (the scalar model), on samples of the whole 16-bit range.
struct Kernel16Args {
  // As in the 8-bit table, the label states the path the row is meant to take, and the test below
  // counts the rows that really take it.
  const char* name;
  // maxSample is the largest input the row stands for and also the upper clamp handed to the
  // kernel. It takes part in the path choice, so the same weights may go to different paths at
  // different depths.
  int32_t shift, weight1, weight2, offset, maxSample;
};
// The weight magnitudes of three vector rows add up to exactly 16384 (16384 + 0, 8192 + 8192,
// 12000 + 4384), and one scalar row has 16385. With samples up to 32767 a total of 16384 keeps the
// weighted sum below 2^29 in magnitude, so a bias of up to 2^30 still fits a signed 32-bit sum.
const Kernel16Args kKernel16Args[] = {
    {"vector, 10-bit explicit", 6, 40, 27, 20, 1023},
    {"vector, 14-bit, shift 0", 0, -60, 100, -(1 << 20), 16383},
    {"vector, at the weight bound, bias 2^30", 30, 16384, 0, 0, 32767},
    {"vector, negative weights at the bound, bias -2^30", 0, -8192, -8192, -(1 << 29), 32767},
    {"vector, mixed weights, 15 bits", 1, 12000, -4384, 77, 32767},
    {"scalar, 16 bits", 6, 40, 27, 5, 65535},
    {"scalar, weights beyond the bound", 3, 16384, 1, 0, 1023},
    {"scalar, bias beyond 2^30", 30, 16384, 0, 1, 1023},
    {"scalar, offset far beyond", 2, 3, 4, 1 << 30, 4095},
};

// Counts the rows on the vector path first, then sweeps all nine rows over 21 block sizes. The
// scalar rows stay in the sweep because the kernel under test has to produce the same result when
// it falls back.
TEST(H264WeightKernels, SixteenBitKernelMatchesItsTwin) {
  QXV_SEEDED_RNG(rng);
  int vector = 0;
  for (const Kernel16Args& k : kKernel16Args)
    vector += ownWeight16VectorPath(k.shift, k.weight1, k.weight2, k.offset, k.maxSample);
  // Five rows are labelled vector and four scalar. A bound that moved would change this count even
  // though every sweep below still passed.
  EXPECT_EQ(vector, 5);
  // One factory for both layouts. In place, buffer 0 is the only argument of the sweep, so buffers
  // 1 and 2 must not be touched in that branch. Both weights are applied to the same sample there:
  // row 0 multiplies each sample by 40 + 27 = 67.
  auto call = [](ownWeightKernel_16u* kernel, const Kernel16Args& k, int w, int h, bool inPlace) {
    return [=](const qxvtest::TwinCall& c) {
      if (inPlace) {
        uint16_t* p = c.p<uint16_t>(0);
        kernel(p, p, p, c.s(0), c.s(0), c.s(0), k.shift, k.weight1, k.weight2, k.offset, w, h, k.maxSample);
      } else {
        kernel(c.p<uint16_t>(0), c.p<uint16_t>(1), c.p<uint16_t>(2), c.s(0), c.s(1), c.s(2), k.shift, k.weight1,
               k.weight2, k.offset, w, h, k.maxSample);
      }
    };
  };
  // The 16 table sizes come first, then five odd widths with five rows. An odd width cannot be
  // covered by whole groups of 2, 4 or 8 samples, so the end of each row has to be handled
  // separately, and a write beyond it would show.
  std::vector<std::pair<int, int>> sizes;
  for (int w : kSizes)
    for (int h : kSizes) sizes.push_back({w, h});
  for (int w : {1, 3, 7, 13, 15}) sizes.push_back({w, 5});
  for (auto [w, h] : sizes)
    for (const Kernel16Args& k : kKernel16Args) {
      const std::string what = "ownqxviWeightBlock_H264_16u " + sizeName(w, h) + ", " + k.name;
      auto in = qxvtest::twinIn<uint16_t>(w, h).elementSteps();
      EXPECT_TRUE(qxvtest::SweepTwins(what, {in, in, qxvtest::twinOut<uint16_t>(w, h).elementSteps()},
                                      call(ownqxviWeightBlock_H264_16u_scalar, k, w, h, false),
                                      call(ownqxviWeightBlock_H264_16u, k, w, h, false), rng,
                                      withCoverage(qxvtest::Coverage::Quick)));
      // Again a comparison by address through the reference. Row 0 has two live weights, while row
      // 2 sits at the weight bound with a second weight of 0, which is the shape of a
      // unidirectional call.
      if (&k == kKernel16Args || &k == kKernel16Args + 2) {
        EXPECT_TRUE(qxvtest::SweepTwins(what + ", in place", {qxvtest::twinInOut<uint16_t>(w, h).elementSteps()},
                                        call(ownqxviWeightBlock_H264_16u_scalar, k, w, h, true),
                                        call(ownqxviWeightBlock_H264_16u, k, w, h, true), rng,
                                        withCoverage(qxvtest::Coverage::Quick)));
      }
    }
}

// Widths run from 1 to 17, so every remainder of a group of 8 or 16 samples occurs, including one
// sample past a full 16. Full coverage is kept for 16x16, and the other 67 sizes use the quick
// one.
TEST(H264WeightKernels, SixteenBitAverageMatchesItsTwin) {
  QXV_SEEDED_RNG(rng);
  for (int w = 1; w <= 17; ++w)
    for (int h : {1, 2, 5, 16}) {
      auto call = [=](ownAverageKernel_16u* kernel) {
        return [=](const qxvtest::TwinCall& c) {
          kernel(c.p<uint16_t>(0), c.p<uint16_t>(1), c.p<uint16_t>(2), c.s(0), c.s(1), c.s(2), w, h);
        };
      };
      auto in = qxvtest::twinIn<uint16_t>(w, h).elementSteps();
      EXPECT_TRUE(qxvtest::SweepTwins(
          "ownqxviAverageBlock_H264_16u " + sizeName(w, h), {in, in, qxvtest::twinOut<uint16_t>(w, h).elementSteps()},
          call(ownqxviAverageBlock_H264_16u_scalar), call(ownqxviAverageBlock_H264_16u), rng,
          withCoverage(w == 16 && h == 16 ? qxvtest::Coverage::Full : qxvtest::Coverage::Quick)));
    }
}

// ---------------------------------------------------------------------------
// Exports against the standard.

// Arguments of one call: logWD (or shift), weights and offsets.
struct Params {
  // One record feeds every entry, and each reads only its share. The implicit entries take w1 and
  // w2, the unidirectional ones logWD, w1 and o1, and the weighted average uses logWD as its shift
  // and o1 as its single offset.
  int32_t logWD, w1, o1, w2, o2;
};

// The four families of arguments go from those a stream can carry to arbitrary 32-bit values. A
// failure that shows up only in the wider ones points at the handling of clamps, wrapping or wide
// sums.
enum class Regime { H264, Implicit, Wide, Any };
const char* regimeName(Regime r) {
  switch (r) {
    case Regime::H264:
      return "H.264 ranges";
    case Regime::Implicit:
      return "implicit weights";
    case Regime::Wide:
      return "16-bit weights";
    case Regime::Any:
      return "any 32-bit values";
  }
  return "?";
}
constexpr Regime kRegimes[] = {Regime::H264, Regime::Implicit, Regime::Wide, Regime::Any};

// Both bounds are included and are 64-bit, since the span from INT32_MIN to INT32_MAX does not fit
// 32 bits. The cast keeps the value as long as both bounds lie in the int32_t range.
int32_t draw32(Rng& rng, int64_t lo, int64_t hi) { return static_cast<int32_t>(rng.range(lo, hi)); }

// Draws one set of arguments. The values in a braced list are evaluated from left to right, so a
// given seed produces the same set every time; reordering the draws changes every case after them.
Params drawParams(Rng& rng, Regime r, int bitDepth) {
  Params p{};
  // The depth must be at least 8, because a negative shift count is undefined. At 10 bits the
  // scale is 4, at 16 bits 256.
  const int64_t scale = int64_t{1} << (bitDepth - 8);
  switch (r) {
    case Regime::H264:
      p = {draw32(rng, 0, 7), draw32(rng, -128, 127), draw32(rng, -128, 127), draw32(rng, -128, 127),
           draw32(rng, -128, 127)};
      // The entries do not scale offsets themselves, so the 8-bit range is widened here. At 10
      // bits an offset of -128 becomes -512, and at 16 bits 127 becomes 32512. At 8 bits the scale
      // is 1 and nothing changes.
      p.o1 = static_cast<int32_t>(p.o1 * scale), p.o2 = static_cast<int32_t>(p.o2 * scale);
      break;
    case Regime::Implicit: {
      // The two weights add up to 64: w = 128 gives the pair -64 and 128, w = 32 the even split.
      const int32_t w = draw32(rng, -64, 128);  // DistScaleFactor >> 2
      // The implicit entries take no logWD, but the other entries run on this set too. With logWD
      // 5 and zero offsets the explicit formula becomes (a w1 + b w2 + 32) >> 6, which is the
      // implicit one.
      p = {5, 64 - w, 0, w, 0};
      break;
    }
    case Regime::Wide:
      // All values stay inside what the entries take unchanged: a shift of 0 to 30 needs no clamp,
      // and weights of 16 bits survive the truncation in the explicit P3P1R entry. A failure here
      // is therefore about wide arithmetic and not about those conventions.
      p = {draw32(rng, 0, 30), draw32(rng, -32768, 32767), draw32(rng, -(1 << 20), 1 << 20), draw32(rng, -32768, 32767),
           draw32(rng, -(1 << 20), 1 << 20)};
      break;
    case Regime::Any:
      // logWD runs from -40 to 60, so both ends of the clamp are crossed, and the weights often
      // have bits above the low 16. The expected values have to apply the same conventions,
      // through clampedShift and low16.
      p = {draw32(rng, -40, 60), draw32(rng, INT32_MIN, INT32_MAX), draw32(rng, INT32_MIN, INT32_MAX),
           draw32(rng, INT32_MIN, INT32_MAX), draw32(rng, INT32_MIN, INT32_MAX)};
      break;
  }
  return p;
}

// Prints the drawn values before any clamp or truncation, so they can be passed straight to an
// entry to repeat a failing call.
std::string paramsName(const Params& p) {
  return "logWD " + std::to_string(p.logWD) + ", w1 " + std::to_string(p.w1) + ", o1 " + std::to_string(p.o1) +
         ", w2 " + std::to_string(p.w2) + ", o2 " + std::to_string(p.o2);
}

// logWD and shift outside 0..30 act as the nearest bound.
int clampedShift(int32_t v) { return std::clamp(v, 0, 30); }
// The first cast drops the upper half and the second reads the rest as signed, so 40000 becomes
// -25536. The result is 64-bit to suit the reference functions.
int64_t low16(int32_t w) { return static_cast<int16_t>(static_cast<uint16_t>(w)); }

template <class T>
void fillSamples(const GuardedPlane<T>& p, Rng& rng, int64_t maxSample) {
  // About one fill in four uses extremes, which push sums into the clamps more often than uniform
  // samples do. Both branches stay within maxSample, so a 10-bit test does not feed samples above
  // 1023.
  if (rng.range(0, 3) == 0)
    p.fillExtremes(rng, T{0}, static_cast<T>(maxSample));
  else
    p.fillRandom(rng, T{0}, static_cast<T>(maxSample));
}

// A coin decides which end of the block the guard adjoins, so over many calls overruns at either
// end have a chance to fault.
Placement placementFor(Rng& rng) { return rng.coin() ? Placement::guardBefore() : Placement::guardAfter(); }

// A row step of at least `width` samples.
int32_t drawStep(Rng& rng, int width) {
  // Picks among packed rows, a small gap of 1 to 7, a fixed 32 and 64 to 67. The fixed 32 meets
  // the promise of at least the width because callers pass widths of at most 20; a test with a
  // width above 32 would need another value there.
  switch (rng.range(0, 3)) {
    case 0:
      return width;
    case 1:
      return width + static_cast<int32_t>(rng.range(1, 7));
    case 2:
      return 32;
    default:
      return 64 + static_cast<int32_t>(rng.range(0, 3));
  }
}

// One value per exported 8-bit function. matchesStandard8 uses it three times: to lay out the
// blocks, to choose the call and to choose the reference formula, so a new value needs all three.
enum class Entry8 { ImplicitP2, ImplicitP3, ExplicitP2, ExplicitP3, Uni, UniInPlace, Average };
constexpr Entry8 kEntries8[] = {Entry8::ImplicitP2, Entry8::ImplicitP3, Entry8::ExplicitP2, Entry8::ExplicitP3,
                                Entry8::Uni,        Entry8::UniInPlace, Entry8::Average};
const char* entryName(Entry8 e) {
  switch (e) {
    case Entry8::ImplicitP2:
      return "qxviBiDirWeightBlockImplicit_H264_8u_P2P1R";
    case Entry8::ImplicitP3:
      return "qxviBiDirWeightBlockImplicit_H264_8u_P3P1R";
    case Entry8::ExplicitP2:
      return "qxviBiDirWeightBlock_H264_8u_P2P1R";
    case Entry8::ExplicitP3:
      return "qxviBiDirWeightBlock_H264_8u_P3P1R";
    case Entry8::Uni:
      return "qxviUniDirWeightBlock_H264_8u_C1R";
    case Entry8::UniInPlace:
      return "qxviUniDirWeightBlock_H264_8u_C1IR";
    case Entry8::Average:
      return "qxviWeightedAverage_H264_8u_C1IR";
  }
  return "?";
}

// One call of an 8-bit entry on guarded blocks, checked sample by sample.
::testing::AssertionResult matchesStandard8(Entry8 e, int w, int h, const Params& p, Rng& rng) {
  // For these entries d is both the input and the output, and a and b are not passed at all. The
  // expected value is then taken from the saved contents of d.
  const bool inPlace = e == Entry8::Uni || e == Entry8::UniInPlace;
  // The P2 entries take a single step for both sources, so the second block has to be laid out
  // with the step of the first. With a step of its own, its rows would be looked for in the wrong
  // places.
  const bool sharedSrc = e == Entry8::ImplicitP2 || e == Entry8::ExplicitP2;
  const int32_t st1 = drawStep(rng, w);
  const int32_t st2 = sharedSrc ? st1 : drawStep(rng, w);
  // The weighted average takes one step for its source and its in-place destination, so d has to
  // follow a here.
  const int32_t sd = e == Entry8::Average ? st1 : drawStep(rng, w);
  GuardedPlane<uint8_t> a(w, h, st1, placementFor(rng)), b(w, h, st2, placementFor(rng)),
      d(w, h, sd, placementFor(rng));
  fillSamples(a, rng, 255);
  fillSamples(b, rng, 255);
  // The destination is filled as well. The unidirectional and average entries read it, and for the
  // others its random contents make a sample that was left unwritten likely to differ from the
  // expected one.
  fillSamples(d, rng, 255);
  // The snapshots must be taken before the call, since the in-place entries overwrite their input.
  // They are the inputs of the reference below and the yardstick for the check that the sources
  // stayed unchanged.
  const std::vector<uint8_t> av = a.snapshot(), bv = b.snapshot(), dv = d.snapshot();
  const qxvRegionSize roi{w, h};
  // Most of the 8-bit entries take unsigned steps. The weighted average takes the signed st1
  // directly.
  const uint32_t u1 = static_cast<uint32_t>(st1), u2 = static_cast<uint32_t>(st2), ud = static_cast<uint32_t>(sd);
  qxvStatus s = qxvStatusOk;
  switch (e) {
    case Entry8::ImplicitP2:
      s = qxviBiDirWeightBlockImplicit_H264_8u_P2P1R(a.origin(), b.origin(), d.origin(), u1, ud, p.w1, p.w2, roi);
      break;
    case Entry8::ImplicitP3:
      s = qxviBiDirWeightBlockImplicit_H264_8u_P3P1R(a.origin(), b.origin(), d.origin(), u1, u2, ud, p.w1, p.w2, roi);
      break;
    case Entry8::ExplicitP2:
      s = qxviBiDirWeightBlock_H264_8u_P2P1R(a.origin(), b.origin(), d.origin(), u1, ud, p.logWD, p.w1, p.o1, p.w2,
                                             p.o2, roi);
      break;
    case Entry8::ExplicitP3:
      s = qxviBiDirWeightBlock_H264_8u_P3P1R(a.origin(), b.origin(), d.origin(), u1, u2, ud, p.logWD, p.w1, p.o1, p.w2,
                                             p.o2, roi);
      break;
    case Entry8::Uni:
      s = qxviUniDirWeightBlock_H264_8u_C1R(d.origin(), ud, p.logWD, p.w1, p.o1, roi);
      break;
    case Entry8::UniInPlace:
      s = qxviUniDirWeightBlock_H264_8u_C1IR(d.origin(), ud, p.logWD, p.w1, p.o1, roi);
      break;
    case Entry8::Average:
      s = qxviWeightedAverage_H264_8u_C1IR(a.origin(), d.origin(), st1, p.w1, p.w2, p.logWD, p.o1, roi);
      break;
  }
  if (s != qxvStatusOk) return ::testing::AssertionFailure() << "status " << s;
  // The reference gets the shift already limited to 0..30, so a drawn logWD of -40 is judged as 0
  // and one of 60 as 30.
  const int lw = clampedShift(p.logWD);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // A snapshot holds w samples per row without the gaps of the plane, so it is indexed with w
      // and not with the step.
      const int64_t sa = av[y * w + x], sb = bv[y * w + x], sdst = dv[y * w + x];
      int64_t want = 0;
      switch (e) {
        case Entry8::ImplicitP2:
        case Entry8::ImplicitP3:
          want = ref::implicitPrediction(sa, sb, p.w1, p.w2, 8);
          break;
        case Entry8::ExplicitP2:
          // The weights go in at full width, whereas the P3 case below cuts them to 16 bits. With
          // logWD 0, zero offsets and both weights 65537, samples of 1 give 65537 here, clamped to
          // 255, while P3 treats the weights as 1 and gives 1.
          want = ref::weightedPredictionBi(sa, sb, lw, p.w1, p.w2, p.o1, p.o2, 8);
          break;
        case Entry8::ExplicitP3:
          want = ref::weightedPredictionBi(sa, sb, lw, low16(p.w1), low16(p.w2), p.o1, p.o2, 8);
          break;
        case Entry8::Uni:
        case Entry8::UniInPlace:
          // Taken from the saved destination, because d already holds the result by now.
          want = ref::weightedPredictionL0(sdst, lw, p.w1, p.o1, 8);
          break;
        case Entry8::Average:
          // The second sample is the old destination and not b: w1 weights the source block, w2
          // the block being overwritten.
          want = ref::weightedAverage8(sa, sdst, p.w1, p.w2, lw, p.o1);
          break;
      }
      if (d.at(x, y) != want)
        return ::testing::AssertionFailure()
               << "sample (" << x << ", " << y << ") from " << sa << ", " << sb << " (destination " << sdst
               << "): expected " << want << ", got " << int(d.at(x, y));
    }
  if (!inPlace && a.snapshot() != av) return ::testing::AssertionFailure() << "first source changed";
  if (!inPlace && e != Entry8::Average && b.snapshot() != bv)
    return ::testing::AssertionFailure() << "second source changed";
  // Runs after the sample comparison, so a wrong value is reported with its position first. All
  // three planes are examined, including those the entry was not given.
  for (const auto* g : {&a, &b, &d})
    if (auto r = g->intact(); !r) return r;
  return ::testing::AssertionSuccess();
}

// Seven entries, 16 sizes, four regimes and six draws make 2688 calls. The first failure ends the
// test, and its message carries the entry, size, regime and arguments.
TEST(H264Weight8u, ExportsMatchTheStandard) {
  QXV_SEEDED_RNG(rng);
  for (Entry8 e : kEntries8)
    for (int w : kSizes)
      for (int h : kSizes)
        for (Regime r : kRegimes)
          for (int rep = 0; rep < 6; ++rep) {
            const Params p = drawParams(rng, r, 8);
            ASSERT_TRUE(matchesStandard8(e, w, h, p, rng))
                << entryName(e) << " " << sizeName(w, h) << ", " << regimeName(r) << ": " << paramsName(p);
          }
}

// The implicit P3P1R entry weights any positive size.
TEST(H264Weight8u, ImplicitP3P1RWeightsAnyPositiveSize) {
  // The height increment depends on the width: width 3 takes every height, width 4 every second
  // one and width 5 every third, which trims the work while still mixing odd and even heights. Odd
  // widths use implicit weights, even ones arbitrary 32-bit values.
  QXV_SEEDED_RNG(rng);
  for (int w = 1; w <= 20; ++w)
    for (int h = 1; h <= 20; h += 1 + (w % 3)) {
      const Params p = drawParams(rng, w % 2 ? Regime::Implicit : Regime::Any, 8);
      ASSERT_TRUE(matchesStandard8(Entry8::ImplicitP3, w, h, p, rng)) << sizeName(w, h) << ": " << paramsName(p);
    }
}

// Three of these take a qxvBidirParams16 record; Uni takes plain arguments and works in place.
// matchesStandard16 depends on that split for its calls and for its source check.
enum class Entry16 { Implicit, Explicit, Bidir, Uni };
const char* entryName(Entry16 e) {
  switch (e) {
    case Entry16::Implicit:
      return "qxviBidirWeightImplicit_H264_16u_P2P1R";
    case Entry16::Explicit:
      return "qxviBidirWeight_H264_16u_P2P1R";
    case Entry16::Bidir:
      return "qxviBidir_H264_16u_P2P1R";
    case Entry16::Uni:
      return "qxviUnidirWeight_H264_16u_IP2P1R";
  }
  return "?";
}

::testing::AssertionResult matchesStandard16(Entry16 e, int w, int h, const Params& p, int bitDepth, Rng& rng) {
  // The plain average checks no step: negative ones too.
  auto step = [&] {
    // The magnitude is drawn first and the sign changed only for Bidir. The weighting entries
    // refuse negative steps, so a negative one there would end as a failed status.
    const int32_t s = drawStep(rng, w);
    return e == Entry16::Bidir && rng.coin() ? -s : s;
  };
  const int32_t st1 = step(), st2 = step(), sd = step();
  // The planes are given steps in bytes, the entries steps in samples, hence the factor of 2. A
  // sample step of 32 is a plane step of 64.
  GuardedPlane<uint16_t> a(w, h, 2 * st1, placementFor(rng)), b(w, h, 2 * st2, placementFor(rng)),
      d(w, h, 2 * sd, placementFor(rng));
  // Computed in 64 bits. 10 bits give 1023, 16 bits 65535.
  const int64_t maxSample = (int64_t{1} << bitDepth) - 1;
  fillSamples(a, rng, maxSample);
  fillSamples(b, rng, maxSample);
  fillSamples(d, rng, maxSample);
  const std::vector<uint16_t> av = a.snapshot(), bv = b.snapshot(), dv = d.snapshot();
  // Each source is followed by its step, then come the destination with its step, the size and the
  // depth. The record points into the planes, so it must not outlive them.
  const qxvBidirParams16 rec{a.origin(), st1, b.origin(), st2, d.origin(), sd, {w, h}, bitDepth};
  qxvStatus s = qxvStatusOk;
  switch (e) {
    case Entry16::Implicit:
      s = qxviBidirWeightImplicit_H264_16u_P2P1R(&rec, p.w1, p.w2);
      break;
    case Entry16::Explicit:
      s = qxviBidirWeight_H264_16u_P2P1R(&rec, p.logWD, p.w1, p.o1, p.w2, p.o2);
      break;
    case Entry16::Bidir:
      s = qxviBidir_H264_16u_P2P1R(&rec);
      break;
    case Entry16::Uni:
      // The step can be cast to unsigned because it is negated for Bidir alone.
      s = qxviUnidirWeight_H264_16u_IP2P1R(d.origin(), static_cast<uint32_t>(sd), p.logWD, p.w1, p.o1, {w, h},
                                           bitDepth);
      break;
  }
  if (s != qxvStatusOk) return ::testing::AssertionFailure() << "status " << s;
  const int lw = clampedShift(p.logWD);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int64_t sa = av[y * w + x], sb = bv[y * w + x];
      int64_t want = 0;
      switch (e) {
        case Entry16::Implicit:
          want = ref::implicitPrediction(sa, sb, p.w1, p.w2, bitDepth);
          break;
        case Entry16::Explicit:
          want = ref::weightedPredictionBi(sa, sb, lw, p.w1, p.w2, p.o1, p.o2, bitDepth);
          break;
        case Entry16::Bidir:
          // No depth is passed, as the rounded mean of two samples cannot exceed the larger one:
          // two samples of 65535 give 65535.
          want = ref::defaultPrediction(sa, sb);
          break;
        case Entry16::Uni:
          // Reads the snapshot of the destination, which was the input before the call replaced
          // it.
          want = ref::weightedPredictionL0(dv[y * w + x], lw, p.w1, p.o1, bitDepth);
          break;
      }
      if (d.at(x, y) != want)
        return ::testing::AssertionFailure()
               << "sample (" << x << ", " << y << "): expected " << want << ", got " << d.at(x, y);
    }
  // Uni receives neither a nor b, so there is nothing to compare for it.
  if (e != Entry16::Uni && (a.snapshot() != av || b.snapshot() != bv))
    return ::testing::AssertionFailure() << "a source changed";
  for (const auto* g : {&a, &b, &d})
    if (auto r = g->intact(); !r) return r;
  return ::testing::AssertionSuccess();
}

// Three entries at six depths, with 16 sizes, four regimes and two draws, make 2304 calls. Depth 8
// takes the 16-bit entries through the value range of the 8-bit ones, and 16 is where sample sums
// no longer fit 16 bits. Bidir takes no weights and has its own test below.
TEST(H264Weight16u, ExportsMatchTheStandardAtEveryDepth) {
  QXV_SEEDED_RNG(rng);
  for (Entry16 e : {Entry16::Implicit, Entry16::Explicit, Entry16::Uni})
    for (int bitDepth : {8, 9, 10, 12, 14, 16})
      for (int w : kSizes)
        for (int h : kSizes)
          for (Regime r : kRegimes)
            for (int rep = 0; rep < 2; ++rep) {
              const Params p = drawParams(rng, r, bitDepth);
              ASSERT_TRUE(matchesStandard16(e, w, h, p, bitDepth, rng))
                  << entryName(e) << " " << sizeName(w, h) << " at " << bitDepth << " bits, " << regimeName(r) << ": "
                  << paramsName(p);
            }
}

// The plain 16-bit average takes every size of 2..16.
TEST(H264Weight16u, AverageTakesEverySizeOf2To16) {
  // The average needs no weights, so the parameters stay zero. Odd heights use 16-bit samples,
  // whose sum reaches 131070 and needs a 17th bit; even heights use 10-bit samples.
  QXV_SEEDED_RNG(rng);
  for (int w = 2; w <= 16; ++w)
    for (int h = 2; h <= 16; ++h)
      ASSERT_TRUE(matchesStandard16(Entry16::Bidir, w, h, {}, h % 2 ? 16 : 10, rng)) << sizeName(w, h);
}

// ---------------------------------------------------------------------------
// Hand-worked cases: the rounding of each form, the combined offset, the
// clamps, and the conventions for out-of-range logWD, shift and bitDepth.

// Each helper runs its export on a 2x2 block of uniform samples and returns
// the common result (-1 when the samples differ or the call failed).
int uniform8(const std::function<qxvStatus(const uint8_t*, const uint8_t*, uint8_t*)>& call, int a, int b) {
  // Four samples with a step of 2 are a 2x2 block without gaps, so the whole arrays belong to the
  // block.
  uint8_t sa[4], sb[4], d[4];
  std::fill(sa, sa + 4, static_cast<uint8_t>(a));
  std::fill(sb, sb + 4, static_cast<uint8_t>(b));
  // The destination starts as b because the weighted average reads its second operand from there.
  std::fill(d, d + 4, static_cast<uint8_t>(b));
  if (call(sa, sb, d) != qxvStatusOk) return -1;
  // A result of -1 cannot be confused with a sample value, so a refused call or an uneven block
  // fails the comparison in the case table.
  return std::all_of(d, d + 4, [&](uint8_t v) { return v == d[0]; }) ? d[0] : -1;
}
int explicitP2(int a, int b, int logWD, int w1, int o1, int w2, int o2) {
  return uniform8(
      [&](const uint8_t* s1, const uint8_t* s2, uint8_t* d) {
        // The first 2 is the step shared by both sources, the second the step of the destination.
        return qxviBiDirWeightBlock_H264_8u_P2P1R(s1, s2, d, 2, 2, logWD, w1, o1, w2, o2, {2, 2});
      },
      a, b);
}
int explicitP3(int a, int b, int logWD, int w1, int o1, int w2, int o2) {
  return uniform8(
      [&](const uint8_t* s1, const uint8_t* s2, uint8_t* d) {
        // Three steps here, one for each block.
        return qxviBiDirWeightBlock_H264_8u_P3P1R(s1, s2, d, 2, 2, 2, logWD, w1, o1, w2, o2, {2, 2});
      },
      a, b);
}
int implicitP2(int a, int b, int w1, int w2) {
  return uniform8(
      [&](const uint8_t* s1, const uint8_t* s2, uint8_t* d) {
        return qxviBiDirWeightBlockImplicit_H264_8u_P2P1R(s1, s2, d, 2, 2, w1, w2, {2, 2});
      },
      a, b);
}
int uni8(int a, int logWD, int w, int o) {
  return uniform8(
      [&](const uint8_t*, const uint8_t*, uint8_t* d) {
        // The single operand sits in the destination, and the two source blocks are ignored.
        std::fill(d, d + 4, static_cast<uint8_t>(a));
        return qxviUniDirWeightBlock_H264_8u_C1R(d, 2, logWD, w, o, {2, 2});
      },
      a, a);
}
int average8(int a, int b, int w1, int w2, int shift, int o) {
  return uniform8(
      [&](const uint8_t* s1, const uint8_t*, uint8_t* d) {
        // b arrives through d, which uniform8 has filled with it, so w1 applies to a and w2 to b.
        return qxviWeightedAverage_H264_8u_C1IR(s1, d, 2, w1, w2, shift, o, {2, 2});
      },
      a, b);
}
// Returns 64 bits so that -1 for a failure stays apart from the full sample range up to 65535. The
// step of 2 counts samples.
int64_t uni16(int a, int logWD, int w, int o, int bitDepth) {
  uint16_t d[4];
  std::fill(d, d + 4, static_cast<uint16_t>(a));
  if (qxviUnidirWeight_H264_16u_IP2P1R(d, 2, logWD, w, o, {2, 2}, bitDepth) != qxvStatusOk) return -1;
  return std::all_of(d, d + 4, [&](uint16_t v) { return v == d[0]; }) ? d[0] : -1;
}
int64_t explicit16(int a, int b, int logWD, int w1, int o1, int w2, int o2, int bitDepth) {
  uint16_t sa[4], sb[4], d[4] = {};
  std::fill(sa, sa + 4, static_cast<uint16_t>(a));
  std::fill(sb, sb + 4, static_cast<uint16_t>(b));
  // The record refers to the local arrays, which is fine because the call ends before they do.
  const qxvBidirParams16 rec{sa, 2, sb, 2, d, 2, {2, 2}, bitDepth};
  if (qxviBidirWeight_H264_16u_P2P1R(&rec, logWD, w1, o1, w2, o2) != qxvStatusOk) return -1;
  return std::all_of(d, d + 4, [&](uint16_t v) { return v == d[0]; }) ? d[0] : -1;
}

// Two cases traced in full. Explicit with weights -1/0 on 2 and offsets 10/10: (-2 + 1) >> 1 is
// -1, the offsets give (10 + 10 + 1) >> 1 = 10, together 9. Uni with logWD 40 taken as 30: 255 x
// 32767 + 2^29 is below 2^30, so the shift leaves 0 and the offset 9 remains.
TEST(H264Weight, HandWorkedCases) {
  struct Case {
    const char* what;
    // Both are 64-bit so that 8-bit and 16-bit helpers share one table.
    int64_t got, want;
  };
  // The calls run while this table is being built, ahead of the comparison loop. The weight 65537
  // shows the P2/P3 difference: P3 on 10 and 20 gives (10 + 20 + 1) >> 1 = 15, whereas P2 on 1 and
  // 1 gives (131074 + 1) >> 1 = 65537, clamped to 255.
  const Case cases[] = {
      // Implicit 32/32 and explicit logWD 0 with weights 1/1 are (a + b + 1) >> 1.
      {"implicit 32/32 on 10, 13", implicitP2(10, 13, 32, 32), 12},
      {"implicit 32/32 on 254, 255", implicitP2(254, 255, 32, 32), 255},
      {"explicit logWD 0, 1/1 on 10, 13", explicitP2(10, 13, 0, 1, 0, 1, 0), 12},
      {"explicit P3P1R logWD 0, 1/1 on 0, 1", explicitP3(0, 1, 0, 1, 0, 1, 0), 1},
      // (a w1 + b w2 + 2^logWD) >> (logWD + 1) floors: -1 >> 1 is -1.
      {"explicit logWD 0, -1/0 on 2, offsets 10/10", explicitP2(2, 0, 0, -1, 10, 0, 10), 9},
      {"explicit logWD 2, 3/2 on 5, 6 (27 + 4) >> 3", explicitP2(5, 6, 2, 3, 0, 2, 0), 3},
      // Combined offsets: (-1 + 0 + 1) >> 1 = 0, (-2 + 0 + 1) >> 1 = -1, (3 + 0 + 1) >> 1 = 2.
      {"offsets -1/0", explicitP2(50, 50, 0, 1, -1, 1, 0), 50},
      {"offsets -2/0", explicitP2(50, 50, 0, 1, -2, 1, 0), 49},
      {"offsets 3/0", explicitP3(50, 50, 0, 1, 3, 1, 0), 52},
      // Unidirectional: no rounding term at logWD 0; half up above.
      {"uni logWD 0: 100 x 2 - 3", uni8(100, 0, 2, -3), 197},
      {"uni logWD 1: (5 + 1) >> 1", uni8(5, 1, 1, 0), 3},
      {"uni logWD 1: (-5 + 1) >> 1 + 4", uni8(5, 1, -1, 4), 2},
      // Clamps.
      {"uni to below 0", uni8(200, 0, -1, 0), 0},
      {"uni above 255", uni8(100, 0, 3, 0), 255},
      {"explicit above 255", explicitP2(255, 255, 0, 127, 127, 1, 127), 255},
      // Weighted average: shift 0 has no rounding term; far outside -256..511.
      {"average shift 0: 3 x 2 + 4 x 5 - 1", average8(3, 4, 2, 5, 0, -1), 25},
      {"average shift 2: (7 + 9 + 2) >> 2", average8(7, 9, 1, 1, 2, 0), 4},
      {"average shift 0, sum 510000", average8(255, 255, 1000, 1000, 0, 0), 255},
      {"average shift 0, sum -510000", average8(255, 255, -1000, -1000, 0, 0), 0},
      {"average offset 2^31 - 1", average8(0, 0, 1, 1, 0, INT32_MAX), 255},
      // logWD and shift outside 0..30 act as 0 or 30.
      {"uni logWD -3 as 0", uni8(100, -3, 2, 1), 201},
      {"uni logWD 40 as 30 (offset only)", uni8(255, 40, 32767, 9), 9},
      {"explicit logWD 31 as 30", explicitP2(255, 255, 31, INT32_MAX, 0, INT32_MAX, 0), 255},
      {"average shift -1 as 0", average8(3, 4, 2, 5, -1, 0), 26},
      {"uni logWD 35 as 30: (200 x 2^30 + 2^29) >> 30", uni8(200, 35, 1 << 30, 0), 200},
      {"explicit logWD 45 as 30: 300 x 2^30 >> 31", explicitP2(200, 100, 45, 1 << 30, 0, 1 << 30, 0), 150},
      {"average shift 33 as 30", average8(100, 100, 1 << 30, 1 << 30, 33, 0), 200},
      {"16-bit uni logWD 50 as 30", uni16(1000, 50, 1 << 30, 0, 10), 1000},
      // The P3P1R entry takes the weights' low 16 bits: 65537 acts as 1.
      {"explicit P3P1R weight 65537", explicitP3(10, 20, 0, 65537, 0, 65537, 0), 15},
      {"explicit P2P1R weight 65537", explicitP2(1, 1, 0, 65537, 0, 65537, 0), 255},
      // 16-bit: offsets are not scaled; clamp at 2^bitDepth - 1.
      {"16-bit explicit at 10 bits", explicit16(1000, 1000, 0, 2, 0, 2, 0, 10), 1023},
      {"16-bit explicit (302 >> 2) + (8 >> 1) at 12 bits", explicit16(100, 200, 1, 1, 3, 1, 4, 12), 79},
      {"16-bit uni at 14 bits", uni16(16383, 0, 1, 1, 14), 16383},
      {"16-bit uni (65535 x 3 + 2) >> 2 at 16 bits", uni16(65535, 2, 3, 0, 16), 49151},
      {"16-bit uni 65535 x 3 at 16 bits", uni16(65535, 0, 3, 0, 16), 65535},
      {"16-bit uni (1001 x 3 + 2) >> 2 at 16 bits", uni16(1001, 2, 3, 0, 16), 751},
      // Bit depths: below 1 clamps to 0, 16 and above to 65535.
      {"16-bit uni at depth 0", uni16(500, 0, 1, 0, 0), 0},
      {"16-bit uni at depth -7", uni16(500, 0, 1, 0, -7), 0},
      {"16-bit uni at depth 17", uni16(65535, 0, 2, 0, 17), 65535},
      {"16-bit uni at depth 40", uni16(40000, 0, 1, 5, 40), 40005},
      {"16-bit explicit at depth 32", explicit16(65535, 65535, 0, 2, 0, 2, 0, 32), 65535},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// ---------------------------------------------------------------------------
// Check orders: each status in its place, nothing written on refusal.

struct Blocks {
  // Three 16x16 blocks of 8-bit samples (steps up to 64) and of 16-bit ones.
  uint8_t s1[64 * 16], s2[64 * 16], d[64 * 16];
  // Also 64 samples per row, so the same step values in samples serve both depths.
  uint16_t t1[64 * 16], t2[64 * 16], td[64 * 16];
  // Must run before each case, because an accepted call leaves results behind that would count as
  // a write in the next one. The byte pattern wraps: index 37 gives 259, stored as 3.
  void reset() {
    for (int i = 0; i < 64 * 16; ++i) {
      s1[i] = s2[i] = static_cast<uint8_t>(i * 7);
      d[i] = 0xA5;
      t1[i] = t2[i] = static_cast<uint16_t>(i * 7);
      td[i] = 0xA5A5;
    }
  }
  // Looks at the 8-bit and the 16-bit destination together, so one check serves every entry
  // whichever depth it works on. It recognises a write by a changed marker value, so the arguments
  // of an accepted case must not reproduce the marker throughout.
  bool untouched() const {
    return std::all_of(std::begin(d), std::end(d), [](uint8_t v) { return v == 0xA5; }) &&
           std::all_of(std::begin(td), std::end(td), [](uint16_t v) { return v == 0xA5A5; });
  }
  // The in-place entries weight their sources too.
  bool sourcesUntouched() const {
    for (int i = 0; i < 64 * 16; ++i)
      if (s1[i] != static_cast<uint8_t>(i * 7) || t1[i] != static_cast<uint16_t>(i * 7)) return false;
    return true;
  }
};

struct OrderCase {
  std::string what;
  qxvStatus want;
  // The blocks are handed over when the case runs and are not captured, so a case list can be
  // built before any blocks exist and every case sees freshly reset ones.
  std::function<qxvStatus(Blocks&)> call;
};

// Runs all cases on one set of blocks. A refusal must leave destinations and sources as they were;
// an accepted call must change something, which keeps a case from passing on an entry that returns
// success without working. Cases that succeed without writing therefore cannot use this runner.
void runOrderCases(const char* entry, const std::vector<OrderCase>& cases) {
  Blocks b;
  for (const OrderCase& c : cases) {
    b.reset();
    EXPECT_EQ(c.call(b), c.want) << entry << ": " << c.what;
    if (c.want != qxvStatusOk) {
      EXPECT_TRUE(b.untouched()) << entry << ": " << c.what;
      EXPECT_TRUE(b.sourcesUntouched()) << entry << ": " << c.what;
    } else {
      EXPECT_FALSE(b.untouched() && b.sourcesUntouched()) << entry << ": " << c.what << " wrote nothing";
    }
  }
}

// The smallest unsigned step that would be negative as a signed 32-bit value. It is larger than
// any width, so a check against the width alone would let it through.
constexpr uint32_t k2To31 = 0x80000000u;
// The bit pattern of -16, which as an unsigned value is 4294967280.
constexpr uint32_t kMinus16 = 0xFFFFFFF0u;

// The unsigned-step rules shared by the 8-bit entries and the 16-bit
// unidirectional one: call(b, null, steps, size) for a block entry with
// `steps` step arguments.
using StepCall = std::function<qxvStatus(Blocks&, int nullArg, const std::vector<uint32_t>& steps, qxvRegionSize)>;

// Builds the shared list for an entry with the given number of pointers and steps. The index
// passed as nullArg selects the pointer to replace, and -1 replaces none. The cases are layered so
// that each check is also tried with the later ones failing: pointers, then steps, then size.
std::vector<OrderCase> unsignedStepCases(int pointers, int steps, const StepCall& call) {
  std::vector<OrderCase> cases;
  const std::vector<uint32_t> ok(steps, 16);
  for (int i = 0; i < pointers; ++i) {
    std::vector<uint32_t> bad = ok;
    // A step of 3 is below the width 6 used with it, and the size 6x3 is itself refused. The
    // missing pointer therefore has to be found before both.
    bad[0] = 3;
    cases.push_back({"null pointer " + std::to_string(i), qxvStatusMissingPointer, [=](Blocks& b) {
                       return call(b, i, ok, {8, 8});
                     }});
    cases.push_back(
        {"null pointer " + std::to_string(i) + " before a bad step and size", qxvStatusMissingPointer, [=](Blocks& b) {
           return call(b, i, bad, {6, 3});
         }});
  }
  // Spoils one step at a time while the others stay at 16, so a check that skipped one of the
  // arguments would show. 7 is one short of the width 8, and the other three values are 2^31 or
  // more.
  for (int i = 0; i < steps; ++i)
    for (uint32_t s : {7u, k2To31, kMinus16, 0xFFFFFFFFu}) {
      std::vector<uint32_t> bad = ok;
      bad[i] = s;
      cases.push_back({"step " + std::to_string(i) + " = " + std::to_string(s), qxvStatusBadRowStep, [=](Blocks& b) {
                         return call(b, -1, bad, {8, 8});
                       }});
      // The same step with the invalid height 3. The step status has to win, which fixes the order
      // of the two checks.
      cases.push_back({"step " + std::to_string(i) + " = " + std::to_string(s) + " before the size",
                       qxvStatusBadRowStep, [=](Blocks& b) {
                         return call(b, -1, bad, {8, 3});
                       }});
    }
  // A negative width is expected to fail as a step error, not as a size error. Taken as unsigned,
  // -4 is 4294967292, far above the step of 16.
  cases.push_back({"width -4 against step 16", qxvStatusBadRowStep, [=](Blocks& b) {
                     return call(b, -1, ok, {-4, 8});
                   }});
  // Steps of 64 cover even the width 32, so the size is the only thing left to refuse. The list
  // has a bad width, a bad height, zeros, a width too large and both sides bad.
  for (qxvRegionSize r : {qxvRegionSize{6, 8}, {8, 6}, {8, 0}, {0, 8}, {32, 8}, {8, 1}, {3, 3}})
    cases.push_back({"size " + sizeName(r.width, r.height), qxvStatusBadDimensions,
                     [=](Blocks& b) { return call(b, -1, std::vector<uint32_t>(steps, 64), r); }});
  // The boundary of the step check: a step equal to the width must be accepted, here with the
  // largest block.
  cases.push_back({"step equal to the width", qxvStatusOk, [=](Blocks& b) {
                     return call(b, -1, std::vector<uint32_t>(steps, 16), {16, 16});
                   }});
  return cases;
}

// Gives p back unless its position i is the one to be nulled. With nullArg -1 every pointer passes
// through.
uint8_t* pick(uint8_t* p, int i, int nullArg) { return i == nullArg ? nullptr : p; }

// The entries with unsigned steps share one case list and differ in their number of pointers and
// steps. The weighted average and the implicit P3P1R entry follow other rules and have lists of
// their own.
TEST(H264Weight8u, ChecksInOrderAndWritesNothingOnRefusal) {
  runOrderCases("qxviBiDirWeightBlockImplicit_H264_8u_P2P1R",
                (unsignedStepCases(3, 2, [](Blocks& b, int n, const std::vector<uint32_t>& s, qxvRegionSize r) {
                  // s[0] is the step shared by both sources and s[1] that of the destination,
                  // which is why the list is built for three pointers but two steps.
                  return qxviBiDirWeightBlockImplicit_H264_8u_P2P1R(pick(b.s1, 0, n), pick(b.s2, 1, n), pick(b.d, 2, n),
                                                                    s[0], s[1], 20, 44, r);
                })));
  runOrderCases("qxviBiDirWeightBlock_H264_8u_P2P1R",
                (unsignedStepCases(3, 2, [](Blocks& b, int n, const std::vector<uint32_t>& s, qxvRegionSize r) {
                  return qxviBiDirWeightBlock_H264_8u_P2P1R(pick(b.s1, 0, n), pick(b.s2, 1, n), pick(b.d, 2, n), s[0],
                                                            s[1], 5, 40, 3, 30, -2, r);
                })));
  runOrderCases("qxviBiDirWeightBlock_H264_8u_P3P1R",
                (unsignedStepCases(3, 3, [](Blocks& b, int n, const std::vector<uint32_t>& s, qxvRegionSize r) {
                  return qxviBiDirWeightBlock_H264_8u_P3P1R(pick(b.s1, 0, n), pick(b.s2, 1, n), pick(b.d, 2, n), s[0],
                                                            s[1], s[2], 5, 40, 3, 30, -2, r);
                })));
  for (bool inPlace : {false, true})
    runOrderCases(inPlace ? "qxviUniDirWeightBlock_H264_8u_C1IR" : "qxviUniDirWeightBlock_H264_8u_C1R",
                  (unsignedStepCases(1, 1, [=](Blocks& b, int n, const std::vector<uint32_t>& s, qxvRegionSize r) {
                    // Both unidirectional exports have the same signature, so one pointer selects
                    // between them. They have one block and one step.
                    auto* f = inPlace ? qxviUniDirWeightBlock_H264_8u_C1IR : qxviUniDirWeightBlock_H264_8u_C1R;
                    return f(pick(b.d, 0, n), s[0], 3, 20, -4, r);
                  })));
  runOrderCases("qxviWeightedAverage_H264_8u_C1IR",
                {{"null src", qxvStatusMissingPointer,
                  [](Blocks& b) {
                    // Step 3 and size 6x6 are wrong as well, so this also shows that the pointer
                    // is checked first.
                    return qxviWeightedAverage_H264_8u_C1IR(nullptr, b.d, 3, 1, 1, 1, 0, {6, 6});
                  }},
                 {"null srcDst", qxvStatusMissingPointer,
                  [](Blocks& b) {
                    return qxviWeightedAverage_H264_8u_C1IR(b.s1, nullptr, 16, 1, 1, 1, 0, {8, 8});
                  }},
                 {"step below the width", qxvStatusBadRowStep,
                  [](Blocks& b) {
                    return qxviWeightedAverage_H264_8u_C1IR(b.s1, b.d, 7, 1, 1, 1, 0, {8, 8});
                  }},
                 {"negative step, before the size", qxvStatusBadRowStep,
                  [](Blocks& b) {
                    // Step and height are both invalid, and the step status is the one expected.
                    // The step is signed here, so -16 is passed as it is.
                    return qxviWeightedAverage_H264_8u_C1IR(b.s1, b.d + 512, -16, 1, 1, 1, 0, {8, 3});
                  }},
                 {"height 3", qxvStatusBadDimensions,
                  [](Blocks& b) {
                    return qxviWeightedAverage_H264_8u_C1IR(b.s1, b.d, 16, 1, 1, 1, 0, {8, 3});
                  }},
                 {"width 12", qxvStatusBadDimensions,
                  [](Blocks& b) {
                    return qxviWeightedAverage_H264_8u_C1IR(b.s1, b.d, 16, 1, 1, 1, 0, {12, 8});
                  }},
                 {"valid", qxvStatusOk, [](Blocks& b) {
                    return qxviWeightedAverage_H264_8u_C1IR(b.s1, b.d, 16, 1, 1, 1, 0, {16, 16});
                  }}});
  // The implicit P3P1R entry checks its pointers and refuses steps of 2^31
  // or more; any size is taken, and none below 1 is written.
  auto implicitP3 = [](const uint8_t* s1, const uint8_t* s2, uint8_t* d, uint32_t st1, uint32_t st2, uint32_t sd,
                       qxvRegionSize r) {
    // Equal weights of 32 are enough, since these cases are about checks and not values.
    return qxviBiDirWeightBlockImplicit_H264_8u_P3P1R(s1, s2, d, st1, st2, sd, 32, 32, r);
  };
  std::vector<OrderCase> p3;
  for (int n = 0; n < 3; ++n)
    p3.push_back({"null pointer " + std::to_string(n), qxvStatusMissingPointer, [=](Blocks& b) {
                    // The first step is also invalid, so the pointer check has to come before the
                    // step check. The size 6x3 is acceptable to this entry and plays no part.
                    return implicitP3(pick(b.s1, 0, n), pick(b.s2, 1, n), pick(b.d, 2, n), k2To31, 16, 16, {6, 3});
                  }});
  for (int i = 0; i < 3; ++i)
    for (uint32_t s : {k2To31, kMinus16}) {
      uint32_t st[3] = {16, 16, 16};
      st[i] = s;
      p3.push_back({"step " + std::to_string(i) + " = " + std::to_string(s), qxvStatusBadRowStep, [=](Blocks& b) {
                      // With the size 0x0 there would be nothing to write, yet the bad step must
                      // still be refused: the step check comes before the return for an empty
                      // block.
                      return implicitP3(b.s1, b.s2, b.d, st[0], st[1], st[2], {0, 0});
                    }});
    }
  for (qxvRegionSize r : {qxvRegionSize{0, 4}, {4, 0}, {-1, 4}, {4, -5}, {INT32_MIN, INT32_MIN}})
    p3.push_back({"size " + sizeName(r.width, r.height) + " writes nothing", qxvStatusOk, [=](Blocks& b) {
                    const qxvStatus s = implicitP3(b.s1, b.s2, b.d, 16, 16, 16, r);
                    // A write is turned into a status the case does not expect, so it fails in the
                    // status comparison of the loop below.
                    return b.untouched() ? s : qxvStatusBadDimensions;
                  }});
  p3.push_back({"6x3 with steps below the width", qxvStatusOk, [=](Blocks& b) {
                  // Steps of 2 and 1 make the source rows overlap, which is harmless for reading.
                  // The destination step of 6 equals the width, so its rows stay apart.
                  return implicitP3(b.s1, b.s2, b.d, 2, 1, 6, {6, 3});
                }});
  // This list has its own loop because runOrderCases demands a write after every success, and the
  // empty sizes succeed without one.
  Blocks b;
  for (const OrderCase& c : p3) {
    b.reset();
    EXPECT_EQ(c.call(b), c.want) << c.what;
    if (c.want != qxvStatusOk) {
      EXPECT_TRUE(b.untouched()) << c.what;
    }
  }
}

// The two weighting entries check pointers, steps and size in that order and share one list. The
// average skips the step check, and the unidirectional entry follows the unsigned-step list of the
// 8-bit entries.
TEST(H264Weight16u, ChecksInOrderAndWritesNothingOnRefusal) {
  using RecordCall = std::function<qxvStatus(const qxvBidirParams16*)>;
  const std::pair<const char*, RecordCall> weighting[] = {
      {"qxviBidirWeightImplicit_H264_16u_P2P1R",
       [](const qxvBidirParams16* p) { return qxviBidirWeightImplicit_H264_16u_P2P1R(p, 20, 44); }},
      {"qxviBidirWeight_H264_16u_P2P1R",
       [](const qxvBidirParams16* p) { return qxviBidirWeight_H264_16u_P2P1R(p, 4, 20, 3, 44, -2); }},
  };
  // Builds a record at 10 bits over the given blocks, with one pointer nulled if nullArg is 0 to
  // 2. It is called inside each case because the pointers must refer to the blocks that the runner
  // passes in.
  auto record = [](Blocks& b, int nullArg, int32_t s1, int32_t s2, int32_t sd, qxvRegionSize r) {
    return qxvBidirParams16{
        nullArg == 0 ? nullptr : b.t1, s1, nullArg == 1 ? nullptr : b.t2, s2, nullArg == 2 ? nullptr : b.td, sd, r, 10};
  };
  for (const auto& [name, call] : weighting) {
    std::vector<OrderCase> cases;
    // A structured binding cannot be captured by a lambda in C++17, so the callable is copied into
    // an ordinary variable that the cases can hold.
    const RecordCall f = call;
    cases.push_back({"null record", qxvStatusMissingPointer, [=](Blocks&) { return f(nullptr); }});
    for (int n = 0; n < 3; ++n)
      cases.push_back(
          {"null pointer " + std::to_string(n) + " before a bad step", qxvStatusMissingPointer, [=](Blocks& b) {
             // The step -1 and the size 6x3 are both invalid too, so three faults compete and the
             // pointer has to be reported.
             const qxvBidirParams16 p = record(b, n, -1, 16, 16, {6, 3});
             return f(&p);
           }});
    // Record steps are signed, so a negative value is given directly. 7 is one below the width 8,
    // and 0 is refused in the same way. The height 6 is wrong too, which places the step check
    // before the size check.
    for (int i = 0; i < 3; ++i)
      for (int32_t s : {7, -16, 0}) {
        int32_t st[3] = {16, 16, 16};
        st[i] = s;
        cases.push_back({"step " + std::to_string(i) + " = " + std::to_string(s) + " before the size",
                         qxvStatusBadRowStep, [=](Blocks& b) {
                           const qxvBidirParams16 p = record(b, -1, st[0], st[1], st[2], {8, 6});
                           return f(&p);
                         }});
      }
    for (qxvRegionSize r : {qxvRegionSize{6, 8}, {8, 6}, {8, 0}, {32, 8}, {8, 1}})
      cases.push_back({"size " + sizeName(r.width, r.height), qxvStatusBadDimensions, [=](Blocks& b) {
                         // Steps of 64 are wide enough for every width in the list, so the status
                         // can come from the size alone.
                         const qxvBidirParams16 p = record(b, -1, 64, 64, 64, r);
                         return f(&p);
                       }});
    cases.push_back({"valid", qxvStatusOk, [=](Blocks& b) {
                       const qxvBidirParams16 p = record(b, -1, 16, 16, 16, {16, 16});
                       return f(&p);
                     }});
    runOrderCases(name, cases);
  }
  // The plain average checks no step, then width and height in 2..16.
  std::vector<OrderCase> bidir;
  bidir.push_back({"null record", qxvStatusMissingPointer, [](Blocks&) { return qxviBidir_H264_16u_P2P1R(nullptr); }});
  for (int n = 0; n < 3; ++n)
    bidir.push_back({"null pointer " + std::to_string(n), qxvStatusMissingPointer, [=](Blocks& b) {
                       // Width 1 and height 17 both lie outside the accepted range, so the pointer
                       // check must come before the size check.
                       const qxvBidirParams16 p = record(b, n, 16, 16, 16, {1, 17});
                       return qxviBidir_H264_16u_P2P1R(&p);
                     }});
  // One step outside the range on each side of each dimension, then zero and a negative width.
  for (qxvRegionSize r : {qxvRegionSize{1, 8}, {17, 8}, {8, 1}, {8, 17}, {0, 0}, {-2, 4}})
    bidir.push_back({"size " + sizeName(r.width, r.height), qxvStatusBadDimensions, [=](Blocks& b) {
                       const qxvBidirParams16 p = record(b, -1, 16, 16, 16, r);
                       return qxviBidir_H264_16u_P2P1R(&p);
                     }});
  bidir.push_back({"6x10 with negative and short steps", qxvStatusOk, [=](Blocks& b) {
                     qxvBidirParams16 p = record(b, -1, -16, 3, 16, {6, 10});
                     // With a step of -16 the rows run upwards, so the source has to start at its
                     // tenth row: 9 x 16 samples in, which puts the last row at the start of t1.
                     // The second source keeps a step of 3 for a width of 6, so its rows overlap.
                     p.src1 = b.t1 + 9 * 16;
                     return qxviBidir_H264_16u_P2P1R(&p);
                   }});
  runOrderCases("qxviBidir_H264_16u_P2P1R", bidir);
  runOrderCases("qxviUnidirWeight_H264_16u_IP2P1R",
                (unsignedStepCases(1, 1, [](Blocks& b, int n, const std::vector<uint32_t>& s, qxvRegionSize r) {
                  // The 16-bit unidirectional entry takes no record and has an unsigned step, so
                  // the list of the 8-bit entries fits with one pointer and one step. The block is
                  // td, which serves as source and destination.
                  return qxviUnidirWeight_H264_16u_IP2P1R(n == 0 ? nullptr : b.td, s[0], 3, 20, -4, r, 10);
                })));
}

}  // namespace
