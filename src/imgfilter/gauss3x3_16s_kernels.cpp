// SSSE3 kernels of the 16s Gauss rows: 8 elements per step; the division
// is a shift with a comparison-based correction.
#include "imgfilter/gauss3x3_16s.h"

#include "imgfilter/filter3x3_simd.h"

namespace {

using namespace ownimgf;

// Turns biased column sums into 16s Gauss results: rowLoop is given this type as its operation,
// one() weights and rounds four lanes, and compute() packs two such groups into eight results. The
// entry points choose only the channel count and the alpha flag.
struct GaussRowOp {
  using Buf = uint32_t;
  using Dst = int16_t;
  using Centre = int16_t;
  static constexpr int kStep = 8;
  static constexpr bool kHasCentre = false;
  static QXV_INLINE __m128i one(__m128i b0, __m128i b1, __m128i b2) {
    const __m128i s = _mm_add_epi32(_mm_add_epi32(b0, b2), _mm_add_epi32(b1, b1));
    // The bias in s is 16 * 32768, a multiple of 32, so it does not disturb this test. A weighted
    // sum of 8 gives s = 524296, and (s + 8) >> 4 is 32769.
    const __m128i tie = _mm_cmpeq_epi32(_mm_and_si128(s, _mm_set1_epi32(31)), _mm_set1_epi32(8));
    const __m128i q = _mm_srli_epi32(_mm_add_epi32(s, _mm_set1_epi32(8)), 4);
    // The tie mask is -1 where set, so adding it takes that 32769 - 32768 = 1 down to the even 0.
    return _mm_add_epi32(_mm_sub_epi32(q, _mm_set1_epi32(32768)), tie);
  }
  static QXV_INLINE void compute(const __m128i b0[2], const __m128i b1[2], const __m128i b2[2], __m128i,
                                 __m128i out[]) {
    out[0] = _mm_packs_epi32(one(b0[0], b1[0], b2[0]), one(b0[1], b1[1], b2[1]));
  }
};

template <int N, bool Alpha>
void row(const uint32_t* b, int16_t* d, int32_t n) {
  rowLoop<GaussRowOp, N, Alpha>(b, nullptr, d, n);
}

}  // namespace

void ownqxviGauss3x3Row_32s16s_C1(const uint32_t* b, int16_t* d, int32_t n) { row<1, false>(b, d, n); }
void ownqxviGauss3x3Row_32s16s_C3(const uint32_t* b, int16_t* d, int32_t n) { row<3, false>(b, d, n); }
void ownqxviGauss3x3Row_32s16s_C4(const uint32_t* b, int16_t* d, int32_t n) { row<4, false>(b, d, n); }
void ownqxviGauss3x3Row_32s16s_AC4(const uint32_t* b, int16_t* d, int32_t n) { row<4, true>(b, d, n); }
