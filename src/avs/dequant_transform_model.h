// AVS dequantise-transform-add arithmetic over a 16-bit lane policy
// (ownAvsLane16 for the scalar model, ownAvsVecLane16 for the kernels), and
// the one scalar model of the three kernels.
#pragma once

#include <tmmintrin.h>

#include <cstdint>

#include "avs/dequant_transform.h"
#include "core/arith.h"
#include "core/block_model.h"
#include "core/common.h"

// Saturating adds, wrapping products by constants, arithmetic shifts, the
// 16-bit lane dequantisation.
struct ownAvsLane16 : ownArithSat16 {
  // K is a template argument so that the shared butterfly can be written once for both policies.
  template <int K>
  static QXV_INLINE T mul(T a) {
    return ownMulWrap16(a, K);
  }
  static QXV_INLINE T splat(int v) { return static_cast<T>(v); }
  static QXV_INLINE T dequant(T c, int leftShift, int16_t m) {
    // Going through unsigned types avoids shifting a negative value, and the wrap keeps the low 16
    // bits: c = -3 with a shift of 2 gives 0x3FFF4, then 0xFFF4 = -12.
    const int16_t t = ownWrap16(static_cast<int64_t>(static_cast<uint32_t>(static_cast<uint16_t>(c)) << leftShift));
    // Same rounding as _mm_mulhrs_epi16 in the vector policy. With level 100 at QP 8, t = 400 and
    // m = 164, so p = (65600 + 16384) >> 15 = 2 and the result is 402.
    const int32_t p = (int32_t(t) * m + 0x4000) >> 15;
    return ownAddSat16(t, p);
  }
};
struct ownAvsVecLane16 : ownVecSat16 {
  // Wrapping products by the transform's constants as shifts and adds
  // (equal to the low 16 bits of the product).
  template <int K>
  static QXV_INLINE T mul(T a) {
    // Each step wraps modulo 2^16, so an overflow midway does no harm: for K = 10 and a = 5000,
    // -25536 + 10000 = -15536, the low 16 bits of 50000. Other constants take the plain multiply.
    if constexpr (K == 2) return _mm_add_epi16(a, a);
    else if constexpr (K == 4) return _mm_slli_epi16(a, 2);
    else if constexpr (K == 5) return _mm_add_epi16(_mm_slli_epi16(a, 2), a);
    else if constexpr (K == 6) return _mm_add_epi16(_mm_slli_epi16(a, 2), _mm_add_epi16(a, a));
    else if constexpr (K == 8) return _mm_slli_epi16(a, 3);
    else if constexpr (K == 9) return _mm_add_epi16(_mm_slli_epi16(a, 3), a);
    else if constexpr (K == 10) return _mm_add_epi16(_mm_slli_epi16(a, 3), _mm_add_epi16(a, a));
    else return _mm_mullo_epi16(a, _mm_set1_epi16(K));
  }
  static QXV_INLINE T splat(int v) { return _mm_set1_epi16(static_cast<int16_t>(v)); }
  static QXV_INLINE T dequant(T c, int leftShift, int16_t m) {
    // The shift is known only at run time, so the count is passed in a register; the table's
    // shifts of 14..7 make it 1..8.
    const __m128i t = _mm_sll_epi16(c, _mm_cvtsi32_si128(leftShift));
    return _mm_adds_epi16(t, _mm_mulhrs_epi16(t, _mm_set1_epi16(m)));
  }
};

// Takes out the 1.0 part of scale / 32768, which dequant restores by adding t itself. Scale 36061
// gives 3293; scale 32768 gives 0, so the result is just the shifted level.
QXV_INLINE int16_t ownAvsDequantMultiplier(uint32_t scale) { return static_cast<int16_t>(scale - 32768u); }

// Full-kernel row pass: d[k] holds coefficient k of the row(s), h[x] gets
// sample x: (2 (e + (+-o >> 1))) >> 3 with the even part at half scale.
template <class A>
QXV_INLINE void ownAvsRowButterfly(const typename A::T d[8], typename A::T h[8]) {
  using T = typename A::T;
  // Half of the row pass's rounding term 4, because the even part is kept at half scale. With only
  // d[0] = 16, ee0 = 66 and every output is 132 >> 3 = 16.
  const T two = A::splat(2), zero = A::splat(0);
  const T ee0 = A::add(A::template mul<4>(A::add(d[0], d[4])), two);
  const T ee1 = A::add(A::template mul<4>(A::sub(d[0], d[4])), two);
  // Halves of the matrix entries 10 and 4, which belong to coefficients 2 and 6.
  const T p0 = A::add(A::template mul<5>(d[2]), A::template mul<2>(d[6]));
  const T p1 = A::sub(A::template mul<2>(d[2]), A::template mul<5>(d[6]));
  const T e[4] = {A::add(ee0, p0), A::add(ee1, p1), A::sub(ee1, p1), A::sub(ee0, p0)};
  // The odd part is at full scale. The grouping of these adds decides where they saturate; both
  // policies share it through this template, which keeps the scalar and vector results equal.
  const T o[4] = {
      A::add(A::add(A::template mul<10>(d[1]), A::template mul<9>(d[3])),
             A::add(A::template mul<6>(d[5]), A::template mul<2>(d[7]))),
      A::sub(A::sub(A::template mul<9>(d[1]), A::template mul<2>(d[3])),
             A::add(A::template mul<10>(d[5]), A::template mul<6>(d[7]))),
      A::add(A::sub(A::template mul<6>(d[1]), A::template mul<10>(d[3])),
             A::add(A::template mul<2>(d[5]), A::template mul<9>(d[7]))),
      A::sub(A::add(A::sub(A::template mul<2>(d[1]), A::template mul<6>(d[3])), A::template mul<9>(d[5])),
             A::template mul<10>(d[7])),
  };
  for (int i = 0; i < 4; ++i) {
    // Halving o drops its lowest bit, which cannot change the result: 2e is even, so the floor
    // after the division by 8 stays the same.
    const T a = A::add(e[i], A::template sra<1>(o[i]));
    // The negation must come before the shift. With e = 4 and o = 1 this gives 3, then 6 >> 3 = 0,
    // the true 7 >> 3; subtracting o >> 1 instead would give 8 >> 3 = 1.
    const T b = A::add(e[i], A::template sra<1>(A::sub(zero, o[i])));
    h[i] = A::template sra<3>(A::add(a, a));
    h[7 - i] = A::template sra<3>(A::add(b, b));
  }
}

QXV_INLINE void ownAvsAddBlockModel(uint8_t* pDst, int32_t dstStep, const int16_t v[8][8]) {
  for (int y = 0; y < 8; ++y) {
    uint8_t* row = ownRowPtr(pDst, dstStep, y);
    // The sum is formed as int, so only the final clamp limits it.
    for (int x = 0; x < 8; ++x) row[x] = ownClampU8(row[x] + v[y][x]);
  }
}

QXV_INLINE void ownAvsDequantAddDCModel(uint8_t* pDst, int32_t dstStep, const int16_t* pCoef, uint32_t scale,
                                        uint32_t shift) {
  // Formed in 64 bits; for the table's scales the value also fits the 32 bits that the SSSE3
  // kernel uses.
  const int64_t prod = int64_t(pCoef[0]) * int64_t(scale) + (int64_t(1) << (shift - 1));
  const int16_t d = ownWrap16(prod >> shift);
  const int16_t v = static_cast<int16_t>(ownSat16(int32_t(8) * d + 64) >> 7);
  int16_t b[8][8];
  for (auto& r : b)
    for (auto& s : r) s = v;
  ownAvsAddBlockModel(pDst, dstStep, b);
}

// Dequantises each level again for every sample x; this costs time but gives the same values as
// the kernel's one pass per row.
QXV_INLINE void ownAvsDequantAddSparseModel(uint8_t* pDst, int32_t dstStep, const int16_t* pCoef, uint32_t scale,
                                            uint32_t shift) {
  using A = ownAvsLane16;
  const int16_t m = ownAvsDequantMultiplier(scale);
  const int ls = 15 - static_cast<int>(shift);
  int16_t h[4][8];
  for (int r = 0; r < 4; ++r)
    for (int x = 0; x < 8; ++x) {
      // Starts from the rounding term and adds k = 0..3 in the kernel's order, so that saturation
      // strikes at the same step.
      int16_t acc = 4;
      for (int k = 0; k < 4; ++k)
        acc = A::add(acc, ownMulWrap16(A::dequant(pCoef[8 * r + k], ls, m), TransformMatrix8x8_AVS[k][x]));
      h[r][x] = A::sra<3>(acc);
    }
  int16_t v[8][8];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      int16_t acc = 64;
      for (int r = 0; r < 4; ++r) acc = A::add(acc, ownMulWrap16(h[r][x], TransformMatrix8x8_AVS[r][y]));
      v[y][x] = A::sra<7>(acc);
    }
  ownAvsAddBlockModel(pDst, dstStep, v);
}

QXV_INLINE void ownAvsDequantAddFullModel(uint8_t* pDst, int32_t dstStep, const int16_t* pCoef, uint32_t scale,
                                          uint32_t shift) {
  using A = ownAvsLane16;
  const int16_t m = ownAvsDequantMultiplier(scale);
  const int ls = 15 - static_cast<int>(shift);
  int16_t h[8][8];
  for (int r = 0; r < 8; ++r) {
    int16_t d[8];
    for (int k = 0; k < 8; ++k) d[k] = A::dequant(pCoef[8 * r + k], ls, m);
    // A lane here is a single int16_t, so one call handles one row and no transpose is needed.
    ownAvsRowButterfly<A>(d, h[r]);
  }
  int16_t v[8][8];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // The sum stays exact in 32 bits and is saturated once at the end, so it equals the kernel's
      // E + O or E - O whatever the order of the adds.
      int32_t s = 64;
      for (int r = 0; r < 8; ++r) s += int32_t(TransformMatrix8x8_AVS[r][y]) * h[r][x];
      v[y][x] = static_cast<int16_t>(ownSat16(s) >> 7);
    }
  ownAvsAddBlockModel(pDst, dstStep, v);
}
