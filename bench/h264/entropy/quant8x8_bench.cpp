// H.264 8x8 quantisation kernels beside their scalar twins and x264's 8x8
// dequantisers (which take the scale rows of all six QP % 6 and the QP).
#include <cstring>
#include <vector>

#include "h264/entropy/quant8x8.h"
#include "support/peer_kernels.h"
#include "support/planes.h"
#include "support/registry.h"

namespace {

using qxvbench::fillResidual;
using qxvbench::runKernel;

// Scan ranks and scale rows of plausible size.
struct Rows8x8 {
  // Identity order, with rank k at position k.
  alignas(16) int16_t scan[64];
  alignas(16) int16_t quant[64];
  alignas(16) uint16_t quantU[64];
  alignas(16) int16_t level[64];
  // The rows are simple ramps, so each position has its own scale and nothing depends on a random
  // generator.
  Rows8x8() {
    for (int k = 0; k < 64; ++k) {
      scan[k] = static_cast<int16_t>(k);
      // Runs from 700 to 1393, which fits both the signed row and its unsigned copy.
      quant[k] = static_cast<int16_t>(700 + 11 * k);
      // The same scales again, because the 32-bit quantiser takes an unsigned row.
      quantU[k] = static_cast<uint16_t>(quant[k]);
      level[k] = static_cast<int16_t>(300 + 5 * k);
    }
  }
};

template <ownQuantLuma8x8_16sKernel* F>
void BM_Quant8x8_16s(benchmark::State& state) {
  Rows8x8 r;
  alignas(16) int16_t src[64], dst[64];
  // Source and destination are separate, so one fill before the timed loop is enough.
  fillResidual(src, 4000);
  int32_t n, last;
  runKernel(
      state, [&] { F(src, dst, 4, 1, r.scan, r.quant, &n, &last); }, dst);
}

template <ownQuantLuma8x8_32sKernel* F>
void BM_Quant8x8_32s(benchmark::State& state) {
  Rows8x8 r;
  alignas(16) int32_t src[64], dst[64];
  // The amplitude goes well beyond the int16_t range, so the values need the wide type.
  fillResidual(src, 100000);
  int32_t n, last;
  runKernel(
      state, [&] { F(src, dst, 4, 1, r.scan, r.quantU, &n, &last); }, dst);
}

// In place: the block is restored each time (a copy in both).
template <class T, void (*F)(T*, int32_t, const int16_t*)>
void BM_Dequant8x8(benchmark::State& state) {
  Rows8x8 r;
  alignas(16) T src[64], block[64];
  // The amplitude follows the element width. The largest level scale is 615, so 30 * 615 = 18450
  // still fits 16 bits, while 3000 * 615 = 1845000 needs 32.
  fillResidual(src, sizeof(T) == 2 ? 30 : 3000);
  runKernel(
      state,
      [&] {
        std::memcpy(block, src, sizeof block);
        // The 2 corresponds to the peers' QP of 14, as 14 / 6 = 2.
        F(block, 2, r.level);
      },
      block);
}

using qxvbench::loop;
using qxvbench::Peer;

// x264's dequantisers work in place too: each call starts from a fresh copy
// of a block of the same values, as ours does.
std::vector<Peer> dequantPeers(bool wide) {
#if QXVMD_BENCH_PEERS
  // Static arrays let the lambdas use them without captures and after this function returns. Both
  // calls, narrow and wide, share and refill them.
  alignas(64) static int dequantMf[6][64];
  alignas(64) static int16_t src[64], block[64];
  alignas(64) static int32_t src32[64], block32[64];
  fillResidual(src, 30);
  fillResidual(src32, 3000);
  // All six rows get the ramp of Rows8x8::level, so whichever row the QP selects, the peers use
  // the same scales as our kernels.
  for (auto& row : dequantMf)
    for (int k = 0; k < 64; ++k) row[k] = 300 + 5 * k;
  // The wide form pairs x264's 10-bit functions with 32-bit blocks, the other its 8-bit functions
  // with 16-bit blocks.
  if (wide)
    return {{"x264-sse2", loop([] {
               std::memcpy(block32, src32, sizeof block32);
               // QP 14 splits into 14 / 6 = 2 and 14 % 6 = 2.
               x264_10_dequant_8x8_sse2(block32, dequantMf, 14);
             })},
            {"x264-avx2", loop([] {
               std::memcpy(block32, src32, sizeof block32);
               x264_10_dequant_8x8_avx2(block32, dequantMf, 14);
             })}};
  return {{"x264-sse2", loop([] {
             std::memcpy(block, src, sizeof block);
             x264_8_dequant_8x8_sse2(block, dequantMf, 14);
           })},
          {"x264-avx2", loop([] {
             std::memcpy(block, src, sizeof block);
             x264_8_dequant_8x8_avx2(block, dequantMf, 14);
           })}};
#else
  (void)wide;
  // Without the peers the rows still run, with just our kernel and its scalar twin.
  return {};
#endif
}

// The flag given to dequantPeers must match the element type of its row: false for int16_t, true
// for int32_t. The forward quantisers have no peers here.
const int kRegistered = qxvbench::family(
    "H.264 8x8 quantisation", {
                                  {"QuantLuma8x8_16s", BM_Quant8x8_16s<ownqxviQuantLuma8x8_H264_16s>,
                                   BM_Quant8x8_16s<ownqxviQuantLuma8x8_H264_16s_scalar>},
                                  {"QuantLuma8x8_32s", BM_Quant8x8_32s<ownqxviQuantLuma8x8_H264_32s>,
                                   BM_Quant8x8_32s<ownqxviQuantLuma8x8_H264_32s_scalar>},
                                  {"QuantLuma8x8Inv_16s", BM_Dequant8x8<int16_t, ownqxviQuantLuma8x8Inv_H264_16s>,
                                   BM_Dequant8x8<int16_t, ownqxviQuantLuma8x8Inv_H264_16s_scalar>, dequantPeers(false)},
                                  {"QuantInvLuma8x8_32s", BM_Dequant8x8<int32_t, ownqxviQuantInvLuma8x8_H264_32s>,
                                   BM_Dequant8x8<int32_t, ownqxviQuantInvLuma8x8_H264_32s_scalar>, dequantPeers(true)},
                              });

}  // namespace
