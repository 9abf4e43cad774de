// Block differences of 8- and 16-bit samples into 16-bit differences, and
// the 8x8 difference with its sum of absolute differences. The 4x4 and the
// 16-bit 8x8 forms compute in the entry.
#include "core/block_diff.h"

#include "core/block_simd.h"
#include "qxvmd.h"

qxvStatus qxviSub4x4_8u16s_C1R(const qxv8u* pSrc1, qxv32s src1Step, const qxv8u* pSrc2, qxv32s src2Step,
                               qxv16s* pDst, qxv32s dstStep) {
  if (!pSrc1 || !pSrc2 || !pDst) return qxvStatusMissingPointer;
  for (int y = 0; y < 4; ++y)
    ownStore8(ownRowPtr(pDst, dstStep, y), ownDiffLo_8u16s(ownLoad4(ownRowPtr(pSrc1, src1Step, y)),
                                                            ownLoad4(ownRowPtr(pSrc2, src2Step, y))));
  return qxvStatusOk;
}

qxvStatus qxviSub8x8_8u16s_C1R(const qxv8u* pSrc1, qxv32s src1Step, const qxv8u* pSrc2, qxv32s src2Step,
                               qxv16s* pDst, qxv32s dstStep) {
  if (!pSrc1 || !pSrc2 || !pDst) return qxvStatusMissingPointer;
  ownqxviSub8x8_8u16s(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  return qxvStatusOk;
}

qxvStatus qxviSub16x16_8u16s_C1R(const qxv8u* pSrc1, qxv32s src1Step, const qxv8u* pSrc2, qxv32s src2Step,
                                 qxv16s* pDst, qxv32s dstStep) {
  if (!pSrc1 || !pSrc2 || !pDst) return qxvStatusMissingPointer;
  ownqxviSub16x16_8u16s(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  return qxvStatusOk;
}

// 16-bit samples: the differences wrap modulo 65536.
qxvStatus qxviSub4x4_16u16s_C1R(const qxv16u* pSrc1, qxv32s src1Step, const qxv16u* pSrc2, qxv32s src2Step,
                                qxv16s* pDst, qxv32s dstStep) {
  if (!pSrc1 || !pSrc2 || !pDst) return qxvStatusMissingPointer;
  for (int y = 0; y < 4; ++y)
    ownStore8(ownRowPtr(pDst, dstStep, y), _mm_sub_epi16(ownLoad8(ownRowPtr(pSrc1, src1Step, y)),
                                                          ownLoad8(ownRowPtr(pSrc2, src2Step, y))));
  return qxvStatusOk;
}

namespace {

template <bool Aligned>
QXV_INLINE void sub8x8_16u16s(const qxv16u* pSrc1, qxv32s src1Step, const qxv16u* pSrc2, qxv32s src2Step,
                              qxv16s* pDst, qxv32s dstStep) {
  for (int y = 0; y < 8; ++y)
    ownStore16If<Aligned>(ownRowPtr(pDst, dstStep, y),
                         _mm_sub_epi16(ownLoad16If<Aligned>(ownRowPtr(pSrc1, src1Step, y)),
                                       ownLoad16If<Aligned>(ownRowPtr(pSrc2, src2Step, y))));
}

}  // namespace

qxvStatus qxviSub8x8_16u16s_C1R(const qxv16u* pSrc1, qxv32s src1Step, const qxv16u* pSrc2, qxv32s src2Step,
                                qxv16s* pDst, qxv32s dstStep) {
  if (!pSrc1 || !pSrc2 || !pDst) return qxvStatusMissingPointer;
  if (ownRowsAligned16(pSrc1, src1Step) && ownRowsAligned16(pSrc2, src2Step) && ownRowsAligned16(pDst, dstStep))
    sub8x8_16u16s<true>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  else
    sub8x8_16u16s<false>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep);
  return qxvStatusOk;
}

qxvStatus qxviSubSAD8x8_8u16s_C1R(const qxv8u* pSrc1, qxv32s src1Step, const qxv8u* pSrc2, qxv32s src2Step,
                                  qxv16s* pDst, qxv32s dstStep, qxv32s* pSAD) {
  if (!pSrc1 || !pSrc2 || !pDst || !pSAD) return qxvStatusMissingPointer;
  ownqxviSubSAD8x8_8u16s(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, pSAD);
  return qxvStatusOk;
}
