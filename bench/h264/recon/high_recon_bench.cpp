// H.264 Intra8x8 (8-bit) and High-depth macroblock reconstruction: each
// export per macroblock beside the composition of the library's separate
// calls that it replaces, where the library has them, and beside FFmpeg's
// kernels of the same meaning (its 8x8 intra predictor with filtering and
// its inverse transforms at 8 and 10 bits; FFmpeg dequantises while
// parsing, so its figures leave the dequantisation out, and the
// "/same-work" rows add it back on its side). Every block
// coded, levels of realistic size, QP 28 (8-bit) or 40 (10-bit), all
// neighbours available, DC prediction. The entries write residuals over the
// coefficients (scratch by contract), so the rows that read levels restore
// the first kLevels of each kind before every call (the same copy on every
// side of a row): every iteration sees the levels of realistic size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "h264/recon/high_intra_pred.h"
#include "h264/recon/high_residual.h"
#include "h264/recon/recon_blocks.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/peers.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

constexpr int kStep = 64;  // samples
constexpr int kQp8 = 28, kQp10 = 40, kDepth = 10;
// Levels that a row reads at most (the 4:2:2 chroma pair: 2 x (8 + 8 x 16)).
constexpr int kLevels = 288;

// The samples in a private copy of the planes (support/planes.h); levels
// and scales from their own seed.
struct Scene {
  Scene() {
    qxvbench::Lcg g(91);
    const auto next = [&] { return g.next() >> 16; };
    for (int i = 0; i < 16 * 64; ++i) {
      const int v = next() % 4 == 0 ? static_cast<int>(next() % 25) - 12 : 0;
      c16[i] = static_cast<int16_t>(v);
      c32[i] = v;
    }
    std::copy(c16, c16 + kLevels, init16);
    std::copy(c32, c32 + kLevels, init32);
    for (int16_t& s : scales) s = static_cast<int16_t>(16 * (10 + next() % 10));
    for (uint16_t& s : uscales) s = static_cast<uint16_t>(16 * (10 + next() % 10));
  }
  qxvbench::PlaneSet planes;
  alignas(16) int16_t c16[16 * 64];
  alignas(16) int32_t c32[16 * 64];
  alignas(16) int16_t scales[64];
  alignas(16) uint16_t uscales[64];
  alignas(16) int16_t init16[kLevels];
  alignas(16) int32_t init32[kLevels];
  void restore() {
    std::memcpy(c16, init16, sizeof init16);
    std::memcpy(c32, init32, sizeof init32);
  }
  uint8_t* mb8() { return planes.src[0] + 16 * kStep + 16; }
  uint16_t* mb16() { return planes.src16[0] + 16 * kStep + 16; }
  uint8_t* cr8() { return planes.src[0] + 16 * kStep + 40; }  // the second chroma plane, beside the first
  uint16_t* cr16() { return planes.src16[0] + 16 * kStep + 40; }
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

// The same, the levels restored before each call.
template <class F>
qxvbench::Runner onLevels(F f) {
  return onScene([f](Scene& s) {
    s.restore();
    f(s);
  });
}

// Position of 4x4 block k (decoding order) or 8x8 block b in a macroblock.
int off4x4(int k) { return (8 * (k / 8) + 4 * ((k / 2) % 2)) * kStep + 8 * ((k / 4) % 2) + 4 * (k % 2); }
int off8x8(int b) { return 8 * (b >> 1) * kStep + 8 * (b & 1); }

// The dequantisation that FFmpeg's decoder does while it parses a block,
// (level * scale + 32) >> 6 per coefficient (its scales carry the QP shift),
// over the n coefficients of one block: beside its transform, the same work
// as our dequantising kernels (the "same-work" rows). FFmpeg's transforms
// clear the block; the rows restore the levels before every call.
// The 8-bit rows hold the levels and results in 16 bits, as FFmpeg does.
template <class C>
void ffDequant(C* c, const uint16_t* scale, int n) {
  for (int i = 0; i < n; ++i) c[i] = static_cast<C>((c[i] * int32_t{scale[i]} + 32) >> 6);
}

#if QXVMD_BENCH_PEERS
// Four 8x8 blocks: FFmpeg's filtered DC predictor (slot 2) with the upper-left
// and upper-right samples available, then its inverse transform add.
// With `dequant`, each block is first dequantised as FFmpeg's parser does
// (the same-work rows).
template <class P>
qxvbench::Runner ffIntra8x8(const FFH264PredContext& ctx, void (*idct8)(uint8_t*, int16_t*, int),
                            bool dequant = false) {
  auto* pred = ctx.pred8x8l[2];
  return onLevels([pred, idct8, dequant](Scene& s) {
    for (int b = 0; b < 4; ++b) {
      P* blk = (sizeof(P) == 1 ? reinterpret_cast<P*>(s.mb8()) : reinterpret_cast<P*>(s.mb16())) + off8x8(b);
      pred(reinterpret_cast<uint8_t*>(blk), 1, b != 3, kStep * static_cast<int>(sizeof(P)));
      if (dequant && sizeof(P) == 1) ffDequant(s.c16 + 64 * b, s.uscales, 64);
      if (dequant && sizeof(P) == 2) ffDequant(s.c32 + 64 * b, s.uscales, 64);
      int16_t* c = sizeof(P) == 1 ? s.c16 + 64 * b : reinterpret_cast<int16_t*>(s.c32 + 64 * b);
      idct8(reinterpret_cast<uint8_t*>(blk), c, kStep * static_cast<int>(sizeof(P)));
    }
  });
}
#endif

std::vector<qxvbench::Entry> entries() {
  static const uint32_t kModes[4] = {2, 2, 2, 2};
  const auto intra8x8 = onLevels([](Scene& s) {
    int16_t* c = s.c16;
    qxviReconstructLumaIntra8x8MB_H264_16s8u_C1R(&c, s.mb8(), kStep, kModes, 0xF, kQp8, 0, s.scales, 0);
  });
  const auto intraHalf8x8 = onLevels([](Scene& s) {
    int16_t* c = s.c16;
    qxviReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(&c, s.mb8(), kStep, kModes, 0x3, kQp8, 0, s.scales, 0);
  });
  const auto inter4x4 = onLevels([](Scene& s) {
    int32_t* c;
    const qxvH264HighReconstructParams r = s.record(&c, 0x1FFFE);
    qxviReconstructLumaInter4x4_H264High_32s16u_IP1R(&r);
  });
  const auto inter4x4Separate = onLevels([](Scene& s) {
    for (int k = 0; k < 16; ++k) {
      uint16_t* b = s.mb16() + off4x4(k);
      qxviTransformQuantInvAddPred4x4_H264_32s_C1IR(b, 2 * kStep, s.c32 + 16 * k, nullptr, b, 2 * kStep, kQp10, 1,
                                                    kDepth, s.uscales);
    }
  });
  const auto inter8x8 = onLevels([](Scene& s) {
    int32_t* c;
    const qxvH264HighReconstructParams r = s.record(&c, 0xF);
    qxviReconstructLumaInter8x8_H264High_32s16u_IP1R(&r);
  });
  const auto inter8x8Separate = onLevels([](Scene& s) {
    for (int b = 0; b < 4; ++b) {
      uint16_t* blk = s.mb16() + off8x8(b);
      qxviQuantInvLuma8x8_H264_32s_C1I(s.c32 + 64 * b, kQp10 / 6, s.scales);
      qxviTransformInvAddPredLuma8x8_H264_32s16u_C1R(blk, 2 * kStep, s.c32 + 64 * b, blk, 2 * kStep, kDepth);
    }
  });
  std::vector<qxvbench::Peer> intraPeers, intraSame, inter4Peers, inter8Peers, inter4Same, inter8Same;
#if QXVMD_BENCH_PEERS
  intraPeers = {{"ffmpeg-ssse3", ffIntra8x8<uint8_t>(qxvbench::ffmpegPred(8, true), ff_h264_idct8_add_8_sse2)},
                {"ffmpeg-c", ffIntra8x8<uint8_t>(qxvbench::ffmpegPred(8, false), ff_h264_idct8_add_8_c)}};
  intraSame = {{"ffmpeg-ssse3+dequant",
                ffIntra8x8<uint8_t>(qxvbench::ffmpegPred(8, true), ff_h264_idct8_add_8_sse2, true)}};
  const auto ffInter = [](bool eight, void (*k)(uint8_t*, int16_t*, int)) {
    return onLevels([eight, k](Scene& s) {
      for (int i = 0; i < (eight ? 4 : 16); ++i)
        k(reinterpret_cast<uint8_t*>(s.mb16() + (eight ? off8x8(i) : off4x4(i))),
          reinterpret_cast<int16_t*>(s.c32 + (eight ? 64 : 16) * i), 2 * kStep);
    });
  };
  const auto ffInterDequant = [](bool eight, void (*k)(uint8_t*, int16_t*, int)) {
    return onLevels([eight, k](Scene& s) {
      for (int i = 0; i < (eight ? 4 : 16); ++i) {
        int32_t* c = s.c32 + (eight ? 64 : 16) * i;
        ffDequant(c, s.uscales, eight ? 64 : 16);
        k(reinterpret_cast<uint8_t*>(s.mb16() + (eight ? off8x8(i) : off4x4(i))), reinterpret_cast<int16_t*>(c),
          2 * kStep);
      }
    });
  };
  inter4Same = {{"ffmpeg-sse2+dequant", ffInterDequant(false, ff_h264_idct_add_10_sse2)}};
  inter8Same = {{"ffmpeg-sse2+dequant", ffInterDequant(true, ff_h264_idct8_add_10_sse2)}};
  inter4Peers = {{"ffmpeg-sse2", ffInter(false, ff_h264_idct_add_10_sse2)},
                 {"ffmpeg-c", ffInter(false, ff_h264_idct_add_10_c)}};
  inter8Peers = {{"ffmpeg-sse2", ffInter(true, ff_h264_idct8_add_10_sse2)},
                 {"ffmpeg-c", ffInter(true, ff_h264_idct8_add_10_c)}};
#endif
  inter4Peers.insert(inter4Peers.begin(), {"separate-calls", inter4x4Separate});
  inter8Peers.insert(inter8Peers.begin(), {"separate-calls", inter8x8Separate});
  return {{"ReconstructLumaIntra8x8MB", intra8x8, {}, intraPeers},
          {"ReconstructLumaIntra8x8MB/same-work", intra8x8, {}, intraSame},
          {"ReconstructLumaIntraHalf8x8MB", intraHalf8x8, {}},
          {"ReconstructLumaInter4x4High/10bit", inter4x4, {}, inter4Peers},
          {"ReconstructLumaInter4x4High/10bit/same-work", inter4x4, {}, inter4Same},
          {"ReconstructLumaInter8x8High/10bit", inter8x8, {}, inter8Peers},
          {"ReconstructLumaInter8x8High/10bit/same-work", inter8x8, {}, inter8Same}};
}

// High intra luma and chroma per macroblock (10 bits; the 4:2:2 16s8u
// form at 8 bits).
std::vector<qxvbench::Entry> intraAndChroma() {
  static const uint32_t kModes[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  const auto luma = [](int which) {
    return onLevels([which](Scene& s) {
      int32_t* c;
      if (which == 0) {
        const qxvH264HighReconstructParams r = s.record(&c, 0x1FFFE);
        qxviReconstructLumaIntra4x4_H264High_32s16u_IP1R(&r, kModes, 0);
      } else if (which == 1) {
        const qxvH264HighReconstructParams r = s.record(&c, 0xF);
        qxviReconstructLumaIntra8x8_H264High_32s16u_IP1R(&r, kModes, 0);
      } else {
        const qxvH264HighReconstructParams r = s.record(&c, 0x1FFFF);
        qxviReconstructLumaIntra16x16_H264High_32s16u_IP1R(&r, 3, 0);
      }
    });
  };
  // Chroma: Cb and Cr side by side, one shared cursor, every block coded.
  const auto chroma = [](bool is422, bool deep, bool intraMode) {
    return onLevels([=](Scene& s) {
      int32_t* c = s.c32;
      int16_t* c16 = s.c16;
      qxv32s** cursor = deep ? &c : reinterpret_cast<qxv32s**>(&c16);
      const uint32_t cbp = is422 ? 0x1FF : 0x1F;
      qxvH264HighReconstructParams cb{cursor, deep ? s.mb16() : reinterpret_cast<qxv16u*>(s.mb8()), kStep, cbp,
                                      deep ? kQp10 - 12 : kQp8, s.scales, 0, deep ? 10u : 8u};
      qxvH264HighReconstructParams cr = cb;
      cr.plane = deep ? s.cr16() : reinterpret_cast<qxv16u*>(s.cr8());
      qxvH264HighReconstructChromaPair pair = {&cb, &cr};
      if (!is422)
        intraMode ? qxviReconstructChromaIntra4x4_H264High_32s16u_IP2R(&pair, 3, 0)
                  : qxviReconstructChromaInter4x4_H264High_32s16u_IP2R(&pair);
      else if (deep)
        intraMode ? qxviReconstructChroma422Intra4x4_H264High_32s16u_IP2R(&pair, 3, 0, 208, 208)
                  : qxviReconstructChroma422Inter4x4_H264High_32s16u_IP2R(&pair, 208, 208);
      else
        intraMode ? qxviReconstructChroma422Intra4x4_H264High_16s8u_IP2R(&pair, 3, 0, 208, 208)
                  : qxviReconstructChroma422Inter4x4_H264High_16s8u_IP2R(&pair, 208, 208);
    });
  };
  // The library's separate calls of the 4:2:0 inter entry: each DC block,
  // then each block with its DC.
  const auto chromaSeparate = onLevels([](Scene& s) {
    uint16_t* planes[2] = {s.mb16(), s.cr16()};
    for (int p = 0; p < 2; ++p) qxviTransformQuantInvChromaDC2x2_H264_32s_C1I(s.c32 + 4 * p, kQp10 - 12, s.scales);
    for (int p = 0; p < 2; ++p)
      for (int k = 0; k < 4; ++k) {
        uint16_t* b = planes[p] + 4 * (k >> 1) * kStep + 4 * (k & 1);
        qxviTransformQuantInvAddPred4x4_H264_32s_C1IR(b, 2 * kStep, s.c32 + 8 + 16 * (4 * p + k), s.c32 + 4 * p + k, b,
                                                      2 * kStep, kQp10 - 12, 1, kDepth, s.uscales);
      }
  });
  std::vector<qxvbench::Peer> p4, p8, p16, pc, pc422, p4Same, p8Same, pcSame, pc422Same;
  pc.push_back({"separate-calls", chromaSeparate});
#if QXVMD_BENCH_PEERS
  // FFmpeg per block: its predictor, then its inverse transform add.
  const auto ff4 = [](const FFH264PredContext& ctx, void (*idct)(uint8_t*, int16_t*, int), bool dequant = false) {
    auto* pred = ctx.pred4x4[2];
    return onLevels([pred, idct, dequant](Scene& s) {
      for (int k = 0; k < 16; ++k) {
        uint8_t* b = reinterpret_cast<uint8_t*>(s.mb16() + off4x4(k));
        pred(b, b - 2 * kStep + 8, 2 * kStep);
        if (dequant) ffDequant(s.c32 + 16 * k, s.uscales, 16);
        idct(b, reinterpret_cast<int16_t*>(s.c32 + 16 * k), 2 * kStep);
      }
    });
  };
  p4 = {{"ffmpeg-sse2", ff4(qxvbench::ffmpegPred(10, true), ff_h264_idct_add_10_sse2)},
        {"ffmpeg-c", ff4(qxvbench::ffmpegPred(10, false), ff_h264_idct_add_10_c)}};
  p4Same = {{"ffmpeg-sse2+dequant", ff4(qxvbench::ffmpegPred(10, true), ff_h264_idct_add_10_sse2, true)}};
  p8Same = {{"ffmpeg-sse2+dequant",
             ffIntra8x8<uint16_t>(qxvbench::ffmpegPred(10, true), ff_h264_idct8_add_10_sse2, true)}};
  p8 = {{"ffmpeg-sse2", ffIntra8x8<uint16_t>(qxvbench::ffmpegPred(10, true), ff_h264_idct8_add_10_sse2)},
        {"ffmpeg-c", ffIntra8x8<uint16_t>(qxvbench::ffmpegPred(10, false), ff_h264_idct8_add_10_c)}};
  const auto ff16 = [](const FFH264PredContext& ctx, void (*idct)(uint8_t*, int16_t*, int)) {
    auto* pred = ctx.pred16x16[3];
    return onLevels([pred, idct](Scene& s) {
      pred(reinterpret_cast<uint8_t*>(s.mb16()), 2 * kStep);
      ff_h264_luma_dc_dequant_idct_10_c(reinterpret_cast<int16_t*>(s.c32 + 16), reinterpret_cast<int16_t*>(s.c32), 40);
      for (int k = 0; k < 16; ++k)
        idct(reinterpret_cast<uint8_t*>(s.mb16() + off4x4(k)), reinterpret_cast<int16_t*>(s.c32 + 16 + 16 * k),
             2 * kStep);
    });
  };
  p16 = {{"ffmpeg-sse2", ff16(qxvbench::ffmpegPred(10, true), ff_h264_idct_add_10_sse2)},
         {"ffmpeg-c", ff16(qxvbench::ffmpegPred(10, false), ff_h264_idct_add_10_c)}};
  // With `dequant`, each block's levels are first dequantised as FFmpeg's
  // parser does (the same-work rows; its DC transform then writes the DC).
  const auto ffChroma = [](bool is422, void (*idct)(uint8_t*, int16_t*, int), bool dequant = false) {
    return onLevels([is422, idct, dequant](Scene& s) {
      uint16_t* planes[2] = {s.mb16(), s.cr16()};
      const int n = is422 ? 8 : 4;
      for (int p = 0; p < 2; ++p) {
        if (dequant)
          for (int k = 0; k < n; ++k) ffDequant(s.c32 + 16 * (n * p + k), s.uscales, 16);
        int16_t* dc = reinterpret_cast<int16_t*>(s.c32 + 16 * n * p);
        is422 ? ff_h264_chroma422_dc_dequant_idct_10_c(dc, 40) : ff_h264_chroma_dc_dequant_idct_10_c(dc, 40);
        for (int k = 0; k < n; ++k)
          idct(reinterpret_cast<uint8_t*>(planes[p] + 4 * (k >> 1) * kStep + 4 * (k & 1)),
               reinterpret_cast<int16_t*>(s.c32 + 16 * (n * p + k)), 2 * kStep);
      }
    });
  };
  pc.push_back({"ffmpeg-sse2", ffChroma(false, ff_h264_idct_add_10_sse2)});
  pc.push_back({"ffmpeg-c", ffChroma(false, ff_h264_idct_add_10_c)});
  pc422 = {{"ffmpeg-sse2", ffChroma(true, ff_h264_idct_add_10_sse2)},
           {"ffmpeg-c", ffChroma(true, ff_h264_idct_add_10_c)}};
  pcSame = {{"ffmpeg-sse2+dequant", ffChroma(false, ff_h264_idct_add_10_sse2, true)}};
  pc422Same = {{"ffmpeg-sse2+dequant", ffChroma(true, ff_h264_idct_add_10_sse2, true)}};
#endif
  // The residual kernels alone over a macroblock's 16 4x4 or 4 8x8 blocks.
  const auto residual4x4 = [](ownHighResidual4x4Kernel* k) {
    return onLevels([k](Scene& s) {
      for (int b = 0; b < 16; ++b)
        k(s.mb16() + off4x4(b), kStep, s.c32 + 16 * b, nullptr, s.scales, kQp10 / 6, (1 << kDepth) - 1);
    });
  };
  const auto residual8x8 = [](ownHighResidual8x8Kernel* k) {
    return onLevels([k](Scene& s) {
      for (int b = 0; b < 4; ++b)
        k(s.mb16() + off8x8(b), kStep, s.c32 + 64 * b, s.scales, kQp10 / 6, (1 << kDepth) - 1);
    });
  };
  const auto residual16s8u = [](ownHighResidual4x4_16s8uKernel* k) {
    return onLevels([k](Scene& s) {
      for (int b = 0; b < 16; ++b) k(s.mb8() + off4x4(b), kStep, s.c16 + 16 * b, nullptr, s.scales, kQp8 / 6);
    });
  };
  const auto addDC = [](ownHighAddDC4x4Kernel* k) {
    return onScene([k](Scene& s) {
      for (int b = 0; b < 16; ++b) k(s.mb16() + off4x4(b), kStep, 700 - 90 * b, (1 << kDepth) - 1);
    });
  };
  const auto plane = [](ownHighIntraPred16x16Kernel* k) {
    return onScene([k](Scene& s) { k(s.mb16(), kStep, (1 << kDepth) - 1); });
  };
  std::vector<qxvbench::Peer> pr4, pr8, pplane, pr4Same, pr8Same;
#if QXVMD_BENCH_PEERS
  const auto ffResidual = [](bool eight, void (*idct)(uint8_t*, int16_t*, int)) {
    return onLevels([eight, idct](Scene& s) {
      for (int b = 0; b < (eight ? 4 : 16); ++b)
        idct(reinterpret_cast<uint8_t*>(s.mb16() + (eight ? off8x8(b) : off4x4(b))),
             reinterpret_cast<int16_t*>(s.c32 + (eight ? 64 : 16) * b), 2 * kStep);
    });
  };
  const auto ffResidualDequant = [](bool eight, void (*idct)(uint8_t*, int16_t*, int)) {
    return onLevels([eight, idct](Scene& s) {
      for (int b = 0; b < (eight ? 4 : 16); ++b) {
        int32_t* c = s.c32 + (eight ? 64 : 16) * b;
        ffDequant(c, s.uscales, eight ? 64 : 16);
        idct(reinterpret_cast<uint8_t*>(s.mb16() + (eight ? off8x8(b) : off4x4(b))), reinterpret_cast<int16_t*>(c),
             2 * kStep);
      }
    });
  };
  pr4Same = {{"ffmpeg-sse2+dequant", ffResidualDequant(false, ff_h264_idct_add_10_sse2)}};
  pr8Same = {{"ffmpeg-sse2+dequant", ffResidualDequant(true, ff_h264_idct8_add_10_sse2)}};
  pr4 = {{"ffmpeg-sse2", ffResidual(false, ff_h264_idct_add_10_sse2)},
         {"ffmpeg-c", ffResidual(false, ff_h264_idct_add_10_c)}};
  // "best": what FFmpeg's initialisation selects at 10 bits with SIMD
  // allowed.
  const auto ffPlane = [](const FFH264PredContext& ctx) {
    auto* pred = ctx.pred16x16[3];
    return onScene([pred](Scene& s) { pred(reinterpret_cast<uint8_t*>(s.mb16()), 2 * kStep); });
  };
  pplane = {{"ffmpeg-best", ffPlane(qxvbench::ffmpegPred(10, true))},
            {"ffmpeg-c", ffPlane(qxvbench::ffmpegPred(10, false))}};
  pr8 = {{"ffmpeg-sse2", ffResidual(true, ff_h264_idct8_add_10_sse2)},
         {"ffmpeg-c", ffResidual(true, ff_h264_idct8_add_10_c)}};
#endif
  return {{"Residual4x4High/10bit/MB", residual4x4(ownqxviReconResidual4x4High_32s16u),
           residual4x4(ownqxviReconResidual4x4High_32s16u_scalar), pr4},
          {"Residual4x4High/10bit/MB/same-work", residual4x4(ownqxviReconResidual4x4High_32s16u), {}, pr4Same},
          {"Residual4x4High/16s8u/MB", residual16s8u(ownqxviReconResidual4x4High_16s8u),
           residual16s8u(ownqxviReconResidual4x4High_16s8u_scalar)},
          {"AddDC4x4High/10bit/MB", addDC(ownqxviReconAddDC4x4High_16u), addDC(ownqxviReconAddDC4x4High_16u_scalar)},
          {"Residual8x8High/10bit/MB", residual8x8(ownqxviReconResidual8x8High_32s16u),
           residual8x8(ownqxviReconResidual8x8High_32s16u_scalar), pr8},
          {"Residual8x8High/10bit/MB/same-work", residual8x8(ownqxviReconResidual8x8High_32s16u), {}, pr8Same},
          {"PredictIntra16x16PlaneHigh/10bit", plane(ownqxviPredictIntra16x16PlaneHigh_16u),
           plane(ownqxviPredictIntra16x16PlaneHigh_16u_scalar), pplane},
          {"ReconstructLumaIntra4x4High/10bit", luma(0), {}, p4},
          {"ReconstructLumaIntra4x4High/10bit/same-work", luma(0), {}, p4Same},
          {"ReconstructLumaIntra8x8High/10bit", luma(1), {}, p8},
          {"ReconstructLumaIntra8x8High/10bit/same-work", luma(1), {}, p8Same},
          {"ReconstructLumaIntra16x16High/10bit", luma(2), {}, p16},
          {"ReconstructChromaInter4x4High/10bit", chroma(false, true, false), {}, pc},
          {"ReconstructChromaInter4x4High/10bit/same-work", chroma(false, true, false), {}, pcSame},
          {"ReconstructChromaIntra4x4High/10bit", chroma(false, true, true), {}},
          {"ReconstructChroma422Inter4x4High/10bit", chroma(true, true, false), {}, pc422},
          {"ReconstructChroma422Inter4x4High/10bit/same-work", chroma(true, true, false), {}, pc422Same},
          {"ReconstructChroma422Intra4x4High/10bit", chroma(true, true, true), {}},
          {"ReconstructChroma422Inter4x4High/16s8u", chroma(true, false, false), {}},
          {"ReconstructChroma422Intra4x4High/16s8u", chroma(true, false, true), {}}};
}

// The 16-bit 4x4 and Intra_8x8 predictors alone, every mode, all
// neighbours available, beside FFmpeg's 10-bit predictors of the same mode
// (its 8x8 ones with the filter, upper-left and upper-right available).
std::vector<qxvbench::Entry> predictors() {
  constexpr int32_t kAll = kH264AvailUpper | kH264AvailLeft | kH264AvailUpperLeft | kH264AvailUpperRight;
  static const char* const kNames[9] = {"V", "H", "DC", "DDL", "DDR", "VR", "HD", "VL", "HU"};
  std::vector<qxvbench::Entry> e;
  for (int mode = 0; mode < 9; ++mode) {
    const auto p4 = [mode](const ownHighIntraPred4x4Table& t) {
      return onScene([k = t[ownHighIntraSlot4x4(mode)]](Scene& s) { k(s.mb16(), kStep, kAll, (1 << kDepth) - 1); });
    };
    const auto p8 = [mode](const ownHighIntraPred8x8Table& t) {
      return onScene([k = t[ownHighIntraSlot8x8(mode)]](Scene& s) { k(s.mb16(), kStep, kAll, 1 << (kDepth - 1)); });
    };
    std::vector<qxvbench::Peer> f4, f8;
#if QXVMD_BENCH_PEERS
    const FFH264PredContext& ff = qxvbench::ffmpegPred(10, true);
    f4 = {{"ffmpeg-10bit", onScene([k = ff.pred4x4[mode]](Scene& s) {
             uint8_t* b = reinterpret_cast<uint8_t*>(s.mb16());
             k(b, b - 2 * kStep + 8, 2 * kStep);
           })}};
    f8 = {{"ffmpeg-10bit", onScene([k = ff.pred8x8l[mode]](Scene& s) {
             k(reinterpret_cast<uint8_t*>(s.mb16()), 1, 1, 2 * kStep);
           })}};
#endif
    e.push_back({std::string("PredictIntra4x4High/10bit/") + kNames[mode], p4(HighIntraPredict4x4Table),
                 p4(HighIntraPredict4x4Table_scalar), f4});
    e.push_back({std::string("PredictIntra8x8High/10bit/") + kNames[mode], p8(HighIntraPredict8x8Table),
                 p8(HighIntraPredict8x8Table_scalar), f8});
  }
  return e;
}

// The 16-bit 16x16 vertical, horizontal and DC predictors and the chroma
// predictors of one 8 x 8 (4:2:0) or 8 x 16 (4:2:2) plane alone, every
// neighbour available, beside FFmpeg's 10-bit predictors of the same mode
// (its 16x16 and chroma tables are indexed DC, horizontal, vertical, plane).
#if QXVMD_BENCH_PEERS
// FFmpeg's 10-bit predictors for 4:2:2 (its chroma slots then predict 8 x 16),
// SIMD up to SSSE3.
const FFH264PredContext& ffmpegPred422() {
  static const FFH264PredContext ctx = [] {
    FFH264PredContext c{};
    av_force_cpu_flags(FF_CPU_FLAGS_UP_TO_SSSE3);
    ff_h264_pred_init(&c, FF_CODEC_ID_H264, kDepth, 2);
    av_force_cpu_flags(-1);
    return c;
  }();
  return ctx;
}
#endif

std::vector<qxvbench::Entry> predictors16x16AndChroma() {
  constexpr int32_t maxSample = (1 << kDepth) - 1;
  std::vector<qxvbench::Entry> e;
  static const char* const k16[3] = {"V", "H", "DC"};
  static const int kFF16[3] = {2, 1, 0};  // FFmpeg's slot of our mode
  for (int mode = 0; mode < 3; ++mode) {
    const auto run = [mode](const ownHighIntraPred16x16Table& t) {
      return onScene([k = t[ownHighIntraSlot16x16(mode)]](Scene& s) {
        k(s.mb16(), kStep, kH264AvailUpper | kH264AvailLeft, maxSample);
      });
    };
    std::vector<qxvbench::Peer> ff;
#if QXVMD_BENCH_PEERS
    ff = {{"ffmpeg-10bit", onScene([k = qxvbench::ffmpegPred(10, true).pred16x16[kFF16[mode]]](Scene& s) {
             k(reinterpret_cast<uint8_t*>(s.mb16()), 2 * kStep);
           })}};
#endif
    e.push_back({std::string("PredictIntra16x16High/10bit/") + k16[mode], run(HighIntraPredict16x16Table),
                 run(HighIntraPredict16x16Table_scalar), ff});
  }
  static const char* const kChroma[4] = {"DC", "H", "V", "P"};
  for (int h : {8, 16})
    for (int mode = 0; mode < 4; ++mode) {
      const ownChromaAvail all{true, true, h == 8 ? 3u : 15u};
      const auto run = [=](const ownHighIntraPredChromaTable& t) {
        return onScene([k = t[ownHighIntraSlotChroma(mode, h)], all](Scene& s) { k(s.mb16(), kStep, all, maxSample); });
      };
      std::vector<qxvbench::Peer> ff;
#if QXVMD_BENCH_PEERS
      const FFH264PredContext& ctx = h == 8 ? qxvbench::ffmpegPred(10, true) : ffmpegPred422();
      ff = {{"ffmpeg-10bit", onScene([k = ctx.pred8x8[mode]](Scene& s) {
               k(reinterpret_cast<uint8_t*>(s.mb16()), 2 * kStep);
             })}};
#endif
      e.push_back({std::string("PredictIntraChromaHigh/10bit/8x") + std::to_string(h) + "/" + kChroma[mode],
                   run(HighIntraPredictChromaTable), run(HighIntraPredictChromaTable_scalar), ff});
    }
  return e;
}

std::vector<qxvbench::Entry> all() {
  std::vector<qxvbench::Entry> e = entries();
  for (auto& i : intraAndChroma()) e.push_back(std::move(i));
  for (auto& i : predictors()) e.push_back(std::move(i));
  for (auto& i : predictors16x16AndChroma()) e.push_back(std::move(i));
  return e;
}

const int registered = qxvbench::family("H.264 High-depth and Intra8x8 reconstruction per macroblock", all());

}  // namespace
