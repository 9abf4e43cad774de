// SSSE3 kernels of the 5x5 high-pass centre-row kernels: 16 (8u) or 8 (16s)
// results per step, in 16- or 32-bit lanes.
#include "imgfilter/filter5x5_simd.h"
#include "imgfilter/hipass5x5.h"

namespace {

// Eight 8u results as 16-bit lanes: 25 c - S with unsigned saturation.
template <int Ch>
QXV_INLINE __m128i half8u(const uint8_t* c, const uint16_t* b) {
  __m128i s = ownLoad16(b);
  // Taps lie one pixel, Ch elements, apart. Every tap loads eight sums, so one call reads b[0] to
  // b[4 * Ch + 7].
  for (int k = 1; k < 5; ++k) s = _mm_add_epi16(s, ownLoad16(b + k * Ch));
  // 25 * 255 = 6375 fits the lane, and the saturating subtraction turns a negative difference into
  // 0.
  return _mm_subs_epu16(_mm_mullo_epi16(ownWiden8x8(c), _mm_set1_epi16(25)), s);
}
// Four 16s results as 32-bit lanes: 16 c - (S - 9 c) modulo 2^32.
template <int Ch>
QXV_INLINE __m128i half16s(const int16_t* c, const int32_t* b) {
  __m128i s = ownLoad16(b);
  for (int k = 1; k < 5; ++k) s = _mm_add_epi32(s, ownLoad16(b + k * Ch));
  const __m128i v = ownWiden16x4(c);
  // SSSE3 has no 32-bit low multiply, so 9c and 16c are built from shifts; together they make the
  // weight 25.
  const __m128i nine = _mm_add_epi32(_mm_slli_epi32(v, 3), v);
  return _mm_sub_epi32(_mm_slli_epi32(v, 4), _mm_sub_epi32(s, nine));
}

template <int Ch, bool KeepAlpha>
QXV_INLINE void row8u(const uint8_t* centre, const uint16_t* buf, uint8_t* dst, int32_t count) {
  ownStoreLoop<KeepAlpha>(dst, count, [&](int32_t x, int32_t n) {
    const uint8_t* c = centre + x;
    uint8_t pad[16];
    // half8u loads eight centre samples at a time, which near the row end would run past the last
    // one. The padded copy keeps the source reads within count.
    if (n < 16) {
      ownPadTail(c, n, pad);
      c = pad;
    }
    // Skipping the upper half also bounds the buffer reads. For C1 and count 20, the step at x =
    // 16 has n = 4 and reads up to element 27, the last within the reach of 28; the upper half
    // would read on to 35.
    const __m128i hi = n > 8 ? half8u<Ch>(c + 8, buf + x + 8) : _mm_setzero_si128();
    // Lanes are at most 6375, so the signed reading of the pack sees no negative value and just
    // clamps to 255.
    return _mm_packus_epi16(half8u<Ch>(c, buf + x), hi);
  });
}

template <int Ch, bool KeepAlpha>
QXV_INLINE void row16s(const int16_t* centre, const int32_t* buf, int16_t* dst, int32_t count) {
  ownStoreLoop<KeepAlpha>(dst, count, [&](int32_t x, int32_t n) {
    const int16_t* c = centre + x;
    int16_t pad[8];
    if (n < 8) {
      ownPadTail(c, n, pad);
      c = pad;
    }
    // The same bound in groups of four: C1 with count 10 has n = 2 at x = 8 and stops at buffer
    // element 15, within the reach of 16.
    const __m128i hi = n > 4 ? half16s<Ch>(c + 4, buf + x + 4) : _mm_setzero_si128();
    // Negative results are kept here, so the pack saturates at both ends of the 16-bit range.
    return _mm_packs_epi32(half16s<Ch>(c, buf + x), hi);
  });
}

}  // namespace

void ownqxviHipass5x5Row_8u_C1(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  row8u<1, false>(c, b, d, n);
}
void ownqxviHipass5x5Row_8u_C3(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  row8u<3, false>(c, b, d, n);
}
void ownqxviHipass5x5Row_8u_C4(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  row8u<4, false>(c, b, d, n);
}
void ownqxviHipass5x5Row_8u_AC4(const uint8_t* c, const uint16_t* b, uint8_t* d, int32_t n) {
  row8u<4, true>(c, b, d, n);
}
void ownqxviHipass5x5Row_32s16s_C1(const int16_t* c, const int32_t* b, int16_t* d, int32_t n) {
  row16s<1, false>(c, b, d, n);
}
void ownqxviHipass5x5Row_32s16s_C3(const int16_t* c, const int32_t* b, int16_t* d, int32_t n) {
  row16s<3, false>(c, b, d, n);
}
void ownqxviHipass5x5Row_32s16s_C4(const int16_t* c, const int32_t* b, int16_t* d, int32_t n) {
  row16s<4, false>(c, b, d, n);
}
void ownqxviHipass5x5Row_32s16s_AC4(const int16_t* c, const int32_t* b, int16_t* d, int32_t n) {
  row16s<4, true>(c, b, d, n);
}
