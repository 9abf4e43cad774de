// SSSE3 kernels of the 8-bit high-pass and sharpen centre rows: 16 elements
// per step.
#include "imgfilter/hipass3x3_8u.h"

#include <type_traits>

#include "imgfilter/filter3x3_simd.h"

namespace {

using namespace ownimgf;

// W*c minus b0, b1 and b2 in turn, u16 stopping at 0.
template <int W>
QXV_INLINE __m128i weightedMinusSums(__m128i c, __m128i b0, __m128i b1, __m128i b2) {
  // Each W other than 9 takes the shift by 4, so the weight is 9 or 17. For 8-bit c the product is
  // at most 4335 and fits a 16-bit lane.
  const __m128i w = _mm_add_epi16(_mm_slli_epi16(c, W == 9 ? 3 : 4), c);
  // Once a lane reaches 0 it stays there, so the result equals max(0, W*c - S) without first
  // forming a sum that could wrap. With W = 9, c = 10 and sums 30, 40, 50: 90, 60, 20, then 0.
  return _mm_subs_epu16(_mm_subs_epu16(_mm_subs_epu16(w, b0), b1), b2);
}

struct HipassOp {
  using Buf = uint16_t;
  using Dst = uint8_t;
  using Centre = uint8_t;
  static constexpr int kStep = 16;
  static constexpr bool kHasCentre = true;
  static QXV_INLINE void compute(const __m128i b0[2], const __m128i b1[2], const __m128i b2[2], __m128i c,
                                 __m128i out[]) {
    // The pack reads its lanes as signed, which is harmless because no lane exceeds 9 * 255 =
    // 2295. Larger values than 255 clamp: c = 255 over zero neighbours gives 2040, stored as 255.
    out[0] = _mm_packus_epi16(weightedMinusSums<9>(widenU8Lo(c), b0[0], b1[0], b2[0]),
                              weightedMinusSums<9>(widenU8Hi(c), b0[1], b1[1], b2[1]));
  }
};

struct SharpenOp {
  using Buf = uint16_t;
  using Dst = uint8_t;
  using Centre = uint8_t;
  static constexpr int kStep = 16;
  static constexpr bool kHasCentre = true;
  static QXV_INLINE __m128i one(__m128i c, __m128i b0, __m128i b1, __m128i b2) {
    // t is at most 4335, so adding 4 below cannot overflow the lane.
    const __m128i t = weightedMinusSums<17>(c, b0, b1, b2);
    // Ties occur where t mod 8 is 4. Plain round-half-up is wrong only where the quotient below is
    // even, which is t mod 16 = 4.
    const __m128i tie = _mm_cmpeq_epi16(_mm_and_si128(t, _mm_set1_epi16(15)), _mm_set1_epi16(4));
    // The compare mask is -1 in tie lanes, so adding it subtracts one. t = 4 gives 1 - 1 = 0, t =
    // 12 gives 2 unchanged, t = 20 gives 3 - 1 = 2. A tie lane holds at least 1 before the
    // correction, so it cannot go negative.
    return _mm_add_epi16(_mm_srli_epi16(_mm_add_epi16(t, _mm_set1_epi16(4)), 3), tie);
  }
  static QXV_INLINE void compute(const __m128i b0[2], const __m128i b1[2], const __m128i b2[2], __m128i c,
                                 __m128i out[]) {
    out[0] = _mm_packus_epi16(one(widenU8Lo(c), b0[0], b1[0], b2[0]), one(widenU8Hi(c), b0[1], b1[1], b2[1]));
  }
};

// 9c - (b0 + b1 + b2) with 16-bit signed saturation, 16s results.
template <class C>
struct HipassTo16sOp {
  using Buf = std::conditional_t<std::is_signed_v<C>, int16_t, uint16_t>;
  using Dst = int16_t;
  using Centre = C;
  // Sixteen centre bytes yield sixteen 16-bit results, hence two output vectors per step here
  // against one in the 8u operations.
  static constexpr int kStep = 16;
  static constexpr bool kHasCentre = true;
  static QXV_INLINE __m128i one(__m128i c, __m128i b0, __m128i b1, __m128i b2) {
    const __m128i c9 = _mm_add_epi16(_mm_slli_epi16(c, 3), c);
    // The additions wrap and only the final subtraction saturates. Real box sums total at most
    // 2295 in magnitude, so neither happens for them.
    return _mm_subs_epi16(c9, _mm_add_epi16(_mm_add_epi16(b0, b1), b2));
  }
  static QXV_INLINE void compute(const __m128i b0[2], const __m128i b1[2], const __m128i b2[2], __m128i c,
                                 __m128i out[]) {
    // The widening must follow the signedness of C: the byte 0xFF is 255 as 8u but -1 as 8s. Buf
    // changes with it.
    const __m128i lo = std::is_signed_v<C> ? widenS8Lo(c) : widenU8Lo(c);
    const __m128i hi = std::is_signed_v<C> ? widenS8Hi(c) : widenU8Hi(c);
    out[0] = one(lo, b0[0], b1[0], b2[0]);
    out[1] = one(hi, b0[1], b1[1], b2[1]);
  }
};

template <class Op, int N, bool Alpha>
void row(const typename Op::Centre* c, const typename Op::Buf* b, typename Op::Dst* d, int32_t n) {
  // The pointer types come from Op, so a buffer or destination of the wrong element type fails to
  // compile.
  rowLoop<Op, N, Alpha>(b, c, d, n);
}

}  // namespace

void ownqxviHipass3x3Row_8u_C1(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  row<HipassOp, 1, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_8u_C3(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  row<HipassOp, 3, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_8u_C4(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  row<HipassOp, 4, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_8u_AC4(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  row<HipassOp, 4, true>(c, b, d, n);
}

// Negative differences survive in this form: c = 0 among neighbours of 255 gives -2040, where the
// 8u form stores 0.
void ownqxviHipass3x3Row_8u16s_C1(const uint8_t* c, const uint16_t* b, int16_t* d, int32_t n) {
  row<HipassTo16sOp<uint8_t>, 1, false>(c, b, d, n);
}
void ownqxviHipass3x3Row_8s16s_C1(const int8_t* c, const int16_t* b, int16_t* d, int32_t n) {
  row<HipassTo16sOp<int8_t>, 1, false>(c, b, d, n);
}

void ownqxviSharpen3x3Row_8u_C1(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  row<SharpenOp, 1, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_8u_C3(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  row<SharpenOp, 3, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_8u_C4(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  row<SharpenOp, 4, false>(c, b, d, n);
}
void ownqxviSharpen3x3Row_8u_AC4(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  row<SharpenOp, 4, true>(c, b, d, n);
}
