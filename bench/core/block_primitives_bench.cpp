// Generic 8-bit block primitives: every kernel beside its scalar twin, per
// family (copies, residual add, averages, differences, 4x4 sums). Planes are
// 64-byte aligned with 64-byte steps; "unaligned" runs move every pointer
// off the 16-byte grid.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/block_add.h"
#include "core/block_average.h"
#include "core/block_copy.h"
#include "core/block_diff.h"
#include "core/block_sums.h"
#include "qxvmd.h"

namespace {

constexpr int kStep = 64;
constexpr size_t kPlaneBytes = kStep * 40;

// Four planes of pseudo-random bytes: two sources, a destination and a
// residual (read as int16 with small values).
struct Planes {
  Planes() {
    for (auto*& p : plane) p = static_cast<uint8_t*>(std::aligned_alloc(64, kPlaneBytes));
    uint32_t x = 12345;
    for (auto* p : plane)
      for (size_t i = 0; i < kPlaneBytes; ++i) p[i] = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
    auto* res = reinterpret_cast<int16_t*>(plane[3]);
    for (size_t i = 0; i < kPlaneBytes / 2; ++i) res[i] = static_cast<int16_t>(res[i] % 300);
  }
  ~Planes() {
    for (auto* p : plane) std::free(p);
  }
  uint8_t* plane[4];
};

// Runs f(src1, src2, dst, residual) once per iteration.
template <class F>
void run(benchmark::State& state, bool aligned, F f) {
  Planes p;
  const int off = aligned ? 0 : 1;
  uint8_t *s1 = p.plane[0] + off, *s2 = p.plane[1] + 2 * off, *d = p.plane[2] + 3 * off;
  auto* res = reinterpret_cast<int16_t*>(p.plane[3] + 2 * off);
  for (auto _ : state) {
    f(s1, s2, d, res);
    benchmark::ClobberMemory();
  }
}

const char* const kSlotNames[8] = {"full", "full", "X0", "X1", "Y0", "Y1", "XY0", "XY1"};
constexpr int kDistinctSlots[] = {0, 2, 3, 4, 5, 6, 7};

template <class F>
void add(const std::string& name, F f) {
  for (bool aligned : {true, false})
    benchmark::RegisterBenchmark((name + (aligned ? "/aligned" : "/unaligned")).c_str(),
                                 [f, aligned](benchmark::State& s) { run(s, aligned, f); });
}

// SIMD and scalar of each slot of a pair of eight-slot tables.
template <class Kernel, class Call>
void addTables(const std::string& family, Kernel* const* simd, Kernel* const* scalar, Call call) {
  for (int slot : kDistinctSlots)
    for (int twin = 0; twin < 2; ++twin) {
      Kernel* k = twin ? scalar[slot] : simd[slot];
      add(family + "/" + kSlotNames[slot] + (twin ? "/scalar" : "/simd"),
          [k, call](uint8_t* s1, uint8_t* s2, uint8_t* d, int16_t* r) { call(k, s1, s2, d, r); });
    }
}

// A kernel and its scalar twin, both run through call(kernel, s1, s2, d, r).
template <class Simd, class Scalar, class Call>
void addTwins(const std::string& name, Simd simd, Scalar scalar, Call call) {
  add(name + "/simd", [simd, call](uint8_t* s1, uint8_t* s2, uint8_t* d, int16_t* r) { call(simd, s1, s2, d, r); });
  add(name + "/scalar",
      [scalar, call](uint8_t* s1, uint8_t* s2, uint8_t* d, int16_t* r) { call(scalar, s1, s2, d, r); });
}

template <class T>
T* as(uint8_t* p) {
  return reinterpret_cast<T*>(p);
}

const int kRegistered = [] {
  // Copies.
  auto copy = [](auto k, uint8_t* s, uint8_t*, uint8_t* d, int16_t*) { k(s, kStep, d, kStep); };
  addTables("Copy16x16", CopyHPTable_16x16, CopyHPTable_16x16_scalar, copy);
  addTables("Copy16x8", CopyHPTable_16x8, CopyHPTable_16x8_scalar, copy);
  addTables("Copy8x8", CopyHPTable_8x8, CopyHPTable_8x8_scalar, copy);
  addTables("Copy8x4", CopyHPTable_8x4, CopyHPTable_8x4_scalar, copy);

  // Averages.
  addTables("InterpolateAverage16x16", InterpolateAverageTable_16x16, InterpolateAverageTable_16x16_scalar, copy);
  addTables("InterpolateAverage8x8", InterpolateAverageTable_8x8, InterpolateAverageTable_8x8_scalar, copy);
  auto average3 = [](auto k, uint8_t* a, uint8_t* b, uint8_t* d, int16_t*) { k(a, kStep, b, kStep, d, kStep); };
  addTwins("Average16x16_C1R", ownqxviAverage16x16_8u_C1R, ownqxviAverage16x16_8u_C1R_scalar, average3);
  addTwins("Average8x8_C1R", ownqxviAverage8x8_8u_C1R, ownqxviAverage8x8_8u_C1R_scalar, average3);

  // Residual addition.
  addTables("Add8x8HP", AddHPTable, AddHPTable_scalar,
            [](auto k, uint8_t* s, uint8_t*, uint8_t* d, int16_t* r) { k(r, kStep, s, kStep, d, kStep); });
  addTwins("Add8x8_C1IRS", ownqxviAdd8x8_16s8u, ownqxviAdd8x8_16s8u_scalar,
           [](auto k, uint8_t*, uint8_t*, uint8_t* d, int16_t* r) { k(r, kStep, d, kStep); });
  addTwins("AddC8x8_C1IR", qxviAddC8x8_16s8u_C1IR, ownqxviAddC8x8_16s8u_scalar,
           [](auto k, uint8_t*, uint8_t*, uint8_t* d, int16_t*) { k(17, d, kStep); });

  // Differences (the 4x4 and 16-bit forms compute in their entries).
  auto sub8u = [](auto k, uint8_t* a, uint8_t* b, uint8_t*, int16_t* r) { k(a, kStep, b, kStep, r, kStep); };
  auto sub16u = [](auto k, uint8_t* a, uint8_t* b, uint8_t*, int16_t* r) {
    k(as<uint16_t>(a), kStep, as<uint16_t>(b), kStep, r, kStep);
  };
  addTwins("Sub16x16_8u16s", ownqxviSub16x16_8u16s, ownqxviSub16x16_8u16s_scalar, sub8u);
  addTwins("Sub8x8_8u16s", ownqxviSub8x8_8u16s, ownqxviSub8x8_8u16s_scalar, sub8u);
  addTwins("Sub4x4_8u16s", qxviSub4x4_8u16s_C1R, ownqxviSub4x4_8u16s_scalar, sub8u);
  addTwins("Sub8x8_16u16s", qxviSub8x8_16u16s_C1R, ownqxviSub8x8_16u16s_scalar, sub16u);
  addTwins("Sub4x4_16u16s", qxviSub4x4_16u16s_C1R, ownqxviSub4x4_16u16s_scalar, sub16u);
  addTwins(
      "SubSAD8x8_8u16s", ownqxviSubSAD8x8_8u16s, ownqxviSubSAD8x8_8u16s_scalar,
      [](auto k, uint8_t* a, uint8_t* b, uint8_t* d, int16_t* r) { k(a, kStep, b, kStep, r, kStep, as<int32_t>(d)); });

  // 4x4 sums; the differences, when written, go to a contiguous block.
  auto sums8u = [](auto k, uint8_t* a, uint8_t* b, uint8_t* d, int16_t* r) {
    k(a, kStep, b, kStep, as<int16_t>(d), r);
  };
  auto sumsOnly8u = [](auto k, uint8_t* a, uint8_t* b, uint8_t* d, int16_t*) { k(a, kStep, b, kStep, as<int16_t>(d)); };
  addTwins("SumsDiff16x16Blocks4x4_8u16s", ownqxviSumsDiff16x16Blocks4x4_8u16s,
           ownqxviSumsDiff16x16Blocks4x4_8u16s_scalar, sums8u);
  addTwins("SumsDiff8x8Blocks4x4_8u16s", ownqxviSumsDiff8x8Blocks4x4_8u16s, ownqxviSumsDiff8x8Blocks4x4_8u16s_scalar,
           sums8u);
  addTwins(
      "Sums16x16Blocks4x4_8u16s", ownqxviSums16x16Blocks4x4_8u16s,
      [](const uint8_t* a, int32_t aStep, const uint8_t* b, int32_t bStep, int16_t* sums) {
        ownqxviSumsDiff16x16Blocks4x4_8u16s_scalar(a, aStep, b, bStep, sums, nullptr);
      },
      sumsOnly8u);
  addTwins("SumsDiff16x16Blocks4x4_16u32s", ownqxviSumsDiff16x16Blocks4x4_16u32s,
           ownqxviSumsDiff16x16Blocks4x4_16u32s_scalar, [](auto k, uint8_t* a, uint8_t* b, uint8_t* d, int16_t* r) {
             k(as<uint16_t>(a), kStep, as<uint16_t>(b), kStep, as<int32_t>(d), r);
           });
  addTwins("SumsDiff8x8Blocks4x4_8u16s_C2P2", ownqxviSumsDiff8x8Blocks4x4_8u16s_C2P2,
           ownqxviSumsDiff8x8Blocks4x4_8u16s_C2P2_scalar, [](auto k, uint8_t* a, uint8_t* b, uint8_t* d, int16_t* r) {
             k(a, kStep, b, kStep, b + 8, kStep, as<int16_t>(d), r, as<int16_t>(d) + 4, r + 64);
           });
  return 0;
}();

}  // namespace
