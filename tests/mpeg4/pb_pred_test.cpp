// PB-frame backward prediction: the kernels against their scalar twins and
// the export against the half-sample prediction (rounding 0) followed by a
// truncating average, at widths 1..33 and heights 1..17 over guarded planes
// at the exact read footprint; the worked examples and the check order.
#include "mpeg4/pb_pred.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/block_ref.h"
#include "support/twins.h"

namespace {

using namespace qxvtest;
using namespace qxvtest::blockref;

// Argument order is fixed here for the callbacks below: index 0 is the source, whose shape depends
// on pos, and index 1 is the destination, which is in-out because the average reads the old sample
// before replacing it.
std::vector<TwinArg> shapes(int w, int h, int pos) { return {hpelSource(w, h, pos), inOut8u(w, h)}; }

// Builds the reference side of the comparison one sample at a time, with the last argument of
// predictSample, the rounding, held at 0.
BlockCall modelCall(int w, int h, int pos) {
  return [=](const TwinCall& a) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t& d = a.ptr[1][y * static_cast<ptrdiff_t>(a.step[1]) + x];
        // The sum is formed in int, so it can't wrap at 8 bits: 255 + 254 = 509, and halving gives
        // 254. Both terms are non-negative, so the division rounds down.
        d = static_cast<uint8_t>((d + predictSample(a.ptr[0], a.step[0], x, y, pos, 0)) / 2);
      }
  };
}

// A kernel receives no position; the caller picks it by indexing the table with pos.
BlockCall kernelCall(ownBackPredPBKernel* k, int w, int h) {
  return [=](const TwinCall& a) { k(a.ptr[0], a.step[0], w, h, a.ptr[1], a.step[1]); };
}

// Unlike a kernel, the export takes pos itself and must also return qxvStatusOk for each call of
// the sweep.
BlockCall entryCall(int w, int h, int pos) {
  return [=](const TwinCall& a) {
    EXPECT_EQ(qxviAddBackPredPB_H263_8u_C1R(a.ptr[0], a.step[0], {w, h}, a.ptr[1], a.step[1], pos), qxvStatusOk);
  };
}

// Every width with a few heights, every height with a few widths.
std::vector<std::pair<int, int>> sizes() {
  std::vector<std::pair<int, int>> s;
  for (int w = 1; w <= 33; ++w)
    for (int h : {1, 2, 17}) s.push_back({w, h});
  // Starts at 3 and stops at 16 because the first loop already pairs heights 1, 2 and 17 with each
  // width; no size repeats. The total is 33 * 3 + 14 * 5 = 169 sizes.
  for (int h = 3; h <= 16; ++h)
    for (int w : {1, 4, 8, 13, 33}) s.push_back({w, h});
  return s;
}

TEST(BackPredPB, ExportIsTheHalfSampleCopyThenATruncatingAverage) {
  QXV_SEEDED_RNG(rng);
  for (auto [w, h] : sizes())
    for (int pos = 0; pos < 4; ++pos)
      ASSERT_TRUE(SweepTwins("", shapes(w, h, pos), modelCall(w, h, pos), entryCall(w, h, pos), rng,
                             TwinOptions{Coverage::Quick, {Fill::Random, Fill::Extreme}}))
          << w << "x" << h << " hpelPos " << pos;
}

TEST(BackPredPB, KernelsMatchTheirTwins) {
  QXV_SEEDED_RNG(rng);
  // Scalar and table kernels are taken from the same slot, so a swapped table entry shows up as a
  // mismatch.
  for (auto [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {4, 5}, {8, 8}, {13, 3}, {16, 16}, {29, 7}})
    for (int pos = 0; pos < 4; ++pos)
      ASSERT_TRUE(SweepTwins("", shapes(w, h, pos), kernelCall(BackPredPBTable_H263_scalar[pos], w, h),
                             kernelCall(BackPredPBTable_H263[pos], w, h), rng, TwinOptions{Coverage::Full}))
          << w << "x" << h << " slot " << pos;
}

// Truncation: d 4 with p 5 gives 4, d 255 with p 254 gives 254; hpelPos 3
// on 1, 2 / 3, 4 predicts (10 + 2) >> 2 = 3, and d 4 then gives 3.
TEST(BackPredPB, WorkedExamples) {
  struct Case {
    // Passed with step 2 for a 1x1 block, so the second column and row serve only as the right and
    // lower neighbours.
    uint8_t src[2][2];
    int pos;
    uint8_t d, expected;
  };
  const Case cases[] = {
      {{{5, 0}, {0, 0}}, 0, 4, 4}, {{{254, 0}, {0, 0}}, 0, 255, 254},
      {{{1, 2}, {3, 4}}, 3, 4, 3}, {{{1, 2}, {3, 4}}, 1, 1, 1},  // p = 2, (1 + 2) >> 1
      {{{1, 2}, {3, 4}}, 2, 9, 5},                               // p = 2, (9 + 2) >> 1
  };
  for (const Case& c : cases) {
    // Works on a copy, since the call overwrites it and the failure message still needs the
    // starting value.
    uint8_t d = c.d;
    ASSERT_EQ(qxviAddBackPredPB_H263_8u_C1R(&c.src[0][0], 2, {1, 1}, &d, 1, c.pos), qxvStatusOk);
    EXPECT_EQ(d, c.expected) << "hpelPos " << c.pos << " d " << int(c.d);
  }
}

TEST(BackPredPB, ChecksInOrderAndWriteNothing) {
  std::vector<uint8_t> src(40 * 20, 9), dst(40 * 20, 0xA5);
  struct Case {
    const char* what;
    bool nullSrc, nullDst;
    int w, h, pos;
    qxvStatus expected;
  };
  // Several rows break later arguments too, which pins the order: a null pointer wins over size
  // 0x0 and hpelPos 9, and a zero width or height wins over hpelPos 9.
  const Case cases[] = {
      {"null pSrc", true, false, 0, 0, 9, qxvStatusMissingPointer},
      {"null pSrcDst", false, true, 0, 0, 9, qxvStatusMissingPointer},
      {"width 0", false, false, 0, 5, 9, qxvStatusBadDimensions},
      {"width -3", false, false, -3, 5, 0, qxvStatusBadDimensions},
      {"height 0", false, false, 5, 0, 9, qxvStatusBadDimensions},
      {"hpelPos 4", false, false, 5, 5, 4, qxvStatusInvalidArgument},
      {"hpelPos -1", false, false, 5, 5, -1, qxvStatusInvalidArgument},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qxviAddBackPredPB_H263_8u_C1R(c.nullSrc ? nullptr : src.data(), 40, {c.w, c.h},
                                            c.nullDst ? nullptr : dst.data(), 40, c.pos),
              c.expected)
        << c.what;
    // The destination is shared by the cases and never refilled, so the whole plane must still
    // hold its fill after each one.
    for (uint8_t b : dst) ASSERT_EQ(b, 0xA5) << c.what;
  }
}

}  // namespace
