// SSSE3 kernels of the 5x5 Laplace passes: row kernels eight (8-bit
// samples, 16-bit lanes) or four (16s samples, 32-bit lanes) results per
// step; column kernels 16 (8u results) or 8 results per step.
#include "imgfilter/laplace5x5.h"
#include "imgfilter/threemask5x5_simd.h"

namespace {

// Adds the five ring rows at element x, one 16-byte group from each. The loads are aligned, so the
// rows must be 16-byte aligned and x a multiple of 8 for 16-bit elements or 4 for 32-bit ones.
template <class E>
QXV_INLINE __m128i sum5(const E* const* r, int32_t x) {
  const __m128i a = ownLoadAligned16(r[0] + x), b = ownLoadAligned16(r[1] + x), c = ownLoadAligned16(r[2] + x),
                d = ownLoadAligned16(r[3] + x), e = ownLoadAligned16(r[4] + x);
  // The element size picks the lane width. Both adds wrap, so the grouping cannot change the
  // result.
  if constexpr (sizeof(E) == 2)
    return _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(a, b), _mm_add_epi16(c, d)), e);
  else
    return _mm_add_epi32(_mm_add_epi32(_mm_add_epi32(a, b), _mm_add_epi32(c, d)), e);
}

template <bool KeepAlpha>
QXV_INLINE void column8u(const int16_t* const* rows, uint8_t* dst, int32_t count) {
  ownStoreLoop<KeepAlpha>(dst, count, [&](int32_t x, int32_t n) {
    // The upper eight sums are loaded only when the step has more than eight elements. For n = 5 a
    // load at x + 8 would touch a ring group past the one holding the last element.
    const __m128i hi = n > 8 ? sum5(rows, x + 8) : _mm_setzero_si128();
    // The pack reads the sums as signed: 300 becomes 255 and -20 becomes 0. With 8u samples the
    // mask's positive weights total 44, so S stays within 44 * 255 = 11220 either way and fits 16
    // bits.
    return _mm_packus_epi16(sum5(rows, x), hi);
  });
}

template <bool KeepAlpha>
QXV_INLINE void column32s(const int32_t* const* rows, int16_t* dst, int32_t count) {
  ownStoreLoop<KeepAlpha>(dst, count, [&](int32_t x, int32_t n) {
    // Same guard as in column8u, with four 32-bit sums per half.
    const __m128i hi = n > 4 ? sum5(rows, x + 4) : _mm_setzero_si128();
    // Signed saturation happens here, after the full 32-bit sum: 100000 becomes 32767.
    return _mm_packs_epi32(sum5(rows, x), hi);
  });
}

}  // namespace

void ownqxviLaplace5x5Row_8u16s_C1(const uint8_t* s, int16_t* o, int16_t* i, int16_t* c, int32_t n) {
  ownThreeMaskRowKernel<kOwnLaplace5x5Masks, 1>(s, o, i, c, n);
}
// Element i combines s[i], s[i + 3], s[i + 6], s[i + 9] and s[i + 12], so channels never mix.
void ownqxviLaplace5x5Row_8u16s_C3(const uint8_t* s, int16_t* o, int16_t* i, int16_t* c, int32_t n) {
  ownThreeMaskRowKernel<kOwnLaplace5x5Masks, 3>(s, o, i, c, n);
}
void ownqxviLaplace5x5Row_8u16s_C4(const uint8_t* s, int16_t* o, int16_t* i, int16_t* c, int32_t n) {
  ownThreeMaskRowKernel<kOwnLaplace5x5Masks, 4>(s, o, i, c, n);
}
void ownqxviLaplace5x5Row_8s16s_C1(const int8_t* s, int16_t* o, int16_t* i, int16_t* c, int32_t n) {
  ownThreeMaskRowKernel<kOwnLaplace5x5Masks, 1>(s, o, i, c, n);
}
// The ring needs 32 bits: the centre weight alone gives 20 * 32767 = 655340.
void ownqxviLaplace5x5Row_16s32s_C1(const int16_t* s, int32_t* o, int32_t* i, int32_t* c, int32_t n) {
  ownThreeMaskRowKernel<kOwnLaplace5x5Masks, 1>(s, o, i, c, n);
}
void ownqxviLaplace5x5Row_16s32s_C3(const int16_t* s, int32_t* o, int32_t* i, int32_t* c, int32_t n) {
  ownThreeMaskRowKernel<kOwnLaplace5x5Masks, 3>(s, o, i, c, n);
}
void ownqxviLaplace5x5Row_16s32s_C4(const int16_t* s, int32_t* o, int32_t* i, int32_t* c, int32_t n) {
  ownThreeMaskRowKernel<kOwnLaplace5x5Masks, 4>(s, o, i, c, n);
}

void ownqxviLaplace5x5Column_16s8u(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                                   const int16_t* r4, uint8_t* d, int32_t n) {
  const int16_t* const rows[5] = {r0, r1, r2, r3, r4};
  column8u<false>(rows, d, n);
}
// Takes the same ring rows as the plain form; KeepAlpha makes the store loop preserve the fourth
// element of each destination pixel.
void ownqxviLaplace5x5Column_16s8u_AC4(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                                       const int16_t* r4, uint8_t* d, int32_t n) {
  const int16_t* const rows[5] = {r0, r1, r2, r3, r4};
  column8u<true>(rows, d, n);
}
void ownqxviLaplace5x5Column_16s(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                                 const int16_t* r4, int16_t* d, int32_t n) {
  const int16_t* const rows[5] = {r0, r1, r2, r3, r4};
  // No narrowing takes place, so one group of eight sums fills a whole store, the step's element
  // count is not needed, and sums wrap instead of saturating.
  ownStoreLoop<false>(d, n, [&](int32_t x, int32_t) { return sum5(rows, x); });
}
void ownqxviLaplace5x5Column_32s16s(const int32_t* r0, const int32_t* r1, const int32_t* r2, const int32_t* r3,
                                    const int32_t* r4, int16_t* d, int32_t n) {
  const int32_t* const rows[5] = {r0, r1, r2, r3, r4};
  column32s<false>(rows, d, n);
}
void ownqxviLaplace5x5Column_32s16s_AC4(const int32_t* r0, const int32_t* r1, const int32_t* r2, const int32_t* r3,
                                        const int32_t* r4, int16_t* d, int32_t n) {
  const int32_t* const rows[5] = {r0, r1, r2, r3, r4};
  column32s<true>(rows, d, n);
}
