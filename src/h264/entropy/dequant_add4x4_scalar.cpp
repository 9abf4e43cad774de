// Scalar twins of the 4x4 dequantise, inverse-transform and add kernels.
// One model serves all seven: dequantise a block (optionally with an
// external DC), transform with saturation, add; DC-only blocks add one value.
#include "h264/entropy/dequant_add4x4.h"
#include "h264/entropy/h264_tables.h"
#include "h264/entropy/inv_transform4x4_model.h"
#include "h264/entropy/transform_arith.h"

namespace {

// Dequantises the 16 levels of one block to the low 16 bits of each product;
// with `dc` non-null, position 0 takes *dc unscaled (and level 0 is unused).
QXV_INLINE void dequantBlock(const int16_t* c, int32_t QP, const int16_t* dc, int16_t* d) {
  const int16_t* s = qxvH264DequantScale4x4[QP];
  // The cut to 16 bits wraps instead of clamping: a product of 40000 becomes -25536.
  for (int i = 0; i < 16; ++i) d[i] = ownWrap16(static_cast<int32_t>(c[i]) * s[i]);
  // Must follow the loop, which also writes position 0.
  if (dc) d[0] = *dc;
}

// `blocks` horizontally adjacent blocks: levels of block b at c + 16 b, its
// external DC (when dc is non-null) at dc[b]; block b covers columns 4b..4b+3.
template <int kBlocks>
QXV_INLINE void transformAdd(const uint8_t* pred, int32_t predStep, uint8_t* dst, int32_t dstStep,
                             const int16_t* c, const int16_t* dc, int32_t QP) {
  // Blocks are finished one after the other. Block b reads and writes only its own four columns,
  // so with pred equal to dst the stores of block 0 leave the prediction of block 1 intact.
  for (int b = 0; b < kBlocks; ++b) {
    int16_t r[16];
    // The test keeps a null dc null for each block; an offset added to it would make dequantBlock
    // take it for a real DC.
    dequantBlock(c + 16 * b, QP, dc ? dc + b : nullptr, r);
    // Runs in place on r, which holds the dequantised levels before the call and the residual
    // after it.
    ownInvTransform4x4<ownArithSat16>(r, r);
    ownAddResidual4x4_8u(pred + 4 * b, predStep, dst + 4 * b, dstStep, r, 4);
  }
}

template <int kBlocks>
QXV_INLINE void addDC(const uint8_t* pred, int32_t predStep, uint8_t* dst, int32_t dstStep, const int16_t* dc) {
  // No levels are involved: each block's DC is rounded once and added to its 16 samples.
  for (int b = 0; b < kBlocks; ++b)
    ownAddConst4x4_8u(pred + 4 * b, predStep, dst + 4 * b, dstStep, ownDCResidual(dc[b]));
}

}  // namespace

void ownqxviDequantTransformAdd4x4_H264_scalar(const uint8_t* pPred, int16_t* pCoeffs, const int16_t* pDC,
                                               uint8_t* pDst, int32_t predStep, int32_t dstStep, int32_t QP,
                                               int32_t acFlag) {
  if (acFlag) {
    int16_t r[16];
    // Works in a local array, so pCoeffs stays intact until the samples have been written.
    dequantBlock(pCoeffs, QP, pDC, r);
    ownInvTransform4x4<ownArithSat16>(r, r);
    ownAddResidual4x4_8u(pPred, predStep, pDst, dstStep, r, 4);
    // The caller gets the residual back in raster order, over the levels. A second call on the
    // same array would therefore dequantise residuals.
    for (int i = 0; i < 16; ++i) pCoeffs[i] = r[i];
    return;
  }
  // pCoeffs is touched only when pDC is null, so a DC-only call with an external DC may pass it as
  // null.
  const int16_t dc = pDC ? *pDC : ownWrap16(static_cast<int32_t>(pCoeffs[0]) * qxvH264DequantScale4x4[QP][0]);
  ownAddConst4x4_8u(pPred, predStep, pDst, dstStep, ownDCResidual(dc));
}

void ownqxviDequantTransformAdd4x4ExtDC_H264_scalar(const uint8_t* pPred, int32_t predStep, uint8_t* pDst,
                                                    int32_t dstStep, const int16_t* pDC, const int16_t* pCoeffs,
                                                    int32_t QP) {
  transformAdd<1>(pPred, predStep, pDst, dstStep, pCoeffs, pDC, QP);
}

void ownqxviAddDC4x4_H264_scalar(const uint8_t* pPred, int32_t predStep, uint8_t* pDst, int32_t dstStep,
                                 const int16_t* pDC) {
  addDC<1>(pPred, predStep, pDst, dstStep, pDC);
}

void ownqxviDequantTransformAdd4x4Full_H264_scalar(const uint8_t* pPred, int32_t predStep, uint8_t* pDst,
                                                   int32_t dstStep, const int16_t* pCoeffs, int32_t QP) {
  // The null DC selects the scaled level 0, which is the only difference from the external-DC
  // form.
  transformAdd<1>(pPred, predStep, pDst, dstStep, pCoeffs, nullptr, QP);
}

void ownqxviDequantTransformAdd8x4ExtDC_H264_scalar(const uint8_t* pPred, int32_t predStep, uint8_t* pDst,
                                                    int32_t dstStep, const int16_t* pDC, const int16_t* pCoeffs,
                                                    int32_t QP) {
  transformAdd<2>(pPred, predStep, pDst, dstStep, pCoeffs, pDC, QP);
}

void ownqxviAddDC8x4_H264_scalar(const uint8_t* pPred, int32_t predStep, uint8_t* pDst, int32_t dstStep,
                                 const int16_t* pDC) {
  // Reads pDC[0] for columns 0..3 and pDC[1] for columns 4..7.
  addDC<2>(pPred, predStep, pDst, dstStep, pDC);
}

void ownqxviDequantTransformAdd8x4_H264_scalar(const uint8_t* pPred, int32_t predStep, uint8_t* pDst,
                                               int32_t dstStep, const int16_t* pCoeffs, int32_t QP) {
  transformAdd<2>(pPred, predStep, pDst, dstStep, pCoeffs, nullptr, QP);
}

void ownqxviDequantTransformResidual_H264_16s_scalar(int16_t* pSrcDst, int32_t srcDstStep, const int16_t* pDC,
                                                     uint32_t acFlag, int32_t QP) {
  const ptrdiff_t row = srcDstStep / 2;
  // This twin reads the compact 32-bit table, whose entries are found through the position class
  // in kH264Class4x4. The other kernels here index a table by raster position instead.
  const int32_t* scale = qxvH264DequantScale[QP];
  // Formed ahead of the branch because both paths use it, and before pSrcDst is overwritten.
  const int16_t dc = pDC ? *pDC : ownWrap16(static_cast<int32_t>(pSrcDst[0]) * scale[0]);
  int16_t d[16];
  if (acFlag) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        d[4 * i + j] = ownWrap16(static_cast<int32_t>(pSrcDst[i * row + j]) * scale[kH264Class4x4[4 * i + j]]);
    // Replaces the product the loop stored at position 0, so that an external DC goes in unscaled.
    d[0] = dc;
    // Two policies are given: the sums wrap to 16 bits, except for the last column sums and the
    // rounding, which are formed in 32 bits.
    ownInvTransform4x4<ownArithWrap16, ownArithWrap32>(d, d);
  } else {
    const int16_t r = static_cast<int16_t>(ownDCResidual(dc));
    // A lone DC gives a flat residual, so all 16 positions take the same value and no transform is
    // needed.
    for (int16_t& v : d) v = r;
  }
  // Both paths end here. Only four elements per row are written, so whatever lies between the rows
  // of a wider step is preserved.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) pSrcDst[i * row + j] = d[4 * i + j];
}
