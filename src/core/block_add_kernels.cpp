// Residual addition kernels: prediction (as the 8x8 copy kernels form it)
// plus a 16-bit residual, saturated to 16 bits and packed to 0..255.
#include "core/block_add.h"

#include "core/block_simd.h"

namespace {

template <int Pos, int R, bool AlignedResidual>
QXV_INLINE void addRows(const int16_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint8_t* pDst,
                        int32_t dstStep) {
  OwnHpelRows<8, Pos, R> pred(pRef, refStep);
  const __m128i zero = _mm_setzero_si128();
  // Two rows a vector: the packed sums of rows y and y + 1 in its two halves.
  for (int y = 0; y < 8; y += 2) {
    const __m128i p0 = _mm_unpacklo_epi8(pred.row(y), zero);
    const __m128i p1 = _mm_unpacklo_epi8(pred.row(y + 1), zero);
    const __m128i w0 = ownLoad16If<AlignedResidual>(ownRowPtr(pSrc, srcStep, y));
    const __m128i w1 = ownLoad16If<AlignedResidual>(ownRowPtr(pSrc, srcStep, y + 1));
    const __m128i sums = _mm_packus_epi16(_mm_adds_epi16(p0, w0), _mm_adds_epi16(p1, w1));
    ownStore8(ownRowPtr(pDst, dstStep, y), sums);
    ownStore8Hi(ownRowPtr(pDst, dstStep, y + 1), sums);
  }
}

template <int Pos, int R>
QXV_INLINE void addHP(const int16_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint8_t* pDst,
                      int32_t dstStep) {
  if (ownRowsAligned16(pSrc, srcStep))
    addRows<Pos, R, true>(pSrc, srcStep, pRef, refStep, pDst, dstStep);
  else
    addRows<Pos, R, false>(pSrc, srcStep, pRef, refStep, pDst, dstStep);
}

}  // namespace

#define OWN_ADD_KERNEL(name, Pos, R, ...)                                                              \
  void name(const int16_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint8_t* pDst, \
            int32_t dstStep) {                                                                         \
    addHP<Pos, R>(pSrc, srcStep, pRef, refStep, pDst, dstStep);                                        \
  }
OWN_HPEL_KERNELS(OWN_ADD_KERNEL, ownqxviAdd8x8HPFull_16s8u, ownqxviAdd8x8, _16s8u, )

// The base row is loaded before the sum is stored over it.
void ownqxviAdd8x8_16s8u(const int16_t* pSrc, int32_t srcStep, uint8_t* pSrcDst, int32_t srcDstStep) {
  addHP<0, 0>(pSrc, srcStep, pSrcDst, srcDstStep, pSrcDst, srcDstStep);
}

// value + sample saturates to 16 bits before the clamp to 0..255, so a large
// positive value gives 255 on every sample instead of wrapping to 0.
void ownqxviAddC8x8_16s8u(int16_t value, uint8_t* pSrcDst, int32_t srcDstStep) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i v = _mm_set1_epi16(value);
  for (int y = 0; y < 8; y += 2) {
    uint8_t* row0 = ownRowPtr(pSrcDst, srcDstStep, y);
    uint8_t* row1 = ownRowPtr(pSrcDst, srcDstStep, y + 1);
    const __m128i s0 = _mm_adds_epi16(_mm_unpacklo_epi8(ownLoad8(row0), zero), v);
    const __m128i s1 = _mm_adds_epi16(_mm_unpacklo_epi8(ownLoad8(row1), zero), v);
    const __m128i sums = _mm_packus_epi16(s0, s1);
    ownStore8(row0, sums);
    ownStore8Hi(row1, sums);
  }
}
