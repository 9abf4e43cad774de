// DC-transform kernels beside their scalar twins.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "h264/entropy/dc_transform.h"
#include "kernel_bench.h"

namespace {

using h264bench::runKernel;

// Times DC-transform kernels on one fixed set of pseudo-random coefficients. Each BENCHMARK line
// picks a fixture template and hands it a kernel as a template argument; the fixture's lambda
// refills a local buffer from data() and runs the kernel on it, and runKernel drives that lambda.
// The SSSE3 and scalar entries of a pair share a fixture and its arguments, so their times can be
// compared.
struct Data {
  Data() {
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> v(-900, 900);
    for (int16_t& x : c16) x = static_cast<int16_t>(v(gen));
    for (int i = 0; i < 16; ++i) {
      // Reads c16, which must therefore be filled first; both widths then hold the same values,
      // and scan becomes the identity order 0..15.
      c32[i] = c16[i];
      scan[i] = static_cast<int16_t>(i);
    }
  }
  alignas(16) int16_t c16[16];
  alignas(16) int32_t c32[16];
  alignas(16) int16_t scan[16];
};

const Data& data() {
  // Built on the first call and shared as const, so fixtures copy the coefficients out before a
  // kernel overwrites them.
  static const Data d;
  return d;
}

template <ownInvDC16sKernel* K, int N>
void inv16(benchmark::State& s) {
  alignas(16) int16_t b[16];
  runKernel(s, [&] {
    // K gets b as its only buffer, so it needs fresh input before every call. The size is in
    // bytes: N = 8 copies 16 and leaves b[8..15] unset.
    std::memcpy(b, data().c16, 2 * N);
    K(b, 224, 3);
  }, b);
}

template <ownInvDC32sKernel* K, int N>
void inv32(benchmark::State& s) {
  alignas(16) int32_t b[16];
  runKernel(s, [&] {
    // Four bytes per coefficient here: N = 4 copies 16 bytes, N = 16 the whole 64-byte array.
    std::memcpy(b, data().c32, 4 * N);
    K(b, 224, 9);
  }, b);
}

template <ownFwdChromaDC16sKernel* K, int N>
void fwdChroma(benchmark::State& s) {
  alignas(16) int16_t b[16], t[16];
  int32_t n = 0;
  runKernel(s, [&] {
    std::memcpy(b, data().c16, 2 * N);
    // The division is on integers and gives 349525; its shift of 20 matches the last argument.
    K(b, t, &n, 1, (1u << 20) / 3, 9362, 20);
    // Makes the compiler treat n, which K receives by pointer, as used.
    benchmark::DoNotOptimize(n);
  }, b);
}

template <ownQuantChromaDCKernel* K>
void quantChroma(benchmark::State& s) {
  alignas(16) int16_t b[16], t[16];
  int8_t n = 0;
  runKernel(s, [&] {
    // 8 bytes are four int16_t coefficients; the rest of b stays unset.
    std::memcpy(b, data().c16, 8);
    benchmark::DoNotOptimize(K(b, t, &n, 1, (1u << 20) / 3, 9362, 20));
  }, b);
}

template <ownQuantLumaDCKernel* K>
void quantLuma(benchmark::State& s) {
  alignas(16) int16_t b[16], t[16];
  int8_t n = 0;
  uint8_t last = 0;
  runKernel(s, [&] {
    std::memcpy(b, data().c16, 32);
    // scan can come straight from the shared const data, while b has to be refilled.
    benchmark::DoNotOptimize(K(b, t, data().scan, &n, &last, (1u << 20) / 3, 9362, 20, 1));
  }, b);
}

}  // namespace

BENCHMARK(inv16<ownqxviTransformQuantInvLumaDC4x4_H264_16s, 16>)->Name("TransformQuantInvLumaDC4x4_16s/ssse3");
BENCHMARK(inv16<ownqxviTransformQuantInvLumaDC4x4_H264_16s_scalar, 16>)->Name("TransformQuantInvLumaDC4x4_16s/scalar");
BENCHMARK(inv16<ownqxviTransformQuantInvChromaDC2x4_H264_16s, 8>)->Name("TransformQuantInvChromaDC2x4_16s/ssse3");
BENCHMARK(inv16<ownqxviTransformQuantInvChromaDC2x4_H264_16s_scalar, 8>)->Name("TransformQuantInvChromaDC2x4_16s/scalar");
BENCHMARK(inv32<ownqxviTransformQuantInvLumaDC4x4_H264_32s, 16>)->Name("TransformQuantInvLumaDC4x4_32s/ssse3");
BENCHMARK(inv32<ownqxviTransformQuantInvLumaDC4x4_H264_32s_scalar, 16>)->Name("TransformQuantInvLumaDC4x4_32s/scalar");
BENCHMARK(inv32<ownqxviTransformQuantInvChromaDC2x4_H264_32s, 8>)->Name("TransformQuantInvChromaDC2x4_32s/ssse3");
BENCHMARK(inv32<ownqxviTransformQuantInvChromaDC2x4_H264_32s_scalar, 8>)->Name("TransformQuantInvChromaDC2x4_32s/scalar");
BENCHMARK(inv32<ownqxviTransformQuantInvChromaDC2x2_H264_32s, 4>)->Name("TransformQuantInvChromaDC2x2_32s/ssse3");
BENCHMARK(inv32<ownqxviTransformQuantInvChromaDC2x2_H264_32s_scalar, 4>)->Name("TransformQuantInvChromaDC2x2_32s/scalar");
BENCHMARK(fwdChroma<ownqxviTransformQuantFwdChromaDC2x2_H264_16s, 4>)->Name("TransformQuantFwdChromaDC2x2_16s/ssse3");
BENCHMARK(fwdChroma<ownqxviTransformQuantFwdChromaDC2x2_H264_16s_scalar, 4>)->Name("TransformQuantFwdChromaDC2x2_16s/scalar");
BENCHMARK(fwdChroma<ownqxviTransformQuantFwdChromaDC2x4_H264_16s, 8>)->Name("TransformQuantFwdChromaDC2x4_16s/ssse3");
BENCHMARK(fwdChroma<ownqxviTransformQuantFwdChromaDC2x4_H264_16s_scalar, 8>)->Name("TransformQuantFwdChromaDC2x4_16s/scalar");
BENCHMARK(quantChroma<ownqxviTransformQuantChromaDC_H264>)->Name("TransformQuantChromaDC/ssse3");
BENCHMARK(quantChroma<ownqxviTransformQuantChromaDC_H264_scalar>)->Name("TransformQuantChromaDC/scalar");
BENCHMARK(quantLuma<ownqxviTransformQuantLumaDC_H264>)->Name("TransformQuantLumaDC/ssse3");
BENCHMARK(quantLuma<ownqxviTransformQuantLumaDC_H264_scalar>)->Name("TransformQuantLumaDC/scalar");
