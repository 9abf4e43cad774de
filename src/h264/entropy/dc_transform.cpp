// Exported luma and chroma DC transforms: argument checks, then the scale,
// shift and rounding derived from QP, then the kernel.
#include "h264/entropy/dc_transform.h"

#include "core/common.h"
#include "h264/entropy/h264_tables.h"

namespace {

// The upper bound is inclusive. The entry points call this before any table lookup or QP / 6, so
// those never see a negative QP.
QXV_INLINE bool outside(int32_t QP, int32_t last) { return QP < 0 || QP > last; }

// Inverse level scale for QP % 6: the caller's entry 0, or 16 x normAdjust.
QXV_INLINE int32_t levelScale(const qxv16s* pLevelScale, int32_t QP) {
  // The caller's array is not indexed by QP, so it must already belong to the QP % 6 in use, with
  // any chroma offset included.
  return pLevelScale ? pLevelScale[0] : 16 * LevelScale4x4_H264[QP % 6][0];
}

// Forward constants. With caller multipliers (already divided by the
// scaling-list weight) the shift is 4 smaller. The rounding is either
// floor(2^shift / 3) and floor(2^shift / 6), or 682 and 342 x 2^(shift - 11).
enum class Rounding { Fraction, Fixed };
// Constants that fwdParams derives once per call and the entry points hand to a kernel. The
// rounding is held in 64 bits and narrowed to the width the kernel takes.
struct FwdParams {
  int32_t scale;
  int32_t shift;
  int64_t round;
};
// QP must be non-negative and already include any chroma offset, since both the table row and the
// shift come from it.
QXV_INLINE FwdParams fwdParams(int32_t QP, const qxv16s* pQuantScale, bool intra, Rounding rounding) {
  FwdParams p;
  p.scale = pQuantScale ? pQuantScale[0] : QuantCoef_H264[QP % 6][0];
  // Each 6 steps of QP add one bit of shift. QP 28 gives 4 + 16 = 20 with the table multiplier and
  // 4 + 12 = 16 with the caller's.
  p.shift = QP / 6 + (pQuantScale ? 12 : 16);
  // At shift 20 the intra rounding is 349525 as a fraction and 682 << 9 = 349184 as the fixed
  // form; for inter the two are 174762 and 175104. The shift is at least 12, so shift - 11 stays
  // positive.
  p.round = rounding == Rounding::Fraction ? (int64_t{1} << p.shift) / (intra ? 3 : 6)
                                           : int64_t{intra ? 682 : 342} << (p.shift - 11);
  return p;
}

// QP' of 4:2:2 chroma DC.
constexpr int32_t kChroma422Offset = 3;

// Caller-scale inverse members: pointer, QP, then the level scale of
// QP + offset and its shift class.
template <class T>
QXV_INLINE qxvStatus inverseEntry(T* pSrcDst, int32_t QP, int32_t lastQp, int32_t offset,
                                  const qxv16s* pLevelScale, void (*kernel)(T*, int32_t, int32_t)) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  // The limit applies to QP as passed in, before the offset, so with offset 3 and limit 39 the
  // value used below can reach 42.
  if (outside(QP, lastQp)) return qxvStatusRangeViolation;
  const int32_t qp = QP + offset;
  // The remainder of qp selects the scale and its quotient the shift class, so both must come from
  // the same offset value. QP 39 with offset 3 gives 42: table row 0 and class 7.
  kernel(pSrcDst, levelScale(pLevelScale, qp), qp / 6);
  return qxvStatusOk;
}

// The TransformQuantFwd members; the 16-bit kernels take the rounding (below
// 2^24) as 32 bits, the 32-bit ones as 64.
template <class T, class Round>
QXV_INLINE qxvStatus forwardChromaEntry(T* pSrcDst, T* pTBlock, int32_t QP, qxv32s* pNumLevels, int32_t isIntra,
                                        int32_t needTransform, const qxv16s* pQuantScale, int32_t lastQp,
                                        int32_t offset, Rounding rounding,
                                        void (*kernel)(T*, T*, int32_t*, int32_t, Round, int32_t, int32_t)) {
  if (!pSrcDst || !pTBlock || !pNumLevels) return qxvStatusMissingPointer;
  if (outside(QP, lastQp)) return qxvStatusRangeViolation;
  // Any non-zero isIntra selects the larger intra rounding. The offset is added after the range
  // check, as in inverseEntry.
  const FwdParams p = fwdParams(QP + offset, pQuantScale, isIntra != 0, rounding);
  // The kernel returns nothing, so the status reports only the argument checks; the level count
  // comes back through pNumLevels.
  kernel(pSrcDst, pTBlock, pNumLevels, needTransform, static_cast<Round>(p.round), p.scale, p.shift);
  return qxvStatusOk;
}

// The luma members round by 682 x 2^(shift - 11) with caller multipliers.
template <class T, class Round>
QXV_INLINE qxvStatus forwardLumaEntry(T* pSrcDst, T* pTBlock, int32_t QP, qxv32s* pNumLevels, int32_t needTransform,
                                      const qxv16s* pScanPos, qxv32s* pLastPos, const qxv16s* pQuantScale,
                                      int32_t lastQp,
                                      void (*kernel)(T*, T*, int32_t*, int32_t, const int16_t*, int32_t*, Round,
                                                     int32_t, int32_t)) {
  if (!pSrcDst || !pTBlock || !pNumLevels || !pScanPos || !pLastPos) return qxvStatusMissingPointer;
  if (outside(QP, lastQp)) return qxvStatusRangeViolation;
  // Luma DC takes the intra rounding in every case, which is why there is no isIntra argument. At
  // QP 0 the table multiplier gives shift 16 and rounding 21845, caller multipliers shift 12 and
  // 682 << 1 = 1364.
  const FwdParams p = fwdParams(QP, pQuantScale, true, pQuantScale ? Rounding::Fixed : Rounding::Fraction);
  kernel(pSrcDst, pTBlock, pNumLevels, needTransform, pScanPos, pLastPos, static_cast<Round>(p.round), p.scale, p.shift);
  return qxvStatusOk;
}

}  // namespace

// ---------------------------------------------------------------------------
// Inverse with dequantisation.

qxvStatus qxviTransformDequantChromaDC_H264_16s_C1I(qxv16s* pSrcDst, qxv32s QP) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (outside(QP, 51)) return qxvStatusRangeViolation;
  // The scale table is indexed by the full QP rather than QP % 6, so the range check has to come
  // before the lookup.
  ownqxviTransformDequantChromaDC_H264_16s(pSrcDst, qxvH264DequantScale[QP][0], QP / 6);
  return qxvStatusOk;
}

qxvStatus qxviTransformDequantLumaDC_H264_16s_C1I(qxv16s* pSrcDst, qxv32s QP) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (outside(QP, 51)) return qxvStatusRangeViolation;
  // Luma DC reads its own scale table, with one entry per QP from 0 to 51.
  ownqxviTransformDequantLumaDC_H264_16s(pSrcDst, qxvH264LumaDCScale[QP], QP / 6);
  return qxvStatusOk;
}

qxvStatus qxviTransformQuantInvChromaDC2x2_H264_16s_C1I(qxv16s* pSrcDst, qxv32s QP, const qxv16s* pLevelScale) {
  // The kernel argument also fixes the sample type. Limit 39 means the shift class is at most 6.
  return inverseEntry(pSrcDst, QP, 39, 0, pLevelScale, ownqxviTransformQuantInvChromaDC2x2_H264_16s);
}

qxvStatus qxviTransformQuantInvChromaDC2x2_H264_32s_C1I(qxv32s* pSrcDst, qxv32s QP, const qxv16s* pLevelScale) {
  // The wider limit lets the shift class reach 75 / 6 = 12.
  return inverseEntry(pSrcDst, QP, 75, 0, pLevelScale, ownqxviTransformQuantInvChromaDC2x2_H264_32s);
}

qxvStatus qxviTransformQuantInvChromaDC2x4_H264_16s_C1I(qxv16s* pSrcDst, qxv32s QP, const qxv16s* pLevelScale) {
  // The level scale is that of QP + 3, so a caller passing pLevelScale has to choose it for QP + 3
  // as well.
  return inverseEntry(pSrcDst, QP, 39, kChroma422Offset, pLevelScale, ownqxviTransformQuantInvChromaDC2x4_H264_16s);
}

qxvStatus qxviTransformQuantInvChromaDC2x4_H264_32s_C1I(qxv32s* pSrcDst, qxv32s QP, const qxv16s* pLevelScale) {
  return inverseEntry(pSrcDst, QP, 75, kChroma422Offset, pLevelScale, ownqxviTransformQuantInvChromaDC2x4_H264_32s);
}

qxvStatus qxviTransformQuantInvLumaDC4x4_H264_16s_C1I(qxv16s* pSrcDst, qxv32s QP, const qxv16s* pLevelScale) {
  // Luma DC uses QP without an offset, with shift classes 0 to 8.
  return inverseEntry(pSrcDst, QP, 51, 0, pLevelScale, ownqxviTransformQuantInvLumaDC4x4_H264_16s);
}

qxvStatus qxviTransformQuantInvLumaDC4x4_H264_32s_C1I(qxv32s* pSrcDst, qxv32s QP, const qxv16s* pLevelScale) {
  // With QP up to 87 the shift class reaches 14.
  return inverseEntry(pSrcDst, QP, 87, 0, pLevelScale, ownqxviTransformQuantInvLumaDC4x4_H264_32s);
}

// ---------------------------------------------------------------------------
// Forward with quantisation.

qxvStatus qxviTransformQuantChromaDC_H264_16s_C1I(qxv16s* pSrcDst, qxv16s* pTBlock, qxv32s QP, qxv8s* pNumLevels,
                                                  qxv8u isIntra, qxv8u needTransform) {
  if (!pSrcDst || !pTBlock || !pNumLevels) return qxvStatusMissingPointer;
  if (outside(QP, 39)) return qxvStatusRangeViolation;
  // The null multiplier pointer selects the built-in table and the larger shift of 16 + QP / 6.
  const FwdParams p = fwdParams(QP, nullptr, isIntra != 0, Rounding::Fraction);
  // This kernel returns the status itself, unlike those behind forwardChromaEntry. At QP 39 the
  // shift is 22 and the intra rounding 1398101, well within 32 bits.
  return ownqxviTransformQuantChromaDC_H264(pSrcDst, pTBlock, pNumLevels, needTransform,
                                            static_cast<uint32_t>(p.round), p.scale, p.shift);
}

qxvStatus qxviTransformQuantLumaDC_H264_16s_C1I(qxv16s* pSrcDst, qxv16s* pTBlock, qxv32s QP, qxv8s* pNumLevels,
                                                qxv8u needTransform, const qxv16s* pScanPos, qxv8u* pLastPos) {
  if (!pSrcDst || !pTBlock || !pNumLevels || !pScanPos || !pLastPos) return qxvStatusMissingPointer;
  if (outside(QP, 51)) return qxvStatusRangeViolation;
  // The true argument selects the intra rounding, one third of 2^shift.
  const FwdParams p = fwdParams(QP, nullptr, true, Rounding::Fraction);
  // The argument order differs from the kernels behind forwardLumaEntry: the scan comes before the
  // level count and needTransform is last.
  return ownqxviTransformQuantLumaDC_H264(pSrcDst, pTBlock, pScanPos, pNumLevels, pLastPos,
                                          static_cast<uint32_t>(p.round), p.scale, p.shift, needTransform);
}

qxvStatus qxviTransformQuantFwdChromaDC2x2_H264_16s_C1I(qxv16s* pSrcDst, qxv16s* pTBlock, qxv32s QP,
                                                        qxv32s* pNumLevels, qxv32s isIntra, qxv32s needTransform,
                                                        const qxv16s* pQuantScale) {
  // The fractional rounding is kept even with caller multipliers: QP 39 then gives shift 18 and
  // intra rounding 87381.
  return forwardChromaEntry(pSrcDst, pTBlock, QP, pNumLevels, isIntra, needTransform, pQuantScale, 39, 0,
                            Rounding::Fraction, ownqxviTransformQuantFwdChromaDC2x2_H264_16s);
}

qxvStatus qxviTransformQuantFwdChromaDC2x2_H264_32s_C1I(qxv32s* pSrcDst, qxv32s* pTBlock, qxv32s QP,
                                                        qxv32s* pNumLevels, qxv32s isIntra, qxv32s needTransform,
                                                        const qxv16s* pQuantScale) {
  return forwardChromaEntry(pSrcDst, pTBlock, QP, pNumLevels, isIntra, needTransform, pQuantScale, 75, 0,
                            Rounding::Fraction, ownqxviTransformQuantFwdChromaDC2x2_H264_32s);
}

qxvStatus qxviTransformQuantFwdChromaDC2x4_H264_16s_C1I(qxv16s* pSrcDst, qxv16s* pTBlock, qxv32s QP,
                                                        qxv32s* pNumLevels, qxv32s isIntra, qxv32s needTransform,
                                                        const qxv16s* pQuantScale) {
  // The 2x4 members use the fixed rounding whether or not pQuantScale is given. QP 39 becomes 42,
  // so the table path has shift 23 and intra rounding 682 << 12 = 2793472.
  return forwardChromaEntry(pSrcDst, pTBlock, QP, pNumLevels, isIntra, needTransform, pQuantScale, 39,
                            kChroma422Offset, Rounding::Fixed, ownqxviTransformQuantFwdChromaDC2x4_H264_16s);
}

qxvStatus qxviTransformQuantFwdChromaDC2x4_H264_32s_C1I(qxv32s* pSrcDst, qxv32s* pTBlock, qxv32s QP,
                                                        qxv32s* pNumLevels, qxv32s isIntra, qxv32s needTransform,
                                                        const qxv16s* pQuantScale) {
  // QP 75 becomes 78, which raises the table shift to 29.
  return forwardChromaEntry(pSrcDst, pTBlock, QP, pNumLevels, isIntra, needTransform, pQuantScale, 75,
                            kChroma422Offset, Rounding::Fixed, ownqxviTransformQuantFwdChromaDC2x4_H264_32s);
}

qxvStatus qxviTransformQuantFwdLumaDC4x4_H264_16s_C1I(qxv16s* pSrcDst, qxv16s* pTBlock, qxv32s QP,
                                                      qxv32s* pNumLevels, qxv32s needTransform,
                                                      const qxv16s* pScanPos, qxv32s* pLastPos,
                                                      const qxv16s* pQuantScale) {
  // The type of the kernel decides how wide the rounding is passed; no offset applies to luma.
  return forwardLumaEntry(pSrcDst, pTBlock, QP, pNumLevels, needTransform, pScanPos, pLastPos, pQuantScale, 51,
                          ownqxviTransformQuantFwdLumaDC4x4_H264_16s);
}

qxvStatus qxviTransformQuantFwdLumaDC4x4_H264_32s_C1I(qxv32s* pSrcDst, qxv32s* pTBlock, qxv32s QP,
                                                      qxv32s* pNumLevels, qxv32s needTransform,
                                                      const qxv16s* pScanPos, qxv32s* pLastPos,
                                                      const qxv16s* pQuantScale) {
  // At QP 87 without caller multipliers the shift is 30 and the rounding 357913941.
  return forwardLumaEntry(pSrcDst, pTBlock, QP, pNumLevels, needTransform, pScanPos, pLastPos, pQuantScale, 87,
                          ownqxviTransformQuantFwdLumaDC4x4_H264_32s);
}
