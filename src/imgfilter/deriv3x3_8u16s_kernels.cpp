// SSSE3 kernels of the 3x3 derivative passes with 16-bit output: 16
// elements per step; products by 3 and 10 are 16-bit lane multiplies.
#include "imgfilter/deriv3x3_8u16s.h"

#include <type_traits>

#include "imgfilter/filter3x3_simd.h"

namespace {

using namespace ownimgf;

// A*l + B*c + A*r in 16-bit lanes (A = 1 or 3; B = 2, -2 or 10).
template <int A, int B>
QXV_INLINE __m128i weighted(__m128i l, __m128i c, __m128i r) {
  // The outer taps share the weight A, so adding them first leaves one multiply for the pair. With
  // A = 3, B = 10 and taps 10, 20, 30 the result is 40 * 3 + 200 = 320.
  __m128i outer = _mm_add_epi16(l, r);
  if constexpr (A != 1) outer = _mm_mullo_epi16(outer, _mm_set1_epi16(A));
  // Weights 2 and -2 are formed by doubling c with an addition, which avoids a multiply.
  if constexpr (B == 2) return _mm_add_epi16(outer, _mm_add_epi16(c, c));
  if constexpr (B == -2) return _mm_sub_epi16(outer, _mm_add_epi16(c, c));
  // The low multiply keeps 16 bits of each product, so the total is right modulo 2^16 even when a
  // partial result wraps.
  return _mm_add_epi16(outer, _mm_mullo_epi16(c, _mm_set1_epi16(B)));
}

template <class S>
QXV_INLINE __m128i widenLo(__m128i v) {
  // The sample type picks the extension: byte 0xFF becomes -1 for int8_t and 255 for uint8_t.
  return std::is_signed_v<S> ? widenS8Lo(v) : widenU8Lo(v);
}
template <class S>
QXV_INLINE __m128i widenHi(__m128i v) {
  return std::is_signed_v<S> ? widenS8Hi(v) : widenU8Hi(v);
}

template <class S, int A, int B>
struct WeightedColumnOp {
  using Src = S;
  using Buf = int16_t;
  static constexpr int kStep = 16;
  static constexpr bool kUsesMiddle = true;
  static QXV_INLINE void compute(__m128i t, __m128i m, __m128i b, __m128i out[2]) {
    // Sixteen bytes widen to two vectors of eight lanes. The low half goes to out[0] so that the
    // buffer keeps the source order.
    out[0] = weighted<A, B>(widenLo<S>(t), widenLo<S>(m), widenLo<S>(b));
    out[1] = weighted<A, B>(widenHi<S>(t), widenHi<S>(m), widenHi<S>(b));
  }
};

// b - t of signed bytes, both biased by 128 and widened without sign.
struct DerivColumnOp8s {
  using Src = int8_t;
  using Buf = int16_t;
  static constexpr int kStep = 16;
  static constexpr bool kUsesMiddle = false;
  static QXV_INLINE void compute(__m128i t, __m128i, __m128i b, __m128i out[2]) {
    // Flipping the top bit adds 128 to a signed byte, mapping -128 to 0 and 127 to 255.
    const __m128i bias = _mm_set1_epi8(-128);
    t = _mm_xor_si128(t, bias);
    b = _mm_xor_si128(b, bias);
    // The two biases cancel, so b = 127 and t = -128 give 255 - 0 = 255, and the result stays
    // within -255..255.
    out[0] = _mm_sub_epi16(widenU8Lo(b), widenU8Lo(t));
    out[1] = _mm_sub_epi16(widenU8Hi(b), widenU8Hi(t));
  }
};

// Common traits of the row ops. Source and output elements are both 16 bits wide, so a step of 16
// takes two vectors per tap and produces two output vectors.
struct RowOpBase {
  using Buf = int16_t;
  using Dst = int16_t;
  using Centre = int16_t;
  static constexpr int kStep = 16;
  static constexpr bool kHasCentre = false;
};

// Weighted rows wrap instead of saturating: Smooth over three taps of 10000 sums to 40000, which
// is stored as -25536.
template <int A, int B>
struct WeightedRowOp : RowOpBase {
  static QXV_INLINE void compute(const __m128i b0[2], const __m128i b1[2], const __m128i b2[2], __m128i,
                                 __m128i out[]) {
    out[0] = weighted<A, B>(b0[0], b1[0], b2[0]);
    out[1] = weighted<A, B>(b0[1], b1[1], b2[1]);
  }
};

// Later selects the sign of the difference: true gives right minus left (Deriv), false gives left
// minus right (Diff).
template <bool Later>
struct DifferenceRowOp : RowOpBase {
  static QXV_INLINE void compute(const __m128i b0[2], const __m128i*, const __m128i b2[2], __m128i, __m128i out[]) {
    // The saturating subtraction clamps instead of wrapping: 30000 - (-10000) gives 32767.
    out[0] = Later ? _mm_subs_epi16(b2[0], b0[0]) : _mm_subs_epi16(b0[0], b2[0]);
    out[1] = Later ? _mm_subs_epi16(b2[1], b0[1]) : _mm_subs_epi16(b0[1], b2[1]);
  }
};

template <class Op>
void row(const int16_t* b, int16_t* d, int32_t n) {
  rowLoop<Op, 1, false>(b, nullptr, d, n);
}

}  // namespace

void ownqxviScharr3x3Column_8u16s(const uint8_t* s, int16_t* b, int32_t n, int32_t step) {
  columnLoop<WeightedColumnOp<uint8_t, 3, 10>>(s, b, n, step);
}
void ownqxviScharr3x3Column_8s16s(const int8_t* s, int16_t* b, int32_t n, int32_t step) {
  columnLoop<WeightedColumnOp<int8_t, 3, 10>>(s, b, n, step);
}
// Four times a signed byte spans -512..508, so this column result cannot wrap.
void ownqxviGauss3x3Column_8s16s(const int8_t* s, int16_t* b, int32_t n, int32_t step) {
  columnLoop<WeightedColumnOp<int8_t, 1, 2>>(s, b, n, step);
}
void ownqxviDeriv3x3Column_8s16s(const int8_t* s, int16_t* b, int32_t n, int32_t step) {
  columnLoop<DerivColumnOp8s>(s, b, n, step);
}
// The result spans -510..510, so the buffer is signed even though the samples are not.
void ownqxviSecondDeriv3x3Column_8u16s(const uint8_t* s, int16_t* b, int32_t n, int32_t step) {
  columnLoop<WeightedColumnOp<uint8_t, 1, -2>>(s, b, n, step);
}
void ownqxviSecondDeriv3x3Column_8s16s(const int8_t* s, int16_t* b, int32_t n, int32_t step) {
  columnLoop<WeightedColumnOp<int8_t, 1, -2>>(s, b, n, step);
}

// Deriv and Diff negate each other except at the limit: a distance of 32768 gives 32767 one way
// and -32768 the other.
void ownqxviDeriv3x3Row_16s_C1(const int16_t* b, int16_t* d, int32_t n) { row<DifferenceRowOp<true>>(b, d, n); }
void ownqxviDiff3x3Row_16s_C1(const int16_t* b, int16_t* d, int32_t n) { row<DifferenceRowOp<false>>(b, d, n); }
void ownqxviScharr3x3Row_16s_C1(const int16_t* b, int16_t* d, int32_t n) { row<WeightedRowOp<3, 10>>(b, d, n); }
void ownqxviSmooth3x3Row_16s_C1(const int16_t* b, int16_t* d, int32_t n) { row<WeightedRowOp<1, 2>>(b, d, n); }
void ownqxviSecondDeriv3x3Row_16s_C1(const int16_t* b, int16_t* d, int32_t n) { row<WeightedRowOp<1, -2>>(b, d, n); }
