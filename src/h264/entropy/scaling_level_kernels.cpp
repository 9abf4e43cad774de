// H.264 scaling-level kernels (SSSE3).
//
// The division q / w is replaced by a multiplication with a reciprocal of
// the weight and a compare-and-correct step:
//   4x4: t = (Reciprocal_16u[w] * q) >> 16, plus 1 if q - w + 1 > w * t;
//   8x8: t = min((ReciprocalQ14_16u[w] * q) >> 14, 32767), then twice plus 1
//        if (t + 1) * w <= q;
// with every compare on signed 16-bit values. Both give floor(q / w) for the
// weights 1..255 and the multipliers of the tables.
#include <tmmintrin.h>

#include "core/common.h"
#include "core/simd.h"
#include "h264/entropy/h264_tables.h"
#include "h264/entropy/scaling_level.h"

namespace {

// Eight table entries indexed by eight weights.
QXV_INLINE __m128i gather8(const uint16_t* table, const uint8_t* w) {
  return _mm_setr_epi16(static_cast<int16_t>(table[w[0]]), static_cast<int16_t>(table[w[1]]),
                        static_cast<int16_t>(table[w[2]]), static_cast<int16_t>(table[w[3]]),
                        static_cast<int16_t>(table[w[4]]), static_cast<int16_t>(table[w[5]]),
                        static_cast<int16_t>(table[w[6]]), static_cast<int16_t>(table[w[7]]));
}

QXV_INLINE __m128i loadWeights8(const uint8_t* w) {
  return _mm_unpacklo_epi8(ownLoad8(w), _mm_setzero_si128());
}

QXV_INLINE __m128i packTable8(const int32_t* q) { return _mm_packs_epi32(ownLoad16(q), ownLoad16(q + 4)); }

}  // namespace

void ownqxviGenScaleLevel4x4_H264_8u16s(const uint8_t* pScalingList, int16_t* pLevelScale, int16_t* pQuantScale,
                                        int32_t qpRem) {
  const __m128i one = _mm_set1_epi16(1);
  for (int k = 0; k < 16; k += 8) {
    const uint8_t* wl = pScalingList + k;
    const __m128i w = loadWeights8(wl);
    const __m128i q = packTable8(QuantScale4x4_H264[qpRem] + k);
    ownStore16(pLevelScale + k, _mm_mullo_epi16(ownLoad16(LevelScale4x4_H264[qpRem] + k), w));
    __m128i t = _mm_mulhi_epu16(gather8(Reciprocal_16u, wl), q);
    const __m128i low = _mm_cmpgt_epi16(_mm_add_epi16(_mm_sub_epi16(q, w), one), _mm_mullo_epi16(w, t));
    t = _mm_sub_epi16(t, low);
    ownStore16(pQuantScale + k, t);
  }
}

void ownqxviGenScaleLevel8x8_H264_8u16s(const uint8_t* pScalingList, int32_t listStep, int16_t* pLevelScale,
                                        int16_t* pQuantScale, int32_t qpRem) {
  const __m128i one = _mm_set1_epi16(1);
  for (int k = 0; k < 8; ++k) {
    const uint8_t* wl = ownRowPtr(pScalingList, listStep, k);
    const __m128i w = loadWeights8(wl);
    const __m128i q = packTable8(QuantScale8x8_H264[qpRem] + 8 * k);
    ownStore16(pLevelScale + 8 * k, _mm_mullo_epi16(ownLoad16(LevelScale8x8_H264[qpRem] + 8 * k), w));
    const __m128i r = gather8(ReciprocalQ14_16u, wl);
    const __m128i lo = _mm_mullo_epi16(r, q), hi = _mm_mulhi_epu16(r, q);
    __m128i t = _mm_packs_epi32(_mm_srli_epi32(_mm_unpacklo_epi16(lo, hi), 14),
                                _mm_srli_epi32(_mm_unpackhi_epi16(lo, hi), 14));
    for (int step = 0; step < 2; ++step) {
      const __m128i t1 = _mm_add_epi16(t, one);
      t = _mm_add_epi16(t1, _mm_cmpgt_epi16(_mm_mullo_epi16(t1, w), q));
    }
    ownStore16(pQuantScale + 8 * k, t);
  }
}
