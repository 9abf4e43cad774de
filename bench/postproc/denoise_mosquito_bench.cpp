// Mosquito denoiser per 720x576 picture (the export; scalar code) beside
// libpostproc's same-task filters (bench/postproc/denoise_pictures.h).
#include <cstdint>
#include <vector>

#include "postproc/denoise_pictures.h"
#include "qxvmd.h"

namespace {

using namespace qxvbench::denoise;

qxvbench::Runner mosquito() {
  return [](benchmark::State& state) {
    Pictures& p = pictures();
    // The state is set up before the timed loop and freed after it, so the row measures filtering
    // alone.
    qxvDenoiseMosquitoState* s = nullptr;
    qxviFilterDenoiseMosquitoInitAlloc_8u_C1(&s, {kW, kH});
    const qxvSampleRect r{0, 0, kW, kH};
    // Picture 1 is the base that the peers also filter; picture 0 was derived from it by adding
    // sparse moves.
    const qxv8u* frames[2] = {p.pic[0].data(), p.pic[1].data()};
    qxvbench::runKernel(state, [&] { qxviFilterDenoiseMosquito_8u_C1R(frames, kW, p.dst.data(), kW, {kW, kH}, &r, s); },
                        p.dst);
    qxviFilterDenoiseMosquitoFree_8u_C1(s);
  };
}

std::vector<qxvbench::Entry> entries() {
  // The empty second field leaves the vector slot unused, so the export runs as the scalar row.
  return {{"FilterDenoiseMosquito/720x576", {}, mosquito(), postprocPeers()}};
}

const int registered = qxvbench::family("postproc mosquito denoiser", entries());

}  // namespace
