// Deinterlacers per 720x576 picture beside their scalar twins and
// libpostproc's deinterlacers of the same task.
//
// Four 720x576 pictures of a smooth pattern moving 2 samples per picture
// with a little noise (seeded Lcg), so that the blend and the weave meet
// still, moving and in-between samples.
// - DeinterlaceEdgeDetect: the odd field from the even one (copyBorder 1).
// - DeinterlaceFilterTriangle: centre weight 128, whole picture;
//   /peer-pp-lb: libpostproc `lb:y` (same task, rounding by two byte
//   averages; its chroma planes are copied).
// - DeinterlaceMedianThreshold: threshold 0, odd rows rebuilt, copyBorder 1;
//   /peer-pp-md: libpostproc `md:y` (same meaning at threshold 0; its chroma
//   planes are copied).
// - DeinterlaceBlend: thresholds (10, 30), weights (0, 1), even rows kept.
// - DeinterlaceMotionAdaptive: threshold 8, even rows kept, repairStill 1.
// The /scalar rows run the same row walks with the scalar twin kernels.
// FFmpeg's libavfilter deinterlacers (yadif, bwdif, w3fdif) are not linked,
// so the blend and weave have no peer rows. At start-up the peers run once
// against ours and one line each reports how many interior samples differ.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/rowops.h"
#include "postproc/deinterlace.h"
#include "postproc/deinterlace_blend.h"
#include "postproc/deinterlace_motion.h"
#include "qxvmd.h"
#include "support/planes.h"
#include "support/registry.h"

#if QXVMD_BENCH_POSTPROC
extern "C" {
#include <libpostproc/postprocess.h>
}
#endif

namespace {

constexpr int kW = 720, kH = 576;

struct Pictures {
  std::vector<uint8_t> pic[4];
  std::vector<uint8_t> out, chroma, chromaOut;
  Pictures() : out(size_t(kW) * kH), chroma(size_t(kW / 2) * (kH / 2), 128), chromaOut(chroma.size()) {
    qxvbench::Lcg lcg(qxvbench::kPlaneSeed);
    for (int k = 0; k < 4; ++k) {
      pic[k].resize(size_t(kW) * kH);
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          const double xs = x + 2.0 * k;
          const int v = 128 + static_cast<int>(70 * std::sin(xs / 11.0) * std::cos(y / 9.0)) +
                        static_cast<int>(lcg.next() >> 29) - 4;
          pic[k][size_t(y) * kW + x] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    }
  }
};
Pictures& data() {
  static Pictures p;
  return p;
}

const qxvDeinterlaceBlendState* blendState() {
  static qxvDeinterlaceBlendState* st = [] {
    int32_t t[2] = {10, 30};
    double w[2] = {0.0, 1.0};
    qxvDeinterlaceBlendState* s = nullptr;
    qxviDeinterlaceBlendInitAlloc_8u_C1({kW, kH}, t, w, &s);
    return s;
  }();
  return st;
}

// The exports' row walks with a chosen kernel.
void edgeDetect(ownDeinterlaceEdgeRowsKernel* k) {
  Pictures& d = data();
  (void)ownCopyRow_8u(d.pic[0].data() + (kH - 2) * kW, d.out.data() + (kH - 1) * kW, kW);
  k(d.pic[0].data(), 2 * kW, d.out.data() + kW, 2 * kW, kW, kH / 2 - 1, 0);
}
void triangle(ownDeinterlaceTriangleRowsKernel* k) {
  Pictures& d = data();
  (void)ownCopyRow_8u(d.pic[0].data(), d.out.data(), kW);
  k(d.pic[0].data() + kW, kW, d.out.data() + kW, kW, kW, kH - 2, 64, 128);
  (void)ownCopyRow_8u(d.pic[0].data() + (kH - 1) * kW, d.out.data() + (kH - 1) * kW, kW);
}
void median(ownDeinterlaceMedianRowsKernel* k) {
  Pictures& d = data();
  (void)ownCopyRegion_8u_C1R(d.pic[0].data(), 2 * kW, d.out.data(), 2 * kW, {kW, kH / 2});
  (void)ownCopyRow_8u(d.pic[0].data() + (kH - 1) * kW, d.out.data() + (kH - 1) * kW, kW);
  k(d.pic[0].data() + kW, kW, d.out.data() + kW, kW, kW, kH / 2 - 1, 0);
}
void blend(ownDeinterlaceBlendRowsKernel* k) {
  Pictures& d = data();
  const ownDeinterlaceRamp ramp = ownDeinterlaceRampLanes(blendState());
  (void)ownCopyRegion_8u_C1R(d.pic[1].data(), 2 * kW, d.out.data(), 2 * kW, {kW, kH / 2});
  k(d.pic[0].data() + kW, d.pic[1].data() + kW, d.pic[2].data() + kW, d.pic[0].data() + kW, kW, d.out.data() + kW, kW,
    kW, kH / 2 - 1, 0, &ramp);
  (void)ownCopyRow_8u(d.pic[1].data() + (kH - 1) * kW, d.out.data() + (kH - 1) * kW, kW);
}
void motion(ownDeinterlaceMotionRowsKernel* k) {
  Pictures& d = data();
  const uint8_t* rows[4] = {d.pic[0].data() + kW, d.pic[1].data() + kW, d.pic[2].data() + kW, d.pic[3].data() + kW};
  (void)ownCopyRegion_8u_C1R(d.pic[1].data(), 2 * kW, d.out.data(), 2 * kW, {kW, kH / 2});
  (void)ownCopyRow_8u(d.pic[1].data() + (kH - 1) * kW, d.out.data() + (kH - 1) * kW, kW);
  k(rows, kW, 0, d.out.data() + kW, kW, kW, kH / 2 - 1, 8, 1);
}

#if QXVMD_BENCH_POSTPROC
struct PostprocPeer {
  pp_context* ctx;
  pp_mode* mode;
  std::vector<int8_t> qp = std::vector<int8_t>(kW / 16 + 2, 2);
  explicit PostprocPeer(const char* name)
      : ctx(pp_get_context(kW, kH, PP_FORMAT_420 | PP_CPU_CAPS_AUTO)),
        mode(pp_get_mode_by_name_and_quality(name, PP_QUALITY_MAX)) {}
  void run(const uint8_t* pic, uint8_t* out) {
    Pictures& d = data();
    const uint8_t* src[3] = {pic, d.chroma.data(), d.chroma.data()};
    uint8_t* dst[3] = {out, d.chromaOut.data(), d.chromaOut.data()};
    const int stride[3] = {kW, kW / 2, kW / 2};
    pp_postprocess(src, stride, dst, stride, kW, kH, qp.data(), 0, mode, ctx, 0);
  }
};
PostprocPeer& md() {
  static PostprocPeer p("md:y");
  return p;
}
PostprocPeer& lb() {
  static PostprocPeer p("lb:y");
  return p;
}

// Interior rows 1..H - 2 of ours against the peer's.
void crossCheck() {
  Pictures& d = data();
  std::vector<uint8_t> ours(d.out.size()), peer(d.out.size());
  auto count = [&](const char* what) {
    int differ = 0;
    for (size_t i = kW; i < size_t(kW) * (kH - 1); ++i) differ += ours[i] != peer[i];
    std::fprintf(stderr, "Deinterlace bench: %s: %d of %d interior samples differ from ours\n", what, differ,
                 kW * (kH - 2));
  };
  qxviDeinterlaceMedianThreshold_8u_C1R(d.pic[0].data(), kW, ours.data(), kW, {kW, kH}, 0, 1, 1);
  md().run(d.pic[0].data(), peer.data());
  count("pp-md against MedianThreshold (threshold 0, odd rows rebuilt)");
  qxviDeinterlaceFilterTriangle_8u_C1R(d.pic[0].data(), kW, ours.data(), kW, {kW, kH}, 128, 0);
  lb().run(d.pic[0].data(), peer.data());
  count("pp-lb against FilterTriangle (centre weight 128; other rounding)");
}
#endif

std::vector<qxvbench::Entry> entries() {
  Pictures& d = data();
  std::vector<qxvbench::Entry> e;
  e.push_back({"DeinterlaceEdgeDetect",
               qxvbench::loop([&d] {
                 qxviDeinterlaceEdgeDetect_8u_C1R(d.pic[0].data(), 2 * kW, d.out.data() + kW, 2 * kW, {kW, kH / 2}, 1, 1);
               }),
               qxvbench::loop([] { edgeDetect(ownqxviDeinterlaceEdgeRows_8u_scalar); })});
  qxvbench::Entry tri{"DeinterlaceFilterTriangle", qxvbench::loop([&d] {
                        qxviDeinterlaceFilterTriangle_8u_C1R(d.pic[0].data(), kW, d.out.data(), kW, {kW, kH}, 128, 0);
                      }),
                      qxvbench::loop([] { triangle(ownqxviDeinterlaceTriangleRows_8u_scalar); })};
  qxvbench::Entry med{"DeinterlaceMedianThreshold", qxvbench::loop([&d] {
                        qxviDeinterlaceMedianThreshold_8u_C1R(d.pic[0].data(), kW, d.out.data(), kW, {kW, kH}, 0, 1, 1);
                      }),
                      qxvbench::loop([] { median(ownqxviDeinterlaceMedianRows_8u_scalar); })};
#if QXVMD_BENCH_POSTPROC
  crossCheck();
  tri.peers.push_back({"pp-lb", qxvbench::loop([&d] { lb().run(d.pic[0].data(), d.out.data()); })});
  med.peers.push_back({"pp-md", qxvbench::loop([&d] { md().run(d.pic[0].data(), d.out.data()); })});
#endif
  e.push_back(std::move(tri));
  e.push_back(std::move(med));
  e.push_back({"DeinterlaceBlend", qxvbench::loop([&d] {
                 const uint8_t* src[3] = {d.pic[0].data(), d.pic[1].data(), d.pic[2].data()};
                 qxviDeinterlaceBlend_8u_C1(src, kW, d.out.data(), kW, {kW, kH}, 0, 0, 1, blendState());
               }),
               qxvbench::loop([] { blend(ownqxviDeinterlaceBlendRows_8u_scalar); })});
  e.push_back({"DeinterlaceMotionAdaptive", qxvbench::loop([&d] {
                 const uint8_t* src[4] = {d.pic[0].data(), d.pic[1].data(), d.pic[2].data(), d.pic[3].data()};
                 qxviDeinterlaceMotionAdaptive_8u_C1(src, kW, d.out.data(), kW, {kW, kH}, 8, 0, 0, 1, 1);
               }),
               qxvbench::loop([] { motion(ownqxviDeinterlaceMotionRows_8u_scalar); })});
  return e;
}

const int kRegistered = qxvbench::family("Deinterlacers (720x576 picture)", entries());

}  // namespace
