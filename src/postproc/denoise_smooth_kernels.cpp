// Smoothing denoise kernels: the SSSE3 edge mask, the plane pass and the
// reciprocal table.
#include <tmmintrin.h>

#include "core/simd.h"
#include "postproc/denoise_smooth.h"
#include "postproc/denoise_smooth_model.h"

const uint16_t SmoothReciprocalTable[10] = {1, 65535, 32768, 21845, 16384, 13107, 10923, 9362, 8192, 7282};

namespace {

QXV_INLINE __m128i absDiff(__m128i a, __m128i b) { return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)); }

}  // namespace

// 16 flags per vector: d >= T is subs(T, d) == 0 for T <= 255; T > 255
// marks nothing.
void ownqxviSmoothEdgeMask_8u(const uint8_t* image, uint8_t* flags, int32_t rows, int32_t cols, int32_t step,
                              uint32_t threshold) {
  if (threshold > 255) {
    ownSmoothEdgeMaskModel(image, flags, rows, cols, step, threshold);
    return;
  }
  const __m128i t = _mm_set1_epi8(static_cast<char>(threshold));
  for (int32_t i = 0; i < rows; ++i) {
    const uint8_t* a = ownRowPtr(image, step, i);
    const uint8_t* b = ownRowPtr(image, step, i + 1);
    uint8_t* f = ownRowPtr(flags, step, i);
    int32_t j = 0;
    for (; j + 16 <= cols; j += 16) {
      const __m128i d = _mm_max_epu8(absDiff(ownLoad16(a + j), ownLoad16(b + j + 1)),
                                     absDiff(ownLoad16(a + j + 1), ownLoad16(b + j)));
      ownStore16(f + j, _mm_cmpeq_epi8(_mm_subs_epu8(t, d), _mm_setzero_si128()));
    }
    for (; j < cols; ++j) f[j] = ownSmoothEdgeFlag(a + j, b + j, threshold);
  }
}

namespace {

// 16 samples of one row from x on: the masked sums and counts of the 3x3
// neighbourhoods, (sum x R[count]) >> 16 as an unsigned high product, and
// the source sample where the centre is an edge.
QXV_INLINE void plane16(const uint8_t* s, int32_t srcStep, const uint8_t* f, int32_t flagStep, uint8_t* d) {
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
  __m128i sumLo = zero, sumHi = zero, count = zero;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const __m128i keep = _mm_cmpeq_epi8(ownLoad16(f + static_cast<ptrdiff_t>(dy) * flagStep + dx), zero);
      const __m128i v = _mm_and_si128(ownLoad16(s + static_cast<ptrdiff_t>(dy) * srcStep + dx), keep);
      sumLo = _mm_add_epi16(sumLo, _mm_unpacklo_epi8(v, zero));
      sumHi = _mm_add_epi16(sumHi, _mm_unpackhi_epi8(v, zero));
      count = _mm_add_epi8(count, _mm_and_si128(keep, one));
    }
  // SmoothReciprocalTable by count (0..9), low and high bytes.
  const __m128i rLo = _mm_setr_epi8(1, -1, 0, 85, 0, 51, -85, -110, 0, 114, 0, 0, 0, 0, 0, 0);
  const __m128i rHi = _mm_setr_epi8(0, -1, -128, 85, 64, 51, 42, 36, 32, 28, 0, 0, 0, 0, 0, 0);
  const __m128i lo = _mm_shuffle_epi8(rLo, count), hi = _mm_shuffle_epi8(rHi, count);
  const __m128i m0 = _mm_mulhi_epu16(sumLo, _mm_unpacklo_epi8(lo, hi));
  const __m128i m1 = _mm_mulhi_epu16(sumHi, _mm_unpackhi_epi8(lo, hi));
  const __m128i mean = _mm_packus_epi16(m0, m1);
  const __m128i edge = _mm_cmpeq_epi8(_mm_cmpeq_epi8(ownLoad16(f), zero), zero);
  ownStore16(d, _mm_or_si128(_mm_and_si128(edge, ownLoad16(s)), _mm_andnot_si128(edge, mean)));
}

}  // namespace

// Border rows and columns as the model copies them; the inner samples 16 at
// a time (the last vector of a row moved back to end at the row's end),
// rows shorter than 16 by the model.
void ownqxviSmoothPlane_8u(const uint8_t* pSrc, const uint8_t* pFlags, uint8_t* pDst, qxvRegionSize size,
                           int32_t srcStep, int32_t dstStep, uint32_t borderFlags) {
  const int32_t x0 = (borderFlags & ownSmoothLeft) ? 1 : 0, x1 = size.width - ((borderFlags & ownSmoothRight) ? 1 : 0);
  const int32_t y0 = (borderFlags & ownSmoothTop) ? 1 : 0, y1 = size.height - ((borderFlags & ownSmoothBottom) ? 1 : 0);
  const int32_t inner = x1 - x0, fs = size.width + 3;
  if (inner < 16 || y1 <= y0) {
    ownSmoothPlaneModel(pSrc, pFlags, pDst, size, srcStep, dstStep, borderFlags, SmoothReciprocalTable);
    return;
  }
  // The border copies alone: the model over no inner sample.
  ownSmoothPlaneModel(pSrc, pFlags, pDst, {size.width, size.height}, srcStep, dstStep, borderFlags,
                      SmoothReciprocalTable, /*inner=*/false);
  for (int32_t y = y0; y < y1; ++y) {
    const uint8_t* s = ownRowPtr(pSrc, srcStep, y);
    const uint8_t* f = pFlags + static_cast<ptrdiff_t>(y) * fs;
    uint8_t* d = ownRowPtr(pDst, dstStep, y);
    int32_t x = x0;
    for (; x + 16 <= x1; x += 16) plane16(s + x, srcStep, f + x, fs, d + x);
    if (x < x1) plane16(s + x1 - 16, srcStep, f + x1 - 16, fs, d + x1 - 16);
  }
}
