// H.264 Intra8x8 (8-bit) and High-depth macroblock reconstruction: each
// export per macroblock beside the composition of the library's separate
// calls that it replaces, where the library has them, and beside FFmpeg's
// kernels of the same meaning (its 8x8 intra predictor with filtering and
// its inverse transforms at 8 and 10 bits; FFmpeg dequantises while
// parsing, so its figures leave the dequantisation out). Every block
// coded, levels of realistic size, QP 28 (8-bit) or 40 (10-bit), all
// neighbours available, DC prediction. The entries write residuals over the
// coefficients (scratch by contract); later iterations reuse them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/registry.h"

namespace {

constexpr int kStep = 64;  // samples
constexpr int kQp8 = 28, kQp10 = 40, kDepth = 10;

struct Scene {
  Scene() {
    uint32_t x = 91;
    const auto next = [&] { return (x = x * 1103515245u + 12345u) >> 16; };
    for (uint8_t& p : px8) p = static_cast<uint8_t>(next());
    for (uint16_t& p : px16) p = static_cast<uint16_t>(next() & 1023);
    for (int i = 0; i < 16 * 64; ++i) {
      const int v = next() % 4 == 0 ? static_cast<int>(next() % 25) - 12 : 0;
      c16[i] = static_cast<int16_t>(v);
      c32[i] = v;
    }
    for (int16_t& s : scales) s = static_cast<int16_t>(16 * (10 + next() % 10));
    for (uint16_t& s : uscales) s = static_cast<uint16_t>(16 * (10 + next() % 10));
  }
  alignas(64) uint8_t px8[kStep * 48];
  alignas(64) uint16_t px16[kStep * 48];
  alignas(16) int16_t c16[16 * 64];
  alignas(16) int32_t c32[16 * 64];
  alignas(16) int16_t scales[64];
  alignas(16) uint16_t uscales[64];
  uint8_t* mb8() { return px8 + 16 * kStep + 16; }
  uint16_t* mb16() { return px16 + 16 * kStep + 16; }
  qxvH264HighReconstructParams record(int32_t** cursor, uint32_t cbp) {
    *cursor = c32;
    return {cursor, mb16(), kStep, cbp, kQp10, scales, 0, kDepth};
  }
};

template <class F>
qxvbench::Runner onScene(F f) {
  return [f](benchmark::State& state) {
    auto s = std::make_unique<Scene>();
    for (auto _ : state) {
      f(*s);
      benchmark::ClobberMemory();
    }
  };
}

// Position of 4x4 block k (decoding order) or 8x8 block b in a macroblock.
int off4x4(int k) { return (8 * (k / 8) + 4 * ((k / 2) % 2)) * kStep + 8 * ((k / 4) % 2) + 4 * (k % 2); }
int off8x8(int b) { return 8 * (b >> 1) * kStep + 8 * (b & 1); }

#if QXVMD_BENCH_PEERS
struct FFContexts {
  FFContexts() {
    av_force_cpu_flags(0);
    ff_h264_pred_init(&c8, FF_CODEC_ID_H264, 8, 1);
    ff_h264_pred_init(&c10, FF_CODEC_ID_H264, 10, 1);
    av_force_cpu_flags(FF_CPU_FLAGS_UP_TO_SSSE3);
    ff_h264_pred_init(&simd8, FF_CODEC_ID_H264, 8, 1);
    ff_h264_pred_init(&simd10, FF_CODEC_ID_H264, 10, 1);
    av_force_cpu_flags(-1);
  }
  FFH264PredContext c8{}, c10{}, simd8{}, simd10{};
};
const FFContexts& ff() {
  static const FFContexts contexts;
  return contexts;
}
// Four 8x8 blocks: FFmpeg's filtered DC predictor (slot 2) with the upper-left
// and upper-right samples available, then its inverse transform add.
template <class P>
qxvbench::Runner ffIntra8x8(const FFH264PredContext& ctx, void (*idct8)(uint8_t*, int16_t*, int)) {
  auto* pred = ctx.pred8x8l[2];
  return onScene([pred, idct8](Scene& s) {
    for (int b = 0; b < 4; ++b) {
      P* blk = (sizeof(P) == 1 ? reinterpret_cast<P*>(s.mb8()) : reinterpret_cast<P*>(s.mb16())) + off8x8(b);
      pred(reinterpret_cast<uint8_t*>(blk), 1, b != 3, kStep * static_cast<int>(sizeof(P)));
      int16_t* c = sizeof(P) == 1 ? s.c16 + 64 * b : reinterpret_cast<int16_t*>(s.c32 + 64 * b);
      idct8(reinterpret_cast<uint8_t*>(blk), c, kStep * static_cast<int>(sizeof(P)));
    }
  });
}
#endif

std::vector<qxvbench::Entry> entries() {
  static const uint32_t kModes[4] = {2, 2, 2, 2};
  const auto intra8x8 = onScene([](Scene& s) {
    int16_t* c = s.c16;
    qxviReconstructLumaIntra8x8MB_H264_16s8u_C1R(&c, s.mb8(), kStep, kModes, 0xF, kQp8, 0, s.scales, 0);
  });
  const auto intraHalf8x8 = onScene([](Scene& s) {
    int16_t* c = s.c16;
    qxviReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(&c, s.mb8(), kStep, kModes, 0x3, kQp8, 0, s.scales, 0);
  });
  const auto inter4x4 = onScene([](Scene& s) {
    int32_t* c;
    const qxvH264HighReconstructParams r = s.record(&c, 0x1FFFE);
    qxviReconstructLumaInter4x4_H264High_32s16u_IP1R(&r);
  });
  const auto inter4x4Separate = onScene([](Scene& s) {
    for (int k = 0; k < 16; ++k) {
      uint16_t* b = s.mb16() + off4x4(k);
      qxviTransformQuantInvAddPred4x4_H264_32s_C1IR(b, 2 * kStep, s.c32 + 16 * k, nullptr, b, 2 * kStep, kQp10, 1,
                                                    kDepth, s.uscales);
    }
  });
  const auto inter8x8 = onScene([](Scene& s) {
    int32_t* c;
    const qxvH264HighReconstructParams r = s.record(&c, 0xF);
    qxviReconstructLumaInter8x8_H264High_32s16u_IP1R(&r);
  });
  const auto inter8x8Separate = onScene([](Scene& s) {
    for (int b = 0; b < 4; ++b) {
      uint16_t* blk = s.mb16() + off8x8(b);
      qxviQuantInvLuma8x8_H264_32s_C1I(s.c32 + 64 * b, kQp10 / 6, s.scales);
      qxviTransformInvAddPredLuma8x8_H264_32s16u_C1R(blk, 2 * kStep, s.c32 + 64 * b, blk, 2 * kStep, kDepth);
    }
  });
  std::vector<qxvbench::Peer> intraPeers, inter4Peers, inter8Peers;
#if QXVMD_BENCH_PEERS
  intraPeers = {{"ffmpeg-ssse3", ffIntra8x8<uint8_t>(ff().simd8, ff_h264_idct8_add_8_sse2)},
                {"ffmpeg-c", ffIntra8x8<uint8_t>(ff().c8, ff_h264_idct8_add_8_c)}};
  const auto ffInter = [](bool eight, void (*k)(uint8_t*, int16_t*, int)) {
    return onScene([eight, k](Scene& s) {
      for (int i = 0; i < (eight ? 4 : 16); ++i)
        k(reinterpret_cast<uint8_t*>(s.mb16() + (eight ? off8x8(i) : off4x4(i))),
          reinterpret_cast<int16_t*>(s.c32 + (eight ? 64 : 16) * i), 2 * kStep);
    });
  };
  inter4Peers = {{"ffmpeg-sse2", ffInter(false, ff_h264_idct_add_10_sse2)},
                 {"ffmpeg-c", ffInter(false, ff_h264_idct_add_10_c)}};
  inter8Peers = {{"ffmpeg-sse2", ffInter(true, ff_h264_idct8_add_10_sse2)},
                 {"ffmpeg-c", ffInter(true, ff_h264_idct8_add_10_c)}};
#endif
  inter4Peers.insert(inter4Peers.begin(), {"separate-calls", inter4x4Separate});
  inter8Peers.insert(inter8Peers.begin(), {"separate-calls", inter8x8Separate});
  return {{"ReconstructLumaIntra8x8MB", intra8x8, {}, intraPeers},
          {"ReconstructLumaIntraHalf8x8MB", intraHalf8x8, {}},
          {"ReconstructLumaInter4x4High/10bit", inter4x4, {}, inter4Peers},
          {"ReconstructLumaInter8x8High/10bit", inter8x8, {}, inter8Peers}};
}

const int registered = qxvbench::family("H.264 High-depth and Intra8x8 reconstruction per macroblock", entries());

}  // namespace
