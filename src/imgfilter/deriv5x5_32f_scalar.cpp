// Scalar twins of the 5x5 derivative passes: every element from the model
// of deriv5x5_32f_model.h at its position class.
#include "imgfilter/deriv5x5_32f.h"
#include "imgfilter/deriv5x5_32f_model.h"

namespace {

// Position depends on the whole count: with count 13, elements 0 to 7 belong to the eight-block, 8
// to 11 to the four-block and 12 to the tail. Splitting a row into several calls can therefore
// change the rounding of the smoothing sums.
template <class F>
void srcRowScalar(const float* pSrc, float* pRing, int32_t count, F value) {
  for (int32_t i = 0; i < count; ++i)
    pRing[i] = value(ownPosOf32f(i, count), ownLd32f(pSrc + i), ownLd32f(pSrc + i + 1), ownLd32f(pSrc + i + 2),
                     ownLd32f(pSrc + i + 3), ownLd32f(pSrc + i + 4));
}

template <ownSmoothRowPath32f Path>
void smoothRow(const float* pSrc, float* pRing, int32_t count) {
  srcRowScalar(pSrc, pRing, count, [](ownPos32f pos, float b0, float b1, float b2, float b3, float b4) {
    return ownSmooth5x5RowValue<Path>(pos, b0, b1, b2, b3, b4);
  });
}

template <bool DstAligned>
void smoothColumn(const float* r0, const float* r1, const float* r2, const float* r3, const float* r4, float* pDst,
                  int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    ownSt32f(pDst + i, ownSmooth5x5ColumnValue<DstAligned>(ownPosOf32f(i, count), r0[i], r1[i], r2[i], r3[i], r4[i]));
}

}  // namespace

// Left minus right: samples 0 1 2 3 4 give (-2 + -2) + (0 - 4) = -8. The position is ignored
// because this formula has a single grouping.
void ownqxviDiff5x5Row_32f_C1_scalar(const float* pSrc, float* pRing, int32_t count) {
  srcRowScalar(pSrc, pRing, count, [](ownPos32f, float b0, float b1, float, float b3, float b4) {
    return ownDiff5x5(b0, b1, b3, b4);
  });
}

void ownqxviSecondDeriv5x5Row_32f_C1_scalar(const float* pSrc, float* pRing, int32_t count) {
  srcRowScalar(pSrc, pRing, count, [](ownPos32f, float b0, float, float b2, float, float b4) {
    return ownSecondDeriv5x5(b0, b2, b4);
  });
}

void ownqxviSmooth5x5Row_32f_C1_scalar(const float* pSrc, float* pRing, int32_t count) {
  // The class comes from the address of the row's first sample and holds for the whole row; it is
  // not recomputed per element.
  switch (ownSmoothRowPathOf32f(pSrc)) {
    case ownSmoothRowPath32f::At0or12: return smoothRow<ownSmoothRowPath32f::At0or12>(pSrc, pRing, count);
    case ownSmoothRowPath32f::At8: return smoothRow<ownSmoothRowPath32f::At8>(pSrc, pRing, count);
    case ownSmoothRowPath32f::Other: return smoothRow<ownSmoothRowPath32f::Other>(pSrc, pRing, count);
  }
}

void ownqxviSmooth5x5Column_32f_scalar(const float* r0, const float* r1, const float* r2, const float* r3,
                                       const float* r4, float* pDst, int32_t count) {
  // Alignment only selects the grouping here, since ownSt32f stores through memcpy at any address.
  if (ownIsAligned16(pDst))
    smoothColumn<true>(r0, r1, r2, r3, r4, pDst, count);
  else
    smoothColumn<false>(r0, r1, r2, r3, r4, pDst, count);
}

// Rows are passed bottom first, so the result is bottom minus top: rows holding 0, 1, 3, 4 give (2
// + 2) + (4 - 0) = 8, the opposite sign to the row pass.
void ownqxviDeriv5x5Column_32f_scalar(const float* r0, const float* r1, const float*, const float* r3,
                                      const float* r4, float* pDst, int32_t count) {
  for (int32_t i = 0; i < count; ++i) ownSt32f(pDst + i, ownDiff5x5(r4[i], r3[i], r1[i], r0[i]));
}

// r1 and r3 have zero weight and are never read.
void ownqxviSecondDeriv5x5Column_32f_scalar(const float* r0, const float*, const float* r2, const float*,
                                            const float* r4, float* pDst, int32_t count) {
  for (int32_t i = 0; i < count; ++i) ownSt32f(pDst + i, ownSecondDeriv5x5(r0[i], r2[i], r4[i]));
}
