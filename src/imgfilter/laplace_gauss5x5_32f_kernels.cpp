// SSSE3 kernels of the 5x5 Laplace and Gauss passes. Row kernels: one group
// of four elements per step from five unaligned source loads (one pixel for
// C4), aligned stores to the three ring rows; C1 and C3 finish a partial
// group from partial loads (missing lanes +0.0) and store it whole. Column
// kernels: eight elements per step, then four, then a last group computed
// from whole aligned ring groups of which only the valid elements are
// stored; the destination store follows its alignment, tested once.
#include "imgfilter/laplace_gauss5x5_32f.h"
#include "imgfilter/laplace_gauss5x5_32f_model.h"

namespace {

// Feeds the five taps of four neighbouring elements to values and stores the three results in the
// ring rows. A group is four elements in each layout, so for N = 3 it straddles pixels; that works
// because the formula is the same for each channel.
template <int N, class F>
QXV_INLINE void row3(const float* pSrc, float* pOut0, float* pOut1, float* pOut2, int32_t count, F values) {
  auto put = [&](int32_t i, __m128 a, __m128 b, __m128 c, __m128 d, __m128 e) {
    __m128 o0, o1, o2;
    values(a, b, c, d, e, o0, o1, o2);
    // These stores need 16-byte aligned ring rows; i advances in fours, which keeps that
    // alignment.
    _mm_store_ps(pOut0 + i, o0);
    _mm_store_ps(pOut1 + i, o1);
    _mm_store_ps(pOut2 + i, o2);
  };
  auto group = [&](int32_t i) {
    const float* s = pSrc + i;
    put(i, _mm_loadu_ps(s), _mm_loadu_ps(s + N), _mm_loadu_ps(s + 2 * N), _mm_loadu_ps(s + 3 * N),
        _mm_loadu_ps(s + 4 * N));
  };
  int32_t i = 0;
  if constexpr (N == 4) {
    // The body runs before the test, so a count of 0 still reads and writes one pixel.
    do {
      group(i);
      i += 4;
    } while (i < count);
  } else {
    // A count of 10 runs groups at 0 and 4 and leaves two elements; a count of 0 or below skips
    // both this loop and the tail.
    for (; count - i >= 4; i += 4) group(i);
    // Partial loads keep reads inside the source: for N = 3 and count 6, the last tap reads
    // elements 16 and 17, and 17 is count + 4N - 1. The store is still a whole group, so the ring
    // rows need room for count rounded up to a multiple of 4.
    if (const int32_t r = count - i; r > 0) {
      const float* s = pSrc + i;
      put(i, ownLoadPartial32f(s, r), ownLoadPartial32f(s + N, r), ownLoadPartial32f(s + 2 * N, r),
          ownLoadPartial32f(s + 3 * N, r), ownLoadPartial32f(s + 4 * N, r));
    }
  }
}

// N sets both the tap spacing and the grouping of the Laplace weights. The lambda takes its
// arguments by reference, which is how the results get back to row3.
template <int N>
void laplaceRow(const float* pSrc, float* pOut0, float* pOut1, float* pOut2, int32_t count) {
  row3<N>(pSrc, pOut0, pOut1, pOut2, count,
          [](auto&... v) { ownLaplace5x5RowValues<N>(v...); });
}

// Here N sets only the tap spacing, since the Gauss grouping is the same in each layout.
template <int N>
void gaussRow(const float* pSrc, float* pOut0, float* pOut1, float* pOut2, int32_t count) {
  row3<N>(pSrc, pOut0, pOut1, pOut2, count,
          [](auto&... v) { ownGauss5x5RowValues(v...); });
}

// The body of ringSum for one destination alignment, fixed at compile time so that no store has to
// test it.
template <bool Gauss, bool KeepAlpha, bool DstAligned>
QXV_INLINE void ringSumBody(const float* r0, const float* r1, const float* r2, const float* r3, const float* r4,
                            float* pDst, int32_t count) {
  auto value = [&](int32_t i) {
    // Whole aligned groups are loaded even for the tail, so the rings must be readable to the end
    // of the last group.
    const __m128 s = ownRing5Sum32f(_mm_load_ps(r0 + i), _mm_load_ps(r1 + i), _mm_load_ps(r2 + i),
                                    _mm_load_ps(r3 + i), _mm_load_ps(r4 + i));
    // Scaling follows the full sum. For samples of 1 the ring values are 30, 128 and 255, and 30 +
    // 128 + 255 + 128 + 30 = 571, which scales to about 1.
    return Gauss ? s * kOwnGauss5x5Scale : s;
  };
  auto store = [&](int32_t i) {
    __m128 v = value(i);
    // The old destination pixel must be read before the store so that its fourth element can be
    // merged back.
    if constexpr (KeepAlpha) v = ownKeepAlpha32f(v, _mm_loadu_ps(pDst + i));
    ownStore32f<DstAligned>(pDst + i, v);
  };
  int32_t i = 0;
  for (; count - i >= 8; i += 8) {
    store(i);
    store(i + 4);
  }
  // A count of 15 takes one step of eight, this group of four, then a tail of three.
  if (count - i >= 4) {
    store(i);
    i += 4;
  }
  // With KeepAlpha the count is a multiple of 4, so nothing remains here.
  if (!KeepAlpha && count - i > 0) ownStorePartial32f(pDst + i, value(i), count - i);
}

// One test is enough: the body moves pDst in steps of 16 bytes, so its alignment never changes
// along the row.
template <bool Gauss, bool KeepAlpha>
void ringSum(const float* r0, const float* r1, const float* r2, const float* r3, const float* r4, float* pDst,
             int32_t count) {
  if (ownIsAligned16(pDst))
    ringSumBody<Gauss, KeepAlpha, true>(r0, r1, r2, r3, r4, pDst, count);
  else
    ringSumBody<Gauss, KeepAlpha, false>(r0, r1, r2, r3, r4, pDst, count);
}

}  // namespace

void ownqxviLaplace5x5Row_32f_C1(const float* s, float* o0, float* o1, float* o2, int32_t n) { laplaceRow<1>(s, o0, o1, o2, n); }
void ownqxviLaplace5x5Row_32f_C3(const float* s, float* o0, float* o1, float* o2, int32_t n) { laplaceRow<3>(s, o0, o1, o2, n); }
void ownqxviLaplace5x5Row_32f_C4(const float* s, float* o0, float* o1, float* o2, int32_t n) { laplaceRow<4>(s, o0, o1, o2, n); }
void ownqxviGauss5x5Row_32f_C1(const float* s, float* o0, float* o1, float* o2, int32_t n) { gaussRow<1>(s, o0, o1, o2, n); }
void ownqxviGauss5x5Row_32f_C3(const float* s, float* o0, float* o1, float* o2, int32_t n) { gaussRow<3>(s, o0, o1, o2, n); }
void ownqxviGauss5x5Row_32f_C4(const float* s, float* o0, float* o1, float* o2, int32_t n) { gaussRow<4>(s, o0, o1, o2, n); }

void ownqxviLaplace5x5Column_32f(const float* r0, const float* r1, const float* r2, const float* r3,
                                 const float* r4, float* d, int32_t n) { ringSum<false, false>(r0, r1, r2, r3, r4, d, n); }
void ownqxviLaplace5x5Column_32f_AC4(const float* r0, const float* r1, const float* r2, const float* r3,
                                     const float* r4, float* d, int32_t n) { ringSum<false, true>(r0, r1, r2, r3, r4, d, n); }
void ownqxviGauss5x5Column_32f(const float* r0, const float* r1, const float* r2, const float* r3,
                               const float* r4, float* d, int32_t n) { ringSum<true, false>(r0, r1, r2, r3, r4, d, n); }
void ownqxviGauss5x5Column_32f_AC4(const float* r0, const float* r1, const float* r2, const float* r3,
                                   const float* r4, float* d, int32_t n) { ringSum<true, true>(r0, r1, r2, r3, r4, d, n); }
