// H.264 4x4 forward transform and quantisation kernels beside their scalar
// twins and the peers' forward kernels (x264's and OpenH264's form the
// difference of two blocks of samples as well). Ours also count the levels
// and find the last one in scan order, which the peers' quantisers leave to
// later steps: the /same-work rows add those steps.
#include <cstring>
#include <vector>

#include "h264/entropy/forward4x4.h"
#include "support/peer_kernels.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

using qxvbench::fillResidual;
using qxvbench::runKernel;

alignas(16) constexpr int16_t kScan4x4[16] = {0, 1, 5, 6, 2, 4, 7, 12, 3, 8, 11, 13, 9, 10, 14, 15};

template <ownFwdTransform4x4_16sKernel* F>
void BM_Fwd4x4_16s(benchmark::State& state) {
  alignas(16) int16_t src[16], dst[16];
  fillResidual(src, 255);
  runKernel(
      state, [&] { F(src, dst); }, dst);
}

template <ownFwdTransform4x4_32sKernel* F>
void BM_Fwd4x4_32s(benchmark::State& state) {
  alignas(16) int32_t src[16], dst[16];
  fillResidual(src, 1023);
  runKernel(
      state, [&] { F(src, dst); }, dst);
}

template <ownQuantize4x4_16sKernel* F>
void BM_Quantize4x4_16s(benchmark::State& state) {
  alignas(16) int16_t src[16], dst[16];
  fillResidual(src, 2000);
  uint32_t n, last;
  runKernel(
      state, [&] { F(src, dst, &n, &last, nullptr, kScan4x4, 28, 1); }, dst);
}

template <ownTransformQuantFwd4x4_16s32sKernel* F>
void BM_TransformQuant4x4_16s32s(benchmark::State& state) {
  alignas(16) int16_t src[16];
  alignas(16) int32_t dst[16];
  fillResidual(src, 255);
  int32_t n, last;
  runKernel(
      state, [&] { F(src, dst, 40, &n, 1, kScan4x4, &last, nullptr); }, dst);
}

template <ownQuantize4x4_16s32sKernel* F>
void BM_Quantize4x4_16s32s(benchmark::State& state) {
  alignas(16) int16_t src[16], dst[16];
  alignas(16) int32_t scale[16];
  fillResidual(src, 2000);
  for (int i = 0; i < 16; ++i) scale[i] = 16 * 8066;
  uint32_t n, last;
  runKernel(
      state, [&] { F(src, dst, &n, &last, scale, kScan4x4, 28, 1); }, dst);
}

template <ownQuantize4x4_32sKernel* F>
void BM_Quantize4x4_32s(benchmark::State& state) {
  alignas(16) int32_t src[16], dst[16];
  fillResidual(src, 8000);
  uint32_t n, last;
  runKernel(
      state, [&] { F(src, dst, &n, &last, nullptr, kScan4x4, 40, 1); }, dst);
}

template <ownTransformQuantFwd4x4_16sKernel* F>
void BM_TransformQuant4x4_16s(benchmark::State& state) {
  alignas(16) int16_t src[16], dst[16];
  fillResidual(src, 255);
  int32_t n, last;
  runKernel(
      state, [&] { F(src, dst, 28, &n, 1, kScan4x4, &last, nullptr); }, dst);
}

// In place: the block is restored each time (a 32-byte copy in both).
template <ownTransformQuantResidual_16sKernel* F>
void BM_TransformQuantResidual(benchmark::State& state) {
  alignas(16) int16_t src[16], block[16];
  fillResidual(src, 40);
  int8_t n;
  uint8_t last;
  runKernel(
      state,
      [&] {
        std::memcpy(block, src, sizeof block);
        benchmark::DoNotOptimize(F(block, 26, &n, 1, kScan4x4, &last));
      },
      block);
}

}  // namespace

namespace {

using qxvbench::loop;
using qxvbench::Peer;

std::vector<Peer> forwardPeers() {
#if QXVMD_BENCH_PEERS
  alignas(64) static uint8_t fenc[16 * 4], fdec[32 * 4];
  alignas(16) static int16_t dct[16];
  return {{"x264-ssse3", loop([] { x264_8_sub4x4_dct_ssse3(dct, fenc, fdec); })},
          {"openh264-sse2", loop([] { WelsDctT4_sse2(dct, fenc, 16, fdec, 32); })},
          {"openh264-c", loop([] { WelsEnc::WelsDctT4_c(dct, fenc, 16, fdec, 32); })}};
#else
  return {};
#endif
}

// OpenH264's quantiser takes its rounding and multipliers as two rows of
// eight (rows 0 and 1 of the block's pattern).
std::vector<Peer> quantPeers() {
#if QXVMD_BENCH_PEERS
  alignas(16) static int16_t dct[16], ff[8], mf[8];
  for (int i = 0; i < 8; ++i) {
    ff[i] = static_cast<int16_t>(1 << 10);
    mf[i] = WelsEnc::g_kiQuantMF[28][i];
  }
  alignas(16) static uint16_t bias[16], mf16[16];
  for (int i = 0; i < 16; ++i) {
    bias[i] = static_cast<uint16_t>(1 << 10);
    mf16[i] = static_cast<uint16_t>(WelsEnc::g_kiQuantMF[28][i & 7]);
  }
  return {{"openh264-sse2", loop([] { WelsQuant4x4_sse2(dct, ff, mf); })},
          {"x264-ssse3", loop([] { benchmark::DoNotOptimize(x264_8_quant_4x4_ssse3(dct, mf16, bias)); })},
          {"x264-sse2", loop([] { benchmark::DoNotOptimize(x264_8_quant_4x4_sse2(dct, mf16, bias)); })},
          {"openh264-c", loop([] { WelsEnc::WelsQuant4x4_c(dct, ff, mf); })}};
#else
  return {};
#endif
}

// The same work as our quantisers, which also count the levels and find the
// last one in scan order: x264's quantiser (after its residual transform
// for the transform-quantiser rows, else on a fresh copy of the block each
// call, as it works in place), its zigzag scan and its level count (which
// finds the last level too).
std::vector<Peer> sameWorkPeers(bool withTransform) {
#if QXVMD_BENCH_PEERS
  alignas(64) static uint8_t fenc[16 * 4], fdec[32 * 4], runLevel[64];
  alignas(16) static int16_t src[16], dct[16], scanned[16];
  alignas(16) static uint16_t bias[16], mf16[16];
  fillResidual(src, 2000);
  for (int i = 0; i < 16; ++i) {
    bias[i] = static_cast<uint16_t>(1 << 10);
    mf16[i] = static_cast<uint16_t>(WelsEnc::g_kiQuantMF[28][i & 7]);
  }
  static const auto quantScanCount = [] {
    x264_8_quant_4x4_ssse3(dct, mf16, bias);
    x264_8_zigzag_scan_4x4_frame_ssse3(scanned, dct);
    benchmark::DoNotOptimize(x264_8_coeff_level_run16_ssse3(scanned, runLevel));
  };
  if (withTransform)
    return {{"x264-ssse3", loop([] {
               x264_8_sub4x4_dct_ssse3(dct, fenc, fdec);
               quantScanCount();
             })}};
  return {{"x264-ssse3", loop([] {
             std::memcpy(dct, src, sizeof dct);
             quantScanCount();
           })}};
#else
  (void)withTransform;
  return {};
#endif
}

// The peers' residual transform (which also forms the difference of two
// 4x4 sample blocks) followed by their quantiser.
std::vector<Peer> transformQuantPeers() {
#if QXVMD_BENCH_PEERS
  alignas(64) static uint8_t fenc[16 * 4], fdec[32 * 4];
  alignas(16) static int16_t dct[16], ff[8], mf[8];
  alignas(16) static uint16_t bias[16], mf16[16];
  for (int i = 0; i < 16; ++i) {
    bias[i] = static_cast<uint16_t>(1 << 10);
    mf16[i] = static_cast<uint16_t>(WelsEnc::g_kiQuantMF[28][i & 7]);
    if (i < 8) {
      ff[i] = static_cast<int16_t>(1 << 10);
      mf[i] = WelsEnc::g_kiQuantMF[28][i];
    }
  }
  return {{"x264-ssse3", loop([] {
             x264_8_sub4x4_dct_ssse3(dct, fenc, fdec);
             benchmark::DoNotOptimize(x264_8_quant_4x4_ssse3(dct, mf16, bias));
           })},
          {"openh264-sse2", loop([] {
             WelsDctT4_sse2(dct, fenc, 16, fdec, 32);
             WelsQuant4x4_sse2(dct, ff, mf);
           })}};
#else
  return {};
#endif
}

const int kRegistered = qxvbench::family(
    "H.264 4x4 forward transform and quantisation",
    {
        {"TransformResidual4x4Fwd_16s", BM_Fwd4x4_16s<ownqxviTransformResidual4x4Fwd_H264_16s>,
         BM_Fwd4x4_16s<ownqxviTransformResidual4x4Fwd_H264_16s_scalar>, forwardPeers()},
        {"TransformResidual4x4Fwd_32s", BM_Fwd4x4_32s<ownqxviTransformResidual4x4Fwd_H264_32s>,
         BM_Fwd4x4_32s<ownqxviTransformResidual4x4Fwd_H264_32s_scalar>},
        {"QuantizeResidual4x4Fwd_16s", BM_Quantize4x4_16s<ownqxviQuantizeResidual4x4Fwd_H264_16s>,
         BM_Quantize4x4_16s<ownqxviQuantizeResidual4x4Fwd_H264_16s_scalar>, quantPeers()},
        {"QuantizeResidual4x4Fwd_16s32s", BM_Quantize4x4_16s32s<ownqxviQuantizeResidual4x4Fwd_H264_16s32s>,
         BM_Quantize4x4_16s32s<ownqxviQuantizeResidual4x4Fwd_H264_16s32s_scalar>, quantPeers()},
        // Same work on the peer side: its quantiser, then its scan and level count.
        {"QuantizeResidual4x4Fwd_16s/same-work", BM_Quantize4x4_16s<ownqxviQuantizeResidual4x4Fwd_H264_16s>,
         BM_Quantize4x4_16s<ownqxviQuantizeResidual4x4Fwd_H264_16s_scalar>, sameWorkPeers(false)},
        {"QuantizeResidual4x4Fwd_16s32s/same-work",
         BM_Quantize4x4_16s32s<ownqxviQuantizeResidual4x4Fwd_H264_16s32s>,
         BM_Quantize4x4_16s32s<ownqxviQuantizeResidual4x4Fwd_H264_16s32s_scalar>, sameWorkPeers(false)},
        {"QuantizeResidual4x4Fwd_32s", BM_Quantize4x4_32s<ownqxviQuantizeResidual4x4Fwd_H264_32s>,
         BM_Quantize4x4_32s<ownqxviQuantizeResidual4x4Fwd_H264_32s_scalar>},
        {"TransformQuantFwd4x4_16s", BM_TransformQuant4x4_16s<ownqxviTransformQuantFwd4x4_H264_16s>,
         BM_TransformQuant4x4_16s<ownqxviTransformQuantFwd4x4_H264_16s_scalar>, transformQuantPeers()},
        {"TransformQuantFwd4x4_16s/same-work", BM_TransformQuant4x4_16s<ownqxviTransformQuantFwd4x4_H264_16s>,
         BM_TransformQuant4x4_16s<ownqxviTransformQuantFwd4x4_H264_16s_scalar>, sameWorkPeers(true)},
        {"TransformQuantFwd4x4_16s32s", BM_TransformQuant4x4_16s32s<ownqxviTransformQuantFwd4x4_H264_16s32s>,
         BM_TransformQuant4x4_16s32s<ownqxviTransformQuantFwd4x4_H264_16s32s_scalar>},
        {"TransformQuantResidual_16s", BM_TransformQuantResidual<ownqxviTransformQuantResidual_H264_16s>,
         BM_TransformQuantResidual<ownqxviTransformQuantResidual_H264_16s_scalar>},
    });

}  // namespace
