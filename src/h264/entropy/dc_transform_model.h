// Scalar arithmetic of the DC transforms: Hadamard transforms at the widths
// each member uses, the inverse scaling rules and the forward quantisers.
#pragma once

#include <cstdint>

#include "core/common.h"

// H4 = [[1, 1, 1, 1], [1, 1, -1, -1], [1, -1, -1, 1], [1, -1, 1, -1]].
inline constexpr int kH264Hadamard4[4][4] = {{1, 1, 1, 1}, {1, 1, -1, -1}, {1, -1, -1, 1}, {1, -1, 1, -1}};

// Exact Hadamard transforms (64-bit sums; callers cut them to their width).
//   2x2: f = H2 c H2;  2x4: f = H4 c H2 (4 rows of 2);  4x4: f = H4 c H4.
QXV_INLINE void ownHadamard2x2(const int64_t* c, int64_t* f) {
  f[0] = c[0] + c[1] + c[2] + c[3];
  f[1] = c[0] - c[1] + c[2] - c[3];
  f[2] = c[0] + c[1] - c[2] - c[3];
  f[3] = c[0] - c[1] - c[2] + c[3];
}
QXV_INLINE void ownHadamard2x4(const int64_t* c, int64_t* f) {
  for (int k = 0; k < 4; ++k) {
    int64_t s = 0, d = 0;
    for (int r = 0; r < 4; ++r) {
      s += kH264Hadamard4[k][r] * (c[2 * r] + c[2 * r + 1]);
      d += kH264Hadamard4[k][r] * (c[2 * r] - c[2 * r + 1]);
    }
    f[2 * k] = s;
    f[2 * k + 1] = d;
  }
}
QXV_INLINE void ownHadamard4x4(const int64_t* c, int64_t* f) {
  int64_t v[16];
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j) {
      int64_t s = 0;
      for (int i = 0; i < 4; ++i) s += kH264Hadamard4[k][i] * c[4 * i + j];
      v[4 * k + j] = s;
    }
  for (int k = 0; k < 4; ++k)
    for (int m = 0; m < 4; ++m) {
      int64_t s = 0;
      for (int j = 0; j < 4; ++j) s += kH264Hadamard4[m][j] * v[4 * k + j];
      f[4 * k + m] = s;
    }
}

template <class T, int N>
QXV_INLINE void ownWidenBlock(const T* p, int64_t* c) {
  for (int i = 0; i < N; ++i) c[i] = p[i];
}

// Hadamard of an N-value block, exact, cut to T by two's-complement wrap.
template <class T, int N>
QXV_INLINE void ownHadamardWrap(const T* c, T* f) {
  int64_t x[N], y[N];
  ownWidenBlock<T, N>(c, x);
  if constexpr (N == 4) ownHadamard2x2(x, y);
  if constexpr (N == 8) ownHadamard2x4(x, y);
  if constexpr (N == 16) ownHadamard4x4(x, y);
  for (int i = 0; i < N; ++i) f[i] = static_cast<T>(sizeof(T) == 2 ? ownWrap16(y[i]) : ownWrap32(y[i]));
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
  int16_t c[8];
  for (int i = 0; i < 8; ++i) c[i] = in[i];
  for (int k = 0; k < 4; ++k) {
    int32_t s = 0, d = 0;
    for (int r = 0; r < 4; ++r) {
      const int32_t h = kH264Hadamard4[k][r];
      s += ownSat16(h * (c[2 * r] + c[2 * r + 1]));
      d += ownSat16(h * (c[2 * r] - c[2 * r + 1]));
    }
    f[2 * k] = ownWrap16(s);
    f[2 * k + 1] = ownWrap16(d);
  }
}

// 4x4 at 16 bits, every addition and subtraction saturating (c and f may be
// the same block): rows
// r0..r3 give a = r0 + r1, b = r0 - r1, c = r2 + r3, d = r2 - r3 and the rows
// a + c, a - c, b - d, b + d; then the same butterfly within each row.
QXV_INLINE void ownHadamard4Sat16(int16_t x0, int16_t x1, int16_t x2, int16_t x3, int16_t* y, int step) {
  const int16_t a = ownSat16(x0 + x1), b = ownSat16(x0 - x1), c = ownSat16(x2 + x3), d = ownSat16(x2 - x3);
  y[0] = ownSat16(a + c);
  y[step] = ownSat16(a - c);
  y[2 * step] = ownSat16(b - d);
  y[3 * step] = ownSat16(b + d);
}
QXV_INLINE void ownHadamard4x4Sat16(const int16_t* c, int16_t* f) {
  int16_t v[16];
  for (int j = 0; j < 4; ++j) ownHadamard4Sat16(c[j], c[4 + j], c[8 + j], c[12 + j], v + j, 4);
  for (int i = 0; i < 4; ++i) ownHadamard4Sat16(v[4 * i], v[4 * i + 1], v[4 * i + 2], v[4 * i + 3], f + 4 * i, 1);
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
