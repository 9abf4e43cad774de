// Scalar arithmetic of the DC transforms: the Hadamard transforms at the
// widths each member uses (the butterflies of transform_arith.h), the
// inverse scaling rules and the forward quantisers.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/arith.h"
#include "h264/entropy/transform_arith.h"

// 2x4 Hadamard (f = H4 c H2, 4 rows of 2) in a policy, in place: the pair
// of each row, then each column of the pair sums and differences.
template <class A>
QXV_INLINE void ownHadamard2x4(typename A::T b[8]) {
  for (int r = 0; r < 4; ++r) ownHadamard2<A>(b[2 * r], b[2 * r + 1]);
  for (int c = 0; c < 2; ++c) ownHadamard4<A>(b[c], b[2 + c], b[4 + c], b[6 + c]);
}

// Hadamard of an N-value block (2x2, 2x4 or 4x4) with two's-complement
// wrap-around at the width of T. c and f may be the same block.
template <class T, int N>
QXV_INLINE void ownHadamardWrap(const T* c, T* f) {
  using A = std::conditional_t<sizeof(T) == 2, ownArithWrap16, ownArithWrap32>;
  T b[N];
  for (int i = 0; i < N; ++i) b[i] = c[i];
  if constexpr (N == 4) ownHadamard2x2<A>(b);
  if constexpr (N == 8) ownHadamard2x4<A>(b);
  if constexpr (N == 16) ownHadamard4x4<A>(b);
  for (int i = 0; i < N; ++i) f[i] = b[i];
}

// Signed count of the non-zero levels: negative when `first` is non-zero.
template <class T>
QXV_INLINE int32_t ownSignedLevelCount(const T* level, int n, bool first) {
  int32_t count = 0;
  for (int i = 0; i < n; ++i) count += level[i] != 0;
  return first ? -count : count;
}

// Transform (or read it back), quantise, count: the chroma forward members.
template <class T, int N, class Transform, class Quant>
QXV_INLINE void ownForwardChromaDC(T* pSrcDst, T* pTBlock, int32_t* pNumLevels, int32_t needTransform, Transform tf,
                              Quant quant) {
  if (needTransform) tf(pSrcDst, pTBlock);
  for (int i = 0; i < N; ++i) pSrcDst[i] = quant(pTBlock[i]);
  *pNumLevels = ownSignedLevelCount(pSrcDst, N, pSrcDst[0] != 0);
}

// 2x4 at 16 bits: each signed term +-s_r or +-d_r saturated by itself, the
// four terms of an output added with 16-bit wrap-around. c and f may be
// the same block.
QXV_INLINE void ownHadamard2x4TermSat16(const int16_t* in, int16_t* f) {
  // H4 = [[1, 1, 1, 1], [1, 1, -1, -1], [1, -1, -1, 1], [1, -1, 1, -1]].
  constexpr int kH4[4][4] = {{1, 1, 1, 1}, {1, 1, -1, -1}, {1, -1, -1, 1}, {1, -1, 1, -1}};
  int16_t c[8];
  for (int i = 0; i < 8; ++i) c[i] = in[i];
  for (int k = 0; k < 4; ++k) {
    int32_t s = 0, d = 0;
    for (int r = 0; r < 4; ++r) {
      const int32_t h = kH4[k][r];
      s += ownSat16(h * (c[2 * r] + c[2 * r + 1]));
      d += ownSat16(h * (c[2 * r] - c[2 * r + 1]));
    }
    f[2 * k] = ownWrap16(s);
    f[2 * k + 1] = ownWrap16(d);
  }
}

// Inverse scaling at 16 bits, below q = 6 (or 5 for 2x2) a rounded right
// shift of the 32-bit product saturated to 16 bits; from there the low 16
// bits of the product shifted left in 16 bits.
QXV_INLINE int16_t ownScaleDC6Sat16(int16_t f, int32_t s, int q) {
  if (q < 6) return ownSat16((f * static_cast<int32_t>(static_cast<int16_t>(s)) + (1 << (5 - q))) >> (6 - q));
  return ownWrap16(static_cast<uint32_t>(static_cast<uint16_t>(f * s)) << (q - 6));
}
// 32 bits: the low 32 bits of the product, rounded and shifted, wrapping.
QXV_INLINE int32_t ownScaleDC32(int32_t f, int32_t s, int q, int k) {
  const uint32_t p = static_cast<uint32_t>(f) * static_cast<uint32_t>(s);
  if (q < k) {
    const uint32_t round = k == 6 ? (1u << (5 - q)) : 0u;
    return static_cast<int32_t>(p + round) >> (k - q);
  }
  return static_cast<int32_t>(p << (q - k));
}

// Forward quantiser of the 16-bit members: |f| as an unsigned 16-bit value,
// times the scale as an unsigned 16-bit value plus round in unsigned 32 bits,
// a logical shift, the magnitude saturated to 32767, the sign restored.
QXV_INLINE int16_t ownQuantDC16(int16_t f, int32_t scale, uint32_t round, int shift) {
  const uint32_t a = f < 0 ? static_cast<uint32_t>(-static_cast<int32_t>(f)) : static_cast<uint32_t>(f);
  const uint32_t m = (a * static_cast<uint16_t>(scale) + round) >> shift;
  const int32_t mag = m > 32767u ? 32767 : static_cast<int32_t>(m);
  return static_cast<int16_t>(f < 0 ? -mag : mag);
}
// Forward quantiser of the 32-bit members: 64-bit product, level cut to 32.
QXV_INLINE int32_t ownQuantDC32(int32_t f, int32_t scale, int64_t round, int shift) {
  const int64_t a = f < 0 ? -static_cast<int64_t>(f) : f;
  const int64_t m = (a * scale + round) >> shift;
  return ownWrap32(f < 0 ? -m : m);
}

// Largest scan rank among the non-zero levels, never below 0.
template <class T>
QXV_INLINE int32_t ownLastScanPos(const T* level, const int16_t* scanPos) {
  int32_t last = 0;
  for (int i = 0; i < 16; ++i)
    if (level[i] != 0 && scanPos[i] > last) last = scanPos[i];
  return last;
}
