// Residual addition to 8x8 blocks: in place, onto a half-sample prediction,
// and of one constant.
#include "core/block_add.h"

#include "core/block_copy.h"
#include "core/block_simd.h"
#include "qxvmd.h"

qxvStatus qxviAdd8x8_16s8u_C1IRS(const qxv16s* pSrc, qxv32s srcStep, qxv8u* pSrcDst, qxv32s srcDstStep) {
  if (!pSrc || !pSrcDst) return qxvStatusMissingPointer;
  ownqxviAdd8x8_16s8u(pSrc, srcStep, pSrcDst, srcDstStep);
  return qxvStatusOk;
}

qxvStatus qxviAdd8x8HP_16s8u_C1RS(const qxv16s* pSrc, qxv32s srcStep, const qxv8u* pRef, qxv32s refStep,
                                  qxv8u* pDst, qxv32s dstStep, qxv32s hpelPos, qxv32s roundControl) {
  if (!pSrc || !pRef || !pDst) return qxvStatusMissingPointer;
  AddHPTable[ownHpelSlot(hpelPos, roundControl)](pSrc, srcStep, pRef, refStep, pDst, dstStep);
  return qxvStatusOk;
}

// value + sample saturates to 16 bits before the clamp to 0..255, so a large
// positive value gives 255 on every sample instead of wrapping to 0.
qxvStatus qxviAddC8x8_16s8u_C1IR(qxv16s value, qxv8u* pSrcDst, qxv32s srcDstStep) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  const __m128i zero = _mm_setzero_si128();
  const __m128i v = _mm_set1_epi16(value);
  for (int y = 0; y < 8; ++y) {
    qxv8u* row = ownRowPtr(pSrcDst, srcDstStep, y);
    const __m128i s = _mm_adds_epi16(_mm_unpacklo_epi8(ownLoad8(row), zero), v);
    ownStore8(row, _mm_packus_epi16(s, zero));
  }
  return qxvStatusOk;
}
