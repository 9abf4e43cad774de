// High-depth plane predictor: SIMD against the scalar twin inside guarded
// buffers, the reference area exactly the upper row from the upper-left
// sample and the left column, at every depth, over full-range samples
// (gradients far outside the sample range, every clamp) and over samples
// within the depth.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "h264/recon/high_intra_pred.h"
#include "h264/recon/recon_blocks.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using qxvtest::TwinCall;
using qxvtest::twinInOut;

// Availability bits (kH264Avail*) of combination 0..15: bit 0 upper, 1
// left, 2 upper-left, 3 upper-right.
int32_t availBits(int32_t combo) {
  return (combo & 1 ? kH264AvailUpper : 0) | (combo & 2 ? kH264AvailLeft : 0) |
         (combo & 4 ? kH264AvailUpperLeft : 0) | (combo & 8 ? kH264AvailUpperRight : 0);
}

TEST(HighIntraPredKernels, PlaneMatchesTheScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (int depth = 8; depth <= 14; ++depth)
    for (bool full : {true, false}) {
      const int32_t maxSample = (1 << depth) - 1;
      // A 17 x 17 area: row 0 the upper row from the upper-left sample,
      // column 0 the left column, the block at (1, 1). The corner of the
      // area beyond the left column is read by neither side and written by
      // neither, so the comparison is of the block and the references.
      qxvtest::TwinArg area = twinInOut<uint16_t>(17, 17).elementSteps();
      if (!full) area.values(0, maxSample);
      const auto run = [=](ownHighIntraPred16x16Kernel* k) {
        return [=](const TwinCall& c) { k(c.p<uint16_t>(0) + c.s(0) + 1, c.s(0), maxSample); };
      };
      EXPECT_TRUE(qxvtest::SweepTwins("PredictIntra16x16PlaneHigh depth " + std::to_string(depth) +
                                          (full ? " full-range" : " in range"),
                                      {area}, run(ownqxviPredictIntra16x16PlaneHigh_16u_scalar),
                                      run(ownqxviPredictIntra16x16PlaneHigh_16u), rng));
    }
}

}  // namespace

// The 4x4 predictors, every mode under every availability: the area is the
// upper row from the upper-left sample through the upper-right samples
// (row 0, columns 0..8) and the left column (column 0); the block at (1, 1).
// Both sides read only what the availability allows, so a guard page or a
// canary catches a twin that reads a forbidden neighbour only through the
// area's edges; the model's own reads are pinned by the reconstruction tests.
TEST(HighIntraPredKernels, Predict4x4MatchesTheScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (int mode = 0; mode < 9; ++mode)
    for (int32_t avail = 0; avail < 16; ++avail)
      for (int depth : {8, 10, 14}) {
        const int32_t bits = availBits(avail);
        const int32_t maxSample = (1 << depth) - 1;
        qxvtest::TwinArg area = twinInOut<uint16_t>(9, 5).elementSteps();
        if (depth != 14) area.values(0, maxSample);
        const auto run = [=](ownHighIntraPred4x4Kernel* k) {
          return [=](const TwinCall& c) { return k(c.p<uint16_t>(0) + c.s(0) + 1, c.s(0), bits, maxSample); };
        };
        const int slot = ownHighIntraSlot4x4(static_cast<uint32_t>(mode));
        EXPECT_TRUE(qxvtest::SweepTwins("PredictIntra4x4High mode " + std::to_string(mode) + " avail " +
                                            std::to_string(bits) + " depth " + std::to_string(depth),
                                        {area}, run(HighIntraPredict4x4Table_scalar[slot]),
                                        run(HighIntraPredict4x4Table[slot]), rng));
      }
}

// The Intra_8x8 predictors, every mode under every availability: the area is
// the upper row from the upper-left sample through the upper-right samples
// (row 0, columns 0..16) and the left column (column 0); the block at (1, 1).
TEST(HighIntraPredKernels, Predict8x8MatchesTheScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (int mode = 0; mode < 9; ++mode)
    for (int32_t avail = 0; avail < 16; ++avail)
      for (int depth : {8, 10, 14}) {
        const int32_t bits = availBits(avail);
        const int32_t maxSample = (1 << depth) - 1, def = (maxSample + 1) >> 1;
        qxvtest::TwinArg area = twinInOut<uint16_t>(17, 9).elementSteps();
        if (depth != 14) area.values(0, maxSample);
        const auto run = [=](ownHighIntraPred8x8Kernel* k) {
          return [=](const TwinCall& c) { k(c.p<uint16_t>(0) + c.s(0) + 1, c.s(0), bits, def); };
        };
        const int slot = ownHighIntraSlot8x8(static_cast<uint32_t>(mode));
        EXPECT_TRUE(qxvtest::SweepTwins("PredictIntra8x8High mode " + std::to_string(mode) + " avail " +
                                            std::to_string(bits) + " depth " + std::to_string(depth),
                                        {area}, run(HighIntraPredict8x8Table_scalar[slot]),
                                        run(HighIntraPredict8x8Table[slot]), rng));
      }
}

// The 16x16 predictors, every mode under every combination of the upper row
// and the left column (the only bits they read): the area is the upper row
// from the upper-left sample (row 0, columns 0..16) and the left column
// (column 0); the block at (1, 1). maxSample up to 2^16 - 1 for the modes
// that only substitute it (below 2^15 for plane).
TEST(HighIntraPredKernels, Predict16x16MatchesTheScalarTwin) {
  QXV_SEEDED_RNG(rng);
  for (int mode = 0; mode < 4; ++mode)
    for (int32_t avail = 0; avail < 4; ++avail)
      for (int depth : {8, 10, 14, 16}) {
        if (mode == 3 && depth > 15) continue;
        const int32_t bits = availBits(avail);
        const int32_t maxSample = (1 << depth) - 1;
        qxvtest::TwinArg area = twinInOut<uint16_t>(17, 17).elementSteps();
        if (depth < 14) area.values(0, maxSample);
        const auto run = [=](ownHighIntraPred16x16ModeKernel* k) {
          return [=](const TwinCall& c) { k(c.p<uint16_t>(0) + c.s(0) + 1, c.s(0), bits, maxSample); };
        };
        const int slot = ownHighIntraSlot16x16(static_cast<uint32_t>(mode));
        EXPECT_TRUE(qxvtest::SweepTwins("PredictIntra16x16High mode " + std::to_string(mode) + " avail " +
                                            std::to_string(bits) + " depth " + std::to_string(depth),
                                        {area}, run(HighIntraPredict16x16Table_scalar[slot]),
                                        run(HighIntraPredict16x16Table[slot]), rng));
      }
}

namespace {

// Whether chroma mode `mode` of height H refuses under `a` (the kernels are
// called only where it does not).
template <int H>
bool chromaRefuses(int mode, ownChromaAvail a) {
  bool refuses = false;
  ownWithMode<4>(static_cast<uint32_t>(mode), [&](auto m) { refuses = ownChromaRefuses<decltype(m)::value, H>(a); });
  return refuses;
}

// The chroma predictors of 8 x 8 and 8 x 16 blocks, every mode under every
// availability it accepts (the upper row, the upper-left sample, each group
// of four left rows): the area is the upper row from the upper-left sample
// (row 0, columns 0..8) and the left column (column 0); the block at (1, 1).
template <int H>
void sweepChroma(qxvtest::Rng& rng) {
  constexpr uint32_t kGroups = 1u << (H / 4);
  for (int mode = 0; mode < 4; ++mode)
    for (uint32_t combo = 0; combo < 4 * kGroups; ++combo)
      for (int depth : {8, 10, 11, 14, 16}) {
        const ownChromaAvail a{(combo & 1) != 0, (combo & 2) != 0, combo >> 2};
        if (chromaRefuses<H>(mode, a) || (mode == 3 && depth > 15)) continue;
        const int32_t maxSample = (1 << depth) - 1;
        qxvtest::TwinArg area = twinInOut<uint16_t>(9, H + 1).elementSteps();
        if (depth < 14) area.values(0, maxSample);
        const auto run = [=](ownHighIntraPredChromaKernel* k) {
          return [=](const TwinCall& c) { k(c.p<uint16_t>(0) + c.s(0) + 1, c.s(0), a, maxSample); };
        };
        const int slot = ownHighIntraSlotChroma(static_cast<uint32_t>(mode), H);
        EXPECT_TRUE(qxvtest::SweepTwins("PredictIntraChromaHigh 8x" + std::to_string(H) + " mode " +
                                            std::to_string(mode) + " upper " + std::to_string(a.upper) +
                                            " upper-left " + std::to_string(a.upperLeft) + " left groups " +
                                            std::to_string(a.leftGroups) + " depth " + std::to_string(depth),
                                        {area}, run(HighIntraPredictChromaTable_scalar[slot]),
                                        run(HighIntraPredictChromaTable[slot]), rng));
      }
}

}  // namespace

TEST(HighIntraPredKernels, PredictChromaMatchesTheScalarTwin) {
  QXV_SEEDED_RNG(rng);
  sweepChroma<8>(rng);
  sweepChroma<16>(rng);
}
