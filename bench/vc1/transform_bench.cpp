// VC-1 inverse and forward transforms and the 8x8 Hadamard cost beside their
// scalar twins and FFmpeg's kernels of the same meaning.
//
// Inverse transforms cycle through 32 coefficient blocks (dense, -2047..2047),
// each copied into a work block and transformed in place there, as the
// in-place peers require; the rows are 16 bytes apart and aligned.
// - Transform8x8Inv/peer-ffmpeg-c: vc1_inv_trans_8x8 on the transposed block
//   (it writes the same residual).
// - Transform{8x4,4x8,4x4}Inv/peer-ffmpeg-c-adds-to-pixels: FFmpeg's C kernels
//   also add the residual to 8-bit samples with clamping.
// - Transform*InvDC/peer-ffmpeg-mmxext-adds-to-pixels: the DC forms, which
//   add their one value; the MMX state is cleared after each call.
// - Hadamard8x8Sum_8u16s/peer-ffmpeg-*: hadamard8_diff against a zero block,
//   the same sum while the total is at most 65535, where FFmpeg's saturates;
//   it writes no coefficients.
// The forward transforms and the 16-bit Hadamard cost have no peer.
// At start-up the peers run once on the bench's inputs against ours, and one
// line per peer reports how many blocks differ.
#include <benchmark/benchmark.h>
#include <tmmintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/peer_kernels.h"
#include "support/registry.h"
#include "vc1/fwd_transform.h"
#include "vc1/hadamard.h"
#include "vc1/inv_transform.h"

namespace {

constexpr int kBlocks = 32;
constexpr int kStep = 16;  // bytes: eight 16-bit values

struct Data {
  alignas(16) int16_t coef[kBlocks][64];
  alignas(16) int16_t coefT[kBlocks][64];  // transposed, for FFmpeg's 8x8 kernel
  alignas(16) int16_t resid[kBlocks][64];
  alignas(16) int16_t samples16[kBlocks][64];
  alignas(16) uint8_t samples[kBlocks][64];
  Data() {
    std::mt19937 gen(421);
    std::uniform_int_distribution<int> c(-2047, 2047), r(-255, 255), s(0, 255);
    for (int b = 0; b < kBlocks; ++b)
      for (int i = 0; i < 64; ++i) {
        coef[b][i] = static_cast<int16_t>(c(gen));
        resid[b][i] = static_cast<int16_t>(r(gen));
        samples[b][i] = static_cast<uint8_t>(s(gen));
        samples16[b][i] = static_cast<int16_t>(r(gen));
      }
    for (int b = 0; b < kBlocks; ++b)
      for (int i = 0; i < 64; ++i) coefT[b][8 * (i % 8) + i / 8] = coef[b][i];
  }
};
const Data& data() {
  static const Data d;
  return d;
}

struct Work {
  alignas(16) int16_t block[64];
  alignas(16) int16_t out[64];
  alignas(16) uint8_t pixels[64];
  uint32_t sum;
};

// f(work, i) once per iteration, cycling through the blocks.
template <class F>
qxvbench::Runner onWork(F f) {
  return qxvbench::cycle([f, w = std::make_shared<Work>()](unsigned i) mutable { f(*w, i % kBlocks); });
}

// Copies block i (natural or transposed) into the work block, then runs f.
template <class F>
qxvbench::Runner inPlace(F f, bool transposed = false) {
  return onWork([f, transposed](Work& w, unsigned i) {
    std::memcpy(w.block, transposed ? data().coefT[i] : data().coef[i], sizeof w.block);
    f(w);
  });
}

qxvbench::Runner ours(ownInvTransformVC1Kernel* k) {
  return inPlace([k](Work& w) { k(w.block, kStep, w.block, kStep); });
}

const char* const kSizes[4] = {"4x4", "4x8", "8x4", "8x8"};

#if QXVMD_BENCH_PEERS
// FFmpeg's tables, C (flags 0) and processor (flags -1).
const FFVC1DSPContext& ffmpegC() {
  static const FFVC1DSPContext c = [] {
    FFVC1DSPContext ctx{};
    av_force_cpu_flags(0);
    ff_vc1dsp_init(&ctx);
    av_force_cpu_flags(-1);
    return ctx;
  }();
  return c;
}

using AddKernel = void (*)(uint8_t*, ptrdiff_t, int16_t*);
AddKernel ffmpegAdd(int size) {
  const FFVC1DSPContext& c = ffmpegC();
  return size == 0 ? c.vc1_inv_trans_4x4 : size == 1 ? c.vc1_inv_trans_4x8 : c.vc1_inv_trans_8x4;
}
AddKernel ffmpegDC(int size) {
  const AddKernel k[4] = {ff_vc1_inv_trans_4x4_dc_mmxext, ff_vc1_inv_trans_4x8_dc_mmxext,
                          ff_vc1_inv_trans_8x4_dc_mmxext, ff_vc1_inv_trans_8x8_dc_mmxext};
  return k[size];
}

uint8_t clampU8(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Our residual of `in` by kernel k.
void oursOn(ownInvTransformVC1Kernel* k, const int16_t* in, int16_t* r) {
  alignas(16) int16_t src[64];
  std::memcpy(src, in, sizeof src);
  k(src, kStep, r, kStep);
}

void report(const std::string& peer, const std::string& kernel, int differ, int total, const std::string& note = "") {
  std::fprintf(stderr, "VC-1 transform bench: %s %s: %d of %d blocks differ from ours%s\n", peer.c_str(),
               kernel.c_str(), differ, total, note.c_str());
}

// The recorded comparison: every peer against ours on fresh blocks.
void crossCheck() {
  std::mt19937 gen(2047);
  std::uniform_int_distribution<int> wide(-2047, 2047), narrow(-200, 200), pix(0, 255), coin(0, 1);
  constexpr int kN = 2000;
  {
    int differ = 0;
    for (int n = 0; n < kN; ++n) {
      alignas(16) int16_t d[64], t[64], r[64];
      for (int i = 0; i < 64; ++i) d[i] = static_cast<int16_t>(wide(gen));
      for (int i = 0; i < 64; ++i) t[8 * (i % 8) + i / 8] = d[i];
      oursOn(InvTransformPaths_VC1[3][kVc1InvPathFull], d, r);
      ffmpegC().vc1_inv_trans_8x8(t);
      differ += std::memcmp(t, r, sizeof r) != 0;
    }
    report("ffmpeg-c", "Transform8x8Inv (residual, coefficients -2047..2047)", differ, kN);
  }
  for (int size = 0; size < 4; ++size) {
    const int w = size < 2 ? 4 : 8, h = size % 2 ? 8 : 4;
    for (const bool dc : {false, true}) {
      if (!dc && size == 3) continue;
      int differ = 0;
      for (int n = 0; n < kN; ++n) {
        alignas(16) int16_t d[64] = {}, r[64];
        alignas(16) uint8_t p[64];
        if (dc)
          d[0] = static_cast<int16_t>(wide(gen));
        else
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) d[8 * y + x] = static_cast<int16_t>(narrow(gen));
        oursOn(InvTransformPaths_VC1[size][dc ? kVc1InvPathDC : kVc1InvPathFull], d, r);
        std::memset(p, 128, sizeof p);
        (dc ? ffmpegDC(size) : ffmpegAdd(size))(p, 8, d);
        _mm_empty();
        bool same = true;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) same = same && p[8 * y + x] == clampU8(128 + r[8 * y + x]);
        differ += !same;
      }
      report(dc ? "ffmpeg-mmxext" : "ffmpeg-c",
             std::string("Transform") + kSizes[size] + (dc ? "InvDC" : "Inv") + " (added to samples of 128)",
             differ, kN);
    }
  }
  for (const auto& [name, peer] : {std::pair<const char*, int (*)(void*, uint8_t*, uint8_t*, ptrdiff_t, int)>{
                                       "ffmpeg-sse2", ff_hadamard8_diff_sse2},
                                   {"ffmpeg-ssse3", ff_hadamard8_diff_ssse3}}) {
    int differ = 0, above = 0;
    for (int n = 0; n < kN; ++n) {
      alignas(16) uint8_t x[64], zero[64] = {};
      alignas(16) int16_t t[64];
      for (uint8_t& v : x) v = static_cast<uint8_t>(n % 2 ? pix(gen) : 255 * coin(gen));
      // Now and then the bent 0/255 pattern, whose total is 71400.
      if (n % 100 == 0)
        for (int i = 0; i < 64; ++i) x[i] = (__builtin_popcount((i / 8) & (i % 8)) & 1) ? 255 : 0;
      uint32_t sum;
      ownqxviHadamard8x8Sum_VC1_8u16s(x, 8, t, &sum);
      const int theirs = peer(nullptr, x, zero, 8, 8);
      above += sum > 65535;
      differ += static_cast<uint32_t>(theirs) != std::min<uint32_t>(sum, 65535);
    }
    report(name, "Hadamard8x8Sum_8u16s (sum, against a zero block)", differ, kN,
           ", after limiting ours to 65535 (" + std::to_string(above) + " blocks above it)");
  }
}
#endif

std::vector<qxvbench::Entry> entries() {
#if QXVMD_BENCH_PEERS
  crossCheck();
#endif
  std::vector<qxvbench::Entry> e;
  for (int size = 0; size < 4; ++size) {
    const std::string name = std::string("Transform") + kSizes[size] + "Inv";
    qxvbench::Entry full{name, ours(InvTransformPaths_VC1[size][kVc1InvPathFull]),
                         ours(InvTransformPaths_VC1_scalar[size][kVc1InvPathFull])};
    qxvbench::Entry dc{name + "DC", ours(InvTransformPaths_VC1[size][kVc1InvPathDC]),
                       ours(InvTransformPaths_VC1_scalar[size][kVc1InvPathDC])};
#if QXVMD_BENCH_PEERS
    if (size == 3) {
      full.peers.push_back({"ffmpeg-c", inPlace([](Work& w) { ffmpegC().vc1_inv_trans_8x8(w.block); }, true)});
    } else {
      const AddKernel k = ffmpegAdd(size);
      full.peers.push_back({"ffmpeg-c-adds-to-pixels", inPlace([k](Work& w) { k(w.pixels, 8, w.block); })});
    }
    const AddKernel k = ffmpegDC(size);
    dc.peers.push_back({"ffmpeg-mmxext-adds-to-pixels", inPlace([k](Work& w) {
                          k(w.pixels, 8, w.block);
                          _mm_empty();
                        })});
#endif
    e.push_back(std::move(full));
    e.push_back(std::move(dc));
    for (const int path : {kVc1InvPath2x2, kVc1InvPath4x4})
      if (InvTransformPaths_VC1[size][path])
        e.push_back({name + (path == kVc1InvPath2x2 ? "2x2" : "4x4"), ours(InvTransformPaths_VC1[size][path]),
                     ours(InvTransformPaths_VC1_scalar[size][path])});
  }
  const std::pair<ownFwdTransformVC1Kernel*, ownFwdTransformVC1Kernel*> fwd[4] = {
      {ownqxviTransform4x4Fwd_VC1, ownqxviTransform4x4Fwd_VC1_scalar},
      {ownqxviTransform4x8Fwd_VC1, ownqxviTransform4x8Fwd_VC1_scalar},
      {ownqxviTransform8x4Fwd_VC1, ownqxviTransform8x4Fwd_VC1_scalar},
      {ownqxviTransform8x8Fwd_VC1, ownqxviTransform8x8Fwd_VC1_scalar}};
  for (int size = 0; size < 4; ++size) {
    auto run = [](ownFwdTransformVC1Kernel* k) {
      return onWork([k](Work& w, unsigned i) { k(data().resid[i], kStep, w.out, kStep); });
    };
    e.push_back({std::string("Transform") + kSizes[size] + "Fwd", run(fwd[size].first), run(fwd[size].second)});
  }
  auto had8 = [](ownHadamard8x8SumVC1_8u16sKernel* k) {
    return onWork([k](Work& w, unsigned i) { k(data().samples[i], 8, w.out, &w.sum); });
  };
  auto had16 = [](ownHadamard8x8SumVC1_16sKernel* k) {
    return onWork([k](Work& w, unsigned i) { k(data().samples16[i], kStep, w.out, &w.sum); });
  };
  qxvbench::Entry h8{"Hadamard8x8Sum_8u16s", had8(ownqxviHadamard8x8Sum_VC1_8u16s),
                     had8(ownqxviHadamard8x8Sum_VC1_8u16s_scalar)};
#if QXVMD_BENCH_PEERS
  for (const auto& [name, peer] : {std::pair<const char*, int (*)(void*, uint8_t*, uint8_t*, ptrdiff_t, int)>{
                                       "ffmpeg-sse2", ff_hadamard8_diff_sse2},
                                   {"ffmpeg-ssse3", ff_hadamard8_diff_ssse3}}) {
    auto* f = peer;
    h8.peers.push_back({name, onWork([f](Work& w, unsigned i) {
                          alignas(16) static uint8_t zero[64] = {};
                          w.sum = static_cast<uint32_t>(f(nullptr, const_cast<uint8_t*>(data().samples[i]), zero, 8, 8));
                        })});
  }
#endif
  e.push_back(std::move(h8));
  e.push_back({"Hadamard8x8Sum_16s", had16(ownqxviHadamard8x8Sum_VC1_16s), had16(ownqxviHadamard8x8Sum_VC1_16s_scalar)});
  return e;
}

const int kRegistered = qxvbench::family("VC-1 transforms and Hadamard cost", entries());

}  // namespace
