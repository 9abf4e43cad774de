// AVS residual road: the dequantise-transform-add paths, the forward
// transform with quantisation, the intra predictors and the coefficient
// decoders, SSSE3 (or live) kernel against scalar twin.
// Peers:
// - DequantTransformAdd{DC,Sparse,Full}/peer-ffmpeg-{c,sse2}-no-dequant:
//   FFmpeg's cavs_idct8_add (C, natural input; SSE2, transposed input) on
//   the same blocks already dequantised: they do no dequantisation.
// The predictors and the VLC decoders of FFmpeg's AVS decoder are static,
// and there is no AVS encoder to compare the forward path with: no peers.
// At start-up the peers run once on blocks at QP 0 (where our dequantised
// value is exactly 2c) and a line per peer says how many blocks differ.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "avs/dequant_transform.h"
#include "avs/intra_predict.h"
#include "avs/transform_quant.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/registry.h"

namespace {

constexpr int kBlocks = 32;
constexpr uint32_t kQP = 0;

struct Data {
  alignas(16) int16_t coef[3][kBlocks][64];   // DC-only, sparse, full levels
  alignas(16) int16_t deq[3][kBlocks][64];    // dequantised at QP 0 (2c)
  alignas(16) int16_t deqT[3][kBlocks][64];   // transposed
  alignas(16) int16_t resid[kBlocks][64];
  alignas(16) uint8_t plane[kBlocks][24 * 24];
  Data() {
    std::mt19937 gen(45);
    std::uniform_int_distribution<int> c(-60, 60), r(-255, 255), s(0, 255);
    std::memset(coef, 0, sizeof coef);
    for (int b = 0; b < kBlocks; ++b) {
      coef[0][b][0] = static_cast<int16_t>(c(gen));
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4 - y; ++x) coef[1][b][8 * y + x] = static_cast<int16_t>(c(gen));
      for (int i = 0; i < 64; ++i) coef[2][b][i] = static_cast<int16_t>(c(gen) / (1 + i / 8));
      for (int i = 0; i < 64; ++i) resid[b][i] = static_cast<int16_t>(r(gen));
      for (int i = 0; i < 24 * 24; ++i) plane[b][i] = static_cast<uint8_t>(s(gen));
    }
    for (int p = 0; p < 3; ++p)
      for (int b = 0; b < kBlocks; ++b)
        for (int i = 0; i < 64; ++i) {
          deq[p][b][i] = static_cast<int16_t>(2 * coef[p][b][i]);
          deqT[p][b][8 * (i % 8) + i / 8] = deq[p][b][i];
        }
  }
};
const Data& data() {
  static const Data d;
  return d;
}

struct Work {
  alignas(16) int16_t block[64];
  alignas(16) uint8_t pixels[8 * 8];
  alignas(16) uint8_t plane[24 * 24];
  uint32_t count;
};

template <class F>
qxvbench::Runner onWork(F f) {
  return qxvbench::cycle([f, w = std::make_shared<Work>()](unsigned i) mutable { f(*w, i % kBlocks); });
}

qxvbench::Runner ours(ownDequantTransformAddAVSKernel* k, int path) {
  const ownAvsScaleShift q = DequantScaleShift_AVS[kQP];
  return onWork([k, path, q](Work& w, unsigned i) {
    std::memcpy(w.block, data().coef[path][i], sizeof w.block);
    k(w.pixels, 8, w.block, q.scale, q.shift);
  });
}

#if QXVMD_BENCH_PEERS
const FFCAVSDSPContext& ffmpeg(bool simd) {
  static const std::array<FFCAVSDSPContext, 2> c = [] {
    alignas(64) static unsigned char dummy[8192] = {};
    FFCAVSDSPContext ctx[2]{};
    av_force_cpu_flags(0);
    ff_cavsdsp_init(&ctx[0], dummy);
    av_force_cpu_flags(-1);
    ff_cavsdsp_init(&ctx[1], dummy);
    return std::to_array(ctx);
  }();
  return c[simd];
}

qxvbench::Runner peer(bool simd, int path) {
  return onWork([simd, path](Work& w, unsigned i) {
    const bool t = ffmpeg(simd).idct_perm != 0;
    std::memcpy(w.block, t ? data().deqT[path][i] : data().deq[path][i], sizeof w.block);
    ffmpeg(simd).cavs_idct8_add(w.pixels, w.block, 8);
  });
}

void crossCheck() {
  for (const bool simd : {false, true}) {
    int differ = 0;
    for (int p = 0; p < 3; ++p)
      for (int b = 0; b < kBlocks; ++b) {
        alignas(16) uint8_t a[64], z[64];
        alignas(16) int16_t blk[64];
        for (int i = 0; i < 64; ++i) a[i] = z[i] = data().plane[b][i];
        ownqxviDequantTransformAdd8x8_AVS(data().coef[p][b], a, 8, 64, kQP);
        std::memcpy(blk, ffmpeg(simd).idct_perm ? data().deqT[p][b] : data().deq[p][b], sizeof blk);
        ffmpeg(simd).cavs_idct8_add(z, blk, 8);
        differ += std::memcmp(a, z, 64) != 0;
      }
    std::fprintf(stderr, "AVS recon bench: ffmpeg-%s cavs_idct8_add: %d of %d blocks differ from ours\n",
                 simd ? "sse2" : "c", differ, 3 * kBlocks);
  }
}
#endif

std::vector<qxvbench::Entry> entries() {
#if QXVMD_BENCH_PEERS
  crossCheck();
#endif
  std::vector<qxvbench::Entry> e;
  const char* const names[3] = {"DequantTransformAddDC", "DequantTransformAddSparse", "DequantTransformAddFull"};
  for (int p = 0; p < 3; ++p) {
    qxvbench::Entry entry{names[p], ours(DequantTransformAddTable_AVS[p], p),
                          ours(DequantTransformAddTable_AVS_scalar[p], p)};
#if QXVMD_BENCH_PEERS
    entry.peers.push_back({"ffmpeg-c-no-dequant", peer(false, p)});
    entry.peers.push_back({"ffmpeg-sse2-no-dequant", peer(true, p)});
#endif
    e.push_back(std::move(entry));
  }
  auto tq = [](ownTransformQuant8x8FwdAVSKernel* k) {
    return onWork([k](Work& w, unsigned i) { k(data().resid[i], w.block, &w.count, 20, 1); });
  };
  e.push_back({"TransformQuant8x8Fwd", tq(ownqxviTransformQuant8x8Fwd_AVS), tq(ownqxviTransformQuant8x8Fwd_AVS_scalar)});
  const char* const pred[5] = {"PredictIntra8x8Vertical", "PredictIntra8x8Horizontal", "PredictIntra8x8DC",
                               "PredictIntra8x8DownLeft", "PredictIntra8x8DownRight"};
  for (int m = 0; m < 5; ++m) {
    auto run = [](ownPredictIntra8x8AVSKernel* k) {
      return onWork([k](Work& w, unsigned i) {
        std::memcpy(w.plane, data().plane[i], sizeof w.plane);
        k(w.plane + 24 + 1, 24, 0);
      });
    };
    e.push_back({pred[m], run(IntraPredictTableLuma_AVS[m]), run(IntraPredictTableLuma_AVS_scalar[m])});
  }
  return e;
}

const int kRegistered = qxvbench::family("AVS residual road", entries());

}  // namespace
