// SSSE3 kernels of the blend: the rebuilt rows with 16-lane fast groups and
// the median of three rows.
#include <tmmintrin.h>

#include "core/common.h"
#include "core/simd.h"
#include "postproc/deinterlace_blend.h"
#include "postproc/deinterlace_blend_model.h"
#include "postproc/deinterlace_simd.h"

namespace {

// The 16 motion values of columns x..x + 15.
QXV_INLINE __m128i motion16(const uint8_t* p, const uint8_t* c, const uint8_t* n, const uint8_t* ref, int32_t step,
                            __m128i A, __m128i B) {
  // The pairing must match the scalar model, because each byte average rounds up: differences 1
  // and 0 average to 1, and averaging that with 0 gives 1 again, though the true mean of 1, 0, 0,
  // 0 is 0.25.
  const __m128i ta = _mm_avg_epu8(ownDeintAbsDiffU8(ownLoad16(ownRowPtr(p, step, -1)), A),
                                  ownDeintAbsDiffU8(ownLoad16(ownRowPtr(n, step, -1)), A));
  const __m128i tb = _mm_avg_epu8(ownDeintAbsDiffU8(ownLoad16(ownRowPtr(p, step, 1)), B),
                                  ownDeintAbsDiffU8(ownLoad16(ownRowPtr(n, step, 1)), B));
  return _mm_max_epu8(ownDeintAbsDiffU8(ownLoad16(c), ownLoad16(ref)), _mm_avg_epu8(ta, tb));
}

// clamp(intercept + slope m, 0, 256) for eight 16-bit m (exact 32-bit
// products, saturated to 16 bits, then clamped).
QXV_INLINE __m128i laneWeights(__m128i m16, __m128i coef) {
  const __m128i one = _mm_set1_epi16(1);
  // Pairing each m with a 1 lets one multiply-add form m * slope + 1 * intercept per 32-bit lane;
  // coef holds the slope in its low half and the intercept in its high half.
  const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(m16, one), coef);
  const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(m16, one), coef);
  // The pack must saturate: a sum of 60000 becomes 32767 and clamps to 256, while a plain cut to
  // 16 bits would give -5536 and clamp to 0.
  return _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(lo, hi), _mm_setzero_si128()), _mm_set1_epi16(256));
}

// (s w + med (256 - w)) >> 8 for eight 16-bit lanes.
QXV_INLINE __m128i mix8(__m128i s16, __m128i med16, __m128i w16) {
  const __m128i full = _mm_set1_epi16(256);
  // The sum can pass 32767, so the shift has to be the logical one. With s = 100, med = 60 and w =
  // 64 it is 6400 + 11520 = 17920, which gives 70.
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s16, w16), _mm_mullo_epi16(med16, _mm_sub_epi16(full, w16))), 8);
}

}  // namespace

void ownqxviDeinterlaceBlendRows_8u(const uint8_t* pPrev, const uint8_t* pCur, const uint8_t* pNext,
                                    const uint8_t* pRef, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t width,
                                    int32_t rows, int32_t edgeFromLower, const ownDeinterlaceRamp* ramp) {
  const uint16_t* table = ramp->table;
  const __m128i zero = _mm_setzero_si128();
  // The shift is done unsigned because the intercept may be negative, and the mask stops the sign
  // bits of a negative slope from spilling into the intercept's half.
  const __m128i coef = _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(ramp->laneIntercept) << 16) |
                                                           (static_cast<uint32_t>(ramp->laneSlope) & 0xFFFF)));
  // m < motionLow: m <= low - 1 (none when motionLow is 0); m > motionHigh:
  // not m <= high (every lane when motionHigh is -1, none when 255).
  const bool anyLow = ramp->motionLow > 0, allHigh = ramp->motionHigh < 0, anyHigh = ramp->motionHigh < 255;
  // Subtracting 1 makes the bound fit a byte: motionLow 256 becomes 255, which marks every lane as
  // low.
  const __m128i lowLimit = _mm_set1_epi8(static_cast<char>(static_cast<uint8_t>(anyLow ? ramp->motionLow - 1 : 0)));
  const __m128i highLimit = _mm_set1_epi8(static_cast<char>(static_cast<uint8_t>(allHigh ? 0 : ramp->motionHigh)));
  const __m128i ones = _mm_set1_epi8(-1);
  for (int32_t j = 0; j < rows; ++j) {
    const uint8_t* p = ownRowPtr(pPrev, srcStep, 2 * j);
    const uint8_t* c = ownRowPtr(pCur, srcStep, 2 * j);
    const uint8_t* n = ownRowPtr(pNext, srcStep, 2 * j);
    const uint8_t* ref = ownRowPtr(pRef, srcStep, 2 * j);
    uint8_t* d = ownRowPtr(pDst, dstStep, 2 * j);
    // A group needs column 0, 16 inner columns and the last column, 18 in all; narrower rows go
    // wholly through the scalar model.
    if (width < 18) {
      ownDeintBlendRange(p, c, n, ref, srcStep, d, 0, width, width, edgeFromLower, table);
      continue;
    }
    ownDeintBlendRange(p, c, n, ref, srcStep, d, 0, 1, width, edgeFromLower, table);
    int32_t x = 1;
    // The bound leaves the last column to the scalar tail. Width 34 runs groups at x = 1 and 17
    // and leaves column 33; width 33 runs one group and leaves columns 17 to 32.
    for (; x + 16 <= width - 1; x += 16) {
      const uint8_t* ca = ownRowPtr(c, srcStep, -1) + x;
      const uint8_t* cb = ownRowPtr(c, srcStep, 1) + x;
      const __m128i A = ownLoad16(ca), B = ownLoad16(cb);
      const __m128i m = motion16(p + x, c + x, n + x, ref + x, srcStep, A, B);
      const __m128i isLow = anyLow ? ownDeintLeU8(m, lowLimit) : zero;
      const __m128i isHigh = allHigh ? ones : (anyHigh ? _mm_xor_si128(ownDeintLeU8(m, highLimit), ones) : zero);
      // Weight 0 in all 16 lanes leaves just the median, so the edge search is skipped for still
      // areas.
      if (_mm_movemask_epi8(isLow) == 0xFFFF) {
        ownStore16(d + x, ownDeintMedian16(A, ownLoad16(c + x), B));
        continue;
      }
      const __m128i s = ownDeintEdge16(ca, cb);
      // Weight 256 in all 16 lanes returns s unchanged, since (s * 256) >> 8 = s.
      if (_mm_movemask_epi8(isHigh) == 0xFFFF) {
        ownStore16(d + x, s);
        continue;
      }
      const __m128i med = ownDeintMedian16(A, ownLoad16(c + x), B);
      const __m128i full = _mm_set1_epi16(256);
      const __m128i mLo = _mm_unpacklo_epi8(m, zero), mHi = _mm_unpackhi_epi8(m, zero);
      __m128i wLo = laneWeights(mLo, coef), wHi = laneWeights(mHi, coef);
      // Unpacking a byte mask with itself widens 0xFF to 0xFFFF, a full 16-bit lane mask. Both
      // overrides are needed for correct output: when the ramp's lane form has slope 0, the
      // computed weight holds only inside the motion bounds, and these masks supply the 256 above
      // and the 0 below.
      wLo = ownDeintSelect(_mm_unpacklo_epi8(isHigh, isHigh), full, wLo);
      wHi = ownDeintSelect(_mm_unpackhi_epi8(isHigh, isHigh), full, wHi);
      wLo = _mm_andnot_si128(_mm_unpacklo_epi8(isLow, isLow), wLo);
      wHi = _mm_andnot_si128(_mm_unpackhi_epi8(isLow, isLow), wHi);
      const __m128i outLo = mix8(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(med, zero), wLo);
      const __m128i outHi = mix8(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(med, zero), wHi);
      // Each lane is a weighted mean of two bytes, at most 255, so the pack never has to saturate.
      ownStore16(d + x, _mm_packus_epi16(outLo, outHi));
    }
    // Starts where the groups stopped and always includes the last column, which takes its spatial
    // estimate from a single row.
    ownDeintBlendRange(p, c, n, ref, srcStep, d, x, width, width, edgeFromLower, table);
  }
}

qxvStatus ownqxviMedianOfThreeRows_8u(const uint8_t* const* rows, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                      qxvRegionSize size) {
  if (const qxvStatus st = ownDeintMedianOfThreeCheck(rows, pDst, size); st != qxvStatusOk) return st;
  for (int32_t y = 0; y < size.height; ++y) {
    const uint8_t* a = ownRowPtr(rows[0], srcStep, y);
    const uint8_t* b = ownRowPtr(rows[1], srcStep, y);
    const uint8_t* c = ownRowPtr(rows[2], srcStep, y);
    uint8_t* d = ownRowPtr(pDst, dstStep, y);
    // The median uses no left or right neighbours, so the run can cover all columns from 0 to the
    // width. The first callback writes a range of columns itself; the second returns the 16
    // results for columns x to x + 15.
    ownDeintRowRun(
        d, 0, size.width, [&](int32_t x0, int32_t x1) { ownDeintMedian3Range(a, b, c, d, x0, x1); },
        [&](int32_t x) { return ownDeintMedian16(ownLoad16(a + x), ownLoad16(b + x), ownLoad16(c + x)); });
  }
  return qxvStatusOk;
}
