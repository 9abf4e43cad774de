// H.264 8-bit macroblock reconstruction: the caller-level-scale residual
// kernels beside their scalar twins, and the luma inter reconstructions per
// macroblock beside the composition of single-block calls of the library
// that they replace. A macroblock with every block coded, levels of realistic
// size, QP 28, in a 64-byte-step plane. The kernels write residuals over the
// coefficients (scratch by contract); later iterations reuse them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "h264/recon/luma_residual.h"
#include "qxvmd.h"
#include "support/registry.h"

namespace {

constexpr int kStep = 64;
constexpr int kQp = 28;

struct Scene {
  Scene() {
    uint32_t x = 77;
    const auto next = [&] { return (x = x * 1103515245u + 12345u) >> 16; };
    for (uint8_t& p : px) p = static_cast<uint8_t>(next());
    for (int16_t& c : coeffs) c = static_cast<int16_t>(next() % 4 == 0 ? static_cast<int>(next() % 25) - 12 : 0);
    for (int16_t& s : scales) s = static_cast<int16_t>(16 * (10 + next() % 10));
  }
  alignas(64) uint8_t px[kStep * 48];
  alignas(16) int16_t coeffs[16 * 64];
  alignas(16) int16_t scales[64];
  uint8_t* mb() { return px + 16 * kStep + 16; }
};

// A runner over a fresh scene: f(scene, i) for i = 0, 1, 2, ...
template <class F>
qxvbench::Runner onScene(F f) {
  return [f](benchmark::State& state) {
    auto s = std::make_unique<Scene>();
    unsigned i = 0;
    for (auto _ : state) {
      f(*s, i++);
      benchmark::ClobberMemory();
    }
  };
}

// Block i % 16 (4x4) or i % 4 (8x8) of the macroblock and its coefficients,
// so that successive calls work on different blocks.
uint8_t* block4x4(Scene& s, unsigned i) { return s.mb() + 4 * ((i >> 2) & 3) * kStep + 4 * (i & 3); }
uint8_t* block8x8(Scene& s, unsigned i) { return s.mb() + 8 * ((i >> 1) & 1) * kStep + 8 * (i & 1); }

const ownDequantTriple_H264 k4 = ownTriple4x4_H264(kQp), k8 = ownTriple8x8_H264(kQp);

std::vector<qxvbench::Entry> residualKernels() {
  const auto levelScale4x4 = [](ownLevelScaleAdd4x4Kernel* k, int ac) {
    return onScene([k, ac](Scene& s, unsigned i) {
      const int16_t dc = 640;
      uint8_t* b = block4x4(s, i);
      k(b, s.coeffs + 16 * (i & 15), s.scales, ac ? nullptr : &dc, b, kStep, kStep, k4.round, k4.shift, k4.lshift, ac);
    });
  };
  const auto addDC = [](ownAddResidualDC4x4Kernel* k) {
    return onScene([k](Scene& s, unsigned i) {
      uint8_t* b = block4x4(s, i);
      k(b, s.coeffs + 16 * (i & 15), s.coeffs + 16 * (i & 15), b, kStep, kStep, 1);
    });
  };
  const auto add4x4 = [](ownAddResidual4x4Kernel* k) {
    return onScene([k](Scene& s, unsigned i) {
      uint8_t* b = block4x4(s, i);
      k(b, kStep, b, kStep, s.coeffs + 16 * (i & 15));
    });
  };
  const auto levelScale8x8 = [](ownLevelScaleAdd8x8Kernel* k) {
    return onScene([k](Scene& s, unsigned i) {
      k(block8x8(s, i), s.coeffs + 64 * (i & 3), s.scales, kStep, k8.round, k8.shift, k8.lshift);
    });
  };
  const auto add8x8 = [](ownAddResidual8x8Kernel* k) {
    return onScene([k](Scene& s, unsigned i) { k(block8x8(s, i), s.coeffs + 64 * (i & 3), kStep); });
  };
  return {
      {"DequantTransformAdd4x4LevelScale", levelScale4x4(ownqxviDequantTransformAdd4x4LevelScale_H264, 1),
       levelScale4x4(ownqxviDequantTransformAdd4x4LevelScale_H264_scalar, 1)},
      {"DequantTransformAdd4x4LevelScale/DC only", levelScale4x4(ownqxviDequantTransformAdd4x4LevelScale_H264, 0),
       levelScale4x4(ownqxviDequantTransformAdd4x4LevelScale_H264_scalar, 0)},
      {"AddResidual4x4DC", addDC(ownqxviAddResidual4x4DC_H264), addDC(ownqxviAddResidual4x4DC_H264_scalar)},
      {"AddResidual4x4", add4x4(ownqxviAddResidual4x4_H264), add4x4(ownqxviAddResidual4x4_H264_scalar)},
      {"DequantTransformAdd8x8LevelScale", levelScale8x8(ownqxviDequantTransformAdd8x8LevelScale_H264),
       levelScale8x8(ownqxviDequantTransformAdd8x8LevelScale_H264_scalar)},
      {"AddResidual8x8", add8x8(ownqxviAddResidual8x8_H264), add8x8(ownqxviAddResidual8x8_H264_scalar)},
  };
}

// Per macroblock: the export (in the ssse3 column) and, in the peer
// column as "separate-calls", the single-block calls of the library that it
// replaces.
std::vector<qxvbench::Entry> lumaInter() {
  const auto builtIn = onScene([](Scene& s, unsigned) {
    int16_t* c = s.coeffs;
    qxviReconstructLumaInterMB_H264_16s8u_C1R(&c, s.mb(), kStep, 0x1FFFE, kQp);
  });
  const auto builtInSeparate = onScene([](Scene& s, unsigned) {
    for (int k = 0; k < 16; ++k) {
      uint8_t* b =
          s.mb() + (8 * (k / 8) + 4 * ((k / 2) % 2)) * kStep + 8 * ((k / 4) % 2) + 4 * (k % 2);  // decoding order
      qxviDequantTransformResidualAndAdd_H264_16s_C1I(b, s.coeffs + 16 * k, nullptr, b, kStep, kStep, kQp, 1);
    }
  });
  const auto scale4x4 = onScene([](Scene& s, unsigned) {
    int16_t* c = s.coeffs;
    qxviReconstructLumaInter4x4MB_H264_16s8u_C1R(&c, s.mb(), kStep, 0x1FFFE, kQp, s.scales, 0);
  });
  const auto scale8x8 = onScene([](Scene& s, unsigned) {
    int16_t* c = s.coeffs;
    qxviReconstructLumaInter8x8MB_H264_16s8u_C1R(&c, s.mb(), kStep, 0xF, kQp, s.scales, 0);
  });
  return {{"ReconstructLumaInterMB", builtIn, {}, {{"separate-calls", builtInSeparate}}},
          {"ReconstructLumaInter4x4MB", scale4x4, {}},
          {"ReconstructLumaInter8x8MB", scale8x8, {}}};
}

const int registered = qxvbench::family("H.264 caller-scale residual kernels", residualKernels()) +
                       qxvbench::family("H.264 luma reconstruction per macroblock", lumaInter());

}  // namespace
