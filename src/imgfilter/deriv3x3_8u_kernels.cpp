// SSSE3 kernels of the 8u Prewitt and Sobel passes: 16 elements per step.
#include "imgfilter/deriv3x3_8u.h"

#include "imgfilter/filter3x3_simd.h"

namespace {

using namespace ownimgf;

// Computes the 8u Prewitt and Sobel passes sixteen pixels at a time, with the op structs supplying
// the arithmetic and columnLoop and rowLoop the traversal. The column op writes signed 16-bit
// differences to a row buffer, and the Sum and Smooth row ops add three of them and clamp to a
// byte. The Diff row op instead subtracts unsigned column sums.
struct DerivColumnOp {
  using Src = uint8_t;
  using Buf = int16_t;
  static constexpr int kStep = 16;
  static constexpr bool kUsesMiddle = false;
  static QXV_INLINE void compute(__m128i t, __m128i, __m128i b, __m128i out[2]) {
    out[0] = _mm_sub_epi16(widenU8Lo(b), widenU8Lo(t));
    out[1] = _mm_sub_epi16(widenU8Hi(b), widenU8Hi(t));
  }
};

struct DiffRowOp {
  using Buf = uint16_t;
  using Dst = uint8_t;
  using Centre = uint8_t;
  static constexpr int kStep = 16;
  static constexpr bool kHasCentre = false;
  static QXV_INLINE void compute(const __m128i b0[2], const __m128i*, const __m128i b2[2], __m128i, __m128i out[]) {
    // The unsigned subtraction stops at 0, so 1000 - 1020 gives 0. The pack reads its input as
    // signed and caps it at 255; column sums reach at most 4 * 255 = 1020, well below the 32768 at
    // which a lane would read as negative.
    out[0] = _mm_packus_epi16(_mm_subs_epu16(b0[0], b2[0]), _mm_subs_epu16(b0[1], b2[1]));
  }
};

// b0 + W*b1 + b2 modulo 2^16, clamped to 0..255.
template <int W>
struct SumRowOp {
  using Buf = int16_t;
  using Dst = uint8_t;
  using Centre = uint8_t;
  static constexpr int kStep = 16;
  static constexpr bool kHasCentre = false;
  static QXV_INLINE __m128i sum(__m128i b0, __m128i b1, __m128i b2) {
    __m128i s = _mm_add_epi16(_mm_add_epi16(b0, b2), b1);
    // Adding b1 again gives it weight 2. With column differences in -255..255 the sum stays within
    // -1020..1020, so it does not wrap.
    if constexpr (W == 2) s = _mm_add_epi16(s, b1);
    return s;
  }
  static QXV_INLINE void compute(const __m128i b0[2], const __m128i b1[2], const __m128i b2[2], __m128i,
                                 __m128i out[]) {
    // The pack takes signed lanes and clamps both ends: -30 becomes 0 and 300 becomes 255.
    out[0] = _mm_packus_epi16(sum(b0[0], b1[0], b2[0]), sum(b0[1], b1[1], b2[1]));
  }
};

template <class Op, int N, bool Alpha>
void row(const typename Op::Buf* b, uint8_t* d, int32_t n) {
  // None of these ops uses a centre row, hence the null pointer.
  rowLoop<Op, N, Alpha>(b, nullptr, d, n);
}

}  // namespace

void ownqxviDeriv3x3Column_8u16s(const uint8_t* src, int16_t* rowBuffer, int32_t count, int32_t srcStep) {
  columnLoop<DerivColumnOp>(src, rowBuffer, count, srcStep);
}

void ownqxviDiff3x3Row_8u_C1(const uint16_t* b, uint8_t* d, int32_t n) { row<DiffRowOp, 1, false>(b, d, n); }
void ownqxviDiff3x3Row_8u_C3(const uint16_t* b, uint8_t* d, int32_t n) { row<DiffRowOp, 3, false>(b, d, n); }
void ownqxviDiff3x3Row_8u_C4(const uint16_t* b, uint8_t* d, int32_t n) { row<DiffRowOp, 4, false>(b, d, n); }
// N stays 4 because the fourth channel still takes up space in the buffer; Alpha marks the layout
// whose fourth channel is left as it was.
void ownqxviDiff3x3Row_8u_AC4(const uint16_t* b, uint8_t* d, int32_t n) { row<DiffRowOp, 4, true>(b, d, n); }

void ownqxviSum3x3Row_8u_C1(const int16_t* b, uint8_t* d, int32_t n) { row<SumRowOp<1>, 1, false>(b, d, n); }
void ownqxviSum3x3Row_8u_C3(const int16_t* b, uint8_t* d, int32_t n) { row<SumRowOp<1>, 3, false>(b, d, n); }
void ownqxviSum3x3Row_8u_C4(const int16_t* b, uint8_t* d, int32_t n) { row<SumRowOp<1>, 4, false>(b, d, n); }
void ownqxviSum3x3Row_8u_AC4(const int16_t* b, uint8_t* d, int32_t n) { row<SumRowOp<1>, 4, true>(b, d, n); }

void ownqxviSmooth3x3Row_8u_C1(const int16_t* b, uint8_t* d, int32_t n) { row<SumRowOp<2>, 1, false>(b, d, n); }
void ownqxviSmooth3x3Row_8u_C3(const int16_t* b, uint8_t* d, int32_t n) { row<SumRowOp<2>, 3, false>(b, d, n); }
void ownqxviSmooth3x3Row_8u_C4(const int16_t* b, uint8_t* d, int32_t n) { row<SumRowOp<2>, 4, false>(b, d, n); }
void ownqxviSmooth3x3Row_8u_AC4(const int16_t* b, uint8_t* d, int32_t n) { row<SumRowOp<2>, 4, true>(b, d, n); }
