// H.264 8x8 quantisation and transform kernels beside their scalar twins.
#include <cstring>

#include "h264/entropy/quant8x8.h"
#include "h264/entropy/transform8x8.h"
#include "kernel_bench.h"

namespace {

using h264bench::fillResidual;
using h264bench::runKernel;

// Scan ranks and scale rows of plausible size.
struct Rows8x8 {
  alignas(16) int16_t scan[64];
  alignas(16) int16_t quant[64];
  alignas(16) uint16_t quantU[64];
  alignas(16) int16_t level[64];
  Rows8x8() {
    for (int k = 0; k < 64; ++k) {
      // The scan is the identity, rank k at index k, so the 64 ranks are distinct and stay within
      // 0 to 63.
      scan[k] = static_cast<int16_t>(k);
      quant[k] = static_cast<int16_t>(700 + 11 * k);
      // The scale runs from 700 to 700 + 11 * 63 = 1393, which fits both int16_t and uint16_t, so
      // the cast changes no value and both quantiser widths work with equal scales.
      quantU[k] = static_cast<uint16_t>(quant[k]);
      level[k] = static_cast<int16_t>(300 + 5 * k);
    }
  }
};

// The kernel is a template argument, so the SIMD routine and its scalar twin go through the same
// body with the same setup.
template <ownQuantLuma8x8_16sKernel* F>
void BM_Quant8x8_16s(benchmark::State& state) {
  Rows8x8 r;
  alignas(16) int16_t src[64], dst[64];
  fillResidual(src, 4000);
  int32_t n, last;
  // src is filled once and not restored between runs, so the runs stay comparable only while the
  // kernel leaves it unchanged.
  runKernel(state, [&] { F(src, dst, 4, 1, r.scan, r.quant, &n, &last); }, dst);
}
BENCHMARK(BM_Quant8x8_16s<ownqxviQuantLuma8x8_H264_16s>)->Name("Quant8x8_16s/simd");
BENCHMARK(BM_Quant8x8_16s<ownqxviQuantLuma8x8_H264_16s_scalar>)->Name("Quant8x8_16s/scalar");

template <ownQuantLuma8x8_32sKernel* F>
void BM_Quant8x8_32s(benchmark::State& state) {
  Rows8x8 r;
  alignas(16) int32_t src[64], dst[64];
  // 100000 is beyond the int16_t limit of 32767, so this argument belongs with the 32-bit block
  // only.
  fillResidual(src, 100000);
  int32_t n, last;
  runKernel(state, [&] { F(src, dst, 4, 1, r.scan, r.quantU, &n, &last); }, dst);
}
BENCHMARK(BM_Quant8x8_32s<ownqxviQuantLuma8x8_H264_32s>)->Name("Quant8x8_32s/simd");
BENCHMARK(BM_Quant8x8_32s<ownqxviQuantLuma8x8_H264_32s_scalar>)->Name("Quant8x8_32s/scalar");

// In place: the block is restored each time (a copy in both).
template <class T, void (*F)(T*, int32_t, const int16_t*)>
void BM_Dequant8x8(benchmark::State& state) {
  Rows8x8 r;
  alignas(16) T src[64], block[64];
  // The argument follows the sample width. Levels reach 300 + 5 * 63 = 615, and 30 * 615 = 18450
  // still fits int16_t, while 3000 * 615 = 1845000 needs the int32_t block.
  fillResidual(src, sizeof(T) == 2 ? 30 : 3000);
  runKernel(state, [&] {
    // Without this copy the second run would scale the output of the first. sizeof block is the
    // size of the whole array, 128 bytes for int16_t and 256 for int32_t.
    std::memcpy(block, src, sizeof block);
    F(block, 2, r.level);
  }, block);
}
// The comma between the template arguments also separates macro arguments, so this form relies on
// BENCHMARK accepting a variable number of them.
BENCHMARK(BM_Dequant8x8<int16_t, ownqxviQuantLuma8x8Inv_H264_16s>)->Name("Dequant8x8_16s/simd");
BENCHMARK(BM_Dequant8x8<int16_t, ownqxviQuantLuma8x8Inv_H264_16s_scalar>)->Name("Dequant8x8_16s/scalar");
BENCHMARK(BM_Dequant8x8<int32_t, ownqxviQuantInvLuma8x8_H264_32s>)->Name("Dequant8x8_32s/simd");
BENCHMARK(BM_Dequant8x8<int32_t, ownqxviQuantInvLuma8x8_H264_32s_scalar>)->Name("Dequant8x8_32s/scalar");

template <ownFwdLuma8x8_16sKernel* F>
void BM_Fwd8x8_16s(benchmark::State& state) {
  alignas(16) int16_t src[64], dst[64];
  fillResidual(src, 255);
  runKernel(state, [&] { F(src, dst); }, dst);
}
BENCHMARK(BM_Fwd8x8_16s<ownqxviTransformFwdLuma8x8_H264_16s>)->Name("Fwd8x8_16s/simd");
BENCHMARK(BM_Fwd8x8_16s<ownqxviTransformFwdLuma8x8_H264_16s_scalar>)->Name("Fwd8x8_16s/scalar");

template <ownFwdLuma8x8_16s32sKernel* F>
void BM_Fwd8x8_16s32s(benchmark::State& state) {
  alignas(16) int16_t src[64];
  alignas(16) int32_t dst[64], work[64];
  fillResidual(src, 16383);
  runKernel(state, [&] { F(src, dst, work); }, dst);
}
BENCHMARK(BM_Fwd8x8_16s32s<ownqxviTransformFwdLuma8x8_H264_16s32s>)->Name("Fwd8x8_16s32s/simd");
BENCHMARK(BM_Fwd8x8_16s32s<ownqxviTransformFwdLuma8x8_H264_16s32s_scalar>)->Name("Fwd8x8_16s32s/scalar");

template <ownInvAddPredLuma8x8_16s8uKernel* F>
void BM_InvAddPred8x8_16s8u(benchmark::State& state) {
  alignas(16) int16_t src[64];
  alignas(16) uint8_t pred[8 * 32], dst[8 * 32];
  fillResidual(src, 600);
  // The cast wraps modulo 256, so the prediction repeats a ramp with jumps: i = 36 gives 252 and i
  // = 37 gives 259 - 256 = 3.
  for (int i = 0; i < 8 * 32; ++i) pred[i] = static_cast<uint8_t>(i * 7);
  runKernel(state, [&] { F(pred, 32, src, dst, 32); }, dst);
}
BENCHMARK(BM_InvAddPred8x8_16s8u<ownqxviTransformLuma8x8InvAddPred_H264_16s8u>)->Name("InvAddPred8x8_16s8u/simd");
BENCHMARK(BM_InvAddPred8x8_16s8u<ownqxviTransformLuma8x8InvAddPred_H264_16s8u_scalar>)
    ->Name("InvAddPred8x8_16s8u/scalar");

// The coefficient block receives the residual, so it is restored each time.
template <ownInvAddPredLuma8x8_32s16uKernel* F>
void BM_InvAddPred8x8_32s16u(benchmark::State& state) {
  alignas(16) int32_t src[64], block[64], work[kInv8x8WorkSize];
  // Eight rows of 16 samples of two bytes make 32 bytes a row, which is the 32 passed to the
  // kernel below: the steps count bytes, not samples.
  alignas(16) uint16_t pred[8 * 16], dst[8 * 16];
  fillResidual(src, 20000);
  // The mask keeps samples within 0 to 1023, the 10-bit range: i = 11 gives 1067, stored as 43.
  for (int i = 0; i < 8 * 16; ++i) pred[i] = static_cast<uint16_t>((i * 97) & 1023);
  // The work area is filled once, outside the lambda, so the filling is not repeated with the
  // kernel, and a later run starts from whatever the earlier one left there.
  ownFillInv8x8Work(work, 10);
  runKernel(state, [&] {
    std::memcpy(block, src, sizeof block);
    F(pred, 32, block, dst, 32, work);
  }, dst);
}
BENCHMARK(BM_InvAddPred8x8_32s16u<ownqxviTransformInvAddPredLuma8x8_H264_32s16u>)
    ->Name("InvAddPred8x8_32s16u/simd");
BENCHMARK(BM_InvAddPred8x8_32s16u<ownqxviTransformInvAddPredLuma8x8_H264_32s16u_scalar>)
    ->Name("InvAddPred8x8_32s16u/scalar");

}  // namespace
