// Scalar twins of the caller-level-scale residual kernels.
#include "h264/entropy/inv_transform4x4_model.h"
#include "h264/entropy/transform_arith.h"
#include "h264/recon/luma_residual.h"
#include "h264/recon/luma_residual_model.h"

namespace {

// The row index is widened before the multiply, so the offset is formed at pointer width and a
// negative step moves upwards from p.
QXV_INLINE uint8_t* row(uint8_t* p, int32_t step, int y) { return p + static_cast<ptrdiff_t>(y) * step; }
QXV_INLINE const uint8_t* row(const uint8_t* p, int32_t step, int y) { return p + static_cast<ptrdiff_t>(y) * step; }

// dst = clamp(pred + r) over 4x4, every prediction row read first.
void add4x4(const uint8_t* pred, int32_t predStep, uint8_t* dst, int32_t dstStep, const int16_t* r) {
  // All 16 prediction samples are held here before the first store, so dst may overlap pred even
  // when the two steps differ.
  uint8_t p[16];
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) p[4 * y + x] = row(pred, predStep, y)[x];
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) row(dst, dstStep, y)[x] = ownClampU8(p[4 * y + x] + r[4 * y + x]);
}

}  // namespace

void ownqxviDequantTransformAdd4x4LevelScale_H264_scalar(const uint8_t* pPred, int16_t* pCoeffs,
                                                         const int16_t* pLevelScale, const int16_t* pDC, uint8_t* pDst,
                                                         int32_t predStep, int32_t dstStep, int32_t round,
                                                         int32_t shift, int32_t lshift, int32_t acFlag) {
  // A supplied DC is used as it stands, already scaled; only without one is coefficient 0
  // dequantised like the rest. With c = 3, s = 16, round = 8, shift = 4, lshift = 2: 56 >> 4 = 3,
  // then 3 << 2 = 12.
  const int16_t dc = pDC ? *pDC : ownDequantLevel4x4(pCoeffs[0], pLevelScale[0], round, shift, lshift);
  // Without AC levels one residual value serves all 16 samples; the transform is skipped and
  // pCoeffs keeps its contents.
  if (!acFlag) {
    int16_t r[16];
    for (int16_t& v : r) v = static_cast<int16_t>(ownDCResidual(dc));
    add4x4(pPred, predStep, pDst, dstStep, r);
    return;
  }
  int16_t d[16];
  for (int i = 1; i < 16; ++i) d[i] = ownDequantLevel4x4(pCoeffs[i], pLevelScale[i], round, shift, lshift);
  d[0] = dc;
  ownInvTransform4x4<ownArithSat16>(d, d);
  add4x4(pPred, predStep, pDst, dstStep, d);
  // On this path the caller's levels are replaced by the residual that was just added.
  for (int i = 0; i < 16; ++i) pCoeffs[i] = d[i];
}

void ownqxviAddResidual4x4DC_H264_scalar(const uint8_t* pPred, const int16_t* pCoeffs, const int16_t* pDC,
                                         uint8_t* pDst, int32_t predStep, int32_t dstStep, int32_t acFlag) {
  // Unlike the dequantising version, a null pDC means 0 here; pCoeffs[0] is not read on either
  // path.
  const int16_t dc = pDC ? *pDC : 0;
  if (!acFlag) {
    // No transform follows, so the DC belongs to the first sample alone; the other 15 samples of
    // pDst are not written.
    pDst[0] = ownClampU8(pPred[0] + dc);
    return;
  }
  int16_t r[16];
  for (int i = 0; i < 16; ++i) r[i] = pCoeffs[i];
  r[0] = dc;
  add4x4(pPred, predStep, pDst, dstStep, r);
}

void ownqxviAddResidual4x4_H264_scalar(uint8_t* pDst, int32_t dstStep, const uint8_t* pPred, int32_t predStep,
                                       const int16_t* pCoeffs) {
  add4x4(pPred, predStep, pDst, dstStep, pCoeffs);
}

void ownqxviDequantTransformAdd8x8LevelScale_H264_scalar(uint8_t* pSrcDst, const int16_t* pCoeffs,
                                                         const int16_t* pLevelScale, int32_t step, int32_t round,
                                                         int32_t shift, int32_t lshift) {
  int16_t d[64];
  // A nonzero round selects the right shift and ignores lshift; a zero round selects the left
  // shift and ignores shift.
  for (int i = 0; i < 64; ++i) d[i] = ownDequantLevel8x8(pCoeffs[i], pLevelScale[i], round, shift, lshift);
  for (int v = 0; v < 8; ++v) ownInv8LevelScale<ownArithSat16>(d + 8 * v);
  for (int u = 0; u < 8; ++u) {
    // The butterfly works on eight consecutive values, so each column is gathered, transformed and
    // scattered back.
    int16_t c[8];
    for (int v = 0; v < 8; ++v) c[v] = d[8 * v + u];
    ownInv8LevelScale<ownArithSat16>(c);
    for (int v = 0; v < 8; ++v) d[8 * v + u] = c[v];
  }
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t& s = row(pSrcDst, step, y)[x];
      // Rounds to the nearest 64th: 100 gives 132 >> 6 = 2. The sum saturates first, so 32760
      // gives 32767 >> 6 = 511, not 512.
      s = ownClampU8(s + (ownAddSat16(d[8 * y + x], 32) >> 6));
    }
}

void ownqxviAddResidual8x8_H264_scalar(uint8_t* pSrcDst, const int16_t* pCoeffs, int32_t step) {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t& s = row(pSrcDst, step, y)[x];
      s = ownClampU8(s + pCoeffs[8 * y + x]);
    }
}
