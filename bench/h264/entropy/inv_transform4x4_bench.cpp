// 4x4 inverse transforms and the 8-bit and high-depth prediction adds
// beside their scalar twins and FFmpeg's inverse transform and add; the
// 8-bit prediction add also beside the dequantise-transform-add export it
// equals. FFmpeg's kernels take dequantised levels: the /same-work rows put
// x264's dequantiser in front of them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "h264/entropy/inv_transform4x4.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/peers.h"
#include "support/registry.h"

namespace {

using qxvbench::cycle;

constexpr int kBlocks = 64;

struct Data {
  Data() {
    std::mt19937 gen(99);
    std::uniform_int_distribution<int> level(-12, 12), coin(0, 3), pix(0, 1023), big(-2000, 2000);
    for (int i = 0; i < kBlocks * 16; ++i) {
      l16[i] = static_cast<int16_t>(coin(gen) == 0 ? level(gen) : 0);
      l32[i] = l16[i];
      d16[i] = static_cast<int16_t>(big(gen));
      d32[i] = d16[i];
    }
    for (uint16_t& p : pred16) p = static_cast<uint16_t>(pix(gen));
    for (uint8_t& p : pred8) p = static_cast<uint8_t>(pix(gen) & 255);
  }
  alignas(16) int16_t l16[kBlocks * 16], d16[kBlocks * 16];
  alignas(16) int32_t l32[kBlocks * 16], d32[kBlocks * 16];
  alignas(16) uint16_t pred16[16 * 16];
  alignas(16) uint8_t pred8[16 * 16];
};

Data& data() {
  static Data d;
  return d;
}

template <ownInvTransform4x4_16sKernel* K>
void inv16(benchmark::State& s) {
  Data& d = data();
  alignas(16) int16_t out[16];
  cycle(s, [&](int i) {
    K(d.d16 + 16 * (i & (kBlocks - 1)), out);
    benchmark::DoNotOptimize(out);
  });
}

template <ownInvTransform4x4_32sKernel* K>
void inv32(benchmark::State& s) {
  Data& d = data();
  alignas(16) int32_t out[16];
  cycle(s, [&](int i) {
    K(d.d32 + 16 * (i & (kBlocks - 1)), out);
    benchmark::DoNotOptimize(out);
  });
}

template <ownInvAddPredHighKernel* K>
void addHigh(benchmark::State& s) {
  Data& d = data();
  alignas(16) int32_t work[16];
  cycle(s, [&](int i) {
    uint16_t* p = d.pred16 + 64 * ((i >> 2) & 3) + 4 * (i & 3);
    std::memcpy(work, d.l32 + 16 * (i & (kBlocks - 1)), sizeof work);
    K(p, 32, work, nullptr, p, 32, 30, 1, 10, nullptr);
  });
}

template <ownInvAddPred8uKernel* K>
void add8(benchmark::State& s) {
  Data& d = data();
  alignas(16) int16_t work[16];
  cycle(s, [&](int i) {
    uint8_t* p = d.pred8 + 64 * ((i >> 2) & 3) + 4 * (i & 3);
    std::memcpy(work, d.l16 + 16 * (i & (kBlocks - 1)), sizeof work);
    K(p, 16, work, nullptr, p, 16, 28, 1, nullptr);
  });
}

// The 4x4 export that does the same with the built-in scales.
void add8Export(benchmark::State& s) {
  Data& d = data();
  alignas(16) int16_t work[16];
  cycle(s, [&](int i) {
    uint8_t* p = d.pred8 + 64 * ((i >> 2) & 3) + 4 * (i & 3);
    std::memcpy(work, d.l16 + 16 * (i & (kBlocks - 1)), sizeof work);
    qxviDequantTransformResidualAndAdd_H264_16s_C1I(p, work, nullptr, p, 16, 16, 28, 1);
  });
}

}  // namespace

namespace {

using qxvbench::loop;
using qxvbench::Peer;

// FFmpeg's high-depth inverse transform and add: int32 coefficients through
// its int16_t* parameter, 16-bit samples through the uint8_t* one, the step
// in bytes. Like ours, each call starts from a fresh copy of a block (the
// peers clear it; they take dequantised values and write no residual).
std::vector<Peer> highDepthPeers() {
#if QXVMD_BENCH_PEERS
  Data& d = data();
  alignas(16) static int32_t block[16];
  uint8_t* pix = reinterpret_cast<uint8_t*>(d.pred16);
  int16_t* c = reinterpret_cast<int16_t*>(block);
  const int32_t* src = d.d32;
  return {{"ffmpeg-sse2", loop([pix, c, src] {
             std::memcpy(block, src, sizeof block);
             ff_h264_idct_add_10_sse2(pix, c, 32);
           })},
          {"ffmpeg-avx", loop([pix, c, src] {
             std::memcpy(block, src, sizeof block);
             ff_h264_idct_add_10_avx(pix, c, 32);
           })},
          {"ffmpeg-c", loop([pix, c, src] {
             std::memcpy(block, src, sizeof block);
             ff_h264_idct_add_10_c(pix, c, 32);
           })}};
#else
  return {};
#endif
}

// The same work as ours: levels dequantised (x264's dequantiser, flat
// scales 16 x normAdjust) before FFmpeg's transform and add.
std::vector<Peer> highDepthSameWorkPeers() {
#if QXVMD_BENCH_PEERS
  Data& d = data();
  alignas(16) static int32_t block[16];
  int(*mf)[16] = qxvbench::x264FlatDequant4x4();
  uint8_t* pix = reinterpret_cast<uint8_t*>(d.pred16);
  int16_t* c = reinterpret_cast<int16_t*>(block);
  const int32_t* src = d.l32;
  return {{"x264-sse2+ffmpeg-sse2", loop([pix, c, src, mf] {
             std::memcpy(block, src, sizeof block);
             x264_10_dequant_4x4_sse2(block, mf, 30);
             ff_h264_idct_add_10_sse2(pix, c, 32);
           })},
          {"x264-sse2+ffmpeg-avx", loop([pix, c, src, mf] {
             std::memcpy(block, src, sizeof block);
             x264_10_dequant_4x4_sse2(block, mf, 30);
             ff_h264_idct_add_10_avx(pix, c, 32);
           })}};
#else
  return {};
#endif
}

// FFmpeg's 8-bit 4x4 inverse transform and add, from a fresh block each call.
std::vector<Peer> eightBitPeers() {
#if QXVMD_BENCH_PEERS
  Data& d = data();
  alignas(16) static int16_t block[16];
  uint8_t* pix = d.pred8;
  const int16_t* src = d.l16;
  return {{"ffmpeg-sse2", loop([pix, src] {
             std::memcpy(block, src, sizeof block);
             ff_h264_idct_add_8_sse2(pix, block, 16);
           })},
          {"ffmpeg-c", loop([pix, src] {
             std::memcpy(block, src, sizeof block);
             ff_h264_idct_add_8_c(pix, block, 16);
           })}};
#else
  return {};
#endif
}

// x264's 8-bit dequantiser before FFmpeg's transform and add: the same work
// as ours.
std::vector<Peer> eightBitSameWorkPeers() {
#if QXVMD_BENCH_PEERS
  Data& d = data();
  alignas(16) static int16_t block[16];
  int(*mf)[16] = qxvbench::x264FlatDequant4x4();
  uint8_t* pix = d.pred8;
  const int16_t* src = d.l16;
  return {{"x264-sse2+ffmpeg-sse2", loop([pix, src, mf] {
             std::memcpy(block, src, sizeof block);
             x264_8_dequant_4x4_sse2(block, mf, 28);
             ff_h264_idct_add_8_sse2(pix, block, 16);
           })}};
#else
  return {};
#endif
}

const int kRegistered =
    qxvbench::family("H.264 4x4 inverse transforms",
                     {
                         {"TransformResidual4x4Inv_16s", inv16<ownqxviTransformResidual4x4Inv_H264_16s>,
                          inv16<ownqxviTransformResidual4x4Inv_H264_16s_scalar>},
                         {"TransformResidual4x4Inv_32s", inv32<ownqxviTransformResidual4x4Inv_H264_32s>,
                          inv32<ownqxviTransformResidual4x4Inv_H264_32s_scalar>},
                         {"TransformQuantInvAddPred4x4_32s", addHigh<ownqxviTransformQuantInvAddPred4x4_H264_32s>,
                          addHigh<ownqxviTransformQuantInvAddPred4x4_H264_32s_scalar>, highDepthPeers()},
                         {"TransformQuantInvAddPred4x4_16s", add8<ownqxviTransformQuantInvAddPred4x4_H264_16s>,
                          add8<ownqxviTransformQuantInvAddPred4x4_H264_16s_scalar>, eightBitPeers()},
                         // Same work on the peer side: its dequantisation, then its transform.
                         {"TransformQuantInvAddPred4x4_32s/same-work",
                          addHigh<ownqxviTransformQuantInvAddPred4x4_H264_32s>,
                          addHigh<ownqxviTransformQuantInvAddPred4x4_H264_32s_scalar>, highDepthSameWorkPeers()},
                         {"TransformQuantInvAddPred4x4_16s/same-work",
                          add8<ownqxviTransformQuantInvAddPred4x4_H264_16s>,
                          add8<ownqxviTransformQuantInvAddPred4x4_H264_16s_scalar>, eightBitSameWorkPeers()},
                         // Beside it the 4x4 export it equals on the same blocks.
                         {"DequantTransformResidualAndAdd_16s/same-blocks", add8Export, {}},
                     });

}  // namespace
