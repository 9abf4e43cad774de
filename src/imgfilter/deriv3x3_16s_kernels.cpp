// SSSE3 kernels of the 16s Prewitt and Sobel passes: 8 elements per step.
#include "imgfilter/deriv3x3_16s.h"

#include "imgfilter/filter3x3_simd.h"

namespace {

using namespace ownimgf;

// Computes the 16s Prewitt and Sobel passes with one op struct per kind of pass, each holding the
// arithmetic of a single step, while columnLoop and rowLoop walk the data. The column op turns the
// top and bottom source rows into 32-bit differences in a row buffer, which the Sum and Smooth row
// ops then combine into 16-bit output. The Diff row op works on an unsigned buffer of column sums
// instead, so it does not pair with the column op here.
struct DerivColumnOp {
  using Src = int16_t;
  using Buf = int32_t;
  static constexpr int kStep = 8;
  static constexpr bool kUsesMiddle = false;
  static QXV_INLINE void compute(__m128i t, __m128i, __m128i b, __m128i out[2]) {
    // Both samples carry the same bias, so it cancels in the subtraction. The lanes must be 32
    // bits wide: b = 32767 and t = -32768 give 65535 - 0 = 65535.
    out[0] = _mm_sub_epi32(biasS16Lo(b), biasS16Lo(t));
    out[1] = _mm_sub_epi32(biasS16Hi(b), biasS16Hi(t));
  }
};

struct DiffRowOp {
  using Buf = uint32_t;
  using Dst = int16_t;
  using Centre = int16_t;
  static constexpr int kStep = 8;
  static constexpr bool kHasCentre = false;
  static QXV_INLINE void compute(const __m128i b0[2], const __m128i*, const __m128i b2[2], __m128i, __m128i out[]) {
    // The subtraction wraps and is then read as signed, so unsigned sums may differ either way:
    // 98304 - 98309 gives -5. The pack saturates and puts the lower four results first.
    out[0] = _mm_packs_epi32(_mm_sub_epi32(b0[0], b2[0]), _mm_sub_epi32(b0[1], b2[1]));
  }
};

// b0 + W*b1 + b2 modulo 2^32, saturated to 16 bits.
template <int W>
struct SumRowOp {
  using Buf = int32_t;
  using Dst = int16_t;
  using Centre = int16_t;
  static constexpr int kStep = 8;
  static constexpr bool kHasCentre = false;
  static QXV_INLINE __m128i sum(__m128i b0, __m128i b1, __m128i b2) {
    __m128i s = _mm_add_epi32(_mm_add_epi32(b0, b2), b1);
    // The second addition of b1 stands in for a multiply: taps 1, 2, 3 give 6 with W = 1 and 8
    // with W = 2.
    if constexpr (W == 2) s = _mm_add_epi32(s, b1);
    return s;
  }
  static QXV_INLINE void compute(const __m128i b0[2], const __m128i b1[2], const __m128i b2[2], __m128i,
                                 __m128i out[]) {
    out[0] = _mm_packs_epi32(sum(b0[0], b1[0], b2[0]), sum(b0[1], b1[1], b2[1]));
  }
};

template <class Op, int N, bool Alpha>
void row(const typename Op::Buf* b, int16_t* d, int32_t n) {
  // The ops here set kHasCentre to false and ignore the centre argument, so a null centre row is
  // passed.
  rowLoop<Op, N, Alpha>(b, nullptr, d, n);
}

}  // namespace

void ownqxviDeriv3x3Column_16s32s(const int16_t* src, int32_t* rowBuffer, int32_t count, int32_t srcStep) {
  columnLoop<DerivColumnOp>(src, rowBuffer, count, srcStep);
}

void ownqxviDiff3x3Row_32s16s_C1(const uint32_t* b, int16_t* d, int32_t n) { row<DiffRowOp, 1, false>(b, d, n); }
void ownqxviDiff3x3Row_32s16s_C3(const uint32_t* b, int16_t* d, int32_t n) { row<DiffRowOp, 3, false>(b, d, n); }
void ownqxviDiff3x3Row_32s16s_C4(const uint32_t* b, int16_t* d, int32_t n) { row<DiffRowOp, 4, false>(b, d, n); }
// Takes its taps 4 elements apart like C4; only the Alpha flag differs.
void ownqxviDiff3x3Row_32s16s_AC4(const uint32_t* b, int16_t* d, int32_t n) { row<DiffRowOp, 4, true>(b, d, n); }

void ownqxviSum3x3Row_32s16s_C1(const int32_t* b, int16_t* d, int32_t n) { row<SumRowOp<1>, 1, false>(b, d, n); }
void ownqxviSum3x3Row_32s16s_C3(const int32_t* b, int16_t* d, int32_t n) { row<SumRowOp<1>, 3, false>(b, d, n); }
void ownqxviSum3x3Row_32s16s_C4(const int32_t* b, int16_t* d, int32_t n) { row<SumRowOp<1>, 4, false>(b, d, n); }
void ownqxviSum3x3Row_32s16s_AC4(const int32_t* b, int16_t* d, int32_t n) { row<SumRowOp<1>, 4, true>(b, d, n); }

void ownqxviSmooth3x3Row_32s16s_C1(const int32_t* b, int16_t* d, int32_t n) { row<SumRowOp<2>, 1, false>(b, d, n); }
void ownqxviSmooth3x3Row_32s16s_C3(const int32_t* b, int16_t* d, int32_t n) { row<SumRowOp<2>, 3, false>(b, d, n); }
void ownqxviSmooth3x3Row_32s16s_C4(const int32_t* b, int16_t* d, int32_t n) { row<SumRowOp<2>, 4, false>(b, d, n); }
void ownqxviSmooth3x3Row_32s16s_AC4(const int32_t* b, int16_t* d, int32_t n) { row<SumRowOp<2>, 4, true>(b, d, n); }
