// MPEG-4 warping specification: the caller-placed record that the sprite
// and global motion warps and the global motion vector read, its
// fixed-point helpers, and the kernels of the global motion vector sums and
// the sprite brightness scaling with their scalar twins.
//
// The record starts at the caller's pointer rounded up to a multiple of 16
// (ownWarpSpecAt) and is identified by its tag. A specification holds only
// the fields its point count writes; every reader uses no others. Integer
// fields and their sums and products are 32-bit and wrap; the four-point
// terms are formed from 64-bit products and held as doubles.
//
// Global motion vector sums (kernel): over a 16x16 block, rows l = 0..15 and
// columns k = 0..15, the sums of (startF + l rowStepF + k colStepF) >> shift
// and of the same with G, every term wrapped to 32 bits, the shift
// arithmetic (a shift of 32 or more acting as 31), the sums wrapped to 32
// bits. laneSteps holds the coefficients replicated for four lanes.
//
// Brightness (kernel): every sample p of width x height (both at least 1)
// becomes clip((p factor + 520) >> 10), factor in -123..17899.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct ownWarpRect {
  int32_t x, y, width, height;
};
struct ownWarpPair {
  int32_t x, y;
};

struct ownWarpSpec {
  int32_t laneSteps[24];
  int32_t rounding;
  int32_t quarterSample;
  int32_t numPoints;
  int32_t accuracy;
  int32_t spriteType;
  int32_t mvMin, mvMax;
  ownWarpRect spriteRect;
  ownWarpRect chromaSpriteRect;
  ownWarpPair vopOrigin;
  ownWarpPair point0, point1, point2;
  ownWarpPair virtualPoint1, virtualPoint2;
  ownWarpPair chromaPoint0;
  int32_t widthPow2, heightPow2, widthLog2, heightLog2;
  int32_t interpRounding;
  int32_t denominator;
  double perspective[10];  // a, b, c, d, e, f, g, h, D, D W H
  uint32_t tag;
  int32_t offsetSum;
  int32_t shiftRounding;
  int32_t rowStepF, rowStepG, colStepF, colStepG;
  int32_t shift;
};

inline constexpr int32_t kWarpSpecSize = 384;
inline constexpr uint32_t kWarpSpecTag = 0x434D4151u;  // "QAMC" in memory
static_assert(sizeof(ownWarpSpec) + 15 <= kWarpSpecSize);

// The record at the caller's memory p: p rounded up to a multiple of 16.
template <class T>
inline auto ownWarpSpecAt(T* p) {
  using R = std::conditional_t<std::is_const_v<T>, const ownWarpSpec, ownWarpSpec>;
  const uintptr_t a = (reinterpret_cast<uintptr_t>(p) + 15) & ~static_cast<uintptr_t>(15);
  return reinterpret_cast<R*>(reinterpret_cast<std::conditional_t<std::is_const_v<T>, const char, char>*>(p) +
                              (a - reinterpret_cast<uintptr_t>(p)));
}

// n // d for d >= 1: n + d/2 (n >= 0) or n - d/2, then divided truncating
// toward zero; the sum wraps to 32 bits.
constexpr int32_t ownWarpDivRound(int32_t n, int32_t d) {
  const int32_t half = d / 2;
  const int32_t t = static_cast<int32_t>(n >= 0 ? static_cast<uint32_t>(n) + static_cast<uint32_t>(half)
                                                : static_cast<uint32_t>(n) - static_cast<uint32_t>(half));
  return t / d;
}

// v << s wrapped to 32 bits (0 from s = 32 on).
constexpr int32_t ownWarpShl(int32_t v, int32_t s) {
  return s >= 32 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(v) << s);
}

// Arithmetic right shift by s, where s of 32 or more acts as 31.
constexpr int32_t ownWarpSra(int32_t v, int32_t s) { return v >> (s > 31 ? 31 : (s < 0 ? 0 : s)); }

using ownGlobalMVSumsKernel = void(const int32_t* laneSteps, int32_t startF, int32_t startG, int32_t shift,
                                   int32_t* pSumF, int32_t* pSumG);
ownGlobalMVSumsKernel ownqxviGlobalMVSums_MPEG4;
ownGlobalMVSumsKernel ownqxviGlobalMVSums_MPEG4_scalar;

using ownSpriteBrightnessKernel = void(uint8_t* pSrcDst, int32_t srcDstStep, int32_t width, int32_t height,
                                       int32_t factor);
ownSpriteBrightnessKernel ownqxviChangeSpriteBrightness_MPEG4;
ownSpriteBrightnessKernel ownqxviChangeSpriteBrightness_MPEG4_scalar;
