// FFmpeg's quarter-sample MPEG-4 prediction as an exact oracle of the 16x16
// and 8x8 quarter-sample copies: its C and SIMD tables (put_ for rounding
// control 0, put_no_rnd_ for 1; index fx + 4 fy; one stride) at all 16
// positions on random, flat and extreme blocks.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qxvmd.h"
#include "support/rng.h"

#if QXVMD_TEST_PEERS
extern "C" {
typedef void (*ff_qpel_mc_func)(uint8_t* dst, const uint8_t* src, ptrdiff_t stride);
// The field order and array sizes must match FFmpeg's own context, because ff_qpeldsp_init fills
// it through a pointer; the avg_ tables keep the put_no_rnd_ table at its offset. The first index
// is 0 for 16x16 and 1 for 8x8.
struct FFQpelDSPContext {
  ff_qpel_mc_func put_qpel_pixels_tab[2][16];
  ff_qpel_mc_func avg_qpel_pixels_tab[2][16];
  ff_qpel_mc_func put_no_rnd_qpel_pixels_tab[2][16];
  ff_qpel_mc_func avg_no_rnd_qpel_pixels_tab[2][16];
};
void ff_qpeldsp_init(FFQpelDSPContext* c);
void av_force_cpu_flags(int flags);
}

namespace {

// The CPU flags must be forced before the init call, which picks its function pointers from them:
// 0 leaves the C forms, -1 returns to detection. The last call restores detection, so a C table
// does not affect later users of this process-wide setting.
FFQpelDSPContext tables(bool simd) {
  FFQpelDSPContext c{};
  av_force_cpu_flags(simd ? -1 : 0);
  ff_qpeldsp_init(&c);
  av_force_cpu_flags(-1);
  return c;
}

TEST(QpelOracle, CopiesMatchFFmpegAtEveryPositionAndRounding) {
  QXV_SEEDED_RNG(rng);
  constexpr int kStride = 48;
  const FFQpelDSPContext ctx[2] = {tables(false), tables(true)};
  for (int w : {16, 8})
    for (int fill = 0; fill < 4; ++fill)
      for (int trial = 0; trial < 8; ++trial) {
        std::vector<uint8_t> src(kStride * 40);
        for (auto& b : src) {
          switch (fill) {
            case 0:
              b = rng.value<uint8_t>(0, 255);
              break;
            case 1:
              // Trials 0 to 7 give 7, 38, ... 224, so the value never wraps a byte.
              b = static_cast<uint8_t>(trial * 31 + 7);
              break;  // flat
            case 2:
              b = rng.coin() ? 255 : 0;
              break;  // extremes
            default:
              // About one sample in ten is 255 among values up to 20, so the filter overshoots and
              // its clipping is exercised.
              b = rng.value<int>(0, 9) ? rng.value<uint8_t>(0, 20) : 255;
              break;  // bright spots
          }
        }
        // Row 8, column 8: a 16x16 block with its extra row and column ends at 24, inside the 40
        // rows of 48.
        const uint8_t* at = src.data() + 8 * kStride + 8;
        for (int pos = 0; pos < 16; ++pos)
          for (int r = 0; r < 2; ++r) {
            // The stride of 48 is a multiple of 16, so each row keeps the 16-byte alignment SIMD
            // stores may need.
            alignas(16) uint8_t ours[16 * kStride] = {}, theirs[16 * kStride] = {};
            ASSERT_EQ((w == 16 ? qxviCopy16x16QP_MPEG4_8u_C1R : qxviCopy8x8QP_MPEG4_8u_C1R)(at, kStride, ours, kStride,
                                                                                            pos, r),
                      qxvStatusOk);
            for (int simd = 0; simd < 2; ++simd) {
              const FFQpelDSPContext& c = ctx[simd];
              (r ? c.put_no_rnd_qpel_pixels_tab : c.put_qpel_pixels_tab)[w == 16 ? 0 : 1][pos](theirs, at, kStride);
              for (int y = 0; y < w; ++y)
                ASSERT_EQ(std::memcmp(ours + y * kStride, theirs + y * kStride, static_cast<size_t>(w)), 0)
                    << w << "x" << w << " quarterPos " << pos << " roundControl " << r << " fill " << fill
                    << (simd ? " SIMD" : " C") << " row " << y;
            }
          }
      }
}

}  // namespace

#else

// Same test name as above, so a build without the peers reports a skip instead of losing the test.
TEST(QpelOracle, CopiesMatchFFmpegAtEveryPositionAndRounding) {
  GTEST_SKIP() << "FFmpeg's static archives (libavcodec-dev, libavutil-dev) are not installed";
}

#endif
