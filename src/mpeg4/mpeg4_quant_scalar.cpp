// Scalar twins of the MPEG-4 quantiser kernels, coefficient by coefficient
// from the model.
#include <cstring>

#include "mpeg4/mpeg4_quant.h"
#include "mpeg4/mpeg4_quant_model.h"

namespace {

// Computes the same quantisation and dequantisation as the vector kernels, one coefficient at a
// time, with the arithmetic taken from the scalar model. Forward exports go through quantFlat or
// quantMatrix, which bind the QP-dependent constants into a level rule and let fwdBlock apply it,
// zero the intra DC and count nonzero levels. Inverse exports loop directly over whole rows,
// except that the matrix form switches to the model's coefficient loop for large QP. A change to a
// rule or its rounding has to be made in the vector form as well.
template <bool Intra, class F>
int32_t fwdBlock(int16_t* p, F level) {
  int32_t n = 0;
  for (int i = 0; i < 64; ++i) {
    p[i] = Intra && i == 0 ? 0 : level(p[i], i);
    n += p[i] != 0;
  }
  return n;
}

template <bool Intra>
int32_t quantFlat(int16_t* p, int32_t bitsPerPixel, int32_t QP) {
  if (bitsPerPixel <= 8) {
    const uint32_t sub = Intra ? 0u : uint32_t(QP / 2), r = uint32_t(ReciprocalTwoQP[QP]);
    // |x| is at most 32768 and r at most 32769, so the product fits 32 bits and the level never
    // exceeds 16384; the bound of 65535 has no effect.
    return fwdBlock<Intra>(p, [&](int16_t x, int) { return ownQuantFlatLevel(x, sub, r, 65535u); });
  }
  const float s = ownQuantScaleFlat_MPEG4(QP);
  return fwdBlock<Intra>(p, [&](int16_t x, int) {
    // Zero takes the + QP / 2 branch, which is harmless: for QP 10, y = 5 scales to about 0.25 and
    // truncates to 0. Likewise x = 3 gives y = -2 and level 0.
    const int32_t y = Intra ? x : (x > 0 ? x - QP / 2 : x + QP / 2);
    return ownQuantTruncLevel(static_cast<float>(y) * s);
  });
}

template <bool Intra>
int32_t quantMatrix(int16_t* p, const uint16_t* pMatrix, const void* pRecip, int32_t bitsPerPixel, int32_t QP) {
  if (bitsPerPixel <= 8) {
    const auto* rw = static_cast<const uint16_t*>(pRecip);
    const uint32_t add = Intra ? uint32_t(3 * QP + 2) / 4 : 0u, r = uint32_t(ReciprocalTwoQP[QP]);
    return fwdBlock<Intra>(p, [&](int16_t x, int i) { return ownQuantMatrixLevel(x, pMatrix[i], rw[i], add, r); });
  }
  const auto* fw = static_cast<const float*>(pRecip);
  const float s = Intra ? ownQuantScaleIntra_MPEG4(QP) : ownQuantScaleInter_MPEG4(QP);
  return fwdBlock<Intra>(p, [&](int16_t x, int i) {
    float v = (static_cast<float>(x) * s) * fw[i];
    // The offset follows the sign of x, so truncation toward zero acts as rounding to nearest: 2.6
    // becomes 3.101 and then 3, -2.6 becomes -3.
    if (Intra) v = x >= 0 ? v + kQuantIntraRound_MPEG4 : v - kQuantIntraRound_MPEG4;
    return ownQuantTruncLevel(v);
  });
}

template <bool Intra>
int32_t invMatrix(int16_t* p, int32_t lastIndex, const uint16_t* w, int32_t QP, const int16_t* clampRow) {
  // This path stops exactly at lastIndex, while the loop below finishes the row: lastIndex 10
  // processes indexes up to 10 here but up to 15 there.
  if (QP > 128) return ownQuantInvMatrixCoefs_MPEG4<Intra>(p, Intra ? 1 : 0, lastIndex, w, QP, clampRow);
  uint32_t sum = 0;
  for (int i = Intra ? 1 : 0; i < 8 * ownQuantRows_MPEG4(lastIndex); ++i) {
    const int32_t wq = int32_t(w[i]) * QP;
    p[i] = Intra ? ownQuantInvIntraMatrixLevel(p[i], wq, clampRow) : ownQuantInvInterMatrixLevel(p[i], wq, clampRow);
    // The unsigned cast makes negative results add modulo 2^16: -3 and 5 sum as 65533 + 5 = 65538,
    // which the final mask reduces to 2.
    sum += static_cast<uint16_t>(p[i]);
  }
  return static_cast<int32_t>(sum & 0xFFFFu);
}

}  // namespace

int32_t ownqxviQuantInterFlat_MPEG4_scalar(int16_t* pSrcDst, const uint16_t*, const void*, int32_t bitsPerPixel,
                                           int32_t QP) {
  return quantFlat<false>(pSrcDst, bitsPerPixel, QP);
}
int32_t ownqxviQuantIntraFlat_MPEG4_scalar(int16_t* pSrcDst, const uint16_t*, const void*, int32_t bitsPerPixel,
                                           int32_t QP) {
  return quantFlat<true>(pSrcDst, bitsPerPixel, QP);
}
int32_t ownqxviQuantInterMatrix_MPEG4_scalar(int16_t* pSrcDst, const uint16_t* pMatrix, const void* pRecip,
                                             int32_t bitsPerPixel, int32_t QP) {
  return quantMatrix<false>(pSrcDst, pMatrix, pRecip, bitsPerPixel, QP);
}
int32_t ownqxviQuantIntraMatrix_MPEG4_scalar(int16_t* pSrcDst, const uint16_t* pMatrix, const void* pRecip,
                                             int32_t bitsPerPixel, int32_t QP) {
  return quantMatrix<true>(pSrcDst, pMatrix, pRecip, bitsPerPixel, QP);
}

void ownqxviQuantInvFlat_MPEG4_scalar(int16_t* pSrcDst, int32_t lastIndex, int32_t QP, const int16_t* pClampRow) {
  // The offset is QP when odd and QP - 1 when even, so it is odd either way: for QP 6 and level 2
  // the result is 24 + 5 = 29.
  const int32_t off = ownQuantInvOffset(QP);
  // Index 0 is dequantised like the rest here, unlike in the intra matrix form; a negative
  // lastIndex gives no rows and leaves the block as it was.
  for (int i = 0; i < 8 * ownQuantRows_MPEG4(lastIndex); ++i)
    pSrcDst[i] = QP <= 8 ? ownQuantInvFlatLevel<false, true>(pSrcDst[i], QP, off, pClampRow)
                         : ownQuantInvFlatLevel<true, true>(pSrcDst[i], QP, off, pClampRow);
}
int32_t ownqxviQuantInvInterMatrix_MPEG4_scalar(int16_t* pSrcDst, int32_t lastIndex, const uint16_t* pMatrix,
                                                int32_t QP, const int16_t* pClampRow) {
  return invMatrix<false>(pSrcDst, lastIndex, pMatrix, QP, pClampRow);
}
int32_t ownqxviQuantInvIntraMatrix_MPEG4_scalar(int16_t* pSrcDst, int32_t lastIndex, const uint16_t* pMatrix,
                                                int32_t QP, const int16_t* pClampRow) {
  return invMatrix<true>(pSrcDst, lastIndex, pMatrix, QP, pClampRow);
}
