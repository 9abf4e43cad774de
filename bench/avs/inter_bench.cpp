// AVS luma interpolation, weighted prediction and deblocking beside their
// scalar twins and FFmpeg's cavs and h264 kernels of the same meaning.
//
// Every variant works on its own copy of a smooth plane (the peers' qpel
// kernels overflow 16 bits on extreme content, and their loop filter takes
// the strong filter when only the first strength is 2, so equality is
// checked on smooth content with strength pairs both 2 or neither); a check
// at start-up reports any peer whose samples differ from ours.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "avs/interp.h"
#include "avs/loop_filter.h"
#include "avs/weighted_pred.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/registry.h"

namespace {

constexpr int kStep = 64, kRows = 48;

// A smooth plane (a triangle wave over x and y) and a destination.
struct Planes {
  Planes() {
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kStep; ++x) {
        const int t = (3 * x + 2 * y) & 255;
        src[y * kStep + x] = static_cast<uint8_t>(t < 128 ? 2 * t : 2 * (255 - t));
      }
    std::memcpy(dst, src, sizeof dst);
  }
  alignas(64) uint8_t src[kStep * kRows];
  alignas(64) uint8_t dst[kStep * kRows];
  // The block origin, 16 rows and 16 columns in.
  uint8_t* s() { return src + 16 * kStep + 16; }
  uint8_t* d() { return dst + 16 * kStep + 16; }
};

template <class F>
qxvbench::Runner on(F f) {
  return qxvbench::loop([f, planes = std::make_shared<Planes>()] { f(*planes); });
}

template <class Ours, class Peer>
void crossCheck(const std::string& what, Ours ours, Peer peer) {
  Planes x, y;
  ours(x);
  peer(y);
  if (std::memcmp(x.dst, y.dst, sizeof x.dst) != 0) std::fprintf(stderr, "avs bench: %s differs from ours\n", what.c_str());
}

#if QXVMD_BENCH_PEERS
// FFmpeg's cavs DSP table (FFCAVSDSPContext of peer_kernels.h): qpel[0..1]
// the put kernels ([0] 16x16, [1] 8x8, index fx + 4 fy), then the loop
// filters lv, lh, cv, ch (one edge per call, bs1 for lines 0-7, bs2 for
// 8-15; strong whenever bs1 is 2); filled by ff_cavsdsp_init on a zeroed
// dummy codec context.
using CavsFilter = void (*)(uint8_t* p, ptrdiff_t stride, int alpha, int beta, int tc, int bs1, int bs2);

const FFCAVSDSPContext& cavs() {
  static const FFCAVSDSPContext c = [] {
    FFCAVSDSPContext t{};
    alignas(64) static unsigned char avctx[4096] = {};
    ff_cavsdsp_init(&t, avctx);
    return t;
  }();
  return c;
}
#endif

std::vector<qxvbench::Entry> interpEntries() {
  std::vector<qxvbench::Entry> out;
  for (const int w : {16, 8})
    for (int pos = 1; pos < 16; ++pos) {
      const int fx = pos & 3, fy = pos >> 2, slot = ownAvsLumaSlot(w, fx, fy);
      auto ours = [=](ownInterpolateKernel* k) {
        return [=](Planes& p) {
          InterpolateKernelArgs_H264 a = ownKernelArgs(p.s(), kStep, p.d(), kStep, w, w);
          k(&a);
        };
      };
      const std::string name = "InterpLuma/" + std::to_string(w) + "x" + std::to_string(w) + "/" +
                               std::to_string(fx) + std::to_string(fy);
      qxvbench::Entry e{name, on(ours(LumaInterpolateTable_AVS[slot])), on(ours(LumaInterpolateTable_AVS_scalar[slot]))};
#if QXVMD_BENCH_PEERS
      const auto fn = cavs().qpel[w == 16 ? 0 : 1][fx + 4 * fy];
      auto peer = [=](Planes& p) { fn(p.d(), p.s(), kStep); };
      crossCheck(name + " ffmpeg", ours(LumaInterpolateTable_AVS[slot]), peer);
      e.peers.push_back({"ffmpeg", on(peer)});
#endif
      out.push_back(std::move(e));
    }
  // The export, inside the frame and on the edge path.
  auto block = [](int x, int y, int mvx, int mvy) {
    return on([=](Planes& p) {
      qxvInterpBlockParams r{};
      r.refPlane[0] = p.src;
      r.refStep = kStep;
      r.dstPlane[0] = p.d();
      r.dstStep = kStep;
      r.frameSize = {kStep, kRows};
      r.blockSize = {16, 16};
      r.blockPos = {x, y};
      r.mv.x = mvx;
      r.mv.y = mvy;
      qxviInterpolateLumaBlock_AVS_8u_P1R(&r);
    });
  };
  out.push_back({"qxviInterpolateLumaBlock_AVS_8u_P1R 16x16 (1,2) in frame", block(16, 16, 1, 2), {}});
  out.push_back({"qxviInterpolateLumaBlock_AVS_8u_P1R 16x16 (1,2) edge", block(0, 0, -7, -6), {}});
  return out;
}

std::vector<qxvbench::Entry> weightEntries() {
  std::vector<qxvbench::Entry> out;
  for (const int w : {16, 8, 4}) {
    const int scale = 45, offset = -7;
    auto ours = [=](ownWeightPredictionKernel* k) {
      return [=](Planes& p) { k(p.d(), kStep, p.d(), kStep, 16, scale, offset); };
    };
    const int slot = ownWeightPredictionSlot(w);
    qxvbench::Entry e{"WeightPrediction/" + std::to_string(w) + "x16", on(ours(WeightPredictionTable_AVS[slot])),
                      on(ours(WeightPredictionTable_AVS_scalar[slot]))};
#if QXVMD_BENCH_PEERS
    auto* fn = w == 16 ? ff_h264_weight_16_sse2 : w == 8 ? ff_h264_weight_8_sse2 : ff_h264_weight_4_mmxext;
    const char* name = w == 4 ? "ffmpeg-mmxext" : "ffmpeg-sse2";
    auto peer = [=](Planes& p) { fn(p.d(), kStep, 16, 5, scale, offset); };
    crossCheck(e.kernel + " " + name, ours(WeightPredictionTable_AVS[slot]), peer);
    e.peers.push_back({name, on(peer)});
#endif
    out.push_back(std::move(e));
  }
  return out;
}

// Luma thresholds of the two edges and strengths with both pairs 1 or 2.
const uint8_t kAlpha[2] = {40, 30}, kBeta[2] = {12, 10}, kTc[2] = {4, 3};

std::vector<qxvbench::Entry> deblockEntries() {
  std::vector<qxvbench::Entry> out;
  struct Case {
    const char* name;
    bool luma, vertical;
    uint8_t bs[4];
    ownDeblockKernel_AVS *simd, *twin;
  };
  const Case cases[] = {
      {"DeblockLumaHorEdge/bs 1", true, false, {1, 1, 1, 1}, ownqxviDeblockEdge_AVS<true, false>,
       ownqxviDeblockEdge_AVS_scalar<true, false>},
      {"DeblockLumaHorEdge/bs 2", true, false, {2, 2, 2, 2}, ownqxviDeblockEdge_AVS<true, false>,
       ownqxviDeblockEdge_AVS_scalar<true, false>},
      {"DeblockLumaVerEdge/bs 1", true, true, {1, 1, 1, 1}, ownqxviDeblockEdge_AVS<true, true>,
       ownqxviDeblockEdge_AVS_scalar<true, true>},
      {"DeblockLumaVerEdge/bs 2", true, true, {2, 2, 2, 2}, ownqxviDeblockEdge_AVS<true, true>,
       ownqxviDeblockEdge_AVS_scalar<true, true>},
      {"DeblockChromaHorEdge/bs 1", false, false, {1, 1, 1, 1}, ownqxviDeblockEdge_AVS<false, false>,
       ownqxviDeblockEdge_AVS_scalar<false, false>},
      {"DeblockChromaVerEdge/bs 1", false, true, {1, 1, 1, 1}, ownqxviDeblockEdge_AVS<false, true>,
       ownqxviDeblockEdge_AVS_scalar<false, true>},
      {"DeblockChromaVerEdge/bs 2", false, true, {2, 2, 2, 2}, ownqxviDeblockEdge_AVS<false, true>,
       ownqxviDeblockEdge_AVS_scalar<false, true>},
  };
  for (const Case& c : cases) {
    auto ours = [c](ownDeblockKernel_AVS* k) {
      return [c, k](Planes& p) { k(p.d(), kStep, kAlpha, kBeta, kTc, c.bs); };
    };
    qxvbench::Entry e{c.name, on(ours(c.simd)), on(ours(c.twin))};
#if QXVMD_BENCH_PEERS
    const FFCAVSDSPContext& f = cavs();
    const CavsFilter fn = c.luma ? (c.vertical ? f.filter[0] : f.filter[1]) : (c.vertical ? f.filter[2] : f.filter[3]);
    const int mb0 = c.bs[0], mb1 = c.vertical ? c.bs[2] : c.bs[1];
    const int in0 = c.vertical ? c.bs[1] : c.bs[2], in1 = c.bs[3];
    auto peer = [=](Planes& p) {
      fn(p.d(), kStep, kAlpha[0], kBeta[0], kTc[0], mb0, mb1);
      if (c.luma) fn(c.vertical ? p.d() + 8 : p.d() + 8 * kStep, kStep, kAlpha[1], kBeta[1], kTc[1], in0, in1);
    };
    crossCheck(std::string(c.name) + " ffmpeg-c", ours(c.simd), peer);
    e.peers.push_back({"ffmpeg-c", on(peer)});
#endif
    out.push_back(std::move(e));
  }
  return out;
}

const int registeredInterp = qxvbench::family("AVS luma interpolation", interpEntries());
const int registeredWeight = qxvbench::family("AVS weighted prediction", weightEntries());
const int registeredDeblock = qxvbench::family("AVS deblocking", deblockEntries());

}  // namespace
