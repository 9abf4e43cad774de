// H.264 8-bit macroblock reconstruction: the caller-level-scale residual
// kernels and the DC transforms beside their scalar twins, and every luma
// and chroma reconstruction per macroblock beside the composition of the
// separate calls of the library that it replaces (prediction, DC transform,
// one dequantise-transform-add per block). A macroblock with every block coded, levels of realistic
// size, QP 28, in a 64-byte-step plane. The kernels write residuals over the
// coefficients (scratch by contract); later iterations reuse them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "h264/recon/luma_residual.h"
#include "h264/recon/recon_dc.h"
#include "qxvmd.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

constexpr int kStep = 64;
constexpr int kQp = 28;

// The samples in a private copy of the planes (support/planes.h); levels
// and scales from their own seed.
struct Scene {
  Scene() {
    qxvbench::Lcg g(77);
    const auto next = [&] { return g.next() >> 16; };
    for (int16_t& c : coeffs) c = static_cast<int16_t>(next() % 4 == 0 ? static_cast<int>(next() % 25) - 12 : 0);
    for (int16_t& s : scales) s = static_cast<int16_t>(16 * (10 + next() % 10));
  }
  qxvbench::PlaneSet planes;
  alignas(16) int16_t coeffs[16 * 64];
  alignas(16) int16_t scales[64];
  uint8_t* mb() { return planes.src[0] + 16 * kStep + 16; }
  uint8_t* cr() { return planes.src[0] + 16 * kStep + 40; }  // the second chroma plane, beside the first
};

// Position of 4x4 block k (decoding order) in the macroblock.
uint8_t* lumaBlock(Scene& s, int k) {
  return s.mb() + (8 * (k / 8) + 4 * ((k / 2) % 2)) * kStep + 8 * ((k / 4) % 2) + 4 * (k % 2);
}
uint8_t* chromaBlock(uint8_t* plane, int k) { return plane + 4 * (k >> 1) * kStep + 4 * (k & 1); }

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
      uint8_t* b = lumaBlock(s, k);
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

// Intra macroblocks with every block coded (and the DC blocks), all
// neighbours available: Intra4x4 in DC mode for every block, Intra16x16 and
// chroma in plane mode.
std::vector<qxvbench::Entry> intra() {
  static const int32_t kModes[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  const auto intra4x4 = onScene([](Scene& s, unsigned) {
    int16_t* c = s.coeffs;
    qxviReconstructLumaIntraMB_H264_16s8u_C1R(&c, s.mb(), kStep, kModes, 0x1FFFE, kQp, 0);
  });
  const auto intra4x4Separate = onScene([](Scene& s, unsigned) {
    for (int k = 0; k < 16; ++k) {
      uint8_t* b = lumaBlock(s, k);
      qxviPredictIntra_4x4_H264_8u_C1IR(b, kStep, 2, 99);
      qxviDequantTransformResidualAndAdd_H264_16s_C1I(b, s.coeffs + 16 * k, nullptr, b, kStep, kStep, kQp, 1);
    }
  });
  const auto intra16x16 = onScene([](Scene& s, unsigned) {
    int16_t* c = s.coeffs;
    qxviReconstructLumaIntra16x16MB_H264_16s8u_C1R(&c, s.mb(), kStep, 3, 0x1FFFF, kQp, 0);
  });
  // The separate calls: prediction, the luma DC transform, then each block
  // with its DC (the DC block first, then the AC blocks, as in the stream).
  const auto intra16x16Separate = onScene([](Scene& s, unsigned) {
    qxviPredictIntra_16x16_H264_8u_C1IR(s.mb(), kStep, 3, 1 | 2 | 32);
    qxviTransformDequantLumaDC_H264_16s_C1I(s.coeffs, kQp);
    for (int k = 0; k < 16; ++k) {
      static const int kRaster[16] = {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15};
      uint8_t* b = lumaBlock(s, k);
      qxviDequantTransformResidualAndAdd_H264_16s_C1I(b, s.coeffs + 16 + 16 * k, s.coeffs + kRaster[k], b, kStep, kStep,
                                                      kQp, 1);
    }
  });
  const auto intra16x16Scaled = onScene([](Scene& s, unsigned) {
    int16_t* c = s.coeffs;
    qxviReconstructLumaIntra_16x16MB_H264_16s8u_C1R(&c, s.mb(), kStep, 3, 0x1FFFF, kQp, 0, s.scales, 0);
  });
  const auto intra16x16ScaledSeparate = onScene([](Scene& s, unsigned) {
    qxviPredictIntra_16x16_H264_8u_C1IR(s.mb(), kStep, 3, 1 | 2 | 32);
    qxviTransformQuantInvLumaDC4x4_H264_16s_C1I(s.coeffs, kQp, s.scales);
    for (int k = 0; k < 16; ++k) {
      static const int kRaster[16] = {0, 1, 4, 5, 2, 3, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15};
      uint8_t* b = lumaBlock(s, k);
      qxviTransformQuantInvAddPred4x4_H264_16s_C1IR(b, kStep, s.coeffs + 16 + 16 * k, s.coeffs + kRaster[k], b, kStep,
                                                    kQp, 1, s.scales);
    }
  });
  // Chroma: Cb and Cr side by side in the plane; both DC blocks, all AC.
  constexpr uint32_t kChromaAll = 0x7FE0000u;
  const auto chroma = [](bool intraMode, bool scaled) {
    return onScene([=](Scene& s, unsigned) {
      int16_t* c = s.coeffs;
      if (scaled && intraMode)
        qxviReconstructChromaIntra4x4MB_H264_16s8u_P2R(&c, s.mb(), s.cr(), kStep, 3, kChromaAll, kQp, kQp, 0, s.scales,
                                                       s.scales, 0);
      else if (scaled)
        qxviReconstructChromaInter4x4MB_H264_16s8u_P2R(&c, s.mb(), s.cr(), kStep, kChromaAll, kQp, kQp, s.scales,
                                                       s.scales, 0);
      else if (intraMode)
        qxviReconstructChromaIntraMB_H264_16s8u_P2R(&c, s.mb(), s.cr(), kStep, 3, kChromaAll, kQp, 0);
      else
        qxviReconstructChromaInterMB_H264_16s8u_P2R(&c, s.mb(), s.cr(), kStep, kChromaAll, kQp);
    });
  };
  const auto chromaSeparate = [](bool intraMode, bool scaled) {
    return onScene([=](Scene& s, unsigned) {
      uint8_t* planes[2] = {s.mb(), s.cr()};
      for (int p = 0; p < 2; ++p) {
        if (intraMode) qxviPredictIntraChroma8x8_H264_8u_C1IR(planes[p], kStep, 3, 1 | 2 | 32);
        int16_t* dc = s.coeffs + 4 * p;
        if (scaled)
          qxviTransformQuantInvChromaDC2x2_H264_16s_C1I(dc, kQp, s.scales);
        else
          qxviTransformDequantChromaDC_H264_16s_C1I(dc, kQp);
      }
      for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 4; ++k) {
          uint8_t* b = chromaBlock(planes[p], k);
          int16_t* ac = s.coeffs + 8 + 16 * (4 * p + k);
          if (scaled)
            qxviTransformQuantInvAddPred4x4_H264_16s_C1IR(b, kStep, ac, s.coeffs + 4 * p + k, b, kStep, kQp, 1,
                                                          s.scales);
          else
            qxviDequantTransformResidualAndAdd_H264_16s_C1I(b, ac, s.coeffs + 4 * p + k, b, kStep, kStep, kQp, 1);
        }
    });
  };
  return {{"ReconstructLumaIntraMB", intra4x4, {}, {{"separate-calls", intra4x4Separate}}},
          {"ReconstructLumaIntra16x16MB", intra16x16, {}, {{"separate-calls", intra16x16Separate}}},
          {"ReconstructLumaIntra_16x16MB", intra16x16Scaled, {}, {{"separate-calls", intra16x16ScaledSeparate}}},
          {"ReconstructChromaInterMB", chroma(false, false), {}, {{"separate-calls", chromaSeparate(false, false)}}},
          {"ReconstructChromaIntraMB", chroma(true, false), {}, {{"separate-calls", chromaSeparate(true, false)}}},
          {"ReconstructChromaInter4x4MB", chroma(false, true), {}, {{"separate-calls", chromaSeparate(false, true)}}},
          {"ReconstructChromaIntra4x4MB", chroma(true, true), {}, {{"separate-calls", chromaSeparate(true, true)}}}};
}

// The DC transforms beside their scalar twins.
std::vector<qxvbench::Entry> dcKernels() {
  const auto chroma = [](ownChromaDCKernel* k) { return onScene([k](Scene& s, unsigned) { k(s.coeffs, 896); }); };
  const auto chromaShift = [](ownChromaDCShiftKernel* k) {
    return onScene([k](Scene& s, unsigned) { k(s.coeffs, 288, 0, 1); });
  };
  const auto luma = [](ownLumaDCKernel* k) { return onScene([k](Scene& s, unsigned) { k(s.coeffs, 40, 0); }); };
  const auto lumaShift = [](ownLumaDCShiftKernel* k) {
    return onScene([k](Scene& s, unsigned) { k(s.coeffs, 256, 2, 2, 0); });
  };
  return {{"TransformDequantChromaDC2x2", chroma(ownqxviTransformDequantChromaDC2x2_H264),
           chroma(ownqxviTransformDequantChromaDC2x2_H264_scalar)},
          {"TransformDequantChromaDC2x2Shift", chromaShift(ownqxviTransformDequantChromaDC2x2Shift_H264),
           chromaShift(ownqxviTransformDequantChromaDC2x2Shift_H264_scalar)},
          {"TransformDequantLumaDC4x4", luma(ownqxviTransformDequantLumaDC4x4_H264),
           luma(ownqxviTransformDequantLumaDC4x4_H264_scalar)},
          {"TransformDequantLumaDC4x4Shift", lumaShift(ownqxviTransformDequantLumaDC4x4Shift_H264),
           lumaShift(ownqxviTransformDequantLumaDC4x4Shift_H264_scalar)}};
}

std::vector<qxvbench::Entry> residualAndDC() {
  std::vector<qxvbench::Entry> e = residualKernels();
  for (auto& d : dcKernels()) e.push_back(std::move(d));
  return e;
}
std::vector<qxvbench::Entry> perMacroblock() {
  std::vector<qxvbench::Entry> e = lumaInter();
  for (auto& i : intra()) e.push_back(std::move(i));
  return e;
}

const int registered = qxvbench::family("H.264 reconstruction kernels", residualAndDC()) +
                       qxvbench::family("H.264 reconstruction per macroblock", perMacroblock());

}  // namespace
