// VC-1 bilinear kernels, one channel and interleaved: the worked examples;
// every slot of every table (the generic block kernels' slots included)
// against its scalar twin at the exact footprint, and the twins against the
// model of the rule, which at the even positions is the half-sample
// averages; a flat area, channels that never mix, interleaved blocks as two
// one-channel predictions, and the quarter kernels' rounding argument.
#include "vc1/bilinear.h"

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

// One table set: block bytes and rows per size, the channel pitch.
struct Layout {
  const char* name;
  int sizes;
  int bytes[4], rows[4];
  int pitch;
  ownCopyKernel* const (*half)[8];
  ownBilinearQuarterKernel* const (*quarter)[16];
  ownCopyKernel* const (*halfTwin)[8];
  ownBilinearQuarterKernel* const (*quarterTwin)[16];
};
const Layout kC1 = {"C1", 4, {4, 8, 8, 16}, {4, 4, 8, 16}, 1, BilinearHalfTable_VC1, BilinearQuarterTable_VC1,
                    BilinearHalfTable_VC1_scalar, BilinearQuarterTable_VC1_scalar};
const Layout kC2 = {"C2", 3, {8, 16, 16, 0}, {4, 4, 8, 0}, 2, BilinearHalfTable_VC1_C2, BilinearQuarterTable_VC1_C2,
                    BilinearHalfTable_VC1_C2_scalar, BilinearQuarterTable_VC1_C2_scalar};

// The kernel of (fx, fy, roundControl) through the slot rule of the entries.
void run(const Layout& l, bool simd, int size, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
         int fx, int fy, int r) {
  if (ownBilinearIsHalfVC1(fx, fy))
    (simd ? l.half : l.halfTwin)[size][ownBilinearHalfSlotVC1(fx, fy, r)](src, srcStep, dst, dstStep);
  else
    (simd ? l.quarter : l.quarterTwin)[size][ownBilinearQuarterSlotVC1(fx, fy)](src, srcStep, dst, dstStep, r);
}

std::string caseName(const Layout& l, int size, int fx, int fy, int r) {
  return std::string(l.name) + " " + std::to_string(l.bytes[size]) + "x" + std::to_string(l.rows[size]) +
         " bytes (" + std::to_string(fx) + ", " + std::to_string(fy) + ") r " + std::to_string(r);
}

struct Example {
  const Layout* layout;
  int fx, fy, r;
  std::array<int, 4> abcd;  // a, b (pitch on), c (below), d (below right)
  int other;                // every other source byte
  int expected;
};

TEST(BilinearVC1, WorkedExamples) {
  const Example examples[] = {
      {&kC1, 1, 0, 0, {0, 2, 0, 0}, 0, 1},     {&kC1, 1, 0, 1, {0, 2, 0, 0}, 0, 0},
      {&kC1, 3, 3, 0, {0, 0, 0, 8}, 0, 5},     {&kC1, 3, 3, 1, {0, 0, 0, 8}, 0, 4},
      {&kC1, 2, 1, 0, {0, 0, 2, 2}, 0, 1},     {&kC1, 2, 1, 1, {0, 0, 2, 2}, 0, 0},
      {&kC1, 2, 2, 0, {1, 1, 2, 2}, 0, 2},     {&kC1, 2, 2, 1, {1, 1, 2, 2}, 0, 1},
      {&kC1, 2, 2, 0, {1, 2, 2, 2}, 0, 2},     {&kC1, 2, 2, 1, {1, 2, 2, 2}, 0, 2},
      {&kC2, 1, 0, 0, {0, 2, 0, 0}, 255, 1},   {&kC2, 3, 3, 0, {0, 0, 0, 8}, 255, 5},
      {&kC2, 3, 3, 1, {0, 0, 0, 8}, 201, 4},   {&kC2, 2, 2, 0, {1, 1, 2, 2}, 255, 2},
  };
  constexpr int kStep = 24;
  for (const Example& e : examples) {
    const Layout& l = *e.layout;
    SCOPED_TRACE(caseName(l, 0, e.fx, e.fy, e.r));
    std::vector<uint8_t> src(kStep * 20, static_cast<uint8_t>(e.other));
    // Byte 0 and the bytes of its channel around it; the other channel's
    // bytes in between keep `other`.
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 20; x += l.pitch) src[y * kStep + x] = 0;
    src[0] = static_cast<uint8_t>(e.abcd[0]);
    src[l.pitch] = static_cast<uint8_t>(e.abcd[1]);
    src[kStep] = static_cast<uint8_t>(e.abcd[2]);
    src[kStep + l.pitch] = static_cast<uint8_t>(e.abcd[3]);
    uint8_t out[16 * 16];
    ref::bilinear(1, 1, l.pitch, src.data(), kStep, out, 16, e.fx, e.fy, e.r);
    EXPECT_EQ(out[0], e.expected) << "model";
    for (int size = 0; size < l.sizes; ++size)
      for (const bool simd : {true, false}) {
        run(l, simd, size, src.data(), kStep, out, 16, e.fx, e.fy, e.r);
        EXPECT_EQ(out[0], e.expected) << caseName(l, size, e.fx, e.fy, e.r) << (simd ? " ssse3" : " scalar");
      }
  }
}

// Runs f(layout, size, fx, fy, r, source and destination arguments, case
// name) for every slot reached: 16 positions x both roundings x every size.
template <class F>
void forEachSlot(F f) {
  for (const Layout* l : {&kC1, &kC2})
    for (int size = 0; size < l->sizes; ++size)
      for (int fx = 0; fx < 4; ++fx)
        for (int fy = 0; fy < 4; ++fy)
          for (int r = 0; r < 2; ++r) {
            const std::vector<TwinArg> args = {
                twinIn<uint8_t>(l->bytes[size] + (fx ? l->pitch : 0), l->rows[size] + (fy ? 1 : 0)),
                twinOut<uint8_t>(l->bytes[size], l->rows[size])};
            f(*l, size, fx, fy, r, args, caseName(*l, size, fx, fy, r));
          }
}

TEST(BilinearVC1, EverySlotMatchesItsScalarTwin) {
  QXV_SEEDED_RNG(rng);
  forEachSlot([&](const Layout& l, int size, int fx, int fy, int r, const std::vector<TwinArg>& args,
                  const std::string& what) {
    auto call = [&](bool simd) {
      return [=, &l](const TwinCall& c) { run(l, simd, size, c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), fx, fy, r); };
    };
    EXPECT_TRUE(SweepTwins(what, args, call(false), call(true), rng, TwinOptions{Coverage::Full}));
  });
}

// At the even positions the model's rule is the half-sample averages, so
// this also holds the generic kernels' slots to the rule.
TEST(BilinearVC1, TwinsMatchModelOfTheRule) {
  QXV_SEEDED_RNG(rng);
  forEachSlot([&](const Layout& l, int size, int fx, int fy, int r, const std::vector<TwinArg>& args,
                  const std::string& what) {
    auto model = [=, &l](const TwinCall& c) {
      ref::bilinear(l.bytes[size], l.rows[size], l.pitch, c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), fx, fy, r);
    };
    auto twin = [=, &l](const TwinCall& c) {
      run(l, false, size, c.p<uint8_t>(0), c.s(0), c.p<uint8_t>(1), c.s(1), fx, fy, r);
    };
    EXPECT_TRUE(SweepTwins(what, args, model, twin, rng, TwinOptions{Coverage::Quick}));
  });
}

TEST(BilinearVC1, FlatAreasAndChannelsThatNeverMix) {
  for (const auto& [even, odd] : {std::array<int, 2>{255, 255}, {10, 200}, {0, 255}})
    for (const Layout* l : {&kC1, &kC2}) {
      if (l->pitch == 1 && even != odd) continue;
      std::vector<uint8_t> src(24 * 20);
      for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i & 1 ? odd : even);
      for (int size = 0; size < l->sizes; ++size)
        for (int fx = 0; fx < 4; ++fx)
          for (int fy = 0; fy < 4; ++fy)
            for (int r = 0; r < 2; ++r) {
              uint8_t out[16 * 16];
              run(*l, true, size, src.data(), 24, out, 16, fx, fy, r);
              for (int y = 0; y < l->rows[size]; ++y)
                for (int x = 0; x < l->bytes[size]; ++x)
                  ASSERT_EQ(out[16 * y + x], x & 1 ? odd : even) << caseName(*l, size, fx, fy, r);
            }
    }
}

TEST(BilinearVC1, InterleavedEqualsTwoOneChannelPredictions) {
  QXV_SEEDED_RNG(rng);
  constexpr int kStep = 40;
  std::vector<uint8_t> src(kStep * 12);
  rng.fill(src.data(), src.size(), uint8_t{0}, uint8_t{255});
  std::vector<uint8_t> plane[2];
  for (int ch = 0; ch < 2; ++ch)
    for (size_t i = ch; i < src.size(); i += 2) plane[ch].push_back(src[i]);
  for (int size = 0; size < 3; ++size)  // one-channel sizes 4x4, 8x4, 8x8 match the interleaved ones
    for (int fx = 0; fx < 4; ++fx)
      for (int fy = 0; fy < 4; ++fy)
        for (int r = 0; r < 2; ++r) {
          uint8_t both[16 * 8], one[2][8 * 8];
          run(kC2, true, size, src.data(), kStep, both, 16, fx, fy, r);
          for (int ch = 0; ch < 2; ++ch) run(kC1, true, size, plane[ch].data(), kStep / 2, one[ch], 8, fx, fy, r);
          for (int y = 0; y < kC2.rows[size]; ++y)
            for (int x = 0; x < kC2.bytes[size]; ++x)
              ASSERT_EQ(both[16 * y + x], one[x & 1][8 * y + x / 2]) << caseName(kC2, size, fx, fy, r);
        }
}

TEST(BilinearVC1, QuarterKernelsTakeAnyNonZeroRoundingAsOne) {
  QXV_SEEDED_RNG(rng);
  std::vector<uint8_t> src(24 * 20);
  rng.fill(src.data(), src.size(), uint8_t{0}, uint8_t{255});
  for (const Layout* l : {&kC1, &kC2})
    for (int size = 0; size < l->sizes; ++size)
      for (int slot = 0; slot < 16; ++slot) {
        if (ownBilinearIsHalfVC1(slot >> 2, slot & 3)) continue;
        for (const bool simd : {true, false}) {
          auto* k = (simd ? l->quarter : l->quarterTwin)[size][slot];
          uint8_t want[16 * 16] = {}, got[16 * 16] = {};
          k(src.data(), 24, want, 16, 1);
          for (const int32_t rc : {5, -1, INT32_MIN}) {
            std::memset(got, 0, sizeof got);
            k(src.data(), 24, got, 16, rc);
            EXPECT_EQ(0, std::memcmp(want, got, sizeof got)) << l->name << " size " << size << " slot " << slot << " r " << rc;
          }
        }
      }
}

}  // namespace
