// 4x4 dequantise, inverse-transform and add kernels beside their scalar
// twins, on realistic blocks: random sparse levels over a 16x16 prediction,
// cycling through 64 blocks per kernel.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "h264/entropy/dequant_add4x4.h"
#include "qxvmd.h"
#include "support/peer_kernels.h"
#include "support/peers.h"
#include "support/registry.h"

namespace {

using qxvbench::cycle;

constexpr int kBlocks = 64;

struct Data {
  Data() {
    std::mt19937 gen(1234);
    std::uniform_int_distribution<int> level(-12, 12), pix(0, 255), coin(0, 3);
    coeffs.resize(kBlocks * 32);
    for (int16_t& c : coeffs) c = static_cast<int16_t>(coin(gen) == 0 ? level(gen) : 0);
    for (int16_t& d : dc) d = static_cast<int16_t>(level(gen) * 64);
    for (uint8_t& p : plane) p = static_cast<uint8_t>(pix(gen));
  }
  std::vector<int16_t> coeffs;
  int16_t dc[kBlocks * 2];
  alignas(16) uint8_t plane[16 * 16];
};

Data& data() {
  static Data d;
  return d;
}

// Block i sits at a 4- (or 8-) sample position of the 16x16 plane.
inline uint8_t* blockAt(Data& d, int i, int w) { return d.plane + 64 * ((i >> 2) & 3) + (w * (i & 3)) % 16; }

template <ownDequantAddFullKernel* K, int kW>
void full(benchmark::State& s) {
  Data& d = data();
  cycle(s, [&](int i) {
    uint8_t* p = blockAt(d, i, kW);
    K(p, 16, p, 16, d.coeffs.data() + 32 * (i & (kBlocks - 1)), 28);
  });
}

template <ownDequantAddExtDCKernel* K, int kW>
void extDC(benchmark::State& s) {
  Data& d = data();
  cycle(s, [&](int i) {
    uint8_t* p = blockAt(d, i, kW);
    const int b = i & (kBlocks - 1);
    K(p, 16, p, 16, d.dc + 2 * b, d.coeffs.data() + 32 * b, 28);
  });
}

template <ownAddDCKernel* K, int kW>
void addDC(benchmark::State& s) {
  Data& d = data();
  cycle(s, [&](int i) {
    uint8_t* p = blockAt(d, i, kW);
    K(p, 16, p, 16, d.dc + 2 * (i & (kBlocks - 1)));
  });
}

// The general kernel and the export write the residual back, so each call
// starts from a fresh copy of the levels.
template <ownDequantAddGeneralKernel* K>
void general(benchmark::State& s) {
  Data& d = data();
  alignas(16) int16_t work[16];
  cycle(s, [&](int i) {
    uint8_t* p = blockAt(d, i, 4);
    std::memcpy(work, d.coeffs.data() + 32 * (i & (kBlocks - 1)), sizeof work);
    K(p, work, nullptr, p, 16, 16, 28, 1);
  });
}

// The export, for its checks on top of the general kernel.
void exportAndAdd(const uint8_t* pred, int16_t* coeffs, const int16_t* dc, uint8_t* dst, int32_t predStep,
                  int32_t dstStep, int32_t qp, int32_t ac) {
  qxviDequantTransformResidualAndAdd_H264_16s_C1I(pred, coeffs, dc, dst, predStep, dstStep, qp, ac);
}

}  // namespace

namespace {

using qxvbench::loop;
using qxvbench::Peer;

// The peers' 4x4 inverse transforms and adds on the same 16x16 plane (they
// take no quantiser: their blocks hold dequantised values; FFmpeg's clear
// the block afterwards).
std::vector<Peer> transformAddPeers() {
#if QXVMD_BENCH_PEERS
  auto* const x264Idct = qxvbench::x264Dct().add4x4_idct;
  Data& d = data();
  alignas(16) static int16_t block[16];
  return {{"ffmpeg-sse2", loop([&d] { ff_h264_idct_add_8_sse2(d.plane, block, 16); })},
          {"ffmpeg-avx", loop([&d] { ff_h264_idct_add_8_avx(d.plane, block, 16); })},
          {"openh264-sse2", loop([&d] { WelsIDctT4Rec_sse2(d.plane, 16, d.plane, 16, block); })},
          {"x264-c", loop([x264Idct] {
             alignas(16) static uint8_t fdec[32 * 4];
             x264Idct(fdec, block);
           })}};
#else
  return {};
#endif
}

// The same work as ours: x264's dequantiser (at the same QP, flat scales),
// then FFmpeg's transform and add, on a fresh copy of the levels each call
// (both peers work in place).
std::vector<Peer> sameWorkPeers() {
#if QXVMD_BENCH_PEERS
  Data& d = data();
  alignas(16) static int16_t block[16];
  int(*mf)[16] = qxvbench::x264FlatDequant4x4();
  return {{"x264-sse2+ffmpeg-sse2", loop([&d, mf] {
             std::memcpy(block, d.coeffs.data(), sizeof block);
             x264_8_dequant_4x4_sse2(block, mf, 28);
             ff_h264_idct_add_8_sse2(d.plane, block, 16);
           })},
          {"x264-sse2+openh264-sse2", loop([&d, mf] {
             std::memcpy(block, d.coeffs.data(), sizeof block);
             x264_8_dequant_4x4_sse2(block, mf, 28);
             WelsIDctT4Rec_sse2(d.plane, 16, d.plane, 16, block);
           })}};
#else
  return {};
#endif
}

// FFmpeg's DC adds on the blocks and DCs ours cycle through (the DC goes
// into the peer's block, which it clears).
template <void (*K)(uint8_t*, int16_t*, int)>
qxvbench::Runner addDCPeer() {
  return qxvbench::cycle([](int i) {
    Data& d = data();
    alignas(16) static int16_t block[16];
    block[0] = d.dc[2 * (i & (kBlocks - 1))];
    K(blockAt(d, i, 4), block, 16);
  });
}

std::vector<Peer> addDCPeers() {
#if QXVMD_BENCH_PEERS
  return {{"ffmpeg-sse2", addDCPeer<ff_h264_idct_dc_add_8_sse2>()},
          {"ffmpeg-c", addDCPeer<ff_h264_idct_dc_add_8_c>()}};
#else
  return {};
#endif
}

const int kRegistered = qxvbench::family(
    "H.264 4x4 dequantise-transform-add",
    {
        {"DequantTransformAdd4x4Full", full<ownqxviDequantTransformAdd4x4Full_H264, 4>,
         full<ownqxviDequantTransformAdd4x4Full_H264_scalar, 4>, transformAddPeers()},
        // Same work on the peer side: its dequantisation, then its transform.
        {"DequantTransformAdd4x4Full/same-work", full<ownqxviDequantTransformAdd4x4Full_H264, 4>,
         full<ownqxviDequantTransformAdd4x4Full_H264_scalar, 4>, sameWorkPeers()},
        {"DequantTransformAdd8x4", full<ownqxviDequantTransformAdd8x4_H264, 8>,
         full<ownqxviDequantTransformAdd8x4_H264_scalar, 8>},
        {"DequantTransformAdd4x4ExtDC", extDC<ownqxviDequantTransformAdd4x4ExtDC_H264, 4>,
         extDC<ownqxviDequantTransformAdd4x4ExtDC_H264_scalar, 4>},
        {"DequantTransformAdd8x4ExtDC", extDC<ownqxviDequantTransformAdd8x4ExtDC_H264, 8>,
         extDC<ownqxviDequantTransformAdd8x4ExtDC_H264_scalar, 8>},
        {"DequantTransformAdd4x4", general<ownqxviDequantTransformAdd4x4_H264>,
         general<ownqxviDequantTransformAdd4x4_H264_scalar>},
        {"AddDC4x4", addDC<ownqxviAddDC4x4_H264, 4>, addDC<ownqxviAddDC4x4_H264_scalar, 4>, addDCPeers()},
        {"AddDC8x4", addDC<ownqxviAddDC8x4_H264, 8>, addDC<ownqxviAddDC8x4_H264_scalar, 8>},
        {"DequantTransformResidualAndAdd_16s/export", general<exportAndAdd>, {}},
    });

}  // namespace
