// SSSE3 kernels of the 5x5 Gauss passes: row kernels eight (8u samples,
// 16-bit lanes) or four (16s samples, 32-bit lanes) results per step; the 8u
// column kernels 16 results per step in single precision, the 16s ones 8 in
// double precision.
#include "imgfilter/gauss5x5.h"
#include "imgfilter/threemask5x5_simd.h"

namespace {

// Single-precision scaling of four exact sums, converted under the current
// rounding mode.
QXV_INLINE __m128i scale4(__m128i s) {
  // Five u16 elements sum to at most 327675, below 2^24, so the conversion to single precision is
  // exact and only the product and the final conversion round.
  return _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(s), _mm_set1_ps(kOwnGauss571F)));
}
// Double-precision scaling of four sums, two per register.
QXV_INLINE __m128i scale4d(__m128i s) {
  // Sums of 16s row results reach 571 * 32768 = 18710528 in magnitude, more than the 24-bit
  // significand of single precision can hold exactly; a double holds every 32-bit sum.
  const __m128d k = _mm_set1_pd(kOwnGauss571D);
  const __m128i lo = _mm_cvtpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(s), k));
  // The conversion to double reads only the two low lanes, so the shuffle first brings lanes 2 and
  // 3 down.
  const __m128i hi = _mm_cvtpd_epi32(_mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(s, _MM_SHUFFLE(1, 0, 3, 2))), k));
  // Each conversion leaves its two integers in the low 64 bits, so joining the low halves restores
  // the lane order.
  return _mm_unpacklo_epi64(lo, hi);
}

// Eight scaled, saturated results of u16 rows at x, as 16-bit lanes.
QXV_INLINE __m128i eight8u(const uint16_t* const* r, int32_t x) {
  const __m128i z = _mm_setzero_si128();
  __m128i lo = z, hi = z;
  for (int k = 0; k < 5; ++k) {
    const __m128i v = ownLoadAligned16(r[k] + x);
    // Widening comes before the addition because one centre-row element can already be 65025.
    // Interleaving with zero keeps values above 32767 positive.
    lo = _mm_add_epi32(lo, _mm_unpacklo_epi16(v, z));
    hi = _mm_add_epi32(hi, _mm_unpackhi_epi16(v, z));
  }
  // Even the largest sum, 327675, scales to only 574, so the signed pack loses nothing here; the
  // limit of 255 is applied by the caller's unsigned pack.
  return _mm_packs_epi32(scale4(lo), scale4(hi));
}

// Sums five i32 ring rows at x and scales them to four 32-bit results, not yet saturated. The rows
// must be 16-byte aligned and x a multiple of 4 for the aligned loads.
QXV_INLINE __m128i four32s(const int32_t* const* r, int32_t x) {
  __m128i s = ownLoadAligned16(r[0] + x);
  for (int k = 1; k < 5; ++k) s = _mm_add_epi32(s, ownLoadAligned16(r[k] + x));
  return scale4d(s);
}

template <bool KeepAlpha>
QXV_INLINE void column8u(const uint16_t* r0, const uint16_t* r1, const uint16_t* r2, const uint16_t* r3,
                         const uint16_t* r4, uint8_t* dst, int32_t count) {
  const uint16_t* const rows[5] = {r0, r1, r2, r3, r4};
  ownStoreLoop<KeepAlpha>(dst, count, [&](int32_t x, int32_t n) {
    // A tail of 8 or fewer results skips the upper half, which would read past the last aligned
    // group the rows must provide. With count = 20 the second step has x = 16 and n = 4 and reads
    // elements 16..23 only.
    const __m128i hi = n > 8 ? eight8u(rows, x + 8) : _mm_setzero_si128();
    return _mm_packus_epi16(eight8u(rows, x), hi);
  });
}

template <bool KeepAlpha>
QXV_INLINE void column16s(const int32_t* r0, const int32_t* r1, const int32_t* r2, const int32_t* r3, const int32_t* r4,
                          int16_t* dst, int32_t count) {
  const int32_t* const rows[5] = {r0, r1, r2, r3, r4};
  ownStoreLoop<KeepAlpha>(dst, count, [&](int32_t x, int32_t n) {
    // The same guard with four elements to a group: count = 10 ends with x = 8 and n = 2 and reads
    // elements 8..11 only.
    const __m128i hi = n > 4 ? four32s(rows, x + 4) : _mm_setzero_si128();
    return _mm_packs_epi32(four32s(rows, x), hi);
  });
}

}  // namespace

void ownqxviGauss5x5Row_8u16u_C1(const uint8_t* s, uint16_t* o, uint16_t* i, uint16_t* c, int32_t n) {
  ownThreeMaskRowKernel<kOwnGauss5x5Masks, 1>(s, o, i, c, n);
}
void ownqxviGauss5x5Row_8u16u_C3(const uint8_t* s, uint16_t* o, uint16_t* i, uint16_t* c, int32_t n) {
  ownThreeMaskRowKernel<kOwnGauss5x5Masks, 3>(s, o, i, c, n);
}
void ownqxviGauss5x5Row_8u16u_C4(const uint8_t* s, uint16_t* o, uint16_t* i, uint16_t* c, int32_t n) {
  ownThreeMaskRowKernel<kOwnGauss5x5Masks, 4>(s, o, i, c, n);
}
// The 16s forms use the same template and masks as the 8u ones; the pointer types alone select the
// sample and ring element widths.
void ownqxviGauss5x5Row_16s32s_C1(const int16_t* s, int32_t* o, int32_t* i, int32_t* c, int32_t n) {
  ownThreeMaskRowKernel<kOwnGauss5x5Masks, 1>(s, o, i, c, n);
}
void ownqxviGauss5x5Row_16s32s_C3(const int16_t* s, int32_t* o, int32_t* i, int32_t* c, int32_t n) {
  ownThreeMaskRowKernel<kOwnGauss5x5Masks, 3>(s, o, i, c, n);
}
void ownqxviGauss5x5Row_16s32s_C4(const int16_t* s, int32_t* o, int32_t* i, int32_t* c, int32_t n) {
  ownThreeMaskRowKernel<kOwnGauss5x5Masks, 4>(s, o, i, c, n);
}
void ownqxviGauss5x5Column_16u8u(const uint16_t* r0, const uint16_t* r1, const uint16_t* r2, const uint16_t* r3,
                                 const uint16_t* r4, uint8_t* d, int32_t n) {
  column8u<false>(r0, r1, r2, r3, r4, d, n);
}
void ownqxviGauss5x5Column_16u8u_AC4(const uint16_t* r0, const uint16_t* r1, const uint16_t* r2, const uint16_t* r3,
                                     const uint16_t* r4, uint8_t* d, int32_t n) {
  column8u<true>(r0, r1, r2, r3, r4, d, n);
}
void ownqxviGauss5x5Column_32s16s(const int32_t* r0, const int32_t* r1, const int32_t* r2, const int32_t* r3,
                                  const int32_t* r4, int16_t* d, int32_t n) {
  column16s<false>(r0, r1, r2, r3, r4, d, n);
}
void ownqxviGauss5x5Column_32s16s_AC4(const int32_t* r0, const int32_t* r1, const int32_t* r2, const int32_t* r3,
                                      const int32_t* r4, int16_t* d, int32_t n) {
  column16s<true>(r0, r1, r2, r3, r4, d, n);
}
