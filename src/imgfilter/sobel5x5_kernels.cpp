// SSSE3 kernels of the 5x5 Sobel passes: eight elements per step in 16-bit
// lanes.
#include <type_traits>

#include "imgfilter/filter5x5_simd.h"
#include "imgfilter/sobel5x5.h"

namespace {

// Row pass result of the eight outputs whose neighbourhoods start at p[0]
// (reads p[0 .. 11]).
template <ownMask5 M, class T>
QXV_INLINE __m128i rowStep(const T* p) {
  // Zeroed so that the slots skipped below for a zero weight hold a defined value; the sums at the
  // end do not use them.
  __m128i s[5] = {};
  for (int k = 0; k < 5; ++k) {
    if (ownMask5Weight<M>(k) == 0) continue;
    if constexpr (M == ownMask5::Diff && std::is_same_v<T, int8_t>)
      // Sample + 128 as an unsigned byte: the weights sum to 0.
      s[k] = _mm_unpacklo_epi8(_mm_xor_si128(ownLoad8(p + k), _mm_set1_epi8(-128)), _mm_setzero_si128());
    else
      s[k] = ownWiden8x8(p + k);
  }
  // The 128 added to signed samples cancels in each difference: samples 127, 127, x, -128, -128
  // become 255, 255, x, 0, 0 and give 255 + 2 * 255 = 765, as they would unbiased. Smooth forms
  // its weight 6 as 4 + 2 by shifts.
  if constexpr (M == ownMask5::Diff)
    return _mm_add_epi16(_mm_sub_epi16(s[0], s[4]), _mm_slli_epi16(_mm_sub_epi16(s[1], s[3]), 1));
  else if constexpr (M == ownMask5::Smooth)
    return _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(s[0], s[4]), _mm_slli_epi16(_mm_add_epi16(s[1], s[3]), 2)),
                         _mm_add_epi16(_mm_slli_epi16(s[2], 2), _mm_slli_epi16(s[2], 1)));
  else
    return _mm_sub_epi16(_mm_add_epi16(s[0], s[4]), _mm_slli_epi16(s[2], 1));
}

// Writes whole aligned groups of eight, so ring needs room for count rounded up to 8. A count of 0
// or below does nothing.
template <ownMask5 M, class T>
QXV_INLINE void rowKernel(const T* src, int16_t* ring, int32_t count) {
  int32_t x = 0;
  // A step reads 12 samples, so the last full one ends at src[count + 3] at the furthest, the last
  // sample the caller provides.
  for (; x + 8 <= count; x += 8) ownStoreAligned16(ring + x, rowStep<M>(src + x));
  if (x < count) {
    T pad[16];
    // Between 5 and 11 samples are left, and rowStep would read past them in src; pad gives it 12
    // readable ones. With count = 10, src[8 .. 13] are copied and ring[8 .. 15] written.
    ownPadTail(src + x, count + 4 - x, pad);
    ownStoreAligned16(ring + x, rowStep<M>(pad));
  }
}

// Lanes wrap modulo 2^16: Smooth over five rows of 4080 makes 65280, stored as -256.
template <ownMask5 M>
QXV_INLINE __m128i columnStep(const int16_t* const* rows, int32_t x) {
  __m128i r[5] = {};
  // The weight test comes before the load because a row of weight 0 may be null.
  for (int k = 0; k < 5; ++k)
    if (ownMask5Weight<M>(k) != 0) r[k] = ownLoadAligned16(rows[k] + x);
  if constexpr (M == ownMask5::Smooth)
    return _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(r[0], r[4]), _mm_slli_epi16(_mm_add_epi16(r[1], r[3]), 2)),
                         _mm_add_epi16(_mm_slli_epi16(r[2], 2), _mm_slli_epi16(r[2], 1)));
  else if constexpr (M == ownMask5::Deriv)
    return _mm_add_epi16(_mm_sub_epi16(r[4], r[0]), _mm_slli_epi16(_mm_sub_epi16(r[3], r[1]), 1));
  else
    return _mm_sub_epi16(_mm_add_epi16(r[0], r[4]), _mm_slli_epi16(r[2], 1));
}

template <ownMask5 M>
QXV_INLINE void columnKernel(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                             const int16_t* r4, int16_t* dst, int32_t count) {
  const int16_t* const rows[5] = {r0, r1, r2, r3, r4};
  // The alignment of dst is tested once, outside the loop; its outcome arrives as a type, so the
  // choice of store is made at compile time.
  ownAlignedPath(ownIsAligned16(dst), [&](auto aligned) {
    int32_t x = 0;
    for (; x + 8 <= count; x += 8) ownStore16If<decltype(aligned)::value>(dst + x, columnStep<M>(rows, x));
    // The rows are still read as a whole group, but only count - x elements are written: with
    // count = 10, row elements 8 .. 15 are read and dst[8] and dst[9] stored.
    if (x < count) ownStorePart(dst + x, columnStep<M>(rows, x), count - x);
  });
}

}  // namespace

void ownqxviDiff5x5Row_8u16s_C1(const uint8_t* s, int16_t* r, int32_t n) { rowKernel<ownMask5::Diff>(s, r, n); }
void ownqxviSmooth5x5Row_8u16s_C1(const uint8_t* s, int16_t* r, int32_t n) { rowKernel<ownMask5::Smooth>(s, r, n); }
void ownqxviSecondDeriv5x5Row_8u16s_C1(const uint8_t* s, int16_t* r, int32_t n) {
  rowKernel<ownMask5::SecondDeriv>(s, r, n);
}
void ownqxviDiff5x5Row_8s16s_C1(const int8_t* s, int16_t* r, int32_t n) { rowKernel<ownMask5::Diff>(s, r, n); }
void ownqxviSmooth5x5Row_8s16s_C1(const int8_t* s, int16_t* r, int32_t n) { rowKernel<ownMask5::Smooth>(s, r, n); }
void ownqxviSecondDeriv5x5Row_8s16s_C1(const int8_t* s, int16_t* r, int32_t n) {
  rowKernel<ownMask5::SecondDeriv>(s, r, n);
}
void ownqxviSmooth5x5Column_16s(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                                const int16_t* r4, int16_t* d, int32_t n) {
  columnKernel<ownMask5::Smooth>(r0, r1, r2, r3, r4, d, n);
}
// Row r2 has weight 0 and may be null. Rows holding 10, 20, 30, 40, 50 give (50 - 10) + 2 * (40 -
// 20) = 80.
void ownqxviDeriv5x5Column_16s(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                               const int16_t* r4, int16_t* d, int32_t n) {
  columnKernel<ownMask5::Deriv>(r0, r1, r2, r3, r4, d, n);
}
// Only r0, r2 and r4 are read.
void ownqxviSecondDeriv5x5Column_16s(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                                     const int16_t* r4, int16_t* d, int32_t n) {
  columnKernel<ownMask5::SecondDeriv>(r0, r1, r2, r3, r4, d, n);
}
