// H.264 8x8 quantisation and dequantisation: exported entries.
//
// The callers fold QP % 6 and the scaling matrix into the scale rows
// (qxviGenScaleLevel8x8_H264_8u16s_D2) and pass qpDiv6 = QP / 6.
#include "h264/entropy/quant8x8.h"

#include "qxvmd.h"

namespace {

// Entries that validate their arguments and hand them unchanged to the SIMD kernels, which make no
// checks. Pointers are tested before qpDiv6, so a call with both wrong reports the missing
// pointer, and a rejected call leaves the buffers untouched.
constexpr int32_t kMaxQpDiv6_16s = 8;   // QP 0..51
constexpr int32_t kMaxQpDiv6_32s = 14;  // QP 0..87, samples up to 14 bits

}  // namespace

qxvStatus qxviQuantLuma8x8_H264_16s_C1(const qxv16s* pSrc, qxv16s* pDst, qxv32s qpDiv6, qxv32s isIntra,
                                        const qxv16s* pScanPos, const qxv16s* pQuantScale, qxv32s* pNumLevels,
                                        qxv32s* pLastPos) {
  if (!pSrc || !pDst || !pScanPos || !pQuantScale || !pNumLevels || !pLastPos) return qxvStatusMissingPointer;
  if (qpDiv6 < 0 || qpDiv6 > kMaxQpDiv6_16s) return qxvStatusBadQuantiser;
  // The count comes back negated when the DC level is non-zero: five levels including DC give -5.
  // The last position is the largest pScanPos value among non-zero levels, 0 for an all-zero
  // block.
  ownqxviQuantLuma8x8_H264_16s(pSrc, pDst, qpDiv6, isIntra, pScanPos, pQuantScale, pNumLevels, pLastPos);
  return qxvStatusOk;
}

qxvStatus qxviQuantLuma8x8_H264_32s_C1(const qxv32s* pSrc, qxv32s* pDst, qxv32s qpDiv6, qxv32s isIntra,
                                        const qxv16s* pScanPos, const qxv16u* pQuantScale, qxv32s* pNumLevels,
                                        qxv32s* pLastPos) {
  if (!pSrc || !pDst || !pScanPos || !pQuantScale || !pNumLevels || !pLastPos) return qxvStatusMissingPointer;
  if (qpDiv6 < 0 || qpDiv6 > kMaxQpDiv6_32s) return qxvStatusBadQuantiser;
  ownqxviQuantLuma8x8_H264_32s(pSrc, pDst, qpDiv6, isIntra, pScanPos, pQuantScale, pNumLevels, pLastPos);
  return qxvStatusOk;
}

qxvStatus qxviQuantLuma8x8Inv_H264_16s_C1I(qxv16s* pSrcDst, qxv32s qpDiv6, const qxv16s* pLevelScale) {
  if (!pSrcDst || !pLevelScale) return qxvStatusMissingPointer;
  if (qpDiv6 < 0 || qpDiv6 > kMaxQpDiv6_16s) return qxvStatusBadQuantiser;
  // Below qpDiv6 6 the kernel rounds and shifts right, so a product of 100 at 4 becomes (100 + 2)
  // >> 2 = 25; from 6 up it shifts left and keeps the low 16 bits.
  ownqxviQuantLuma8x8Inv_H264_16s(pSrcDst, qpDiv6, pLevelScale);
  return qxvStatusOk;
}

qxvStatus qxviQuantInvLuma8x8_H264_32s_C1I(qxv32s* pSrcDst, qxv32s qpDiv6, const qxv16s* pLevelScale) {
  if (!pSrcDst || !pLevelScale) return qxvStatusMissingPointer;
  if (qpDiv6 < 0 || qpDiv6 > kMaxQpDiv6_32s) return qxvStatusBadQuantiser;
  // Blocks that fit 16 bits take a shorter route to the same result.
  ownqxviQuantInvLuma8x8_H264_32s(pSrcDst, qpDiv6, pLevelScale);
  return qxvStatusOk;
}
