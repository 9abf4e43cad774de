// MPEG-1 and MPEG-2 block decoding with dequantisation.
//
// Each decoder clears the 64-coefficient block (raster order), decodes one
// block's codes from the word read cursor (ownWordReader) with multi-level
// tables (huffman.h), and stores each reconstructed coefficient at raster
// position scan[position] & 63. Reconstruction of a level L at a position
// of weight W with scale Q forms its product exactly in 64 bits, divides
// truncating toward zero, and saturates to -2048..2047:
//   MPEG-1 intra      2L Q W / 16          then even values step toward 0
//   MPEG-2 intra      2L Q W / 32
//   MPEG-1 non-intra  (2L + sign L) Q W / 16, then even values step toward 0
//   MPEG-2 non-intra  (2L + sign L) Q W / 32
// MPEG-2 keeps the parity of the stored coefficients and, at end of block,
// toggles bit 0 of coefficient 63 when the sum is even.
//
// Coefficient codes come from run-level tables: run 254 ends the block, run
// 255 is an escape (MPEG-1: 6-bit run, 8-bit level or 0x00 / 0x80 then 8
// bits; MPEG-2: 6-bit run, 12-bit signed level). The level field of an
// entry is bits 16..23, signed, except for the MPEG-2 non-intra decoder,
// which reads bits 16..31. The empty entry reads as run 241: like every run
// that passes position 63 it ends the call with qxvStatusCodeNotInTable.
//
// Intra DC: a size (MPEG-1 through the one-value decoder export, MPEG-2 by
// a walk that follows links with their full index and takes the payload's
// low 8 bits, signed; a size outside 0..32, the empty entry's -15 included,
// fails), then size bits of differential. MPEG-1 keeps the predictor in
// reconstructed units (predictor + 8 diff, 16-bit wrap, never saturated);
// MPEG-2 keeps it in quantised units and stores it shifted by the DC shift
// (a negative shift shifts right, arithmetic), saturated.
//
// Reads: the decoders read through the cursor only, at most one word past
// the word in which their last table lookup starts (one readable word after
// the end-of-block code's word). On failure the block holds what was
// stored, the last position is not written, and the cursor stands after
// the failing code (and its escape fields).
#pragma once

#include <cstdint>

#include "core/common.h"

// The MPEG-2 default non-intra matrix (all 16), raster order.
extern const int16_t FlatMatrix16[64];

// Intra decoders: cursor, DC size table, coefficient table, scan, scale,
// matrix, DC predictor, DC shift (MPEG-2 only), block, last position out.
qxvStatus ownqxviDecodeBlockIntra_MPEG1(uint32_t** ppWord, int32_t* pBit, const uint32_t* pDCSizeTable,
                                        const uint32_t* pACTable, const int32_t* pScan, int32_t QP,
                                        const int16_t* pMatrix, int16_t* pDCPred, int16_t* pBlock,
                                        int32_t* pLastPos);
qxvStatus ownqxviDecodeBlockIntra_MPEG2(uint32_t** ppWord, int32_t* pBit, const uint32_t* pDCSizeTable,
                                        const uint32_t* pACTable, const int32_t* pScan, int32_t QP,
                                        const int16_t* pMatrix, int16_t* pDCPred, int32_t dcShift,
                                        int16_t* pBlock, int32_t* pLastPos);
// Non-intra decoders: cursor, first-coefficient table, coefficient table,
// scan, scale, matrix (never null), block, last position out.
qxvStatus ownqxviDecodeBlockInter_MPEG1(uint32_t** ppWord, int32_t* pBit, const uint32_t* pFirstTable,
                                        const uint32_t* pACTable, const int32_t* pScan, int32_t QP,
                                        const int16_t* pMatrix, int16_t* pBlock, int32_t* pLastPos);
qxvStatus ownqxviDecodeBlockInter_MPEG2(uint32_t** ppWord, int32_t* pBit, const uint32_t* pFirstTable,
                                        const uint32_t* pACTable, const int32_t* pScan, int32_t QP,
                                        const int16_t* pMatrix, int16_t* pBlock, int32_t* pLastPos);
