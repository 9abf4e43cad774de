// 4x4 dequantise, inverse-transform and add kernels beside their scalar
// twins, on realistic blocks: random sparse levels over a 16x16 prediction,
// cycling through 64 blocks per kernel.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "h264/entropy/dequant_add4x4.h"
#include "kernel_bench.h"
#include "qxvmd.h"

namespace {

using h264bench::cycle;

// Times 4x4 and 8x4 residual-add kernels that write back into a small shared picture. In each
// fixture cycle supplies an index, which blockAt turns into a plane position and a mask into one
// of kBlocks sets of input, before the kernel given as template argument runs. Prediction and
// destination are the same pointer, so the plane changes as calls proceed and carries over between
// benchmarks. kBlocks must stay a power of two, because indices wrap with & (kBlocks - 1).
constexpr int kBlocks = 64;

struct Data {
  Data() {
    std::mt19937 gen(1234);
    std::uniform_int_distribution<int> level(-12, 12), pix(0, 255), coin(0, 3);
    // Each block owns 32 levels, room for the two 4x4 halves of an 8x4 block; the 4x4 kernels keep
    // the same spacing, so block 3 starts at level 96 for both.
    coeffs.resize(kBlocks * 32);
    // One level in four is drawn on average, and a drawn level can itself be 0, so about 24% end
    // up nonzero.
    for (int16_t& c : coeffs) c = static_cast<int16_t>(coin(gen) == 0 ? level(gen) : 0);
    // Two values per block, multiples of 64 from -768 to 768.
    for (int16_t& d : dc) d = static_cast<int16_t>(level(gen) * 64);
    for (uint8_t& p : plane) p = static_cast<uint8_t>(pix(gen));
  }
  std::vector<int16_t> coeffs;
  int16_t dc[kBlocks * 2];
  alignas(16) uint8_t plane[16 * 16];
};

Data& data() {
  // Not const, unlike the levels' use would allow, because kernels write into plane.
  static Data d;
  return d;
}

// Block i sits at a 4- (or 8-) sample position of the 16x16 plane.
inline uint8_t* blockAt(Data& d, int i, int w) { return d.plane + 64 * ((i >> 2) & 3) + (w * (i & 3)) % 16; }

template <ownDequantAddFullKernel* K, int kW>
void full(benchmark::State& s) {
  Data& d = data();
  cycle(s, [&](int i) {
    // For i = 6 the offset is 64 + 8 = 72 at width 4, but 64 at width 8, where the column wraps at
    // 16.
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
    // Both inputs follow the same b: block 5 takes its DC values from index 10 and its levels from
    // 160.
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
    // Takes 32 bytes, the first 16 of the block's 32 levels.
    std::memcpy(work, d.coeffs.data() + 32 * (i & (kBlocks - 1)), sizeof work);
    // In the parameter order of exportAndAdd, the null is dc, both steps are 16, qp is 28 and ac
    // is 1.
    K(p, work, nullptr, p, 16, 16, 28, 1);
  });
}

// The export, for its checks on top of the general kernel.
void exportAndAdd(const uint8_t* pred, int16_t* coeffs, const int16_t* dc, uint8_t* dst, int32_t predStep,
                  int32_t dstStep, int32_t qp, int32_t ac) {
  // The wrapper gives the export the signature that general expects of K.
  qxviDequantTransformResidualAndAdd_H264_16s_C1I(pred, coeffs, dc, dst, predStep, dstStep, qp, ac);
}

}  // namespace

BENCHMARK(full<ownqxviDequantTransformAdd4x4Full_H264, 4>)->Name("DequantTransformAdd4x4Full/ssse3");
BENCHMARK(full<ownqxviDequantTransformAdd4x4Full_H264_scalar, 4>)->Name("DequantTransformAdd4x4Full/scalar");
BENCHMARK(full<ownqxviDequantTransformAdd8x4_H264, 8>)->Name("DequantTransformAdd8x4/ssse3");
BENCHMARK(full<ownqxviDequantTransformAdd8x4_H264_scalar, 8>)->Name("DequantTransformAdd8x4/scalar");
BENCHMARK(extDC<ownqxviDequantTransformAdd4x4ExtDC_H264, 4>)->Name("DequantTransformAdd4x4ExtDC/ssse3");
BENCHMARK(extDC<ownqxviDequantTransformAdd4x4ExtDC_H264_scalar, 4>)->Name("DequantTransformAdd4x4ExtDC/scalar");
BENCHMARK(extDC<ownqxviDequantTransformAdd8x4ExtDC_H264, 8>)->Name("DequantTransformAdd8x4ExtDC/ssse3");
BENCHMARK(extDC<ownqxviDequantTransformAdd8x4ExtDC_H264_scalar, 8>)->Name("DequantTransformAdd8x4ExtDC/scalar");
BENCHMARK(general<ownqxviDequantTransformAdd4x4_H264>)->Name("DequantTransformAdd4x4/ssse3");
BENCHMARK(general<ownqxviDequantTransformAdd4x4_H264_scalar>)->Name("DequantTransformAdd4x4/scalar");
BENCHMARK(addDC<ownqxviAddDC4x4_H264, 4>)->Name("AddDC4x4/ssse3");
BENCHMARK(addDC<ownqxviAddDC4x4_H264_scalar, 4>)->Name("AddDC4x4/scalar");
BENCHMARK(addDC<ownqxviAddDC8x4_H264, 8>)->Name("AddDC8x4/ssse3");
BENCHMARK(addDC<ownqxviAddDC8x4_H264_scalar, 8>)->Name("AddDC8x4/scalar");
BENCHMARK(general<exportAndAdd>)->Name("qxviDequantTransformResidualAndAdd_H264_16s_C1I");
