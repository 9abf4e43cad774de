// Copy kernels: full- and half-sample copies of 8- and 16-wide blocks (their
// dispatch tables are constants of block_copy.h).
#include "core/block_copy.h"

#include "core/block_simd.h"

namespace {

template <int W, int H, int Pos, int R>
QXV_INLINE void copyHP(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
  ownHpelAlignedPath<W, Pos>(pSrc, srcStep, pDst, dstStep, [&](auto alignedSrc, auto alignedDst) {
    OwnHpelRows<W, Pos, R, decltype(alignedSrc)::value> pred(pSrc, srcStep);
    for (int y = 0; y < H; ++y) ownStoreRow<W, decltype(alignedDst)::value>(ownRowPtr(pDst, dstStep, y), pred.row(y));
  });
}

}  // namespace

#define OWN_COPY_SIZE(size, W, H) \
  OWN_HPEL_KERNELS(OWN_DEFINE_HPEL_KERNEL, ownqxviCopy##size##_8u, ownqxviCopy##size, _8u, copyHP, W, H)

OWN_COPY_SIZE(16x16, 16, 16)
OWN_COPY_SIZE(16x8, 16, 8)
OWN_COPY_SIZE(8x4, 8, 4)
OWN_COPY_SIZE(8x8, 8, 8)
