// Warping specification exports: the size query, the initialiser (checks in
// order: null pSpec, null rectangles, point count, four points without
// spriteType 1, accuracy, fcode (-11), the four dimensions (-6), null
// differences for one point or more (-8)), the global motion vector and the
// sprite brightness.
#include "mpeg4/warp_spec.h"

#include <cstdint>

#include "core/arith.h"
#include "qxvmd.h"

namespace {

// Builds the specification from the corner differences of a sprite or global motion warp, then
// derives a global motion vector from it. Initialisation validates its arguments, stores the
// common fields and goes only as far as the point count needs: initLinear produces integer steps
// over a power-of-two denominator, initPerspective double coefficients over a common one. The
// vector export relies on the tag and on the fields written for its point count, so it must follow
// a successful initialisation. The brightness export is independent and only turns a percentage
// into a fixed-point factor.
int32_t wrap(int64_t v) { return ownWrap32(v); }

// Smallest power of two at least n (n >= 1), as its log2 (0..31).
int32_t log2Ceil(int32_t n) {
  // The comparison is in 64 bits and the count stops at 31, so large sizes end the loop. A size of
  // 16 gives 4, and 17 gives 5.
  int32_t a = 0;
  while (a < 31 && (int64_t{1} << a) < n) ++a;
  return a;
}

ownWarpRect rectOf(const qxvSampleRect& r) { return {r.x, r.y, r.width, r.height}; }

// The linear part of two or three points.
void initLinear(ownWarpSpec* s, const qxv32s* du, const qxv32s* dv, int32_t n, const ownWarpRect& vop) {
  const int32_t l = s->accuracy, i0 = vop.x, j0 = vop.y, W = vop.width, H = vop.height;
  const int32_t pi0 = s->point0.x, pj0 = s->point0.y;
  // Displacement of the first corner in 1/16 sample, that is 8 times its half-sample difference.
  const int32_t dI0 = wrap(int64_t{pi0} - 16 * int64_t{i0}), dJ0 = wrap(int64_t{pj0} - 16 * int64_t{j0});
  // Differences are cumulative: the top right corner moves by du[0] + du[1], not by du[1] alone.
  // The factor 8 turns half samples into 1/16 sample.
  s->point1 = {wrap(16 * (int64_t{i0} + W) + 8 * (int64_t{du[0]} + du[1])),
               wrap(16 * int64_t{j0} + 8 * (int64_t{dv[0]} + dv[1]))};
  const int32_t alpha = log2Ceil(W), Wp = static_cast<int32_t>(uint32_t{1} << alpha);
  s->widthPow2 = Wp;
  s->widthLog2 = alpha;
  // (W - W') x + W' y, wrapped, then // W.
  auto blend = [](int32_t size, int32_t pow2, int32_t x, int32_t y) {
    return ownWarpDivRound(ownAddWrap32(ownMulWrap32(ownSubWrap32(size, pow2), x), ownMulWrap32(pow2, y)), size);
  };
  // The corner is extrapolated from width W to the power of two Wp, so that later divisions become
  // shifts. With i0 = 0, W = 176, Wp = 256 and displacements of 16 at the left and 104 at the
  // right, blend gives (-80 * 16 + 256 * 104) / 176 = 144, so x is 4096 + 144 = 4240. Less point 0
  // (16) that is 4224 over 256 columns, or 16.5 sixteenths per column, the same slope as (104 -
  // 16) / 176 over the true width.
  s->virtualPoint1 = {
      wrap(16 * (int64_t{i0} + Wp) + blend(W, Wp, dI0, wrap(int64_t{s->point1.x} - 16 * (int64_t{i0} + W)))),
      wrap(16 * int64_t{j0} + blend(W, Wp, dJ0, wrap(int64_t{s->point1.y} - 16 * int64_t{j0})))};
  int32_t beta = 0;
  if (n == 3) {
    s->point2 = {wrap(16 * int64_t{i0} + 8 * (int64_t{du[0]} + du[2])),
                 wrap(16 * (int64_t{j0} + H) + 8 * (int64_t{dv[0]} + dv[2]))};
    beta = log2Ceil(H);
    const int32_t Hp = static_cast<int32_t>(uint32_t{1} << beta);
    s->heightPow2 = Hp;
    s->heightLog2 = beta;
    s->virtualPoint2 = {
        wrap(16 * int64_t{i0} + blend(H, Hp, dI0, wrap(int64_t{s->point2.x} - 16 * int64_t{i0}))),
        wrap(16 * (int64_t{j0} + Hp) + blend(H, Hp, dJ0, wrap(int64_t{s->point2.y} - 16 * (int64_t{j0} + H))))};
  }
  // This equals 16 times 120, the sum of 0 to 15, in units of 1/2^(l+1) sample: the part of 256
  // sample positions that comes from their column or row within a 16 x 16 block. The global motion
  // vector subtracts it to leave pure displacement.
  s->offsetSum = ownWarpShl(120, l + 5);
  const int32_t a = ownSubWrap32(s->virtualPoint1.x, pi0), b = ownSubWrap32(s->virtualPoint1.y, pj0);
  if (n == 2) {
    // Steps are numerators over Wp in 1/16 sample; alpha bits remove the denominator and 3 - l
    // more lead to the accuracy's unit.
    s->shift = 3 - l + alpha;
    s->denominator = Wp;
    // Two points describe only scaling, rotation and translation, so the row step is the column
    // step turned by a right angle: (a, b) becomes (-b, a).
    s->colStepF = a, s->colStepG = b, s->rowStepF = ownSubWrap32(0, b), s->rowStepG = a;
  } else {
    const int32_t c = ownSubWrap32(s->virtualPoint2.x, pi0), e = ownSubWrap32(s->virtualPoint2.y, pj0);
    // Both axes must share one denominator, so the steps of the smaller one are scaled up. For 64
    // x 16, alpha is 6 and beta 4: the row steps are multiplied by 4 and the denominator is 64.
    if (alpha >= beta) {
      s->shift = 3 - l + alpha;
      s->denominator = Wp;
      s->colStepF = a, s->colStepG = b, s->rowStepF = ownWarpShl(c, alpha - beta),
      s->rowStepG = ownWarpShl(e, alpha - beta);
    } else {
      s->shift = 3 - l + beta;
      s->denominator = s->heightPow2;
      s->colStepF = ownWarpShl(a, beta - alpha), s->colStepG = ownWarpShl(b, beta - alpha), s->rowStepF = c,
      s->rowStepG = e;
    }
  }
  // 2^(shift - 1), 0 for shift 0 (and wrapped to 0 from 2^32 on).
  s->shiftRounding = s->shift == 0 || s->shift > 32 ? 0 : ownWarpShl(1, s->shift - 1);
  // Steps are laid out in groups of four equal lanes: the row step, then four column steps at
  // once, and last the offsets 0, 1, 2 and 3 columns that start the lanes. They must be filled
  // after the steps are final.
  for (int k = 0; k < 4; ++k) {
    s->laneSteps[k] = s->rowStepF;
    s->laneSteps[4 + k] = s->rowStepG;
    s->laneSteps[8 + k] = ownWarpShl(s->colStepF, 2);
    s->laneSteps[12 + k] = ownWarpShl(s->colStepG, 2);
    s->laneSteps[16 + k] = ownMulWrap32(k, s->colStepF);
    s->laneSteps[20 + k] = ownMulWrap32(k, s->colStepG);
  }
}

// Four points: D, g and h from 64-bit products (wrapping), the rest in
// double precision, left to right.
void initPerspective(ownWarpSpec* s, const qxv32s* du, const qxv32s* dv, const ownWarpRect& vop) {
  const int l = s->accuracy;
  const int64_t i0 = vop.x, j0 = vop.y, W = vop.width, H = vop.height;
  // Corners are held in 1/2^(l+1) sample: half samples shifted left by the accuracy. Origin 1 with
  // difference 1 at accuracy 1 gives 3 << 1 = 6 quarters, or 1.5 samples.
  auto point = [&](int64_t v) { return int64_t{ownWarpShl(wrap(v), l)}; };
  const int64_t x0 = point(2 * i0 + du[0]), y0 = point(2 * j0 + dv[0]);
  const int64_t x1 = point(2 * i0 + 2 * W + du[0] + du[1]), y1 = point(2 * j0 + dv[0] + dv[1]);
  const int64_t x2 = point(2 * i0 + du[0] + du[2]), y2 = point(2 * j0 + 2 * H + dv[0] + dv[2]);
  const int64_t x3 = point(2 * i0 + 2 * W + int64_t{du[0]} + du[1] + du[2] + du[3]);
  const int64_t y3 = point(2 * j0 + 2 * H + int64_t{dv[0]} + dv[1] + dv[2] + dv[3]);
  // Multiplying as unsigned makes overflow wrap; as signed values it would be undefined.
  auto mul = [](int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b));
  };
  auto sub = [](int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b));
  };
  // Both sums are 0 when the four corners form a parallelogram. Then g and h are 0 too, the
  // denominator is constant and the map is affine.
  const int64_t sx = x0 - x1 - x2 + x3, sy = y0 - y1 - y2 + y3;
  const int64_t D = sub(mul(y2 - y3, x1 - x3), mul(x2 - x3, y1 - y3));
  const int64_t g = mul(sub(mul(sx, y2 - y3), mul(x2 - x3, sy)), H);
  const int64_t h = mul(sub(mul(x1 - x3, sy), mul(sx, y1 - y3)), W);
  const double Dd = static_cast<double>(D), gd = static_cast<double>(g), hd = static_cast<double>(h);
  const double Wd = static_cast<double>(W), Hd = static_cast<double>(H);
  double* p = s->perspective;
  // All coefficients are kept over the common denominator D * W * H, so nothing is divided here.
  // At u = W, v = 0 the numerator is x1 * (D * W * H + g * W) and the denominator D * W * H + g *
  // W, which returns corner x1 as required.
  p[0] = static_cast<double>(x1 - x0) * Dd * Hd + static_cast<double>(x1) * gd;
  p[1] = static_cast<double>(x2 - x0) * Dd * Wd + static_cast<double>(x2) * hd;
  p[2] = static_cast<double>(x0) * Dd * Wd * Hd;
  p[3] = static_cast<double>(y1 - y0) * Dd * Hd + static_cast<double>(y1) * gd;
  p[4] = static_cast<double>(y2 - y0) * Dd * Wd + static_cast<double>(y2) * hd;
  p[5] = static_cast<double>(y0) * Dd * Wd * Hd;
  p[6] = gd;
  p[7] = hd;
  p[8] = Dd;
  p[9] = Dd * Wd * Hd;
}

// (S - (S < 0) + 2^(k - 1)) >> k, wrapped.
int32_t roundMean(int32_t S, int k) { return ownAddWrap32(ownSubWrap32(S, S < 0 ? 1 : 0), ownWarpShl(1, k - 1)) >> k; }

int16_t clampMV(int32_t v, const ownWarpSpec& s) {
  // fcode is at most 7, so the limits are at most -2048 and 2047 and the narrowing loses nothing.
  return static_cast<int16_t>(v < s.mvMin ? s.mvMin : (v > s.mvMax ? s.mvMax : v));
}

}  // namespace

qxvStatus qxviWarpGetSize_MPEG4(qxv32s* pSize) {
  if (!pSize) return qxvStatusMissingPointer;
  *pSize = kWarpSpecSize;
  return qxvStatusOk;
}

qxvStatus qxviWarpInit_MPEG4(void* pSpec, const qxv32s* pDU, const qxv32s* pDV, qxv32s numPoints, qxv32s spriteType,
                             qxv32s accuracy, qxv32s roundingType, qxv32s quarterSample, qxv32s fcode,
                             const qxvSampleRect* pSpriteRect, const qxvSampleRect* pVopRect) {
  if (!pSpec || !pSpriteRect || !pVopRect) return qxvStatusMissingPointer;
  if (numPoints < 0 || numPoints > 4) return qxvStatusRangeViolation;
  if (numPoints == 4 && spriteType != 1) return qxvStatusRangeViolation;
  if (accuracy < 0 || accuracy > 3) return qxvStatusRangeViolation;
  if (fcode < 1 || fcode > 7) return qxvStatusRangeViolation;
  if (pSpriteRect->width < 1 || pSpriteRect->height < 1 || pVopRect->width < 1 || pVopRect->height < 1)
    return qxvStatusBadDimensions;
  if (numPoints >= 1 && (!pDU || !pDV)) return qxvStatusMissingPointer;

  // Nothing is written before this point, so a rejected call leaves an earlier specification
  // intact.
  ownWarpSpec* s = ownWarpSpecAt(pSpec);
  const qxvSampleRect& sr = *pSpriteRect;
  const ownWarpRect vop = rectOf(*pVopRect);
  s->tag = kWarpSpecTag;
  s->accuracy = accuracy;
  s->numPoints = numPoints;
  s->spriteType = spriteType;
  s->spriteRect = rectOf(sr);
  // The origin halves toward zero (-3 gives -1) while sizes round up (17 gives 9), so an odd last
  // column or row keeps its chroma sample. The sum is 64-bit because the width may be the largest
  // 32-bit value.
  s->chromaSpriteRect = {sr.x / 2, sr.y / 2, wrap((int64_t{sr.width} + 1) >> 1), wrap((int64_t{sr.height} + 1) >> 1)};
  s->mvMax = (16 << fcode) - 1;
  s->mvMin = -(16 << fcode);
  s->vopOrigin = {vop.x, vop.y};
  // The fields below keep whatever the buffer held; neither the plain copy nor the zero motion
  // vector reads them.
  if (numPoints == 0) return qxvStatusOk;

  s->rounding = spriteType == 1 ? 0 : (roundingType != 0 ? 1 : 0);
  // Rounding control lowers the bilinear constant by one unit of the accuracy: 120 at accuracy 0,
  // 127 at accuracy 3.
  s->interpRounding = 128 - (s->rounding << (3 - accuracy));
  s->quarterSample = quarterSample != 0 ? 1 : 0;
  // Four points leave point0, the chroma point and the linear steps unset; the perspective warps
  // use only the coefficients.
  if (numPoints == 4) {
    initPerspective(s, pDU, pDV, vop);
    return qxvStatusOk;
  }
  s->point0 = {wrap(16 * int64_t{vop.x} + 8 * int64_t{pDU[0]}), wrap(16 * int64_t{vop.y} + 8 * int64_t{pDV[0]})};
  const int down = 3 - accuracy;
  auto chroma = [&](int32_t p) {
    const int32_t t = p >> down;
    // Halves the position at the given accuracy; the two forms differ when an odd t is halved. For
    // t = 3, sprite type 1 rounds 1.5 up to 2, while the other form sets the low bit and gives 1.
    return ownWarpShl(spriteType == 1 ? ((t >> 1) + ((t & 1) ? 1 : 0)) : ((t >> 1) | (t & 1)), down);
  };
  s->chromaPoint0 = {chroma(s->point0.x), chroma(s->point0.y)};
  // initLinear reads accuracy and point0, so it must come after both are stored.
  if (numPoints >= 2) initLinear(s, pDU, pDV, numPoints, vop);
  return qxvStatusOk;
}

qxvStatus qxviCalcGlobalMV_MPEG4(qxv32s xPos, qxv32s yPos, qxvMotionVector16* pGMV, const void* pSpec) {
  if (!pSpec || !pGMV) return qxvStatusMissingPointer;
  const ownWarpSpec& s = *ownWarpSpecAt(pSpec);
  if (s.tag != kWarpSpecTag) return qxvStatusTagMismatch;
  const int32_t n = s.numPoints;
  if (n == 0) {
    *pGMV = {0, 0};
    return qxvStatusOk;
  }
  // Only the integer steps can be summed below, and four points do not have them.
  if (n < 0 || n > 3) return qxvStatusUnsupportedCase;
  // With q = 1 the vector is in quarter samples, otherwise in half samples; each shift below drops
  // one bit less for it.
  const int q = s.quarterSample;
  int32_t dx, dy;
  if (n == 1) {
    // The displacement of the VOP origin, in 1/16 sample.
    dx = ownWrap16(ownSubWrap32(s.point0.x, ownWarpShl(s.vopOrigin.x, 4)) >> (3 - q));
    // A displacement of 24/16 gives 3 half samples or 6 quarter samples. It wraps to 16 bits
    // before the clamp, so a huge value is not simply saturated.
    dy = ownWrap16(ownSubWrap32(s.point0.y, ownWarpShl(s.vopOrigin.y, 4)) >> (3 - q));
  } else {
    const int l = s.accuracy;
    // The start leaves out point 0, which total() adds back at the accuracy's unit.
    const int32_t startF = ownAddWrap32(ownAddWrap32(ownMulWrap32(s.colStepF, ownSubWrap32(xPos, s.vopOrigin.x)),
                                                     ownMulWrap32(s.rowStepF, ownSubWrap32(yPos, s.vopOrigin.y))),
                                        s.shiftRounding);
    const int32_t startG = ownAddWrap32(ownAddWrap32(ownMulWrap32(s.colStepG, ownSubWrap32(xPos, s.vopOrigin.x)),
                                                     ownMulWrap32(s.rowStepG, ownSubWrap32(yPos, s.vopOrigin.y))),
                                        s.shiftRounding);
    int32_t sumF, sumG;
    ownqxviGlobalMVSums_MPEG4(s.laneSteps, startF, startG, s.shift, &sumF, &sumG);
    auto total = [&](int32_t p0, int32_t pos, int32_t sum) {
      // Point 0 and the block position are brought to 1/2^(l+1) sample. The difference counts once
      // for each of the 256 samples, hence the shift by 8 on the next line.
      const int32_t base = ownSubWrap32(p0 >> (3 - l), ownWarpShl(pos, l + 1));
      return ownAddWrap32(ownSubWrap32(ownWarpShl(base, 8), s.offsetSum), sum);
    };
    dx = roundMean(total(s.point0.x, xPos, sumF), 8 + l - q);
    // Eight bits average the 256 samples and l - q converts the unit to half or quarter samples.
    // Ties go away from zero: with 8 bits, a sum of 128 gives 1 and -128 gives -1.
    dy = roundMean(total(s.point0.y, yPos, sumG), 8 + l - q);
  }
  *pGMV = {clampMV(dx, s), clampMV(dy, s)};
  return qxvStatusOk;
}

qxvStatus qxviChangeSpriteBrightness_MPEG4_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep, qxv32s width, qxv32s height,
                                                   qxv32s brightnessChange) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (brightnessChange < -112 || brightnessChange > 1648) return qxvStatusRangeViolation;
  // The range is checked first, so an excessive change is reported even for an empty image; a
  // change of 0 leaves the samples untouched.
  if (brightnessChange == 0 || width < 1 || height < 1) return qxvStatusOk;
  const int32_t c = brightnessChange;
  // The factor has 1024 as one, and adding or subtracting 50 makes the truncating division round
  // to nearest: 10 percent gives 1024 + 102 = 1126, and -10 gives 922.
  const int32_t factor = 1024 + (1024 * c + (c >= 0 ? 50 : -50)) / 100;
  ownqxviChangeSpriteBrightness_MPEG4(pSrcDst, srcDstStep, width, height, factor);
  return qxvStatusOk;
}
