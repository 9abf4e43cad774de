// SSSE3 kernels of the sub-block SADs.
//
// 8-bit: one sum of absolute byte differences per 16-byte row (8x8: its two
// halves feed the two entries of the row's band) or per pair of rows
// interleaved in 4-byte groups (4x4: each 8-byte half then holds two rows of
// one sub-block). 16-bit: |d| of the wrapped differences (0..32768) biased by
// 0x8000 into signed lanes and pair-summed by a multiply-add with ones; the
// bias, -65536 per pair, is added back at the end.
#include "metrics/metrics_simd.h"
#include "metrics/sad_blocks.h"

namespace {

// Four 16-bit entries from the SAD sums of two vectors (entries in lanes 0
// and 4 of each), packed to 16 bits with signed saturation (never reached).
QXV_INLINE __m128i packEntries(__m128i e01, __m128i e23) {
  const __m128i t = _mm_packs_epi32(e01, e23);
  return _mm_packs_epi32(t, t);
}

template <bool Aligned>
QXV_INLINE void blocks8x8(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint16_t* pSAD) {
  __m128i top = _mm_setzero_si128(), bottom = _mm_setzero_si128();
  for (int y = 0; y < 8; ++y) {
    top = _mm_add_epi64(top, _mm_sad_epu8(ownLoad16If<Aligned>(ownRowPtr(pSrc, srcStep, y)),
                                          ownLoad16If<Aligned>(ownRowPtr(pRef, refStep, y))));
    bottom = _mm_add_epi64(bottom, _mm_sad_epu8(ownLoad16If<Aligned>(ownRowPtr(pSrc, srcStep, y + 8)),
                                                ownLoad16If<Aligned>(ownRowPtr(pRef, refStep, y + 8))));
  }
  ownStore8(pSAD, packEntries(top, bottom));
}

template <bool Aligned>
QXV_INLINE void blocks4x4(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, uint16_t* pSAD) {
  __m128i bands[4];
  for (int b = 0; b < 4; ++b) {
    __m128i e01 = _mm_setzero_si128(), e23 = _mm_setzero_si128();
    for (int y = 4 * b; y < 4 * b + 4; y += 2) {
      const __m128i s0 = ownLoad16If<Aligned>(ownRowPtr(pSrc, srcStep, y));
      const __m128i s1 = ownLoad16If<Aligned>(ownRowPtr(pSrc, srcStep, y + 1));
      const __m128i r0 = ownLoad16If<Aligned>(ownRowPtr(pRef, refStep, y));
      const __m128i r1 = ownLoad16If<Aligned>(ownRowPtr(pRef, refStep, y + 1));
      e01 = _mm_add_epi64(e01, _mm_sad_epu8(_mm_unpacklo_epi32(s0, s1), _mm_unpacklo_epi32(r0, r1)));
      e23 = _mm_add_epi64(e23, _mm_sad_epu8(_mm_unpackhi_epi32(s0, s1), _mm_unpackhi_epi32(r0, r1)));
    }
    bands[b] = _mm_packs_epi32(e01, e23);
  }
  ownStore16(pSAD, _mm_packs_epi32(bands[0], bands[1]));
  ownStore16(pSAD + 8, _mm_packs_epi32(bands[2], bands[3]));
}

template <class F>
QXV_INLINE void alignedOrNot(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep, F f) {
  ownAlignedPath(ownRowsAligned16(pSrc, srcStep) && ownRowsAligned16(pRef, refStep), f);
}

// Pair sums (|d0| + |d1| - 65536) of the wrapped differences of 8 samples.
QXV_INLINE __m128i biasedPairs(const uint16_t* s, const uint16_t* r) {
  const __m128i d = _mm_abs_epi16(_mm_sub_epi16(ownLoad16(s), ownLoad16(r)));
  return _mm_madd_epi16(_mm_xor_si128(d, _mm_set1_epi16(-32768)), _mm_set1_epi16(1));
}

// Columns 0..7 and 8..15 of rows y0 .. y0 + rows - 1, as biased pair sums.
QXV_INLINE void band16u(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef, int32_t refStep, int y0, int rows,
                        __m128i& left, __m128i& right) {
  left = right = _mm_setzero_si128();
  for (int y = y0; y < y0 + rows; ++y) {
    const uint16_t* s = ownRowPtr(pSrc, srcStep, y);
    const uint16_t* r = ownRowPtr(pRef, refStep, y);
    left = _mm_add_epi32(left, biasedPairs(s, r));
    right = _mm_add_epi32(right, biasedPairs(s + 8, r + 8));
  }
}

}  // namespace

void ownqxviSAD16x16Blocks8x8_8u16u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                    uint16_t* pSAD) {
  alignedOrNot(pSrc, srcStep, pRef, refStep,
               [&](auto aligned) { blocks8x8<decltype(aligned)::value>(pSrc, srcStep, pRef, refStep, pSAD); });
}

void ownqxviSAD16x16Blocks4x4_8u16u(const uint8_t* pSrc, int32_t srcStep, const uint8_t* pRef, int32_t refStep,
                                    uint16_t* pSAD) {
  alignedOrNot(pSrc, srcStep, pRef, refStep,
               [&](auto aligned) { blocks4x4<decltype(aligned)::value>(pSrc, srcStep, pRef, refStep, pSAD); });
}

// An 8x8 entry gathers 32 pairs: bias 32 * 65536.
void ownqxviSAD16x16Blocks8x8_16u32u(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef, int32_t refStep,
                                     uint32_t* pSAD) {
  srcStep &= ~1;
  refStep &= ~1;
  __m128i l0, r0, l1, r1;
  band16u(pSrc, srcStep, pRef, refStep, 0, 8, l0, r0);
  band16u(pSrc, srcStep, pRef, refStep, 8, 8, l1, r1);
  const __m128i sums = _mm_hadd_epi32(_mm_hadd_epi32(l0, r0), _mm_hadd_epi32(l1, r1));
  ownStore16(pSAD, _mm_add_epi32(sums, _mm_set1_epi32(32 * 65536)));
}

// A 4x4 entry gathers 8 pairs: bias 8 * 65536.
void ownqxviSAD16x16Blocks4x4_16u32u(const uint16_t* pSrc, int32_t srcStep, const uint16_t* pRef, int32_t refStep,
                                     uint32_t* pSAD) {
  srcStep &= ~1;
  refStep &= ~1;
  for (int b = 0; b < 4; ++b) {
    __m128i left, right;
    band16u(pSrc, srcStep, pRef, refStep, 4 * b, 4, left, right);
    ownStore16(pSAD + 4 * b, _mm_add_epi32(_mm_hadd_epi32(left, right), _mm_set1_epi32(8 * 65536)));
  }
}
