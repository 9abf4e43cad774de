// SSSE3 kernels of the interleaved-chroma SAD and their table.
//
// Each prediction row is formed on the interleaved bytes (the horizontal
// neighbour 2 bytes on), then the source and prediction rows are split by
// one byte shuffle into channel 0 (low half) and channel 1 (high half), so
// that one sum of absolute byte differences per row gives both channels'
// row SADs, in the two 64-bit halves.
#include "metrics/metrics_simd.h"
#include "metrics/sad_c2.h"

namespace {

// Prediction rows of 16 interleaved bytes at slot position Pos, from the top;
// row starts are loaded aligned when AlignedRows is set, the horizontal
// neighbours (2 bytes on) unaligned. The vertical positions carry the
// previous row (its pair sums at HH, in 16-bit lanes), so every reference
// row is loaded once.
template <int Pos, bool AlignedRows>
class PredRowsC2 {
 public:
  QXV_INLINE PredRowsC2(const uint8_t* pRef, int32_t refStep) : ref_(pRef), step_(refStep) {
    if constexpr (Pos == ownPosFH) prev_[0] = ownLoad16If<AlignedRows>(pRef);
    if constexpr (Pos == ownPosHH) pairSums(pRef, prev_);
  }

  QXV_INLINE __m128i row(int y) {
    const uint8_t* p = ownRowPtr(ref_, step_, y);
    if constexpr (Pos == ownPosFF) {
      return ownLoad16If<AlignedRows>(p);
    } else if constexpr (Pos == ownPosHF) {
      return _mm_avg_epu8(ownLoad16If<AlignedRows>(p), ownLoad16(p + 2));
    } else if constexpr (Pos == ownPosFH) {
      const __m128i next = ownLoad16If<AlignedRows>(ownRowPtr(ref_, step_, y + 1));
      const __m128i out = _mm_avg_epu8(prev_[0], next);
      prev_[0] = next;
      return out;
    } else {
      __m128i next[2];
      pairSums(ownRowPtr(ref_, step_, y + 1), next);
      const __m128i two = _mm_set1_epi16(2);
      const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(prev_[0], next[0]), two), 2);
      const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(prev_[1], next[1]), two), 2);
      prev_[0] = next[0];
      prev_[1] = next[1];
      return _mm_packus_epi16(lo, hi);
    }
  }

 private:
  // a + b of each byte and its neighbour 2 bytes on, in 16-bit lanes (bytes
  // 0..7, then 8..15; at most 510).
  static QXV_INLINE void pairSums(const uint8_t* p, __m128i* sums) {
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i a = ownLoad16If<AlignedRows>(p), b = ownLoad16(p + 2);
    sums[0] = _mm_maddubs_epi16(_mm_unpacklo_epi8(a, b), ones);
    sums[1] = _mm_maddubs_epi16(_mm_unpackhi_epi8(a, b), ones);
  }

  const uint8_t* ref_;
  int32_t step_;
  __m128i prev_[2];
};

template <int Pos, bool Aligned>
QXV_INLINE void sadC2(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, int32_t* pSad0,
                      int32_t* pSad1) {
  const __m128i split = _mm_setr_epi8(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15);
  PredRowsC2<Pos, Aligned> pred(pRef, refStep);
  __m128i acc = _mm_setzero_si128();
  for (int y = 0; y < 8; ++y) {
    const __m128i s = _mm_shuffle_epi8(ownLoad16If<Aligned>(ownRowPtr(pSrc, srcStep, y)), split);
    acc = _mm_add_epi64(acc, _mm_sad_epu8(s, _mm_shuffle_epi8(pred.row(y), split)));
  }
  *pSad0 = _mm_cvtsi128_si32(acc);
  *pSad1 = _mm_cvtsi128_si32(_mm_unpackhi_epi64(acc, acc));
}

}  // namespace

template <int Pos>
void ownqxviSAD8x8HP_8u32s_C2(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                              int32_t* pSad0, int32_t* pSad1) {
  ownAlignedPath(ownRowsAligned16(pSrc, srcStep) && ownRowsAligned16(pRef, refStep),
                 [&](auto a) { sadC2<Pos, decltype(a)::value>(pSrc, srcStep, pRef, refStep, pSad0, pSad1); });
}

// Slots 4..7 (codes 16..31) hold the kernels of slots 0..3.
ownSADC2Kernel* const SADTable_8x8_C2[8] = {ownqxviSAD8x8HP_8u32s_C2<ownPosFF>, ownqxviSAD8x8HP_8u32s_C2<ownPosFH>,
                                            ownqxviSAD8x8HP_8u32s_C2<ownPosHF>, ownqxviSAD8x8HP_8u32s_C2<ownPosHH>,
                                            ownqxviSAD8x8HP_8u32s_C2<ownPosFF>, ownqxviSAD8x8HP_8u32s_C2<ownPosFH>,
                                            ownqxviSAD8x8HP_8u32s_C2<ownPosHF>, ownqxviSAD8x8HP_8u32s_C2<ownPosHH>};
