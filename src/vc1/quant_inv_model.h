// The scalar model of VC-1 inverse quantisation with its non-zero extent
// (contract in quant_inv.h).
#pragma once

#include <cstdint>

#include "core/common.h"
#include "vc1/quant_inv.h"

// One coefficient: low16(x * q) (+ sign(x) * h for the non-uniform rule).
template <bool kNonuniform>
QXV_INLINE int16_t ownQuantInvCoeff(int16_t x, int16_t q, int16_t h) {
  const int16_t y = ownMulWrap16(x, q);
  // Zero has no sign and so gets no half step, which keeps it zero. With q = 5 and h = 2, x = -3
  // gives -15 - 2 = -17.
  if (!kNonuniform || x == 0) return y;
  return ownWrap16(int32_t(y) + (x > 0 ? h : -int32_t(h)));
}

template <int kW, int kH, bool kNonuniform, bool kIntra>
void ownQuantInvModel(const int16_t* pSrc, int32_t srcStep, int16_t* pDst, int32_t dstStep, int32_t doubleQuant,
                      qxvRegionSize* pDstSizeNZ) {
  const int16_t q = ownWrap16(doubleQuant);
  const int16_t h = static_cast<int16_t>(q >> 1);
  // Saved up front because the loop overwrites it when source and destination are the same block.
  const int16_t dc = pSrc[0];
  unsigned nonZeroCols = 0, nonZeroRows = 0;
  for (int i = 0; i < kH; ++i) {
    const int16_t* s = ownRowPtr(pSrc, srcStep, i);
    int16_t* d = ownRowPtr(pDst, dstStep, i);
    for (int j = 0; j < kW; ++j) {
      const int16_t y = ownQuantInvCoeff<kNonuniform>(s[j], q, h);
      d[j] = y;
      // Judges the converted value, so column 0 may count as empty even if the DC restored below
      // is non-zero.
      if (y != 0) nonZeroCols |= 1u << j, nonZeroRows |= 1u << i;
    }
  }
  if (kIntra) {
    pDst[0] = dc;
    nonZeroRows |= 1u;
  }
  int width = 0, height = 0;
  // The last set bit wins: columns 0 and 2 give mask 101 and width 3, despite the gap; an empty
  // mask leaves 0.
  for (int j = 0; j < kW; ++j)
    if (nonZeroCols >> j & 1) width = j + 1;
  for (int i = 0; i < kH; ++i)
    if (nonZeroRows >> i & 1) height = i + 1;
  pDstSizeNZ->width = width;
  pDstSizeNZ->height = height;
}
