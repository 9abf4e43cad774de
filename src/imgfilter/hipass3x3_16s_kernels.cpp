// SSSE3 kernels of the 16s high-pass and sharpen centre rows: 8 elements
// per step.
#include "imgfilter/hipass3x3_16s.h"

#include "imgfilter/filter3x3_simd.h"

namespace {

using namespace ownimgf;

// Shift*c' - ((b0 + b1 + b2) - c') in 32-bit lanes, c' = c + 32768.
template <int Shift>
QXV_INLINE __m128i centreMinusSums(__m128i cp, __m128i b0, __m128i b1, __m128i b2) {
  // The buffer sums carry the same 32768 bias as c', nine times over, so in 9c' - S' it cancels.
  // With c = 100 and zero neighbours, c' = 32868 and the sums total 295012: 262944 - (295012 -
  // 32868) = 800 = 9 * 100 - 100.
  const __m128i rest = _mm_sub_epi32(_mm_add_epi32(_mm_add_epi32(b0, b1), b2), cp);
  return _mm_sub_epi32(_mm_slli_epi32(cp, Shift), rest);
}

template <bool Sharpen>
struct CentreOp {
  using Buf = uint32_t;
  using Dst = int16_t;
  using Centre = int16_t;
  static constexpr int kStep = 8;
  static constexpr bool kHasCentre = true;
  static QXV_INLINE __m128i one(__m128i cp, __m128i b0, __m128i b1, __m128i b2) {
    if constexpr (!Sharpen) {
      return centreMinusSums<3>(cp, b0, b1, b2);
    } else {
      // Here the weights are 17 against 9, so tp still holds 8 * 32768 on top of the true 17c - S.
      const __m128i tp = centreMinusSums<4>(cp, b0, b1, b2);
      // That excess is a multiple of 16, so bit 3 of tp is also the parity bit of the unbiased
      // quotient.
      const __m128i odd = _mm_and_si128(_mm_srli_epi32(tp, 3), _mm_set1_epi32(1));
      // Adding 3 plus the parity bit rounds ties to even: 4 gives 7 >> 3 = 0, 12 gives 16 >> 3 =
      // 2. The excess must go before the arithmetic shift, which then keeps negative values right.
      return _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(tp, _mm_set1_epi32(3 - 8 * 32768)), odd), 3);
    }
  }
  static QXV_INLINE void compute(const __m128i b0[2], const __m128i b1[2], const __m128i b2[2], __m128i c,
                                 __m128i out[]) {
    // Eight 32-bit sums fill two vectors per tap; index 0 pairs with the low half of c. The pack
    // saturates to 16 bits.
    out[0] = _mm_packs_epi32(one(biasS16Lo(c), b0[0], b1[0], b2[0]), one(biasS16Hi(c), b0[1], b1[1], b2[1]));
  }
};

template <bool Sharpen, int N, bool Alpha>
void row(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  // rowLoop takes the buffer before the centre row, the reverse of the exported kernels.
  rowLoop<CentreOp<Sharpen>, N, Alpha>(b, c, d, n);
}

}  // namespace

void ownqxviHipass3x3Row_32s16s_C1(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  row<false, 1, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_32s16s_C3(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  row<false, 3, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_32s16s_C4(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  row<false, 4, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_32s16s_AC4(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  row<false, 4, true>(c, b, d, n);
}

void ownqxviSharpen3x3Row_32s16s_C1(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  row<true, 1, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_32s16s_C3(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  row<true, 3, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_32s16s_C4(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  row<true, 4, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_32s16s_AC4(const int16_t* c, const uint32_t* b, int16_t* d, int32_t n) {
  row<true, 4, true>(c, b, d, n);
}
