// Scalar twins of the H.264 8x8 quantisation and dequantisation kernels,
// coefficient by coefficient.
#include "core/common.h"
#include "h264/entropy/quant8x8.h"
#include "h264/entropy/quant_arith.h"

namespace {

// Scalar models of one coefficient.

QXV_INLINE int16_t quantCoef16(int16_t c, int16_t s, int32_t f, int shift) {
  // The magnitude comes back already saturated to 16 bits, so -32768 is the one level whose
  // negation leaves the range, and the outer ownSat16 turns it into 32767.
  const int32_t level = ownQuantMagSat16(c, s, f, shift);
  return c < 0 ? ownSat16(-level) : static_cast<int16_t>(level);
}

// Quantises the magnitude in 64 bits and puts the sign back afterwards, so rounding is symmetric
// about zero: with s = 8192, f = 21845 and shift = 16, c = 100 gives 841045 >> 16 = 12 and c =
// -100 gives -12. Widening before the negation keeps the most negative c exact, and a level too
// large for 32 bits keeps its low 32.
QXV_INLINE int32_t quantCoef32(int32_t c, uint16_t s, int64_t f, int shift) {
  const uint64_t a = c < 0 ? 0u - static_cast<uint64_t>(static_cast<int64_t>(c)) : static_cast<uint64_t>(c);
  const uint32_t level = static_cast<uint32_t>((a * s + static_cast<uint64_t>(f)) >> shift);
  return c > 0 ? static_cast<int32_t>(level) : (c < 0 ? static_cast<int32_t>(0u - level) : 0);
}

QXV_INLINE int64_t dequantCoef(int64_t c, int16_t s, int32_t q) {
  const int64_t p = c * s;
  // Below 6 this is a right shift rounded by half a unit: p = 102 with q = 4 gives (102 + 2) >> 2
  // = 26. From 6 up it multiplies by a power of two, as p may be negative.
  return q < 6 ? (p + (int64_t(1) << (5 - q))) >> (6 - q) : p * (int64_t(1) << (q - 6));
}

}  // namespace

void ownqxviQuantLuma8x8_H264_16s_scalar(const int16_t* pSrc, int16_t* pDst, int32_t qpDiv6, int32_t isIntra,
                                         const int16_t* pScanPos, const int16_t* pQuantScale, int32_t* pNumLevels,
                                         int32_t* pLastPos) {
  const int32_t f = ownQuantRound8x8(qpDiv6, isIntra != 0);
  for (int k = 0; k < 64; ++k) pDst[k] = quantCoef16(pSrc[k], pQuantScale[k], f, 12 + qpDiv6);
  // The count must follow the loop because it reads the finished levels. Three non-zero levels
  // report -3 if pDst[0] is one of them, otherwise 3.
  ownReportLevels(pDst, pScanPos, 64, true, pNumLevels, pLastPos);
}

void ownqxviQuantLuma8x8_H264_32s_scalar(const int32_t* pSrc, int32_t* pDst, int32_t qpDiv6, int32_t isIntra,
                                         const int16_t* pScanPos, const uint16_t* pQuantScale, int32_t* pNumLevels,
                                         int32_t* pLastPos) {
  const int32_t f = ownQuantRound8x8(qpDiv6, isIntra != 0);
  for (int k = 0; k < 64; ++k) pDst[k] = quantCoef32(pSrc[k], pQuantScale[k], f, 12 + qpDiv6);
  ownReportLevels(pDst, pScanPos, 64, true, pNumLevels, pLastPos);
}

void ownqxviQuantLuma8x8Inv_H264_16s_scalar(int16_t* pSrcDst, int32_t qpDiv6, const int16_t* pLevelScale) {
  for (int k = 0; k < 64; ++k) {
    const int64_t d = dequantCoef(pSrcDst[k], pLevelScale[k], qpDiv6);
    // The narrowing depends on the branch taken in dequantCoef: d = 40000 becomes 32767 when
    // qpDiv6 is 5 but wraps to -25536 when it is 6.
    pSrcDst[k] = qpDiv6 < 6 ? ownSat16(d) : ownWrap16(d);
  }
}

void ownqxviQuantInvLuma8x8_H264_32s_scalar(int32_t* pSrcDst, int32_t qpDiv6, const int16_t* pLevelScale) {
  // Unlike the 16-bit routine, this one wraps for every qpDiv6, keeping the low 32 bits of the
  // 64-bit result.
  for (int k = 0; k < 64; ++k) pSrcDst[k] = ownWrap32(dequantCoef(pSrcDst[k], pLevelScale[k], qpDiv6));
}
