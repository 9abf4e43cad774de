// VC-1 8x8 Hadamard cost kernels (SSSE3): the source transposed into column
// vectors for the row stages, transposed back for the column stages, which
// leaves each vector one row of T.
#include <tmmintrin.h>

#include "core/arith.h"
#include "core/common.h"
#include "core/simd.h"
#include "vc1/hadamard.h"
#include "vc1/hadamard_model.h"

namespace {

// The eight source rows transposed into 16-bit vectors, one per column
// (lanes: rows). 8-bit rows are transposed as bytes, then widened.
QXV_INLINE void loadColumns(const int16_t* pSrc, int32_t srcStep, __m128i c[8]) {
  for (int i = 0; i < 8; ++i) c[i] = ownLoad16(ownRowPtr(pSrc, srcStep, i));
  ownTranspose8x8_epi16(c);
}
QXV_INLINE void loadColumns(const uint8_t* pSrc, int32_t srcStep, __m128i c[8]) {
  __m128i t[4], u[4];
  for (int i = 0; i < 4; ++i)
    t[i] = _mm_unpacklo_epi8(ownLoad8(ownRowPtr(pSrc, srcStep, 2 * i)), ownLoad8(ownRowPtr(pSrc, srcStep, 2 * i + 1)));
  u[0] = _mm_unpacklo_epi16(t[0], t[1]), u[1] = _mm_unpackhi_epi16(t[0], t[1]);
  u[2] = _mm_unpacklo_epi16(t[2], t[3]), u[3] = _mm_unpackhi_epi16(t[2], t[3]);
  // Columns 2k and 2k + 1, eight bytes each.
  const __m128i w[4] = {_mm_unpacklo_epi32(u[0], u[2]), _mm_unpackhi_epi32(u[0], u[2]),
                        _mm_unpacklo_epi32(u[1], u[3]), _mm_unpackhi_epi32(u[1], u[3])};
  const __m128i zero = _mm_setzero_si128();
  for (int k = 0; k < 4; ++k) {
    c[2 * k] = _mm_unpacklo_epi8(w[k], zero);
    c[2 * k + 1] = _mm_unpackhi_epi8(w[k], zero);
  }
}

template <class T>
QXV_INLINE void hadamard8x8(const T* pSrc, int32_t srcStep, int16_t* pDst, uint32_t* pSum) {
  using A = ownVecSat16;
  __m128i r[8];
  loadColumns(pSrc, srcStep, r);
  ownVc1Hadamard8<A>(r);
  ownTranspose8x8_epi16(r);
  ownVc1Hadamard8<A>(r);
  ownAlignedPath(ownIsAligned16(pDst), [&](auto a) {
    for (int u = 0; u < 8; ++u) ownStore16If<decltype(a)::value>(pDst + 8 * u, r[u]);
  });
  const __m128i zero = _mm_setzero_si128();
  // |t| = max(t, -t) saturating; 8-bit sources give |T| <= 16320, where the
  // plain absolute value is the same.
  for (int u = 0; u < 8; ++u)
    r[u] = sizeof(T) == 1 ? _mm_abs_epi16(r[u]) : _mm_max_epi16(r[u], _mm_subs_epi16(zero, r[u]));
  // Column costs are 0..32767: pairs add exactly in 32 bits.
  __m128i s = _mm_madd_epi16(ownVc1ColumnCost<A>(r), _mm_set1_epi16(1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2)));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, _MM_SHUFFLE(2, 3, 0, 1)));
  *pSum = static_cast<uint32_t>(_mm_cvtsi128_si32(s));
}

}  // namespace

void ownqxviHadamard8x8Sum_VC1_16s(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, uint32_t* pSum) {
  hadamard8x8(pSrc, srcStep, pDst, pSum);
}

void ownqxviHadamard8x8Sum_VC1_8u16s(const uint8_t* pSrc, int32_t srcStep, int16_t* pDst, uint32_t* pSum) {
  hadamard8x8(pSrc, srcStep, pDst, pSum);
}
