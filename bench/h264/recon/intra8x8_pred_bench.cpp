// H.264 8-bit Intra_8x8 predictors (reference filtering included): every
// mode beside its scalar twin and FFmpeg's filtered 8x8 predictors (C and
// SIMD up to SSSE3), on a block whose neighbours are all available. Each
// variant predicts in place into its own copy of the planes
// (support/planes.h), with a 64-byte step; before timing,
// each peer's prediction is compared once with ours and a difference is
// reported on stderr.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "h264/recon/intra8x8_pred.h"
#include "support/peer_kernels.h"
#include "support/peers.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

constexpr int kStep = 64, kX = 16, kY = 16;
constexpr int32_t kAllAvailable = 1 | 2 | 32 | 64;

uint8_t* block(qxvbench::PlaneSet& p) { return p.src[0] + kY * kStep + kX; }

template <class F>
qxvbench::Runner timed(F f) {
  return [f](benchmark::State& state) {
    auto p = std::make_unique<qxvbench::PlaneSet>();
    for (auto _ : state) {
      f(block(*p));
      benchmark::ClobberMemory();
    }
  };
}

template <class F>
std::vector<uint8_t> predictOnce(F f) {
  auto p = std::make_unique<qxvbench::PlaneSet>();
  f(block(*p));
  std::vector<uint8_t> v;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) v.push_back(block(*p)[y * kStep + x]);
  return v;
}

const char* const kNames[9] = {"Vertical",      "Horizontal",     "DC",           "DiagDownLeft", "DiagDownRight",
                               "VerticalRight", "HorizontalDown", "VerticalLeft", "HorizontalUp"};

std::vector<qxvbench::Entry> entries() {
  std::vector<qxvbench::Entry> list;
  for (int m = 0; m < 9; ++m) {
    const auto simd = [k = IntraPredict8x8Table_H264[m]](uint8_t* b) { k(b, kStep, kAllAvailable); };
    const auto scalar = [k = IntraPredict8x8Table_H264_scalar[m]](uint8_t* b) { k(b, kStep, kAllAvailable); };
    qxvbench::Entry e{std::string("Predict8x8") + kNames[m], timed(simd), timed(scalar)};
#if QXVMD_BENCH_PEERS
    const std::vector<uint8_t> ours = predictOnce(simd);
    const std::pair<const char*, const FFH264PredContext*> peers[2] = {{"ffmpeg-simd", &qxvbench::ffmpegPred(8, true)},
                                                                       {"ffmpeg-c", &qxvbench::ffmpegPred(8, false)}};
    for (const auto& [name, ctx] : peers) {
      const auto peer = [k = ctx->pred8x8l[m]](uint8_t* b) { k(b, 1, 1, kStep); };
      if (predictOnce(peer) != ours) std::fprintf(stderr, "note: peer %s predicts mode %d differently\n", name, m);
      e.peers.push_back({name, timed(peer)});
    }
#endif
    list.push_back(e);
  }
  return list;
}

const int registered = qxvbench::family("H.264 Intra8x8 prediction (8-bit)", entries());

}  // namespace
