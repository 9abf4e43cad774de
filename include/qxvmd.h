/*
 * qxvmd: video-coding primitives for x86-64.
 *
 * Plain C interface, usable from C99 and C++. Every function except
 * qxvmdGetLibVersion returns a qxvStatus: 0 on success, a negative error or a
 * positive warning. Sample planes are passed as a pointer plus a signed row
 * step; unless a function says otherwise the step counts bytes.
 */
#ifndef QXVMD_H
#define QXVMD_H

#include <stdint.h>

#if defined(__GNUC__) || defined(__clang__)
#define QXVMD_API __attribute__((visibility("default")))
#else
#define QXVMD_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Element types                                                             */

typedef uint8_t  qxv8u;
typedef int8_t   qxv8s;
typedef uint16_t qxv16u;
typedef int16_t  qxv16s;
typedef uint32_t qxv32u;
typedef int32_t  qxv32s;
typedef uint64_t qxv64u;
typedef int64_t  qxv64s;
typedef float    qxv32f;
typedef double   qxv64f;

/* ------------------------------------------------------------------------ */
/* Status codes                                                              */

typedef enum qxvStatusCode {
    qxvStatusOk                   = 0,
    qxvStatusNothingDone          = 1,   /* mode outside its set; nothing written */
    qxvStatusDefaultPrediction    = 11,  /* 4x4 intra prediction used a default neighbour */
    qxvStatusOddSizeTrimmed       = 35,  /* odd width or height rounded down to even */
    qxvStatusUnsupportedCase      = -2,
    qxvStatusInvalidArgument      = -5,
    qxvStatusBadDimensions        = -6,
    qxvStatusMissingPointer       = -8,
    qxvStatusAllocationFailed     = -9,
    qxvStatusZeroQuantiser        = -10,
    qxvStatusRangeViolation       = -11,
    qxvStatusLevelOverflow        = -13,
    qxvStatusBadRowStep           = -14,
    qxvStatusTagMismatch          = -17,
    qxvStatusBadScalingMode       = -22,
    qxvStatusBadDecimation        = -23,
    qxvStatusBadMaskSize          = -33,
    qxvStatusCodeNotInTable       = -74,
    qxvStatusNeighbourUnavailable = -117,
    qxvStatusBadCoefficientCode   = -191,
    qxvStatusBadQuantiser         = -192,
    qxvStatusBadBitPosition       = -193
} qxvStatus;

/* ------------------------------------------------------------------------ */
/* Shared records                                                            */

/* Width and height; passed by value (width in the low half of the 64 bits). */
typedef struct qxvRegionSize {
    qxv32s width;
    qxv32s height;
} qxvRegionSize;

typedef struct qxvSamplePoint {
    qxv32s x;
    qxv32s y;
} qxvSamplePoint;

typedef struct qxvSampleRect {
    qxv32s x;
    qxv32s y;
    qxv32s width;
    qxv32s height;
} qxvSampleRect;

/* Motion vector in the coding standard's sub-sample units. */
typedef struct qxvMotionVector16 {
    qxv16s dx;
    qxv16s dy;
} qxvMotionVector16;

typedef struct qxvLibVersion {
    qxv32s major;
    qxv32s minor;
    qxv32s majorBuild;
    qxv32s build;
    char processorCode[4];      /* two characters and two zero bytes */
    const char *fileName;
    const char *versionText;
    const char *buildDate;
} qxvLibVersion;

/* ------------------------------------------------------------------------ */
/* Version query                                                             */

/* Returns the library's constant version record; never null. */
QXVMD_API const qxvLibVersion *qxvmdGetLibVersion(void);

/* ------------------------------------------------------------------------ */
/* Generic 8-bit block primitives                                            */
/* @section block-primitives */

/*
 * Every entry returns -8 when one of its pointers is null (nothing is read or
 * written; only the pDiff arguments of the 4x4-sum functions may be null)
 * and 0 otherwise; it makes no other check. Blocks are W x H
 * (width x height) samples addressed by a pointer and a signed step in bytes,
 * also for 16-bit data. hpelPos: bit 0 half a sample to the right, bit 1
 * half a sample down (other bits ignored); roundControl: bit 0 set rounds
 * the two-sample average (a+b)>>1 and the four-sample one (a+b+c+d+1)>>2
 * down, clear gives (a+b+1)>>1 and (a+b+c+d+2)>>2 (other bits ignored). A
 * half-sample source is read W (+1 when horizontal) bytes wide and H (+1
 * when vertical) rows tall.
 */

/* Full- and half-sample copies. */
QXVMD_API qxvStatus qxviCopy8x8_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst, qxv32s dstStep);
QXVMD_API qxvStatus qxviCopy16x16_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst, qxv32s dstStep);
QXVMD_API qxvStatus qxviCopy16x16HP_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst, qxv32s dstStep,
                                           qxv32s hpelPos, qxv32s roundControl);
QXVMD_API qxvStatus qxviCopy16x8HP_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst, qxv32s dstStep,
                                          qxv32s hpelPos, qxv32s roundControl);
QXVMD_API qxvStatus qxviCopy8x4HP_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst, qxv32s dstStep,
                                         qxv32s hpelPos, qxv32s roundControl);
QXVMD_API qxvStatus qxviCopy8x8HP_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst, qxv32s dstStep,
                                         qxv32s hpelPos, qxv32s roundControl);

/*
 * Residual addition to 8x8 blocks. The residual is 8 rows of 8 qxv16s
 * (srcStep in bytes: 16 for a contiguous block). Each sample becomes the
 * 16-bit saturated sum of the 8-bit base and the addend, clamped to 0..255.
 */
QXVMD_API qxvStatus qxviAdd8x8_16s8u_C1IRS(const qxv16s *pSrc, qxv32s srcStep, qxv8u *pSrcDst, qxv32s srcDstStep);
QXVMD_API qxvStatus qxviAdd8x8HP_16s8u_C1RS(const qxv16s *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                            qxv8u *pDst, qxv32s dstStep, qxv32s hpelPos, qxv32s roundControl);
QXVMD_API qxvStatus qxviAddC8x8_16s8u_C1IR(qxv16s value, qxv8u *pSrcDst, qxv32s srcDstStep);

/*
 * Averages (s + t + 1) >> 1. The interpolated averages first form the
 * half-sample prediction of pSrc (rounded by roundControl) and then average
 * it into pSrcDst, always rounding halves up.
 */
QXVMD_API qxvStatus qxviAverage8x8_8u_C1IR(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pSrcDst, qxv32s srcDstStep);
QXVMD_API qxvStatus qxviAverage16x16_8u_C1IR(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pSrcDst, qxv32s srcDstStep);
QXVMD_API qxvStatus qxviAverage8x8_8u_C1R(const qxv8u *pSrc1, qxv32s src1Step, const qxv8u *pSrc2, qxv32s src2Step,
                                          qxv8u *pDst, qxv32s dstStep);
QXVMD_API qxvStatus qxviAverage16x16_8u_C1R(const qxv8u *pSrc1, qxv32s src1Step, const qxv8u *pSrc2,
                                            qxv32s src2Step, qxv8u *pDst, qxv32s dstStep);
QXVMD_API qxvStatus qxviInterpolateAverage16x16_8u_C1IR(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pSrcDst,
                                                        qxv32s srcDstStep, qxv32s hpelPos, qxv32s roundControl);
QXVMD_API qxvStatus qxviInterpolateAverage16x8_8u_C1IR(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pSrcDst,
                                                       qxv32s srcDstStep, qxv32s hpelPos, qxv32s roundControl);
QXVMD_API qxvStatus qxviInterpolateAverage8x4_8u_C1IR(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pSrcDst,
                                                      qxv32s srcDstStep, qxv32s hpelPos, qxv32s roundControl);
QXVMD_API qxvStatus qxviInterpolateAverage8x8_8u_C1IR(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pSrcDst,
                                                      qxv32s srcDstStep, qxv32s hpelPos, qxv32s roundControl);

/*
 * Differences pDst = pSrc1 - pSrc2 as qxv16s (exact for 8-bit samples,
 * modulo 65536 for 16-bit ones); the SAD form also stores the sum of
 * absolute differences.
 */
QXVMD_API qxvStatus qxviSub4x4_8u16s_C1R(const qxv8u *pSrc1, qxv32s src1Step, const qxv8u *pSrc2, qxv32s src2Step,
                                         qxv16s *pDst, qxv32s dstStep);
QXVMD_API qxvStatus qxviSub8x8_8u16s_C1R(const qxv8u *pSrc1, qxv32s src1Step, const qxv8u *pSrc2, qxv32s src2Step,
                                         qxv16s *pDst, qxv32s dstStep);
QXVMD_API qxvStatus qxviSub16x16_8u16s_C1R(const qxv8u *pSrc1, qxv32s src1Step, const qxv8u *pSrc2,
                                           qxv32s src2Step, qxv16s *pDst, qxv32s dstStep);
QXVMD_API qxvStatus qxviSub4x4_16u16s_C1R(const qxv16u *pSrc1, qxv32s src1Step, const qxv16u *pSrc2,
                                          qxv32s src2Step, qxv16s *pDst, qxv32s dstStep);
QXVMD_API qxvStatus qxviSub8x8_16u16s_C1R(const qxv16u *pSrc1, qxv32s src1Step, const qxv16u *pSrc2,
                                          qxv32s src2Step, qxv16s *pDst, qxv32s dstStep);
QXVMD_API qxvStatus qxviSubSAD8x8_8u16s_C1R(const qxv8u *pSrc1, qxv32s src1Step, const qxv8u *pSrc2,
                                            qxv32s src2Step, qxv16s *pDst, qxv32s dstStep, qxv32s *pSAD);

/*
 * Differences pSrc - pPred with one sum per 4x4 block, blocks numbered in
 * raster order (k = 4 * blockRow + blockColumn for 16x16, 2 * blockRow +
 * blockColumn for 8x8). pDiff, when not null, receives the differences as
 * consecutive 4x4 blocks: element 16k + 4r + c. The 16-bit forms halve
 * their byte steps rounding down (an odd step acts as the even one below)
 * and wrap each difference to 16 bits before summing. The C2P2 form splits
 * an interleaved source (U in even bytes, V in odd ones) and writes the
 * differences only when both pDiffU and pDiffV are given.
 */
QXVMD_API qxvStatus qxviSumsDiff16x16Blocks4x4_8u16s_C1(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pPred,
                                                        qxv32s predStep, qxv16s *pSums, qxv16s *pDiff);
QXVMD_API qxvStatus qxviSumsDiff8x8Blocks4x4_8u16s_C1(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pPred,
                                                      qxv32s predStep, qxv16s *pSums, qxv16s *pDiff);
QXVMD_API qxvStatus qxviSumsDiff16x16Blocks4x4_16u32s_C1R(const qxv16u *pSrc, qxv32s srcStep, const qxv16u *pPred,
                                                          qxv32s predStep, qxv32s *pSums, qxv16s *pDiff);
QXVMD_API qxvStatus qxviSumsDiff8x8Blocks4x4_16u32s_C1R(const qxv16u *pSrc, qxv32s srcStep, const qxv16u *pPred,
                                                        qxv32s predStep, qxv32s *pSums, qxv16s *pDiff);
QXVMD_API qxvStatus qxviSumsDiff8x8Blocks4x4_8u16s_C2P2(const qxv8u *pSrcUV, qxv32s srcStep, const qxv8u *pPredU,
                                                        qxv32s predStepU, const qxv8u *pPredV, qxv32s predStepV,
                                                        qxv16s *pSumsU, qxv16s *pDiffU, qxv16s *pSumsV,
                                                        qxv16s *pDiffV);

/* @end block-primitives */


/* ------------------------------------------------------------------------ */
/* Bit cursors and Huffman decode tables                                     */
/* @section huffman */

/*
 * Word read cursor: a pointer to the caller's word pointer (qxv32u **) and a
 * pointer to the bit index (qxv32s *). Words are native 32-bit integers whose
 * bit 31 is the first stream bit (on a little-endian machine each group of
 * four stream bytes is supplied in reversed order); the index (31..0) is the
 * number of the next unread bit of the current word. A read may load the
 * word after the current one even when it ends exactly on bit 0, so callers
 * provide one readable word after the last word that holds stream bits.
 *
 * Code list (qxv32s words): word 0 unused; word 1 the number of lookup
 * levels L; words 2..L+1 the lookup widths (1..30 bits) of levels 1..L;
 * then, for code lengths 1, 2, 3, ... in turn, a count n and n records (a
 * count of 0 skips the length, a negative count ends the list). A record is
 * (code, value) for one-value tables and (code, run, level) for run-level
 * tables; the code holds its bits right-aligned, first stream bit at bit
 * length - 1.
 *
 * Decode table: one block of qxv32u words; word 0 the root width w, words
 * 1..2^w the root entries, then sub-tables (a width word and 2^width
 * entries). An entry is a leaf (payload << 8) | excess (bit 7 clear), a link
 * (header index << 8) | 0x80, or 0x00F0F101 where no code reaches. The
 * one-value payload is the value (signed 24 bits, 0xF0F1 reserved); the
 * run-level payload holds the low 8 bits of the run in bits 8..15 and the low
 * 16 bits of the level in bits 16..31.
 */

/* Build a decode table from a code list; the table is released with
 * qxviHuffmanTableFree_32s. -8 for a null pointer; -9 when the scratch
 * array or the table cannot be allocated (also for a list without codes, a
 * width outside 1..30, a table above 2^31 - 1 bytes, or a sub-table beyond
 * what a link can name), with nothing stored through ppTable. */
QXVMD_API qxvStatus qxviHuffmanTableInitAlloc_32s(const qxv32s *pCodeList, qxv32u **ppTable);
QXVMD_API qxvStatus qxviHuffmanRunLevelTableInitAlloc_32s(const qxv32s *pCodeList, qxv32u **ppTable);
/* Releases a table built above (or a run-level encode table). */
QXVMD_API qxvStatus qxviHuffmanTableFree_32s(qxv32u *pTable);

/* Decodes one code of a one-value table. Bits that match no code: -74, the
 * value 0xF0F1, and the cursor left after every bit the lookups took. */
QXVMD_API qxvStatus qxviDecodeHuffmanOne_1u32s(qxv32u **ppBitStream, qxv32s *pBitOffset, qxv32s *pDst,
                                               const qxv32u *pTable);
/* Decodes one code of a run-level table into (run, level). Bits that match
 * no code: -74 with the cursor and both outputs untouched. */
QXVMD_API qxvStatus qxviDecodeHuffmanPair_1u16s(qxv32u **ppBitStream, qxv32s *pBitOffset, const qxv32u *pTable,
                                                qxv8u *pFirst, qxv16s *pSecond);

/* @end huffman */


/* ------------------------------------------------------------------------ */
/* H.264 CAVLC and Exp-Golomb                                                */
/* @section h264-cavlc */

/*
 * CAVLC residual decoding (H.264 9.2) from a word read cursor (see the
 * huffman section) into a coefficient cursor: *ppCoeffs points into a packed
 * buffer; a block with at least one coefficient is cleared, filled and takes
 * exactly its element count (16 for 4x4 blocks, AC blocks included; 4 for
 * 2x2 and 8 for 2x4 chroma DC), after which *ppCoeffs moves past it. A block
 * with TotalCoeff 0 takes nothing. *pNumCoeff receives TotalCoeff.
 *
 * The caller supplies decode tables built by qxviHuffmanTableInitAlloc_32s:
 * coeff_token leaves hold (TotalCoeff << 8) | TrailingOnes, total_zeros and
 * run_before leaves their value. ppCoeffTokenTables[0..2] serve nC 0..1,
 * 2..3 and 4..7 (nC 8 and above use the fixed-length code);
 * ppTotalZerosTables[TotalCoeff] and ppRunBeforeTables[zerosLeft] are
 * indexed directly (the caller repeats the zerosLeft > 6 table from entry 7
 * on). pScan[p] is the 4x4 block index of scan position p; maxCoeff is 16, or
 * 15 for AC blocks. 4x4 blocks: -8 for null pointers, -11 for maxCoeff not
 * 15 or 16 or for a negative nC. Corrupt data returns -74 with the bit cursor
 * as it was at entry.
 */
QXVMD_API qxvStatus qxviDecodeCAVLCCoeffs_H264_1u16s(qxv32u **ppBitStream, qxv32s *pBitOffset, qxv16s *pNumCoeff,
                                                     qxv16s **ppCoeffs, qxv32s nC, qxv16s maxCoeff,
                                                     const qxv32u *const *ppCoeffTokenTables,
                                                     const qxv32u *const *ppTotalZerosTables,
                                                     const qxv32u *const *ppRunBeforeTables, const qxv32s *pScan);
QXVMD_API qxvStatus qxviDecodeCAVLCCoeffs_H264_1u32s(qxv32u **ppBitStream, qxv32s *pBitOffset, qxv16s *pNumCoeff,
                                                     qxv32s **ppCoeffs, qxv32s nC, qxv16s maxCoeff,
                                                     const qxv32u *const *ppCoeffTokenTables,
                                                     const qxv32u *const *ppTotalZerosTables,
                                                     const qxv32u *const *ppRunBeforeTables, const qxv32s *pScan);
/* 2x2 chroma DC (4:2:0): chroma DC index order, coeff_token table for nC -1. */
QXVMD_API qxvStatus qxviDecodeCAVLCChromaDcCoeffs_H264_1u16s(qxv32u **ppBitStream, qxv32s *pBitOffset,
                                                             qxv16s *pNumCoeff, qxv16s **ppCoeffs,
                                                             const qxv32u *pCoeffTokenTable,
                                                             const qxv32u *const *ppTotalZerosTables,
                                                             const qxv32u *const *ppRunBeforeTables);
QXVMD_API qxvStatus qxviDecodeCAVLCChromaDcCoeffs_H264_1u32s(qxv32u **ppBitStream, qxv32s *pBitOffset,
                                                             qxv16s *pNumCoeff, qxv32s **ppCoeffs,
                                                             const qxv32u *pCoeffTokenTable,
                                                             const qxv32u *const *ppTotalZerosTables,
                                                             const qxv32u *const *ppRunBeforeTables);
/* 2x4 chroma DC (4:2:2): raster order of a block 2 wide and 4 tall,
 * coeff_token table for nC -2. */
QXVMD_API qxvStatus qxviDecodeCAVLCChroma422DcCoeffs_H264_1u16s(qxv32u **ppBitStream, qxv32s *pBitOffset,
                                                                qxv16s *pNumCoeff, qxv16s **ppCoeffs,
                                                                const qxv32u *pCoeffTokenTable,
                                                                const qxv32u *const *ppTotalZerosTables,
                                                                const qxv32u *const *ppRunBeforeTables);
QXVMD_API qxvStatus qxviDecodeCAVLCChroma422DcCoeffs_H264_1u32s(qxv32u **ppBitStream, qxv32s *pBitOffset,
                                                                qxv16s *pNumCoeff, qxv32s **ppCoeffs,
                                                                const qxv32u *pCoeffTokenTable,
                                                                const qxv32u *const *ppTotalZerosTables,
                                                                const qxv32u *const *ppRunBeforeTables);

/* Exp-Golomb ue(v) (isSigned 0) or se(v) (any other value) (H.264 9.1). -8
 * for null pointers, -5 for a bit index outside 0..31, -74 (cursor
 * unchanged) for a code with more than 31 leading zeros. The 16-bit form
 * keeps the low 16 bits of the value. */
QXVMD_API qxvStatus qxviDecodeExpGolombOne_H264_1u16s(qxv32u **ppBitStream, qxv32s *pBitOffset, qxv16s *pDst,
                                                      qxv8u isSigned);
QXVMD_API qxvStatus qxviDecodeExpGolombOne_H264_1u32s(qxv32u **ppBitStream, qxv32s *pBitOffset, qxv32s *pDst,
                                                      qxv32s isSigned);

/*
 * CAVLC syntax elements of one block for encoders (no bits are written). The
 * block is walked from scan position lastIdx down to firstIdx (4x4 forms,
 * through pScan into the raster-order block), 3..0 (2x2 chroma DC) or scan
 * position 7..0 of the 2x4 chroma DC scan. Outputs: TrailingOnes (0..3), their
 * signs (1 for -1, the first met in bit TrailingOnes - 1), TotalCoeff,
 * TotalZeros, the other levels (highest scan position first) and the
 * run_before of each coefficient but the last. 4x4 forms: -11 for lastIdx
 * above 15, below firstIdx, or (32-bit form) a negative firstIdx.
 */
QXVMD_API qxvStatus qxviEncodeCoeffsCAVLC_H264_16s(const qxv16s *pSrc, qxv8u firstIdx, const qxv32s *pScan,
                                                   qxv8u lastIdx, qxv8u *pTrailingOnes, qxv8u *pTrailingOneSigns,
                                                   qxv8u *pNumCoeffs, qxv8u *pTotalZeros, qxv16s *pLevels,
                                                   qxv8u *pRuns);
QXVMD_API qxvStatus qxviEncodeCoeffsCAVLC_H264_32s(const qxv32s *pSrc, qxv32s firstIdx, const qxv32s *pScan,
                                                   qxv32s lastIdx, qxv8u *pTrailingOnes, qxv8u *pTrailingOneSigns,
                                                   qxv8u *pNumCoeffs, qxv8u *pTotalZeros, qxv32s *pLevels,
                                                   qxv8u *pRuns);
QXVMD_API qxvStatus qxviEncodeChromaDcCoeffsCAVLC_H264_16s(const qxv16s *pSrc, qxv8u *pTrailingOnes,
                                                           qxv8u *pTrailingOneSigns, qxv8u *pNumCoeffs,
                                                           qxv8u *pTotalZeros, qxv16s *pLevels, qxv8u *pRuns);
QXVMD_API qxvStatus qxviEncodeCoeffsCAVLCChromaDC2x2_H264_32s(const qxv32s *pSrc, qxv8u *pTrailingOnes,
                                                              qxv8u *pTrailingOneSigns, qxv8u *pNumCoeffs,
                                                              qxv8u *pTotalZeros, qxv32s *pLevels, qxv8u *pRuns);
QXVMD_API qxvStatus qxviEncodeCoeffsCAVLCChromaDC2x4_H264_16s(const qxv16s *pSrc, qxv8u *pTrailingOnes,
                                                              qxv8u *pTrailingOneSigns, qxv8u *pNumCoeffs,
                                                              qxv8u *pTotalZeros, qxv16s *pLevels, qxv8u *pRuns);
QXVMD_API qxvStatus qxviEncodeCoeffsCAVLCChromaDC2x4_H264_32s(const qxv32s *pSrc, qxv8u *pTrailingOnes,
                                                              qxv8u *pTrailingOneSigns, qxv8u *pNumCoeffs,
                                                              qxv8u *pTotalZeros, qxv32s *pLevels, qxv8u *pRuns);

/* @end h264-cavlc */


/* ------------------------------------------------------------------------ */
/* H.264 decoder-side transforms (dequantise, inverse transform, add, DC)    */
/* @section h264-inverse */

/*
 * 4x4 dequantise, inverse-transform and add (8-bit samples). Levels are in
 * raster order; pDC, when given, is the block's DC already dequantised.
 */
QXVMD_API qxvStatus qxviDequantTransformResidualAndAdd_H264_16s_C1I(const qxv8u *pPred, qxv16s *pCoeffs,
                                                                   const qxv16s *pDC, qxv8u *pDst,
                                                                   qxv32s predStep, qxv32s dstStep, qxv32s QP,
                                                                   qxv32s acFlag);
QXVMD_API qxvStatus qxviDequantTransformResidual_H264_16s_C1I(qxv16s *pSrcDst, qxv32s srcDstStep,
                                                             const qxv16s *pDC, qxv32u acFlag, qxv32s QP);

/* Luma and chroma DC transforms: inverse with dequantisation. */
QXVMD_API qxvStatus qxviTransformDequantChromaDC_H264_16s_C1I(qxv16s *pSrcDst, qxv32s QP);
QXVMD_API qxvStatus qxviTransformDequantLumaDC_H264_16s_C1I(qxv16s *pSrcDst, qxv32s QP);
QXVMD_API qxvStatus qxviTransformQuantInvChromaDC2x2_H264_16s_C1I(qxv16s *pSrcDst, qxv32s QP,
                                                                 const qxv16s *pLevelScale);
QXVMD_API qxvStatus qxviTransformQuantInvChromaDC2x2_H264_32s_C1I(qxv32s *pSrcDst, qxv32s QP,
                                                                 const qxv16s *pLevelScale);
QXVMD_API qxvStatus qxviTransformQuantInvChromaDC2x4_H264_16s_C1I(qxv16s *pSrcDst, qxv32s QP,
                                                                 const qxv16s *pLevelScale);
QXVMD_API qxvStatus qxviTransformQuantInvChromaDC2x4_H264_32s_C1I(qxv32s *pSrcDst, qxv32s QP,
                                                                 const qxv16s *pLevelScale);
QXVMD_API qxvStatus qxviTransformQuantInvLumaDC4x4_H264_16s_C1I(qxv16s *pSrcDst, qxv32s QP,
                                                               const qxv16s *pLevelScale);
QXVMD_API qxvStatus qxviTransformQuantInvLumaDC4x4_H264_32s_C1I(qxv32s *pSrcDst, qxv32s QP,
                                                               const qxv16s *pLevelScale);

/* Luma and chroma DC transforms: forward with quantisation. */
QXVMD_API qxvStatus qxviTransformQuantChromaDC_H264_16s_C1I(qxv16s *pSrcDst, qxv16s *pTBlock, qxv32s QP,
                                                           qxv8s *pNumLevels, qxv8u isIntra,
                                                           qxv8u needTransform);
QXVMD_API qxvStatus qxviTransformQuantLumaDC_H264_16s_C1I(qxv16s *pSrcDst, qxv16s *pTBlock, qxv32s QP,
                                                         qxv8s *pNumLevels, qxv8u needTransform,
                                                         const qxv16s *pScanPos, qxv8u *pLastPos);
QXVMD_API qxvStatus qxviTransformQuantFwdChromaDC2x2_H264_16s_C1I(qxv16s *pSrcDst, qxv16s *pTBlock, qxv32s QP,
                                                                 qxv32s *pNumLevels, qxv32s isIntra,
                                                                 qxv32s needTransform,
                                                                 const qxv16s *pQuantScale);
QXVMD_API qxvStatus qxviTransformQuantFwdChromaDC2x2_H264_32s_C1I(qxv32s *pSrcDst, qxv32s *pTBlock, qxv32s QP,
                                                                 qxv32s *pNumLevels, qxv32s isIntra,
                                                                 qxv32s needTransform,
                                                                 const qxv16s *pQuantScale);
QXVMD_API qxvStatus qxviTransformQuantFwdChromaDC2x4_H264_16s_C1I(qxv16s *pSrcDst, qxv16s *pTBlock, qxv32s QP,
                                                                 qxv32s *pNumLevels, qxv32s isIntra,
                                                                 qxv32s needTransform,
                                                                 const qxv16s *pQuantScale);
QXVMD_API qxvStatus qxviTransformQuantFwdChromaDC2x4_H264_32s_C1I(qxv32s *pSrcDst, qxv32s *pTBlock, qxv32s QP,
                                                                 qxv32s *pNumLevels, qxv32s isIntra,
                                                                 qxv32s needTransform,
                                                                 const qxv16s *pQuantScale);
QXVMD_API qxvStatus qxviTransformQuantFwdLumaDC4x4_H264_16s_C1I(qxv16s *pSrcDst, qxv16s *pTBlock, qxv32s QP,
                                                               qxv32s *pNumLevels, qxv32s needTransform,
                                                               const qxv16s *pScanPos, qxv32s *pLastPos,
                                                               const qxv16s *pQuantScale);
QXVMD_API qxvStatus qxviTransformQuantFwdLumaDC4x4_H264_32s_C1I(qxv32s *pSrcDst, qxv32s *pTBlock, qxv32s QP,
                                                               qxv32s *pNumLevels, qxv32s needTransform,
                                                               const qxv16s *pScanPos, qxv32s *pLastPos,
                                                               const qxv16s *pQuantScale);

/* 4x4 inverse transform, and dequantise-transform-add with prediction. */
QXVMD_API qxvStatus qxviTransformResidual4x4Inv_H264_16s_C1(const qxv16s *pSrc, qxv16s *pDst);
QXVMD_API qxvStatus qxviTransformResidual4x4Inv_H264_32s_C1(const qxv32s *pSrc, qxv32s *pDst);
QXVMD_API qxvStatus qxviTransformQuantInvAddPred4x4_H264_16s_C1IR(const qxv8u *pPred, qxv32s predStep,
                                                                 qxv16s *pSrcDst, const qxv16s *pDC,
                                                                 qxv8u *pDst, qxv32s dstStep, qxv32s QP,
                                                                 qxv32s acFlag, const qxv16s *pLevelScale);
/* Steps count bytes and must not be negative; samples have bitDepth 9..14. */
QXVMD_API qxvStatus qxviTransformQuantInvAddPred4x4_H264_32s_C1IR(const qxv16u *pPred, qxv32u predStep,
                                                                 qxv32s *pSrcDst, const qxv32s *pDC,
                                                                 qxv16u *pDst, qxv32u dstStep, qxv32s QP,
                                                                 qxv32s acFlag, qxv32s bitDepth,
                                                                 const qxv16u *pLevelScale);

/* @end h264-inverse */


/* ------------------------------------------------------------------------ */
/* H.264 encoder-side and 8x8 transforms, quantisation, scaling levels       */
/* @section h264-forward */

/*
 * 4x4 forward core transform and quantisation (the encoder side of H.264
 * 8.5.12). Blocks are 16 coefficients in raster order (4 * row + column).
 * Quantisers take QP 0..51, the two forms for samples deeper than 8 bits
 * (qxviQuantizeResidual4x4Fwd_H264_32s_C1, qxviTransformQuantFwd4x4_H264_16s32s_C1)
 * QP 0..87, and round intra blocks by 1/3 and inter blocks by 1/6.
 * pQuantScale, where optional, is a row of 16 caller multipliers (as
 * qxviGenScaleLevel4x4_H264_8u16s_C1 makes them; the shift is then 4
 * smaller) or null for the built-in ones. pScanPos gives each raster
 * position's index in the caller's scan; *pLastPos receives the largest of
 * them over the non-zero levels (0 when there is none), *pNumLevels the
 * number of non-zero levels, negated by the functions that say so when the
 * DC level is non-zero.
 */
/* Saturating 16-bit transform; rows first, then columns. */
QXVMD_API qxvStatus qxviTransformResidual4x4Fwd_H264_16s_C1(const qxv16s *pSrc, qxv16s *pDst);
/* Wrapping 32-bit transform. */
QXVMD_API qxvStatus qxviTransformResidual4x4Fwd_H264_32s_C1(const qxv32s *pSrc, qxv32s *pDst);
/* Caller multipliers only (required); QP 0..51; stores the low 16 bits of
 * each level, counts the full ones; count never negated. */
QXVMD_API qxvStatus qxviQuantizeResidual4x4Fwd_H264_16s32s_C1(const qxv16s *pSrc, qxv16s *pDst,
                                                               qxv32u *pNumLevels, qxv32u *pLastPos,
                                                               const qxv32s *pQuantScale,
                                                               const qxv16s *pScanPos, qxv32s QP,
                                                               qxv32s isIntra);
/* Levels saturated to 16 bits; QP 0..51; count never negated. */
QXVMD_API qxvStatus qxviQuantizeResidual4x4Fwd_H264_16s_C1(const qxv16s *pSrc, qxv16s *pDst,
                                                            qxv32u *pNumLevels, qxv32u *pLastPos,
                                                            const qxv16s *pQuantScale,
                                                            const qxv16s *pScanPos, qxv32s QP,
                                                            qxv32s isIntra);
/* 32-bit levels; QP 0..87; count never negated. */
QXVMD_API qxvStatus qxviQuantizeResidual4x4Fwd_H264_32s_C1(const qxv32s *pSrc, qxv32s *pDst,
                                                            qxv32u *pNumLevels, qxv32u *pLastPos,
                                                            const qxv32s *pQuantScale,
                                                            const qxv16s *pScanPos, qxv32s QP,
                                                            qxv32s isIntra);
/* Transform and quantise, 16-bit levels; QP 0..51; count negated when the
 * DC level is non-zero. */
QXVMD_API qxvStatus qxviTransformQuantFwd4x4_H264_16s_C1(const qxv16s *pSrc, qxv16s *pDst, qxv32s QP,
                                                          qxv32s *pNumLevels, qxv32s isIntra,
                                                          const qxv16s *pScanPos, qxv32s *pLastPos,
                                                          const qxv16s *pQuantScale);
/* Transform and quantise, 32-bit levels; QP 0..87; count negated when the
 * DC level is non-zero. */
QXVMD_API qxvStatus qxviTransformQuantFwd4x4_H264_16s32s_C1(const qxv16s *pSrc, qxv32s *pDst, qxv32s QP,
                                                             qxv32s *pNumLevels, qxv32s isIntra,
                                                             const qxv16s *pScanPos, qxv32s *pLastPos,
                                                             const qxv16u *pQuantScale);
/* In place, built-in multipliers, QP 0..51. Returns qxvStatusLevelOverflow
 * when a level exceeds 2063 in magnitude (entries 0..7, then 8..15, are
 * tested before they are stored); *pLastPos keeps its low 7 bits. */
QXVMD_API qxvStatus qxviTransformQuantResidual_H264_16s_C1I(qxv16s *pSrcDst, qxv32s QP, qxv8s *pNumLevels,
                                                             qxv8u isIntra, const qxv16s *pScanPos,
                                                             qxv8u *pLastPos);

/*
 * 8x8 quantisation and dequantisation. Blocks are 64 coefficients in raster
 * order. qpDiv6 is QP / 6 (0..8 for the 16s forms, 0..14 for the 32s forms,
 * otherwise qxvStatusBadQuantiser); the scale rows fold in QP % 6 and the
 * scaling matrix (qxviGenScaleLevel8x8_H264_8u16s_D2). The quantisers'
 * *pNumLevels is negated when the DC level is non-zero.
 */
QXVMD_API qxvStatus qxviQuantLuma8x8_H264_16s_C1(const qxv16s *pSrc, qxv16s *pDst, qxv32s qpDiv6,
                                                  qxv32s isIntra, const qxv16s *pScanPos,
                                                  const qxv16s *pQuantScale, qxv32s *pNumLevels,
                                                  qxv32s *pLastPos);
QXVMD_API qxvStatus qxviQuantLuma8x8_H264_32s_C1(const qxv32s *pSrc, qxv32s *pDst, qxv32s qpDiv6,
                                                  qxv32s isIntra, const qxv16s *pScanPos,
                                                  const qxv16u *pQuantScale, qxv32s *pNumLevels,
                                                  qxv32s *pLastPos);
QXVMD_API qxvStatus qxviQuantLuma8x8Inv_H264_16s_C1I(qxv16s *pSrcDst, qxv32s qpDiv6,
                                                      const qxv16s *pLevelScale);
/* The product of level and scale is formed exactly; the low 32 bits of the
 * scaled result are stored. */
QXVMD_API qxvStatus qxviQuantInvLuma8x8_H264_32s_C1I(qxv32s *pSrcDst, qxv32s qpDiv6,
                                                      const qxv16s *pLevelScale);

/*
 * 8x8 forward and inverse integer transforms (H.264 8.5.13), rows first,
 * then columns. The inverse functions add the residual to a prediction;
 * their steps count bytes, also for 16-bit samples.
 */
QXVMD_API qxvStatus qxviTransformFwdLuma8x8_H264_16s32s_C1(const qxv16s *pSrc, qxv32s *pDst);
/* Saturating 16-bit arithmetic; pSrc may equal pDst. */
QXVMD_API qxvStatus qxviTransformFwdLuma8x8_H264_16s_C1(const qxv16s *pSrc, qxv16s *pDst);
QXVMD_API qxvStatus qxviTransformLuma8x8Fwd_H264_16s_C1I(qxv16s *pSrcDst);
QXVMD_API qxvStatus qxviTransformLuma8x8InvAddPred_H264_16s8u_C1R(const qxv8u *pPred, qxv32s predStep,
                                                                   const qxv16s *pSrc, qxv8u *pDst,
                                                                   qxv32s dstStep);
/* Samples clipped to 0..2^bitDepth - 1 (bitDepth taken as 1..30 for the
 * bound; callers pass 8..14); pSrc receives the unrounded residual. */
QXVMD_API qxvStatus qxviTransformInvAddPredLuma8x8_H264_32s16u_C1R(const qxv16u *pPred, qxv32s predStep,
                                                                    qxv32s *pSrc, qxv16u *pDst,
                                                                    qxv32s dstStep, qxv32s bitDepth);
/* Forward 4x4 core transform of a 4x4 block of 8-bit prediction samples. */
QXVMD_API qxvStatus qxviTransformPrediction_H264_8u16s_C1(const qxv8u *pSrc, qxv32s srcStep, qxv16s *pDst);

/*
 * Scaling levels from a scaling list (weights 1..255 in raster order) for
 * one QP % 6: level scales for dequantisation and forward multipliers
 * floor(multiplier / weight) for quantisation.
 */
QXVMD_API qxvStatus qxviGenScaleLevel4x4_H264_8u16s_C1(const qxv8u *pScalingList, qxv16s *pLevelScale,
                                                        qxv16s *pQuantScale, qxv32s qpRem);
/* Row k of the weights at pScalingList + k * listStep. */
QXVMD_API qxvStatus qxviGenScaleLevel8x8_H264_8u16s_D2(const qxv8u *pScalingList, qxv32s listStep,
                                                        qxv16s *pLevelScale, qxv16s *pQuantScale,
                                                        qxv32s qpRem);

/*
 * SP and SI reconstruction (H.264 8.6): prediction (transformed by
 * qxviTransformPrediction_H264_8u16s_C1) and residual are summed in the
 * transform domain, requantised and dequantised with QS, then inverse
 * transformed. QP and QS must lie in 0..51 (qxvStatusRangeViolation).
 */
QXVMD_API qxvStatus qxviDequantTransformResidual_SISP_H264_16s_C1I(qxv16s *pSrcDst, const qxv16s *pPredCoeffs,
                                                                    const qxv16s *pDC, qxv32u acFlag,
                                                                    qxv32s QP, qxv32s QS, qxv32u useQS);
QXVMD_API qxvStatus qxviTransformDequantChromaDC_SISP_H264_16s_C1I(qxv16s *pSrcDst,
                                                                    const qxv16s *pPredCoeffs, qxv32s QP,
                                                                    qxv32s QS, qxv32u useQS);

/* @end h264-forward */


/* ------------------------------------------------------------------------ */
/* H.264 intra prediction and macroblock reconstruction (8-bit)             */
/* @section h264-intra */

/* @end h264-intra */


/* ------------------------------------------------------------------------ */
/* H.264 High-depth and 4:2:2 reconstruction                                */
/* @section h264-high-recon */

/* @end h264-high-recon */


/* ------------------------------------------------------------------------ */
/* H.264 8-bit luma interpolation                                           */
/* @section h264-luma-interp */

/* @end h264-luma-interp */


/* ------------------------------------------------------------------------ */
/* H.264 8-bit chroma interpolation                                         */
/* @section h264-chroma-interp */

/* @end h264-chroma-interp */


/* ------------------------------------------------------------------------ */
/* H.264 16-bit luma and chroma interpolation                               */
/* @section h264-interp16 */

/* @end h264-interp16 */


/* ------------------------------------------------------------------------ */
/* H.264 weighted prediction, block averaging, border expansion             */
/* @section h264-weight */

/* @end h264-weight */


/* ------------------------------------------------------------------------ */
/* H.264 8-bit deblocking                                                   */
/* @section h264-deblock */

/* @end h264-deblock */


/* ------------------------------------------------------------------------ */
/* H.264 field-pair, 4:2:2 and 16-bit deblocking                            */
/* @section h264-deblock-high */

/* @end h264-deblock-high */


/* ------------------------------------------------------------------------ */
/* Generic motion compensation                                              */
/* @section mc */

/*
 * Position code of a half-sample prediction, for motion compensation,
 * residual formation and the metrics that take one. Only bits 2 and 3 count
 * (every function masks the code with 12), so 16 acts as qxvMC_FF and 13 as
 * qxvMC_HH. With a the reference sample at (x, y), b the one at (x + n, y),
 * c the one at (x, y + 1) and d the one at (x + n, y + 1), n being the
 * horizontal neighbour distance (1 byte, or 2 in interleaved chroma):
 *   qxvMC_FF  a
 *   qxvMC_FH  vertical half sample,   (a + c + 1 - roundControl) >> 1
 *   qxvMC_HF  horizontal half sample, (a + b + 1 - roundControl) >> 1
 *   qxvMC_HH  both,           (a + b + c + d + 2 - roundControl) >> 2
 * roundControl 0 rounds halves up, 1 rounds them down.
 */
typedef qxv32s qxvMCType;
enum {
    qxvMC_FF = 0,
    qxvMC_FH = 4,
    qxvMC_HF = 8,
    qxvMC_HH = 12
};

/*
 * Motion compensation: dst = clamp(P + residual, 0, 255) for every byte of a
 * block, P being the prediction of one reference (pRef at mcType) or the
 * average (PF + PB + 1) >> 1 of a forward (pRefF at mcTypeF) and a backward
 * prediction (pRefB at mcTypeB), each formed with the one roundControl; the
 * average itself always rounds up. The residual is signed 16-bit, one value
 * per destination byte, with its row step in bytes (a contiguous 8-wide
 * residual has step 16). The names give width x height in bytes; n = 1
 * except in the interleaved-chroma functions (16x8UV, 16x4 and the P2C2R
 * ones), whose rows hold 8 Cb/Cr pairs and whose horizontal neighbour is the
 * same channel 2 bytes on. The P2C2R functions take the residual as two
 * planes of 8 values per row sharing resStep: pResU for the even (Cb) bytes,
 * pResV for the odd (Cr) bytes.
 *
 * Each reference is read over the block, plus n bytes to the right of every
 * row at qxvMC_HF and qxvMC_HH, plus the row below the block at qxvMC_FH and
 * qxvMC_HH (one step on); nothing above or left of it. Exactly the block's
 * destination bytes are written. Steps are signed byte counts; a negative
 * step walks the rows upwards. Overlapping inputs and outputs give undefined
 * results.
 *
 * roundControl: the 8- and 16-wide one-channel and interleaved functions use
 * bit 0 alone. The 2- and 4-wide ones subtract it whole from the rounding
 * constant and divide truncating toward zero, the 32-bit sums wrapping. The
 * P2C2R functions take the rounding of qxvMC_FH and qxvMC_HF from bit 0, and
 * round qxvMC_HH predictions half down whenever roundControl is not 0.
 *
 * Returns -8 (qxvStatusMissingPointer) when a block pointer is null, writing
 * nothing; otherwise 0. Nothing else is checked.
 */
QXVMD_API qxvStatus qxviMC16x16_8u_C1(const qxv8u *pRef, qxv32s refStep, const qxv16s *pRes, qxv32s resStep,
                                      qxv8u *pDst, qxv32s dstStep, qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC16x8_8u_C1(const qxv8u *pRef, qxv32s refStep, const qxv16s *pRes, qxv32s resStep,
                                     qxv8u *pDst, qxv32s dstStep, qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC16x8UV_8u_C1(const qxv8u *pRef, qxv32s refStep, const qxv16s *pRes, qxv32s resStep,
                                       qxv8u *pDst, qxv32s dstStep, qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC16x4_8u_C1(const qxv8u *pRef, qxv32s refStep, const qxv16s *pRes, qxv32s resStep,
                                     qxv8u *pDst, qxv32s dstStep, qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC8x16_8u_C1(const qxv8u *pRef, qxv32s refStep, const qxv16s *pRes, qxv32s resStep,
                                     qxv8u *pDst, qxv32s dstStep, qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC8x8_8u_C1(const qxv8u *pRef, qxv32s refStep, const qxv16s *pRes, qxv32s resStep,
                                    qxv8u *pDst, qxv32s dstStep, qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC8x4_8u_C1(const qxv8u *pRef, qxv32s refStep, const qxv16s *pRes, qxv32s resStep,
                                    qxv8u *pDst, qxv32s dstStep, qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC4x8_8u_C1(const qxv8u *pRef, qxv32s refStep, const qxv16s *pRes, qxv32s resStep,
                                    qxv8u *pDst, qxv32s dstStep, qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC4x4_8u_C1(const qxv8u *pRef, qxv32s refStep, const qxv16s *pRes, qxv32s resStep,
                                    qxv8u *pDst, qxv32s dstStep, qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC4x2_8u_C1(const qxv8u *pRef, qxv32s refStep, const qxv16s *pRes, qxv32s resStep,
                                    qxv8u *pDst, qxv32s dstStep, qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC2x4_8u_C1(const qxv8u *pRef, qxv32s refStep, const qxv16s *pRes, qxv32s resStep,
                                    qxv8u *pDst, qxv32s dstStep, qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC2x2_8u_C1(const qxv8u *pRef, qxv32s refStep, const qxv16s *pRes, qxv32s resStep,
                                    qxv8u *pDst, qxv32s dstStep, qxvMCType mcType, qxv32s roundControl);

/* Two references; null checks pRefF, pRefB, pRes, pDst. */
QXVMD_API qxvStatus qxviMC16x16B_8u_C1(const qxv8u *pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                       qxv32s stepB, qxvMCType mcTypeB, const qxv16s *pRes, qxv32s resStep,
                                       qxv8u *pDst, qxv32s dstStep, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC16x8B_8u_C1(const qxv8u *pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                      qxv32s stepB, qxvMCType mcTypeB, const qxv16s *pRes, qxv32s resStep,
                                      qxv8u *pDst, qxv32s dstStep, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC16x8BUV_8u_C1(const qxv8u *pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                        qxv32s stepB, qxvMCType mcTypeB, const qxv16s *pRes, qxv32s resStep,
                                        qxv8u *pDst, qxv32s dstStep, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC16x4B_8u_C1(const qxv8u *pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                      qxv32s stepB, qxvMCType mcTypeB, const qxv16s *pRes, qxv32s resStep,
                                      qxv8u *pDst, qxv32s dstStep, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC8x16B_8u_C1(const qxv8u *pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                      qxv32s stepB, qxvMCType mcTypeB, const qxv16s *pRes, qxv32s resStep,
                                      qxv8u *pDst, qxv32s dstStep, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC8x8B_8u_C1(const qxv8u *pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                     qxv32s stepB, qxvMCType mcTypeB, const qxv16s *pRes, qxv32s resStep,
                                     qxv8u *pDst, qxv32s dstStep, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC8x4B_8u_C1(const qxv8u *pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                     qxv32s stepB, qxvMCType mcTypeB, const qxv16s *pRes, qxv32s resStep,
                                     qxv8u *pDst, qxv32s dstStep, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC4x8B_8u_C1(const qxv8u *pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                     qxv32s stepB, qxvMCType mcTypeB, const qxv16s *pRes, qxv32s resStep,
                                     qxv8u *pDst, qxv32s dstStep, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC4x4B_8u_C1(const qxv8u *pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                     qxv32s stepB, qxvMCType mcTypeB, const qxv16s *pRes, qxv32s resStep,
                                     qxv8u *pDst, qxv32s dstStep, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC4x2B_8u_C1(const qxv8u *pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                     qxv32s stepB, qxvMCType mcTypeB, const qxv16s *pRes, qxv32s resStep,
                                     qxv8u *pDst, qxv32s dstStep, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC2x4B_8u_C1(const qxv8u *pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                     qxv32s stepB, qxvMCType mcTypeB, const qxv16s *pRes, qxv32s resStep,
                                     qxv8u *pDst, qxv32s dstStep, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC2x2B_8u_C1(const qxv8u *pRefF, qxv32s stepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                     qxv32s stepB, qxvMCType mcTypeB, const qxv16s *pRes, qxv32s resStep,
                                     qxv8u *pDst, qxv32s dstStep, qxv32s roundControl);

/*
 * Interleaved chroma (16 bytes = 8 Cb/Cr pairs per row) with two residual
 * planes; null checks pRef (pRefF, pRefB), pResU, pResV, pDst.
 */
QXVMD_API qxvStatus qxviMC8x8_16s8u_P2C2R(const qxv8u *pRef, qxv32s refStep, const qxv16s *pResU,
                                          const qxv16s *pResV, qxv32s resStep, qxv8u *pDst, qxv32s dstStep,
                                          qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC8x4_16s8u_P2C2R(const qxv8u *pRef, qxv32s refStep, const qxv16s *pResU,
                                          const qxv16s *pResV, qxv32s resStep, qxv8u *pDst, qxv32s dstStep,
                                          qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC8x8B_16s8u_P2C2R(const qxv8u *pRefF, qxv32s stepF, qxvMCType mcTypeF,
                                           const qxv8u *pRefB, qxv32s stepB, qxvMCType mcTypeB,
                                           const qxv16s *pResU, const qxv16s *pResV, qxv32s resStep,
                                           qxv8u *pDst, qxv32s dstStep, qxv32s roundControl);
QXVMD_API qxvStatus qxviMC8x4B_16s8u_P2C2R(const qxv8u *pRefF, qxv32s stepF, qxvMCType mcTypeF,
                                           const qxv8u *pRefB, qxv32s stepB, qxvMCType mcTypeB,
                                           const qxv16s *pResU, const qxv16s *pResV, qxv32s resStep,
                                           qxv8u *pDst, qxv32s dstStep, qxv32s roundControl);

/* @end mc */


/* ------------------------------------------------------------------------ */
/* Residual formation                                                       */
/* @section residual */

/*
 * Residual formation: diff = cur - P for every sample of a block, P being
 * the half-sample prediction of one reference (pRef at mcType) or the
 * average (PF + PB + 1) >> 1 of a forward (pRefF at mcTypeF) and a backward
 * prediction (pRefB at mcTypeB), each formed by the rules of qxvMCType with
 * roundControl 0 or 1 (the average itself always rounds up). Residuals are
 * qxv16s in -255..255, their row steps in bytes (a contiguous 8-wide
 * residual has step 16). The names give width x height in samples.
 *
 * One channel (_C1): the one-reference functions also write the prediction,
 * one qxv16s (0..255) per sample, when pPredictor is not null (pPredictor
 * may be null; predictorStep is then not used).
 * Interleaved chroma (_C2P2): rows of 8 Cb/Cr pairs (16 bytes), the
 * horizontal neighbour the same channel 2 bytes on; the residual of the
 * even (Cb) bytes goes to pDiffU, that of the odd (Cr) bytes to pDiffV, 8
 * values per row each, with their own steps.
 *
 * Each reference is read over the block, plus one sample (chroma: 2 bytes)
 * to the right of every row at qxvMC_HF and qxvMC_HH and the row below the
 * block at qxvMC_FH and qxvMC_HH; the current block and the outputs
 * exactly. Steps are signed; a negative step walks the rows upwards. Only
 * bits 2 and 3 of a position code count. roundControl values other than 0
 * and 1 give results of no defined meaning (no undefined behaviour).
 * Outputs must not overlap each other or the inputs.
 *
 * Returns -8 (qxvStatusMissingPointer) when a required pointer is null
 * (every pointer but pPredictor), writing nothing; otherwise 0.
 */
QXVMD_API qxvStatus qxviGetDiff16x16_8u16s_C1(const qxv8u *pCur, qxv32s curStep, const qxv8u *pRef, qxv32s refStep,
                                              qxv16s *pDiff, qxv32s diffStep, qxv16s *pPredictor,
                                              qxv32s predictorStep, qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviGetDiff16x8_8u16s_C1(const qxv8u *pCur, qxv32s curStep, const qxv8u *pRef, qxv32s refStep,
                                             qxv16s *pDiff, qxv32s diffStep, qxv16s *pPredictor,
                                             qxv32s predictorStep, qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviGetDiff8x16_8u16s_C1(const qxv8u *pCur, qxv32s curStep, const qxv8u *pRef, qxv32s refStep,
                                             qxv16s *pDiff, qxv32s diffStep, qxv16s *pPredictor,
                                             qxv32s predictorStep, qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviGetDiff8x8_8u16s_C1(const qxv8u *pCur, qxv32s curStep, const qxv8u *pRef, qxv32s refStep,
                                            qxv16s *pDiff, qxv32s diffStep, qxv16s *pPredictor,
                                            qxv32s predictorStep, qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviGetDiff8x4_8u16s_C1(const qxv8u *pCur, qxv32s curStep, const qxv8u *pRef, qxv32s refStep,
                                            qxv16s *pDiff, qxv32s diffStep, qxv16s *pPredictor,
                                            qxv32s predictorStep, qxvMCType mcType, qxv32s roundControl);

QXVMD_API qxvStatus qxviGetDiff16x16B_8u16s_C1(const qxv8u *pCur, qxv32s curStep, const qxv8u *pRefF,
                                               qxv32s refStepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                               qxv32s refStepB, qxvMCType mcTypeB, qxv16s *pDiff, qxv32s diffStep,
                                               qxv32s roundControl);
QXVMD_API qxvStatus qxviGetDiff16x8B_8u16s_C1(const qxv8u *pCur, qxv32s curStep, const qxv8u *pRefF,
                                              qxv32s refStepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                              qxv32s refStepB, qxvMCType mcTypeB, qxv16s *pDiff, qxv32s diffStep,
                                              qxv32s roundControl);
QXVMD_API qxvStatus qxviGetDiff8x16B_8u16s_C1(const qxv8u *pCur, qxv32s curStep, const qxv8u *pRefF,
                                              qxv32s refStepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                              qxv32s refStepB, qxvMCType mcTypeB, qxv16s *pDiff, qxv32s diffStep,
                                              qxv32s roundControl);
QXVMD_API qxvStatus qxviGetDiff8x8B_8u16s_C1(const qxv8u *pCur, qxv32s curStep, const qxv8u *pRefF, qxv32s refStepF,
                                             qxvMCType mcTypeF, const qxv8u *pRefB, qxv32s refStepB,
                                             qxvMCType mcTypeB, qxv16s *pDiff, qxv32s diffStep,
                                             qxv32s roundControl);
QXVMD_API qxvStatus qxviGetDiff8x4B_8u16s_C1(const qxv8u *pCur, qxv32s curStep, const qxv8u *pRefF, qxv32s refStepF,
                                             qxvMCType mcTypeF, const qxv8u *pRefB, qxv32s refStepB,
                                             qxvMCType mcTypeB, qxv16s *pDiff, qxv32s diffStep,
                                             qxv32s roundControl);

QXVMD_API qxvStatus qxviGetDiff8x8_8u16s_C2P2(const qxv8u *pCur, qxv32s curStep, const qxv8u *pRef, qxv32s refStep,
                                              qxv16s *pDiffU, qxv32s diffStepU, qxv16s *pDiffV, qxv32s diffStepV,
                                              qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviGetDiff8x4_8u16s_C2P2(const qxv8u *pCur, qxv32s curStep, const qxv8u *pRef, qxv32s refStep,
                                              qxv16s *pDiffU, qxv32s diffStepU, qxv16s *pDiffV, qxv32s diffStepV,
                                              qxvMCType mcType, qxv32s roundControl);
QXVMD_API qxvStatus qxviGetDiff8x8B_8u16s_C2P2(const qxv8u *pCur, qxv32s curStep, const qxv8u *pRefF,
                                               qxv32s refStepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                               qxv32s refStepB, qxvMCType mcTypeB, qxv16s *pDiffU,
                                               qxv32s diffStepU, qxv16s *pDiffV, qxv32s diffStepV,
                                               qxv32s roundControl);
QXVMD_API qxvStatus qxviGetDiff8x4B_8u16s_C2P2(const qxv8u *pCur, qxv32s curStep, const qxv8u *pRefF,
                                               qxv32s refStepF, qxvMCType mcTypeF, const qxv8u *pRefB,
                                               qxv32s refStepB, qxvMCType mcTypeB, qxv16s *pDiffU,
                                               qxv32s diffStepU, qxv16s *pDiffV, qxv32s diffStepV,
                                               qxv32s roundControl);

/*
 * pDiff = pCur - pPred over a 4x4 block (exact, -255..255); null checks
 * pCur, pPred, pDiff. With diffStep 8 the 32 output bytes are contiguous.
 */
QXVMD_API qxvStatus qxviGetDiff4x4_8u16s_C1(const qxv8u *pCur, qxv32s curStep, const qxv8u *pPred, qxv32s predStep,
                                            qxv16s *pDiff, qxv32s diffStep);

/* @end residual */


/* ------------------------------------------------------------------------ */
/* Motion-estimation metrics: SAD, SAD maps, sub-block sums                 */
/* @section metrics-sad */

/* @end metrics-sad */


/* ------------------------------------------------------------------------ */
/* Motion-estimation metrics: SATD, SSD, variance, MAD, field SAD, edges    */
/* @section metrics-other */

/* @end metrics-other */


#ifdef __cplusplus
}
#endif

#endif /* QXVMD_H */
