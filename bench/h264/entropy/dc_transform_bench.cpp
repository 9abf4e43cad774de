// DC-transform kernels beside their scalar twins and the peers' DC
// dequantise-and-transform kernels (FFmpeg's write their output at 16-value
// intervals).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "h264/entropy/dc_transform.h"
#include "support/peer_kernels.h"
#include "support/registry.h"

namespace {

using qxvbench::runKernel;

// One set of inputs shared by the rows of our own kernels and their scalar twins. The 16-bit and
// 32-bit arrays hold the same values, so the two widths are timed on equal data.
struct Data {
  Data() {
    // The seed is fixed so that runs of the same build time the same coefficients.
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> v(-900, 900);
    for (int16_t& x : c16) x = static_cast<int16_t>(v(gen));
    for (int i = 0; i < 16; ++i) {
      c32[i] = c16[i];
      // Identity scan: position i has rank i.
      scan[i] = static_cast<int16_t>(i);
    }
  }
  alignas(16) int16_t c16[16];
  alignas(16) int32_t c32[16];
  alignas(16) int16_t scan[16];
};

// Built on the first call and read-only afterwards; the kernels work on copies of it.
const Data& data() {
  static const Data d;
  return d;
}

// N is the number of coefficients restored per call: 16 for the 4x4 block, 8 for the 2x4 one. It
// must fit the kernel it is paired with.
template <ownInvDC16sKernel* K, int N>
void inv16(benchmark::State& s) {
  alignas(16) int16_t b[16];
  runKernel(
      s,
      [&] {
        // The kernel gets no separate destination and works on b itself, so without this copy each
        // call would start from the previous result. The copy is timed too, equally for both
        // twins.
        std::memcpy(b, data().c16, 2 * N);
        K(b, 224, 3);
      },
      b);
}

template <ownInvDC32sKernel* K, int N>
void inv32(benchmark::State& s) {
  alignas(16) int32_t b[16];
  runKernel(
      s,
      [&] {
        // Four bytes per value: N = 4, 8 and 16 copy 16, 32 and 64 bytes.
        std::memcpy(b, data().c32, 4 * N);
        K(b, 224, 9);
      },
      b);
}

template <ownFwdChromaDC16sKernel* K, int N>
void fwdChroma(benchmark::State& s) {
  alignas(16) int16_t b[16], t[16];
  int32_t n = 0;
  runKernel(
      s,
      [&] {
        std::memcpy(b, data().c16, 2 * N);
        // (1u << 20) / 3 truncates to 349525, a third of 1 << 20, in line with the 20 passed last.
        K(b, t, &n, 1, (1u << 20) / 3, 9362, 20);
        // n lies outside the buffer handed to runKernel, so it is kept alive separately.
        benchmark::DoNotOptimize(n);
      },
      b);
}

template <ownQuantChromaDCKernel* K>
void quantChroma(benchmark::State& s) {
  alignas(16) int16_t b[16], t[16];
  int8_t n = 0;
  runKernel(
      s,
      [&] {
        // Eight bytes are the four 16-bit values of a 2x2 block.
        std::memcpy(b, data().c16, 8);
        benchmark::DoNotOptimize(K(b, t, &n, 1, (1u << 20) / 3, 9362, 20));
      },
      b);
}

template <ownQuantLumaDCKernel* K>
void quantLuma(benchmark::State& s) {
  alignas(16) int16_t b[16], t[16];
  int8_t n = 0;
  uint8_t last = 0;
  runKernel(
      s,
      [&] {
        std::memcpy(b, data().c16, 32);
        benchmark::DoNotOptimize(K(b, t, data().scan, &n, &last, (1u << 20) / 3, 9362, 20, 1));
      },
      b);
}

}  // namespace

namespace {

// Buffers the peers work on (x264's fixed steps: 16 for the source, 32 for
// the reconstruction); their contents do not change what the peers time.
struct PeerBuffers {
  // Room for 1024 values, enough for output spread at intervals and a separate input area.
  alignas(64) int16_t block[16 * 64] = {};
  alignas(64) int32_t block32[64] = {};
  alignas(64) uint8_t fenc[16 * 16] = {};
  alignas(64) uint8_t fdec[32 * 16] = {};
  alignas(64) uint16_t pix16[16 * 16] = {};
};
// Static storage matters: the peer lambdas refer to these buffers after the functions that made
// them have returned.
PeerBuffers& peerBuffers() {
  static PeerBuffers b;
  return b;
}

using qxvbench::loop;
using qxvbench::Peer;

std::vector<Peer> lumaDCPeers() {
#if QXVMD_BENCH_PEERS
  PeerBuffers& b = peerBuffers();
  // Sixteen outputs at 16-value intervals start at indices 0 to 240, so input at 256 is clear of
  // them. OpenH264's kernel works in place.
  return {{"ffmpeg-sse2", loop([&b] { ff_h264_luma_dc_dequant_idct_sse2(b.block, b.block + 256, 224); })},
          {"openh264-sse2", loop([&b] { WelsDequantIHadamard4x4_sse2(b.block, 224); })}};
#else
  return {};
#endif
}

std::vector<Peer> chroma422DCPeers() {
#if QXVMD_BENCH_PEERS
  PeerBuffers& b = peerBuffers();
  return {{"ffmpeg-c", loop([&b] { ff_h264_chroma422_dc_dequant_idct_8_c(b.block, 224); })}};
#else
  return {};
#endif
}

// Initialising this constant registers the family, and also runs the peer functions. Each row
// gives our kernel, its scalar twin and, where there are any, peers.
const int kRegistered = qxvbench::family(
    "H.264 DC transforms",
    {
        {"TransformQuantInvLumaDC4x4_16s", inv16<ownqxviTransformQuantInvLumaDC4x4_H264_16s, 16>,
         inv16<ownqxviTransformQuantInvLumaDC4x4_H264_16s_scalar, 16>, lumaDCPeers()},
        {"TransformQuantInvChromaDC2x4_16s", inv16<ownqxviTransformQuantInvChromaDC2x4_H264_16s, 8>,
         inv16<ownqxviTransformQuantInvChromaDC2x4_H264_16s_scalar, 8>, chroma422DCPeers()},
        {"TransformQuantInvLumaDC4x4_32s", inv32<ownqxviTransformQuantInvLumaDC4x4_H264_32s, 16>,
         inv32<ownqxviTransformQuantInvLumaDC4x4_H264_32s_scalar, 16>},
        {"TransformQuantInvChromaDC2x4_32s", inv32<ownqxviTransformQuantInvChromaDC2x4_H264_32s, 8>,
         inv32<ownqxviTransformQuantInvChromaDC2x4_H264_32s_scalar, 8>},
        {"TransformQuantInvChromaDC2x2_32s", inv32<ownqxviTransformQuantInvChromaDC2x2_H264_32s, 4>,
         inv32<ownqxviTransformQuantInvChromaDC2x2_H264_32s_scalar, 4>},
        {"TransformQuantFwdChromaDC2x2_16s", fwdChroma<ownqxviTransformQuantFwdChromaDC2x2_H264_16s, 4>,
         fwdChroma<ownqxviTransformQuantFwdChromaDC2x2_H264_16s_scalar, 4>},
        {"TransformQuantFwdChromaDC2x4_16s", fwdChroma<ownqxviTransformQuantFwdChromaDC2x4_H264_16s, 8>,
         fwdChroma<ownqxviTransformQuantFwdChromaDC2x4_H264_16s_scalar, 8>},
        {"TransformQuantChromaDC", quantChroma<ownqxviTransformQuantChromaDC_H264>,
         quantChroma<ownqxviTransformQuantChromaDC_H264_scalar>},
        {"TransformQuantLumaDC", quantLuma<ownqxviTransformQuantLumaDC_H264>,
         quantLuma<ownqxviTransformQuantLumaDC_H264_scalar>},
    });

}  // namespace
