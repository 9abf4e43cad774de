// MPEG-4 sprite and global motion warping kernels. Kernels make no checks;
// the exports in warp.cpp derive their arguments from the warping
// specification.
//
// Every kernel samples the reference plane only through the clamped rule:
// R(c, r) = plane[clamp(r, 0, height - 1)][clamp(c, 0, width - 1)], so it
// reads nothing outside the plane's width x height samples, whatever the
// positions. Positions X, Y are in 1/16 sample relative to the plane's
// sample (0, 0). The bilinear value at (X, Y) is
// (16 top + interpRounding + fy (bottom - top)) >> 8 with fx = X & 15,
// fy = Y & 15 and top, bottom the 1/16 horizontal interpolations of rows
// Y >> 4 and (Y >> 4) + 1. Positions and accumulators are 32-bit and wrap.
// Each kernel writes w bytes of each of h destination rows (w, h >= 1).
#pragma once

#include <cstdint>

struct ownWarpPlane {
  const uint8_t* src;
  int32_t step;
  int32_t width, height;  // at least 1
};

// Affine: X of sample (k, l) is ((startF + k colF + l rowF) >> down) with the
// low `clear` bits cleared, less offX; the same for Y with G.
struct ownWarpAffine {
  int32_t startF, startG, colF, colG, rowF, rowG;
  int32_t down, clear, offX, offY, interpRounding;
};

// Perspective: per sample q = 1 / Q, F = NF q, G = NG q, then NF += colF,
// NG += colG, Q += colQ; per row the starts advance by rowF, rowG, rowQ. F
// and G are rounded half away from zero (+-0.5000000001, then truncation:
// NaN, infinities and values outside 32 bits give INT_MIN); X = (Fi <<
// up) - offX, Y likewise.
struct ownWarpPerspective {
  double NF, NG, Q, colF, colG, colQ, rowF, rowG, rowQ;
  int32_t up, offX, offY, interpRounding;
};

void ownqxviWarpLumaAffine_MPEG4(const ownWarpPlane& ref, uint8_t* pDst, int32_t dstStep, int32_t w, int32_t h,
                                 const ownWarpAffine& a);
void ownqxviWarpChromaAffine_MPEG4(const ownWarpPlane& cb, const ownWarpPlane& cr, uint8_t* pDstCb, int32_t dstStepCb,
                                   uint8_t* pDstCr, int32_t dstStepCr, int32_t w, int32_t h, const ownWarpAffine& a);
void ownqxviWarpLumaPerspective_MPEG4(const ownWarpPlane& ref, uint8_t* pDst, int32_t dstStep, int32_t w, int32_t h,
                                      const ownWarpPerspective& p);
void ownqxviWarpChromaPerspective_MPEG4(const ownWarpPlane& cb, const ownWarpPlane& cr, uint8_t* pDstCb,
                                        int32_t dstStepCb, uint8_t* pDstCr, int32_t dstStepCr, int32_t w, int32_t h,
                                        const ownWarpPerspective& p);
// Translation, luma: half-sample values at integer positions (x0 + k,
// y0 + l), halves when hx / hy, rounding control rnd.
void ownqxviWarpLumaTranslation_MPEG4(const ownWarpPlane& ref, uint8_t* pDst, int32_t dstStep, int32_t w, int32_t h,
                                      int32_t x0, int32_t y0, int32_t hx, int32_t hy, int32_t rnd);
// Translation, one chroma plane: bilinear at X = 16 (x0 + k) + fx,
// Y = 16 (y0 + l) + fy.
void ownqxviWarpChromaTranslation_MPEG4(const ownWarpPlane& ref, uint8_t* pDst, int32_t dstStep, int32_t w, int32_t h,
                                        int32_t x0, int32_t y0, int32_t fx, int32_t fy, int32_t interpRounding);
// Clamped copy: R(x0 + k, y0 + l).
void ownqxviWarpClampedCopy_MPEG4(const ownWarpPlane& ref, uint8_t* pDst, int32_t dstStep, int32_t w, int32_t h,
                                  int32_t x0, int32_t y0);

// Round half away from zero and truncate to 32 bits as the processor's
// conversion does: INT_MIN for NaN, infinities and out-of-range values.
int32_t ownWarpRoundToInt32(double v);
