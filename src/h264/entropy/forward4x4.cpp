// H.264 4x4 forward transform and quantisation: exported entries.
//
// Quantisation of coefficient x at raster position i:
//   level = sign(x) * ((|x| * m[i] + round) >> shift)
// with shift = QP / 6 + 15 for the built-in multipliers and QP / 6 + 11 for
// caller multipliers (which carry the scaling-list weight, 16 for a flat
// list), and round = floor(2^shift / 3) for intra, floor(2^shift / 6) for
// inter blocks.
#include "h264/entropy/forward4x4.h"

#include "core/common.h"
#include "h264/entropy/h264_tables.h"
#include "h264/entropy/quant_arith.h"
#include "h264/entropy/transform_arith.h"

namespace {

// Checked entry points for the forward path: each rejects null pointers, the quantising ones then
// reject a QP outside their range, and a kernel does the arithmetic. The kernels check nothing and
// use QP directly as a table index, so both tests must come before the call. A rejected call
// leaves the outputs untouched. Transform and quantisation can be run as two calls or as one
// combined call.
constexpr int kMaxQp8Bit = 51;
// At QP 87 the built-in shift is 87 / 6 + 15 = 29, and the intra offset floor(2^29 / 3) =
// 178956970 still fits the kernels' 32-bit lanes.
constexpr int kMaxQpDeep = 87;  // 51 + 6 * (14 - 8)

// Both ends are accepted: 0 and maxQp pass, -1 and maxQp + 1 do not.
QXV_INLINE bool qpOutside(int32_t QP, int maxQp) { return QP < 0 || QP > maxQp; }

}  // namespace

// Sums saturate here, unlike in the combined 16-bit calls, which wrap. The kernel loads the whole
// block before it stores, so pDst may equal pSrc.
qxvStatus qxviTransformResidual4x4Fwd_H264_16s_C1(const qxv16s* pSrc, qxv16s* pDst) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  ownqxviTransformResidual4x4Fwd_H264_16s(pSrc, pDst);
  return qxvStatusOk;
}

qxvStatus qxviTransformResidual4x4Fwd_H264_32s_C1(const qxv32s* pSrc, qxv32s* pDst) {
  if (!pSrc || !pDst) return qxvStatusMissingPointer;
  ownqxviTransformResidual4x4Fwd_H264_32s(pSrc, pDst);
  return qxvStatusOk;
}

// The count uses full 32-bit levels while pDst keeps 16 bits: a level of 65536 is stored as 0 yet
// still counted.
qxvStatus qxviQuantizeResidual4x4Fwd_H264_16s32s_C1(const qxv16s* pSrc, qxv16s* pDst, qxv32u* pNumLevels,
                                                     qxv32u* pLastPos, const qxv32s* pQuantScale,
                                                     const qxv16s* pScanPos, qxv32s QP, qxv32s isIntra) {
  // pQuantScale is required because this kernel has no built-in multipliers to fall back on.
  if (!pSrc || !pDst || !pNumLevels || !pLastPos || !pScanPos || !pQuantScale) return qxvStatusMissingPointer;
  if (qpOutside(QP, kMaxQp8Bit)) return qxvStatusRangeViolation;
  ownqxviQuantizeResidual4x4Fwd_H264_16s32s(pSrc, pDst, pNumLevels, pLastPos, pQuantScale, pScanPos, QP, isIntra);
  return qxvStatusOk;
}

qxvStatus qxviQuantizeResidual4x4Fwd_H264_16s_C1(const qxv16s* pSrc, qxv16s* pDst, qxv32u* pNumLevels,
                                                  qxv32u* pLastPos, const qxv16s* pQuantScale,
                                                  const qxv16s* pScanPos, qxv32s QP, qxv32s isIntra) {
  // A null pQuantScale is valid and selects the built-in multipliers, which also changes the
  // shift: QP 28 gives 4 + 15 = 19 instead of 4 + 11 = 15.
  if (!pSrc || !pDst || !pNumLevels || !pLastPos || !pScanPos) return qxvStatusMissingPointer;
  if (qpOutside(QP, kMaxQp8Bit)) return qxvStatusRangeViolation;
  ownqxviQuantizeResidual4x4Fwd_H264_16s(pSrc, pDst, pNumLevels, pLastPos, pQuantScale, pScanPos, QP, isIntra);
  return qxvStatusOk;
}

qxvStatus qxviQuantizeResidual4x4Fwd_H264_32s_C1(const qxv32s* pSrc, qxv32s* pDst, qxv32u* pNumLevels,
                                                  qxv32u* pLastPos, const qxv32s* pQuantScale,
                                                  const qxv16s* pScanPos, qxv32s QP, qxv32s isIntra) {
  if (!pSrc || !pDst || !pNumLevels || !pLastPos || !pScanPos) return qxvStatusMissingPointer;
  if (qpOutside(QP, kMaxQpDeep)) return qxvStatusRangeViolation;
  ownqxviQuantizeResidual4x4Fwd_H264_32s(pSrc, pDst, pNumLevels, pLastPos, pQuantScale, pScanPos, QP, isIntra);
  return qxvStatusOk;
}

// The count carries a sign: five non-zero levels give -5 when the DC level is among them,
// otherwise 5.
qxvStatus qxviTransformQuantFwd4x4_H264_16s_C1(const qxv16s* pSrc, qxv16s* pDst, qxv32s QP, qxv32s* pNumLevels,
                                                qxv32s isIntra, const qxv16s* pScanPos, qxv32s* pLastPos,
                                                const qxv16s* pQuantScale) {
  if (!pSrc || !pDst || !pNumLevels || !pScanPos || !pLastPos) return qxvStatusMissingPointer;
  if (qpOutside(QP, kMaxQp8Bit)) return qxvStatusRangeViolation;
  ownqxviTransformQuantFwd4x4_H264_16s(pSrc, pDst, QP, pNumLevels, isIntra, pScanPos, pLastPos, pQuantScale);
  return qxvStatusOk;
}

qxvStatus qxviTransformQuantFwd4x4_H264_16s32s_C1(const qxv16s* pSrc, qxv32s* pDst, qxv32s QP,
                                                   qxv32s* pNumLevels, qxv32s isIntra, const qxv16s* pScanPos,
                                                   qxv32s* pLastPos, const qxv16u* pQuantScale) {
  if (!pSrc || !pDst || !pNumLevels || !pScanPos || !pLastPos) return qxvStatusMissingPointer;
  if (qpOutside(QP, kMaxQpDeep)) return qxvStatusRangeViolation;
  ownqxviTransformQuantFwd4x4_H264_16s32s(pSrc, pDst, QP, pNumLevels, isIntra, pScanPos, pLastPos, pQuantScale);
  return qxvStatusOk;
}

qxvStatus qxviTransformQuantResidual_H264_16s_C1I(qxv16s* pSrcDst, qxv32s QP, qxv8s* pNumLevels, qxv8u isIntra,
                                                   const qxv16s* pScanPos, qxv8u* pLastPos) {
  if (!pSrcDst || !pNumLevels || !pScanPos || !pLastPos) return qxvStatusMissingPointer;
  if (qpOutside(QP, kMaxQp8Bit)) return qxvStatusRangeViolation;
  // The kernel's status is passed on because a level magnitude above the limit stops it midway. By
  // then pSrcDst holds transformed coefficients, possibly with levels in its first half, and the
  // count and last position are unwritten.
  return ownqxviTransformQuantResidual_H264_16s(pSrcDst, QP, pNumLevels, isIntra, pScanPos, pLastPos);
}
