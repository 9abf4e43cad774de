// VC-1 bicubic kernels: the worked examples (through the model from the
// standard's equations, every kernel and its twin); every kernel at every
// fraction and rounding against its scalar twin at the exact footprint, and
// the twins against the model; 16-wide blocks as two 8-wide halves; results
// independent of the source address within a 64-byte line.
#include "vc1/bicubic.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/rng.h"
#include "support/twins.h"
#include "support/vc1_interp_ref.h"

namespace {

using namespace qxvtest::twinargs;
namespace ref = qxvtest::vc1interp;

enum class Dir { TwoD, V, H };
// Indexed by the kernel class: 0 is 8x8, 1 is 16x8 and 2 is 16x16. The same index selects the slot
// in the kernel tables.
constexpr int kW[3] = {8, 16, 16}, kH[3] = {8, 8, 16};

const char* dirName(Dir d) { return d == Dir::TwoD ? "2D" : d == Dir::V ? "V" : "H"; }

// One kernel call at (dx, dy): dx 0 for the vertical kernels, dy 0 for the
// horizontal ones.
void runKernel(bool simd, Dir d, int cls, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, int dx,
               int dy, int r) {
  // The one-direction tables take a single fraction, so the other one is dropped here without a
  // check.
  switch (d) {
    case Dir::TwoD:
      (simd ? BicubicTable2D_VC1 : BicubicTable2D_VC1_scalar)[cls](src, srcStep, dst, dstStep, dx, dy, r);
      break;
    case Dir::V:
      (simd ? BicubicTableV_VC1 : BicubicTableV_VC1_scalar)[cls](src, srcStep, dst, dstStep, dy, r);
      break;
    case Dir::H:
      (simd ? BicubicTableH_VC1 : BicubicTableH_VC1_scalar)[cls](src, srcStep, dst, dstStep, dx, r);
      break;
  }
}

// Every (direction, dx, dy) a kernel serves.
struct Position {
  Dir dir;
  int dx, dy;
};
std::vector<Position> positions() {
  std::vector<Position> p;
  // Gives 15 positions: three vertical, three horizontal and nine in both directions. The
  // whole-sample position (0, 0) is left out because no table here is called for it.
  for (int dx = 0; dx < 4; ++dx)
    for (int dy = 0; dy < 4; ++dy)
      if (dx || dy) p.push_back({dx == 0 ? Dir::V : dy == 0 ? Dir::H : Dir::TwoD, dx, dy});
  return p;
}

struct Example {
  Dir dir;
  int dx, dy, r;
  bool alongRows;  // the four values run down a column (else along a row)
  std::array<int, 4> v;  // samples at offsets -1, 0, +1, +2 from output (0, 0)
  int expected;
};

TEST(BicubicVC1, WorkedExamples) {
  // The half-sample sum over 0, 0, 255, 255 is 9 * 255 - 255 = 2040, or 127.5 after division by
  // 16. Horizontally R 0 rounds this up to 128 and R 1 down to 127; vertically the two are
  // reversed. At a quarter, (18 - 3) * 255 = 3825 gives (3825 + 32) >> 6 = 60. The single 255 at
  // offset -1 has a negative weight and clamps to 0, and the pair of 255 in the middle overshoots
  // and clamps to 255.
  const Example examples[] = {
      {Dir::H, 2, 0, 0, false, {0, 0, 255, 255}, 128},   {Dir::H, 2, 0, 1, false, {0, 0, 255, 255}, 127},
      {Dir::V, 0, 2, 0, true, {0, 0, 255, 255}, 127},    {Dir::V, 0, 2, 1, true, {0, 0, 255, 255}, 128},
      {Dir::H, 1, 0, 0, false, {0, 0, 255, 255}, 60},    {Dir::H, 3, 0, 0, false, {0, 0, 255, 255}, 195},
      {Dir::H, 1, 0, 0, false, {255, 0, 0, 0}, 0},       {Dir::H, 2, 0, 0, false, {0, 255, 255, 0}, 255},
      {Dir::TwoD, 2, 2, 0, false, {0, 0, 255, 255}, 128}, {Dir::TwoD, 2, 2, 1, false, {0, 0, 255, 255}, 127},
      {Dir::TwoD, 1, 2, 0, true, {0, 0, 255, 255}, 128},  {Dir::TwoD, 1, 2, 1, true, {0, 0, 255, 255}, 127},
  };
  constexpr int kStep = 24;
  for (const Example& e : examples) {
    SCOPED_TRACE(::testing::Message() << dirName(e.dir) << " (" << e.dx << ", " << e.dy << ") R " << e.r);
    std::vector<uint8_t> buf(kStep * 20, 0);
    // Starting at row 2, column 2 leaves room for the row above and the column to the left. The
    // fill below reaches row and column 19, which the 20 rows and the step of 24 hold.
    const uint8_t* src = buf.data() + 2 * kStep + 2;
    for (int y = -1; y < 18; ++y)
      for (int x = -1; x < 18; ++x) {
        // The offset from the output sample, moved up by one, selects the value, and offsets
        // beyond +2 repeat the last one. Only out[0] is compared, and it depends on offsets -1 to
        // +2 alone, so the repeated values just give the larger blocks defined input.
        const int i = (e.alongRows ? y : x) + 1;
        buf[(y + 2) * kStep + x + 2] = static_cast<uint8_t>(e.v[i < 3 ? i : 3]);
      }
    uint8_t out[16 * 16];
    ref::bicubic(8, 8, src, kStep, out, 16, e.dx, e.dy, e.r);
    EXPECT_EQ(out[0], e.expected) << "model";
    for (int cls = 0; cls < 3; ++cls)
      for (const bool simd : {true, false}) {
        // The fill value 170 is none of the expected results, so a kernel that writes nothing
        // cannot pass on what the model or the previous kernel left in out[0].
        std::memset(out, 0xAA, sizeof out);
        runKernel(simd, e.dir, cls, src, kStep, out, 16, e.dx, e.dy, e.r);
        EXPECT_EQ(out[0], e.expected) << "class " << cls << (simd ? " ssse3" : " scalar");
      }
  }
}

TEST(BicubicVC1, FlatAreaStaysFlat) {
  // An interpolation filter's weights add up to its divisor, so a constant area has to come back
  // unchanged under both roundings. A wrong weight, shift or intermediate offset shows up as a
  // value other than 100.
  std::vector<uint8_t> src(24 * 24, 100);
  for (const Position& p : positions())
    for (int cls = 0; cls < 3; ++cls)
      for (int r = 0; r < 2; ++r) {
        uint8_t out[16 * 16];
        runKernel(true, p.dir, cls, src.data() + 2 * 24 + 2, 24, out, 16, p.dx, p.dy, r);
        for (int i = 0; i < kH[cls] * 16; i += 16)
          for (int x = 0; x < kW[cls]; ++x)
            ASSERT_EQ(out[i + x], 100) << dirName(p.dir) << " (" << p.dx << ", " << p.dy << ") class " << cls;
      }
}

// The source plane of a kernel: rows -1..H+1 where it filters vertically,
// columns -1..W+1 where it filters horizontally, nothing more.
struct Footprint {
  int w, h, left, top;
};
Footprint footprint(const Position& p, int cls) {
  const bool v = p.dir != Dir::H, h = p.dir != Dir::V;
  // A four-tap filter needs one sample before and two after, hence 3 more in each filtered
  // direction and an origin moved by 1. A two-direction kernel of class 1 gets 19 x 11 samples; a
  // vertical one of class 0 gets 8 x 11 with left = 0.
  return {kW[cls] + (h ? 3 : 0), kH[cls] + (v ? 3 : 0), h ? 1 : 0, v ? 1 : 0};
}

template <class F>
auto atBlock(const Footprint& f, F run) {
  // Argument 0 starts at the footprint's corner, while the kernels expect a pointer to the sample
  // under output (0, 0), so the source moves down by top rows and right by left samples. The
  // footprint and the callable are captured by value, because the returned lambda outlives this
  // call.
  return [f, run](const TwinCall& c) { run(c.p<uint8_t>(0) + f.top * c.s(0) + f.left, c.s(0), c.p<uint8_t>(1), c.s(1)); };
}

// Runs f(position, class, r, footprint, source and destination arguments,
// case name) for every kernel, fraction and rounding.
template <class F>
void forEachKernelCase(F f) {
  for (const Position& p : positions())
    for (int cls = 0; cls < 3; ++cls)
      for (int r = 0; r < 2; ++r) {
        const Footprint fp = footprint(p, cls);
        const std::vector<TwinArg> args = {twinIn<uint8_t>(fp.w, fp.h), twinOut<uint8_t>(kW[cls], kH[cls])};
        const std::string what = std::string(dirName(p.dir)) + " class " + std::to_string(cls) + " (" +
                                 std::to_string(p.dx) + ", " + std::to_string(p.dy) + ") R " + std::to_string(r);
        f(p, cls, r, fp, args, what);
      }
}

TEST(BicubicVC1, KernelsMatchScalarTwins) {
  QXV_SEEDED_RNG(rng);
  forEachKernelCase([&](const Position& p, int cls, int r, const Footprint& fp, const std::vector<TwinArg>& args,
                        const std::string& what) {
    auto call = [&](bool simd) {
      return atBlock(fp, [=](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds) {
        runKernel(simd, p.dir, cls, s, ss, d, ds, p.dx, p.dy, r);
      });
    };
    EXPECT_TRUE(SweepTwins(what, args, call(false), call(true), rng, TwinOptions{Coverage::Full}));
  });
}

TEST(BicubicVC1, TwinsMatchModel) {
  QXV_SEEDED_RNG(rng);
  forEachKernelCase([&](const Position& p, int cls, int r, const Footprint& fp, const std::vector<TwinArg>& args,
                        const std::string& what) {
    auto model = atBlock(fp, [=](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds) {
      ref::bicubic(kW[cls], kH[cls], s, ss, d, ds, p.dx, p.dy, r);
    });
    // Uses the scalar side, so together with the comparison of the SIMD kernels to their twins
    // this ties both to the model.
    auto twin = atBlock(fp, [=](const uint8_t* s, int32_t ss, uint8_t* d, int32_t ds) {
      runKernel(false, p.dir, cls, s, ss, d, ds, p.dx, p.dy, r);
    });
    EXPECT_TRUE(SweepTwins(what, args, model, twin, rng, TwinOptions{Coverage::Quick}));
  });
}

TEST(BicubicVC1, SixteenWideEqualsEightWideHalves) {
  QXV_SEEDED_RNG(rng);
  constexpr int kStep = 40;
  std::vector<uint8_t> src(kStep * 24);
  rng.fill(src.data(), src.size(), uint8_t{0}, uint8_t{255});
  const uint8_t* s = src.data() + 2 * kStep + 2;
  for (const Position& p : positions())
    for (int cls = 1; cls < 3; ++cls)
      for (int r = 0; r < 2; ++r) {
        // Both arrays start as zeros because all 256 bytes are compared while class 1 writes only
        // 8 rows; the untouched lower half has to be equal too.
        uint8_t wide[16 * 16] = {}, halves[16 * 16] = {};
        runKernel(true, p.dir, cls, s, kStep, wide, 16, p.dx, p.dy, r);
        for (int y0 = 0; y0 < kH[cls]; y0 += 8)
          for (int x0 = 0; x0 < 16; x0 += 8)
            runKernel(true, p.dir, 0, s + y0 * kStep + x0, kStep, halves + 16 * y0 + x0, 16, p.dx, p.dy, r);
        EXPECT_EQ(0, std::memcmp(wide, halves, sizeof wide))
            << dirName(p.dir) << " (" << p.dx << ", " << p.dy << ") class " << cls << " R " << r;
      }
}

TEST(BicubicVC1, ResultIndependentOfLineOffset) {
  QXV_SEEDED_RNG(rng);
  constexpr int kStep = 128;
  alignas(64) static thread_local uint8_t buf[kStep * 24];
  rng.fill(buf, sizeof buf, uint8_t{0}, uint8_t{255});
  for (int offset = 0; offset < 64; ++offset)
    for (const Position& p : positions())
      for (int cls = 0; cls < 3; ++cls) {
        // The step is a multiple of 64 and the buffer is aligned to 64, so the sample at column -1
        // has the same line offset in each row, namely offset. The farthest read is at column 63 +
        // 1 + 17 = 81, still inside the row.
        const uint8_t* s = buf + 2 * kStep + offset + 1;
        uint8_t got[16 * 16], want[16 * 16];
        // The rounding follows the parity of the offset, so both values occur for each kernel and
        // fraction without doubling the loop.
        runKernel(true, p.dir, cls, s, kStep, got, 16, p.dx, p.dy, offset & 1);
        ref::bicubic(kW[cls], kH[cls], s, kStep, want, 16, p.dx, p.dy, offset & 1);
        // Compares only the bytes the block covers; neither array is initialised, so the rest of
        // each row has no defined value.
        for (int y = 0; y < kH[cls]; ++y)
          ASSERT_EQ(0, std::memcmp(got + 16 * y, want + 16 * y, kW[cls]))
              << dirName(p.dir) << " (" << p.dx << ", " << p.dy << ") class " << cls << " offset " << offset;
      }
}

}  // namespace
