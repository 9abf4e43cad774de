// SSSE3 kernels of the frame and field SADs. 8-bit: one sum of absolute byte
// differences per row pair. 16-bit: the absolute value of the wrapped 16-bit
// difference, read unsigned (|-32768| is 32768), biased by 0x8000 into signed
// lanes and pair-summed by a multiply-add with ones; the bias, -32768 per
// sample, is added back at the end.
#include "metrics/field_sad.h"
#include "metrics/metrics_simd.h"

namespace {

// Calls pair(y0, y1, frame) for the 14 frame and the 14 field row pairs.
template <class F>
QXV_INLINE void forRowPairs(F pair) {
  for (int y = 0; y < 14; ++y) {
    const int f = y < 7 ? y : y + 1;
    pair(f, f + 1, true);
    pair(y, y + 2, false);
  }
}

QXV_INLINE void frameField8u(const uint8_t* pSrc, int32_t srcStep, int32_t* pFrameSAD, int32_t* pFieldSAD) {
  __m128i rows[16];
  for (int y = 0; y < 16; ++y) rows[y] = ownLoad16(ownRowPtr(pSrc, srcStep, y));
  __m128i frame = _mm_setzero_si128(), field = _mm_setzero_si128();
  forRowPairs([&](int y0, int y1, bool isFrame) {
    __m128i& acc = isFrame ? frame : field;
    acc = _mm_add_epi64(acc, _mm_sad_epu8(rows[y0], rows[y1]));
  });
  *pFrameSAD = ownSumHalves(frame);
  *pFieldSAD = ownSumHalves(field);
}

QXV_INLINE void frameField16s(const int16_t* pSrc, int32_t srcStep, int32_t* pFrameSAD, int32_t* pFieldSAD) {
  __m128i rows[16][2];
  for (int y = 0; y < 16; ++y)
    for (int i = 0; i < 2; ++i) rows[y][i] = ownLoad16(ownRowPtr(pSrc, srcStep, y) + 8 * i);
  const __m128i bias = _mm_set1_epi16(-32768), ones = _mm_set1_epi16(1);
  __m128i frame = _mm_setzero_si128(), field = _mm_setzero_si128();
  forRowPairs([&](int y0, int y1, bool isFrame) {
    __m128i& acc = isFrame ? frame : field;
    for (int i = 0; i < 2; ++i) {
      const __m128i d = _mm_abs_epi16(_mm_sub_epi16(rows[y0][i], rows[y1][i]));
      acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_xor_si128(d, bias), ones));
    }
  });
  constexpr int32_t kBias = 14 * 16 * 32768;
  *pFrameSAD = ownSumLanes32(frame) + kBias;
  *pFieldSAD = ownSumLanes32(field) + kBias;
}

}  // namespace

void ownqxviFrameFieldSAD16x16_8u32s(const uint8_t* pSrc, int32_t srcStep, int32_t* pFrameSAD, int32_t* pFieldSAD) {
  frameField8u(pSrc, srcStep, pFrameSAD, pFieldSAD);
}

void ownqxviFrameFieldSAD16x16_16s32s(const int16_t* pSrc, int32_t srcStep, int32_t* pFrameSAD, int32_t* pFieldSAD) {
  frameField16s(pSrc, srcStep, pFrameSAD, pFieldSAD);
}
