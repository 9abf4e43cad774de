// Adaptive denoiser per 720x576 picture: the fast path (radius 1, 1) as the
// SSSE3 kernel beside its scalar twin at modes 0 and 3, the export at
// radius (1, 1) and at (2, 1) (the direct path, scalar), beside libpostproc's
// same-task filters (bench/postproc/denoise_pictures.h).
#include <cstdint>
#include <string>
#include <vector>

#include "postproc/denoise_pictures.h"
#include "postproc/denoise_adaptive.h"
#include "qxvmd.h"

namespace {

using namespace qxvbench::denoise;

struct AdaptiveState {
  qxvDenoiseAdaptiveState* s = nullptr;
  AdaptiveState(int rx, int ry) { qxviFilterDenoiseAdaptiveInitAlloc_8u_C1(&s, {kW, kH}, {rx, ry}); }
  ~AdaptiveState() { qxviFilterDenoiseAdaptiveFree_8u_C1(s); }
};

// The fast kernel over the whole picture (its outline left out).
qxvbench::Runner fast(ownDenoiseAdaptiveKernel* k, int mode) {
  return [k, mode](benchmark::State& state) {
    Pictures& p = pictures();
    AdaptiveState st(1, 1);
    ownAdaptiveArea a{kW, kH, 0, 0, 0, 0, 1, 1, 12, mode, st.s->reciprocalTable};
    const uint8_t* const src[3] = {p.pic[0].data(), p.pic[1].data(), p.pic[2].data()};
    qxvbench::runKernel(state, [&] { k(src, kW, p.dst.data(), kW, a); }, p.dst);
  };
}

qxvbench::Runner adaptive(int rx, int ry, int mode) {
  return [rx, ry, mode](benchmark::State& state) {
    Pictures& p = pictures();
    AdaptiveState st(rx, ry);
    const qxvSampleRect r{0, 0, kW, kH};
    const qxv8u* const src[3] = {p.pic[0].data(), p.pic[1].data(), p.pic[2].data()};
    qxvbench::runKernel(state, [&] {
      qxviFilterDenoiseAdaptive_8u_C1R(src, kW, p.dst.data(), kW, {kW, kH}, &r, {rx, ry}, 12, mode, st.s);
    }, p.dst);
  };
}

std::vector<qxvbench::Entry> entries() {
  std::vector<qxvbench::Entry> e;
  const std::vector<qxvbench::Peer> peers = postprocPeers();
  for (int mode : {0, 3})
    e.push_back({"DenoiseAdaptiveFast/720x576/mode" + std::to_string(mode),
                 fast(ownqxviFilterDenoiseAdaptiveFast_8u, mode), fast(ownqxviFilterDenoiseAdaptiveFast_8u_scalar, mode),
                 mode == 3 ? peers : std::vector<qxvbench::Peer>{}});
  e.push_back({"FilterDenoiseAdaptive/720x576/r1x1", adaptive(1, 1, 3), {}, peers});
  e.push_back({"FilterDenoiseAdaptive/720x576/r2x1", {}, adaptive(2, 1, 3), {}});
  return e;
}

const int registered = qxvbench::family("postproc adaptive denoiser", entries());

}  // namespace
