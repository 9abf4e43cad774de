// SSSE3 row kernels of the field deinterlacers.
#include <tmmintrin.h>

#include "core/common.h"
#include "core/simd.h"
#include "postproc/deinterlace.h"
#include "postproc/deinterlace_model.h"
#include "postproc/deinterlace_simd.h"

// Rebuilds rows with SSSE3, 16 samples per step, while the scalar range functions fill the columns
// before and after the blocks. ownDeintRowRun picks the split from the alignment of the
// destination row, so each block lambda must give the same bytes as its scalar partner, or the
// output would depend on the buffer address. The edge and triangle kernels walk consecutive rows;
// the median kernel walks every second row. Neighbouring source rows are read without checks, so
// the caller must make them readable.
void ownqxviDeinterlaceEdgeRows_8u(const uint8_t* pUpper, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                   int32_t width, int32_t rows, int32_t edgeFromLower) {
  ownDeintForEdgeRows(pUpper, srcStep, pDst, dstStep, width, rows, edgeFromLower,
                      [&](const uint8_t* u, const uint8_t* l, uint8_t* d) {
                        // A block at column x reads columns x - 1..x + 16, and only columns
                        // 1..width - 2 are averaged. Width 17 leaves 15 such columns, too few for
                        // one block; width 18 leaves exactly 16.
                        if (width < 18) {
                          ownDeintEdgeRange(u, l, d, 1, width - 1);
                          return;
                        }
                        ownDeintRowRun(
                            d, 1, width - 1, [&](int32_t a, int32_t b) { ownDeintEdgeRange(u, l, d, a, b); },
                            [&](int32_t x) { return ownDeintEdge16(u + x, l + x); });
                      });
}

// Weighs the rows above and below by sideWeight and the row itself by centreWeight, then drops 8
// bits. Weights 64 and 128 on samples 10, 20, 30 give (40 * 64 + 20 * 128) >> 8 = 20. Rows -1 and
// `rows` of pSrc are read too; rows <= 0 writes nothing.
void ownqxviDeinterlaceTriangleRows_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                       int32_t width, int32_t rows, uint32_t sideWeight, uint32_t centreWeight) {
  const __m128i zero = _mm_setzero_si128();
  // The products keep only their low 16 bits, so 2 * sideWeight + centreWeight must not exceed
  // 256: a total of 258 could reach 65790 and wrap.
  const __m128i ws = _mm_set1_epi16(static_cast<int16_t>(sideWeight));
  const __m128i wc = _mm_set1_epi16(static_cast<int16_t>(centreWeight));
  for (int32_t j = 0; j < rows; ++j) {
    const uint8_t* a = ownRowPtr(pSrc, srcStep, j - 1);
    const uint8_t* b = ownRowPtr(pSrc, srcStep, j);
    const uint8_t* c = ownRowPtr(pSrc, srcStep, j + 1);
    uint8_t* d = ownRowPtr(pDst, dstStep, j);
    ownDeintRowRun(
        d, 0, width, [&](int32_t x0, int32_t x1) { ownDeintTriangleRange(a, b, c, d, x0, x1, sideWeight, centreWeight); },
        [&](int32_t x) {
          const __m128i va = ownLoad16(a + x), vb = ownLoad16(b + x), vc = ownLoad16(c + x);
          // Sums at most 65280: unsigned 16-bit lanes, logical shift.
          const __m128i lo = _mm_add_epi16(
              _mm_mullo_epi16(_mm_add_epi16(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vc, zero)), ws),
              _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), wc));
          const __m128i hi = _mm_add_epi16(
              _mm_mullo_epi16(_mm_add_epi16(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vc, zero)), ws),
              _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), wc));
          // Each shifted lane is at most 255, so the pack never clamps, and packing lo before hi
          // restores the column order.
          return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
        });
  }
}

// Replaces a sample by the median of itself and its vertical neighbours unless it lies close to
// that median. For 10, 50, 20 the median is 20 and the difference 30: threshold 31 keeps 50,
// threshold 30 writes 20. Only rows 0, 2, 4... counted from pDst are written.
void ownqxviDeinterlaceMedianRows_8u(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     int32_t width, int32_t rows, int32_t threshold) {
  // Kept where |m - v| <= t - 1 for t = threshold clamped to 1..256; never
  // kept for threshold <= 0.
  const bool neverKeep = threshold <= 0;
  // Turns the strict signed compare into an unsigned byte compare with <=. The clamp comes first
  // because threshold 257 would otherwise wrap to limit 0 instead of keeping every sample.
  const __m128i limit = _mm_set1_epi8(static_cast<char>(static_cast<uint8_t>(
      (threshold > 256 ? 256 : (threshold < 1 ? 1 : threshold)) - 1)));
  for (int32_t j = 0; j < rows; ++j) {
    const uint8_t* v = ownRowPtr(pSrc, srcStep, 2 * j);
    const uint8_t* a = ownRowPtr(v, srcStep, -1);
    const uint8_t* c = ownRowPtr(v, srcStep, 1);
    uint8_t* d = ownRowPtr(pDst, dstStep, 2 * j);
    ownDeintRowRun(
        d, 0, width, [&](int32_t x0, int32_t x1) { ownDeintMedianRange(a, v, c, d, x0, x1, threshold); },
        [&](int32_t x) {
          const __m128i vv = ownLoad16(v + x);
          const __m128i m = ownDeintMedian16(ownLoad16(a + x), vv, ownLoad16(c + x));
          // Limit 0 would keep only lanes where the median equals v, which is the same byte, so
          // this return skips work without changing the result.
          if (neverKeep) return m;
          return ownDeintSelect(ownDeintLeU8(ownDeintAbsDiffU8(m, vv), limit), vv, m);
        });
  }
}
