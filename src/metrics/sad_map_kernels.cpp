// SSSE3 generic SAD-map kernels (any alignment), the 2x2 map kernel, the
// minimum-index routines and the aligned kernel tables.
#include "metrics/metrics_simd.h"
#include "metrics/sad_map.h"
#include "metrics/sad_map_simd.h"

namespace {

template <int W>
QXV_INLINE void mapGeneric(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint16_t* pDst,
                           int32_t n) {
  ownMapPasses<W, OwnMapRowsUnaligned, OwnMapRowsUnaligned, 8, 8, false>(pSrc, srcStep, pRef, refStep, pDst, n);
}

// Lowest index of the smallest entry: the minimum over all entries, then the
// first entry equal to it. Entries are biased by 0x8000 for the unsigned
// order, so that the signed 16-bit minimum orders them.
template <bool Signed>
QXV_INLINE int32_t minIndex(const uint16_t* pVal, int32_t n) {
  const __m128i bias = _mm_set1_epi16(Signed ? 0 : -32768);
  const auto at = [&](int32_t i) { return _mm_xor_si128(ownLoad16(pVal + i), bias); };
  __m128i m = at(0);
  for (int32_t i = 8; i < n; i += 8) m = _mm_min_epi16(m, at(i));
  m = _mm_min_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
  m = _mm_min_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
  m = _mm_min_epi16(m, _mm_or_si128(_mm_srli_epi32(m, 16), _mm_slli_epi32(m, 16)));
  for (int32_t i = 0;; i += 8) {
    const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(at(i), m));
    if (mask) return i + (__builtin_ctz(static_cast<unsigned>(mask)) >> 1);
  }
}

}  // namespace

void ownqxviSADxN16x16_8u16u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint16_t* pDst,
                             int32_t n) {
  mapGeneric<16>(pSrc, srcStep, pRef, refStep, pDst, n);
}

void ownqxviSADxN8x8_8u16u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint16_t* pDst,
                           int32_t n) {
  mapGeneric<8>(pSrc, srcStep, pRef, refStep, pDst, n);
}

void ownqxviSADxN4x4_8u16u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint16_t* pDst,
                           int32_t n) {
  mapGeneric<4>(pSrc, srcStep, pRef, refStep, pDst, n);
}

// 2x2: per pass the 9 bytes R(y) + 8g .. R(y) + 8g + 8 of both rows, as the
// eight left samples (rows 0 and 1 in the two halves) and the eight right
// ones (one byte on); the four absolute differences of each candidate are
// added by two byte-pair multiply-adds.
void ownqxviSADxN2x2_8u16u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint16_t* pDst,
                           int32_t n) {
  const uint8_t* s1 = ownRowPtr(pSrc, srcStep, 1);
  const __m128i left =
      _mm_unpacklo_epi64(_mm_set1_epi8(static_cast<char>(pSrc[0])), _mm_set1_epi8(static_cast<char>(s1[0])));
  const __m128i right =
      _mm_unpacklo_epi64(_mm_set1_epi8(static_cast<char>(pSrc[1])), _mm_set1_epi8(static_cast<char>(s1[1])));
  const __m128i ones = _mm_set1_epi8(1);
  const uint8_t* r0 = pRef;
  const uint8_t* r1 = ownRowPtr(pRef, refStep, 1);
  for (int32_t passes = (n & ~7) >> 3;;) {
    const __m128i a = ownAbsDiff_epu8(_mm_unpacklo_epi64(ownLoad8(r0), ownLoad8(r1)), left);
    const __m128i b = ownAbsDiff_epu8(_mm_unpacklo_epi64(ownLoad8(r0 + 1), ownLoad8(r1 + 1)), right);
    const __m128i row0 = _mm_maddubs_epi16(_mm_unpacklo_epi8(a, b), ones);
    const __m128i row1 = _mm_maddubs_epi16(_mm_unpackhi_epi8(a, b), ones);
    ownStore16(pDst, _mm_add_epi16(row0, row1));
    pDst += 8;
    if (--passes <= 0) return;
    r0 += 8;
    r1 += 8;
  }
}

int32_t ownqxviMinIndex_16u(const uint16_t* pVal, int32_t n) { return minIndex<false>(pVal, n); }
int32_t ownqxviMinIndex_16s(const uint16_t* pVal, int32_t n) { return minIndex<true>(pVal, n); }

// ---------------------------------------------------------------------------
// The aligned 4x4, 8x8 and 16x16 SAD-map kernels: member m serves references
// at pRef & 15 == m, reading only whole 16-byte-aligned blocks of the span
// with aligned loads and constant byte shifts.

template <int M>
void ownqxviSADxN4x4Aligned_8u16u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                  uint16_t* pDst, int32_t n) {
  ownMapAligned<4, M>(pSrc, srcStep, pRef, refStep, pDst, n);
}

ownSADxNKernel* const SADxNTable_4x4[16] = {
    ownqxviSADxN4x4Aligned_8u16u<0>,  ownqxviSADxN4x4Aligned_8u16u<1>,  ownqxviSADxN4x4Aligned_8u16u<2>,
    ownqxviSADxN4x4Aligned_8u16u<3>,  ownqxviSADxN4x4Aligned_8u16u<4>,  ownqxviSADxN4x4Aligned_8u16u<5>,
    ownqxviSADxN4x4Aligned_8u16u<6>,  ownqxviSADxN4x4Aligned_8u16u<7>,  ownqxviSADxN4x4Aligned_8u16u<8>,
    ownqxviSADxN4x4Aligned_8u16u<9>,  ownqxviSADxN4x4Aligned_8u16u<10>, ownqxviSADxN4x4Aligned_8u16u<11>,
    ownqxviSADxN4x4Aligned_8u16u<12>, ownqxviSADxN4x4Aligned_8u16u<13>, ownqxviSADxN4x4Aligned_8u16u<14>,
    ownqxviSADxN4x4Aligned_8u16u<15>,
};

template <int M>
void ownqxviSADxN8x8A_8u16u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint16_t* pDst,
                            int32_t n) {
  ownMapAligned<8, M>(pSrc, srcStep, pRef, refStep, pDst, n);
}

ownSADxNKernel* const SADxNTable_8x8[16] = {
    ownqxviSADxN8x8A_8u16u<0>,  ownqxviSADxN8x8A_8u16u<1>,  ownqxviSADxN8x8A_8u16u<2>,  ownqxviSADxN8x8A_8u16u<3>,
    ownqxviSADxN8x8A_8u16u<4>,  ownqxviSADxN8x8A_8u16u<5>,  ownqxviSADxN8x8A_8u16u<6>,  ownqxviSADxN8x8A_8u16u<7>,
    ownqxviSADxN8x8A_8u16u<8>,  ownqxviSADxN8x8A_8u16u<9>,  ownqxviSADxN8x8A_8u16u<10>, ownqxviSADxN8x8A_8u16u<11>,
    ownqxviSADxN8x8A_8u16u<12>, ownqxviSADxN8x8A_8u16u<13>, ownqxviSADxN8x8A_8u16u<14>, ownqxviSADxN8x8A_8u16u<15>,
};

template <int M>
void ownqxviSADxN16x16A_8u16u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                              uint16_t* pDst, int32_t n) {
  ownMapAligned<16, M>(pSrc, srcStep, pRef, refStep, pDst, n);
}

ownSADxNKernel* const SADxNTable_16x16[16] = {
    ownqxviSADxN16x16A_8u16u<0>,  ownqxviSADxN16x16A_8u16u<1>,  ownqxviSADxN16x16A_8u16u<2>,
    ownqxviSADxN16x16A_8u16u<3>,  ownqxviSADxN16x16A_8u16u<4>,  ownqxviSADxN16x16A_8u16u<5>,
    ownqxviSADxN16x16A_8u16u<6>,  ownqxviSADxN16x16A_8u16u<7>,  ownqxviSADxN16x16A_8u16u<8>,
    ownqxviSADxN16x16A_8u16u<9>,  ownqxviSADxN16x16A_8u16u<10>, ownqxviSADxN16x16A_8u16u<11>,
    ownqxviSADxN16x16A_8u16u<12>, ownqxviSADxN16x16A_8u16u<13>, ownqxviSADxN16x16A_8u16u<14>,
    ownqxviSADxN16x16A_8u16u<15>,
};
