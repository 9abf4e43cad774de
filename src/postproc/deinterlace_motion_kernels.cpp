// SSSE3 kernel of the motion-adaptive weave.
#include <tmmintrin.h>

#include "core/common.h"
#include "core/simd.h"
#include "postproc/deinterlace_motion.h"
#include "postproc/deinterlace_motion_model.h"
#include "postproc/deinterlace_simd.h"

// Rebuilds every second row from four pictures, 16 samples at a time, with ownDeintMotionRange
// filling the unaligned ends. Each block gathers the largest picture difference, turns it into a
// still mask, builds a tolerance range around the previous picture's sample b, and writes either b
// or the average of the current rows above and below. Both branches of the scalar model are
// computed and masks choose between them, so any change here must be matched in
// ownDeintMotionSample.
void ownqxviDeinterlaceMotionRows_8u(const uint8_t* const* pics, int32_t srcStep, int32_t later, uint8_t* pDst,
                                     int32_t dstStep, int32_t width, int32_t rows, int32_t threshold,
                                     uint32_t repairStill) {
  // Still where the largest difference is <= threshold - 1 (threshold
  // clamped to 1..256); never for threshold <= 0.
  const bool anyStill = threshold > 0;
  const __m128i limit = _mm_set1_epi8(static_cast<char>(static_cast<uint8_t>(
      (threshold > 256 ? 256 : (threshold < 1 ? 1 : threshold)) - 1)));
  // m26 and m50 are the margins 6 and 30 with 20 already added, for the upper bound below.
  const __m128i ones = _mm_set1_epi8(-1), m6 = _mm_set1_epi8(6), m30 = _mm_set1_epi8(30);
  const __m128i m26 = _mm_set1_epi8(26), m50 = _mm_set1_epi8(50), c20 = _mm_set1_epi8(20);
  for (int32_t j = 0; j < rows; ++j) {
    const uint8_t* row[4];
    for (int k = 0; k < 4; ++k) row[k] = ownRowPtr(pics[k], srcStep, 2 * j);
    const uint8_t* cur = row[1 + later];
    const uint8_t* prev = row[later];
    uint8_t* d = ownRowPtr(pDst, dstStep, 2 * j);
    ownDeintRowRun(
        d, 0, width,
        [&](int32_t x0, int32_t x1) { ownDeintMotionRange(row, srcStep, later, d, x0, x1, threshold, repairStill); },
        [&](int32_t x) {
          const __m128i a = ownLoad16(cur + x), b = ownLoad16(prev + x);
          const __m128i c = ownLoad16(ownRowPtr(cur, srcStep, -1) + x), dn = ownLoad16(ownRowPtr(cur, srcStep, 1) + x);
          // One difference at the rebuilt row plus five in each neighbouring row make eleven;
          // comparing their maximum once equals testing each one.
          __m128i maxDiff = ownDeintAbsDiffU8(a, b);
          for (int dy : {1, -1}) {
            const __m128i p0 = ownLoad16(ownRowPtr(row[0], srcStep, dy) + x);
            const __m128i p1 = ownLoad16(ownRowPtr(row[1], srcStep, dy) + x);
            const __m128i p2 = ownLoad16(ownRowPtr(row[2], srcStep, dy) + x);
            const __m128i p3 = ownLoad16(ownRowPtr(row[3], srcStep, dy) + x);
            maxDiff = _mm_max_epu8(maxDiff, _mm_max_epu8(ownDeintAbsDiffU8(p1, p0), ownDeintAbsDiffU8(p1, p2)));
            maxDiff = _mm_max_epu8(maxDiff, _mm_max_epu8(ownDeintAbsDiffU8(p1, p3), ownDeintAbsDiffU8(p0, p2)));
            maxDiff = _mm_max_epu8(maxDiff, ownDeintAbsDiffU8(p2, p3));
          }
          const __m128i still = anyStill ? ownDeintLeU8(maxDiff, limit) : _mm_setzero_si128();
          // Saturating subtraction stops at 0, as the scalar model does for b <= margin.
          const __m128i lo = _mm_subs_epu8(b, ownDeintSelect(still, m30, m6));
          // The sum stops at 255, so taking off 20 caps the bound at 235: a still b of 240 gives
          // 255 - 20 = 235, and b of 100 gives 150 - 20 = 130.
          const __m128i hi = _mm_subs_epu8(_mm_adds_epu8(b, ownDeintSelect(still, m50, m26)), c20);
          // Both neighbours are below lo exactly when neither is >= lo, so the inverted OR gives
          // the strict compare.
          const __m128i below = _mm_andnot_si128(_mm_or_si128(ownDeintGeU8(c, lo), ownDeintGeU8(dn, lo)), ones);
          const __m128i above = _mm_andnot_si128(_mm_or_si128(ownDeintLeU8(c, hi), ownDeintLeU8(dn, hi)), ones);
          __m128i repair = _mm_or_si128(below, above);
          // Clears still lanes from the mask so that they keep b.
          if (!repairStill) repair = _mm_andnot_si128(still, repair);
          // The byte average rounds up like ownDeintAvg.
          return ownDeintSelect(repair, _mm_avg_epu8(c, dn), b);
        });
  }
}
