// Test support for the generic 8-bit block primitives.
//
// 1. Reference models written from the definitions of the operations
//    (half-sample averages, clamped residual sums, wrapped differences, 4x4
//    block sums in raster order), sample by sample, with no SIMD and no
//    shared code with the library.
// 2. A sweep that runs two implementations of one block function on twin
//    guarded planes, over row steps (exact, multiples of 16, negative, odd),
//    guard-page placements and alignments 0..15, and input patterns
//    (random, all 0, all maximum, random extremes), and compares every
//    output footprint.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/guarded.h"
#include "support/rng.h"

namespace qxvtest::blockref {

// ---------------------------------------------------------------------------
// Sample access through byte addresses (16-bit samples may be unaligned).
inline const uint8_t* rowAt(const void* base, int64_t stepBytes, int y) {
  return static_cast<const uint8_t*>(base) + y * stepBytes;
}
inline int get16s(const void* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline int get16u(const void* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void put16(void* p, int v) {
  const uint16_t u = static_cast<uint16_t>(v & 0xFFFF);
  std::memcpy(p, &u, 2);
}

// ---------------------------------------------------------------------------
// Models.

// Prediction of sample (x, y): bit 0 of hpelPos averages with the right
// neighbour, bit 1 with the one below; bit 0 of roundControl rounds down.
int predictSample(const uint8_t* src, int64_t srcStep, int x, int y, int hpelPos, int roundControl);

// Source footprint of a half-sample read of a w x h block.
int hpelSourceWidth(int w, int hpelPos);
int hpelSourceHeight(int h, int hpelPos);

void copyHP(int w, int h, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int hpelPos,
            int roundControl);
// dst = (prediction + dst + 1) >> 1, the prediction rounded first.
void interpolateAverage(int w, int h, const uint8_t* src, int64_t srcStep, uint8_t* srcDst, int64_t srcDstStep,
                        int hpelPos, int roundControl);
void average3(int w, int h, const uint8_t* src1, int64_t step1, const uint8_t* src2, int64_t step2, uint8_t* dst,
              int64_t dstStep);

// The true sum clamped to 0..255 (no wrap of large sums).
uint8_t addClamped(int base, int addend);
// The earlier rule: the sum wrapped to 16 bits, then clamped.
uint8_t addWrappedThenClamped(int base, int addend);
void addHP(const void* residual, int64_t resStep, const uint8_t* ref, int64_t refStep, uint8_t* dst,
           int64_t dstStep, int hpelPos, int roundControl);
void addConstant(int value, uint8_t* srcDst, int64_t step);

// a - b reduced modulo 65536 and read as a signed 16-bit value.
int wrap16(int v);
// Differences of w x h samples of `sampleBytes` (1 or 2) into int16 rows.
void sub(int w, int h, int sampleBytes, const void* src1, int64_t step1, const void* src2, int64_t step2,
         void* dst, int64_t dstStep);
int sad(int w, int h, const uint8_t* src1, int64_t step1, const uint8_t* src2, int64_t step2);

// Sums of the differences of every 4x4 block of an n x n area, numbered in
// raster order of blocks, and the differences cut into consecutive 4x4
// blocks. `pitch` is the distance of horizontal source neighbours in
// samples (2 for one component of an interleaved pair). Steps in bytes.
struct BlockSums {
  std::vector<int32_t> sums;
  std::vector<int16_t> diff;
};
BlockSums sumsDiff(int n, int sampleBytes, const void* src, int64_t srcStep, int pitch, const void* pred,
                   int64_t predStep);

// ---------------------------------------------------------------------------
// Sweep over layouts and inputs.

enum class Sample { U8, S16, U16 };
enum class Role { In, Out, InOut };

// One pointer argument of a block function: its footprint in bytes.
struct PlaneShape {
  int widthBytes;
  int height;
  Sample sample;
  Role role;
  // The function halves this plane's byte step with its sign: the plane is
  // laid out with the halved step while the odd steps are passed unchanged.
  bool halvedStep = false;
};

// What a call receives: row 0 of each plane and the step to pass.
struct BlockArgs {
  std::vector<uint8_t*> ptr;
  std::vector<int32_t> step;
  template <class T>
  T* as(size_t i) const {
    return reinterpret_cast<T*>(ptr[i]);
  }
};
using BlockCall = std::function<void(const BlockArgs&)>;

enum class Fill { Random, Zero, Max, Extreme };

enum class Coverage {
  Full,   // every step set x (guard placements + alignments 0..15) x every fill
  Quick,  // every step set x guard placements x random and extreme fills
};

// Runs `expected` and `actual` on twin outputs over the layouts and fills of
// `coverage`; both see the same inputs. Fails on the first differing output
// byte, on a write outside any footprint, or on a changed input.
::testing::AssertionResult SweepTwins(const std::vector<PlaneShape>& shapes, const BlockCall& expected,
                                      const BlockCall& actual, Coverage coverage, Rng& rng);

// A copy, average or in-place kernel k(pSrc, srcStep, pDst, dstStep) on the
// first two planes.
template <class Kernel>
BlockCall twoPlaneCall(Kernel* kernel) {
  return [kernel](const BlockArgs& a) { kernel(a.ptr[0], a.step[0], a.ptr[1], a.step[1]); };
}

// Shapes of common arguments.
inline PlaneShape in8u(int w, int h) { return {w, h, Sample::U8, Role::In}; }
inline PlaneShape out8u(int w, int h) { return {w, h, Sample::U8, Role::Out}; }
inline PlaneShape inOut8u(int w, int h) { return {w, h, Sample::U8, Role::InOut}; }
// An 8x8 block of int16 residuals, 16 bytes a row.
inline PlaneShape residual8x8() { return {16, 8, Sample::S16, Role::In}; }
inline PlaneShape hpelSource(int w, int h, int hpelPos) {
  return in8u(hpelSourceWidth(w, hpelPos), hpelSourceHeight(h, hpelPos));
}

}  // namespace qxvtest::blockref
