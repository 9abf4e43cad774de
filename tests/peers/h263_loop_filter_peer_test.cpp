// The H.263 8x8 deblocking exports against FFmpeg's H.263 loop filter, an
// exact oracle of the same filter: its C form and its SIMD form, for every
// quantiser, on random edges, step edges, ramps and lines whose d sits at
// and around the strength S and 2S. FFmpeg's h_loop_filter filters a
// vertical edge, its v_loop_filter a horizontal one; both take the first
// sample after the edge, as the exports do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "qxvmd.h"
#include "support/rng.h"

#if QXVMD_TEST_PEERS
extern "C" {
struct H263DSPContext {
  void (*h263_h_loop_filter)(uint8_t* src, int stride, int qscale);
  void (*h263_v_loop_filter)(uint8_t* src, int stride, int qscale);
};
void ff_h263dsp_init(H263DSPContext* c);
void av_force_cpu_flags(int flags);
}
#endif

namespace {

using qxvtest::Rng;

#if QXVMD_TEST_PEERS
constexpr int kStrength[32] = {0, 1, 1, 2,  2,  3,  3,  4,  4,  4,  5,  5,  6,  6,  7,  7,
                               7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11, 12, 12, 12};

// Four samples A B | C D of one line of the given kind.
void drawLine(Rng& rng, int kind, int s, uint8_t q[4]) {
  auto r = [&](int lo, int hi) { return static_cast<int>(rng.range(lo, hi)); };
  int v[4];
  switch (kind) {
    case 0:  // random
      for (int& x : v) x = r(0, 255);
      break;
    case 1: {  // step edge
      const int a = r(0, 255), b = r(0, 255);
      v[0] = v[1] = a;
      v[2] = v[3] = b;
      break;
    }
    case 2: {  // ramp
      const int a = r(0, 255), step = r(-20, 20);
      for (int k = 0; k < 4; ++k) v[k] = std::clamp(a + k * step, 0, 255);
      break;
    }
    default: {  // d = +-(S - 1 .. 2S + 1)
      for (;;) {
        const int t = r(s - 1, 2 * s + 1) * (r(0, 1) ? 1 : -1);
        v[0] = r(0, 255), v[1] = r(0, 255), v[2] = r(0, 255);
        const int x = t >= 0 ? 8 * t + r(0, 7) : 8 * t - r(0, 7);
        v[3] = v[0] - 4 * v[1] + 4 * v[2] - x;
        if (v[3] >= 0 && v[3] <= 255) break;
      }
    }
  }
  for (int k = 0; k < 4; ++k) q[k] = static_cast<uint8_t>(v[k]);
}

struct Peer {
  const char* name;
  H263DSPContext ctx;
};

std::vector<Peer> peers() {
  std::vector<Peer> p(2);
  av_force_cpu_flags(0);
  p[0].name = "C";
  ff_h263dsp_init(&p[0].ctx);
  av_force_cpu_flags(-1);
  p[1].name = "SIMD";
  ff_h263dsp_init(&p[1].ctx);
  EXPECT_NE(p[0].ctx.h263_h_loop_filter, p[1].ctx.h263_h_loop_filter) << "no SIMD form installed";
  return p;
}

TEST(H263LoopFilterPeer, DeblockingMatchesFfmpeg) {
  QXV_SEEDED_RNG(rng);
  const int32_t step = 24;
  for (const Peer& peer : peers())
    for (bool vertical : {false, true})
      for (int qp = 1; qp <= 31; ++qp)
        for (int kind = 0; kind < 4; ++kind)
          for (int n = 0; n < 40; ++n) {
            std::vector<uint8_t> ours(static_cast<size_t>(step) * 16);
            for (auto& v : ours) v = static_cast<uint8_t>(rng.range(0, 255));
            uint8_t* p = ours.data() + 4 * step + 4;
            for (int i = 0; i < 8; ++i) {
              uint8_t q[4];
              drawLine(rng, kind, kStrength[qp], q);
              for (int k = 0; k < 4; ++k)
                (vertical ? p[i * step + k - 2] : p[(k - 2) * step + i]) = q[k];
            }
            std::vector<uint8_t> theirs = ours;
            uint8_t* t = theirs.data() + (p - ours.data());
            if (vertical) {
              ASSERT_EQ(qxviFilterDeblocking8x8VerEdge_H263_8u_C1IR(p, step, qp), qxvStatusOk);
              peer.ctx.h263_h_loop_filter(t, step, qp);
            } else {
              ASSERT_EQ(qxviFilterDeblocking8x8HorEdge_H263_8u_C1IR(p, step, qp), qxvStatusOk);
              peer.ctx.h263_v_loop_filter(t, step, qp);
            }
            ASSERT_EQ(ours, theirs) << peer.name << (vertical ? " vertical" : " horizontal") << " QP " << qp
                                    << " kind " << kind;
          }
}
#else
TEST(H263LoopFilterPeer, DeblockingMatchesFfmpeg) {
  GTEST_SKIP() << "FFmpeg's static archives (libavcodec-dev, libavutil-dev) were not found at configure time";
}
#endif

}  // namespace
