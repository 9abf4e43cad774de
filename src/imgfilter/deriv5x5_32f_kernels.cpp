// SSSE3 kernels of the 5x5 derivative passes: four elements per vector,
// eight-blocks then one four-block, the tail one element at a time through
// the same model. Source rows are read with unaligned loads (exactly the
// documented elements); ring rows are stored and loaded aligned; the
// destination store follows its alignment, tested once.
#include "imgfilter/deriv5x5_32f.h"
#include "imgfilter/deriv5x5_32f_model.h"

namespace {

// value(pos, b0..b4) over source taps pSrc[i + k].
template <class F>
QXV_INLINE void srcRow(const float* pSrc, float* pRing, int32_t count, F value) {
  ownWalk32f(
      count,
      [&](int32_t i, auto pos) {
        const float* s = pSrc + i;
        _mm_store_ps(pRing + i, value(pos, _mm_loadu_ps(s), _mm_loadu_ps(s + 1), _mm_loadu_ps(s + 2),
                                      _mm_loadu_ps(s + 3), _mm_loadu_ps(s + 4)));
      },
      [&](int32_t i) {
        const float* s = pSrc + i;
        pRing[i] = value(ownPos32f::Tail, ownLd32f(s), ownLd32f(s + 1), ownLd32f(s + 2), ownLd32f(s + 3),
                         ownLd32f(s + 4));
      });
}

// value(pos, r0..r4) over element i of each ring row.
template <bool DstAligned, class F>
QXV_INLINE void ringCol(const float* r0, const float* r1, const float* r2, const float* r3, const float* r4,
                        float* pDst, int32_t count, F value) {
  ownWalk32f(
      count,
      [&](int32_t i, auto pos) {
        ownStore32f<DstAligned>(pDst + i, value(pos, _mm_load_ps(r0 + i), _mm_load_ps(r1 + i), _mm_load_ps(r2 + i),
                                                _mm_load_ps(r3 + i), _mm_load_ps(r4 + i)));
      },
      [&](int32_t i) { ownSt32f(pDst + i, value(ownPos32f::Tail, r0[i], r1[i], r2[i], r3[i], r4[i])); });
}

template <class F>
QXV_INLINE void ringColByDst(const float* r0, const float* r1, const float* r2, const float* r3, const float* r4,
                             float* pDst, int32_t count, F value) {
  if (ownIsAligned16(pDst))
    ringCol<true>(r0, r1, r2, r3, r4, pDst, count, value);
  else
    ringCol<false>(r0, r1, r2, r3, r4, pDst, count, value);
}

template <ownSmoothRowPath32f Path>
void smoothRow(const float* pSrc, float* pRing, int32_t count) {
  srcRow(pSrc, pRing, count,
         [](ownPos32f pos, auto b0, auto b1, auto b2, auto b3, auto b4) {
           return ownSmooth5x5RowValue<Path>(pos, b0, b1, b2, b3, b4);
         });
}

}  // namespace

void ownqxviDiff5x5Row_32f_C1(const float* pSrc, float* pRing, int32_t count) {
  srcRow(pSrc, pRing, count, [](ownPos32f, auto b0, auto b1, auto, auto b3, auto b4) { return ownDiff5x5(b0, b1, b3, b4); });
}

void ownqxviSecondDeriv5x5Row_32f_C1(const float* pSrc, float* pRing, int32_t count) {
  srcRow(pSrc, pRing, count, [](ownPos32f, auto b0, auto, auto b2, auto, auto b4) { return ownSecondDeriv5x5(b0, b2, b4); });
}

void ownqxviSmooth5x5Row_32f_C1(const float* pSrc, float* pRing, int32_t count) {
  switch (ownSmoothRowPathOf32f(pSrc)) {
    case ownSmoothRowPath32f::At0or12: return smoothRow<ownSmoothRowPath32f::At0or12>(pSrc, pRing, count);
    case ownSmoothRowPath32f::At8: return smoothRow<ownSmoothRowPath32f::At8>(pSrc, pRing, count);
    case ownSmoothRowPath32f::Other: return smoothRow<ownSmoothRowPath32f::Other>(pSrc, pRing, count);
  }
}

void ownqxviSmooth5x5Column_32f(const float* r0, const float* r1, const float* r2, const float* r3, const float* r4,
                                float* pDst, int32_t count) {
  if (ownIsAligned16(pDst))
    ringCol<true>(r0, r1, r2, r3, r4, pDst, count, [](ownPos32f pos, auto a, auto b, auto c, auto d, auto e) {
      return ownSmooth5x5ColumnValue<true>(pos, a, b, c, d, e);
    });
  else
    ringCol<false>(r0, r1, r2, r3, r4, pDst, count, [](ownPos32f pos, auto a, auto b, auto c, auto d, auto e) {
      return ownSmooth5x5ColumnValue<false>(pos, a, b, c, d, e);
    });
}

// The rows a kernel does not use are replaced by one it uses, so that they
// are never touched.
void ownqxviDeriv5x5Column_32f(const float* r0, const float* r1, const float*, const float* r3, const float* r4,
                               float* pDst, int32_t count) {
  ringColByDst(r0, r1, r1, r3, r4, pDst, count,
               [](ownPos32f, auto a, auto b, auto, auto d, auto e) { return ownDiff5x5(e, d, b, a); });
}

void ownqxviSecondDeriv5x5Column_32f(const float* r0, const float*, const float* r2, const float*,
                                     const float* r4, float* pDst, int32_t count) {
  ringColByDst(r0, r0, r2, r0, r4, pDst, count,
               [](ownPos32f, auto a, auto, auto c, auto, auto e) { return ownSecondDeriv5x5(a, c, e); });
}
