// The denoiser benchmarks' pictures and same-task peers: one 720x576
// picture of 8x8 blocks of flat levels cut by sharp edges with ripples near
// them (decoded-picture-like ringing), the previous and next pictures with
// sparse small and large moves; libpostproc's horizontal and vertical
// deblocking and deringing (pp "ha", "va", "dr", luma and chroma of a 4:2:0
// picture at quantiser 8, chroma flat), different algorithms of the same task, as speed
// references only. libavfilter's hqdn3d is not linked and has no row.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/peer_kernels.h"
#include "support/planes.h"
#include "support/registry.h"

namespace qxvbench::denoise {

constexpr int kW = 720, kH = 576;

struct Pictures {
  std::vector<uint8_t> pic[3], dst = std::vector<uint8_t>(kW * kH), chroma = std::vector<uint8_t>(kW * kH / 4, 128),
                               chromaOut = std::vector<uint8_t>(kW * kH / 4);
  Pictures() {
    qxvbench::Lcg g(qxvbench::kPlaneSeed);
    auto r = [&](int n) { return static_cast<int>((g.next() >> 16) % static_cast<uint32_t>(n)); };
    for (auto& p : pic) p.resize(kW * kH);
    for (int by = 0; by < kH; by += 8)
      for (int bx = 0; bx < kW; bx += 8) {
        const int a = 30 + r(190), b = 30 + r(190), cut = r(9), vertical = r(2);
        for (int y = by; y < by + 8; ++y)
          for (int x = bx; x < bx + 8; ++x) {
            const int d = vertical ? x - bx - cut : y - by - cut;
            pic[1][y * kW + x] = static_cast<uint8_t>((d < 0 ? a : b) + (std::abs(d) <= 3 ? r(9) - 4 : r(2)));
          }
      }
    for (int k : {0, 2})
      for (int i = 0; i < kW * kH; ++i) {
        const int m = r(100), d = m < 70 ? 0 : m < 90 ? r(7) - 3 : r(81) - 40;
        const int v = pic[1][i] + d;
        pic[k][i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
      }
  }
};

inline Pictures& pictures() {
  static Pictures p;
  return p;
}

inline std::vector<qxvbench::Peer> postprocPeers() {
  std::vector<qxvbench::Peer> peers;
#if QXVMD_BENCH_POSTPROC
  for (const char* name : {"ha", "va", "dr"}) {
    peers.push_back({std::string("pp-") + name, [name](benchmark::State& state) {
                       Pictures& p = pictures();
                       pp_mode* mode = pp_get_mode_by_name_and_quality(name, PP_QUALITY_MAX);
                       pp_context* ctx = pp_get_context(kW, kH, PP_FORMAT_420 | PP_CPU_CAPS_AUTO);
                       std::vector<int8_t> qp((kW / 16 + 1) * (kH / 16 + 1), 8);
                       const uint8_t* src[3] = {p.pic[1].data(), p.chroma.data(), p.chroma.data()};
                       uint8_t* dst[3] = {p.dst.data(), p.chromaOut.data(), p.chromaOut.data()};
                       const int srcStride[3] = {kW, kW / 2, kW / 2}, dstStride[3] = {kW, kW / 2, kW / 2};
                       qxvbench::runKernel(state, [&] {
                         pp_postprocess(src, srcStride, dst, dstStride, kW, kH, qp.data(), kW / 16 + 1, mode, ctx, 0);
                       }, p.dst);
                       pp_free_context(ctx);
                       pp_free_mode(mode);
                     }});
  }
#endif
  return peers;
}

}  // namespace qxvbench::denoise
