// SSSE3 kernels of the 8u Gauss rows: 16 elements per step; the division
// is a shift with a comparison-based correction.
#include "imgfilter/gauss3x3_8u.h"

#include "imgfilter/filter3x3_simd.h"

namespace {

using namespace ownimgf;

// Turns u16 column sums into 8u Gauss results: rowLoop takes this type as its operation, one()
// weights and rounds eight lanes, and compute() packs two such groups into sixteen bytes. Sums of
// 8u samples reach at most 16 * 255 = 4080, so 16-bit lanes hold them without wrapping.
struct GaussRowOp {
  using Buf = uint16_t;
  using Dst = uint8_t;
  using Centre = uint8_t;
  static constexpr int kStep = 16;
  static constexpr bool kHasCentre = false;
  static QXV_INLINE __m128i one(__m128i b0, __m128i b1, __m128i b2) {
    const __m128i s = _mm_add_epi16(_mm_add_epi16(b0, b2), _mm_add_epi16(b1, b1));
    // Marks sums that lie halfway above an even quotient. For s = 8 the shift gives 1 and the
    // mask, being -1, makes it 0; s = 24 is not marked and stays 2.
    const __m128i tie = _mm_cmpeq_epi16(_mm_and_si128(s, _mm_set1_epi16(31)), _mm_set1_epi16(8));
    return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(s, _mm_set1_epi16(8)), 4), tie);
  }
  static QXV_INLINE void compute(const __m128i b0[2], const __m128i b1[2], const __m128i b2[2], __m128i,
                                 __m128i out[]) {
    out[0] = _mm_packus_epi16(one(b0[0], b1[0], b2[0]), one(b0[1], b1[1], b2[1]));
  }
};

template <int N, bool Alpha>
void row(const uint16_t* b, uint8_t* d, int32_t n) {
  rowLoop<GaussRowOp, N, Alpha>(b, nullptr, d, n);
}

}  // namespace

void ownqxviGauss3x3Row_8u_C1(const uint16_t* b, uint8_t* d, int32_t n) { row<1, false>(b, d, n); }
void ownqxviGauss3x3Row_8u_C3(const uint16_t* b, uint8_t* d, int32_t n) { row<3, false>(b, d, n); }
void ownqxviGauss3x3Row_8u_C4(const uint16_t* b, uint8_t* d, int32_t n) { row<4, false>(b, d, n); }
void ownqxviGauss3x3Row_8u_AC4(const uint16_t* b, uint8_t* d, int32_t n) { row<4, true>(b, d, n); }
