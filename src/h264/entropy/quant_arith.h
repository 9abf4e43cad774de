// Quantiser arithmetic shared by the H.264 forward 4x4, 8x8 and DC
// quantisers, their exports and the SP/SI requantisation: the level
// magnitudes at 16 and 32 bits, scalar and on eight lanes, and the count and
// last scan position of the levels.
#pragma once

#include <tmmintrin.h>

#include <cstdint>

#include "core/arith.h"
#include "core/simd.h"

// Writes the number of non-zero levels, negated when `signDC` is set and the
// DC level is non-zero, and the largest scan position among them (0 when
// there is none, never below 0) kept to the bits of `lastMask`.
template <class T, class N, class L>
QXV_INLINE void ownReportLevels(const T* level, const int16_t* pScanPos, int n, bool signDC, N* pNumLevels, L* pLastPos,
                                int32_t lastMask = -1) {
  int32_t count = 0, last = 0;
  for (int i = 0; i < n; ++i) {
    if (level[i] == 0) continue;
    ++count;
    if (pScanPos[i] > last) last = pScanPos[i];
  }
  *pNumLevels = static_cast<N>(signDC && level[0] != 0 ? -count : count);
  *pLastPos = static_cast<L>(last & lastMask);
}

// Number of set bits of a 16-bit mask, by the parallel bit sums (there is
// no population-count instruction to rely on).
constexpr int32_t ownPopCount16(uint32_t m) {
  m &= 0xFFFFu;
  m = m - ((m >> 1) & 0x5555u);
  m = (m & 0x3333u) + ((m >> 2) & 0x3333u);
  m = (m + (m >> 4)) & 0x0F0Fu;
  return static_cast<int32_t>((m + (m >> 8)) & 0x1Fu);
}
static_assert(ownPopCount16(0) == 0 && ownPopCount16(0xFFFF) == 16 && ownPopCount16(0x8421) == 4 &&
              ownPopCount16(0x7FFE) == 14);

// Number of set bytes (0xFF) among the 16 bytes of a byte mask, without a
// population-count instruction: each set byte contributes 1 to a byte sum.
QXV_INLINE int32_t ownCountMaskBytes(__m128i byteMask) {
  const __m128i ones = _mm_and_si128(byteMask, _mm_set1_epi8(1));
  const __m128i sums = _mm_sad_epu8(ones, _mm_setzero_si128());
  return _mm_cvtsi128_si32(_mm_add_epi32(sums, _mm_unpackhi_epi64(sums, sums)));
}

// The low 16 bits of the eight 32-bit lanes of lo (lanes 0..3) and hi
// (lanes 4..7), wrapping where a saturating pack would clamp.
QXV_INLINE __m128i ownPackLow16Epi32(__m128i lo, __m128i hi) {
  const __m128i low16 = _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -128, -128, -128, -128, -128, -128, -128, -128);
  return _mm_unpacklo_epi64(_mm_shuffle_epi8(lo, low16), _mm_shuffle_epi8(hi, low16));
}

// Magnitude part of the 16-bit quantisers: sat16((min(|x|, 32767) * m +
// round) >> shift), the product and sum in 32 bits, an arithmetic shift.
QXV_INLINE int16_t ownQuantMagSat16(int16_t x, int32_t m, int32_t round, int shift) {
  const int32_t a = x < -32767 ? 32767 : (x < 0 ? -x : x);
  return ownSat16((a * m + round) >> shift);
}
// The same on eight lanes from magnitudes the caller has formed: `a` holds
// them (unsigned 0..32768 when `Unsigned`, else signed), `m` the 16-bit
// multipliers; the pack saturates.
template <bool Unsigned>
QXV_INLINE __m128i ownQuantMag16(__m128i a, __m128i m, __m128i round, __m128i shift) {
  const __m128i lo = _mm_mullo_epi16(a, m);
  const __m128i hi = Unsigned ? _mm_mulhi_epu16(a, m) : _mm_mulhi_epi16(a, m);
  const __m128i p0 = _mm_sra_epi32(_mm_add_epi32(_mm_unpacklo_epi16(lo, hi), round), shift);
  const __m128i p1 = _mm_sra_epi32(_mm_add_epi32(_mm_unpackhi_epi16(lo, hi), round), shift);
  return _mm_packs_epi32(p0, p1);
}

// sign(x) * ((|x| * m + round) >> shift) in 32-bit two's-complement
// arithmetic with an arithmetic shift: the scalar quantiser of the 4x4
// exports and of the SP/SI requantisation.
QXV_INLINE int32_t ownQuantLevel32(int32_t x, uint32_t m, uint32_t round, int shift) {
  const uint32_t a = x < 0 ? 0u - static_cast<uint32_t>(x) : static_cast<uint32_t>(x);
  const int32_t t = static_cast<int32_t>(a * m + round) >> shift;
  return x < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(t)) : t;
}
