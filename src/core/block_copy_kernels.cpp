// Copy kernels: full- and half-sample copies of 8- and 16-wide blocks and
// their dispatch tables.
#include "core/block_copy.h"

#include "core/block_simd.h"

namespace {

template <int W, int H, int Pos, int R, bool AlignedSrc, bool AlignedDst>
QXV_INLINE void copyRows(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
  OwnHpelRows<W, Pos, R, AlignedSrc> pred(pSrc, srcStep);
  for (int y = 0; y < H; ++y) ownStoreRow<W, AlignedDst>(ownRowPtr(pDst, dstStep, y), pred.row(y));
}

// 16-wide blocks store aligned rows when the destination allows it; the
// full-sample copy also loads aligned rows when the source does too.
template <int W, int H, int Pos, int R>
QXV_INLINE void copyHP(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
  if constexpr (W == 16) {
    if (ownRowsAligned16(pDst, dstStep)) {
      if constexpr (Pos == 0)
        if (ownRowsAligned16(pSrc, srcStep)) return copyRows<W, H, Pos, R, true, true>(pSrc, srcStep, pDst, dstStep);
      return copyRows<W, H, Pos, R, false, true>(pSrc, srcStep, pDst, dstStep);
    }
  }
  copyRows<W, H, Pos, R, false, false>(pSrc, srcStep, pDst, dstStep);
}

}  // namespace

#define OWN_COPY_KERNEL(name, Pos, R, W, H)                                             \
  void name(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {     \
    copyHP<W, H, Pos, R>(pSrc, srcStep, pDst, dstStep);                                 \
  }
#define OWN_COPY_SIZE(size, W, H)                                                                            \
  OWN_HPEL_KERNELS(OWN_COPY_KERNEL, ownqxviCopy##size##_8u, ownqxviCopy##size, _8u, W, H)                    \
  ownqxviCopyKernel* const CopyHPTable_##size[8] = OWN_HPEL_TABLE(ownqxviCopy##size##_8u, ownqxviCopy##size, _8u);

OWN_COPY_SIZE(16x16, 16, 16)
OWN_COPY_SIZE(16x8, 16, 8)
OWN_COPY_SIZE(8x4, 8, 4)
OWN_COPY_SIZE(8x8, 8, 8)
