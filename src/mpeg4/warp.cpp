// Luma and chroma warping exports: -8 for a null pointer (specification,
// planes, rectangle), -17 for a wrong tag; then the method of the point
// count (0 copy, 1 translation, 2 or 3 affine, 4 perspective; any other
// count writes nothing), with whole blocks inside the reference at whole or
// half-sample positions going to the block copies.
#include "mpeg4/warp.h"

#include <cstdint>

#include "core/arith.h"
#include "core/rowops.h"
#include "mpeg4/warp_spec.h"
#include "qxvmd.h"

namespace {

// Turns a stored specification and a destination rectangle into arguments for the copy and warp
// kernels. Each export checks its pointers and the tag, copies the rectangle, describes the
// reference through planeOf and switches on the point count. Translation needs only whole and
// fractional offsets; the affine and perspective builders work out the position of the rectangle's
// first sample plus the steps per column and row, which the kernels then accumulate. The
// specification is only read here, so it must be initialised beforehand. Source pointers address
// the top left sample of the sprite rectangle, and positions are made relative to it.
ownWarpPlane planeOf(const uint8_t* src, int32_t step, const ownWarpRect& r) { return {src, step, r.width, r.height}; }

// Whether the w x h block at column c, row r of the plane (plus `extra`
// columns and rows) lies inside it.
bool inside(const ownWarpPlane& p, int64_t c, int64_t r, int64_t w, int64_t h, int extra) {
  // The 64-bit parameters keep c + w + extra from overflowing for columns near the 32-bit limit,
  // and a difference that wrapped to a negative value fails the first two tests.
  return c >= 0 && r >= 0 && c + w + extra <= p.width && r + h + extra <= p.height;
}

// 0 points, one plane: the block copies inside the reference, else the
// clamped copy.
void copyPlane(const ownWarpPlane& p, uint8_t* dst, int32_t dstStep, const qxvSampleRect& rect,
               const ownWarpRect& sprite, int fastSize) {
  const int32_t c = ownSubWrap32(rect.x, sprite.x), r = ownSubWrap32(rect.y, sprite.y);
  // The origins are compared as well as the differences because those wrap: -2000000000 less
  // 1000000000 becomes 1294967296, which could pass inside() on a very wide plane although the
  // block lies left of it.
  if (int64_t{rect.x} >= sprite.x && int64_t{rect.y} >= sprite.y && inside(p, c, r, rect.width, rect.height, 0)) {
    const uint8_t* s = p.src + c + static_cast<ptrdiff_t>(r) * p.step;
    if (rect.width == fastSize && rect.height == fastSize)
      (fastSize == 16 ? qxviCopy16x16_8u_C1R : qxviCopy8x8_8u_C1R)(s, p.step, dst, dstStep);
    else
      ownCopyRegion_8u_C1R(s, p.step, dst, dstStep, {rect.width, rect.height});
    return;
  }
  // Blocks that reach over an edge come here, where coordinates outside the plane repeat its
  // nearest edge sample.
  ownqxviWarpClampedCopy_MPEG4(p, dst, dstStep, rect.width, rect.height, c, r);
}

// Clearing the low 3 - accuracy bits, and the affine accumulators.
ownWarpAffine affineLuma(const ownWarpSpec& s, const qxvSampleRect& rect) {
  // The stored shift leads to units of 1/2^(l+1) sample; taking 3 - l off it leaves m, which leads
  // to 1/16 sample. For accuracy 0 and a width of 16 the shift is 7, so m is 4.
  const int l = s.accuracy, m = s.shift - (3 - l);
  const int32_t u = ownSubWrap32(rect.x, s.vopOrigin.x), v = ownSubWrap32(rect.y, s.vopOrigin.y);
  auto start = [&](int32_t p0, int32_t so, int32_t col, int32_t row) {
    // Point 0, less the sprite origin, is scaled by 2^m to share the steps' denominator; then come
    // the steps for the distance (u, v) from the VOP origin. The rounding term is half of the unit
    // left after the low bits are cleared: with shift 7 it is 64, or 4/16 sample once shifted by
    // 4, so clearing three bits rounds to the nearest half sample.
    return ownAddWrap32(
        ownAddWrap32(ownAddWrap32(ownWarpShl(ownSubWrap32(p0, ownWarpShl(so, 4)), m), ownMulWrap32(col, u)),
                     ownMulWrap32(row, v)),
        s.shiftRounding);
  };
  // The offsets stay 0 because start() has already removed the sprite origin. That origin is a
  // multiple of 16, so removing it before the low bits are cleared gives the same position.
  return {start(s.point0.x, s.spriteRect.x, s.colStepF, s.rowStepF),
          start(s.point0.y, s.spriteRect.y, s.colStepG, s.rowStepG),
          s.colStepF,
          s.colStepG,
          s.rowStepF,
          s.rowStepG,
          m,
          3 - l,
          0,
          0,
          s.interpRounding};
}

ownWarpAffine affineChroma(const ownWarpSpec& s, const qxvSampleRect& rect) {
  const int l = s.accuracy, m = s.shift - (3 - l);
  const int32_t I = ownAddWrap32(ownSubWrap32(ownWarpShl(rect.x, 2), ownWarpShl(s.vopOrigin.x, 1)), 1);
  const int32_t J = ownAddWrap32(ownSubWrap32(ownWarpShl(rect.y, 2), ownWarpShl(s.vopOrigin.y, 1)), 1);
  auto start = [&](int32_t col, int32_t row, int32_t p0, int32_t so) {
    int32_t b = ownAddWrap32(ownMulWrap32(col, I), ownMulWrap32(row, J));
    b = ownAddWrap32(b, ownMulWrap32(ownWarpShl(s.denominator, 1), ownSubWrap32(p0, 8)));
    b = ownAddWrap32(b, ownWarpShl(s.shiftRounding, 2));
    return ownSubWrap32(b, ownWarpShl(ownWarpShl(so, 4), m + 2));
  };
  return {start(s.colStepF, s.rowStepF, s.point0.x, s.chromaSpriteRect.x),
          start(s.colStepG, s.rowStepG, s.point0.y, s.chromaSpriteRect.y),
          ownWarpShl(s.colStepF, 2),
          ownWarpShl(s.colStepG, 2),
          ownWarpShl(s.rowStepF, 2),
          ownWarpShl(s.rowStepG, 2),
          m + 2,
          3 - l,
          0,
          0,
          s.interpRounding};
}

ownWarpPerspective perspectiveLuma(const ownWarpSpec& s, const qxvSampleRect& rect) {
  // Entry 8 is not used here: the constant term of the denominator is entry 9, the product that
  // already includes width and height.
  const double* p = s.perspective;  // a b c d e f g h D DWH
  const double u = static_cast<double>(int64_t{rect.x} - s.vopOrigin.x);
  const double v = static_cast<double>(int64_t{rect.y} - s.vopOrigin.y);
  // Numerators and denominator are evaluated at the first sample. Their quotient is in 1/2^(l+1)
  // sample, so the kernel shifts it up by 3 - l to reach 1/16 sample before taking off the sprite
  // origin.
  return {p[0] * u + p[1] * v + p[2],
          p[3] * u + p[4] * v + p[5],
          p[6] * u + p[7] * v + p[9],
          p[0],
          p[3],
          p[6],
          p[1],
          p[4],
          p[7],
          3 - s.accuracy,
          ownWarpShl(s.spriteRect.x, 4),
          ownWarpShl(s.spriteRect.y, 4),
          s.interpRounding};
}

ownWarpPerspective perspectiveChroma(const ownWarpSpec& s, const qxvSampleRect& rect) {
  const double* p = s.perspective;
  const double a = p[0], b = p[1], c = p[2], d = p[3], e = p[4], f = p[5], g = p[6], h = p[7], DWH = p[9];
  // Units per luma sample in the perspective coefficients: 2 for accuracy 0, 16 for accuracy 3.
  const double sc = static_cast<double>(2 << s.accuracy);
  const double I = static_cast<double>(4 * int64_t{rect.x} - 2 * int64_t{s.vopOrigin.x} + 1);
  const double J = static_cast<double>(4 * int64_t{rect.y} - 2 * int64_t{s.vopOrigin.y} + 1);
  // P carries the half-sample centre offset over the common denominator. With F the luma position,
  // the chroma position is (F - sc / 2) / 2, so the numerator is 2aI + 2bJ + 4c - P and the
  // denominator 4(gI + hJ) + 8DWH.
  const double P = (2 * DWH + g * I + h * J) * sc;
  return {((4 * c - P) + 2 * a * I) + 2 * b * J,
          2 * d * I + 2 * e * J + 4 * f - P,
          (I * g + J * h) * 4 + 8 * DWH,
          8 * a - 4 * g * sc,
          8 * d - 4 * g * sc,
          16 * g,
          8 * b - 4 * h * sc,
          8 * e - 4 * h * sc,
          16 * h,
          3 - s.accuracy,
          ownWarpShl(s.chromaSpriteRect.x, 4),
          ownWarpShl(s.chromaSpriteRect.y, 4),
          s.interpRounding};
}

}  // namespace

qxvStatus qxviWarpLuma_MPEG4_8u_C1R(const qxv8u* pSrc, qxv32s srcStep, qxv8u* pDst, qxv32s dstStep,
                                    const qxvSampleRect* pDstRect, const void* pSpec) {
  if (!pSpec || !pSrc || !pDst || !pDstRect) return qxvStatusMissingPointer;
  const ownWarpSpec& s = *ownWarpSpecAt(pSpec);
  if (s.tag != kWarpSpecTag) return qxvStatusTagMismatch;
  const qxvSampleRect rect = *pDstRect;
  // An empty rectangle succeeds without writing. The test also upholds the kernels' precondition
  // of at least one column and one row.
  if (rect.width < 1 || rect.height < 1) return qxvStatusOk;
  const ownWarpPlane ref = planeOf(pSrc, srcStep, s.spriteRect);
  switch (s.numPoints) {
    case 0:
      copyPlane(ref, pDst, dstStep, rect, s.spriteRect, 16);
      break;
    case 1: {
      // Point 0 includes the VOP origin, so taking that origin off leaves the displacement alone.
      // The shift rounds down and the mask keeps a non-negative remainder: -24/16 gives -2 whole
      // and 8/16, which is -1.5.
      const int32_t x0 =
          ownSubWrap32(ownAddWrap32(ownSubWrap32(rect.x, s.spriteRect.x), s.point0.x >> 4), s.vopOrigin.x);
      const int32_t y0 =
          ownSubWrap32(ownAddWrap32(ownSubWrap32(rect.y, s.spriteRect.y), s.point0.y >> 4), s.vopOrigin.y);
      const int32_t fx = s.point0.x & 15, fy = s.point0.y & 15;
      // The extra column and row are demanded even for whole positions, so a block flush with the
      // right or bottom edge takes the clamped kernel: in a plane 176 wide, x0 = 160 needs 177
      // columns. The fractions are 0 or 8, so the mode is 0 to 3, with 1 for a horizontal half and
      // 2 for a vertical one.
      if (rect.width == 16 && rect.height == 16 && inside(ref, x0, y0, 16, 16, 1))
        qxviCopy16x16HP_8u_C1R(pSrc + x0 + static_cast<ptrdiff_t>(y0) * srcStep, srcStep, pDst, dstStep,
                               (fy >> 2) + (fx >> 3), s.rounding);
      else
        ownqxviWarpLumaTranslation_MPEG4(ref, pDst, dstStep, rect.width, rect.height, x0, y0, fx != 0, fy != 0,
                                         s.rounding);
      break;
    }
    // Two and three points share a path because initialisation has already reduced both to the
    // same column and row steps.
    case 2:
    case 3:
      ownqxviWarpLumaAffine_MPEG4(ref, pDst, dstStep, rect.width, rect.height, affineLuma(s, rect));
      break;
    case 4:
      ownqxviWarpLumaPerspective_MPEG4(ref, pDst, dstStep, rect.width, rect.height, perspectiveLuma(s, rect));
      break;
    default:
      break;
  }
  return qxvStatusOk;
}

qxvStatus qxviWarpChroma_MPEG4_8u_P2R(const qxv8u* pSrcCb, qxv32s srcStepCb, const qxv8u* pSrcCr, qxv32s srcStepCr,
                                      qxv8u* pDstCb, qxv32s dstStepCb, qxv8u* pDstCr, qxv32s dstStepCr,
                                      const qxvSampleRect* pDstRect, const void* pSpec) {
  if (!pSpec || !pSrcCb || !pDstCb || !pSrcCr || !pDstCr || !pDstRect) return qxvStatusMissingPointer;
  const ownWarpSpec& s = *ownWarpSpecAt(pSpec);
  if (s.tag != kWarpSpecTag) return qxvStatusTagMismatch;
  const qxvSampleRect rect = *pDstRect;
  if (rect.width < 1 || rect.height < 1) return qxvStatusOk;
  const ownWarpPlane cb = planeOf(pSrcCb, srcStepCb, s.chromaSpriteRect);
  const ownWarpPlane cr = planeOf(pSrcCr, srcStepCr, s.chromaSpriteRect);
  switch (s.numPoints) {
    case 0:
      copyPlane(cb, pDstCb, dstStepCb, rect, s.chromaSpriteRect, 8);
      copyPlane(cr, pDstCr, dstStepCr, rect, s.chromaSpriteRect, 8);
      break;
    case 1: {
      const int32_t x0 = ownSubWrap32(ownAddWrap32(ownSubWrap32(rect.x, s.chromaSpriteRect.x), s.chromaPoint0.x >> 4),
                                      s.vopOrigin.x / 2);
      const int32_t y0 = ownSubWrap32(ownAddWrap32(ownSubWrap32(rect.y, s.chromaSpriteRect.y), s.chromaPoint0.y >> 4),
                                      s.vopOrigin.y / 2);
      const int32_t fx = s.chromaPoint0.x & 15, fy = s.chromaPoint0.y & 15;
      // At accuracies above 0 the chroma displacement can fall on quarter samples, which the
      // half-sample copy cannot express; those take the bilinear kernel. Testing cb alone
      // suffices, since both planes get their size from the same chroma rectangle.
      if (rect.width == 8 && rect.height == 8 && (fx & 7) == 0 && (fy & 7) == 0 && inside(cb, x0, y0, 8, 8, 1)) {
        // The planes may have different steps, so each needs its own offset.
        const ptrdiff_t offCb = x0 + static_cast<ptrdiff_t>(y0) * srcStepCb;
        const ptrdiff_t offCr = x0 + static_cast<ptrdiff_t>(y0) * srcStepCr;
        qxviCopy8x8HP_8u_C1R(pSrcCb + offCb, srcStepCb, pDstCb, dstStepCb, (fy >> 2) + (fx >> 3), s.rounding);
        qxviCopy8x8HP_8u_C1R(pSrcCr + offCr, srcStepCr, pDstCr, dstStepCr, (fy >> 2) + (fx >> 3), s.rounding);
      } else {
        ownqxviWarpChromaTranslation_MPEG4(cb, pDstCb, dstStepCb, rect.width, rect.height, x0, y0, fx, fy,
                                           s.interpRounding);
        ownqxviWarpChromaTranslation_MPEG4(cr, pDstCr, dstStepCr, rect.width, rect.height, x0, y0, fx, fy,
                                           s.interpRounding);
      }
      break;
    }
    case 2:
    case 3:
      ownqxviWarpChromaAffine_MPEG4(cb, cr, pDstCb, dstStepCb, pDstCr, dstStepCr, rect.width, rect.height,
                                    affineChroma(s, rect));
      break;
    case 4:
      ownqxviWarpChromaPerspective_MPEG4(cb, cr, pDstCb, dstStepCb, pDstCr, dstStepCr, rect.width, rect.height,
                                         perspectiveChroma(s, rect));
      break;
    default:
      break;
  }
  return qxvStatusOk;
}
