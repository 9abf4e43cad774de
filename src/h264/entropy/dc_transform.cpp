// Exported luma and chroma DC transforms: argument checks, then the scale,
// shift and rounding derived from QP, then the kernel.
#include "h264/entropy/dc_transform.h"

#include "core/common.h"
#include "h264/entropy/h264_tables.h"

namespace {

QXV_INLINE bool outside(int32_t QP, int32_t last) { return QP < 0 || QP > last; }

// Inverse level scale for QP % 6: the caller's entry 0, or 16 x normAdjust.
QXV_INLINE int32_t levelScale(const qxv16s* pLevelScale, int32_t QP) {
  return pLevelScale ? pLevelScale[0] : 16 * LevelScale4x4_H264[QP % 6][0];
}

// Forward constants. With caller multipliers (already divided by the
// scaling-list weight) the shift is 4 smaller. The rounding is either
// floor(2^shift / 3) and floor(2^shift / 6), or 682 and 342 x 2^(shift - 11).
enum class Rounding { Fraction, Fixed };
struct FwdParams {
  int32_t scale;
  int32_t shift;
  int64_t round;
};
QXV_INLINE FwdParams fwdParams(int32_t QP, const qxv16s* pQuantScale, bool intra, Rounding rounding) {
  FwdParams p;
  p.scale = pQuantScale ? pQuantScale[0] : QuantCoef_H264[QP % 6][0];
  p.shift = QP / 6 + (pQuantScale ? 12 : 16);
  p.round = rounding == Rounding::Fraction ? (int64_t{1} << p.shift) / (intra ? 3 : 6)
                                           : int64_t{intra ? 682 : 342} << (p.shift - 11);
  return p;
}

// QP' of 4:2:2 chroma DC.
constexpr int32_t kChroma422Offset = 3;

}  // namespace

// ---------------------------------------------------------------------------
// Inverse with dequantisation.

qxvStatus qxviTransformDequantChromaDC_H264_16s_C1I(qxv16s* pSrcDst, qxv32s QP) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (outside(QP, 51)) return qxvStatusRangeViolation;
  ownqxviTransformDequantChromaDC_H264_16s(pSrcDst, qxvH264DequantScale[QP][0], QP / 6);
  return qxvStatusOk;
}

qxvStatus qxviTransformDequantLumaDC_H264_16s_C1I(qxv16s* pSrcDst, qxv32s QP) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (outside(QP, 51)) return qxvStatusRangeViolation;
  ownqxviTransformDequantLumaDC_H264_16s(pSrcDst, qxvH264LumaDCScale[QP], QP / 6);
  return qxvStatusOk;
}

qxvStatus qxviTransformQuantInvChromaDC2x2_H264_16s_C1I(qxv16s* pSrcDst, qxv32s QP, const qxv16s* pLevelScale) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (outside(QP, 39)) return qxvStatusRangeViolation;
  ownqxviTransformQuantInvChromaDC2x2_H264_16s(pSrcDst, levelScale(pLevelScale, QP), QP / 6);
  return qxvStatusOk;
}

qxvStatus qxviTransformQuantInvChromaDC2x2_H264_32s_C1I(qxv32s* pSrcDst, qxv32s QP, const qxv16s* pLevelScale) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (outside(QP, 75)) return qxvStatusRangeViolation;
  ownqxviTransformQuantInvChromaDC2x2_H264_32s(pSrcDst, levelScale(pLevelScale, QP), QP / 6);
  return qxvStatusOk;
}

qxvStatus qxviTransformQuantInvChromaDC2x4_H264_16s_C1I(qxv16s* pSrcDst, qxv32s QP, const qxv16s* pLevelScale) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (outside(QP, 39)) return qxvStatusRangeViolation;
  const int32_t qp = QP + kChroma422Offset;
  ownqxviTransformQuantInvChromaDC2x4_H264_16s(pSrcDst, levelScale(pLevelScale, qp), qp / 6);
  return qxvStatusOk;
}

qxvStatus qxviTransformQuantInvChromaDC2x4_H264_32s_C1I(qxv32s* pSrcDst, qxv32s QP, const qxv16s* pLevelScale) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (outside(QP, 75)) return qxvStatusRangeViolation;
  const int32_t qp = QP + kChroma422Offset;
  ownqxviTransformQuantInvChromaDC2x4_H264_32s(pSrcDst, levelScale(pLevelScale, qp), qp / 6);
  return qxvStatusOk;
}

qxvStatus qxviTransformQuantInvLumaDC4x4_H264_16s_C1I(qxv16s* pSrcDst, qxv32s QP, const qxv16s* pLevelScale) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (outside(QP, 51)) return qxvStatusRangeViolation;
  ownqxviTransformQuantInvLumaDC4x4_H264_16s(pSrcDst, levelScale(pLevelScale, QP), QP / 6);
  return qxvStatusOk;
}

qxvStatus qxviTransformQuantInvLumaDC4x4_H264_32s_C1I(qxv32s* pSrcDst, qxv32s QP, const qxv16s* pLevelScale) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (outside(QP, 87)) return qxvStatusRangeViolation;
  ownqxviTransformQuantInvLumaDC4x4_H264_32s(pSrcDst, levelScale(pLevelScale, QP), QP / 6);
  return qxvStatusOk;
}

// ---------------------------------------------------------------------------
// Forward with quantisation.

qxvStatus qxviTransformQuantChromaDC_H264_16s_C1I(qxv16s* pSrcDst, qxv16s* pTBlock, qxv32s QP, qxv8s* pNumLevels,
                                                  qxv8u isIntra, qxv8u needTransform) {
  if (!pSrcDst || !pTBlock || !pNumLevels) return qxvStatusMissingPointer;
  if (outside(QP, 39)) return qxvStatusRangeViolation;
  const FwdParams p = fwdParams(QP, nullptr, isIntra != 0, Rounding::Fraction);
  return ownqxviTransformQuantChromaDC_H264(pSrcDst, pTBlock, pNumLevels, needTransform,
                                            static_cast<uint32_t>(p.round), p.scale, p.shift);
}

qxvStatus qxviTransformQuantLumaDC_H264_16s_C1I(qxv16s* pSrcDst, qxv16s* pTBlock, qxv32s QP, qxv8s* pNumLevels,
                                                qxv8u needTransform, const qxv16s* pScanPos, qxv8u* pLastPos) {
  if (!pSrcDst || !pTBlock || !pNumLevels || !pScanPos || !pLastPos) return qxvStatusMissingPointer;
  if (outside(QP, 51)) return qxvStatusRangeViolation;
  const FwdParams p = fwdParams(QP, nullptr, true, Rounding::Fraction);
  return ownqxviTransformQuantLumaDC_H264(pSrcDst, pTBlock, pScanPos, pNumLevels, pLastPos,
                                          static_cast<uint32_t>(p.round), p.scale, p.shift, needTransform);
}

qxvStatus qxviTransformQuantFwdChromaDC2x2_H264_16s_C1I(qxv16s* pSrcDst, qxv16s* pTBlock, qxv32s QP,
                                                        qxv32s* pNumLevels, qxv32s isIntra, qxv32s needTransform,
                                                        const qxv16s* pQuantScale) {
  if (!pSrcDst || !pTBlock || !pNumLevels) return qxvStatusMissingPointer;
  if (outside(QP, 39)) return qxvStatusRangeViolation;
  const FwdParams p = fwdParams(QP, pQuantScale, isIntra != 0, Rounding::Fraction);
  ownqxviTransformQuantFwdChromaDC2x2_H264_16s(pSrcDst, pTBlock, pNumLevels, needTransform,
                                               static_cast<uint32_t>(p.round), p.scale, p.shift);
  return qxvStatusOk;
}

qxvStatus qxviTransformQuantFwdChromaDC2x2_H264_32s_C1I(qxv32s* pSrcDst, qxv32s* pTBlock, qxv32s QP,
                                                        qxv32s* pNumLevels, qxv32s isIntra, qxv32s needTransform,
                                                        const qxv16s* pQuantScale) {
  if (!pSrcDst || !pTBlock || !pNumLevels) return qxvStatusMissingPointer;
  if (outside(QP, 75)) return qxvStatusRangeViolation;
  const FwdParams p = fwdParams(QP, pQuantScale, isIntra != 0, Rounding::Fraction);
  ownqxviTransformQuantFwdChromaDC2x2_H264_32s(pSrcDst, pTBlock, pNumLevels, needTransform, p.round, p.scale,
                                               p.shift);
  return qxvStatusOk;
}

qxvStatus qxviTransformQuantFwdChromaDC2x4_H264_16s_C1I(qxv16s* pSrcDst, qxv16s* pTBlock, qxv32s QP,
                                                        qxv32s* pNumLevels, qxv32s isIntra, qxv32s needTransform,
                                                        const qxv16s* pQuantScale) {
  if (!pSrcDst || !pTBlock || !pNumLevels) return qxvStatusMissingPointer;
  if (outside(QP, 39)) return qxvStatusRangeViolation;
  const FwdParams p = fwdParams(QP + kChroma422Offset, pQuantScale, isIntra != 0, Rounding::Fixed);
  ownqxviTransformQuantFwdChromaDC2x4_H264_16s(pSrcDst, pTBlock, pNumLevels, needTransform,
                                               static_cast<uint32_t>(p.round), p.scale, p.shift);
  return qxvStatusOk;
}

qxvStatus qxviTransformQuantFwdChromaDC2x4_H264_32s_C1I(qxv32s* pSrcDst, qxv32s* pTBlock, qxv32s QP,
                                                        qxv32s* pNumLevels, qxv32s isIntra, qxv32s needTransform,
                                                        const qxv16s* pQuantScale) {
  if (!pSrcDst || !pTBlock || !pNumLevels) return qxvStatusMissingPointer;
  if (outside(QP, 75)) return qxvStatusRangeViolation;
  const FwdParams p = fwdParams(QP + kChroma422Offset, pQuantScale, isIntra != 0, Rounding::Fixed);
  ownqxviTransformQuantFwdChromaDC2x4_H264_32s(pSrcDst, pTBlock, pNumLevels, needTransform, p.round, p.scale,
                                               p.shift);
  return qxvStatusOk;
}

qxvStatus qxviTransformQuantFwdLumaDC4x4_H264_16s_C1I(qxv16s* pSrcDst, qxv16s* pTBlock, qxv32s QP,
                                                      qxv32s* pNumLevels, qxv32s needTransform,
                                                      const qxv16s* pScanPos, qxv32s* pLastPos,
                                                      const qxv16s* pQuantScale) {
  if (!pSrcDst || !pTBlock || !pNumLevels || !pScanPos || !pLastPos) return qxvStatusMissingPointer;
  if (outside(QP, 51)) return qxvStatusRangeViolation;
  const FwdParams p = fwdParams(QP, pQuantScale, true, pQuantScale ? Rounding::Fixed : Rounding::Fraction);
  ownqxviTransformQuantFwdLumaDC4x4_H264_16s(pSrcDst, pTBlock, pNumLevels, needTransform, pScanPos, pLastPos,
                                             static_cast<uint32_t>(p.round), p.scale, p.shift);
  return qxvStatusOk;
}

qxvStatus qxviTransformQuantFwdLumaDC4x4_H264_32s_C1I(qxv32s* pSrcDst, qxv32s* pTBlock, qxv32s QP,
                                                      qxv32s* pNumLevels, qxv32s needTransform,
                                                      const qxv16s* pScanPos, qxv32s* pLastPos,
                                                      const qxv16s* pQuantScale) {
  if (!pSrcDst || !pTBlock || !pNumLevels || !pScanPos || !pLastPos) return qxvStatusMissingPointer;
  if (outside(QP, 87)) return qxvStatusRangeViolation;
  const FwdParams p = fwdParams(QP, pQuantScale, true, pQuantScale ? Rounding::Fixed : Rounding::Fraction);
  ownqxviTransformQuantFwdLumaDC4x4_H264_32s(pSrcDst, pTBlock, pNumLevels, needTransform, pScanPos, pLastPos,
                                             p.round, p.scale, p.shift);
  return qxvStatusOk;
}
