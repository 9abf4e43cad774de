// Dequantising decoders: the plain decoding loops with a reconstructing
// store, arithmetic from the one quantiser model.
#include "mpeg4/coeff_recon.h"

#include "core/arith.h"
#include "generic/scan.h"
#include "mpeg4/h261_coeff_decode.h"
#include "mpeg4/h263_coeff_decode.h"
#include "mpeg4/mpeg4_coeff_decode.h"
#include "mpeg4/mpeg4_quant.h"
#include "mpeg4/mpeg4_quant_model.h"

namespace {

// sign(L) (2 QP |L| + QP') saturated, clamped to the row's bounds when Clamp.
template <bool Clamp>
struct FlatStore {
  int32_t QP, off;
  const int16_t* clampRow;
  QXV_INLINE void operator()(int16_t* p, int32_t i, int16_t level) const {
    p[i] = ownQuantInvFlatLevel<true, Clamp>(level, QP, off, clampRow);
  }
};
// Computes the QP' term once per block and pairs it with its QP, so the two members cannot
// disagree. clampRow is kept as a pointer and must outlive the decode.
template <bool Clamp>
FlatStore<Clamp> flatStore(int32_t QP, const int16_t* clampRow) {
  return {QP, ownQuantInvOffset(QP), clampRow};
}

// 2 QP L saturated.
struct AdvIntraStore {
  int32_t QP;
  // The product is formed in 64 bits, so no 32-bit QP can overflow it before saturation. With QP
  // 31 and an extended level of 1023 it is 63426, which is stored as 32767.
  QXV_INLINE void operator()(int16_t* p, int32_t i, int16_t level) const { p[i] = ownSat16(int64_t{2} * QP * level); }
};

// The matrix method, keeping the parity sum of the stored values.
struct MatrixStore {
  const uint16_t* w;
  int32_t QP;
  const int16_t* clampRow;
  // Only the lowest bit is used, so unsigned wraparound does no harm and negative values keep
  // their parity.
  uint32_t sum;
  QXV_INLINE void operator()(int16_t* p, int32_t i, int16_t level) {
    // The raw level goes into the block first because the matrix routine works in place, here on
    // the one-position range i to i.
    p[i] = level;
    sum += static_cast<uint32_t>(ownQuantInvMatrixCoefs_MPEG4<false>(p, i, i, w, QP, clampRow));
  }
};

const int16_t* const kClamp2048 = CoefClampRows_MPEG4[8].v;  // -2048..2047

}  // namespace

qxvStatus ownqxviReconstructCoeffs_H263(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs, int32_t* pLastIndex,
                                        int32_t QP, int32_t startAtZero, const uint8_t* scan) {
  return ownDecodeCoeffsWith_H263<false>(ppStream, pBitPos, pCoeffs, pLastIndex, CoefDecodeTables_H263, startAtZero,
                                         scan, flatStore<true>(QP, kClamp2048));
}

qxvStatus ownqxviReconstructCoeffsModQuant_H263(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                                int32_t* pLastIndex, int32_t QP, int32_t startAtZero,
                                                const uint8_t* scan) {
  // The extended escape gives levels from -1024 to 1023, and results are held to 16-bit saturation
  // only, without the clamp to -2048..2047 of the plain variant.
  return ownDecodeCoeffsWith_H263<true>(ppStream, pBitPos, pCoeffs, pLastIndex, CoefDecodeTables_H263, startAtZero,
                                        scan, flatStore<false>(QP, kClamp2048));
}

qxvStatus ownqxviReconstructCoeffsAdvIntra_H263(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                                int32_t* pLastIndex, int32_t QP, int32_t startAtZero,
                                                const uint8_t* scan) {
  return ownDecodeCoeffsWith_H263<false>(ppStream, pBitPos, pCoeffs, pLastIndex, CoefDecodeTablesAdvIntra_H263,
                                         startAtZero, scan, AdvIntraStore{QP});
}

qxvStatus ownqxviReconstructCoeffsAdvIntraModQuant_H263(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                                        int32_t* pLastIndex, int32_t QP, int32_t startAtZero,
                                                        const uint8_t* scan) {
  return ownDecodeCoeffsWith_H263<true>(ppStream, pBitPos, pCoeffs, pLastIndex, CoefDecodeTablesAdvIntra_H263,
                                        startAtZero, scan, AdvIntraStore{QP});
}

qxvStatus ownqxviReconstructCoeffs_H261(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs, int32_t* pLastIndex,
                                        int32_t QP, int32_t intra) {
  // With intra 1 the loop starts at position 0, so the first code lands at index 1 or later and
  // pCoeffs[0] keeps the 0 it was cleared to; a DC must be written after this call, not before.
  return ownDecodeCoeffsWith_H261(ppStream, pBitPos, pCoeffs, pLastIndex, intra, qxvScanZigzag,
                                  flatStore<true>(QP, kClamp2048));
}

qxvStatus ownqxviReconstructCoeffsInter_MPEG4(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                              int32_t* pLastIndex, const uint8_t* scan, const ownQuantInvLayout& spec,
                                              int32_t QP) {
  // The forward loop is called directly here, without a wrapper that clears, so the block has to
  // be zeroed first.
  for (int i = 0; i < 64; ++i) pCoeffs[i] = 0;
  const int16_t* clampRow = CoefClampRows_MPEG4[spec.bitsPerPixel].v;
  auto code = [](ownByteReader& r, uint32_t& last, uint32_t& run, int16_t& value) {
    return ownTcoefCode_MPEG4(r, CoefDecodeTableInter_MPEG4, EscapeLimits_MPEG4[0], last, run, value) ? kCodeRead
                                                                                                       : kCodeBad;
  };
  if (!spec.hasMatrix)
    return ownDecodeCoeffsForward(ppStream, pBitPos, pCoeffs, pLastIndex, scan, -1, false, code,
                                  flatStore<true>(QP, clampRow));
  MatrixStore store{spec.matrix, QP, clampRow, 0};
  const qxvStatus st = ownDecodeCoeffsForward(ppStream, pBitPos, pCoeffs, pLastIndex, scan, -1, false, code, store);
  // Mismatch control: the coefficient sum has to be odd. Values 40 and 6 add up to 46, so the low
  // bit of coefficient 63 is flipped, here from 0 to 1; 40 and 7 leave it alone. The flip cannot
  // leave -2048..2047, as 2047 becomes 2046. A failed block is not adjusted.
  if (st == qxvStatusOk && (store.sum & 1u) == 0) pCoeffs[63] = static_cast<int16_t>(pCoeffs[63] ^ 1);
  return st;
}
