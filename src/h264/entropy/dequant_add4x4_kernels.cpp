// SSSE3 kernels of the 4x4 dequantise, inverse-transform and add family.
//
// One block is held as two vectors [row0 | row1], [row2 | row3]; the
// dequantisation is one 16-bit multiply per vector by the 16-byte-aligned
// row of qxvH264DequantScale4x4. The two-block kernels hold one row of both
// blocks per vector, so each transform pass is a full-width butterfly.
#include <initializer_list>

#include "h264/entropy/dequant_add4x4.h"
#include "h264/entropy/h264_tables.h"
#include "h264/entropy/inv_transform4x4_model.h"
#include "h264/entropy/inv_transform4x4_simd.h"

namespace {

// Half 0 covers raster positions 0..7 and half 1 positions 8..15. The offset of eight 16-bit
// entries is 16 bytes, so both halves meet the alignment that the load needs.
QXV_INLINE __m128i scaleRow(int32_t QP, int half) {
  return ownLoadAligned16(qxvH264DequantScale4x4[QP] + 8 * half);
}

// One block: dequantise (position 0 from *dc when given), transform, add.
// Returns the residual rows as [row0 | row1], [row3 | row2].
QXV_INLINE void transformAdd4x4(const uint8_t* pred, ptrdiff_t ps, uint8_t* dst, ptrdiff_t ds, const int16_t* c,
                                const int16_t* dc, int32_t QP, __m128i& r01, __m128i& r32) {
  // mullo keeps the low 16 bits of each product, which matches the ownWrap16 step of the scalar
  // twin.
  __m128i v01 = _mm_mullo_epi16(ownLoad16(c), scaleRow(QP, 0));
  const __m128i v23 = _mm_mullo_epi16(ownLoad16(c + 8), scaleRow(QP, 1));
  // Inserted after the multiply, so the external DC stays unscaled and the product of level 0 is
  // dropped.
  if (dc) v01 = _mm_insert_epi16(v01, *dc, 0);
  ownInvTransform4x4Sat16V(v01, v23, r01, r32);
  ownAddStore4x4_8u(pred, ps, dst, ds, r01, r32);
}

// Two horizontally adjacent blocks: 32 levels (left block first), external
// DCs dc[0] and dc[1] when dc is non-null.
QXV_INLINE void transformAdd8x4(const uint8_t* pred, ptrdiff_t ps, uint8_t* dst, ptrdiff_t ds, const int16_t* c,
                                const int16_t* dc, int32_t QP) {
  // Both blocks share one QP, so the same two scale vectors serve the left and the right levels.
  const __m128i s01 = scaleRow(QP, 0), s23 = scaleRow(QP, 1);
  __m128i l01 = _mm_mullo_epi16(ownLoad16(c), s01), l23 = _mm_mullo_epi16(ownLoad16(c + 8), s23);
  __m128i q01 = _mm_mullo_epi16(ownLoad16(c + 16), s01), q23 = _mm_mullo_epi16(ownLoad16(c + 24), s23);
  // Lane 0 of l01 and of q01 is position 0 of the left and the right block, each replaced by its
  // own unscaled DC.
  if (dc) {
    l01 = _mm_insert_epi16(l01, dc[0], 0);
    q01 = _mm_insert_epi16(q01, dc[1], 0);
  }
  // Columns of both blocks: x_j = [left column j | right column j].
  ownTranspose4x4_epi16(l01, l23);
  ownTranspose4x4_epi16(q01, q23);
  __m128i g[4];
  // Row pass. With column j of both blocks in one vector, a single butterfly transforms all eight
  // rows at once.
  ownInv4<ownVecSat16>(_mm_unpacklo_epi64(l01, q01), _mm_unpackhi_epi64(l01, q01), _mm_unpacklo_epi64(l23, q23),
                       _mm_unpackhi_epi64(l23, q23), g[0], g[1], g[2], g[3]);
  // Back to rows: y_i = [left row i | right row i].
  const __m128i t0 = _mm_unpacklo_epi16(g[0], g[1]), t1 = _mm_unpackhi_epi16(g[0], g[1]);
  const __m128i t2 = _mm_unpacklo_epi16(g[2], g[3]), t3 = _mm_unpackhi_epi16(g[2], g[3]);
  const __m128i u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
  const __m128i u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
  __m128i r[4];
  // Column pass. It yields unrounded sums; the rounding and the shift by 6 are applied later by
  // ownRound6Epi16.
  ownInv4<ownVecSat16>(_mm_unpacklo_epi64(u0, u2), _mm_unpackhi_epi64(u0, u2), _mm_unpacklo_epi64(u1, u3),
                       _mm_unpackhi_epi64(u1, u3), r[0], r[1], r[2], r[3]);
  const __m128i z = _mm_setzero_si128();
  __m128i p[4];
  // All four prediction rows are loaded and widened before anything is stored, so pred and dst may
  // be the same block.
  for (int i = 0; i < 4; ++i) p[i] = _mm_unpacklo_epi8(ownLoad8(pred + i * ps), z);
  // A plain add is enough: samples are 0..255 and residuals -512..512, so sums stay within
  // -512..767. The unsigned pack below then clamps them to 0..255.
  for (int i = 0; i < 4; ++i) p[i] = _mm_add_epi16(p[i], ownRound6Epi16(r[i]));
  ownStoreRows8x4_8u(dst, ds, _mm_packus_epi16(p[0], p[1]), _mm_packus_epi16(p[2], p[3]));
}

}  // namespace

void ownqxviDequantTransformAdd4x4_H264(const uint8_t* pPred, int16_t* pCoeffs, const int16_t* pDC, uint8_t* pDst,
                                        int32_t predStep, int32_t dstStep, int32_t QP, int32_t acFlag) {
  if (acFlag) {
    __m128i r01, r32;
    transformAdd4x4(pPred, predStep, pDst, dstStep, pCoeffs, pDC, QP, r01, r32);
    ownStore16(pCoeffs, r01);
    // r32 holds [row3 | row2], so its halves are swapped to write the residual back in raster
    // order.
    ownStore16(pCoeffs + 8, ownSwapHalves(r32));
    return;
  }
  // With pDC given, pCoeffs is not dereferenced and may be null. Otherwise the product is cut to
  // 16 bits before rounding, as in the full path.
  const int16_t dc = pDC ? *pDC : ownWrap16(static_cast<int32_t>(pCoeffs[0]) * qxvH264DequantScale4x4[QP][0]);
  // The cast loses nothing, since the residual lies in -512..512. A DC of 100 gives 132 >> 6 = 2,
  // and -100 gives -68 >> 6 = -2.
  ownAddConstStore_8u<4>(pPred, predStep, pDst, dstStep, _mm_set1_epi16(static_cast<int16_t>(ownDCResidual(dc))));
}

void ownqxviDequantTransformAdd4x4ExtDC_H264(const uint8_t* pPred, int32_t predStep, uint8_t* pDst,
                                             int32_t dstStep, const int16_t* pDC, const int16_t* pCoeffs,
                                             int32_t QP) {
  __m128i r01, r32;
  // The residual rows are dropped here, because pCoeffs is read-only in this form.
  transformAdd4x4(pPred, predStep, pDst, dstStep, pCoeffs, pDC, QP, r01, r32);
}

void ownqxviAddDC4x4_H264(const uint8_t* pPred, int32_t predStep, uint8_t* pDst, int32_t dstStep,
                          const int16_t* pDC) {
  ownAddConstStore_8u<4>(pPred, predStep, pDst, dstStep, _mm_set1_epi16(static_cast<int16_t>(ownDCResidual(*pDC))));
}

void ownqxviDequantTransformAdd4x4Full_H264(const uint8_t* pPred, int32_t predStep, uint8_t* pDst,
                                            int32_t dstStep, const int16_t* pCoeffs, int32_t QP) {
  __m128i r01, r32;
  // The null DC makes position 0 take its own scaled level.
  transformAdd4x4(pPred, predStep, pDst, dstStep, pCoeffs, nullptr, QP, r01, r32);
}

void ownqxviDequantTransformAdd8x4ExtDC_H264(const uint8_t* pPred, int32_t predStep, uint8_t* pDst,
                                             int32_t dstStep, const int16_t* pDC, const int16_t* pCoeffs,
                                             int32_t QP) {
  transformAdd8x4(pPred, predStep, pDst, dstStep, pCoeffs, pDC, QP);
}

void ownqxviAddDC8x4_H264(const uint8_t* pPred, int32_t predStep, uint8_t* pDst, int32_t dstStep,
                          const int16_t* pDC) {
  const int16_t l = static_cast<int16_t>(ownDCResidual(pDC[0])), r = static_cast<int16_t>(ownDCResidual(pDC[1]));
  // _mm_set_epi16 lists the highest lane first, so l lands in lanes 0..3, the left four columns,
  // and r in lanes 4..7.
  ownAddConstStore_8u<8>(pPred, predStep, pDst, dstStep, _mm_set_epi16(r, r, r, r, l, l, l, l));
}

void ownqxviDequantTransformAdd8x4_H264(const uint8_t* pPred, int32_t predStep, uint8_t* pDst, int32_t dstStep,
                                        const int16_t* pCoeffs, int32_t QP) {
  transformAdd8x4(pPred, predStep, pDst, dstStep, pCoeffs, nullptr, QP);
}

void ownqxviDequantTransformResidual_H264_16s(int16_t* pSrcDst, int32_t srcDstStep, const int16_t* pDC, uint32_t acFlag,
                                              int32_t QP) {
  // The step is in bytes, while the row pointers count 16-bit elements.
  const ptrdiff_t row = srcDstStep / 2;
  int16_t* r1 = pSrcDst + row;
  int16_t* r2 = pSrcDst + 2 * row;
  int16_t* r3 = pSrcDst + 3 * row;
  if (!acFlag) {
    // Read before the stores below, which overwrite pSrcDst[0].
    const int16_t dc = pDC ? *pDC : ownWrap16(static_cast<int32_t>(pSrcDst[0]) * qxvH264DequantScale4x4[QP][0]);
    const __m128i r = _mm_set1_epi16(static_cast<int16_t>(ownDCResidual(dc)));
    // Each store writes four values, so elements between the rows of a wider step are left alone.
    for (int16_t* p : {pSrcDst, r1, r2, r3}) ownStore8(p, r);
    return;
  }
  // Both vectors are built from all four rows before any row is written, which lets the transform
  // work in place.
  __m128i v01 = _mm_mullo_epi16(_mm_unpacklo_epi64(ownLoad8(pSrcDst), ownLoad8(r1)), scaleRow(QP, 0));
  const __m128i v23 = _mm_mullo_epi16(_mm_unpacklo_epi64(ownLoad8(r2), ownLoad8(r3)), scaleRow(QP, 1));
  if (pDC) v01 = _mm_insert_epi16(v01, *pDC, 0);
  __m128i o01, o32;
  // This path wraps where the add kernels saturate, so the two can give different residuals once
  // an intermediate leaves the 16-bit range.
  ownInvTransform4x4Wrap16V(v01, v23, o01, o32);
  ownStore8(pSrcDst, o01);
  ownStore8(r1, _mm_unpackhi_epi64(o01, o01));
  // The low half of o32 is row 3 and the high half row 2, hence the reversed store order.
  ownStore8(r3, o32);
  ownStore8(r2, _mm_unpackhi_epi64(o32, o32));
}
