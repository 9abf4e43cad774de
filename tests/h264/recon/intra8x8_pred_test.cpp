// 8-bit Intra_8x8 predictors: every slot, SIMD against the scalar twin, for
// every combination of the four availability bits, inside guarded buffers
// whose area is exactly what may be read (the upper row from the upper-left
// sample, with the upper-right samples only when their bit is set, and the
// left column) plus the block, over random and extreme samples (0 and 255
// side by side, where a byte-wide filter or average would overflow).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "h264/recon/intra8x8_pred.h"
#include "h264/recon/recon_blocks.h"
#include "support/rng.h"
#include "support/twins.h"

namespace {

using qxvtest::TwinCall;
using qxvtest::twinInOut;

TEST(Intra8x8PredKernels, EverySlotMatchesTheScalarTwinForEveryAvailability) {
  QXV_SEEDED_RNG(rng);
  const int32_t bits[4] = {kH264AvailUpper, kH264AvailLeft, kH264AvailUpperLeft, kH264AvailUpperRight};
  for (uint32_t mode = 0; mode < 9; ++mode)
    for (int set = 0; set < 16; ++set) {
      int32_t avail = 0;
      for (int i = 0; i < 4; ++i)
        if (set & (1 << i)) avail |= bits[i];
      // Row 0: the upper-left sample, then the upper (and upper-right) row;
      // column 0: the left column; the block at (1, 1).
      const int width = (avail & kH264AvailUpperRight) ? 17 : 9;
      const int slot = ownIntraSlot8x8_H264(mode);
      const auto run = [=](const ownIntraPred8x8Table_H264& t) {
        return [=, &t](const TwinCall& c) { t[slot](c.p<uint8_t>(0) + c.s(0) + 1, c.s(0), avail); };
      };
      const qxvtest::TwinOptions quick{set == 0 || set == 15 ? qxvtest::Coverage::Full : qxvtest::Coverage::Quick};
      EXPECT_TRUE(qxvtest::SweepTwins("PredictIntra8x8 mode " + std::to_string(mode) + " avail " +
                                          std::to_string(avail),
                                      {twinInOut<uint8_t>(width, 9)}, run(IntraPredict8x8Table_H264_scalar),
                                      run(IntraPredict8x8Table_H264), rng, quick));
    }
}

}  // namespace
