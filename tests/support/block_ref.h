// Test support for the generic 8-bit block primitives.
//
// 1. Reference models written from the definitions of the operations
//    (half-sample averages, clamped residual sums, wrapped differences, 4x4
//    block sums in raster order), sample by sample, with no SIMD and no
//    shared code with the library.
// 2. The arguments of the block functions as twin-harness arguments
//    (support/twins.h), which runs them over row steps, guard placements,
//    alignments and input patterns.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/guarded.h"
#include "support/rng.h"
#include "support/twins.h"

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
// Arguments of the block functions for the twin harness (support/twins.h).

// What one side of a sweep runs.
using BlockCall = std::function<void(const TwinCall&)>;

// A copy, average or in-place kernel k(pSrc, srcStep, pDst, dstStep) on the
// first two planes.
template <class Kernel>
BlockCall twoPlaneCall(Kernel* kernel) {
  return [kernel](const TwinCall& a) { kernel(a.ptr[0], a.step[0], a.ptr[1], a.step[1]); };
}

// 8-bit planes of w x h samples.
inline TwinArg in8u(int w, int h) { return twinIn<uint8_t>(w, h); }
inline TwinArg out8u(int w, int h) { return twinOut<uint8_t>(w, h); }
inline TwinArg inOut8u(int w, int h) { return twinInOut<uint8_t>(w, h); }
// 16-bit planes the block functions move with unaligned accesses (rows at
// any byte, any byte step).
inline TwinArg in16u(int w, int h) { return twinIn<uint16_t>(w, h).unalignedElements(); }
inline TwinArg out16s(int w, int h) { return twinOut<int16_t>(w, h).unalignedElements(); }
// An 8x8 block of int16 residuals: random fills mix zeros, residuals of real
// size and values of any size.
inline TwinArg residual8x8() { return twinIn<int16_t>(8, 8).unalignedElements().mixed(400); }
inline TwinArg hpelSource(int w, int h, int hpelPos) {
  return in8u(hpelSourceWidth(w, hpelPos), hpelSourceHeight(h, hpelPos));
}

}  // namespace qxvtest::blockref
