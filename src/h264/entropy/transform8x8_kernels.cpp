// H.264 8x8 forward and inverse transform kernels (SSSE3). Every transform
// runs its one-dimensional pass over the eight rows, then over the eight
// columns; the butterflies are those of transform_arith.h, shared with the
// scalar twins, so both evaluate the same grouping.
#include <tmmintrin.h>

#include "core/common.h"
#include "core/simd.h"
#include "h264/entropy/inv_transform4x4_simd.h"
#include "h264/entropy/transform8x8.h"
#include "h264/entropy/transform_arith.h"

namespace {

// 16-bit block held in eight row vectors: transpose, pass, transpose, pass.
// The inverse forms its odd terms with wrap-around (see ownInv8).
template <bool Forward>
QXV_INLINE void rowsThenColumns16(__m128i r[8]) {
  ownTranspose8x8_epi16(r);
  Forward ? ownFwd8<ownVecSat16>(r) : ownInv8<ownVecSat16, ownVecWrap16>(r);
  ownTranspose8x8_epi16(r);
  Forward ? ownFwd8<ownVecSat16>(r) : ownInv8<ownVecSat16, ownVecWrap16>(r);
}

template <bool AS, bool AD>
void fwd16(const int16_t* pSrc, int16_t* pDst) {
  __m128i r[8];
  for (int v = 0; v < 8; ++v) r[v] = ownLoad16If<AS>(pSrc + 8 * v);
  rowsThenColumns16<true>(r);
  for (int v = 0; v < 8; ++v) ownStore16If<AD>(pDst + 8 * v, r[v]);
}

void fwd16Any(const int16_t* pSrc, int16_t* pDst) {
  ownAlignedPath(ownIsAligned16(pSrc), [&](auto as) {
    ownAlignedPath(ownIsAligned16(pDst), [&](auto ad) { fwd16<decltype(as)::value, decltype(ad)::value>(pSrc, pDst); });
  });
}

// Transposes the two 4x4 blocks c[0..3] and c[4..7] of column vectors (lanes
// are four rows) into row vectors and stores them at rows 0..3 of `dst`
// (eight values per row).
template <bool A>
QXV_INLINE void storeRows4(__m128i c[8], int32_t* dst) {
  ownTranspose4x4_epi32(c[0], c[1], c[2], c[3]);
  ownTranspose4x4_epi32(c[4], c[5], c[6], c[7]);
  for (int i = 0; i < 4; ++i) {
    ownStore16If<A>(dst + 8 * i, c[i]);
    ownStore16If<A>(dst + 8 * i + 4, c[4 + i]);
  }
}

template <bool A>
QXV_INLINE void loadColumns4(const int32_t* src, __m128i c[8]) {
  for (int i = 0; i < 4; ++i) {
    c[i] = ownLoad16If<A>(src + 8 * i);
    c[4 + i] = ownLoad16If<A>(src + 8 * i + 4);
  }
  ownTranspose4x4_epi32(c[0], c[1], c[2], c[3]);
  ownTranspose4x4_epi32(c[4], c[5], c[6], c[7]);
}

// The row pass of four rows held as column vectors c[0..7] (one lane per
// row), stored as rows 0..3 of the 16-byte aligned `work`.
template <bool Forward>
QXV_INLINE void rowPass32(__m128i c[8], int32_t* work) {
  Forward ? ownFwd8<ownVecWrap32>(c) : ownInv8<ownVecWrap32>(c);
  storeRows4<true>(c, work);
}

// The column pass over the rows of the aligned `work`, four columns at a
// time, into `dst`.
template <bool Forward, bool AD>
QXV_INLINE void columnPass32(const int32_t* work, int32_t* dst) {
  for (int g = 0; g < 2; ++g) {
    __m128i r[8];
    for (int v = 0; v < 8; ++v) r[v] = ownLoad16If<true>(work + 8 * v + 4 * g);
    Forward ? ownFwd8<ownVecWrap32>(r) : ownInv8<ownVecWrap32>(r);
    for (int v = 0; v < 8; ++v) ownStore16If<AD>(dst + 8 * v + 4 * g, r[v]);
  }
}

template <bool AC, bool AD>
void inv32(const uint16_t* pPred, int32_t predStep, int32_t* pSrc, uint16_t* pDst, int32_t dstStep,
           int32_t* pWork) {
  // Rows: each group of four rows as column vectors, transformed, then back
  // to rows in the working area; then the columns, with the residual going
  // back into the coefficient block.
  for (int h = 0; h < 2; ++h) {
    __m128i c[8];
    loadColumns4<AC>(pSrc + 32 * h, c);
    rowPass32<false>(c, pWork + 32 * h);
  }
  columnPass32<false, AC>(pWork, pSrc);
  // Clipping to 0..bound and then limiting to 32767 is clipping the signed
  // 16-bit saturation of the sum to 0..min(bound, 32767). 64 P + 32 is formed
  // as the lane pair (2^15, P) read as one 32-bit value, shifted right by 10.
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(-32768);
  const __m128i bound32 = ownLoad16If<true>(pWork + kInv8x8WorkBound);
  const __m128i bound = _mm_packs_epi32(bound32, bound32);
  for (int v = 0; v < 8; ++v) {
    const __m128i p = ownLoad16(ownRowPtr(pPred, predStep, v));
    __m128i t[2] = {_mm_unpacklo_epi16(half, p), _mm_unpackhi_epi16(half, p)};
    for (int h = 0; h < 2; ++h)
      t[h] = _mm_srai_epi32(_mm_add_epi32(_mm_srli_epi32(t[h], 10), ownLoad16If<AC>(pSrc + 8 * v + 4 * h)), 6);
    const __m128i x = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(t[0], t[1]), zero), bound);
    ownStore16If<AD>(ownRowPtr(pDst, dstStep, v), x);
  }
}

template <bool A>
void inv16(const uint8_t* pPred, int32_t predStep, const int16_t* pSrc, uint8_t* pDst, int32_t dstStep) {
  __m128i r[8];
  for (int v = 0; v < 8; ++v) r[v] = ownLoad16If<A>(pSrc + 8 * v);
  rowsThenColumns16<false>(r);
  // clip((64 P + 32 + r saturated) >> 6) is clip(P + ((r + 32) >> 6)) for
  // every r: the saturation only ever moves a sum that clips anyway.
  const __m128i zero = _mm_setzero_si128();
  for (int v = 0; v < 8; v += 2) {
    const __m128i p0 = _mm_unpacklo_epi8(ownLoad8(ownRowPtr(pPred, predStep, v)), zero);
    const __m128i p1 = _mm_unpacklo_epi8(ownLoad8(ownRowPtr(pPred, predStep, v + 1)), zero);
    const __m128i o = _mm_packus_epi16(_mm_add_epi16(p0, ownRound6Epi16(r[v])), _mm_add_epi16(p1, ownRound6Epi16(r[v + 1])));
    ownStore8(ownRowPtr(pDst, dstStep, v), o);
    ownStore8(ownRowPtr(pDst, dstStep, v + 1), _mm_unpackhi_epi64(o, o));
  }
}

}  // namespace

void ownFillInv8x8Work(int32_t* pWork, int32_t bitDepth) {
  const int depth = bitDepth < 1 ? 1 : (bitDepth > 30 ? 30 : bitDepth);
  const int32_t maxSample = static_cast<int32_t>((uint32_t(1) << depth) - 1);
  for (int i = 0; i < 4; ++i) pWork[kInv8x8WorkBound + i] = maxSample;
}

void ownqxviTransformFwdLuma8x8_H264_16s32s(const int16_t* pSrc, int32_t* pDst, int32_t* pWork) {
  __m128i r[8];
  for (int v = 0; v < 8; ++v) r[v] = ownLoad16(pSrc + 8 * v);
  ownTranspose8x8_epi16(r);  // r[u]: column u, one lane per row
  for (int h = 0; h < 2; ++h) {
    __m128i c[8];
    for (int u = 0; u < 8; ++u) c[u] = h ? ownWiden16Hi(r[u]) : ownWiden16Lo(r[u]);
    rowPass32<true>(c, pWork + 32 * h);
  }
  columnPass32<true, false>(pWork, pDst);
}

void ownqxviTransformFwdLuma8x8_H264_16s(const int16_t* pSrc, int16_t* pDst) { fwd16Any(pSrc, pDst); }

void ownqxviTransformLuma8x8Fwd_H264_16s_I(int16_t* pSrcDst) { fwd16Any(pSrcDst, pSrcDst); }

void ownqxviTransformLuma8x8InvAddPred_H264_16s8u(const uint8_t* pPred, int32_t predStep, const int16_t* pSrc,
                                                  uint8_t* pDst, int32_t dstStep) {
  ownAlignedPath(ownIsAligned16(pSrc),
                 [&](auto a) { inv16<decltype(a)::value>(pPred, predStep, pSrc, pDst, dstStep); });
}

void ownqxviTransformInvAddPredLuma8x8_H264_32s16u(const uint16_t* pPred, int32_t predStep, int32_t* pSrc,
                                                   uint16_t* pDst, int32_t dstStep, int32_t* pWork) {
  // The destination is tested only when the coefficient block is aligned.
  if (!ownIsAligned16(pSrc))
    inv32<false, false>(pPred, predStep, pSrc, pDst, dstStep, pWork);
  else
    ownAlignedPath(ownIsAligned16(pDst) && (dstStep & 15) == 0, [&](auto ad) {
      inv32<true, decltype(ad)::value>(pPred, predStep, pSrc, pDst, dstStep, pWork);
    });
}
