// H.264 8x8 forward and inverse transform kernels (SSSE3) and their scalar
// twins. Every transform runs its one-dimensional pass over the eight rows,
// then over the eight columns; the butterflies are shared templates, so the
// vector kernels and the scalar twins evaluate the same grouping.
#include <tmmintrin.h>

#include "core/common.h"
#include "h264/entropy/forward4x4_arith.h"
#include "h264/entropy/transform8x8.h"

namespace {

// One-dimensional forward transform, in place.
template <class A>
QXV_INLINE void fwd8(typename A::T p[8]) {
  using T = typename A::T;
  const T a0 = A::add(p[0], p[7]), a1 = A::add(p[1], p[6]), a2 = A::add(p[2], p[5]), a3 = A::add(p[3], p[4]);
  const T a4 = A::sub(p[0], p[7]), a5 = A::sub(p[1], p[6]), a6 = A::sub(p[2], p[5]), a7 = A::sub(p[3], p[4]);
  const T b0 = A::add(a0, a3), b1 = A::add(a1, a2), b2 = A::sub(a0, a3), b3 = A::sub(a1, a2);
  const T b4 = A::add(A::add(a5, a6), A::add(A::template sra<1>(a4), a4));
  const T b5 = A::sub(A::sub(a4, a7), A::add(A::template sra<1>(a6), a6));
  const T b6 = A::sub(A::add(a4, a7), A::add(A::template sra<1>(a5), a5));
  const T b7 = A::add(A::sub(a5, a6), A::add(A::template sra<1>(a7), a7));
  p[0] = A::add(b0, b1);
  p[1] = A::add(b4, A::template sra<2>(b7));
  p[2] = A::add(b2, A::template sra<1>(b3));
  p[3] = A::add(b5, A::template sra<2>(b6));
  p[4] = A::sub(b0, b1);
  p[5] = A::sub(b6, A::template sra<2>(b5));
  p[6] = A::sub(A::template sra<1>(b2), b3);
  p[7] = A::sub(A::template sra<2>(b4), b7);
}

// One-dimensional inverse transform (H.264 8.5.13.2), in place.
template <class A>
QXV_INLINE void inv8(typename A::T d[8]) {
  using T = typename A::T;
  const T a0 = A::add(d[0], d[4]), a4 = A::sub(d[0], d[4]);
  const T a2 = A::sub(A::template sra<1>(d[2]), d[6]), a6 = A::add(d[2], A::template sra<1>(d[6]));
  const T b0 = A::add(a0, a6), b2 = A::add(a4, a2), b4 = A::sub(a4, a2), b6 = A::sub(a0, a6);
  const T a1 = A::sub(A::sub(d[5], d[3]), A::add(A::template sra<1>(d[7]), d[7]));
  const T a3 = A::sub(A::add(d[7], d[1]), A::add(A::template sra<1>(d[3]), d[3]));
  const T a5 = A::add(A::sub(d[7], d[1]), A::add(A::template sra<1>(d[5]), d[5]));
  const T a7 = A::add(A::add(d[5], d[3]), A::add(A::template sra<1>(d[1]), d[1]));
  const T b1 = A::add(a1, A::template sra<2>(a7)), b7 = A::sub(a7, A::template sra<2>(a1));
  const T b3 = A::add(a3, A::template sra<2>(a5)), b5 = A::sub(A::template sra<2>(a3), a5);
  d[0] = A::add(b0, b7);
  d[1] = A::add(b2, b5);
  d[2] = A::add(b4, b3);
  d[3] = A::add(b6, b1);
  d[4] = A::sub(b6, b1);
  d[5] = A::sub(b4, b3);
  d[6] = A::sub(b2, b5);
  d[7] = A::sub(b0, b7);
}

// Scalar two-dimensional transform of a raster block: rows, then columns.
template <class A, bool Forward>
void rowsThenColumns(typename A::T b[64]) {
  using T = typename A::T;
  for (int v = 0; v < 8; ++v) Forward ? fwd8<A>(b + 8 * v) : inv8<A>(b + 8 * v);
  for (int u = 0; u < 8; ++u) {
    T c[8];
    for (int v = 0; v < 8; ++v) c[v] = b[8 * v + u];
    Forward ? fwd8<A>(c) : inv8<A>(c);
    for (int v = 0; v < 8; ++v) b[8 * v + u] = c[v];
  }
}

// 16-bit block held in eight row vectors: transpose, pass, transpose, pass.
template <bool Forward>
QXV_INLINE void rowsThenColumns16(__m128i r[8]) {
  ownTranspose8x8_epi16(r);
  Forward ? fwd8<ownVecSat16>(r) : inv8<ownVecSat16>(r);
  ownTranspose8x8_epi16(r);
  Forward ? fwd8<ownVecSat16>(r) : inv8<ownVecSat16>(r);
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
  Forward ? fwd8<ownVecWrap32>(c) : inv8<ownVecWrap32>(c);
  storeRows4<true>(c, work);
}

// The column pass over the rows of the aligned `work`, four columns at a
// time, into `dst`.
template <bool Forward, bool AD>
QXV_INLINE void columnPass32(const int32_t* work, int32_t* dst) {
  for (int g = 0; g < 2; ++g) {
    __m128i r[8];
    for (int v = 0; v < 8; ++v) r[v] = ownLoad16If<true>(work + 8 * v + 4 * g);
    Forward ? fwd8<ownVecWrap32>(r) : inv8<ownVecWrap32>(r);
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
  // 16-bit saturation of the sum to 0..min(bound, 32767).
  const __m128i zero = _mm_setzero_si128();
  const __m128i round = ownLoad16If<true>(pWork + kInv8x8WorkRound);
  const __m128i bound32 = ownLoad16If<true>(pWork + kInv8x8WorkBound);
  const __m128i bound = _mm_packs_epi32(bound32, bound32);
  for (int v = 0; v < 8; ++v) {
    const __m128i p = ownLoad16(ownRowPtr(pPred, predStep, v));
    __m128i t[2] = {_mm_unpacklo_epi16(p, zero), _mm_unpackhi_epi16(p, zero)};
    for (int h = 0; h < 2; ++h)
      t[h] = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(t[h], 6), round),
                                          ownLoad16If<AC>(pSrc + 8 * v + 4 * h)),
                            6);
    const __m128i x = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(t[0], t[1]), zero), bound);
    ownStore16If<AD>(ownRowPtr(pDst, dstStep, v), x);
  }
}

template <bool A>
void inv16(const uint8_t* pPred, int32_t predStep, const int16_t* pSrc, uint8_t* pDst, int32_t dstStep) {
  __m128i r[8];
  for (int v = 0; v < 8; ++v) r[v] = ownLoad16If<A>(pSrc + 8 * v);
  rowsThenColumns16<false>(r);
  const __m128i zero = _mm_setzero_si128();
  const __m128i round = _mm_set1_epi16(32);
  for (int v = 0; v < 8; ++v) {
    const __m128i p = _mm_unpacklo_epi8(ownLoad8(ownRowPtr(pPred, predStep, v)), zero);
    const __m128i t = _mm_adds_epi16(_mm_adds_epu16(_mm_slli_epi16(p, 6), round), r[v]);
    ownStore8(ownRowPtr(pDst, dstStep, v), _mm_packus_epi16(_mm_srai_epi16(t, 6), zero));
  }
}

}  // namespace

void ownFillInv8x8Work(int32_t* pWork, int32_t bitDepth) {
  const int depth = bitDepth < 1 ? 1 : (bitDepth > 30 ? 30 : bitDepth);
  const int32_t maxSample = static_cast<int32_t>((uint32_t(1) << depth) - 1);
  for (int i = 0; i < 4; ++i) {
    pWork[kInv8x8WorkRound + i] = 32;
    pWork[kInv8x8WorkBound + i] = maxSample;
  }
}

// ---------------------------------------------------------------------------
// SIMD kernels.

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

// ---------------------------------------------------------------------------
// Scalar twins.

void ownqxviTransformFwdLuma8x8_H264_16s32s_c(const int16_t* pSrc, int32_t* pDst, int32_t*) {
  int32_t b[64];
  for (int k = 0; k < 64; ++k) b[k] = pSrc[k];
  rowsThenColumns<ownArithWrap32, true>(b);
  for (int k = 0; k < 64; ++k) pDst[k] = b[k];
}

void ownqxviTransformFwdLuma8x8_H264_16s_c(const int16_t* pSrc, int16_t* pDst) {
  int16_t b[64];
  for (int k = 0; k < 64; ++k) b[k] = pSrc[k];
  rowsThenColumns<ownArithSat16, true>(b);
  for (int k = 0; k < 64; ++k) pDst[k] = b[k];
}

void ownqxviTransformLuma8x8Fwd_H264_16s_I_c(int16_t* pSrcDst) { rowsThenColumns<ownArithSat16, true>(pSrcDst); }

void ownqxviTransformLuma8x8InvAddPred_H264_16s8u_c(const uint8_t* pPred, int32_t predStep, const int16_t* pSrc,
                                                    uint8_t* pDst, int32_t dstStep) {
  int16_t r[64];
  for (int k = 0; k < 64; ++k) r[k] = pSrc[k];
  rowsThenColumns<ownArithSat16, false>(r);
  for (int v = 0; v < 8; ++v) {
    const uint8_t* p = ownRowPtr(pPred, predStep, v);
    uint8_t* d = ownRowPtr(pDst, dstStep, v);
    for (int u = 0; u < 8; ++u) d[u] = ownClampU8(ownSat16(64 * p[u] + 32 + r[8 * v + u]) >> 6);
  }
}

void ownqxviTransformInvAddPredLuma8x8_H264_32s16u_c(const uint16_t* pPred, int32_t predStep, int32_t* pSrc,
                                                     uint16_t* pDst, int32_t dstStep, int32_t* pWork) {
  rowsThenColumns<ownArithWrap32, false>(pSrc);
  const int32_t maxSample = pWork[kInv8x8WorkBound];
  for (int v = 0; v < 8; ++v) {
    const uint16_t* p = ownRowPtr(pPred, predStep, v);
    uint16_t* d = ownRowPtr(pDst, dstStep, v);
    for (int u = 0; u < 8; ++u) {
      int32_t t = ownWrap32(int64_t(pSrc[8 * v + u]) + 32 + 64 * p[u]) >> 6;
      t = t < 0 ? 0 : (t > maxSample ? maxSample : t);
      d[u] = static_cast<uint16_t>(t > 32767 ? 32767 : t);
    }
  }
}
