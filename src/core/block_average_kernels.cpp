// Average kernels: in-place and interpolated averages of 8- and 16-wide
// blocks and their dispatch tables, and the three-block averages.
#include "core/block_average.h"

#include "core/block_simd.h"

namespace {

// In place: each destination row is loaded, averaged with the prediction
// row and stored back.
template <int W, int H, int Pos, int R>
QXV_INLINE void interpolateAverage(const uint8_t* pSrc, int32_t srcStep, uint8_t* pSrcDst, int32_t srcDstStep) {
  // The alignment of source and destination reaches the lambda as two type tags, so the row loop
  // is compiled separately for each combination it is called with, and no test is made per row.
  ownHpelAlignedPath<W, Pos>(pSrc, srcStep, pSrcDst, srcDstStep, [&](auto alignedSrc, auto alignedDst) {
    constexpr bool kAlignedDst = decltype(alignedDst)::value;
    // One row reader serves the whole block and is asked for rows in ascending order; keep that
    // order when changing the loop.
    OwnHpelRows<W, Pos, R, decltype(alignedSrc)::value> pred(pSrc, srcStep);
    for (int y = 0; y < H; ++y) {
      uint8_t* d = ownRowPtr(pSrcDst, srcDstStep, y);
      // _mm_avg_epu8 forms (a + b + 1) >> 1 without losing the carry, so 255 and 254 give 255. The
      // destination row has to be loaded before the store replaces it.
      ownStoreRow<W, kAlignedDst>(d, _mm_avg_epu8(pred.row(y), ownLoadRow<W, kAlignedDst>(d)));
    }
  });
}

// One Aligned flag governs both loads and the store, so it may be true only when the rows of all
// three blocks are 16-byte aligned.
template <int W, int H, bool Aligned>
QXV_INLINE void average3Rows(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                             uint8_t* pDst, int32_t dstStep) {
  for (int y = 0; y < H; ++y)
    ownStoreRow<W, Aligned>(ownRowPtr(pDst, dstStep, y),
                            _mm_avg_epu8(ownLoadRow<W, Aligned>(ownRowPtr(pSrc1, src1Step, y)),
                                         ownLoadRow<W, Aligned>(ownRowPtr(pSrc2, src2Step, y))));
}

}  // namespace

// Expands to the seven kernels of one size; the pasted names must match those declared and
// tabulated in block_average.h.
#define OWN_AVERAGE_SIZE(size, W, H)                                                                             \
  OWN_HPEL_KERNELS(OWN_DEFINE_HPEL_KERNEL, ownqxviAverage##size##_8u_C1IR, ownqxviInterpolateAverage##size, _8u, \
                   interpolateAverage, W, H)

OWN_AVERAGE_SIZE(16x16, 16, 16)
OWN_AVERAGE_SIZE(16x8, 16, 8)
OWN_AVERAGE_SIZE(8x4, 8, 4)
OWN_AVERAGE_SIZE(8x8, 8, 8)

void ownqxviAverage8x8_8u_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                              uint8_t* pDst, int32_t dstStep) {
  average3Rows<8, 8, false>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}

void ownqxviAverage16x16_8u_C1R(const uint8_t* pSrc1, int32_t src1Step, const uint8_t* pSrc2, int32_t src2Step,
                                uint8_t* pDst, int32_t dstStep) {
  // The steps are tested along with the pointers because every row must be aligned: with an
  // aligned start and a step of 24, row 1 already lies 8 bytes off a 16-byte boundary.
  if (ownRowsAligned16(pSrc1, src1Step) && ownRowsAligned16(pSrc2, src2Step) && ownRowsAligned16(pDst, dstStep))
    average3Rows<16, 16, true>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  else
    average3Rows<16, 16, false>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
}
