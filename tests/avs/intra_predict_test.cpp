// AVS 8x8 intra prediction: every predictor against its scalar twin inside
// a guarded plane that holds exactly the neighbours the flags allow; every
// predictor, through the mode tables, against the standard's r[]/c[]
// equations for every combination of the availability bits; hand-worked
// blocks.
#include "avs/intra_predict.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/avs_ref.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using namespace qxvtest::twinargs;
namespace ref = qxvtest::avsref;
using qxvtest::Rng;

struct Predictor {
  const char* name;
  ownPredictIntra8x8AVSKernel* kernel;
  ownPredictIntra8x8AVSKernel* twin;
  ref::PredMode mode;
};
const Predictor kPredictors[] = {
    {"Vertical", ownqxviPredictIntra8x8Vertical_AVS, ownqxviPredictIntra8x8Vertical_AVS_scalar, ref::Vertical},
    {"Horizontal", ownqxviPredictIntra8x8Horizontal_AVS, ownqxviPredictIntra8x8Horizontal_AVS_scalar,
     ref::Horizontal},
    {"DC", ownqxviPredictIntra8x8DC_AVS, ownqxviPredictIntra8x8DC_AVS_scalar, ref::DC},
    {"DownLeft", ownqxviPredictIntra8x8DownLeft_AVS, ownqxviPredictIntra8x8DownLeft_AVS_scalar, ref::DownLeft},
    {"DownRight", ownqxviPredictIntra8x8DownRight_AVS, ownqxviPredictIntra8x8DownRight_AVS_scalar, ref::DownRight},
    {"Plane", ownqxviPredictIntra8x8Plane_AVS, ownqxviPredictIntra8x8Plane_AVS_scalar, ref::Plane},
    {"Fill128", ownqxviPredictIntra8x8Fill128_AVS, ownqxviPredictIntra8x8Fill128_AVS_scalar, ref::Fill128},
};

// The 16 combinations of bits 0, 2, 5 and 6, with an ignored bit set in
// half of them.
uint32_t flagsOf(int i) {
  return ((i & 1) ? 1u : 0u) | ((i & 2) ? 4u : 0u) | ((i & 4) ? 32u : 0u) | ((i & 8) ? 64u : 0u) |
         ((i & 1) ? 0x102u : 0u);
}

TEST(IntraPredictAVS, KernelsMatchTwinsAtTheFlagsFootprint) {
  QXV_SEEDED_RNG(rng);
  for (const Predictor& p : kPredictors)
    for (int i = 0; i < 16; ++i) {
      const uint32_t f = flagsOf(i);
      const bool left = !(f & 1), top = !(f & 4);
      // The smallest rectangle holding the block and what the flags allow.
      const int x0 = left ? 1 : 0, y0 = top ? 1 : 0;
      const int w = x0 + (top && !(f & 32) ? 16 : 8), h = y0 + (left && !(f & 64) ? 16 : 8);
      const std::vector<TwinArg> args = {twinInOut<uint8_t>(w, h)};
      auto run = [&](ownPredictIntra8x8AVSKernel* k) {
        return [=](const TwinCall& c) {
          uint8_t* blk = c.p<uint8_t>(0) + static_cast<ptrdiff_t>(y0) * c.s(0) + x0;
          return k(blk, c.s(0), f);
        };
      };
      ASSERT_TRUE(SweepTwins(std::string(p.name) + " flags " + std::to_string(f), args, run(p.twin), run(p.kernel),
                             rng, TwinOptions(Coverage::Quick)));
    }
}

// A 32x32 plane with the block at (8, 8).
struct Plane {
  std::vector<uint8_t> s = std::vector<uint8_t>(32 * 32);
  uint8_t* blk() { return s.data() + 8 * 32 + 8; }
};

TEST(IntraPredictAVS, TablesMatchTheStandardsEquations) {
  QXV_SEEDED_RNG(rng);
  struct Slot {
    ownPredictIntra8x8AVSKernel* const* table;
    uint32_t slot;
    ref::PredMode mode;
  };
  const Slot slots[] = {
      {IntraPredictTableLuma_AVS, 0, ref::Vertical},      {IntraPredictTableLuma_AVS, 1, ref::Horizontal},
      {IntraPredictTableLuma_AVS, 2, ref::DC},            {IntraPredictTableLuma_AVS, 3, ref::DownLeft},
      {IntraPredictTableLuma_AVS, 4, ref::DownRight},     {IntraPredictTableLuma_AVS, 5, ref::Fill128},
      {IntraPredictTableLuma_AVS, 6, ref::Fill128},       {IntraPredictTableLuma_AVS, 7, ref::Fill128},
      {IntraPredictTableChroma_AVS, 0, ref::DC},          {IntraPredictTableChroma_AVS, 1, ref::Horizontal},
      {IntraPredictTableChroma_AVS, 2, ref::Vertical},    {IntraPredictTableChroma_AVS, 3, ref::Plane},
      {IntraPredictTableLuma_AVS_scalar, 3, ref::DownLeft}, {IntraPredictTableChroma_AVS_scalar, 3, ref::Plane},
  };
  for (const Slot& s : slots)
    for (int i = 0; i < 16; ++i)
      for (int rep = 0; rep < 20; ++rep) {
        const uint32_t f = flagsOf(i);
        SCOPED_TRACE("slot " + std::to_string(s.slot) + " flags " + std::to_string(f));
        Plane a;
        // Random, flat-ish or extreme neighbourhoods.
        const int kind = rep % 3;
        for (uint8_t& v : a.s)
          v = kind == 0 ? rng.value<uint8_t>(0, 255)
                        : kind == 1 ? rng.value<uint8_t>(120, 124) : (rng.coin() ? uint8_t(0) : uint8_t(255));
        Plane b = a;
        const bool refOk = ref::predict(b.blk(), 32, s.mode, f);
        const int32_t got = s.table[s.slot](a.blk(), 32, f);
        ASSERT_EQ(got, refOk ? 1 : 0);
        ASSERT_EQ(a.s, b.s);
      }
}

TEST(IntraPredictAVS, HandWorkedBlocks) {
  // DC, top only: top row 0, top-right 255: the last column is 64.
  {
    Plane a;
    for (int x = 0; x < 16; ++x) a.blk()[-32 + x] = x < 8 ? 0 : 255;
    EXPECT_EQ(ownqxviPredictIntra8x8DC_AVS(a.blk(), 32, 1), 1);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(a.blk()[32 * y + x], x == 7 ? 64 : 0);
    // With bit 5 set the flat top stays flat.
    EXPECT_EQ(ownqxviPredictIntra8x8DC_AVS(a.blk(), 32, 33), 1);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(a.blk()[32 * y + x], 0);
  }
  // DC without neighbours: 128; refusals write nothing.
  {
    Plane a;
    EXPECT_EQ(ownqxviPredictIntra8x8DC_AVS(a.blk(), 32, 5), 1);
    EXPECT_EQ(a.blk()[0], 128);
    Plane b;
    EXPECT_EQ(ownqxviPredictIntra8x8Vertical_AVS(b.blk(), 32, 4), 0);
    EXPECT_EQ(ownqxviPredictIntra8x8Horizontal_AVS(b.blk(), 32, 1), 0);
    EXPECT_EQ(ownqxviPredictIntra8x8DownLeft_AVS(b.blk(), 32, 4), 0);
    EXPECT_EQ(ownqxviPredictIntra8x8DownRight_AVS(b.blk(), 32, 1), 0);
    EXPECT_EQ(ownqxviPredictIntra8x8Plane_AVS(b.blk(), 32, 5), 0);
    EXPECT_EQ(b.s, std::vector<uint8_t>(32 * 32, 0));
    EXPECT_EQ(ownqxviPredictIntra8x8Vertical_AVS(b.blk(), 32, 1), 1);  // left not needed
  }
  // Plane: equal neighbours predict that value; a top rising by 8 per
  // sample over a flat left gives a horizontal ramp, clamped at 255.
  {
    Plane a;
    for (uint8_t& v : a.s) v = 77;
    EXPECT_EQ(ownqxviPredictIntra8x8Plane_AVS(a.blk(), 32, 0), 1);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(a.blk()[32 * y + x], 77);
    Plane b;
    for (int y = -1; y < 8; ++y) b.blk()[32 * y - 1] = 250;
    for (int x = 0; x < 8; ++x) b.blk()[-32 + x] = static_cast<uint8_t>(198 + 8 * x);
    EXPECT_EQ(ownqxviPredictIntra8x8Plane_AVS(b.blk(), 32, 0), 1);
    // ih = 1*16 + 2*32 + 3*48 + 4*(254 - 250) = 240, b = (17*240 + 16) >> 5
    // = 128, c = 0, a = 16 (254 + 250) = 8064.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const int v = (8064 + (x - 3) * 128 + 16) >> 5;
        EXPECT_EQ(b.blk()[32 * y + x], v > 255 ? 255 : v) << x << "," << y;
      }
    EXPECT_EQ(b.blk()[7], 255);
  }
}

}  // namespace
