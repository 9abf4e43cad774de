// The three reduction routines, one per factor, over one walk: rows of output
// pixels from the top, pairs from the left, the lone last pixel of an odd
// Wd on its own.
#include "postproc/resize_cc_rotate.h"

#include "postproc/rotate.h"

namespace {

QXV_INLINE uint32_t a2(uint32_t a, uint32_t b) { return (a + b + 1) >> 1; }

// The d rows of one output row; luma of pixel p at byte 2p + 1, Cb and Cr of
// pixel pair q at bytes 4q and 4q + 2.
template <int D>
struct Area {
  const uint8_t* r[D];
  QXV_INLINE uint32_t P(int row, ptrdiff_t pixel) const { return r[row][2 * pixel + 1]; }
  QXV_INLINE uint32_t C(int row, ptrdiff_t pair, int chroma) const { return r[row][4 * pair + 2 * chroma]; }
};

// Mode 2 luma of the pixel whose area starts at source pixel x.
template <int D>
QXV_INLINE uint32_t lumaMean(const Area<D>& a, ptrdiff_t x, bool lone) {
  if constexpr (D == 2) {
    (void)lone;
    return a2(a2(a.P(0, x), a.P(0, x + 1)), a2(a.P(1, x), a.P(1, x + 1)));
  } else if constexpr (D == 4) {
    if (lone) {
      uint32_t s = 0;
      for (int k = 0; k < 4; ++k) s += (a.P(k, x) + a.P(k, x + 1) + a.P(k, x + 2) + a.P(k, x + 3) + 2) >> 2;
      return (s + 2) >> 2;
    }
    uint32_t l[4];
    for (int k = 0; k < 4; ++k) l[k] = a2(a2(a.P(k, x), a.P(k, x + 2)), a2(a.P(k, x + 1), a.P(k, x + 3)));
    return a2(a2(l[0], l[1]), a2(l[2], l[3]));
  } else {
    if (lone) {
      uint32_t s = 0;
      for (int k = 0; k < 8; ++k) {
        uint32_t row = 4;
        for (int i = 0; i < 8; ++i) row += a.P(k, x + i);
        s += row >> 3;
      }
      return (s + 4) >> 3;
    }
    uint32_t v[8];
    for (int i = 0; i < 8; ++i)
      v[i] = a2(a2(a2(a.P(0, x + i), a.P(1, x + i)), a2(a.P(2, x + i), a.P(3, x + i))),
                a2(a2(a.P(4, x + i), a.P(5, x + i)), a2(a.P(6, x + i), a.P(7, x + i))));
    return a2(a2(a2(v[0], v[4]), a2(v[2], v[6])), a2(a2(v[1], v[5]), a2(v[3], v[7])));
  }
}

// Mode 2 chroma (0 Cb, 1 Cr) of an area whose first pixel pair is q: d pairs
// for an output pair, d / 2 for a lone pixel.
template <int D>
QXV_INLINE uint32_t chromaMean(const Area<D>& a, ptrdiff_t q, int c, bool lone) {
  if constexpr (D == 2) {
    if (lone) return a2(a.C(0, q, c), a.C(1, q, c));
    return a2(a2(a.C(0, q, c), a.C(0, q + 1, c)), a2(a.C(1, q, c), a.C(1, q + 1, c)));
  } else if constexpr (D == 4) {
    if (lone) {
      uint32_t s = 2;
      for (int k = 0; k < 4; ++k) s += a2(a.C(k, q, c), a.C(k, q + 1, c));
      return s >> 2;
    }
    uint32_t kk[4];
    for (int k = 0; k < 4; ++k)
      kk[k] = a2(a2(a.C(k, q, c), a.C(k, q + 1, c)), a2(a.C(k, q + 2, c), a.C(k, q + 3, c)));
    return a2(a2(kk[0], kk[1]), a2(kk[2], kk[3]));
  } else {
    if (lone) {
      uint32_t s = 4;
      for (int k = 0; k < 8; ++k)
        s += (a.C(k, q, c) + a.C(k, q + 1, c) + a.C(k, q + 2, c) + a.C(k, q + 3, c) + 2) >> 2;
      return s >> 3;
    }
    uint32_t v[8];
    for (int i = 0; i < 8; ++i)
      v[i] = a2(a2(a2(a.C(0, q + i, c), a.C(1, q + i, c)), a2(a.C(2, q + i, c), a.C(3, q + i, c))),
                a2(a2(a.C(4, q + i, c), a.C(5, q + i, c)), a2(a.C(6, q + i, c), a.C(7, q + i, c))));
    return a2(a2(a2(v[0], v[2]), a2(v[1], v[3])), a2(a2(v[4], v[6]), a2(v[5], v[7])));
  }
}

template <int D>
void reduce(const uint8_t* src, int32_t srcStep, int32_t wd, int32_t hd, uint16_t* dst, int32_t dstStepPixels,
            int32_t mode, bool rgb555, int32_t rotation) {
  const ownRotationIndexMap m = ownRotationMap(rotation, wd, hd, dstStepPixels);
  const int32_t paired = wd & ~1;
  for (int32_t yo = 0; yo < hd; ++yo) {
    Area<D> a;
    for (int k = 0; k < D; ++k) a.r[k] = ownRowPtr(src, srcStep, D * yo + k);
    auto put = [&](int32_t xo, uint32_t y, uint32_t cb, uint32_t cr) {
      dst[m.at(xo, yo)] = ownYCbCrToRGB16(int32_t(y), int32_t(cb), int32_t(cr), rgb555);
    };
    for (int32_t xo = 0; xo < wd; xo += 2) {
      const bool lone = xo == paired;
      const ptrdiff_t x = ptrdiff_t(D) * xo, q = x / 2;
      uint32_t cb, cr;
      if (mode == 1) {
        cb = a.C(0, q, 0), cr = a.C(0, q, 1);
        put(xo, a.P(0, x), cb, cr);
        if (!lone) put(xo + 1, a.P(0, x + D), cb, cr);
      } else {
        cb = chromaMean(a, q, 0, lone), cr = chromaMean(a, q, 1, lone);
        put(xo, lumaMean(a, x, lone), cb, cr);
        if (!lone) put(xo + 1, lumaMean(a, x + D, false), cb, cr);
      }
    }
  }
}

}  // namespace

void ownqxviResizeCCRotate2_8u_C2R(const uint8_t* s, int32_t ss, int32_t wd, int32_t hd, uint16_t* d, int32_t ds,
                                   int32_t mode, bool rgb555, int32_t rot) {
  reduce<2>(s, ss, wd, hd, d, ds, mode, rgb555, rot);
}
void ownqxviResizeCCRotate4_8u_C2R(const uint8_t* s, int32_t ss, int32_t wd, int32_t hd, uint16_t* d, int32_t ds,
                                   int32_t mode, bool rgb555, int32_t rot) {
  reduce<4>(s, ss, wd, hd, d, ds, mode, rgb555, rot);
}
void ownqxviResizeCCRotate8_8u_C2R(const uint8_t* s, int32_t ss, int32_t wd, int32_t hd, uint16_t* d, int32_t ds,
                                   int32_t mode, bool rgb555, int32_t rot) {
  reduce<8>(s, ss, wd, hd, d, ds, mode, rgb555, rot);
}

ownResizeCCRotateKernel* const ResizeCCRotateTable[3] = {ownqxviResizeCCRotate2_8u_C2R,
                                                         ownqxviResizeCCRotate4_8u_C2R,
                                                         ownqxviResizeCCRotate8_8u_C2R};
