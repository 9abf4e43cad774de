// The rotating 4:2:2 to 4:2:0 conversion at rotation code 0 against
// libswscale's UYVY422 to YUV420P conversion with point sampling, an exact
// oracle of the same task (luma copied, chroma the rounded-up mean of each
// row pair), on random pictures with padded rows. Widths are multiples of 16
// pixels: at other widths libswscale rounds some of its last chroma columns
// down (measured: 34, 36 and 40 pixels wide differ by one there).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qxvmd.h"
#include "support/rng.h"

#if QXVMD_TEST_SWSCALE
extern "C" {
#include <libswscale/swscale.h>
}
#endif

namespace {

TEST(CbYCr422ToYCbCr420RotatePeer, CodeZeroEqualsSwscalePointSampling) {
#if !QXVMD_TEST_SWSCALE
  GTEST_SKIP() << "libswscale's archive is not installed (libswscale-dev)";
#else
  QXV_SEEDED_RNG(rng);
  const int sizes[][2] = {{64, 32}, {16, 2}, {720, 16}, {48, 18}, {80, 6}, {32, 4}};
  for (const auto& sz : sizes) {
    const int w = sz[0], h = sz[1];
    const int srcStep = 2 * w + 32, yStep = w + 16, cStep = w / 2 + 16;
    std::vector<uint8_t> src(static_cast<size_t>(srcStep) * h);
    rng.fill(src.data(), src.size(), uint8_t{0}, uint8_t{255});
    std::vector<uint8_t> ours[3], theirs[3];
    const int steps[3] = {yStep, cStep, cStep}, rows[3] = {h, h / 2, h / 2};
    for (int p = 0; p < 3; ++p) {
      ours[p].assign(static_cast<size_t>(steps[p]) * rows[p], 0);
      theirs[p].assign(static_cast<size_t>(steps[p]) * rows[p], 0);
    }
    qxv8u* d[3] = {ours[0].data(), ours[1].data(), ours[2].data()};
    ASSERT_EQ(qxviCbYCr422ToYCbCr420_Rotate_8u_C2P3R(src.data(), srcStep, {w, h}, d, steps, 0), qxvStatusOk);

    SwsContext* ctx = sws_getContext(w, h, AV_PIX_FMT_UYVY422, w, h, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr,
                                     nullptr, nullptr);
    ASSERT_NE(ctx, nullptr);
    const uint8_t* in[4] = {src.data(), nullptr, nullptr, nullptr};
    const int inStride[4] = {srcStep, 0, 0, 0};
    uint8_t* out[4] = {theirs[0].data(), theirs[1].data(), theirs[2].data(), nullptr};
    const int outStride[4] = {yStep, cStep, cStep, 0};
    sws_scale(ctx, in, inStride, 0, h, out, outStride);
    sws_freeContext(ctx);

    const int widths[3] = {w, w / 2, w / 2};
    for (int p = 0; p < 3; ++p)
      for (int y = 0; y < rows[p]; ++y)
        for (int x = 0; x < widths[p]; ++x)
          ASSERT_EQ(ours[p][size_t(y) * steps[p] + x], theirs[p][size_t(y) * steps[p] + x])
              << w << "x" << h << " plane " << p << " (" << x << ", " << y << ")";
  }
#endif
}

}  // namespace
