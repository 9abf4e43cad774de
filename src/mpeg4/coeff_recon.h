// Coefficient decoding with dequantisation for MPEG-4 part 2 inter blocks,
// H.263 (modified quantisation, advanced intra coding) and H.261: the
// decoding loops, tables, cursor rules and failure outputs of the plain
// decoders, each level reconstructed as it is stored.
//
// Cursor: reads stay within 3 bytes past the byte holding the next unread
// bit; the inner decoders store the cursor only on success. Block: 64 x i16
// in raster order, cleared first; *pLastIndex as the plain decoders report
// it. Reconstruction in 32 bits, saturated to 16 bits:
// - H.261 and H.263: sign(L) (2 QP |L| + QP'), QP' = QP for odd QP and
//   QP - 1 for even QP, clamped to -2048..2047 unless modified quantisation;
//   advanced intra coding 2 QP L, unclamped.
// - MPEG-4: without matrix as H.263, with matrix sign(L) (((2|L| + 1) w QP)
//   div 16) (w the weight of the raster index, div truncating), both clamped
//   to the specification's bit-depth bounds; after the last code of the
//   matrix method, mismatch control flips bit 0 of coefficient 63 when the
//   sum of the 64 values is even. Nothing is applied after a failure.
// QP is checked by the callers (1..31, or 1..QuantQPMax_MPEG4).
#pragma once

#include <cstdint>

#include "core/common.h"
#include "mpeg4/quant_spec.h"

using ownReconstructCoeffs_H263Kernel = qxvStatus(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                                  int32_t* pLastIndex, int32_t QP, int32_t startAtZero,
                                                  const uint8_t* scan);
using ownReconstructCoeffs_H261Kernel = qxvStatus(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                                  int32_t* pLastIndex, int32_t QP, int32_t intra);
using ownReconstructCoeffsInter_MPEG4Kernel = qxvStatus(uint8_t** ppStream, int32_t* pBitPos, int16_t* pCoeffs,
                                                        int32_t* pLastIndex, const uint8_t* scan,
                                                        const ownQuantInvLayout& spec, int32_t QP);

// H.263 with CoefDecodeTables_H263 from position -1 (startAtZero 0) or 0:
// plain escape and clamp, or (ModQuant) extended escape without clamp.
ownReconstructCoeffs_H263Kernel ownqxviReconstructCoeffs_H263;
ownReconstructCoeffs_H263Kernel ownqxviReconstructCoeffsModQuant_H263;
// Advanced intra coding with CoefDecodeTablesAdvIntra_H263 (startAtZero 0).
ownReconstructCoeffs_H263Kernel ownqxviReconstructCoeffsAdvIntra_H263;
ownReconstructCoeffs_H263Kernel ownqxviReconstructCoeffsAdvIntraModQuant_H263;
// H.261 through the zigzag scan: intra from position 0, inter from -1 with
// the first-coefficient rule.
ownReconstructCoeffs_H261Kernel ownqxviReconstructCoeffs_H261;
// MPEG-4 inter TCOEF codes, flat or matrix by spec.hasMatrix.
ownReconstructCoeffsInter_MPEG4Kernel ownqxviReconstructCoeffsInter_MPEG4;
