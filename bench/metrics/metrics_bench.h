// Shared pieces of the motion-estimation metric benchmarks. Blocks lie in
// the shared planes (support/planes.h) with a 64-byte step, the source
// 16-byte aligned (FFmpeg needs it), the reference one sample off the grid,
// as in a motion search. The peers are FFmpeg's me_cmp kernels as
// ff_me_cmp_init selects them, libavutil's pixelutils SADs, and OpenH264's
// SADs and SATDs (which halve each 4x4 sum).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/peer_kernels.h"
#include "support/peers.h"
#include "support/planes.h"
#include "support/registry.h"

namespace qxvbench::metrics {

constexpr int kStep = 64;

// Where the results go.
inline int32_t sink;

inline uint8_t* src() { return planes().src[0]; }
inline uint8_t* ref() { return planes().src[1] + 1; }
inline uint16_t* src16() { return planes().src16[0]; }
inline uint16_t* ref16() { return planes().src16[1] + 1; }

// Runners that call f(source, reference) once per iteration on the 8-bit or
// the 16-bit planes.
template <class F>
Runner on8(F f) {
  return loop([f] { f(src(), ref()); });
}
template <class F>
Runner on16(F f) {
  return loop([f] { f(src16(), ref16()); });
}

#if QXVMD_BENCH_PEERS
template <int32_t (*F)(uint8_t*, int32_t, uint8_t*, int32_t)>
Peer openh264(const char* name) {
  return {name, on8([](uint8_t* s, uint8_t* r) { sink = F(s, kStep, r, kStep); })};
}
#endif

// The peers of a list, less FFmpeg's me_cmp ones when its table could not
// be set up.
inline std::vector<Peer> peersOf(std::vector<Peer> list) {
#if QXVMD_BENCH_PEERS
  if (!ffmpegMeCmp()) {
    std::vector<Peer> kept;
    for (auto& p : list)
      if (p.name.rfind("ffmpeg-pixelutils", 0) == 0 || p.name.rfind("ffmpeg", 0) != 0) kept.push_back(p);
    return kept;
  }
#endif
  return list;
}

}  // namespace qxvbench::metrics
