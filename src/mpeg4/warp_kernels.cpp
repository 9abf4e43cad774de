// Warping kernels: per-sample positions through the clamped reference
// (scalar, live).
#include <climits>

#include "core/arith.h"
#include "core/common.h"
#include "mpeg4/warp.h"
#include "mpeg4/warp_spec.h"

namespace {

// Produces destination samples by computing a reference position for each one and reading the
// reference through R, which clamps coordinates to the plane. The two positions() overloads walk
// the rectangle row by row, one with wrapping integers for affine maps and one with doubles for
// perspective maps, and hand X and Y to a callback. warpOne and warpTwo supply that callback,
// which stores the result of bilinear(); the map type picks the overload. The translation and copy
// kernels loop by themselves, as their positions advance by one sample.
QXV_INLINE int R(const ownWarpPlane& p, int64_t c, int64_t r) {
  const int64_t cc = c < 0 ? 0 : (c >= p.width ? p.width - 1 : c);
  const int64_t rr = r < 0 ? 0 : (r >= p.height ? p.height - 1 : r);
  return p.src[rr * p.step + cc];
}

QXV_INLINE uint8_t bilinear(const ownWarpPlane& p, int32_t X, int32_t Y, int32_t interpRounding) {
  // The shift rounds down and the mask gives a fraction of 0 to 15, also for negative positions: X
  // = -8 is column -1 with fx = 8. Columns are widened to 64 bits before 1 is added.
  const int64_t c = X >> 4, r = Y >> 4;
  const int fx = X & 15, fy = Y & 15;
  const int a = R(p, c, r), b = R(p, c + 1, r), cc = R(p, c, r + 1), d = R(p, c + 1, r + 1);
  const int top = 16 * a + fx * (b - a), bottom = 16 * cc + fx * (d - cc);
  // The weighted sum is at most 65280, and interpRounding at most 128, so the result fits a byte.
  // For a = 10, b = 21, fx = 8 and fy = 0, top is 248: rounding 128 gives 16, rounding 120 gives
  // 15.
  return static_cast<uint8_t>((16 * top + interpRounding + fy * (bottom - top)) >> 8);
}

// Visits (k, l, X, Y) of the affine map.
template <class Fn>
QXV_INLINE void positions(int32_t w, int32_t h, const ownWarpAffine& a, Fn f) {
  // With clear = 3 this is ~7, which rounds down for negative values too (-5 becomes -8); with
  // clear = 0 all bits stay.
  const int32_t mask = static_cast<int32_t>(~((1u << a.clear) - 1u));
  // Row starts are kept apart from the running values, so the column steps of one row do not leak
  // into the next.
  int32_t rowF = a.startF, rowG = a.startG;
  for (int l = 0; l < h; ++l) {
    int32_t F = rowF, G = rowG;
    for (int k = 0; k < w; ++k) {
      f(k, l, ownSubWrap32(ownWarpSra(F, a.down) & mask, a.offX), ownSubWrap32(ownWarpSra(G, a.down) & mask, a.offY));
      F = ownAddWrap32(F, a.colF);
      G = ownAddWrap32(G, a.colG);
    }
    rowF = ownAddWrap32(rowF, a.rowF);
    rowG = ownAddWrap32(rowG, a.rowG);
  }
}

template <class Fn>
QXV_INLINE void positions(int32_t w, int32_t h, const ownWarpPerspective& p, Fn f) {
  double rowF = p.NF, rowG = p.NG, rowQ = p.Q;
  for (int l = 0; l < h; ++l) {
    double NF = rowF, NG = rowG, Q = rowQ;
    for (int k = 0; k < w; ++k) {
      // A zero denominator gives an infinity or a NaN, which the rounding turns into INT_MIN. The
      // position that follows may be meaningless, but R still clamps it into the plane.
      const double q = 1.0 / Q;
      const int32_t Fi = ownWarpRoundToInt32(NF * q), Gi = ownWarpRoundToInt32(NG * q);
      // The shift is done unsigned so that negative values are well defined: -3 with up = 2 gives
      // -12.
      f(k, l, ownSubWrap32(static_cast<int32_t>(static_cast<uint32_t>(Fi) << p.up), p.offX),
        ownSubWrap32(static_cast<int32_t>(static_cast<uint32_t>(Gi) << p.up), p.offY));
      // The steps are summed in double precision, so rounding errors build up along the row. Using
      // start + k * step instead could change positions near a tie.
      NF += p.colF;
      NG += p.colG;
      Q += p.colQ;
    }
    rowF += p.rowF;
    rowG += p.rowG;
    rowQ += p.rowQ;
  }
}

// The bilinear value at every position of a map, into one or two planes.
template <class Map>
void warpOne(const ownWarpPlane& ref, uint8_t* pDst, int32_t dstStep, int32_t w, int32_t h, const Map& m) {
  positions(w, h, m, [&](int k, int l, int32_t X, int32_t Y) {
    ownRowPtr(pDst, dstStep, l)[k] = bilinear(ref, X, Y, m.interpRounding);
  });
}
// One walk serves both planes, so Cb and Cr are sampled at identical positions and the divisions
// of a perspective map are done once per pair.
template <class Map>
void warpTwo(const ownWarpPlane& cb, const ownWarpPlane& cr, uint8_t* pDstCb, int32_t dstStepCb, uint8_t* pDstCr,
             int32_t dstStepCr, int32_t w, int32_t h, const Map& m) {
  positions(w, h, m, [&](int k, int l, int32_t X, int32_t Y) {
    ownRowPtr(pDstCb, dstStepCb, l)[k] = bilinear(cb, X, Y, m.interpRounding);
    ownRowPtr(pDstCr, dstStepCr, l)[k] = bilinear(cr, X, Y, m.interpRounding);
  });
}

}  // namespace

int32_t ownWarpRoundToInt32(double v) {
  // The small excess over one half also lifts values just below a tie: 2.49999999995 becomes 3.
  const double r = v >= 0 ? v + 0.5000000001 : v - 0.5000000001;
  // The test is written negated so that NaN, which fails both comparisons, is caught before the
  // cast, where it would be undefined.
  if (!(r > -2147483649.0 && r < 2147483648.0)) return INT_MIN;
  return static_cast<int32_t>(r);
}

void ownqxviWarpLumaAffine_MPEG4(const ownWarpPlane& ref, uint8_t* pDst, int32_t dstStep, int32_t w, int32_t h,
                                 const ownWarpAffine& a) {
  warpOne(ref, pDst, dstStep, w, h, a);
}

void ownqxviWarpChromaAffine_MPEG4(const ownWarpPlane& cb, const ownWarpPlane& cr, uint8_t* pDstCb, int32_t dstStepCb,
                                   uint8_t* pDstCr, int32_t dstStepCr, int32_t w, int32_t h, const ownWarpAffine& a) {
  warpTwo(cb, cr, pDstCb, dstStepCb, pDstCr, dstStepCr, w, h, a);
}

void ownqxviWarpLumaPerspective_MPEG4(const ownWarpPlane& ref, uint8_t* pDst, int32_t dstStep, int32_t w, int32_t h,
                                      const ownWarpPerspective& p) {
  warpOne(ref, pDst, dstStep, w, h, p);
}

void ownqxviWarpChromaPerspective_MPEG4(const ownWarpPlane& cb, const ownWarpPlane& cr, uint8_t* pDstCb,
                                        int32_t dstStepCb, uint8_t* pDstCr, int32_t dstStepCr, int32_t w, int32_t h,
                                        const ownWarpPerspective& p) {
  warpTwo(cb, cr, pDstCb, dstStepCb, pDstCr, dstStepCr, w, h, p);
}

void ownqxviWarpLumaTranslation_MPEG4(const ownWarpPlane& ref, uint8_t* pDst, int32_t dstStep, int32_t w, int32_t h,
                                      int32_t x0, int32_t y0, int32_t hx, int32_t hy, int32_t rnd) {
  for (int l = 0; l < h; ++l)
    for (int k = 0; k < w; ++k) {
      const int64_t c = int64_t{x0} + k, r = int64_t{y0} + l;
      // All four neighbours are read even when no half is set; clamping keeps these reads inside
      // the plane.
      const int a = R(ref, c, r), b = R(ref, c + 1, r), cc = R(ref, c, r + 1), d = R(ref, c + 1, r + 1);
      // rnd lowers the rounding constant: 10 and 21 average to 16 with rnd 0 and to 15 with rnd 1.
      int v = a;
      if (hx && hy)
        v = (a + b + cc + d + 2 - rnd) >> 2;
      else if (hx)
        v = (a + b + 1 - rnd) >> 1;
      else if (hy)
        v = (a + cc + 1 - rnd) >> 1;
      ownRowPtr(pDst, dstStep, l)[k] = static_cast<uint8_t>(v);
    }
}

void ownqxviWarpChromaTranslation_MPEG4(const ownWarpPlane& ref, uint8_t* pDst, int32_t dstStep, int32_t w, int32_t h,
                                        int32_t x0, int32_t y0, int32_t fx, int32_t fy, int32_t interpRounding) {
  // The whole and fractional parts are joined into one wrapped position, which bilinear() splits
  // again: x0 = -2 with fx = 12 gives X = -20, then column -2 and fraction 12.
  for (int l = 0; l < h; ++l)
    for (int k = 0; k < w; ++k)
      ownRowPtr(pDst, dstStep, l)[k] =
          bilinear(ref, ownWrap32(16 * (int64_t{x0} + k) + fx), ownWrap32(16 * (int64_t{y0} + l) + fy), interpRounding);
}

void ownqxviWarpClampedCopy_MPEG4(const ownWarpPlane& ref, uint8_t* pDst, int32_t dstStep, int32_t w, int32_t h,
                                  int32_t x0, int32_t y0) {
  // With x0 = -2, columns -2, -1 and 0 all read reference column 0.
  for (int l = 0; l < h; ++l)
    for (int k = 0; k < w; ++k)
      ownRowPtr(pDst, dstStep, l)[k] = static_cast<uint8_t>(R(ref, int64_t{x0} + k, int64_t{y0} + l));
}
