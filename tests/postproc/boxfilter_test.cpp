// Box lowpass drivers and the internal entry: whole regions against the
// reference model (exact integer means, 32f sums replayed from row 0) for
// every sample type and channel count through the twin harness, the check
// order, allocation failure, the 16s path under every caller rounding mode
// (the calling thread and the pool threads), and the 5x5 band split at
// several thread budgets against the serial run.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/cpu.h"
#include "postproc/boxfilter.h"
#include "support/boxfilter_ref.h"
#include "support/fake_core.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
using qxvtest::Elem;
using qxvtest::FakeCoreScope;
using qxvtest::Rng;
using qxvtest::Role;
namespace ref = qxvtest::boxref;
namespace fake = qxvtest::fake_core;

constexpr int64_t kFloatHi = 0x7F7FFFFF;
constexpr uint32_t kRounding = 0x6000;

using Driver = qxvStatus (*)(const void*, int32_t, void*, int32_t, qxvRegionSize, int32_t, int32_t);

struct Filter {
  const char* name;
  int taps;
  Driver driver;
};
const Filter kFilters[] = {{"3x3", 3, ownqxviFilterLowpass3x3}, {"5x5", 5, ownqxviFilterLowpass5x5}};

Elem sampleElem(int type) { return type == 0 ? Elem::U8 : type == 1 ? Elem::S16 : Elem::U32; }
int sampleBytes(int type) { return type == 0 ? 1 : type == 1 ? 2 : 4; }

// The model on a call's planes: src is the border's first sample.
void modelCall(int type, int taps, const TwinCall& c, int w, int h, int ch) {
  const int r = taps / 2;
  uint8_t* s = c.ptr[0] + static_cast<ptrdiff_t>(r) * c.s(0) + r * ch * sampleBytes(type);
  switch (type) {
    case 0: ref::filterRef(s, c.s(0), c.ptr[1], c.s(1), w, h, ch, taps); break;
    case 1:
      ref::filterRef(reinterpret_cast<int16_t*>(s), c.s(0), c.p<int16_t>(1), c.s(1), w, h, ch, taps);
      break;
    default: ref::filterRef(reinterpret_cast<float*>(s), c.s(0), c.p<float>(1), c.s(1), w, h, ch, taps);
  }
}

qxvStatus driverCall(Driver d, int type, int taps, const TwinCall& c, int w, int h, int ch) {
  const int r = taps / 2;
  const uint8_t* s = c.ptr[0] + static_cast<ptrdiff_t>(r) * c.s(0) + r * ch * sampleBytes(type);
  return d(s, c.s(0), c.ptr[1], c.s(1), {w, h}, type, ch);
}

std::vector<TwinArg> regionArgs(int type, int taps, int w, int h, int ch) {
  const int r = taps / 2;
  const Elem e = sampleElem(type);
  const int64_t lo = qxvtest::elemMin(e), hi = type == 2 ? kFloatHi : qxvtest::elemMax(e);
  TwinArg src{e, (w + 2 * r) * ch, h + 2 * r, Role::In, lo, hi};
  // Four channels: the fourth element is read back, any bits.
  TwinArg dst{e, w * ch, h, ch == 4 ? Role::InOut : Role::Out, qxvtest::elemMin(e), qxvtest::elemMax(e)};
  return {src.positiveSteps(), dst.positiveSteps()};
}

// Whole regions of every type, channel count and filter against the model,
// serially (the split has its own tests), over steps, guard pages and
// alignments.
TEST(Boxfilter, DriversMatchTheModel) {
  FakeCoreScope fakeScope;
  fake::scriptNumThreads({1});
  QXV_SEEDED_RNG(rng);
  const int widths[] = {1, 2, 3, 5, 8, 15, 16, 17, 31, 40};
  const int heights[] = {1, 2, 3, 4, 5, 7, 12};
  for (const Filter& f : kFilters)
    for (int type = 0; type < 3; ++type)
      for (int ch : {1, 3, 4})
        for (int w : widths)
          for (int h : heights) {
            const bool full = (w == 17 && h == 3) || (w == 1 && h == 1);
            ASSERT_TRUE(SweepTwins(
                std::string(f.name) + " type " + std::to_string(type) + " ch " + std::to_string(ch) + " " +
                    std::to_string(w) + "x" + std::to_string(h),
                regionArgs(type, f.taps, w, h, ch),
                [&](const TwinCall& c) {
                  modelCall(type, f.taps, c, w, h, ch);
                  return 0;
                },
                [&](const TwinCall& c) { return driverCall(f.driver, type, f.taps, c, w, h, ch); }, rng,
                TwinOptions{full ? Coverage::Full : Coverage::Quick}));
          }
}

// ---------------------------------------------------------------------------
// The internal entry.

TEST(Boxfilter, EntryChecksInOrder) {
  FakeCoreScope fakeScope;
  std::vector<uint8_t> src(64 * 64, 7), dst(64 * 64, 0xEE);
  const uint8_t* s = src.data() + 2 * 64 + 2;
  uint8_t* d = dst.data();
  struct Case {
    const char* what;
    bool nullSrc, nullDst;
    qxvRegionSize roi;
    int32_t srcStep, dstStep, mask;
    qxvStatus want;
  };
  const Case cases[] = {
      {"null src", true, false, {4, 4}, 64, 64, 33, qxvStatusMissingPointer},
      {"null dst before the mask", false, true, {4, 4}, 64, 64, 0, qxvStatusMissingPointer},
      {"null before sizes", true, false, {0, 0}, 0, 0, 0, qxvStatusMissingPointer},
      {"width 0", false, false, {0, 4}, 64, 64, 33, qxvStatusBadDimensions},
      {"height 0 before steps", false, false, {4, 0}, 0, 0, 0, qxvStatusBadDimensions},
      {"step 0 with width 0", false, false, {0, 4}, 0, 64, 33, qxvStatusBadDimensions},
      {"src step 0", false, false, {4, 4}, 0, 64, 33, qxvStatusBadRowStep},
      {"dst step -64 before the mask", false, false, {4, 4}, 64, -64, 0, qxvStatusBadRowStep},
      {"mask 0", false, false, {4, 4}, 64, 64, 0, qxvStatusBadMaskSize},
      {"mask 35", false, false, {4, 4}, 64, 64, 35, qxvStatusBadMaskSize},
      {"3x3", false, false, {4, 4}, 64, 64, 33, qxvStatusOk},
      {"5x5", false, false, {4, 4}, 64, 64, 55, qxvStatusOk},
  };
  for (const Case& c : cases) {
    std::fill(dst.begin(), dst.end(), 0xEE);
    const qxvStatus got = ownqxviFilterLowpass(c.nullSrc ? nullptr : s, c.srcStep, c.nullDst ? nullptr : d,
                                               c.dstStep, c.roi, c.mask);
    EXPECT_EQ(got, c.want) << c.what;
    if (c.want != qxvStatusOk)
      EXPECT_EQ(std::count(dst.begin(), dst.end(), 0xEE), static_cast<long>(dst.size())) << c.what << " wrote";
    else
      EXPECT_EQ(dst[0], 7) << c.what;
  }
}

TEST(Boxfilter, EntryExamples) {
  FakeCoreScope fakeScope;
  // roi {1, 1}: the 3x3 block around the pixel, round(sum / 9).
  const uint8_t block[9] = {10, 20, 30, 40, 50, 60, 70, 80, 91};  // sum 451 -> 50.1
  uint8_t out = 0;
  ASSERT_EQ(ownqxviFilterLowpass(block + 4, 3, &out, 1, {1, 1}, 33), qxvStatusOk);
  EXPECT_EQ(out, 50);
  // 5x5 with height 1 and a constant region.
  std::vector<uint8_t> flat(9 * 5, 201), row(5, 0);
  ASSERT_EQ(ownqxviFilterLowpass(flat.data() + 2 * 9 + 2, 9, row.data(), 5, {5, 1}, 55), qxvStatusOk);
  for (uint8_t v : row) EXPECT_EQ(v, 201);
}

TEST(Boxfilter, SixteenBitExamples) {
  FakeCoreScope fakeScope;
  auto run = [](std::vector<int16_t> nine) {
    int16_t out = 0x1234;
    EXPECT_EQ(ownqxviFilterLowpass3x3(nine.data() + 4, 6, &out, 2, {1, 1}, 1, 1), qxvStatusOk);
    return out;
  };
  EXPECT_EQ(run(std::vector<int16_t>(9, -32768)), -32768);
  std::vector<int16_t> five(9, 0), four(9, 0);
  five[3] = 5, four[7] = 4;
  EXPECT_EQ(run(five), 1);
  EXPECT_EQ(run(four), 0);
}

// ---------------------------------------------------------------------------
// Allocation failure and sizes beyond i32.

TEST(Boxfilter, AllocationFailureWritesNothingAndKeepsTheRoundingMode) {
  FakeCoreScope fakeScope;
  const uint32_t saved = ownGetMXCSR();
  for (const Filter& f : kFilters)
    for (int type = 0; type < 3; ++type)
      for (int ch : {1, 4}) {
        fake::reset();
        fake::failAllMallocs();
        ownSetMXCSRBits(0x4000, kRounding);  // round up
        const int32_t step = 16 * ch * 4;
        std::vector<uint8_t> src(static_cast<size_t>(step) * 8, 1), dst(static_cast<size_t>(step) * 4, 0x55);
        EXPECT_EQ(f.driver(src.data() + 2 * step + 2 * ch * 4, step, dst.data(), step, {8, 4}, type, ch),
                  qxvStatusAllocationFailed)
            << f.name << " type " << type << " ch " << ch;
        EXPECT_EQ(ownGetMXCSR() & kRounding, 0x4000u);
        EXPECT_EQ(std::count(dst.begin(), dst.end(), 0x55), static_cast<long>(dst.size()));
      }
  ownSetMXCSRBits(saved, kRounding);
}

TEST(Boxfilter, BufferSizeBeyondInt32GivesAllocationFailure) {
  FakeCoreScope fakeScope;
  int16_t dummy[4] = {};
  // 16s, four channels: align16(8 + 2^28) * 4 * 4 bytes > 2^31 for 3x3;
  // the 5x5 split multiplies one slice by the budget.
  EXPECT_EQ(ownqxviFilterLowpass3x3(dummy, 1 << 30, dummy, 1 << 30, {1 << 27, 1}, 1, 4),
            qxvStatusAllocationFailed);
  fake::scriptNumThreads({7});
  EXPECT_EQ(ownqxviFilterLowpass5x5(dummy, 1 << 30, dummy, 1 << 30, {1 << 26, 1}, 0, 4),
            qxvStatusAllocationFailed);
  // The internal entry: 8u one channel, align16(2 + align16(w)) * 2 bytes.
  EXPECT_EQ(ownqxviFilterLowpass(reinterpret_cast<uint8_t*>(dummy), 1, reinterpret_cast<uint8_t*>(dummy), 1,
                                 {0x7FFFFFF0, 1}, 33),
            qxvStatusAllocationFailed);
  EXPECT_TRUE(fake::mallocRequests().empty());
  EXPECT_EQ(dummy[0], 0);
}

// ---------------------------------------------------------------------------
// 16s under the caller's rounding mode, and the band split.

std::vector<int16_t> random16(Rng& rng, size_t n) {
  std::vector<int16_t> v(n);
  rng.fill(v.data(), n, int16_t(-32768), int16_t(32767));
  return v;
}

// Filters a random w x h region of ch channels (type 0 or 1) with the
// driver, returns dst.
template <class T>
std::vector<T> runRegion(Driver d, int taps, int type, int w, int h, int ch, const std::vector<T>& src) {
  const int r = taps / 2, sw = (w + 2 * r) * ch;
  std::vector<T> dst(static_cast<size_t>(w * ch) * h, T(0x11));
  EXPECT_EQ(d(src.data() + static_cast<size_t>(r) * sw + r * ch, sw * static_cast<int>(sizeof(T)), dst.data(),
              w * ch * static_cast<int>(sizeof(T)), {w, h}, type, ch),
            qxvStatusOk);
  return dst;
}
template <class T>
std::vector<T> modelRegion(int taps, int w, int h, int ch, const std::vector<T>& src, std::vector<T> dst) {
  const int r = taps / 2, sw = (w + 2 * r) * ch;
  ref::filterRef(src.data() + static_cast<size_t>(r) * sw + r * ch, sw * static_cast<int>(sizeof(T)), dst.data(),
                 w * ch * static_cast<int>(sizeof(T)), w, h, ch, taps);
  return dst;
}

TEST(Boxfilter, SixteenBitPathRoundsToNearestUnderEveryCallerMode) {
  FakeCoreScope fakeScope;
  QXV_SEEDED_RNG(rng);
  const uint32_t saved = ownGetMXCSR();
  struct Case {
    int taps, w, h, ch;
  };
  // Serial 3x3 and 5x5, the split by channels and by height.
  const Case cases[] = {{3, 13, 7, 1}, {3, 6, 5, 4}, {5, 13, 7, 3}, {5, 9, 11, 4}, {5, 3, 401, 1}};
  for (const Case& c : cases) {
    const auto src = random16(rng, static_cast<size_t>((c.w + c.taps - 1) * c.ch) * (c.h + c.taps - 1));
    const Driver d = c.taps == 3 ? ownqxviFilterLowpass3x3 : ownqxviFilterLowpass5x5;
    const auto want = modelRegion(c.taps, c.w, c.h, c.ch, src, std::vector<int16_t>(c.w * c.ch * c.h, 0x11));
    for (uint32_t mode : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
      ownSetMXCSRBits(mode, kRounding);
      const auto got = runRegion(d, c.taps, 1, c.w, c.h, c.ch, src);
      EXPECT_EQ(ownGetMXCSR() & kRounding, mode) << "caller mode changed";
      ownSetMXCSRBits(saved, kRounding);
      EXPECT_EQ(got, want) << c.taps << "x" << c.taps << " " << c.w << "x" << c.h << " ch " << c.ch << " mode "
                           << mode;
    }
  }
}

// Pool threads keep the rounding mode they last had: put every thread of a
// team of 4 into round-down, then split a 16s filter over that team. (A
// runtime that hands its threads the master's mode at every fork gives no
// such pool; the case is then skipped.)
TEST(Boxfilter, BandThreadsRoundToNearestAndKeepTheirOwnMode) {
  FakeCoreScope fakeScope;
  QXV_SEEDED_RNG(rng);
  fake::scriptNumThreads({4});
  auto teamModes = [] {
    std::vector<uint32_t> modes(4, 0xFFFF);
#pragma omp parallel num_threads(4)
    modes[omp_get_thread_num()] = ownGetMXCSR() & kRounding;
    return modes;
  };
#pragma omp parallel num_threads(4)
  ownSetMXCSRBits(0x2000, kRounding);
  const std::vector<uint32_t> roundDown(4, 0x2000u);
  if (teamModes() != roundDown || (ownGetMXCSR() & kRounding) != 0x2000u) {
#pragma omp parallel num_threads(4)
    ownSetMXCSRBits(0, kRounding);
    ownSetMXCSRBits(0, kRounding);
    GTEST_SKIP() << "the OpenMP runtime resets the threads' rounding mode at every fork";
  }
  const int w = 7, h = 23, ch = 4;
  const auto src = random16(rng, static_cast<size_t>((w + 4) * ch) * (h + 4));
  const auto got = runRegion(ownqxviFilterLowpass5x5, 5, 1, w, h, ch, src);
  // The calling thread is thread 0 of the team; it, too, is in round-down.
  EXPECT_EQ(ownGetMXCSR() & kRounding, 0x2000u);
  const std::vector<uint32_t> after = teamModes();
#pragma omp parallel num_threads(4)
  ownSetMXCSRBits(0, kRounding);
  ownSetMXCSRBits(0, kRounding);
  EXPECT_EQ(got, modelRegion(5, w, h, ch, src, std::vector<int16_t>(w * ch * h, 0x11)));
  EXPECT_EQ(after, roundDown);
}

// Each split case at budgets 1, 2, 3, 4 and 7, and heights below the team
// size, equals the serial run (budget 1) and the model.
TEST(Boxfilter, BandSplitEqualsTheSerialRun) {
  FakeCoreScope fakeScope;
  QXV_SEEDED_RNG(rng);
  struct Case {
    int type, w, ch;
    std::vector<int> heights;
  };
  const Case cases[] = {{0, 9, 3, {1, 2, 3, 6, 10, 29}}, {0, 5, 4, {1, 3, 10, 17}}, {1, 6, 4, {1, 2, 5, 13}},
                        {1, 4, 1, {400, 403}}, {1, 3, 3, {401}}};
  for (const Case& c : cases)
    for (int h : c.heights) {
      const size_t n = static_cast<size_t>((c.w + 4) * c.ch) * (h + 4);
      for (int budget : {1, 2, 3, 4, 7}) {
        fake::reset();
        fake::scriptNumThreads({budget});
        const std::string what = "type " + std::to_string(c.type) + " ch " + std::to_string(c.ch) + " height " +
                                 std::to_string(h) + " budget " + std::to_string(budget);
        const int64_t slice = ownLowpassSliceBytes(c.w, c.ch, c.type, 2);
        if (c.type == 0) {
          std::vector<uint8_t> src(n);
          rng.fill(src.data(), n, uint8_t(0), uint8_t(255));
          const auto got = runRegion(ownqxviFilterLowpass5x5, 5, 0, c.w, h, c.ch, src);
          EXPECT_EQ(got, modelRegion(5, c.w, h, c.ch, src, std::vector<uint8_t>(got.size(), 0x11))) << what;
        } else {
          const auto src = random16(rng, n);
          const auto got = runRegion(ownqxviFilterLowpass5x5, 5, 1, c.w, h, c.ch, src);
          EXPECT_EQ(got, modelRegion(5, c.w, h, c.ch, src, std::vector<int16_t>(got.size(), 0x11))) << what;
        }
        ASSERT_EQ(fake::mallocRequests().size(), 1u);
        EXPECT_EQ(fake::mallocRequests()[0], slice * budget) << what;
        EXPECT_EQ(fake::numThreadsCalls(), budget > 1 ? 2 : 1) << what;
      }
    }
}

// Serial cases never fork: one slice, whatever the budget.
TEST(Boxfilter, SerialCasesTakeOneSlice) {
  FakeCoreScope fakeScope;
  struct Case {
    int type, ch, h;
  };
  for (const Case& c : {Case{0, 1, 50}, Case{2, 4, 9}, Case{2, 3, 500}, Case{1, 3, 399}, Case{1, 1, 12}}) {
    fake::reset();
    fake::scriptNumThreads({7});
    std::vector<float> src(static_cast<size_t>(12 * c.ch) * (c.h + 4), 1.0f), dst(8 * c.ch * c.h);
    ASSERT_EQ(ownqxviFilterLowpass5x5(src.data() + 2 * 12 * c.ch + 2 * c.ch, 12 * c.ch * 4, dst.data(), 8 * c.ch * 4,
                                      {8, c.h}, c.type, c.ch),
              qxvStatusOk);
    ASSERT_EQ(fake::mallocRequests().size(), 1u);
    EXPECT_EQ(fake::mallocRequests()[0], ownLowpassSliceBytes(8, c.ch, c.type, 2));
  }
}

// The team is min(T, the budget read again), and the bands follow the team
// the runtime granted: a budget that drops between the reads, and a runtime
// that forks no thread at all.
TEST(Boxfilter, BandsFollowTheGrantedTeam) {
  FakeCoreScope fakeScope;
  QXV_SEEDED_RNG(rng);
  const int w = 9, h = 10, ch = 3;
  std::vector<uint8_t> src(static_cast<size_t>((w + 4) * ch) * (h + 4));
  rng.fill(src.data(), src.size(), uint8_t(0), uint8_t(255));
  const auto want = modelRegion(5, w, h, ch, src, std::vector<uint8_t>(w * ch * h, 0x11));
  fake::scriptNumThreads({4, 2});
  EXPECT_EQ(runRegion(ownqxviFilterLowpass5x5, 5, 0, w, h, ch, src), want);
  EXPECT_EQ(fake::mallocRequests().back(), 4 * ownLowpassSliceBytes(w, ch, 0, 2));
  fake::scriptNumThreads({4});
  const int levels = omp_get_max_active_levels();
  omp_set_max_active_levels(0);
  EXPECT_EQ(runRegion(ownqxviFilterLowpass5x5, 5, 0, w, h, ch, src), want);
  omp_set_max_active_levels(levels);
}

}  // namespace
