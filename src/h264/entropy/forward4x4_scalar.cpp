// Scalar twins of the H.264 4x4 forward transform and quantisation kernels:
// the butterflies of transform_arith.h in the scalar policies, and the
// quantisers coefficient by coefficient.
#include "core/common.h"
#include "h264/entropy/forward4x4.h"
#include "h264/entropy/h264_tables.h"
#include "h264/entropy/quant_arith.h"
#include "h264/entropy/transform_arith.h"

namespace {

// sign(x) * min((min(|x|, 32767) * m + round) >> shift, 32767), the sign
// restored as a 16-bit negation.
QXV_INLINE int16_t quantSat16(int16_t x, int32_t m, int32_t round, int shift) {
  const int16_t mag = ownQuantMagSat16(x, m, round, shift);
  // The magnitude is at most 32767, so its negation fits in 16 bits. Zero is handled apart, so the
  // rounding term cannot turn a zero coefficient into a level.
  return x < 0 ? ownWrap16(-int32_t(mag)) : (x == 0 ? int16_t(0) : mag);
}

}  // namespace

void ownqxviTransformResidual4x4Fwd_H264_16s_scalar(const int16_t* pSrc, int16_t* pDst) {
  int16_t b[16];
  // The butterflies work in place on a local copy, and pDst is written only after all of pSrc has
  // been read, so both may be the same block.
  for (int i = 0; i < 16; ++i) b[i] = pSrc[i];
  ownFwd4x4<ownArithSat16>(b);
  for (int i = 0; i < 16; ++i) pDst[i] = b[i];
}

void ownqxviTransformResidual4x4Fwd_H264_32s_scalar(const int32_t* pSrc, int32_t* pDst) {
  int32_t b[16];
  for (int i = 0; i < 16; ++i) b[i] = pSrc[i];
  // Sums wrap modulo 2^32 here instead of saturating, so the results match the 16-bit form
  // whenever none of its intermediates saturates.
  ownFwd4x4<ownArithWrap32>(b);
  for (int i = 0; i < 16; ++i) pDst[i] = b[i];
}

void ownqxviQuantizeResidual4x4Fwd_H264_16s_scalar(const int16_t* pSrc, int16_t* pDst, uint32_t* pNumLevels,
                                                   uint32_t* pLastPos, const int16_t* pQuantScale,
                                                   const int16_t* pScanPos, int32_t QP, int32_t isIntra) {
  // QP is not checked and must lie in 0..89, the rows of the table.
  const int div = QpDivMod6_H264[QP][0], rem = QpDivMod6_H264[QP][1];
  // Caller scales are applied with 4 bits less shift, so they carry 1/16 of the built-in
  // multipliers. At QP 28 (div 4, rem 4) position 0 has the built-in 8192 with shift 19; a caller
  // scale of 512 with shift 15 gives the same 1/64.
  const int shift = div + (pQuantScale ? 11 : 15);
  const int32_t round = ownQuantRound4x4(shift, isIntra != 0);
  int16_t level[16];
  for (int i = 0; i < 16; ++i) {
    const int32_t m = pQuantScale ? pQuantScale[i] : QuantScale4x4_H264[rem][i];
    level[i] = quantSat16(pSrc[i], m, round, shift);
  }
  ownReportLevels(level, pScanPos, 16, false, pNumLevels, pLastPos);
  for (int i = 0; i < 16; ++i) pDst[i] = level[i];
}

void ownqxviQuantizeResidual4x4Fwd_H264_16s32s_scalar(const int16_t* pSrc, int16_t* pDst, uint32_t* pNumLevels,
                                                      uint32_t* pLastPos, const int32_t* pQuantScale,
                                                      const int16_t* pScanPos, int32_t QP, int32_t isIntra) {
  // There is no built-in fallback in this form: pQuantScale must not be null, and the shift
  // therefore starts from 11 at every QP.
  const int shift = QpDivMod6_H264[QP][0] + 11;
  const uint32_t round = static_cast<uint32_t>(ownQuantRound4x4(shift, isIntra != 0));
  int32_t level[16];
  for (int i = 0; i < 16; ++i) level[i] = ownQuantLevel32(pSrc[i], static_cast<uint32_t>(pQuantScale[i]), round, shift);
  ownReportLevels(level, pScanPos, 16, false, pNumLevels, pLastPos);  // the full levels count
  // Narrowing has to follow the report: a level of 65536 is stored as 0 but was reported from its
  // full value.
  for (int i = 0; i < 16; ++i) pDst[i] = ownWrap16(level[i]);
}

void ownqxviQuantizeResidual4x4Fwd_H264_32s_scalar(const int32_t* pSrc, int32_t* pDst, uint32_t* pNumLevels,
                                                   uint32_t* pLastPos, const int32_t* pQuantScale,
                                                   const int16_t* pScanPos, int32_t QP, int32_t isIntra) {
  const int div = QpDivMod6_H264[QP][0], rem = QpDivMod6_H264[QP][1];
  const int shift = div + (pQuantScale ? 11 : 15);
  const uint32_t round = static_cast<uint32_t>(ownQuantRound4x4(shift, isIntra != 0));
  int32_t level[16];
  for (int i = 0; i < 16; ++i) {
    const int32_t m = pQuantScale ? pQuantScale[i] : QuantScale4x4_H264[rem][i];
    // Levels stay 32 bits wide from here to pDst, so the report and the output see the same
    // values.
    level[i] = ownQuantLevel32(pSrc[i], static_cast<uint32_t>(m), round, shift);
  }
  ownReportLevels(level, pScanPos, 16, false, pNumLevels, pLastPos);
  for (int i = 0; i < 16; ++i) pDst[i] = level[i];
}

void ownqxviTransformQuantFwd4x4_H264_16s_scalar(const int16_t* pSrc, int16_t* pDst, int32_t QP, int32_t* pNumLevels,
                                                 int32_t isIntra, const int16_t* pScanPos, int32_t* pLastPos,
                                                 const int16_t* pQuantScale) {
  const int div = QpDivMod6_H264[QP][0], rem = QpDivMod6_H264[QP][1];
  // Exact transform kept to 16 bits is the transform in wrapping arithmetic.
  int16_t b[16];
  for (int i = 0; i < 16; ++i) b[i] = pSrc[i];
  ownFwd4x4<ownArithWrap16>(b);
  const int shift = div + (pQuantScale ? 11 : 15);
  const uint32_t round = static_cast<uint32_t>(ownQuantRound4x4(shift, isIntra != 0));
  for (int i = 0; i < 16; ++i) {
    const int32_t m = pQuantScale ? pQuantScale[i] : QuantScale4x4_H264[rem][i];
    // The level is wrapped to 16 bits before the report, so here the report describes exactly what
    // pDst receives.
    b[i] = ownWrap16(ownQuantLevel32(b[i], static_cast<uint32_t>(m), round, shift));
  }
  ownReportLevels(b, pScanPos, 16, true, pNumLevels, pLastPos);
  for (int i = 0; i < 16; ++i) pDst[i] = b[i];
}

void ownqxviTransformQuantFwd4x4_H264_16s32s_scalar(const int16_t* pSrc, int32_t* pDst, int32_t QP, int32_t* pNumLevels,
                                                    int32_t isIntra, const int16_t* pScanPos, int32_t* pLastPos,
                                                    const uint16_t* pQuantScale) {
  const int div = QpDivMod6_H264[QP][0], rem = QpDivMod6_H264[QP][1];
  int32_t b[16];
  for (int i = 0; i < 16; ++i) b[i] = pSrc[i];
  ownFwd4x4<ownArithWrap32>(b);
  const int shift = div + (pQuantScale ? 11 : 15);
  const uint32_t round = static_cast<uint32_t>(ownQuantRound4x4(shift, isIntra != 0));
  for (int i = 0; i < 16; ++i) {
    // Caller scales are unsigned 16-bit values, so 32768..65535 remain positive multipliers.
    const uint32_t m = pQuantScale ? pQuantScale[i] : static_cast<uint32_t>(QuantScale4x4_H264[rem][i]);
    // Negating in unsigned arithmetic keeps the magnitude defined even for the most negative
    // 32-bit value.
    const uint32_t a = b[i] < 0 ? 0u - static_cast<uint32_t>(b[i]) : static_cast<uint32_t>(b[i]);
    // Product and sum are taken modulo 2^32. The shift is at least 11, so the magnitude stays
    // below 2^21 and can be negated. With built-in scales at QP 28, a coefficient of -640 at
    // position 0 gives 640 x 8192 = 5242880, which shifted by 19 is 10, stored as -10.
    const int32_t mag = static_cast<int32_t>((a * m + round) >> shift);
    b[i] = b[i] < 0 ? -mag : (b[i] == 0 ? 0 : mag);
  }
  ownReportLevels(b, pScanPos, 16, true, pNumLevels, pLastPos);
  for (int i = 0; i < 16; ++i) pDst[i] = b[i];
}

// Works in place. On qxvStatusLevelOverflow the block is already transformed, and pNumLevels and
// pLastPos are left unwritten.
qxvStatus ownqxviTransformQuantResidual_H264_16s_scalar(int16_t* pSrcDst, int32_t QP, int8_t* pNumLevels,
                                                        uint8_t isIntra, const int16_t* pScanPos, uint8_t* pLastPos) {
  const int div = QpDivMod6_H264[QP][0], rem = QpDivMod6_H264[QP][1];
  ownFwd4x4<ownArithWrap16>(pSrcDst);
  const int shift = div + 15;
  const int32_t round = ownQuantRound4x4(shift, isIntra != 0);
  // Each half of eight is checked in full before its levels are stored. An overflow in the second
  // half thus leaves levels in the first eight entries and coefficients in the last eight.
  for (int h = 0; h < 16; h += 8) {
    int16_t mag[8];
    for (int i = 0; i < 8; ++i) {
      const int32_t x = pSrcDst[h + i];
      const int32_t a = x < 0 ? -x : x;
      // The largest product, 32768 x 13107 = 429490176, fits in a signed 32-bit value.
      mag[i] = ownSat16((a * QuantScale4x4_H264[rem][h + i] + round) >> shift);
      // The limit applies to the magnitude, so both signs stop alike. At QP 0 a coefficient of
      // 5161 at position 0 reaches 5161 x 13107 >> 15 = 2064 and is refused.
      if (mag[i] > kH264MaxLevel) return qxvStatusLevelOverflow;
    }
    for (int i = 0; i < 8; ++i) {
      const int16_t x = pSrcDst[h + i];
      pSrcDst[h + i] = x < 0 ? static_cast<int16_t>(-mag[i]) : (x == 0 ? int16_t(0) : mag[i]);
    }
  }
  ownReportLevels(pSrcDst, pScanPos, 16, true, pNumLevels, pLastPos, 0x7F);
  return qxvStatusOk;
}
