// AVS forward transform and quantisation kernel (SSSE3): the vertical pass
// on row vectors, each output row's eight sums from pairwise multiply-adds
// folded with horizontal adds, the quantisation in 64-bit products on even
// and odd lanes, and a lane-wise maximum of zigzag ranks under the non-zero
// mask for the count.
#include <tmmintrin.h>

#include "avs/transform_quant.h"
#include "avs/transform_quant_model.h"
#include "core/common.h"
#include "core/simd.h"

const uint16_t QuantNormFwd_AVS[4][4] = {{32768, 37958, 36158, 37958},
                                         {37958, 43969, 41884, 43969},
                                         {36158, 41884, 39898, 41884},
                                         {37958, 43969, 41884, 43969}};
const uint16_t QuantScaleFwd_AVS[64] = {
    16384, 14888, 13777, 12634, 11585, 10624, 9684, 8885, 8151, 7512, 6889, 6317, 5813, 5312, 4871, 4479,
    4096,  3756,  3444,  3152,  2896,  2652,  2439, 2233, 2045, 1878, 1722, 1581, 1447, 1327, 1218, 1117,
    1024,  939,   861,   790,   724,   664,   609,  559,  512,  469,  431,  395,  362,  332,  304,  279,
    256,   235,   215,   197,   181,   166,   152,  140,  128,  117,  108,  99,   91,   83,   76,   70};
const uint16_t ZigzagRank_AVS[64] = {1,  2,  6,  7,  15, 16, 28, 29, 3,  5,  8,  14, 17, 27, 30, 43,
                                     4,  9,  13, 18, 26, 31, 42, 44, 10, 12, 19, 25, 32, 41, 45, 54,
                                     11, 20, 24, 33, 40, 46, 53, 55, 21, 23, 34, 39, 47, 52, 56, 61,
                                     22, 35, 38, 48, 51, 57, 60, 62, 36, 37, 49, 50, 58, 59, 63, 64};

namespace {

// Four 32-bit |Z| lanes times N, >> 16, times Q, + rounding, >> 19, with
// 64-bit products on the even and the odd lanes.
QXV_INLINE __m128i quantize4(__m128i z, __m128i n, __m128i q, __m128i rounding) {
  const __m128i a = _mm_abs_epi32(z);
  auto half = [&](__m128i av, __m128i nv) {
    const __m128i t = _mm_srli_epi64(_mm_mul_epu32(av, nv), 16);
    return _mm_srli_epi64(_mm_add_epi64(_mm_mul_epu32(t, q), rounding), 19);
  };
  const __m128i even = half(a, n), odd = half(_mm_srli_epi64(a, 32), _mm_srli_epi64(n, 32));
  // m < 2^15: the low halves of the 64-bit lanes hold it.
  const __m128i m = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
  return _mm_sign_epi32(m, z);
}

template <bool Aligned>
QXV_INLINE void kernel(const int16_t* pSrc, int16_t* pDst, uint32_t* pNumCoeffs, uint32_t QP, int32_t isIntra) {
  __m128i x[8], y[8];
  for (int r = 0; r < 8; ++r) x[r] = ownLoad16If<Aligned>(pSrc + 8 * r);
  ownAvsForwardVertical<ownAvsVecLane16>(x, y);
  __m128i t[8];
  for (int j = 0; j < 8; ++j) t[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(TransformMatrix8x8_AVS[j]));
  const __m128i q = _mm_set1_epi32(QuantScaleFwd_AVS[QP]);
  const __m128i rounding = _mm_set1_epi64x(ownAvsQuantRounding(isIntra));
  const __m128i four = _mm_set1_epi32(4), zero = _mm_setzero_si128();
  __m128i rankMax = zero;
  for (int k = 0; k < 8; ++k) {
    __m128i p[8];
    for (int j = 0; j < 8; ++j) p[j] = _mm_madd_epi16(y[k], t[j]);
    const __m128i lo = _mm_hadd_epi32(_mm_hadd_epi32(p[0], p[1]), _mm_hadd_epi32(p[2], p[3]));
    const __m128i hi = _mm_hadd_epi32(_mm_hadd_epi32(p[4], p[5]), _mm_hadd_epi32(p[6], p[7]));
    const __m128i zlo = _mm_srai_epi32(_mm_add_epi32(lo, four), 3);
    const __m128i zhi = _mm_srai_epi32(_mm_add_epi32(hi, four), 3);
    const __m128i n = _mm_set_epi32(QuantNormFwd_AVS[k & 3][3], QuantNormFwd_AVS[k & 3][2], QuantNormFwd_AVS[k & 3][1],
                                    QuantNormFwd_AVS[k & 3][0]);
    const __m128i level = _mm_packs_epi32(quantize4(zlo, n, q, rounding), quantize4(zhi, n, q, rounding));
    x[k] = level;
    const __m128i rank = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ZigzagRank_AVS + 8 * k));
    rankMax = _mm_max_epi16(rankMax, _mm_andnot_si128(_mm_cmpeq_epi16(level, zero), rank));
  }
  for (int k = 0; k < 8; ++k) ownStore16If<Aligned>(pDst + 8 * k, x[k]);
  *pNumCoeffs = static_cast<uint32_t>(ownHMaxEpi16(rankMax));
}

}  // namespace

void ownqxviTransformQuant8x8Fwd_AVS(const int16_t* pSrc, int16_t* pDst, uint32_t* pNumCoeffs, uint32_t QP,
                                     int32_t isIntra) {
  ownAlignedPath(ownAllAligned16(pSrc, pDst),
                 [&](auto a) { kernel<decltype(a)::value>(pSrc, pDst, pNumCoeffs, QP, isIntra); });
}
