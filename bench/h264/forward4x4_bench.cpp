// H.264 4x4 forward transform and quantisation kernels beside their scalar
// twins, and the scaling-level generators.
#include <cstring>

#include "h264/entropy/forward4x4.h"
#include "h264/entropy/scaling_level.h"
#include "kernel_bench.h"

namespace {

using h264bench::fillResidual;
using h264bench::runKernel;

// Indexed by raster position, each entry gives that coefficient's rank in the 4x4 zigzag scan:
// entry 4 (row 1, column 0) is 2, so it comes third. The opposite table, raster positions listed
// in scan order, would begin 0, 1, 4, 8 and must not be swapped in.
alignas(16) constexpr int16_t kScan4x4[16] = {0, 1, 5, 6, 2, 4, 7, 12, 3, 8, 11, 13, 9, 10, 14, 15};

template <ownFwdTransform4x4_16sKernel* F>
void BM_Fwd4x4_16s(benchmark::State& state) {
  // int16_t alone guarantees only 2-byte alignment; alignas(16) lets a kernel use aligned 16-byte
  // loads and stores on both blocks.
  alignas(16) int16_t src[16], dst[16];
  // Filled once, outside the timed call: the result goes to dst, so src needs no restoring. 255 is
  // the largest difference between two 8-bit samples.
  fillResidual(src, 255);
  runKernel(state, [&] { F(src, dst); }, dst);
}
// Both names share the stem before the slash, so one benchmark filter on that stem selects the
// pair.
BENCHMARK(BM_Fwd4x4_16s<ownqxviTransformResidual4x4Fwd_H264_16s>)->Name("Fwd4x4_16s/simd");
BENCHMARK(BM_Fwd4x4_16s<ownqxviTransformResidual4x4Fwd_H264_16s_scalar>)->Name("Fwd4x4_16s/scalar");

template <ownFwdTransform4x4_32sKernel* F>
void BM_Fwd4x4_32s(benchmark::State& state) {
  alignas(16) int32_t src[16], dst[16];
  // 1023 is the largest difference between two 10-bit samples.
  fillResidual(src, 1023);
  runKernel(state, [&] { F(src, dst); }, dst);
}
BENCHMARK(BM_Fwd4x4_32s<ownqxviTransformResidual4x4Fwd_H264_32s>)->Name("Fwd4x4_32s/simd");
BENCHMARK(BM_Fwd4x4_32s<ownqxviTransformResidual4x4Fwd_H264_32s_scalar>)->Name("Fwd4x4_32s/scalar");

template <ownQuantize4x4_16sKernel* F>
void BM_Quantize4x4_16s(benchmark::State& state) {
  alignas(16) int16_t src[16], dst[16];
  fillResidual(src, 2000);
  // The types of n and last follow the kernel's pointer parameters and differ between the
  // quantisers here (uint32_t, int32_t, int8_t with uint8_t); pointers to these do not convert to
  // one another.
  uint32_t n, last;
  runKernel(state, [&] { F(src, dst, &n, &last, nullptr, kScan4x4, 28, 1); }, dst);
}
BENCHMARK(BM_Quantize4x4_16s<ownqxviQuantizeResidual4x4Fwd_H264_16s>)->Name("Quantize4x4_16s/simd");
BENCHMARK(BM_Quantize4x4_16s<ownqxviQuantizeResidual4x4Fwd_H264_16s_scalar>)->Name("Quantize4x4_16s/scalar");

template <ownTransformQuantFwd4x4_16s32sKernel* F>
void BM_TransformQuant4x4_16s32s(benchmark::State& state) {
  alignas(16) int16_t src[16];
  alignas(16) int32_t dst[16];
  fillResidual(src, 255);
  int32_t n, last;
  runKernel(state, [&] { F(src, dst, 40, &n, 1, kScan4x4, &last, nullptr); }, dst);
}
BENCHMARK(BM_TransformQuant4x4_16s32s<ownqxviTransformQuantFwd4x4_H264_16s32s>)
    ->Name("TransformQuant4x4_16s32s/simd");
BENCHMARK(BM_TransformQuant4x4_16s32s<ownqxviTransformQuantFwd4x4_H264_16s32s_scalar>)
    ->Name("TransformQuant4x4_16s32s/scalar");

// In place: the block is restored each time (a 32-byte copy in both).
template <ownTransformQuantResidual_16sKernel* F>
void BM_TransformQuantResidual(benchmark::State& state) {
  alignas(16) int16_t src[16], block[16];
  fillResidual(src, 40);
  int8_t n;
  uint8_t last;
  runKernel(state, [&] {
    // Without this copy, each call after the first would transform the previous call's output
    // instead of the residual. Its cost is part of the measured time.
    std::memcpy(block, src, sizeof block);
    // The return value is otherwise unused; this keeps the compiler from discarding it.
    benchmark::DoNotOptimize(F(block, 26, &n, 1, kScan4x4, &last));
  }, block);
}
BENCHMARK(BM_TransformQuantResidual<ownqxviTransformQuantResidual_H264_16s>)->Name("TransformQuantResidual_16s/simd");
BENCHMARK(BM_TransformQuantResidual<ownqxviTransformQuantResidual_H264_16s_scalar>)
    ->Name("TransformQuantResidual_16s/scalar");

// The unnamed namespace gives this template internal linkage, so it does not clash with the one of
// the same name in scaling_level_bench.cpp.
template <ownGenScaleLevel4x4Kernel* F>
void BM_GenScaleLevel4x4(benchmark::State& state) {
  uint8_t list[16];
  for (int i = 0; i < 16; ++i) list[i] = static_cast<uint8_t>(6 + 7 * i);
  int16_t ls[16], qs[16];
  runKernel(state, [&] { F(list, ls, qs, 3); }, qs);
}
BENCHMARK(BM_GenScaleLevel4x4<ownqxviGenScaleLevel4x4_H264_8u16s>)->Name("GenScaleLevel4x4/simd");
BENCHMARK(BM_GenScaleLevel4x4<ownqxviGenScaleLevel4x4_H264_8u16s_scalar>)->Name("GenScaleLevel4x4/scalar");

template <ownGenScaleLevel8x8Kernel* F>
void BM_GenScaleLevel8x8(benchmark::State& state) {
  uint8_t list[64];
  // The largest entry is 195, so the cast to uint8_t loses nothing.
  for (int i = 0; i < 64; ++i) list[i] = static_cast<uint8_t>(6 + 3 * i);
  int16_t ls[64], qs[64];
  runKernel(state, [&] { F(list, 8, ls, qs, 3); }, qs);
}
BENCHMARK(BM_GenScaleLevel8x8<ownqxviGenScaleLevel8x8_H264_8u16s>)->Name("GenScaleLevel8x8/simd");
BENCHMARK(BM_GenScaleLevel8x8<ownqxviGenScaleLevel8x8_H264_8u16s_scalar>)->Name("GenScaleLevel8x8/scalar");

}  // namespace
