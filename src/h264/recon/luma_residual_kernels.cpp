// SSSE3 kernels of the caller-level-scale residuals. Dequantisation forms
// c * s + round for four coefficients at once as one 32-bit multiply-add of
// (coefficient, 1) pairs against (level scale, round) pairs, shifts, cuts to
// 16 bits and shifts left in 16-bit lanes. The 4x4 transform is the
// saturating one of the built-in kernels; the 8x8 one holds the block in
// eight row vectors and runs the shared butterfly over the transposed and
// then the original layout.
#include <tmmintrin.h>

#include "core/simd.h"
#include "h264/entropy/inv_transform4x4_model.h"
#include "h264/entropy/inv_transform4x4_simd.h"
#include "h264/entropy/transform_arith.h"
#include "h264/recon/luma_residual.h"
#include "h264/recon/luma_residual_model.h"

namespace {

// Eight 4x4-rule levels: wrap16(wrap16((c * s + round) >> shift) << lshift).
QXV_INLINE __m128i dequant8(__m128i c, __m128i s, __m128i round, __m128i shift, __m128i lshift) {
  const __m128i one = _mm_set1_epi16(1);
  const __m128i lo = _mm_sra_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(c, one), _mm_unpacklo_epi16(s, round)), shift);
  const __m128i hi = _mm_sra_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(c, one), _mm_unpackhi_epi16(s, round)), shift);
  // The low 16 bits of each lane.
  const __m128i low = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -128, -128, -128, -128, -128, -128, -128, -128);
  return _mm_sll_epi16(_mm_unpacklo_epi64(_mm_shuffle_epi8(lo, low), _mm_shuffle_epi8(hi, low)), lshift);
}

// Four rows of 4 prediction bytes as [row0 | row1], [row2 | row3] in 16-bit
// lanes; all rows are read before any store of the caller.
QXV_INLINE void loadPred4x4(const uint8_t* pred, ptrdiff_t ps, __m128i& p01, __m128i& p23) {
  const __m128i z = _mm_setzero_si128();
  p01 = _mm_unpacklo_epi8(_mm_unpacklo_epi32(ownLoad4(pred), ownLoad4(pred + ps)), z);
  p23 = _mm_unpacklo_epi8(_mm_unpacklo_epi32(ownLoad4(pred + 2 * ps), ownLoad4(pred + 3 * ps)), z);
}

// dst = clamp(pred + r) for any 16-bit residual r01 = [row0 | row1],
// r23 = [row2 | row3]: a saturating add, then the unsigned pack.
QXV_INLINE void addSatStore4x4(const uint8_t* pred, ptrdiff_t ps, uint8_t* dst, ptrdiff_t ds, __m128i r01,
                               __m128i r23) {
  __m128i p01, p23;
  loadPred4x4(pred, ps, p01, p23);
  const __m128i o = _mm_packus_epi16(_mm_adds_epi16(p01, r01), _mm_adds_epi16(p23, r23));
  ownStore4(dst, o);
  ownStore4(dst + ds, _mm_srli_si128(o, 4));
  ownStore4(dst + 2 * ds, _mm_srli_si128(o, 8));
  ownStore4(dst + 3 * ds, _mm_srli_si128(o, 12));
}

}  // namespace

void ownqxviDequantTransformAdd4x4LevelScale_H264(const uint8_t* pPred, int16_t* pCoeffs, const int16_t* pLevelScale,
                                                  const int16_t* pDC, uint8_t* pDst, int32_t predStep, int32_t dstStep,
                                                  int32_t round, int32_t shift, int32_t lshift, int32_t acFlag) {
  if (!acFlag) {
    const int16_t dc = pDC ? *pDC : ownDequantLevel4x4(pCoeffs[0], pLevelScale[0], round, shift, lshift);
    ownAddConstStore_8u<4>(pPred, predStep, pDst, dstStep, _mm_set1_epi16(static_cast<int16_t>(ownDCResidual(dc))));
    return;
  }
  const __m128i lsh = _mm_cvtsi32_si128(lshift);
  __m128i v01, v23;
  if (round == 0 && shift == 0) {
    // From QP 24 on: the low 16 bits of c * s, shifted left.
    v01 = _mm_sll_epi16(_mm_mullo_epi16(ownLoad16(pCoeffs), ownLoad16(pLevelScale)), lsh);
    v23 = _mm_sll_epi16(_mm_mullo_epi16(ownLoad16(pCoeffs + 8), ownLoad16(pLevelScale + 8)), lsh);
  } else {
    const __m128i r = _mm_set1_epi16(static_cast<int16_t>(round)), sh = _mm_cvtsi32_si128(shift);
    v01 = dequant8(ownLoad16(pCoeffs), ownLoad16(pLevelScale), r, sh, lsh);
    v23 = dequant8(ownLoad16(pCoeffs + 8), ownLoad16(pLevelScale + 8), r, sh, lsh);
  }
  if (pDC) v01 = _mm_insert_epi16(v01, *pDC, 0);
  __m128i r01, r32;
  ownInvTransform4x4Sat16V(v01, v23, r01, r32);
  ownAddStore4x4_8u(pPred, predStep, pDst, dstStep, r01, r32);
  ownStore16(pCoeffs, r01);
  ownStore16(pCoeffs + 8, ownSwapHalves(r32));
}

void ownqxviAddResidual4x4DC_H264(const uint8_t* pPred, const int16_t* pCoeffs, const int16_t* pDC, uint8_t* pDst,
                                  int32_t predStep, int32_t dstStep, int32_t acFlag) {
  const int16_t dc = pDC ? *pDC : 0;
  if (!acFlag) {
    pDst[0] = ownClampU8(pPred[0] + dc);
    return;
  }
  addSatStore4x4(pPred, predStep, pDst, dstStep, _mm_insert_epi16(ownLoad16(pCoeffs), dc, 0), ownLoad16(pCoeffs + 8));
}

void ownqxviAddResidual4x4_H264(uint8_t* pDst, int32_t dstStep, const uint8_t* pPred, int32_t predStep,
                                const int16_t* pCoeffs) {
  addSatStore4x4(pPred, predStep, pDst, dstStep, ownLoad16(pCoeffs), ownLoad16(pCoeffs + 8));
}

void ownqxviDequantTransformAdd8x8LevelScale_H264(uint8_t* pSrcDst, const int16_t* pCoeffs, const int16_t* pLevelScale,
                                                  int32_t step, int32_t round, int32_t shift, int32_t lshift) {
  __m128i d[8];
  if (round != 0) {
    const __m128i r = _mm_set1_epi16(static_cast<int16_t>(round)), sh = _mm_cvtsi32_si128(shift);
    for (int v = 0; v < 8; ++v)
      d[v] = dequant8(ownLoad16(pCoeffs + 8 * v), ownLoad16(pLevelScale + 8 * v), r, sh, _mm_setzero_si128());
  } else {
    const __m128i lsh = _mm_cvtsi32_si128(lshift);
    for (int v = 0; v < 8; ++v)
      d[v] = _mm_sll_epi16(_mm_mullo_epi16(ownLoad16(pCoeffs + 8 * v), ownLoad16(pLevelScale + 8 * v)), lsh);
  }
  // Rows: transpose so that each vector holds one column; then columns.
  ownTranspose8x8_epi16(d);
  ownInv8LevelScale<ownVecSat16>(d);
  ownTranspose8x8_epi16(d);
  ownInv8LevelScale<ownVecSat16>(d);
  const __m128i z = _mm_setzero_si128(), k32 = _mm_set1_epi16(32);
  for (int y = 0; y < 8; ++y) {
    uint8_t* p = pSrcDst + static_cast<ptrdiff_t>(y) * step;
    const __m128i res = _mm_srai_epi16(_mm_adds_epi16(d[y], k32), 6);
    ownStore8(p, _mm_packus_epi16(_mm_add_epi16(_mm_unpacklo_epi8(ownLoad8(p), z), res), z));
  }
}

void ownqxviAddResidual8x8_H264(uint8_t* pSrcDst, const int16_t* pCoeffs, int32_t step) {
  const __m128i z = _mm_setzero_si128();
  for (int y = 0; y < 8; ++y) {
    uint8_t* p = pSrcDst + static_cast<ptrdiff_t>(y) * step;
    ownStore8(p, _mm_packus_epi16(_mm_adds_epi16(_mm_unpacklo_epi8(ownLoad8(p), z), ownLoad16(pCoeffs + 8 * y)), z));
  }
}
