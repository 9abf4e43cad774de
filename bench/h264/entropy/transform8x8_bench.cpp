// H.264 8x8 transform kernels beside their scalar twins and the peers'
// (x264's forward kernel forms the difference of two blocks of samples as
// well; its and FFmpeg's blocks are transposed, which does not change what
// they time). Ours take and give raster blocks: the /same-work rows add the
// transposition between raster order and the peers' order on the peer side,
// and give the high-depth peers a fresh block each call, as ours gets.
#include <cstring>
#include <vector>

#include "core/simd.h"
#include "h264/entropy/transform8x8.h"
#include "support/peer_kernels.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

using qxvbench::fillResidual;
using qxvbench::runKernel;

template <ownFwdLuma8x8_16sKernel* F>
void BM_Fwd8x8_16s(benchmark::State& state) {
  alignas(16) int16_t src[64], dst[64];
  fillResidual(src, 255);
  runKernel(
      state, [&] { F(src, dst); }, dst);
}

template <ownFwdLuma8x8_16s32sKernel* F>
void BM_Fwd8x8_16s32s(benchmark::State& state) {
  alignas(16) int16_t src[64];
  alignas(16) int32_t dst[64], work[64];
  fillResidual(src, 16383);
  runKernel(
      state, [&] { F(src, dst, work); }, dst);
}

template <ownInvAddPredLuma8x8_16s8uKernel* F>
void BM_InvAddPred8x8_16s8u(benchmark::State& state) {
  alignas(16) int16_t src[64];
  alignas(16) uint8_t pred[8 * 32], dst[8 * 32];
  fillResidual(src, 600);
  for (int i = 0; i < 8 * 32; ++i) pred[i] = static_cast<uint8_t>(i * 7);
  runKernel(
      state, [&] { F(pred, 32, src, dst, 32); }, dst);
}

// The coefficient block receives the residual, so it is restored each time.
template <ownInvAddPredLuma8x8_32s16uKernel* F>
void BM_InvAddPred8x8_32s16u(benchmark::State& state) {
  alignas(16) int32_t src[64], block[64], work[kInv8x8WorkSize];
  alignas(16) uint16_t pred[8 * 16], dst[8 * 16];
  fillResidual(src, 20000);
  for (int i = 0; i < 8 * 16; ++i) pred[i] = static_cast<uint16_t>((i * 97) & 1023);
  ownFillInv8x8Work(work, 10);
  runKernel(
      state,
      [&] {
        std::memcpy(block, src, sizeof block);
        F(pred, 32, block, dst, 32, work);
      },
      dst);
}

}  // namespace

namespace {

using qxvbench::loop;
using qxvbench::Peer;

alignas(64) uint8_t gFenc[16 * 8], gFdec[32 * 8], gPred[8 * 32];
alignas(64) int16_t gBlock[64];
alignas(64) int32_t gBlock32[64];
alignas(64) uint16_t gPred16[8 * 16];

std::vector<Peer> inverse8Peers() {
#if QXVMD_BENCH_PEERS
  return {{"ffmpeg-sse2", loop([] { ff_h264_idct8_add_8_sse2(gPred, gBlock, 32); })},
          {"x264-sse2", loop([] { x264_8_add8x8_idct8_sse2(gFdec, gBlock); })},
          {"x264-avx", loop([] { x264_8_add8x8_idct8_avx(gFdec, gBlock); })},
          {"openh264-c", loop([] { WelsDec::IdctResAddPred8x8_c(gPred, 32, gBlock); })}};
#else
  return {};
#endif
}

std::vector<Peer> inverse8HighPeers() {
#if QXVMD_BENCH_PEERS
  uint8_t* pix = reinterpret_cast<uint8_t*>(gPred16);
  int16_t* c = reinterpret_cast<int16_t*>(gBlock32);
  return {{"ffmpeg-sse2", loop([pix, c] { ff_h264_idct8_add_10_sse2(pix, c, 32); })},
          {"ffmpeg-avx", loop([pix, c] { ff_h264_idct8_add_10_avx(pix, c, 32); })}};
#else
  return {};
#endif
}

#if QXVMD_BENCH_PEERS
// 8x8 blocks transposed with the library's vector transposes.
void transpose8x8(const int16_t* src, int16_t* dst) {
  __m128i r[8];
  for (int v = 0; v < 8; ++v) r[v] = ownLoad16(src + 8 * v);
  ownTranspose8x8_epi16(r);
  for (int v = 0; v < 8; ++v) ownStore16(dst + 8 * v, r[v]);
}

void transpose8x8(const int32_t* src, int32_t* dst) {
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      __m128i r[4];
      for (int v = 0; v < 4; ++v) r[v] = ownLoad16(src + 8 * (4 * i + v) + 4 * j);
      ownTranspose4x4_epi32(r[0], r[1], r[2], r[3]);
      for (int v = 0; v < 4; ++v) ownStore16(dst + 8 * (4 * j + v) + 4 * i, r[v]);
    }
}

// Raster coefficient blocks of the amplitudes ours are timed with.
struct RasterBlocks {
  RasterBlocks() {
    qxvbench::fillResidual(c16, 600);
    qxvbench::fillResidual(c32, 20000);
  }
  alignas(16) int16_t c16[64];
  alignas(16) int32_t c32[64];
};
const RasterBlocks gRaster;
alignas(64) int16_t gRasterOut[64];
#endif

#if QXVMD_BENCH_PEERS
// A peer's kernel with the transposition of src into dst before it (an
// inverse from raster coefficients) or after it (a forward to raster ones).
template <class T, class K>
Peer transposing(const char* name, const T* src, T* dst, bool first, K kernel) {
  return {name, loop([=] {
            if (first) transpose8x8(src, dst);
            kernel();
            if (!first) transpose8x8(src, dst);
          })};
}
#endif

std::vector<Peer> inverse8SameWorkPeers() {
#if QXVMD_BENCH_PEERS
  const int16_t* c = gRaster.c16;
  return {transposing("ffmpeg-sse2", c, gBlock, true, [] { ff_h264_idct8_add_8_sse2(gPred, gBlock, 32); }),
          transposing("x264-sse2", c, gBlock, true, [] { x264_8_add8x8_idct8_sse2(gFdec, gBlock); }),
          transposing("x264-avx", c, gBlock, true, [] { x264_8_add8x8_idct8_avx(gFdec, gBlock); })};
#else
  return {};
#endif
}

std::vector<Peer> inverse8HighSameWorkPeers() {
#if QXVMD_BENCH_PEERS
  uint8_t* pix = reinterpret_cast<uint8_t*>(gPred16);
  int16_t* c = reinterpret_cast<int16_t*>(gBlock32);
  return {transposing("ffmpeg-sse2", gRaster.c32, gBlock32, true, [=] { ff_h264_idct8_add_10_sse2(pix, c, 32); }),
          transposing("ffmpeg-avx", gRaster.c32, gBlock32, true, [=] { ff_h264_idct8_add_10_avx(pix, c, 32); })};
#else
  return {};
#endif
}

std::vector<Peer> forward8SameWorkPeers() {
#if QXVMD_BENCH_PEERS
  return {transposing("x264-ssse3", gBlock, gRasterOut, false, [] { x264_8_sub8x8_dct8_ssse3(gBlock, gFenc, gFdec); }),
          transposing("x264-avx", gBlock, gRasterOut, false, [] { x264_8_sub8x8_dct8_avx(gBlock, gFenc, gFdec); })};
#else
  return {};
#endif
}

std::vector<Peer> forward8Peers() {
#if QXVMD_BENCH_PEERS
  return {{"x264-ssse3", loop([] { x264_8_sub8x8_dct8_ssse3(gBlock, gFenc, gFdec); })},
          {"x264-avx", loop([] { x264_8_sub8x8_dct8_avx(gBlock, gFenc, gFdec); })}};
#else
  return {};
#endif
}

const int kRegistered = qxvbench::family(
    "H.264 8x8 transforms",
    {
        {"TransformFwdLuma8x8_16s", BM_Fwd8x8_16s<ownqxviTransformFwdLuma8x8_H264_16s>,
         BM_Fwd8x8_16s<ownqxviTransformFwdLuma8x8_H264_16s_scalar>, forward8Peers()},
        {"TransformFwdLuma8x8_16s32s", BM_Fwd8x8_16s32s<ownqxviTransformFwdLuma8x8_H264_16s32s>,
         BM_Fwd8x8_16s32s<ownqxviTransformFwdLuma8x8_H264_16s32s_scalar>},
        {"TransformLuma8x8InvAddPred_16s8u", BM_InvAddPred8x8_16s8u<ownqxviTransformLuma8x8InvAddPred_H264_16s8u>,
         BM_InvAddPred8x8_16s8u<ownqxviTransformLuma8x8InvAddPred_H264_16s8u_scalar>, inverse8Peers()},
        {"TransformInvAddPredLuma8x8_32s16u", BM_InvAddPred8x8_32s16u<ownqxviTransformInvAddPredLuma8x8_H264_32s16u>,
         BM_InvAddPred8x8_32s16u<ownqxviTransformInvAddPredLuma8x8_H264_32s16u_scalar>, inverse8HighPeers()},
        // Same work on the peer side: the transposition to or from raster order.
        {"TransformFwdLuma8x8_16s/same-work", BM_Fwd8x8_16s<ownqxviTransformFwdLuma8x8_H264_16s>,
         BM_Fwd8x8_16s<ownqxviTransformFwdLuma8x8_H264_16s_scalar>, forward8SameWorkPeers()},
        {"TransformLuma8x8InvAddPred_16s8u/same-work",
         BM_InvAddPred8x8_16s8u<ownqxviTransformLuma8x8InvAddPred_H264_16s8u>,
         BM_InvAddPred8x8_16s8u<ownqxviTransformLuma8x8InvAddPred_H264_16s8u_scalar>, inverse8SameWorkPeers()},
        {"TransformInvAddPredLuma8x8_32s16u/same-work",
         BM_InvAddPred8x8_32s16u<ownqxviTransformInvAddPredLuma8x8_H264_32s16u>,
         BM_InvAddPred8x8_32s16u<ownqxviTransformInvAddPredLuma8x8_H264_32s16u_scalar>, inverse8HighSameWorkPeers()},
    });

}  // namespace
