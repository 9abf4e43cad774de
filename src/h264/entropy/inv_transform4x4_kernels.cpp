// SSSE3 kernels of the 4x4 inverse transform and the high-depth
// dequantise-transform-add.
#include "h264/entropy/h264_tables.h"
#include "h264/entropy/inv_transform4x4.h"
#include "h264/entropy/inverse4x4_simd.h"
#include "h264/entropy/transform_arith.h"

namespace {

// Wrapping 32-bit inverse transform of four row vectors, in place; the
// results are rows, shifted right by 6.
QXV_INLINE void invTransform32(__m128i* v) {
  ownTranspose4x4_epi32(v[0], v[1], v[2], v[3]);
  __m128i g[4];
  ownInv4<ownVecWrap32>(v[0], v[1], v[2], v[3], g[0], g[1], g[2], g[3]);
  ownTranspose4x4_epi32(g[0], g[1], g[2], g[3]);
  ownInv4<ownVecWrap32>(g[0], g[1], g[2], g[3], v[0], v[1], v[2], v[3]);
  const __m128i round = _mm_set1_epi32(32);
  for (int i = 0; i < 4; ++i) v[i] = _mm_srai_epi32(_mm_add_epi32(v[i], round), 6);
}

QXV_INLINE const uint16_t* rowAt(const uint16_t* p, uint32_t step, int i) {
  return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(p) + static_cast<size_t>(i) * step);
}
QXV_INLINE uint16_t* rowAt(uint16_t* p, uint32_t step, int i) {
  return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(p) + static_cast<size_t>(i) * step);
}

}  // namespace

void ownqxviTransformResidual4x4Inv_H264_16s(const int16_t* pSrc, int16_t* pDst) {
  __m128i r01, r32;
  ownInvTransform4x4Sat16V(ownLoad16(pSrc), ownLoad16(pSrc + 8), r01, r32);
  ownStore16(pDst, r01);
  ownStore16(pDst + 8, ownSwapHalves(r32));
}

void ownqxviTransformResidual4x4Inv_H264_32s(const int32_t* pSrc, int32_t* pDst) {
  __m128i v[4];
  for (int i = 0; i < 4; ++i) v[i] = ownLoad16(pSrc + 4 * i);
  invTransform32(v);
  for (int i = 0; i < 4; ++i) ownStore16(pDst + 4 * i, v[i]);
}

void ownqxviTransformQuantInvAddPred4x4_H264_32s(const uint16_t* pPred, uint32_t predStep, int32_t* pSrcDst,
                                                 const int32_t* pDC, uint16_t* pDst, uint32_t dstStep, int32_t QP,
                                                 int32_t acFlag, int32_t bitDepth, const uint16_t* pLevelScale) {
  const __m128i z = _mm_setzero_si128();
  const int q = QP / 6;
  // Level scales as four rows of 32-bit values.
  __m128i s16[2];
  if (pLevelScale) {
    s16[0] = ownLoad16(pLevelScale);
    s16[1] = ownLoad16(pLevelScale + 8);
  } else {
    const int16_t* flat = LevelScale4x4_H264[QP % 6];
    s16[0] = _mm_slli_epi16(ownLoad16(flat), 4);
    s16[1] = _mm_slli_epi16(ownLoad16(flat + 8), 4);
  }
  const __m128i s[4] = {_mm_unpacklo_epi16(s16[0], z), _mm_unpackhi_epi16(s16[0], z),
                        _mm_unpacklo_epi16(s16[1], z), _mm_unpackhi_epi16(s16[1], z)};
  // |c| x s to 32 bits, the sign restored, then the QP rule.
  const auto dequant = [&](__m128i c, __m128i scale) {
    const __m128i v = _mm_sign_epi32(ownMulLo32(_mm_abs_epi32(c), scale), c);
    if (QP >= 24) return _mm_sll_epi32(v, _mm_cvtsi32_si128(q - 4));
    return _mm_sra_epi32(_mm_add_epi32(v, _mm_set1_epi32(1 << (3 - q))), _mm_cvtsi32_si128(4 - q));
  };
  __m128i r[4];
  if (acFlag & 1) {
    for (int i = 0; i < 4; ++i) r[i] = dequant(ownLoad16(pSrcDst + 4 * i), s[i]);
    if (pDC) {
      const __m128i lane0 = _mm_cvtsi32_si128(-1);
      r[0] = _mm_or_si128(_mm_andnot_si128(lane0, r[0]), _mm_cvtsi32_si128(*pDC));
    }
    invTransform32(r);
    for (int i = 0; i < 4; ++i) ownStore16(pSrcDst + 4 * i, r[i]);
  } else {
    const int32_t dc = pDC ? *pDC : _mm_cvtsi128_si32(dequant(_mm_cvtsi32_si128(pSrcDst[0]), s[0]));
    // Kept in 32 bits, as the transform path does for a DC-only block.
    const __m128i v = _mm_srai_epi32(_mm_add_epi32(_mm_set1_epi32(dc), _mm_set1_epi32(32)), 6);
    for (__m128i& x : r) x = v;
  }
  const __m128i maxSample = _mm_set1_epi16(static_cast<int16_t>((1 << bitDepth) - 1));
  __m128i p[4];
  for (int i = 0; i < 4; ++i) p[i] = _mm_add_epi32(_mm_unpacklo_epi16(ownLoad8(rowAt(pPred, predStep, i)), z), r[i]);
  for (int i = 0; i < 4; ++i) {
    const __m128i o = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(p[i], p[i]), z), maxSample);
    ownStore8(rowAt(pDst, dstStep, i), o);
  }
}
