// High-depth plane predictor: SIMD against the scalar twin inside guarded
// buffers, the reference area exactly the upper row from the upper-left
// sample and the left column, at every depth, over full-range samples
// (gradients far outside the sample range, every clamp) and over samples
// within the depth.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "h264/recon/high_intra_pred.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using qxvtest::TwinCall;
using qxvtest::twinInOut;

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
