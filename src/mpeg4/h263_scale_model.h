// The one scalar model of the H.263 factor-of-two scalers: 8-bit
// down-sampling, the 3/4 1/4 up-sampler with edge replication or a fill
// value, the one-directional spatial interpolations, and the 16-bit block
// pair. Sample sums in int64 (8-bit forms: exact for any roundUp and fill
// value, of which only the low 8 bits of the result are stored), 16-bit
// down-sampling sums wrapped to 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/common.h"

template <class T>
QXV_INLINE T* ownRowAt(T* base, int32_t step, int64_t y) {
  using B = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  return reinterpret_cast<T*>(reinterpret_cast<B*>(base) + static_cast<ptrdiff_t>(y) * step);
}

QXV_INLINE uint8_t ownLow8(int64_t v) { return static_cast<uint8_t>(static_cast<uint64_t>(v)); }

// d(k, l) = (2x2 sum + 1 + roundUp) >> 2 over dstW x dstH.
inline void ownDownsampleFourModel(const uint8_t* pSrc, int32_t srcStep, int64_t dstW, int64_t dstH, uint8_t* pDst,
                                   int32_t dstStep, int32_t roundUp) {
  for (int64_t l = 0; l < dstH; ++l) {
    const uint8_t* a = ownRowAt(pSrc, srcStep, 2 * l);
    const uint8_t* b = ownRowAt(pSrc, srcStep, 2 * l + 1);
    uint8_t* d = ownRowAt(pDst, dstStep, l);
    for (int64_t k = 0; k < dstW; ++k)
      d[k] = ownLow8((int64_t{a[2 * k]} + a[2 * k + 1] + b[2 * k] + b[2 * k + 1] + 1 + roundUp) >> 2);
  }
}

// Up-sampling of a w x h plane to 2w x 2h: (9 s + 3 s' + 3 s'' + s''' + 7 +
// roundUp) >> 4, samples outside replaced by the nearest edge sample
// (fill < 0) or by fill.
inline void ownUpsampleFourModel(const uint8_t* pSrc, int32_t srcStep, int64_t w, int64_t h, uint8_t* pDst,
                                 int32_t dstStep, int32_t roundUp, int32_t fill) {
  auto s = [&](int64_t x, int64_t y) -> int64_t {
    if (x < 0 || y < 0 || x >= w || y >= h) {
      if (fill >= 0) return fill;
      x = x < 0 ? 0 : (x >= w ? w - 1 : x);
      y = y < 0 ? 0 : (y >= h ? h - 1 : y);
    }
    return ownRowAt(pSrc, srcStep, y)[x];
  };
  for (int64_t y = 0; y < 2 * h; ++y) {
    const int64_t l = y >> 1, ln = (y & 1) ? l + 1 : l - 1;
    uint8_t* d = ownRowAt(pDst, dstStep, y);
    for (int64_t x = 0; x < 2 * w; ++x) {
      const int64_t k = x >> 1, kn = (x & 1) ? k + 1 : k - 1;
      d[x] = ownLow8((9 * s(k, l) + 3 * s(kn, l) + 3 * s(k, ln) + s(kn, ln) + 7 + roundUp) >> 4);
    }
  }
}

// One-directional doubling with edge replication, (3 s + s' + 2) >> 2:
// Vertical gives w x 2h, otherwise 2w x h.
template <bool Vertical>
inline void ownSpatialModel(const uint8_t* pSrc, int32_t srcStep, int64_t w, int64_t h, uint8_t* pDst,
                            int32_t dstStep) {
  auto s = [&](int64_t x, int64_t y) -> int {
    x = x < 0 ? 0 : (x >= w ? w - 1 : x);
    y = y < 0 ? 0 : (y >= h ? h - 1 : y);
    return ownRowAt(pSrc, srcStep, y)[x];
  };
  const int64_t dw = Vertical ? w : 2 * w, dh = Vertical ? 2 * h : h;
  for (int64_t y = 0; y < dh; ++y)
    for (int64_t x = 0; x < dw; ++x) {
      int v;
      if (Vertical) {
        const int64_t l = y >> 1;
        v = 3 * s(x, l) + s(x, (y & 1) ? l + 1 : l - 1);
      } else {
        const int64_t k = x >> 1;
        v = 3 * s(k, y) + s((x & 1) ? k + 1 : k - 1, y);
      }
      ownRowAt(pDst, dstStep, y)[x] = static_cast<uint8_t>((v + 2) >> 2);
    }
}

// 16x16 -> 8x8: (2x2 sum + 2) >> 2 with the sum wrapped to 16 bits.
inline void ownDownsample16x16Model(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  for (int l = 0; l < 8; ++l) {
    const int16_t* a = ownRowAt(pSrc, srcStep, 2 * l);
    const int16_t* b = ownRowAt(pSrc, srcStep, 2 * l + 1);
    for (int k = 0; k < 8; ++k) {
      const uint16_t sum = static_cast<uint16_t>(static_cast<uint16_t>(a[2 * k]) + static_cast<uint16_t>(a[2 * k + 1]) +
                                                 static_cast<uint16_t>(b[2 * k]) + static_cast<uint16_t>(b[2 * k + 1]) +
                                                 2u);
      ownRowAt(pDst, dstStep, l)[k] = static_cast<int16_t>(static_cast<int16_t>(sum) >> 2);
    }
  }
}

// 8x8 -> 16x16 with divisions toward zero: inner samples the 9 3 3 1
// filter (+ 8) / 16, the outer rows and columns the 3 1 filter (+ 2) / 4,
// the corners copied; int arithmetic, stored saturated.
inline void ownUpsample8x8Model(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep) {
  auto s = [&](int k, int l) -> int { return ownRowAt(pSrc, srcStep, l)[k]; };
  auto tdiv = [](int x, int n) { return x / n; };  // toward zero
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int k = x >> 1, l = y >> 1, kn = (x & 1) ? k + 1 : k - 1, ln = (y & 1) ? l + 1 : l - 1;
      const bool edgeX = x == 0 || x == 15, edgeY = y == 0 || y == 15;
      int v;
      if (edgeX && edgeY)
        v = s(k, l);
      else if (edgeY)
        v = tdiv(3 * s(k, l) + s(kn, l) + 2, 4);
      else if (edgeX)
        v = tdiv(3 * s(k, l) + s(k, ln) + 2, 4);
      else
        v = tdiv(9 * s(k, l) + 3 * s(kn, l) + 3 * s(k, ln) + s(kn, ln) + 8, 16);
      ownRowAt(pDst, dstStep, y)[x] = ownSat16(v);
    }
}
