// The exports; contract in spsi.h.
#include "h264/recon/spsi.h"

#include "core/common.h"
#include "h264/entropy/h264_tables.h"
#include "h264/entropy/inv_transform4x4_model.h"
#include "h264/entropy/quant_arith.h"
#include "h264/entropy/transform_arith.h"
#include "qxvmd.h"

namespace {

constexpr int kMaxQp = 51;

// Transform-domain weight of each 4x4 position class: 16, 25, 20.
constexpr int32_t kWeightA[3] = {16, 25, 20};

// sign(s) * ((|s| * m + 2^(shift - 1)) >> shift).
QXV_INLINE int32_t requantise(int32_t s, int32_t m, int shift) {
  return ownQuantLevel32(s, static_cast<uint32_t>(m), 1u << (shift - 1), shift);
}

QXV_INLINE bool qpOutside(int32_t q) { return q < 0 || q > kMaxQp; }

}  // namespace

qxvStatus qxviDequantTransformResidual_SISP_H264_16s_C1I(qxv16s* pSrcDst, const qxv16s* pPredCoeffs,
                                                          const qxv16s* pDC, qxv32u acFlag, qxv32s QP, qxv32s QS,
                                                          qxv32u useQS) {
  if (!pSrcDst || !pPredCoeffs) return qxvStatusMissingPointer;
  if (qpOutside(QP) || qpOutside(QS)) return qxvStatusRangeViolation;
  const int qr = useQS ? QS : QP;
  const int qs = QpDivMod6_H264[QS][0], ms = QpDivMod6_H264[QS][1];
  int16_t d[16];
  for (int pos = 0; pos < 16; ++pos) {
    if (pos == 0 && pDC) {
      d[0] = *pDC;
      continue;
    }
    const int k = kH264Class4x4[pos];
    int32_t s = pPredCoeffs[pos];
    if (pos == 0 || acFlag)
      s = ownAddWrap32(s, ownMulWrap32(ownMulWrap32(pSrcDst[pos], qxvH264DequantScale[qr][k]), kWeightA[k]) >> 6);
    const int32_t level = requantise(s, QuantCoef_H264[ms][k], qs + 15);
    d[pos] = ownWrap16(ownMulWrap32(level, qxvH264DequantScale[QS][k]));
  }
  // The inverse transform of the in-place dequantise-transform export; the
  // prediction is already in the sum, so the clamped result is the picture.
  ownInvTransform4x4<ownArithWrap16, ownArithWrap32>(d, d);
  for (int pos = 0; pos < 16; ++pos) pSrcDst[pos] = ownClampU8(d[pos]);
  return qxvStatusOk;
}

qxvStatus qxviTransformDequantChromaDC_SISP_H264_16s_C1I(qxv16s* pSrcDst, const qxv16s* pPredCoeffs, qxv32s QP,
                                                          qxv32s QS, qxv32u useQS) {
  if (!pSrcDst || !pPredCoeffs) return qxvStatusMissingPointer;
  if (qpOutside(QP) || qpOutside(QS)) return qxvStatusRangeViolation;
  const int qr = useQS ? QS : QP;
  const int qs = QpDivMod6_H264[QS][0], ms = QpDivMod6_H264[QS][1];
  int16_t pf[4] = {pPredCoeffs[0], pPredCoeffs[1], pPredCoeffs[2], pPredCoeffs[3]};
  ownHadamard2x2<ownArithWrap16>(pf);
  int32_t d[4];
  for (int k = 0; k < 4; ++k) {
    const int32_t s = ownAddWrap32(pf[k], ownMulWrap32(ownMulWrap32(pSrcDst[k], qxvH264DequantScale[qr][0]), 16) >> 5);
    const int32_t level = requantise(s, QuantCoef_H264[ms][0], qs + 16);
    // Kept in 32 bits: a scaled level may exceed 16 bits where the result,
    // half the transform of four of them, does not.
    d[k] = ownMulWrap32(level, qxvH264DequantScale[QS][0]);
  }
  ownHadamard2x2<ownArithWrap32>(d);
  for (int k = 0; k < 4; ++k) pSrcDst[k] = ownWrap16(d[k] >> 1);
  return qxvStatusOk;
}
