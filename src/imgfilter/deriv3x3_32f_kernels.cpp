// SSSE3 kernels of the 3x3 float derivative passes. Column kernels: eight
// elements per step, then four, then one at a time; aligned loads when the
// source and the step are multiples of 16 bytes, unaligned otherwise. Row
// kernels: the one-channel walk of row3x3_32f_simd.h.
#include "imgfilter/deriv3x3_32f.h"
#include "imgfilter/deriv3x3_32f_model.h"
#include "imgfilter/row3x3_32f_simd.h"

namespace {

template <bool Aligned>
QXV_INLINE __m128 load(const float* p) {
  return _mm_castsi128_ps(ownLoad16If<Aligned>(p));
}

template <class Mask, bool Aligned>
QXV_INLINE void columnBody(const float* src, float* buf, int32_t count, int32_t step) {
  const float* mid = ownRowPtr(src, step, kOwnReadsMiddle32f<Mask> ? 1 : 0);
  const float* bot = ownRowPtr(src, step, 2);
  ownWalk32f(
      count,
      [&](int32_t i, auto pos) {
        _mm_store_ps(buf + i, Mask::value(pos, load<Aligned>(src + i), load<Aligned>(mid + i), load<Aligned>(bot + i)));
      },
      [&](int32_t i) {
        buf[i] = Mask::value(ownPos32f::Tail, ownLd32f(src + i), ownLd32f(mid + i), ownLd32f(bot + i));
      });
  ownZeroPad32f(buf, count);
}

template <class Mask>
void column(const float* src, float* buf, int32_t count, int32_t step) {
  if (count <= 0) return;
  const bool aligned = ownIsAligned16(src) && (step & 15) == 0;
  ownAlignedPath(aligned, [&](auto a) { columnBody<Mask, a>(src, buf, count, step); });
}

}  // namespace

void ownqxviDeriv3x3Column_32f(const float* s, float* b, int32_t n, int32_t step) {
  column<ownDeriv3x3Row32f>(s, b, n, step);
}
void ownqxviScharr3x3Column_32f(const float* s, float* b, int32_t n, int32_t step) {
  column<ownScharr3x3Row32f>(s, b, n, step);
}
void ownqxviSecondDeriv3x3Column_32f(const float* s, float* b, int32_t n, int32_t step) {
  column<ownSecondDeriv3x3Row32f>(s, b, n, step);
}
void ownqxviDeriv3x3Row_32f_C1(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownDeriv3x3Row32f, 1, false>(b, d, n);
}
void ownqxviScharr3x3Row_32f_C1(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownScharr3x3Row32f, 1, false>(b, d, n);
}
void ownqxviSecondDeriv3x3Row_32f_C1(const float* b, float* d, int32_t n) {
  ownRow3x3Vector32f<ownSecondDeriv3x3Row32f, 1, false>(b, d, n);
}
