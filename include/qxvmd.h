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
 * as it was at entry; a level_prefix above 32 is corrupt. On any input each
 * read looks at the cursor's current word and at most the next one, so one
 * readable word after the last word that holds stream bits suffices.
 *
 * Escape levels (level_prefix 16 and above) are parsed at full width, as the
 * standard defines levelCode: it is not reduced modulo 65536, so a levelCode
 * of 65536 or more gives a magnitude above 32768 (and drives suffixLength at
 * that magnitude). The 32-bit decoders store such levels exactly; the 16-bit
 * decoders store their low 16 bits (32768 as -32768, 32769 as -32767, 65536
 * as 0), which is all a 16-bit coefficient can hold.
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

/*
 * Missing-neighbour bits of a macroblock (qxvH264EdgeFlags), as the intra
 * reconstructions take them: a set bit means that neighbouring macroblock
 * must not be used. Other bits are ignored.
 */
typedef enum qxvH264EdgeFlags {
    qxvH264EdgeLeftMissing       = 1,
    qxvH264EdgeUpperMissing      = 4,
    qxvH264EdgeUpperLeftMissing  = 16,
    qxvH264EdgeUpperRightMissing = 32
} qxvH264EdgeFlags;

/*
 * Availability bits of the intra prediction entries, the opposite sense: a
 * set bit means the neighbour may be read; a clear one that it is not read.
 */
typedef enum qxvH264IntraAvailability {
    qxvH264AvailUpper      = 1,
    qxvH264AvailLeft       = 2,
    qxvH264AvailUpperLeft  = 32,
    qxvH264AvailUpperRight = 64   /* the four samples right of a 4x4 block's upper row */
} qxvH264IntraAvailability;

/*
 * H.264 intra prediction of 8-bit samples in place: the block at pSrcDst is
 * predicted from the samples around it in the same plane (the row above,
 * the column to the left, the sample above-left, and for 4x4 blocks the
 * four samples above-right). Modes: 4x4 0..8 (vertical, horizontal, DC,
 * diagonal down-left, diagonal down-right, vertical-right, horizontal-down,
 * vertical-left, horizontal-up); 16x16 0..3 (vertical, horizontal, DC,
 * plane); chroma 0..3 (DC, horizontal, vertical, plane). A refused call
 * writes nothing.
 *
 * 4x4: -8 null pointer, -14 step below 4, -11 mode above 8. A missing
 * neighbour that the mode reads is replaced by 128 (missing upper-right
 * samples by the last upper sample) and the call returns +11; a missing
 * upper-right alone and the DC mode never warn.
 */
QXVMD_API qxvStatus qxviPredictIntra_4x4_H264_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep, qxv32u predMode,
                                                     qxv32s availability);
/* 16x16: -8; -117 for vertical without the upper row, horizontal without the
 * left column, plane without all of upper, left and upper-left; then -11 for
 * a mode above 3. DC uses what is available (128 with neither side). The
 * step is not checked. */
QXVMD_API qxvStatus qxviPredictIntra_16x16_H264_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep, qxv32u predMode,
                                                       qxv32s availability);
/* One 8x8 chroma plane: -8; -14 step below 8; -117 for vertical without the
 * upper row or horizontal without the left column; -11 for a mode outside
 * 0..3; -117 for plane without all of upper, left and upper-left. */
QXVMD_API qxvStatus qxviPredictIntraChroma8x8_H264_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep, qxv32s predMode,
                                                          qxv32s availability);

/*
 * 8-bit macroblock reconstruction. ppSrcCoeff is a coefficient cursor: the
 * caller's pointer into the packed 16-bit coefficients that CAVLC decoding
 * stored (16 per coded 4x4 or DC block, 64 per coded 8x8 block, raster
 * order, one block after another in decoding order). Each export reads one
 * block per set coded-block bit, in that order, adds its residual to the
 * samples in pSrcDst (clamped to 0..255) and leaves *ppSrcCoeff past the
 * last block read. Consumed coefficient blocks are scratch: their contents
 * afterwards are undefined. Blocks of a macroblock are numbered in decoding
 * order (8x8 quadrants in raster order, 4x4 blocks in raster order inside
 * each); 8x8 blocks in raster order.
 *
 * Two families: the built-in one dequantises with the library's tables for
 * QP; the caller-scale one (names with 4x4MB or 8x8MB) takes pLevelScale,
 * the 16 (or 64) level scales LevelScale(QP % 6, position) in raster order,
 * scaling matrix included, and applies QP / 6 itself; with bypass non-zero
 * and QP 0 it adds the coefficients unchanged (transform bypass).
 *
 * Checks: -8 for a null cursor, plane, *ppSrcCoeff or pLevelScale; -11 for
 * QP above 51 (compared unsigned). A refused call writes nothing and leaves
 * the cursor as it was. Steps are byte counts of either sign.
 */
/* Inter, built-in tables: cbp bit k + 1 codes 4x4 block k (bit 0 ignored). */
QXVMD_API qxvStatus qxviReconstructLumaInterMB_H264_16s8u_C1R(qxv16s **ppSrcCoeff, qxv8u *pSrcDst,
                                                             qxv32s srcDstStep, qxv32u cbp, qxv32u QP);
/* Inter, caller scales: cbp bit k + 1 codes 4x4 block k. */
QXVMD_API qxvStatus qxviReconstructLumaInter4x4MB_H264_16s8u_C1R(qxv16s **ppSrcCoeff, qxv8u *pSrcDst,
                                                                qxv32s srcDstStep, qxv32u cbp, qxv32s QP,
                                                                const qxv16s *pLevelScale, qxv8u bypass);
/* Inter with the 8x8 transform, caller scales (64 entries): cbp bit b codes
 * 8x8 block b (b = 0..3). */
QXVMD_API qxvStatus qxviReconstructLumaInter8x8MB_H264_16s8u_C1R(qxv16s **ppSrcCoeff, qxv8u *pSrcDst,
                                                                qxv32s srcDstStep, qxv32u cbp, qxv32s QP,
                                                                const qxv16s *pLevelScale, qxv8u bypass);

/*
 * Intra 4x4 luma, per 4x4 block in decoding order: the availability of the
 * block's neighbours follows from edgeFlags (qxvH264EdgeFlags of the
 * macroblock), the block is predicted in pMBIntraTypes[k] (modes 0..8 of
 * qxviPredictIntra_4x4_H264_8u_C1IR, with its substitutes for missing
 * neighbours), then its residual is added when it is coded, so later blocks
 * predict from reconstructed samples. Returns +11 when any prediction used a
 * substitute. Whole macroblock: 16 modes, cbp bit k + 1 codes block k; Half:
 * the upper 16x8 area (blocks 0..7), 8 modes, cbp bit k. A mode above 8 (as
 * unsigned) returns -11 when its block is reached: earlier blocks stay
 * reconstructed, nothing of that block is written and *ppSrcCoeff keeps its
 * value from before the call. The built-in Half export also returns -14 for
 * a step below 1 (before the QP test) and takes a signed QP; the others
 * test neither.
 */
QXVMD_API qxvStatus qxviReconstructLumaIntraMB_H264_16s8u_C1R(qxv16s **ppSrcCoeff, qxv8u *pSrcDst,
                                                             qxv32s srcDstStep, const qxv32s *pMBIntraTypes,
                                                             qxv32u cbp, qxv32u QP, qxv8u edgeFlags);
QXVMD_API qxvStatus qxviReconstructLumaIntraHalfMB_H264_16s8u_C1R(qxv16s **ppSrcCoeff, qxv8u *pSrcDst,
                                                                 qxv32s srcDstStep, const qxv32u *pMBIntraTypes,
                                                                 qxv32u cbp, qxv32s QP, qxv8u edgeFlags);
QXVMD_API qxvStatus qxviReconstructLumaIntra4x4MB_H264_16s8u_C1R(qxv16s **ppSrcCoeff, qxv8u *pSrcDst,
                                                                qxv32s srcDstStep, const qxv32s *pMBIntraTypes,
                                                                qxv32u cbp, qxv32u QP, qxv8u edgeFlags,
                                                                const qxv16s *pLevelScale, qxv8u bypass);
QXVMD_API qxvStatus qxviReconstructLumaIntraHalf4x4MB_H264_16s8u_C1R(qxv16s **ppSrcCoeff, qxv8u *pSrcDst,
                                                                    qxv32s srcDstStep, const qxv32s *pMBIntraTypes,
                                                                    qxv32u cbp, qxv32u QP, qxv8u edgeFlags,
                                                                    const qxv16s *pLevelScale, qxv8u bypass);

/*
 * Intra 16x16 luma: predicts the macroblock in intraLumaMode (0 vertical, 1
 * horizontal, 2 DC, 3 plane; the upper, left and upper-left bits of
 * edgeFlags decide: -117 for vertical without the upper macroblock,
 * horizontal without the left one, plane without all three; -11 for a mode
 * above 3; these tests come after the pointer and QP tests), then adds the
 * residual: cbp bit 0 codes the 16-value DC block (read first; entry
 * 4 * blockRow + blockColumn belongs to that 4x4 block), bit k + 1 the AC
 * levels of 4x4 block k (position 0 of an AC block is not read). The
 * caller-scale form dequantises the DC block with pLevelScale[0].
 */
QXVMD_API qxvStatus qxviReconstructLumaIntra16x16MB_H264_16s8u_C1R(qxv16s **ppSrcCoeff, qxv8u *pSrcDst,
                                                                  qxv32s srcDstStep, qxv32u intraLumaMode,
                                                                  qxv32u cbp, qxv32u QP, qxv8u edgeFlags);
QXVMD_API qxvStatus qxviReconstructLumaIntra_16x16MB_H264_16s8u_C1R(qxv16s **ppSrcCoeff, qxv8u *pSrcDst,
                                                                   qxv32s srcDstStep, qxv32u intraLumaMode,
                                                                   qxv32u cbp, qxv32u QP, qxv8u edgeFlags,
                                                                   const qxv16s *pLevelScale, qxv8u bypass);

/*
 * 4:2:0 chroma of one macroblock: the 8x8 blocks of the Cb (U) and Cr (V)
 * planes, which share the step. The cursor holds, each part only when its
 * cbp bit is set: the Cb DC block (bit 17, 4 values, raster 2x2), the Cr DC
 * block (bit 18), the Cb AC blocks 0..3 (bits 19..22, 16 values each, raster
 * blocks of the 8x8 block; position 0 is not read), the Cr AC blocks 0..3
 * (bits 23..26). Both DC blocks are decoded first; a block without AC levels
 * still receives its DC value. Chroma quantisers 0..39 (-11 above). The
 * caller-scale forms (4x4MB) take a quantiser and 16 level scales per plane
 * (entry 0 also scales the DC) and the transform bypass, judged per plane
 * (bypass non-zero and that plane's quantiser 0).
 *
 * The intra forms first predict both planes in intraChromaMode (0 DC, 1
 * horizontal, 2 vertical, 3 plane) from edgeFlags (1 left, 4 upper, 16
 * upper-left macroblock missing): -11 for a mode outside 0..3, -117 when
 * the mode needs a missing neighbour (nothing is written). The Halfs and
 * Halves forms (one operation under two names) take the edge bits of the
 * upper half (upper row and the left column of rows 0..3) and of the lower
 * half (bit 1 only: the left column of rows 4..7) and offer DC and vertical
 * only (-117 for any other mode, and for vertical without the upper row);
 * the flat Halfs form takes a signed quantiser.
 */
QXVMD_API qxvStatus qxviReconstructChromaInterMB_H264_16s8u_P2R(qxv16s **ppSrcCoeff, qxv8u *pSrcDstUPlane,
                                                               qxv8u *pSrcDstVPlane, qxv32s srcDstUVStep,
                                                               qxv32u cbp, qxv32u chromaQP);
QXVMD_API qxvStatus qxviReconstructChromaInter4x4MB_H264_16s8u_P2R(qxv16s **ppSrcCoeff, qxv8u *pSrcDstUPlane,
                                                                  qxv8u *pSrcDstVPlane, qxv32s srcDstUVStep,
                                                                  qxv32u cbp, qxv32u chromaQPU, qxv32u chromaQPV,
                                                                  const qxv16s *pLevelScaleU,
                                                                  const qxv16s *pLevelScaleV, qxv8u bypass);
QXVMD_API qxvStatus qxviReconstructChromaIntraMB_H264_16s8u_P2R(qxv16s **ppSrcCoeff, qxv8u *pSrcDstUPlane,
                                                               qxv8u *pSrcDstVPlane, qxv32s srcDstUVStep,
                                                               qxv32u intraChromaMode, qxv32u cbp,
                                                               qxv32u chromaQP, qxv8u edgeFlags);
QXVMD_API qxvStatus qxviReconstructChromaIntra4x4MB_H264_16s8u_P2R(qxv16s **ppSrcCoeff, qxv8u *pSrcDstUPlane,
                                                                  qxv8u *pSrcDstVPlane, qxv32s srcDstUVStep,
                                                                  qxv32s intraChromaMode, qxv32u cbp,
                                                                  qxv32u chromaQPU, qxv32u chromaQPV,
                                                                  qxv8u edgeFlags, const qxv16s *pLevelScaleU,
                                                                  const qxv16s *pLevelScaleV, qxv8u bypass);
QXVMD_API qxvStatus qxviReconstructChromaIntraHalfsMB_H264_16s8u_P2R(qxv16s **ppSrcCoeff, qxv8u *pSrcDstUPlane,
                                                                    qxv8u *pSrcDstVPlane, qxv32s srcDstUVStep,
                                                                    qxv32u intraChromaMode, qxv32u cbp,
                                                                    qxv32s chromaQP, qxv8u edgeFlagsUpper,
                                                                    qxv8u edgeFlagsLower);
QXVMD_API qxvStatus qxviReconstructChromaIntraHalvesMB_H264_16s8u_P2R(qxv16s **ppSrcCoeff, qxv8u *pSrcDstUPlane,
                                                                     qxv8u *pSrcDstVPlane, qxv32s srcDstUVStep,
                                                                     qxv32u intraChromaMode, qxv32u cbp,
                                                                     qxv32s chromaQP, qxv8u edgeFlagsUpper,
                                                                     qxv8u edgeFlagsLower);
QXVMD_API qxvStatus qxviReconstructChromaIntraHalfs4x4MB_H264_16s8u_P2R(
    qxv16s **ppSrcCoeff, qxv8u *pSrcDstUPlane, qxv8u *pSrcDstVPlane, qxv32s srcDstUVStep, qxv32u intraChromaMode,
    qxv32u cbp, qxv32u chromaQPU, qxv32u chromaQPV, qxv8u edgeFlagsUpper, qxv8u edgeFlagsLower,
    const qxv16s *pLevelScaleU, const qxv16s *pLevelScaleV, qxv8u bypass);
QXVMD_API qxvStatus qxviReconstructChromaIntraHalves4x4MB_H264_16s8u_P2R(
    qxv16s **ppSrcCoeff, qxv8u *pSrcDstUPlane, qxv8u *pSrcDstVPlane, qxv32s srcDstUVStep, qxv32u intraChromaMode,
    qxv32u cbp, qxv32u chromaQPU, qxv32u chromaQPV, qxv8u edgeFlagsUpper, qxv8u edgeFlagsLower,
    const qxv16s *pLevelScaleU, const qxv16s *pLevelScaleV, qxv8u bypass);

/*
 * Intra 8x8 luma (caller scales, 64 entries for QP % 6): per 8x8 block in
 * raster order the availability of its neighbours follows from edgeFlags;
 * the 25 reference samples (upper-left, 16 above and above-right, 8 left)
 * are read, a missing group replaced by 128 (missing above-right samples by
 * the last upper sample) and left unfiltered, the others low-pass filtered;
 * the block is predicted in pMBIntraTypes[b] (the nine 4x4 mode numbers)
 * and its residual added when cbp bit b is set (64 coefficients). Whole:
 * blocks 0..3; Half: blocks 0 and 1, the upper 16x8 area. A mode above 8
 * returns -11 when its block is reached: earlier blocks stay reconstructed,
 * nothing of that block is written and *ppSrcCoeff keeps its value from
 * before the call. No warning is ever returned. The step is not checked.
 */
QXVMD_API qxvStatus qxviReconstructLumaIntra8x8MB_H264_16s8u_C1R(qxv16s **ppSrcCoeff, qxv8u *pSrcDst,
                                                                qxv32s srcDstStep, const qxv32u *pMBIntraTypes,
                                                                qxv32u cbp, qxv32u QP, qxv8u edgeFlags,
                                                                const qxv16s *pLevelScale, qxv8u bypass);
QXVMD_API qxvStatus qxviReconstructLumaIntraHalf8x8MB_H264_16s8u_C1R(qxv16s **ppSrcCoeff, qxv8u *pSrcDst,
                                                                    qxv32s srcDstStep, const qxv32u *pMBIntraTypes,
                                                                    qxv32u cbp, qxv32u QP, qxv8u edgeFlags,
                                                                    const qxv16s *pLevelScale, qxv8u bypass);

/* @end h264-intra */


/* ------------------------------------------------------------------------ */
/* H.264 High-depth and 4:2:2 reconstruction                                */
/* @section h264-high-recon */

/*
 * Reconstruction record of the High-depth entries (samples of bitDepth 8..14
 * bits in 16-bit words, 32-bit coefficients). The caller owns it and what it
 * points to; the entries only read it, and move *coeffCursor.
 *   coeffCursor  the caller's pointer into the packed coded blocks (16
 *                values per 4x4 or DC block, 64 per 8x8 block, raster
 *                order); it is left past the blocks read;
 *   plane, step  top-left sample of the area and the row step in samples;
 *   cbp          coded-block bits (their layout is given per entry);
 *   qp           quantiser including the bit-depth offset: luma 0 ..
 *                51 + 6 * (bitDepth - 8), chroma 0 .. 39 + 6 * (bitDepth - 8);
 *   levelScale   level scales for qp % 6 (scaling matrix included), raster:
 *                16 entries (4x4 and chroma) or 64 (8x8);
 *   bypass       non-zero with qp 0: the coefficients are the residual
 *                itself (no dequantisation, no transform);
 *   bitDepth     sample depth; samples lie in 0 .. 2^bitDepth - 1.
 * Arithmetic is 32-bit two's complement (wrapping); each residual value is
 * limited to +-(2^bitDepth - 1) and each sample clipped to 0..2^bitDepth - 1.
 * Consumed coefficient blocks are scratch afterwards.
 */
typedef struct qxvH264HighReconstructParams {
    qxv32s **coeffCursor;
    qxv16u *plane;
    qxv32s step;
    qxv32u cbp;
    qxv32s qp;
    const qxv16s *levelScale;
    qxv32u bypass;
    qxv32u bitDepth;
} qxvH264HighReconstructParams;

/*
 * The two records of a chroma macroblock: element 0 Cb, element 1 Cr. The
 * chroma entries take a pointer to such a pair. Only the Cb record's
 * bitDepth is read; it governs both planes.
 */
typedef qxvH264HighReconstructParams *qxvH264HighReconstructChromaPair[2];

/*
 * Checks of every High luma entry, in order: -8 for a null record, then for
 * a null coeffCursor, plane, *coeffCursor or levelScale (the intra entries:
 * or pModes); -14 for a step below 1; -11 for qp below 0 or above
 * 51 + 6 * (bitDepth - 8); -11 for a bitDepth outside 8..14. A refused call
 * reads no coefficient and writes nothing.
 *
 * Inter: the residual of each coded block is added to the prediction that
 * stands in the plane, and *coeffCursor moves past each block as it is
 * taken. 4x4: cbp bit k + 1 codes 4x4 block k (decoding order; bit 0 is
 * ignored), 16 levelScale entries. 8x8: cbp bit b codes 8x8 block b (raster),
 * 64 levelScale entries. Returns 0 after the checks.
 */
QXVMD_API qxvStatus qxviReconstructLumaInter4x4_H264High_32s16u_IP1R(const qxvH264HighReconstructParams *record);
QXVMD_API qxvStatus qxviReconstructLumaInter8x8_H264High_32s16u_IP1R(const qxvH264HighReconstructParams *record);

/*
 * Intra luma, after the checks above (with pModes): the prediction is
 * written into the plane, then the residual added; neighbours missing by
 * edgeFlags (qxvH264EdgeFlags: 1 left, 4 upper, 16 upper-left, 32
 * upper-right macroblock) are never read.
 *
 * 16x16: mode 0 vertical, 1 horizontal, 2 DC, 3 plane; -117 for vertical
 * without the upper macroblock, horizontal without the left, plane without
 * all of upper, left and upper-left; then -11 for a mode above 3 (nothing
 * written). DC without either side is 1 << (bitDepth - 1). cbp bit 0 codes
 * the 16-value DC block (read first; entry 4 * blockRow + blockColumn,
 * dequantised with levelScale[0]), bit k + 1 the AC block of 4x4 block k
 * (its position 0 is not read). *coeffCursor moves as each block is taken.
 *
 * 4x4 (16 blocks, 16 modes, cbp bit k + 1) and Half4x4 (the 16x8 area of
 * blocks 0..7, 8 modes, cbp bit k): per block in decoding order, the
 * nine 4x4 modes with 1 << (bitDepth - 1) standing in for a missing upper
 * row, left column or upper-left sample (the last upper sample for missing
 * upper-right samples); returns +11 when such a substitute was used by a
 * mode other than DC (a missing upper-right alone never warns).
 *
 * 8x8 (4 blocks, cbp bit b) and Half8x8 (blocks 0 and 1, the 16x8 area):
 * per 8x8 block the 25 reference samples are filtered (a missing group is
 * 1 << (bitDepth - 1), unfiltered; missing upper-right samples repeat the
 * last upper one) and the block predicted in its mode; never warns.
 *
 * 4x4 and 8x8: a mode above 8 returns -11 when its block is reached: earlier
 * blocks stay reconstructed, nothing of that block is written, and
 * *coeffCursor keeps its value from before the call (it is stored once,
 * after the last block).
 */
QXVMD_API qxvStatus qxviReconstructLumaIntra16x16_H264High_32s16u_IP1R(const qxvH264HighReconstructParams *record,
                                                                      qxv32u mode, qxv32u edgeFlags);
QXVMD_API qxvStatus qxviReconstructLumaIntra4x4_H264High_32s16u_IP1R(const qxvH264HighReconstructParams *record,
                                                                    const qxv32u *pModes, qxv32u edgeFlags);
QXVMD_API qxvStatus qxviReconstructLumaIntraHalf4x4_H264High_32s16u_IP1R(
    const qxvH264HighReconstructParams *record, const qxv32u *pModes, qxv32u edgeFlags);
QXVMD_API qxvStatus qxviReconstructLumaIntra8x8_H264High_32s16u_IP1R(const qxvH264HighReconstructParams *record,
                                                                    const qxv32u *pModes, qxv32u edgeFlags);
QXVMD_API qxvStatus qxviReconstructLumaIntraHalf8x8_H264High_32s16u_IP1R(
    const qxvH264HighReconstructParams *record, const qxv32u *pModes, qxv32u edgeFlags);

/*
 * Chroma of one macroblock, per plane through its own record (Cb, then Cr):
 * cbp bit 0 codes the plane's DC block, bits 1.. its AC blocks 0.. (raster
 * 4x4 blocks of the plane's 8-wide block; position 0 is not read). Through
 * each record's cursor: its DC block, then its coded AC blocks (16 values
 * each); both DC blocks are read before any AC block, so two records that
 * share one cursor read Cb DC, Cr DC, Cb AC, Cr AC. A block without AC
 * values still receives its DC value ((dc + 32) >> 6; under the bypass only
 * its top-left sample changes, by dc). Both cbp words zero: nothing is read
 * or written. The transform bypass is judged per plane.
 *
 * 4:2:0 (8x8 per plane, 2x2 DC block, 4 AC blocks): checks -8 (pair, a
 * record, a record's coeffCursor, plane, *coeffCursor or levelScale null),
 * -14 (Cb step, then Cr step below 1), -11 (Cb qp, then Cr qp outside
 * 0 .. 39 + 6 * (bitDepth - 8), then bitDepth outside 8..14; the Cb
 * record's bitDepth for both planes). The DC values are
 * ((f * levelScale[0]) << (qp / 6)) >> 5 of the 2x2 Hadamard transform f.
 *
 * Intra4x4: predicts both planes first in mode 0 DC, 1 horizontal, 2
 * vertical, 3 plane from edgeFlags (1 left, 4 upper, 16 upper-left
 * macroblock missing): -117 when the mode needs a missing neighbour, -11
 * for a mode above 3 (after the checks; nothing written). DC without
 * either side is 1 << (bitDepth - 1). IntraHalf4x4: DC and vertical only
 * (-117 otherwise), the left column of rows 0..3 judged by bit 1 of
 * upperEdgeFlags (which also gives the upper row), that of rows 4..7 by
 * bit 1 of lowerEdgeFlags.
 */
QXVMD_API qxvStatus qxviReconstructChromaInter4x4_H264High_32s16u_IP2R(qxvH264HighReconstructChromaPair *pair);
QXVMD_API qxvStatus qxviReconstructChromaIntra4x4_H264High_32s16u_IP2R(qxvH264HighReconstructChromaPair *pair,
                                                                      qxv32u mode, qxv32u edgeFlags);
QXVMD_API qxvStatus qxviReconstructChromaIntraHalf4x4_H264High_32s16u_IP2R(qxvH264HighReconstructChromaPair *pair,
                                                                          qxv32u mode, qxv32u upperEdgeFlags,
                                                                          qxv32u lowerEdgeFlags);

/*
 * 4:2:2 chroma (8 wide, 16 tall per plane; 2x4 DC array, raster, two
 * values per row; 8 AC blocks, cbp bits 1..8). The DC values are the 2x4
 * Hadamard transform dequantised at QPdc = qp + 3 with dcLevelScaleCb or
 * dcLevelScaleCr (LevelScale4x4 at (0, 0) for QPdc % 6): (f * s) <<
 * (QPdc / 6 - 6) from QPdc 36, else (f * s + 2^(5 - QPdc / 6)) >>
 * (6 - QPdc / 6). levelScale serves the AC values only.
 *
 * 32s16u: as the 4:2:0 entries (same records, checks and bounds), except
 * that the steps are not checked. 16s8u: 8-bit planes (plane is read as a
 * qxv8u pointer, step counts bytes), 16-bit coefficients (coeffCursor
 * addresses the caller's qxv16s pointer, cast), every stored intermediate
 * kept to 16 bits and the DC level scale taken as its low 16 bits,
 * samples clipped to 0..255; checks -8 as above, -14 (Cb step, then Cr step
 * below 1), -11 (Cb qp, then Cr qp outside 0..39); bitDepth is not read.
 *
 * Intra4x4: both planes predicted first (modes as for 4:2:0, over 16 rows;
 * DC without either side 128 or 1 << (bitDepth - 1)). IntraHalf4x4: DC only
 * (-117 for any other mode), the left column of rows 0..7 judged by bit 1
 * of upperEdgeFlags (which also gives the upper row), rows 8..15 by bit 1
 * of lowerEdgeFlags.
 */
QXVMD_API qxvStatus qxviReconstructChroma422Inter4x4_H264High_16s8u_IP2R(qxvH264HighReconstructChromaPair *pair,
                                                                        qxv32u dcLevelScaleCb,
                                                                        qxv32u dcLevelScaleCr);
QXVMD_API qxvStatus qxviReconstructChroma422Inter4x4_H264High_32s16u_IP2R(qxvH264HighReconstructChromaPair *pair,
                                                                         qxv32u dcLevelScaleCb,
                                                                         qxv32u dcLevelScaleCr);
QXVMD_API qxvStatus qxviReconstructChroma422Intra4x4_H264High_16s8u_IP2R(qxvH264HighReconstructChromaPair *pair,
                                                                        qxv32u mode, qxv32u edgeFlags,
                                                                        qxv32u dcLevelScaleCb,
                                                                        qxv32u dcLevelScaleCr);
QXVMD_API qxvStatus qxviReconstructChroma422Intra4x4_H264High_32s16u_IP2R(qxvH264HighReconstructChromaPair *pair,
                                                                         qxv32u mode, qxv32u edgeFlags,
                                                                         qxv32u dcLevelScaleCb,
                                                                         qxv32u dcLevelScaleCr);
QXVMD_API qxvStatus qxviReconstructChroma422IntraHalf4x4_H264High_16s8u_IP2R(
    qxvH264HighReconstructChromaPair *pair, qxv32u mode, qxv32u upperEdgeFlags, qxv32u lowerEdgeFlags,
    qxv32u dcLevelScaleCb, qxv32u dcLevelScaleCr);
QXVMD_API qxvStatus qxviReconstructChroma422IntraHalf4x4_H264High_32s16u_IP2R(
    qxvH264HighReconstructChromaPair *pair, qxv32u mode, qxv32u upperEdgeFlags, qxv32u lowerEdgeFlags,
    qxv32u dcLevelScaleCb, qxv32u dcLevelScaleCr);

/* @end h264-high-recon */


/* ------------------------------------------------------------------------ */
/* H.264 8-bit luma interpolation                                           */
/* @section h264-luma-interp */

/*
 * Block-interpolation record of the H.264 8-bit luma and chroma block entries
 * (and of AVS luma block interpolation); the library only reads it. Luma uses
 * element 0 of refPlane and dstPlane; planar chroma uses both (Cb, Cr);
 * interleaved chroma reads its one reference through refPlane[0] and writes
 * both dstPlane elements. refPlane points at sample (0, 0) of the reference,
 * dstPlane at the block's top-left prediction sample; steps count bytes and
 * may be negative. frameSize, blockSize and blockPos are in samples of the
 * plane (chroma: of the chroma plane, sample pairs for interleaved chroma);
 * mv is in quarter samples for luma, eighth samples for chroma.
 */
typedef struct qxvInterpBlockParams {
    const qxv8u *refPlane[2];
    qxv32s refStep;
    qxv8u *dstPlane[2];
    qxv32s dstStep;
    qxvRegionSize frameSize;
    qxvRegionSize blockSize;
    qxvSamplePoint blockPos;
    struct {
        qxv32s x;
        qxv32s y;
    } mv;
} qxvInterpBlockParams;

/*
 * Quarter-sample luma prediction (H.264 8.4.2.2.1) of a width x height block,
 * width 4, 8 or 16, height a positive multiple of 4. pSrc is the reference
 * sample at the block's top-left full-sample position, dx and dy the
 * quarter-sample fractions 0..3. The reference is read only where the
 * position needs it: columns -2 .. width + 2 when dx is not 0 (else
 * 0 .. width - 1), rows -2 .. height + 2 when dy is not 0 (else
 * 0 .. height - 1); positions (1,1), (3,1), (1,3) and (3,3) read only the
 * half-sample row and column of that rectangle, not its corners. Exactly
 * width bytes of each destination row are written. Steps may be negative.
 * Returns -8 for a null pointer, then -5 for dx or dy outside 0..3, then -6
 * for another size; nothing is written on error.
 */
QXVMD_API qxvStatus qxviInterpolateLuma_H264_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst,
                                                    qxv32s dstStep, qxv32s dx, qxv32s dy, qxvRegionSize roiSize);

/*
 * The same prediction for a block whose vertical read area crosses the top
 * (bottom) edge of the reference picture: rows beyond the edge are taken as
 * copies of the picture's first (last) row; columns are read as they stand,
 * so the horizontal margins must be readable. outPixels places the edge in
 * block rows, row 0 being the row of pSrc: Top, the picture's first row is
 * block row outPixels (positive: that many block rows lie above the picture);
 * Bottom, the picture's last row is block row height - 1 - outPixels
 * (positive: that many block rows lie below it). No row beyond the edge is
 * read. Sizes as for qxviInterpolateLuma_H264_8u_C1R, with height at most 16
 * when dy is not 0 and at most 20 when dy is 0. Returns -8, -5 or -6 in that
 * order; nothing is written on error.
 */
QXVMD_API qxvStatus qxviInterpolateLumaTop_H264_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst,
                                                       qxv32s dstStep, qxv32s dx, qxv32s dy, qxv32s outPixels,
                                                       qxvRegionSize roiSize);
QXVMD_API qxvStatus qxviInterpolateLumaBottom_H264_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst,
                                                          qxv32s dstStep, qxv32s dx, qxv32s dy, qxv32s outPixels,
                                                          qxvRegionSize roiSize);

/*
 * Luma prediction of one block given by frame position and motion vector.
 * The source area (the block moved by the vector's whole part, mv >> 2,
 * widened by 2 before and 3 after in each direction whose fraction, mv & 3,
 * is not 0; with a zero vector the block at blockPos) is read straight from
 * the reference when it lies inside the frame, and else through a copy of it
 * in which samples outside the frame repeat the nearest frame sample; the
 * reference is then read only inside the frame. Block width 4, 8 or 16; height a positive
 * multiple of 4, at most 16 for 16-wide and at most 36 for 4- and 8-wide
 * blocks. Returns -8 for a null pParams, refPlane[0] or dstPlane[0], -6 for
 * another block size, and -6 for a frame narrower or shorter than 1 sample
 * when the area crosses its edge; nothing is written on error.
 */
QXVMD_API qxvStatus qxviInterpolateLumaBlock_H264_8u_P1R(const qxvInterpBlockParams *pParams);

/* @end h264-luma-interp */


/* ------------------------------------------------------------------------ */
/* H.264 8-bit chroma interpolation                                         */
/* @section h264-chroma-interp */

/*
 * Eighth-sample chroma prediction (H.264 8.4.2.2.2) of a width x height block
 * of one 8-bit plane: each sample is ((8 - dx)(8 - dy) A + dx (8 - dy) B +
 * (8 - dx) dy C + dx dy D + 32) >> 6 of the four full samples around it.
 * pSrc is the reference sample at the block's top-left full-sample position,
 * dx and dy the fractions 0..7. Width 2, 4 or 8; height any positive even
 * number. The reference is read only where the position needs it: width + 1
 * columns when dx is not 0 (else width), height + 1 rows when dy is not 0
 * (else height); exactly width bytes of each destination row are written.
 * Steps may be negative. Returns -8 for a null pointer, then -5 for dx or dy
 * outside 0..7, then -6 for another size; nothing is written on error.
 */
QXVMD_API qxvStatus qxviInterpolateChroma_H264_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst,
                                                      qxv32s dstStep, qxv32s dx, qxv32s dy, qxvRegionSize roiSize);

/*
 * The same prediction for a block whose rows reach above the first (below
 * the last) row of the reference picture: rows beyond that edge are taken as
 * copies of the edge row; columns are read as they stand. outPixels places
 * the edge in block rows, row 0 being the row of pSrc: Top, the picture's
 * first row is block row outPixels (positive: that many block rows lie above
 * the picture); Bottom, the picture's last row is block row
 * height - 1 - outPixels (positive: that many block rows lie below it). No row
 * beyond the edge is read. Sizes as for qxviInterpolateChroma_H264_8u_C1R,
 * with height at most 16. Returns -8, -5 or -6 in that order; nothing is
 * written on error.
 */
QXVMD_API qxvStatus qxviInterpolateChromaTop_H264_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst,
                                                         qxv32s dstStep, qxv32s dx, qxv32s dy, qxv32s outPixels,
                                                         qxvRegionSize roiSize);
QXVMD_API qxvStatus qxviInterpolateChromaBottom_H264_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst,
                                                            qxv32s dstStep, qxv32s dx, qxv32s dy, qxv32s outPixels,
                                                            qxvRegionSize roiSize);

/*
 * Cb and Cr prediction of one block given by frame position and motion
 * vector (eighth samples), from the planes refPlane[0] (Cb) and refPlane[1]
 * (Cr) into dstPlane[0] and dstPlane[1]; both planes share refStep, both
 * blocks dstStep. The source area (the block moved by the vector's whole
 * part, mv >> 3, one sample longer in each direction whose fraction, mv & 7,
 * is not 0; with a zero vector the blocks at blockPos) is read straight from
 * the planes when it lies inside the frame, and else through a copy of it in which samples outside
 * the frame repeat the nearest frame sample; the planes are then read only
 * inside the frame. Block width 2, 4 or 8; height a positive even number of
 * at most 16. Returns -8 for a null pParams or plane pointer, -6 for another
 * block size, and -6 for a frame narrower or shorter than 1 sample when the
 * area crosses its edge; nothing is written on error.
 */
QXVMD_API qxvStatus qxviInterpolateChromaBlock_H264_8u_P2R(const qxvInterpBlockParams *pParams);

/*
 * Chroma prediction from an interleaved reference (Cb and Cr bytes
 * alternating, so a sample's right neighbour is 2 bytes on), written as two
 * blocks: pSrc is the (Cb, Cr) pair at the block's top-left full-sample
 * position; sizes, fractions and the reference read (in pairs) as for
 * qxviInterpolateChroma_H264_8u_C1R, whose result each block equals on the
 * separated channel. Both blocks share dstStep. Returns -8 for a null
 * pointer, then -5, then -6; nothing is written on error.
 */
QXVMD_API qxvStatus qxviInterpolateChroma_H264_8u_C2P2R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDstCb,
                                                        qxv8u *pDstCr, qxv32s dstStep, qxv32s dx, qxv32s dy,
                                                        qxvRegionSize roiSize);

/*
 * The block entry on an interleaved reference: refPlane[0] is the pair
 * (0, 0) of the interleaved plane (refPlane[1] is not used), refStep counts
 * bytes, frameSize, blockSize and blockPos count pairs; Cb goes to
 * dstPlane[0], Cr to dstPlane[1]. Otherwise as
 * qxviInterpolateChromaBlock_H264_8u_P2R, whose result it equals on the
 * separated planes. Returns -8 for a null pParams, refPlane[0] or dstPlane
 * element, -6 for a bad block size or, when the area crosses the frame's
 * edge, an empty frame; nothing is written on error.
 */
QXVMD_API qxvStatus qxviInterpolateChromaBlock_H264_8u_C2P2R(const qxvInterpBlockParams *pParams);

/* @end h264-chroma-interp */


/* ------------------------------------------------------------------------ */
/* H.264 16-bit luma and chroma interpolation                               */
/* @section h264-interp16 */

/*
 * Interpolation record of the H.264 16-bit one-plane entries, only read:
 * src is the reference sample at the block's top-left full-sample position,
 * dst the block's top-left prediction sample; steps count samples; dx and dy
 * are the fractions (quarter samples for luma, eighth samples for chroma);
 * bitDepth sets the luma clip to 0..2^bitDepth - 1, bitDepth taken as 1..16
 * (chroma does not read it). Samples are one per 16-bit word.
 */
typedef struct qxvInterpParams16 {
    const qxv16u *src;
    qxv32s srcStep;
    qxv16u *dst;
    qxv32s dstStep;
    qxv32s dx;
    qxv32s dy;
    qxvRegionSize roiSize;
    qxv32s bitDepth;
} qxvInterpParams16;

/*
 * Block-interpolation record of the H.264 16-bit block entries: the fields
 * of qxvInterpBlockParams with 16-bit sample pointers and both steps counted
 * in samples, then bitDepth as in qxvInterpParams16. Luma uses element 0 of
 * refPlane and dstPlane, chroma both (Cb, Cr).
 */
typedef struct qxvInterpBlockParams16 {
    const qxv16u *refPlane[2];
    qxv32s refStep;
    qxv16u *dstPlane[2];
    qxv32s dstStep;
    qxvRegionSize frameSize;
    qxvRegionSize blockSize;
    qxvSamplePoint blockPos;
    struct {
        qxv32s x;
        qxv32s y;
    } mv;
    qxv32s bitDepth;
} qxvInterpBlockParams16;

/*
 * Quarter-sample luma prediction (H.264 8.4.2.2.1) of 16-bit samples, the
 * arithmetic of qxviInterpolateLuma_H264_8u_C1R with the clip to
 * 0..2^bitDepth - 1 and 32-bit intermediates; the same read area. Width and
 * height 4, 8 or 16, but not 4 x 16 or 16 x 4. Returns -8 for a null pParams,
 * src or dst, then -14 for srcStep or dstStep below the width (so negative
 * steps are refused), then -5 for dx or dy outside 0..3, then -6 for another
 * size; nothing is written on error.
 */
QXVMD_API qxvStatus qxviInterpolateLuma_H264_16u_C1R(const qxvInterpParams16 *pParams);

/*
 * The same for a block whose vertical read area crosses the top (bottom) row
 * of the reference picture: rows beyond that edge are taken as copies of the
 * edge row; columns are read as they stand. The picture's first row is at
 * src + outPixels * srcStep (Top), its last row at
 * src + (height - 1 - outPixels) * srcStep (Bottom), for either sign; no row
 * beyond it is read. Checks and statuses as qxviInterpolateLuma_H264_16u_C1R.
 */
QXVMD_API qxvStatus qxviInterpolateLumaTop_H264_16u_C1R(const qxvInterpParams16 *pParams, qxv32s outPixels);
QXVMD_API qxvStatus qxviInterpolateLumaBottom_H264_16u_C1R(const qxvInterpParams16 *pParams, qxv32s outPixels);

/*
 * Luma prediction of one block of 16-bit samples given by frame position and
 * motion vector (quarter samples), as qxviInterpolateLumaBlock_H264_8u_P1R
 * with steps in samples and the clip to 0..2^bitDepth - 1. Block width 4, 8
 * or 16; height a positive multiple of 4 of at most 16. Returns -8 for a
 * null pParams, refPlane[0] or dstPlane[0], -6 for another block size, and
 * -6 for a frame narrower or shorter than 1 sample when the area crosses its
 * edge; nothing is written on error.
 */
QXVMD_API qxvStatus qxviInterpolateLumaBlock_H264_16u_P1R(const qxvInterpBlockParams16 *pParams);

/*
 * Eighth-sample chroma prediction (H.264 8.4.2.2.2) of one plane of 16-bit
 * samples, the arithmetic of qxviInterpolateChroma_H264_8u_C1R (never
 * clipped: the result does not exceed the largest input sample); the
 * reference is read only where the fractions need it (width + 1 columns when
 * dx is not 0, height + 1 rows when dy is not 0). Width and height 2, 4, 8 or
 * 16. Returns -8 for a null pParams, src or dst, then -14 for srcStep or
 * dstStep below 8 or below the width, then -5 for dx or dy outside 0..7, then
 * -6 for another size; nothing is written on error.
 */
QXVMD_API qxvStatus qxviInterpolateChroma_H264_16u_C1R(const qxvInterpParams16 *pParams);

/*
 * The same for a block whose rows reach above the first (below the last) row
 * of the reference picture, which are taken as copies of that edge row;
 * outPixels as for qxviInterpolateLumaTop_H264_16u_C1R and
 * qxviInterpolateLumaBottom_H264_16u_C1R. No row beyond the edge is read.
 * Checks and statuses as qxviInterpolateChroma_H264_16u_C1R.
 */
QXVMD_API qxvStatus qxviInterpolateChromaTop_H264_16u_C1R(const qxvInterpParams16 *pParams, qxv32s outPixels);
QXVMD_API qxvStatus qxviInterpolateChromaBottom_H264_16u_C1R(const qxvInterpParams16 *pParams, qxv32s outPixels);

/*
 * Cb and Cr prediction of one block of 16-bit samples given by frame position
 * and motion vector (eighth samples), as qxviInterpolateChromaBlock_H264_8u_P2R
 * with steps in samples; bitDepth is not read. Block width 2, 4 or 8; height
 * a positive even number of at most 16. Returns -8 for a null pParams or
 * plane pointer, -6 for another block size, and -6 for a frame narrower or
 * shorter than 1 sample when the area crosses its edge; nothing is written on
 * error.
 */
QXVMD_API qxvStatus qxviInterpolateChromaBlock_H264_16u_P2R(const qxvInterpBlockParams16 *pParams);

/* @end h264-interp16 */


/* ------------------------------------------------------------------------ */
/* H.264 weighted prediction, block averaging, border expansion             */
/* @section h264-weight */

/*
 * Weighted sample prediction of H.264 blocks. Per sample, with a from the
 * first block and b from the second, in exact integer arithmetic (no
 * intermediate wraps; ">>" rounds toward minus infinity):
 *   implicit         (a*weight1 + b*weight2 + 32) >> 6
 *   explicit bi      ((a*weight1 + b*weight2 + 2^logWD) >> (logWD + 1))
 *                    + ((offset1 + offset2 + 1) >> 1)
 *   unidirectional   ((a*weight + 2^(logWD - 1)) >> logWD) + offset,
 *                    and a*weight + offset for logWD 0
 *   weighted average ((a*weight1 + b*weight2 + 2^(shift - 1)) >> shift)
 *                    + offset, no rounding term for shift 0
 * then clamped to 0..255 (8-bit) or 0..2^bitDepth - 1 (16-bit). Offsets are
 * added as given, not scaled to the bit depth. Weights, offsets, logWD, shift
 * and bitDepth are not checked: logWD and shift below 0 act as 0 and above 30
 * as 30; a bitDepth below 1 clamps every result to 0, one of 16 or more to
 * 65535. qxviBiDirWeightBlock_H264_8u_P3P1R uses the low 16 bits of each
 * weight as a signed value; every other entry uses the whole weight.
 *
 * Block sizes (roiSize): width and height each 2, 4, 8 or 16 unless a function
 * says otherwise. 8-bit steps count bytes, 16-bit steps samples. The qxv32u
 * steps must be at least the width and below 2^31; the qxv32s steps of the
 * record entries and of qxviWeightedAverage_H264_8u_C1IR at least the width.
 * Each block is read and written row by row; the destination may be one of
 * the sources (same pointer and step), no other overlap.
 *
 * Statuses, checked in this order, nothing written on failure:
 * qxvStatusMissingPointer (-8) for a null block pointer or record,
 * qxvStatusBadRowStep (-14) for a step outside its range,
 * qxvStatusBadDimensions (-6) for a size outside its set; else qxvStatusOk.
 */

/* Record of the 16-bit bidirectional entries; steps in samples. */
typedef struct qxvBidirParams16 {
    const qxv16u *src1;
    qxv32s src1Step;
    const qxv16u *src2;
    qxv32s src2Step;
    qxv16u *dst;
    qxv32s dstStep;
    qxvRegionSize roiSize;
    qxv32s bitDepth;          /* results clamped to 0..2^bitDepth - 1 */
} qxvBidirParams16;

/* Implicit weighting of src1 and src2 into dst; src1 and src2 share srcStep. */
QXVMD_API qxvStatus qxviBiDirWeightBlockImplicit_H264_8u_P2P1R(const qxv8u *src1, const qxv8u *src2, qxv8u *dst,
                                                              qxv32u srcStep, qxv32u dstStep, qxv32s weight1,
                                                              qxv32s weight2, qxvRegionSize roiSize);
/*
 * Implicit weighting, a step per block. Checks only its pointers and that no
 * step reaches 2^31 (-14); any positive width and height is weighted, a
 * width or height of 0 or below writes nothing.
 */
QXVMD_API qxvStatus qxviBiDirWeightBlockImplicit_H264_8u_P3P1R(const qxv8u *src1, const qxv8u *src2, qxv8u *dst,
                                                              qxv32u src1Step, qxv32u src2Step, qxv32u dstStep,
                                                              qxv32s weight1, qxv32s weight2, qxvRegionSize roiSize);
/* Explicit bidirectional weighting; src1 and src2 share srcStep. */
QXVMD_API qxvStatus qxviBiDirWeightBlock_H264_8u_P2P1R(const qxv8u *src1, const qxv8u *src2, qxv8u *dst,
                                                      qxv32u srcStep, qxv32u dstStep, qxv32s logWD, qxv32s weight1,
                                                      qxv32s offset1, qxv32s weight2, qxv32s offset2,
                                                      qxvRegionSize roiSize);
/* Explicit bidirectional weighting, a step per block; weights taken as their low 16 bits. */
QXVMD_API qxvStatus qxviBiDirWeightBlock_H264_8u_P3P1R(const qxv8u *src1, const qxv8u *src2, qxv8u *dst,
                                                      qxv32u src1Step, qxv32u src2Step, qxv32u dstStep,
                                                      qxv32s logWD, qxv32s weight1, qxv32s offset1, qxv32s weight2,
                                                      qxv32s offset2, qxvRegionSize roiSize);
/* 16-bit implicit and explicit weighting of pParams->src1 and src2 into dst. */
QXVMD_API qxvStatus qxviBidirWeightImplicit_H264_16u_P2P1R(const qxvBidirParams16 *pParams, qxv32s weight1,
                                                          qxv32s weight2);
QXVMD_API qxvStatus qxviBidirWeight_H264_16u_P2P1R(const qxvBidirParams16 *pParams, qxv32s logWD, qxv32s weight1,
                                                  qxv32s offset1, qxv32s weight2, qxv32s offset2);
/*
 * 16-bit rounded average (a + b + 1) >> 1; bitDepth is not read. Steps are
 * not checked (any sign); width, then height, must lie in 2..16 (-6).
 */
QXVMD_API qxvStatus qxviBidir_H264_16u_P2P1R(const qxvBidirParams16 *pParams);
/* Unidirectional weighting of one block in place (the two are the same function). */
QXVMD_API qxvStatus qxviUniDirWeightBlock_H264_8u_C1R(qxv8u *srcDst, qxv32u srcDstStep, qxv32s logWD,
                                                     qxv32s weight, qxv32s offset, qxvRegionSize roiSize);
QXVMD_API qxvStatus qxviUniDirWeightBlock_H264_8u_C1IR(qxv8u *srcDst, qxv32u srcDstStep, qxv32s logWD,
                                                      qxv32s weight, qxv32s offset, qxvRegionSize roiSize);
/* 16-bit unidirectional weighting in place; srcDstStep in samples. */
QXVMD_API qxvStatus qxviUnidirWeight_H264_16u_IP2P1R(qxv16u *srcDst, qxv32u srcDstStep, qxv32s logWD,
                                                    qxv32s weight, qxv32s offset, qxvRegionSize roiSize,
                                                    qxv32s bitDepth);
/*
 * Weighted average of src (a) and srcDst (b), written over srcDst; both
 * blocks use srcDstStep. Results outside 0..255 clamp to 0 or 255.
 */
QXVMD_API qxvStatus qxviWeightedAverage_H264_8u_C1IR(const qxv8u *src, qxv8u *srcDst, qxv32s srcDstStep,
                                                    qxv32s weight1, qxv32s weight2, qxv32s shift, qxv32s offset,
                                                    qxvRegionSize roiSize);

/*
 * Rounded average (a + b + 1) >> 1 of two 8-bit blocks into a third. width
 * and height each lie in 2..16 (any value). Exactly width bytes of height
 * rows are read from each source and written to dst; steps (bytes, any sign,
 * not checked) are shared by the three blocks (P2P1R) or one per block
 * (P3P1R). dst may be one of the sources (same pointer and step).
 * Returns -8 for a null pointer, then -6 for a width, then a height, outside
 * 2..16, writing nothing; otherwise 0.
 */
QXVMD_API qxvStatus qxviInterpolateBlock_H264_8u_P2P1R(const qxv8u *src1, const qxv8u *src2, qxv8u *dst,
                                                      qxv32u width, qxv32u height, qxv32s step);
QXVMD_API qxvStatus qxviInterpolateBlock_H264_8u_P3P1R(const qxv8u *src1, const qxv8u *src2, qxv8u *dst,
                                                      qxv32u width, qxv32u height, qxv32s src1Step,
                                                      qxv32s src2Step, qxv32s dstStep);

/*
 * Border expansion in place of an 8-bit picture of width x height samples at
 * plane (its top-left sample), rows step bytes apart (any sign, not checked):
 * the edge samples are replicated outward into a border of expandPels samples
 * on every side. mode 0 expands the frame; mode 1 the top field (even rows,
 * 2 * step apart), mode 2 the bottom field (odd rows). height counts frame
 * rows in every mode, and so does the border: a field gets its own rows among
 * the expandPels frame rows above and below the picture, (expandPels + 1) / 2
 * below and expandPels / 2 above for the top field, the other way round for
 * the bottom field. The buffer must hold expandPels writable bytes before and
 * after every row and expandPels frame rows above and below the picture; a
 * field mode writes rows of its own parity only.
 * Returns -8 for a null plane; -6 for an odd height, a height below 2, a
 * width below 1 or a negative expandPels; 0 with nothing written for
 * expandPels 0 (mode not looked at); -5 for a mode other than 0, 1, 2; else 0.
 */
QXVMD_API qxvStatus qxviExpandPlane_H264_8u_C1R(qxv8u *plane, qxv32s width, qxv32s height, qxv32s step,
                                               qxv32s expandPels, qxv32s mode);

/* @end h264-weight */


/* ------------------------------------------------------------------------ */
/* H.264 8-bit deblocking                                                   */
/* @section h264-deblock */

/*
 * Deblocking record (8-bit samples), passed by pointer and only read: the
 * block's top-left sample (filtered in place; neighbours above and to the
 * left are reached through negative offsets), the row step in bytes
 * (signed), and the caller's threshold and strength arrays. Used by the
 * H.264 4:2:2 chroma entries and by the AVS deblocking entries, each of
 * which states how many entries it reads.
 */
typedef struct qxvDeblockParams {
    qxv8u *pSrcDst;
    qxv32s srcDstStep;
    const qxv8u *pAlpha;       /* [0] outer edge, [1] internal edges */
    const qxv8u *pBeta;        /* indexed like pAlpha */
    const qxv8u *pThresholds;  /* clipping thresholds, per edge and line group */
    const qxv8u *pBS;          /* boundary strengths, per edge and line group */
} qxvDeblockParams;

/*
 * In-place deblocking of the edges of one direction of one macroblock (8-bit
 * samples). pSrcDst is the block's top-left sample (q0 of the first line of
 * edge 0); srcDstStep counts bytes and may be negative. The caller derives
 * every threshold: pAlpha[0], pBeta[0] serve edge 0 (the outer edge, shared
 * with the left or upper neighbour), pAlpha[1], pBeta[1] the internal edges;
 * pThresholds holds the clipping thresholds tc0, pBS the boundary strengths
 * 0..4 (0: the lines are left alone; 4: the strong filter where the entry
 * admits it, the normal filter elsewhere).
 *
 * Luma: edges at columns (rows) 0, 4, 8, 12, 16 lines each, in groups of 4
 * lines; tc0 and bS of edge e, group g at index 4e + g (16 entries each).
 * Edge e reads columns (rows) 4e - 4 .. 4e + 3 and may change 4e - 3 ..
 * 4e + 2, per 8-line half (rows or columns 8h .. 8h + 7, entries 4e + 2h and
 * 4e + 2h + 1); a half whose two entries are 0 is neither read nor written.
 * So edge 0 reaches the 4 columns left of (rows above) the block only on
 * the halves with a nonzero entry; the caller sets its bS entries to 0
 * where there is no neighbour. The strong filter: vertical edges on each
 * 8-row half of edge 0 whose two bS entries are 4; horizontal edges on edge
 * 0 when all four are 4. tc0 <= 253.
 *
 * Returns qxvStatusMissingPointer (-8) when any pointer is null, reading and
 * writing nothing; otherwise qxvStatusOk. Nothing else is checked.
 */
QXVMD_API qxvStatus qxviFilterDeblockingLuma_VerEdge_H264_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep,
                                                                 const qxv8u *pAlpha, const qxv8u *pBeta,
                                                                 const qxv8u *pThresholds, const qxv8u *pBS);
QXVMD_API qxvStatus qxviFilterDeblockingLuma_HorEdge_H264_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep,
                                                                 const qxv8u *pAlpha, const qxv8u *pBeta,
                                                                 const qxv8u *pThresholds, const qxv8u *pBS);

/*
 * 4:2:0 chroma: edges at chroma columns (rows) 0 and 4 of the 8x8 block, 8
 * lines each; line pair k (lines 2k, 2k + 1) of edge 0 takes bS entry k and
 * tc0 entry k, of edge 1 bS entry 8 + k (the strengths of the coinciding
 * luma edge; entries 4..7 are not read) and tc0 entry 4 + k. Only p0 and q0
 * change (tc = tc0 + 1, tc0 <= 126). The strong filter applies to edge 0
 * when its four bS entries are 4; for the interleaved horizontal entry, per
 * half of the row (chroma columns 0..3 on entries 0 and 1, 4..7 on 2 and 3).
 * C2: Cb and Cr interleaved (16 bytes for the 8 chroma columns of a row),
 * both filtered with the same thresholds, never mixed.
 * Edge e reads chroma columns (rows) 4e - 2 .. 4e + 1 of its 8 lines (C2
 * vertical: bytes 8e - 4 .. 8e + 3) and changes only p0 and q0; an edge whose
 * four bS entries are 0 is neither read nor written, and so is a half of a
 * C2 horizontal edge (bytes 8h .. 8h + 7) whose two entries are 0. The C1
 * vertical entry reads bytes -8 .. 7 of each row instead of edge 0's columns
 * when edge 0 has a nonzero entry and pSrcDst and srcDstStep are multiples
 * of 64.
 * Statuses as for luma.
 */
QXVMD_API qxvStatus qxviFilterDeblockingChroma_VerEdge_H264_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep,
                                                                   const qxv8u *pAlpha, const qxv8u *pBeta,
                                                                   const qxv8u *pThresholds, const qxv8u *pBS);
QXVMD_API qxvStatus qxviFilterDeblockingChroma_HorEdge_H264_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep,
                                                                   const qxv8u *pAlpha, const qxv8u *pBeta,
                                                                   const qxv8u *pThresholds, const qxv8u *pBS);
QXVMD_API qxvStatus qxviFilterDeblockingChroma_VerEdge_H264_8u_C2IR(qxv8u *pSrcDst, qxv32s srcDstStep,
                                                                   const qxv8u *pAlpha, const qxv8u *pBeta,
                                                                   const qxv8u *pThresholds, const qxv8u *pBS);
QXVMD_API qxvStatus qxviFilterDeblockingChroma_HorEdge_H264_8u_C2IR(qxv8u *pSrcDst, qxv32s srcDstStep,
                                                                   const qxv8u *pAlpha, const qxv8u *pBeta,
                                                                   const qxv8u *pThresholds, const qxv8u *pBS);

/* @end h264-deblock */


/* ------------------------------------------------------------------------ */
/* H.264 field-pair, 4:2:2 and 16-bit deblocking                            */
/* @section h264-deblock-high */

/*
 * Field-pair (MBAFF) left edge, 8-bit: column 0 of 8 luma rows or 4 chroma
 * rows from pSrcDst (q0 of the first row); srcDstStep in bytes (a doubled
 * picture step selects one field). One alpha and beta for the whole run,
 * compared as unsigned 32-bit values. Row r takes bS and tc0 entry r >> 1
 * (luma, entries 0..3) or r (chroma, entries 0..3); bS 4 selects the strong
 * filter, 1..3 the normal one (luma tc = tc0 + ap + aq, chroma tc0 + 1).
 * Returns qxvStatusMissingPointer (-8) when pSrcDst, pThresholds or pBS is
 * null; qxvStatusOk without reading a sample when alpha is 0 or pBS[0..3]
 * are all 0; otherwise qxvStatusOk after filtering.
 */
QXVMD_API qxvStatus qxviFilterDeblockingLuma_VerEdge_MBAFF_H264_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep,
                                                                       qxv32u alpha, qxv32u beta,
                                                                       const qxv8u *pThresholds, const qxv8u *pBS);
QXVMD_API qxvStatus qxviFilterDeblockingChroma_VerEdge_MBAFF_H264_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep,
                                                                         qxv32u alpha, qxv32u beta,
                                                                         const qxv8u *pThresholds,
                                                                         const qxv8u *pBS);

/*
 * 4:2:2 chroma block (8 columns x 16 rows, one plane, 8-bit) from the
 * record. Horizontal: edges at rows 0, 4, 8, 12; alpha and beta entry 0 for
 * row 0, 1 for the others; bS and tc0 entries 4e..4e + 3 per column pair;
 * an edge whose first bS entry is 4 takes the strong filter on all 8
 * columns. Vertical: edges at columns 0 and 4; alpha and beta entry e; bS
 * entries 0..3 and 8..11, tc0 entries 0..3 and 4..7, per 4 rows; strong per
 * group with bS 4. Returns qxvStatusMissingPointer (-8) when the record or
 * any of its pointers is null, otherwise qxvStatusOk.
 */
QXVMD_API qxvStatus qxviFilterDeblockingChroma422HorEdge_H264_8u_C1IR(const qxvDeblockParams *pParams);
QXVMD_API qxvStatus qxviFilterDeblockingChroma422VerEdge_H264_8u_C1IR(const qxvDeblockParams *pParams);
/* Not available: returns qxvStatusUnsupportedCase (-2) for any argument. */
QXVMD_API qxvStatus qxviFilterDeblockingChroma422VerEdgeMBAFF_H264_8u_C1IR(const qxvDeblockParams *pParams);

/*
 * High deblocking record: samples of bitDepth bits, one per 16-bit word.
 * srcDstStep counts samples (signed). Thresholds and tc0 are 16-bit (tc0 at
 * most 65533); results are clamped to 0..(1 << (bitDepth mod 32)) - 1.
 */
typedef struct qxvDeblockParams16 {
    qxv16u *pSrcDst;
    qxv32s srcDstStep;
    const qxv16u *pAlpha;       /* [0] outer edge, [1] internal edges */
    const qxv16u *pBeta;        /* indexed like pAlpha */
    const qxv16u *pThresholds;  /* tc0 per edge and line group */
    const qxv8u *pBS;           /* boundary strengths 0..4 */
    qxv32s bitDepth;
} qxvDeblockParams16;

/*
 * High deblocking of one macroblock's edges of one direction, or of the
 * field-pair left edge. Layouts as in the 8-bit entries: luma 16x16 with
 * edges at 0, 4, 8, 12 (bS and tc0 4e + g), strong per group with bS 4 on
 * any edge; field-pair luma 8 rows (entry r >> 1); 4:2:0 chroma vertical
 * and horizontal 8x8 (bS 8e + k, tc0 4e + k), vertical strong per row pair
 * with bS 4, horizontal strong on all of edge 0 when its first bS entry is
 * 4 (edge 1 never); field-pair chroma 4 rows (entry r); 4:2:2 vertical as
 * the 8-bit entry; 4:2:2 horizontal strong on all of an edge whose first bS
 * entry is 4.
 * An edge reads 4 (luma) or 2 (chroma) samples on each side and writes at
 * most 3, only on lines whose bS unit is nonzero: a group of 4 lines (luma,
 * 4:2:2 vertical), a row pair (4:2:0 chroma vertical, field-pair luma), a
 * row (field-pair chroma), the whole edge (chroma horizontal); nothing of
 * a unit whose entries are 0 is read or written.
 * Returns qxvStatusMissingPointer (-8) when the record or any pointer in it
 * is null, reading no sample; the field-pair entries return qxvStatusOk at
 * once when pAlpha[0] is 0 or pBS[0..3] are all 0; otherwise qxvStatusOk.
 */
QXVMD_API qxvStatus qxviFilterDeblockingLumaVerEdge_H264_16u_C1IR(const qxvDeblockParams16 *pParams);
QXVMD_API qxvStatus qxviFilterDeblockingLumaHorEdge_H264_16u_C1IR(const qxvDeblockParams16 *pParams);
QXVMD_API qxvStatus qxviFilterDeblockingLumaVerEdgeMBAFF_H264_16u_C1IR(const qxvDeblockParams16 *pParams);
QXVMD_API qxvStatus qxviFilterDeblockingChromaVerEdge_H264_16u_C1IR(const qxvDeblockParams16 *pParams);
QXVMD_API qxvStatus qxviFilterDeblockingChromaHorEdge_H264_16u_C1IR(const qxvDeblockParams16 *pParams);
QXVMD_API qxvStatus qxviFilterDeblockingChromaVerEdgeMBAFF_H264_16u_C1IR(const qxvDeblockParams16 *pParams);
QXVMD_API qxvStatus qxviFilterDeblockingChroma422VerEdge_H264_16u_C1IR(const qxvDeblockParams16 *pParams);
QXVMD_API qxvStatus qxviFilterDeblockingChroma422HorEdge_H264_16u_C1IR(const qxvDeblockParams16 *pParams);
/* Not available: returns qxvStatusUnsupportedCase (-2) for any argument. */
QXVMD_API qxvStatus qxviFilterDeblockingChroma422VerEdgeMBAFF_H264_16u_C1IR(const qxvDeblockParams16 *pParams);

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

/*
 * Motion-estimation SAD. Blocks are W x H (width x height) samples addressed
 * by a pointer and a signed row step in bytes, also for 16-bit samples; no
 * step or alignment is tested. Sums are exact unless a function says
 * otherwise. A failed check writes nothing.
 *
 * Position codes (qxvMCType; bits 2 and 3 count): 0 (qxvMC_FF) the
 * reference sample itself, 4 the rounded-up average (a + b + 1) >> 1 of rows
 * y and y + 1 (one step on), 8 of columns x and x + 1, 12 of the four,
 * (a + b + c + d + 2) >> 2 from their exact sum. The reference is read W
 * samples wide (W + 1 with bit 3 set) and H rows tall (H + 1 with bit 2 set)
 * from pRef, nothing before it.
 */

/*
 * SAD of a block against its half-sample prediction, written to *pSAD.
 * Codes 0..15 are accepted; -8 for a null pointer (pSrc, pRef, pSAD in that
 * order), then -5 for a code outside 0..15. The 16-bit forms predict with
 * sums that saturate at 65535 (min(a + b + 1, 65535) >> 1,
 * min(a + b + c + d + 2, 65535) >> 2) and add each difference |s - p|
 * (0..65535) as a signed 16-bit value, so the sum is exact while samples stay
 * below 32768 (16384 at codes 12..15) and negative only when a difference
 * reaches 32768.
 */
QXVMD_API qxvStatus qxviSAD16x16_8u32s(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                       qxv32s *pSAD, qxvMCType mcType);
QXVMD_API qxvStatus qxviSAD16x8_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                          qxv32s *pSAD, qxvMCType mcType);
QXVMD_API qxvStatus qxviSAD8x8_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                         qxv32s *pSAD, qxvMCType mcType);
QXVMD_API qxvStatus qxviSAD16x16_16u32s_C1R(const qxv16u *pSrc, qxv32s srcStep, const qxv16u *pRef,
                                            qxv32s refStep, qxv32s *pSAD, qxvMCType mcType);
QXVMD_API qxvStatus qxviSAD8x8_16u32s_C1R(const qxv16u *pSrc, qxv32s srcStep, const qxv16u *pRef, qxv32s refStep,
                                          qxv32s *pSAD, qxvMCType mcType);
QXVMD_API qxvStatus qxviSAD4x4_16u32s_C1R(const qxv16u *pSrc, qxv32s srcStep, const qxv16u *pRef, qxv32s refStep,
                                          qxv32s *pSAD, qxvMCType mcType);

/* Full-sample SAD of small 8-bit blocks, written to *pSAD; -8 for a null
 * pointer (pSrc, pRef, pSAD in that order). Exactly W x H bytes of each block
 * are read. */
QXVMD_API qxvStatus qxviSAD4x4_8u32s(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                     qxv32s *pSAD);
QXVMD_API qxvStatus qxviSAD4x8_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                         qxv32s *pSAD);
QXVMD_API qxvStatus qxviSAD8x4_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                         qxv32s *pSAD);
QXVMD_API qxvStatus qxviSAD8x16_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                          qxv32s *pSAD);

/*
 * SAD maps: pDst[i], for i = 0 .. N - 1 with N = count & ~7, is the exact SAD
 * of the W x W block (W = 16, 8, 4, 2) against the reference block at
 * pRef + i; pDst[N] onward is left untouched. The xNI forms also write
 * through pIndex the lowest i whose entry is the smallest (exact for any N).
 * -8 for a null pointer (pSrc, pRef, pDst, then pIndex), then -6 for
 * N < 8.
 *
 * Reference bytes read in each row R(y) = pRef + y * refStep: when pDst and
 * refStep are both multiples of 16, the 16-byte-aligned blocks holding any of
 * R(y) .. R(y) + N + W - 2 (up to 15 bytes before and after); otherwise
 * R(y) .. R(y) + N + 15 (16x16), R(y) + N + 7 (8x8 and 4x4) or R(y) + N
 * (2x2, which never takes the aligned path). A caller that does not control
 * the alignment of pDst and refStep keeps both areas readable.
 */
QXVMD_API qxvStatus qxviSAD16x16xN_8u16u_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef,
                                             qxv32s refStep, qxv16u *pDst, qxv32s count);
QXVMD_API qxvStatus qxviSAD16x16xNI_8u16u_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef,
                                              qxv32s refStep, qxv16u *pDst, qxv32s count, qxv32s *pIndex);
QXVMD_API qxvStatus qxviSAD8x8xN_8u16u_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                           qxv16u *pDst, qxv32s count);
QXVMD_API qxvStatus qxviSAD8x8xNI_8u16u_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                            qxv16u *pDst, qxv32s count, qxv32s *pIndex);
QXVMD_API qxvStatus qxviSAD4x4xN_8u16u_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                           qxv16u *pDst, qxv32s count);
QXVMD_API qxvStatus qxviSAD4x4xNI_8u16u_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                            qxv16u *pDst, qxv32s count, qxv32s *pIndex);
QXVMD_API qxvStatus qxviSAD2x2xN_8u16u_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                           qxv16u *pDst, qxv32s count);

/*
 * SADs of the sub-blocks of a 16x16 block against a full-sample reference,
 * in raster order of sub-blocks: four 8x8 (u16[4] or u32[4]) or sixteen 4x4
 * (u16[16] or u32[16]) entries. -8 for a null pointer (pSrc, pRef, pSAD in
 * that order). The 16-bit forms round each step down to even (33 acts as 32,
 * -33 as -34) and add, per sample, |d| of the difference d = s - r wrapped to
 * a signed 16-bit value (0..32768 per sample, so 40000 against 0 adds 25536).
 */
QXVMD_API qxvStatus qxviSAD16x16Blocks8x8_8u16u(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef,
                                                qxv32s refStep, qxv16u *pSAD);
QXVMD_API qxvStatus qxviSAD16x16Blocks4x4_8u16u(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef,
                                                qxv32s refStep, qxv16u *pSAD);
QXVMD_API qxvStatus qxviSAD16x16Blocks8x8_16u32u_C1R(const qxv16u *pSrc, qxv32s srcStep, const qxv16u *pRef,
                                                     qxv32s refStep, qxv32u *pSAD);
QXVMD_API qxvStatus qxviSAD16x16Blocks4x4_16u32u_C1R(const qxv16u *pSrc, qxv32s srcStep, const qxv16u *pRef,
                                                     qxv32s refStep, qxv32u *pSAD);

/*
 * SADs of an 8x8 block of interleaved two-channel samples (16 bytes a row,
 * channel 0 in the even bytes) against its half-sample prediction from an
 * interleaved reference, whose horizontal neighbour is 2 bytes on: *pSad0
 * receives channel 0's sum, then *pSad1 channel 1's. Codes 0..31 are
 * accepted (bits 2 and 3 count; 16..31 act as 0..15). -8 for a null pointer
 * (pSrc, pRef, pSad0, pSad1 in that order), -14 for a step below 1, then -5
 * for a code outside 0..31. The reference is read 16 bytes wide (18 with bit
 * 3 set) and 8 rows tall (9 with bit 2 set).
 */
QXVMD_API qxvStatus qxviSAD8x8_8u32s_C2R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                         qxv32s *pSad0, qxv32s *pSad1, qxvMCType mcType);

/* @end metrics-sad */


/* ------------------------------------------------------------------------ */
/* Motion-estimation metrics: SATD, SSD, variance, MAD, field SAD, edges    */
/* @section metrics-other */

/*
 * Blocks are W x H (width x height) samples addressed by a pointer and a
 * signed row step in bytes, also for 16-bit samples; no step or alignment is
 * tested. Every function returns -8 for a null pointer, the pointers tested
 * in argument order, and writes nothing then. Position codes as in the SAD
 * section: bit 2 (4) the row below, bit 3 (8) the next column, both (12) the
 * mean of four from their exact sum; halves round up.
 */

/*
 * SATD: the sum of the absolute values of the Hadamard coefficients of the
 * difference block src - ref, never halved. The SATD forms transform every
 * 4x4 sub-block (H4 D H4^T) and add the sums; the SAT8x8D forms transform the
 * whole 8x8 block (H8 D H8^T). The 16-bit form takes each difference as its
 * low 16 bits read as a signed value (40000 - 0 counts as -25536) and sums in
 * 32 bits. Exactly W x H samples of each block are read.
 */
QXVMD_API qxvStatus qxviSATD4x4_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                          qxv32s *pSATD);
QXVMD_API qxvStatus qxviSATD4x8_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                          qxv32s *pSATD);
QXVMD_API qxvStatus qxviSATD8x4_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                          qxv32s *pSATD);
QXVMD_API qxvStatus qxviSATD8x8_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                          qxv32s *pSATD);
QXVMD_API qxvStatus qxviSATD8x16_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                           qxv32s *pSATD);
QXVMD_API qxvStatus qxviSATD16x8_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                           qxv32s *pSATD);
QXVMD_API qxvStatus qxviSATD16x16_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                            qxv32s *pSATD);
QXVMD_API qxvStatus qxviSAT8x8D_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                          qxv32s *pSATD);
QXVMD_API qxvStatus qxviSAT8x8D_16u32s_C1R(const qxv16u *pSrc, qxv32s srcStep, const qxv16u *pRef, qxv32s refStep,
                                           qxv32s *pSATD);

/*
 * Sums of squared differences (p - s)^2 against a half-sample prediction p.
 * SSD4x4 and SSD8x8 accept codes 0..15 (only bits 2 and 3 count) and return
 * -5 for any other code after the pointer checks. SqrDiff16x16 reads its code
 * whole: 0 full, 4 vertical, 8 horizontal, every other value both.
 * SqrDiff16x16B reads each code as code & 12 and predicts
 * p = (p1 + p2 + 1) >> 1 from the two rounded predictions.
 */
QXVMD_API qxvStatus qxviSSD4x4_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                         qxv32s *pSSD, qxvMCType mcType);
QXVMD_API qxvStatus qxviSSD8x8_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                         qxv32s *pSSD, qxvMCType mcType);
QXVMD_API qxvStatus qxviSqrDiff16x16_8u32s(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef, qxv32s refStep,
                                           qxvMCType mcType, qxv32s *pSqrDiff);
QXVMD_API qxvStatus qxviSqrDiff16x16B_8u32s(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef1, qxv32s step1,
                                            qxvMCType mcType1, const qxv8u *pRef2, qxv32s step2, qxvMCType mcType2,
                                            qxv32s *pSqrDiff);

/*
 * Variance and sum of an 8x8 block: the sum S of the samples is written
 * first (to pMean or pSum, not divided), then the variance, computed in IEEE
 * single precision as a = S / 64, a = a * a, b = Q / 64, v = b - a (Q the sum
 * of squares) and truncated toward zero. The 16-bit forms add each column's
 * samples rows 0..7 with 16-bit saturation, then the column sums; Q is exact.
 * VarMean and VarSum compute the same values.
 */
QXVMD_API qxvStatus qxviVarMean8x8_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv32s *pVar, qxv32s *pMean);
QXVMD_API qxvStatus qxviVarSum8x8_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv32s *pVar, qxv32s *pSum);
QXVMD_API qxvStatus qxviVarMean8x8_16s32s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv32s *pVar, qxv32s *pMean);
QXVMD_API qxvStatus qxviVarSum8x8_16s32s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv32s *pVar, qxv32s *pSum);

/*
 * Residual variance per 8x8 block (raster order: 4 blocks of a 16x16, 2 of a
 * 16x8) against the prediction p at mcType, from the caller's source block
 * sums pSrcSum: with D the sum of (s - p)^2 and P the sum of p of block k,
 * pMean[k] = m = (pSrcSum[k] - P) / 8 (truncated toward zero) and
 * pVar[k] = (D - m * m) / 64 when D > m * m, else 0, all formed without
 * overflow. The 16x16 form accepts exactly the codes 0, 4, 8 and 12 and
 * returns +1 (nothing done) for any other, writing nothing; the 16x8 form
 * reads the code as mcType & 12.
 */
QXVMD_API qxvStatus qxviVarMeanDiff16x16_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef,
                                                   qxv32s refStep, const qxv32s *pSrcSum, qxv32s *pVar,
                                                   qxv32s *pMean, qxvMCType mcType);
QXVMD_API qxvStatus qxviVarMeanDiff16x8_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, const qxv8u *pRef,
                                                  qxv32s refStep, const qxv32s *pSrcSum, qxv32s *pVar,
                                                  qxv32s *pMean, qxvMCType mcType);
/* Q - floor(S * S / 256) of a 16x16 block (256 times its variance). */
QXVMD_API qxvStatus qxviVariance16x16_8u32s(const qxv8u *pSrc, qxv32s srcStep, qxv32s *pVar);

/*
 * Sum of |x - m| over an N x N block, m its mean rounded to nearest (halves
 * up): (S + N * N / 2) >> log2(N * N). Not divided.
 */
QXVMD_API qxvStatus qxviMeanAbsDev16x16_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv32s *pMAD);
QXVMD_API qxvStatus qxviMeanAbsDev8x8_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv32s *pMAD);

/*
 * Frame and field SADs of a 16x16 block: the frame sum adds |s(y) - s(y+1)|
 * over the row pairs within rows 0..7 and within rows 8..15 (14 pairs), the
 * field sum |s(y) - s(y+2)| for y = 0..13. The 16-bit form takes each
 * difference modulo 65536 as min(d, 65536 - d) (0..32768) and sums exactly
 * in 32 bits.
 */
QXVMD_API qxvStatus qxviFrameFieldSAD16x16_8u32s_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv32s *pFrameSAD,
                                                     qxv32s *pFieldSAD);
QXVMD_API qxvStatus qxviFrameFieldSAD16x16_16s32s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv32s *pFrameSAD,
                                                      qxv32s *pFieldSAD);

/*
 * Edge counts of a 16x16 block: a pixel of rows and columns 0..14 is an edge
 * pixel when its difference to its right or its lower neighbour exceeds T;
 * *pResult is 1 when more than countLimit pixels are edge pixels, else 0.
 * The 16-bit form takes T as the low 16 bits of threshold and compares the
 * count with countLimit as signed values (a negative limit gives 1); it
 * returns -11 for a threshold above 65535 or a limit above 256, writing
 * nothing. Exactly the 16 x 16 samples are read.
 */
QXVMD_API qxvStatus qxviEdgesDetect16x16_16u_C1R(const qxv16u *pSrc, qxv32s srcStep, qxv32s threshold,
                                                 qxv32s countLimit, qxv32u *pResult);
QXVMD_API qxvStatus qxviEdgesDetect16x16_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u threshold, qxv8u countLimit,
                                                qxv8u *pResult);

/* @end metrics-other */

/* @begin generic-transforms */
/*
 * Coefficient scans and transforms of 8x8 blocks of 16-bit values.
 *
 * qxviScanFwd_16s_C1 reorders a raster-order block into scan order (scan 1
 * alternate vertical, 2 alternate horizontal, any other value zigzag); count
 * is the number of non-zero source values, 1..64: below 20 the destination
 * is cleared and only the first count non-zeros in scan order are copied.
 * qxviScanInv_16s_C1 clears the destination and stores scan positions
 * 0..lastIndex (0..63) at their raster positions. Null pointers give -8,
 * a count or last index out of range -11; nothing is written on error.
 * qxviCountZeros8x8_16s_C1 stores the number of zeros among the 64 values
 * (-8 for a null count pointer, tested first, or block).
 */
QXVMD_API qxvStatus qxviScanFwd_16s_C1(const qxv16s *pSrc, qxv16s *pDst, qxv32s count, qxv32s scan);
QXVMD_API qxvStatus qxviScanInv_16s_C1(const qxv16s *pSrc, qxv16s *pDst, qxv32s lastIndex, qxv32s scan);
QXVMD_API qxvStatus qxviCountZeros8x8_16s_C1(const qxv16s *pSrc, qxv32u *pCount);

/*
 * Inverse 8x8 DCT of a transposed coefficient block (element 8u + v holds
 * vertical frequency v, horizontal frequency u) in 32-bit integer
 * arithmetic. count >= 10: the full transform; 1..9: only the 4x4
 * low-frequency corner (elements 0-3, 8-11, 16-19, 24-27) is read;
 * count <= 0: every output is pSrc[0] / 8 truncated toward zero, except for
 * 16-bit output with count < 0, which writes 64 zeros. Outputs are clamped
 * to 0..255 (8-bit) or -256..255 (16-bit). Rows are dstStep bytes apart
 * (16-bit output too). P2C2R writes the first block on the even elements
 * of each row and the second on the odd ones. Coefficients and output must
 * not overlap. Null pointers give -8 and dstStep < 1 gives -14, with nothing
 * written.
 */
QXVMD_API qxvStatus qxviDCT8x8Inv_AANTransposed_16s8u_C1R(const qxv16s *pSrc, qxv8u *pDst, qxv32s dstStep,
                                                         qxv32s count);
QXVMD_API qxvStatus qxviDCT8x8Inv_AANTransposed_16s8u_P2C2R(const qxv16s *pSrcU, const qxv16s *pSrcV, qxv8u *pDst,
                                                           qxv32s dstStep, qxv32s countU, qxv32s countV);
QXVMD_API qxvStatus qxviDCT8x8Inv_AANTransposed_16s_C1R(const qxv16s *pSrc, qxv16s *pDst, qxv32s dstStep,
                                                       qxv32s count);
QXVMD_API qxvStatus qxviDCT8x8Inv_AANTransposed_16s_P2C2R(const qxv16s *pSrcU, const qxv16s *pSrcV, qxv16s *pDst,
                                                         qxv32s dstStep, qxv32s countU, qxv32s countV);

/*
 * Forward and inverse 8x8 DCT of the two channels of an interleaved 8x8
 * block (16 bytes per row, even and odd bytes one channel each).
 * qxviDCT8x8Fwd_8u16s_C2P2 writes the coefficients of the odd bytes to
 * pDstOdd and of the even bytes to pDstEven (DC = (sum + 4) >> 3); srcStep
 * is used as given. qxviDCT8x8InvOrSet_16s8u_P2C2 writes each channel from
 * its inverse DCT (clamped to 0..255) or, when set by mode (bit 0 the odd
 * channel, bit 1 the even one; other bits ignored), as (c0 >> 3) & 255 of
 * its DC c0, without clamping: a caller whose DCs may leave 0..2047 clamps
 * them first. Null pointers give -8, with nothing written.
 */
QXVMD_API qxvStatus qxviDCT8x8Fwd_8u16s_C2P2(const qxv8u *pSrc, qxv32s srcStep, qxv16s *pDstOdd, qxv16s *pDstEven);
QXVMD_API qxvStatus qxviDCT8x8InvOrSet_16s8u_P2C2(const qxv16s *pSrcEven, const qxv16s *pSrcOdd, qxv8u *pDst,
                                                 qxv32s dstStep, qxv32s mode);

/*
 * DV 2-4-8 DCTs in place on 64 16-bit values (any alignment): forward
 * (samples to coefficients; rows 0..3 the line-pair sums, 4..7 the
 * differences), inverse (no clamp narrower than 16 bits), and the reduced
 * inverse to a 4x4 block in elements 0..15 (reads elements 0..31; about one
 * below the 2x2 means; elements 16..63 untouched). A null pointer gives -8.
 */
QXVMD_API qxvStatus qxviDCT2x4x8Frw_16s_C1I(qxv16s *pSrcDst);
QXVMD_API qxvStatus qxviDCT2x4x8Inv_16s_C1I(qxv16s *pSrcDst);
QXVMD_API qxvStatus qxviDCT8x4x2To4x4Inv_DV_16s_C1I(qxv16s *pSrcDst);

/* @end generic-transforms */

/* ------------------------------------------------------------------------ */
/* MPEG-1/2 blocks: decoding with dequantisation, the run-level encode      */
/* table and block writers, MPEG-2 quantisation                             */
/* @section mpeg12-blocks */

/*
 * Block decoders: read one 8x8 block's codes from a word stream (the word
 * read cursor of the Huffman decoders), dequantise them and store them at
 * the raster positions scan[position] (pScan: 64 entries 0..63, only their
 * low six bits are used) of pDstBlock (64 coefficients, cleared first).
 * pDCSizeTable is a one-value table of DC sizes, the coefficient tables are
 * run-level tables (run 254 end of block, run 255 escape). Reconstruction
 * (products exact, division truncating, then saturation to -2048..2047):
 * MPEG-1 intra 2*L*Q*W/16, MPEG-2 intra 2*L*Q*W/32, MPEG-1 non-intra
 * (2L+sign L)*Q*W/16, MPEG-2 non-intra (2L+sign L)*Q*W/32; MPEG-1 makes
 * even values odd (toward zero) before saturating; MPEG-2 applies mismatch
 * control to coefficient 63 at end of block. The MPEG-1 intra DC is
 * *pDCPred + 8 * differential (16 bits, not saturated), kept in *pDCPred;
 * the MPEG-2 intra DC is (*pDCPred + differential) << dcShift, saturated,
 * the predictor kept in quantised units (a negative dcShift shifts right).
 * Non-intra blocks take a first code of 1s as run 0, level +-1. A null
 * matrix of the MPEG-2 non-intra decoder means all 16.
 * Returns 0 after the end-of-block code (*pLastPos: the last position
 * decoded; the MPEG-2 non-intra decoder reports 0 as 1), -8 for a null
 * pointer (nothing read or written), -74 for bits that match no code, a DC
 * size outside 0..32, or a position past 63: the block then holds what was
 * stored, *pLastPos is not written, the intra predictor holds its new value
 * once the DC was decoded, and the cursor stands after the failing code
 * and its escape fields (after the bits looked up, less the one bit an
 * empty entry gives back, for bits that match no code; an MPEG-1 DC size
 * that matches nothing leaves it where qxviDecodeHuffmanOne_1u32s does).
 * One readable word after the end-of-block code's word is needed.
 */
QXVMD_API qxvStatus qxviReconstructDCTBlockIntra_MPEG1_32s(qxv32u **ppBitStream, qxv32s *pBitOffset,
                                                           const qxv32u *pDCSizeTable, const qxv32u *pACTable,
                                                           const qxv32s *pScan, qxv32s QP, const qxv16s *pQuantMatrix,
                                                           qxv16s *pDCPred, qxv16s *pDstBlock, qxv32s *pLastPos);
QXVMD_API qxvStatus qxviReconstructDCTBlockIntra_MPEG2_32s(qxv32u **ppBitStream, qxv32s *pBitOffset,
                                                           const qxv32u *pDCSizeTable, const qxv32u *pACTable,
                                                           const qxv32s *pScan, qxv32s QP, const qxv16s *pQuantMatrix,
                                                           qxv16s *pDCPred, qxv32s dcShift, qxv16s *pDstBlock,
                                                           qxv32s *pLastPos);
QXVMD_API qxvStatus qxviReconstructDCTBlock_MPEG1_32s(qxv32u **ppBitStream, qxv32s *pBitOffset,
                                                      const qxv32u *pDCTable, const qxv32u *pACTable,
                                                      const qxv32s *pScan, qxv32s QP, const qxv16s *pQuantMatrix,
                                                      qxv16s *pDstBlock, qxv32s *pLastPos);
QXVMD_API qxvStatus qxviReconstructDCTBlock_MPEG2_32s(qxv32u **ppBitStream, qxv32s *pBitOffset,
                                                      const qxv32u *pDCTable, const qxv32u *pACTable,
                                                      const qxv32s *pScan, qxv32s QP, const qxv16s *pQuantMatrix,
                                                      qxv16s *pDstBlock, qxv32s *pLastPos);

/*
 * Run-level encode table from a run-level code list (the code-list format of
 * the Huffman tables; records code, run, level; run 254 end of block, run
 * 255 escape), freed with qxviHuffmanTableFree_32s. Records with a run
 * outside 0..63 (other than 254, 255), a level of 0, a level beyond half the
 * run's code count, a code value above 16 bits or a length above 32 are
 * not stored; a run whose codes do not cover both signs of every magnitude
 * up to its largest is coded only up to the largest magnitude it covers
 * fully, the rest escaped. -8 for a null pointer, -9 when the table cannot
 * be allocated (nothing stored).
 */
QXVMD_API qxvStatus qxviCreateRLEncodeTable(const qxv32s *pSrcTable, qxv32u **ppDstSpec);

/*
 * MPEG-2 block writers through the word write cursor (free bits 32..1; the
 * free bits and every later word must be zero). The intra writer codes the
 * DC differential block[0] - *pDCPred (DC size code from pDCSizeTable,
 * pairs of code and length indexed by size) and updates *pDCPred; then both
 * code the non-zero coefficients in scan order (the non-intra writer codes
 * block[0] = +-1 as 1s) until `count` are coded or position 63 is passed,
 * pairs the table lacks as the 24-bit escape (levels modulo 2^12: keep them
 * within -2047..2047), and the end-of-block code (eobLen bits of eobCode; a
 * length outside 1..32 writes nothing). -8 for a null pointer (nothing
 * written), else 0.
 */
QXVMD_API qxvStatus qxviPutIntraBlock(qxv32u **ppBitStream, qxv32s *pOffset, const qxv16s *pSrcBlock,
                                      qxv32s *pDCPred, const qxv32u *pDCSizeTable, const qxv32u *pACTable,
                                      const qxv32s *pScan, qxv32s eobLen, qxv32u eobCode, qxv32s count);
QXVMD_API qxvStatus qxviPutNonIntraBlock(qxv32u **ppBitStream, qxv32s *pOffset, const qxv16s *pSrcBlock,
                                         const qxv32u *pACTable, const qxv32s *pScan, qxv32s eobLen, qxv32u eobCode,
                                         qxv32s count);

/*
 * MPEG-2 quantisation of a 64-coefficient block in place. Forward: levels
 * trunc((x * (16.0f / QP)) * r[i]) (single precision, the two products in
 * this order; out-of-range conversions give -2147483648), saturated and
 * clamped to -2047..2047; the intra quantiser keeps element 0 and counts
 * non-zero levels of 1..63 (a null matrix: the default intra reciprocals);
 * the non-intra one without a matrix uses a 16-bit fixed-point reciprocal
 * for QP >= 2 and leaves the block unchanged (only counting) for QP <= 1.
 * -8 for a null block or count, -10 for QP 0 (nothing written).
 * Inverse: L*W*QP/16 (intra, element 0 kept) or (2L+sign L)*W*QP/32 (W 16
 * without a matrix), exact, truncated, saturated to -2048..2047, then
 * mismatch control on element 63. -8 for a null block (or intra matrix).
 */
QXVMD_API qxvStatus qxviQuantIntra_MPEG2_16s_C1I(qxv16s *pSrcDst, qxv32s QP, const qxv32f *pQuantMatrix,
                                                 qxv32s *pCount);
QXVMD_API qxvStatus qxviQuant_MPEG2_16s_C1I(qxv16s *pSrcDst, qxv32s QP, const qxv32f *pQuantMatrix, qxv32s *pCount);
QXVMD_API qxvStatus qxviQuantInvIntra_MPEG2_16s_C1I(qxv16s *pSrcDst, qxv32s QP, const qxv16s *pQuantMatrix);
QXVMD_API qxvStatus qxviQuantInv_MPEG2_16s_C1I(qxv16s *pSrcDst, qxv32s QP, const qxv16s *pQuantMatrix);

/* @end mpeg12-blocks */

/* @begin mpeg4-coeff-decode
 * MPEG-4 part 2 coefficient decoding through the byte cursor: *ppStream is
 * the current byte, *pBitPos (0..7) the number of its bits already used from
 * the most significant one. Null pointers (the cursor's two, *ppStream, then
 * the outputs) give -8 and a position outside 0..7 -193, before anything is
 * written. The coefficient decoders clear the 64-coefficient block (all but
 * coefficient 0 with separateDC), store position k of decoding order at the
 * raster index the scan gives (k itself with no scan), and set *pLastIndex
 * to the last position (-1 for none). -191 marks a bad code: the cursor is
 * not moved, the block holds what was stored, *pLastIndex the position
 * counter (beyond 63 for a run past the block). The decoders read at most 3
 * bytes past the byte holding the next bit (the backward decoders at most 3
 * bytes before the byte holding the next bit they read).
 */
/* TCOEF codes with the three escapes, or forward reversible codes (useRVLC
 * nonzero). Inter scan: 0 zigzag, 1 alternate vertical, other none. Intra
 * scan: also 2 alternate horizontal; separateDC nonzero keeps coefficient 0
 * and starts at position 0. */
QXVMD_API qxvStatus qxviDecodeCoeffsInter_MPEG4_1u16s(qxv8u **ppStream, qxv32s *pBitPos, qxv16s *pCoeffs,
                                                      qxv32s *pLastIndex, qxv32s useRVLC, qxv32s scan);
QXVMD_API qxvStatus qxviDecodeCoeffsIntra_MPEG4_1u16s(qxv8u **ppStream, qxv32s *pBitPos, qxv16s *pCoeffs,
                                                      qxv32s *pLastIndex, qxv32s useRVLC, qxv32s separateDC,
                                                      qxv32s scan);
/* Backward reversible decoding, no scan: the cursor addresses the block's
 * last bit (the sign bit of its final code) and ends on the sign bit of the
 * code before the block's first code, which must have last = 1 (it ends the
 * previous block). */
QXVMD_API qxvStatus qxviDecodeCoeffsInterRVLCBack_MPEG4_1u16s(qxv8u **ppStream, qxv32s *pBitPos, qxv16s *pCoeffs,
                                                              qxv32s *pLastIndex);
QXVMD_API qxvStatus qxviDecodeCoeffsIntraRVLCBack_MPEG4_1u16s(qxv8u **ppStream, qxv32s *pBitPos, qxv16s *pCoeffs,
                                                              qxv32s *pLastIndex, qxv32s separateDC);
/* Intra DC differential: luma size codes, chroma for any nonzero chromaFlag.
 * -191 for a size code with too many zeros (nothing written) or a zero
 * marker after a differential of more than 8 bits (*pDC already written). */
QXVMD_API qxvStatus qxviDecodeDCIntra_MPEG4_1u16s(qxv8u **ppStream, qxv32s *pBitPos, qxv16s *pDC,
                                                  qxv32s chromaFlag);
/* @end mpeg4-coeff-decode */

/* @begin h263-h261-coeff-decode
 * H.263 and H.261 coefficient decoding through the byte cursor, with the
 * checks, clearing, last index and failure rules of the MPEG-4 decoders; a
 * run past 63 reports the previous position in *pLastIndex.
 * H.263 scan: 0 zigzag, 1 alternate vertical, 2 alternate horizontal, other
 * none; modQuant nonzero admits the extended escape level. The intra
 * function with advIntra decodes the whole block with the advanced intra
 * table; without it decodes from position 0 and keeps coefficient 0 (the DC)
 * whatever the status.
 * H.261 scan: -1 none, other zigzag; blocks end with end of block. The intra
 * function reads the 8-bit DC first (0 and 128 invalid: *pLastIndex -1,
 * -191, nothing else written), keeps it consumed and writes it (255 as 128)
 * to coefficient 0 whatever the AC status.
 * The DC decoder reads 8 bits: 0 and 128 give -191; 255 stands for 128.
 */
QXVMD_API qxvStatus qxviDecodeCoeffsInter_H263_1u16s(qxv8u **ppStream, qxv32s *pBitPos, qxv16s *pCoeffs,
                                                     qxv32s *pLastIndex, qxv32s modQuant, qxv32s scan);
QXVMD_API qxvStatus qxviDecodeCoeffsIntra_H263_1u16s(qxv8u **ppStream, qxv32s *pBitPos, qxv16s *pCoeffs,
                                                     qxv32s *pLastIndex, qxv32s advIntra, qxv32s modQuant,
                                                     qxv32s scan);
QXVMD_API qxvStatus qxviDecodeCoeffsInter_H261_1u16s(qxv8u **ppStream, qxv32s *pBitPos, qxv16s *pCoeffs,
                                                     qxv32s *pLastIndex, qxv32s scan);
QXVMD_API qxvStatus qxviDecodeCoeffsIntra_H261_1u16s(qxv8u **ppStream, qxv32s *pBitPos, qxv16s *pCoeffs,
                                                     qxv32s *pLastIndex, qxv32s scan);
QXVMD_API qxvStatus qxviDecodeDCIntra_H263_1u16s(qxv8u **ppStream, qxv32s *pBitPos, qxv16s *pDC);
/* @end h263-h261-coeff-decode */

/* @begin coeff-encode
 * MPEG-4, H.263 and H.261 coefficient and intra DC encoding through the byte
 * cursor: the top *pBitPos bits of the current byte are kept, each byte
 * that receives code bits is written whole, the bits after the last code bit
 * are zero, and the cursor moves past the code; no byte without code bits is
 * written and no buffer space is checked. Null pointers give -8, a position
 * outside 0..7 -193, a codedCount outside 1..64 (1..63 for MPEG-4 intra
 * with separateDC) -11, all before writing. codedCount is the number of
 * nonzero levels to code from the start position; the last one coded is
 * flagged (H.261: end of block follows). H.263 and MPEG-4 return -11 without
 * writing when no nonzero level lies from the start position. Levels are
 * written as the low bits of their fields.
 * Scans: H.261 -1 none, other zigzag; H.263 0 zigzag, 1 alternate vertical,
 * 2 alternate horizontal, other none; MPEG-4 -1 none, 1 alternate vertical,
 * 2 alternate horizontal (intra only), other zigzag.
 */
QXVMD_API qxvStatus qxviEncodeCoeffsInter_H261_16s1u(const qxv16s *pCoeffs, qxv8u **ppStream, qxv32s *pBitPos,
                                                     qxv32s codedCount, qxv32s scan);
/* Coefficient 0 is the DC level (1..254, 128 written as 11111111), counted in codedCount. */
QXVMD_API qxvStatus qxviEncodeCoeffsIntra_H261_16s1u(const qxv16s *pCoeffs, qxv8u **ppStream, qxv32s *pBitPos,
                                                     qxv32s codedCount, qxv32s scan);
QXVMD_API qxvStatus qxviEncodeCoeffsInter_H263_16s1u(const qxv16s *pCoeffs, qxv8u **ppStream, qxv32s *pBitPos,
                                                     qxv32s codedCount, qxv32s modQuant, qxv32s scan);
/* advIntra: the advanced intra table from position 0; otherwise from position 1. */
QXVMD_API qxvStatus qxviEncodeCoeffsIntra_H263_16s1u(const qxv16s *pCoeffs, qxv8u **ppStream, qxv32s *pBitPos,
                                                     qxv32s codedCount, qxv32s advIntra, qxv32s modQuant,
                                                     qxv32s scan);
QXVMD_API qxvStatus qxviEncodeCoeffsInter_MPEG4_16s1u(const qxv16s *pCoeffs, qxv8u **ppStream, qxv32s *pBitPos,
                                                      qxv32s codedCount, qxv32s useRVLC, qxv32s scan);
QXVMD_API qxvStatus qxviEncodeCoeffsIntra_MPEG4_16s1u(const qxv16s *pCoeffs, qxv8u **ppStream, qxv32s *pBitPos,
                                                      qxv32s codedCount, qxv32s useRVLC, qxv32s separateDC,
                                                      qxv32s scan);
/* 8 bits: 11111111 for 128, otherwise the low 8 bits of dc. */
QXVMD_API qxvStatus qxviEncodeDCIntra_H263_16s1u(qxv16s dc, qxv8u **ppStream, qxv32s *pBitPos);
/* The DC differential with its size code (chroma for chromaFlag 1); -11 for |dc| > 4095. */
QXVMD_API qxvStatus qxviEncodeDCIntra_MPEG4_16s1u(qxv16s dc, qxv8u **ppStream, qxv32s *pBitPos, qxv32s chromaFlag);
/* @end coeff-encode */

/* @section mpeg4-quant */
/*
 * MPEG-4 part 2 and H.263 quantisation.
 *
 * Quantisation specifications are placed by the library in caller memory of
 * the queried size (any alignment): the object starts at (pSpec + 15) & ~15,
 * holds no pointers and must not be moved; every user takes the pointer that
 * was passed to the initialiser. There is no release function.
 */
typedef struct qxvQuantFwdSpec qxvQuantFwdSpec;
typedef struct qxvQuantInvSpec qxvQuantInvSpec;

/* Byte counts of the forward (412) and inverse (156) specifications, slack
 * for the placement included; -8 for a null pSize. The inter and intra names
 * of each pair are one function. */
QXVMD_API qxvStatus qxviQuantInterGetSize_MPEG4(qxv32s *pSize);
QXVMD_API qxvStatus qxviQuantIntraGetSize_MPEG4(qxv32s *pSize);
QXVMD_API qxvStatus qxviQuantInvInterGetSize_MPEG4(qxv32s *pSize);
QXVMD_API qxvStatus qxviQuantInvIntraGetSize_MPEG4(qxv32s *pSize);

/*
 * Initialise a forward inter ("UAMC"), forward intra ("TAMC"), inverse inter
 * ("SAMC") or inverse intra ("RAMC") specification. pQuantMatrix: 64 weights
 * 1..255 by stored coefficient index, or null for the method without matrix.
 * -8 for a null pSpec, -11 for bitsPerPixel outside 4..12, -192 for a zero
 * weight; on any error the memory is left as it was.
 */
QXVMD_API qxvStatus qxviQuantInterInit_MPEG4(const qxv8u *pQuantMatrix, void *pSpec, qxv32s bitsPerPixel);
QXVMD_API qxvStatus qxviQuantIntraInit_MPEG4(const qxv8u *pQuantMatrix, void *pSpec, qxv32s bitsPerPixel);
QXVMD_API qxvStatus qxviQuantInvInterInit_MPEG4(const qxv8u *pQuantMatrix, void *pSpec, qxv32s bitsPerPixel);
QXVMD_API qxvStatus qxviQuantInvIntraInit_MPEG4(const qxv8u *pQuantMatrix, void *pSpec, qxv32s bitsPerPixel);

/*
 * MPEG-4 forward quantisation of one 8x8 block in place (64 coefficients,
 * row by row); *pCount receives the number of nonzero levels (intra: the AC
 * levels plus 1 for a nonzero DC level; chromaFlag 0 luma, else chroma).
 * -8 for a null pointer, -17 for a specification of another kind (a forward
 * function reads the 412 bytes of a forward object), -192 for QP outside
 * 1..2^(bitsPerPixel - 3) - 1; nothing is written on error.
 */
QXVMD_API qxvStatus qxviQuantInter_MPEG4_16s_C1I(qxv16s *pSrcDst, const qxvQuantFwdSpec *pSpec, qxv32s QP,
                                                 qxv32s *pCount);
QXVMD_API qxvStatus qxviQuantIntra_MPEG4_16s_C1I(qxv16s *pSrcDst, const qxvQuantFwdSpec *pSpec, qxv32s QP,
                                                 qxv32s *pCount, qxv32s chromaFlag);

/*
 * MPEG-4 inverse quantisation in place of rows 0..lastIndex / 8 (lastIndex:
 * highest raster index of a nonzero level; above 63 acts as 63, negative
 * processes no row), with mismatch control on coefficient 63 for the matrix
 * method. Results are clamped to -2^(bitsPerPixel + 3)..2^(bitsPerPixel + 3) - 1.
 * Statuses as for the forward functions.
 */
QXVMD_API qxvStatus qxviQuantInvInter_MPEG4_16s_C1I(qxv16s *pSrcDst, qxv32s lastIndex, const qxvQuantInvSpec *pSpec,
                                                    qxv32s QP);
QXVMD_API qxvStatus qxviQuantInvIntra_MPEG4_16s_C1I(qxv16s *pSrcDst, qxv32s lastIndex, const qxvQuantInvSpec *pSpec,
                                                    qxv32s QP, qxv32s chromaFlag);

/*
 * H.263 quantisation of one 8x8 block in place, QP 1..31. The forward pair
 * writes levels (bounded to +-127 below QP 8, or under advIntra at any QP,
 * unless modQuant) and the count of nonzero levels (intra without advIntra:
 * the INTRADC value 1..254 in index 0, counted as one). The inverse pair
 * reconstructs rows 0..lastIndex / 8 (above 63 acts as 63), saturating to 16
 * bits and clamping to -2048..2047 unless modQuant; without advIntra the
 * intra DC becomes 8 x DC (low 16 bits). -8 for a null pointer, -192 for QP
 * outside 1..31, -11 for a negative lastIndex; nothing is written on error.
 */
QXVMD_API qxvStatus qxviQuantInter_H263_16s_C1I(qxv16s *pSrcDst, qxv32s QP, qxv32s *pCount, qxv32s modQuant);
QXVMD_API qxvStatus qxviQuantIntra_H263_16s_C1I(qxv16s *pSrcDst, qxv32s QP, qxv32s *pCount, qxv32s advIntra,
                                                qxv32s modQuant);
QXVMD_API qxvStatus qxviQuantInvInter_H263_16s_C1I(qxv16s *pSrcDst, qxv32s lastIndex, qxv32s QP, qxv32s modQuant);
QXVMD_API qxvStatus qxviQuantInvIntra_H263_16s_C1I(qxv16s *pSrcDst, qxv32s lastIndex, qxv32s QP, qxv32s advIntra,
                                                   qxv32s modQuant);

/* @end mpeg4-quant */

/* @begin coeff-recon
 * Coefficient decoding with dequantisation through the byte cursor: the
 * codes, escapes, positions, failure outputs and cursor rules of the plain
 * decoders above, each stored value a reconstructed coefficient. H.261 and
 * H.263: sign(L) (2 QP |L| + QP') (QP' = QP odd, QP - 1 even) through the
 * zigzag scan, clamped to -2048..2047 except under modQuant (extended
 * escape, saturated to 16 bits); advanced intra coding 2 QP L saturated,
 * scan 1 alternate vertical, 2 alternate horizontal, other zigzag. The
 * intra DC d (0 and 128 invalid: *pLastIndex -1, -191) becomes 8 d, 1024 for
 * 255. Checks: -8 null pointers, -193 bit position, -192 QP outside 1..31.
 * H.261 intra: the block is cleared before the DC is read; the cursor moves
 * past the DC only on success. H.263 intra without advIntra: the DC byte
 * stays consumed; codedAC 0 writes only coefficient 0 (*pLastIndex 0);
 * otherwise the DC is written whatever the AC status.
 * MPEG-4 inter (scan 1 alternate vertical, other zigzag), with an inverse
 * inter specification: the 14496-2 reconstruction per coefficient, clamped
 * to the bit depth, mismatch control after the last code of the matrix
 * method. TCOEF codes: -8 null pSpec, -17 wrong tag, -192 QP outside
 * 1..QuantQPMax, before decoding. useRVLC: forward reversible codes decoded
 * first (a failure -191), then qxviQuantInvInter_MPEG4_16s_C1I(pCoeffs, 63,
 * pSpec, QP), whose -8, -17 or -192 leave the cursor moved and the levels
 * unreconstructed.
 */
QXVMD_API qxvStatus qxviReconstructCoeffsInter_H261_1u16s(qxv8u **ppStream, qxv32s *pBitPos, qxv16s *pCoeffs,
                                                          qxv32s *pLastIndex, qxv32s QP);
QXVMD_API qxvStatus qxviReconstructCoeffsIntra_H261_1u16s(qxv8u **ppStream, qxv32s *pBitPos, qxv16s *pCoeffs,
                                                          qxv32s *pLastIndex, qxv32s QP);
QXVMD_API qxvStatus qxviReconstructCoeffsInter_H263_1u16s(qxv8u **ppStream, qxv32s *pBitPos, qxv16s *pCoeffs,
                                                          qxv32s *pLastIndex, qxv32s QP, qxv32s modQuant);
QXVMD_API qxvStatus qxviReconstructCoeffsIntra_H263_1u16s(qxv8u **ppStream, qxv32s *pBitPos, qxv16s *pCoeffs,
                                                          qxv32s *pLastIndex, qxv32s codedAC, qxv32s QP,
                                                          qxv32s advIntra, qxv32s scan, qxv32s modQuant);
QXVMD_API qxvStatus qxviReconstructCoeffsInter_MPEG4_1u16s(qxv8u **ppStream, qxv32s *pBitPos, qxv16s *pCoeffs,
                                                           qxv32s *pLastIndex, qxv32s useRVLC, qxv32s scan,
                                                           const qxvQuantInvSpec *pSpec, qxv32s QP);
/* @end coeff-recon */

/* @begin mpeg4-prediction */
/*
 * MPEG-4 quarter-sample block copies (16x16, 16x8, 8x8). pSrc points to the
 * reference sample at the block's top-left corner; quarterPos = fx + 4 * fy
 * (bits 0-1 horizontal, bits 2-3 vertical quarter-sample fraction, higher
 * bits ignored); bit 0 of roundControl is the rounding control (1 rounds
 * halves down). The half-sample filter (-1, 3, -6, 20, 20, -6, 3, -1) mirrors
 * samples about the edges of the (W+1) x (H+1) area at pSrc; diagonal
 * positions filter the clamped horizontal results again. Reads columns 0..W
 * only when fx != 0 and rows 0..H only when fy != 0; writes W x H bytes. A
 * zero fraction is a plain copy. Returns -8 when pSrc or pDst is null,
 * writing nothing.
 */
QXVMD_API qxvStatus qxviCopy8x8QP_MPEG4_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst, qxv32s dstStep,
                                               qxv32s quarterPos, qxv32s roundControl);
QXVMD_API qxvStatus qxviCopy16x8QP_MPEG4_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst, qxv32s dstStep,
                                                qxv32s quarterPos, qxv32s roundControl);
QXVMD_API qxvStatus qxviCopy16x16QP_MPEG4_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst, qxv32s dstStep,
                                                 qxv32s quarterPos, qxv32s roundControl);

/*
 * Overlapped block motion compensation of one 8x8 or 16x16 block: the
 * predictions at the current vector (Pc), at the left vector for the left
 * half and the right vector for the right half (Ph), and at the above vector
 * for the top half and the below vector for the bottom half (Pv), weighted
 * by H.263's overlapped motion compensation matrices (the 16x16 weights
 * cover 2x2 samples per 8x8 entry): (Pc Wc + Ph Wh + Pv Wv + 4) >> 3. pSrc
 * points to the reference sample at the block's top-left corner. HP: vectors
 * in half samples (whole offset (dx >> 1, dy >> 1), fraction (dx & 1,
 * dy & 1)), prediction as qxviCopy8x8HP_8u_C1R. QP: vectors in quarter
 * samples, each prediction a whole 8x8 qxviCopy8x8QP_MPEG4_8u_C1R block of
 * which the neighbour's half is kept. Bit 0 of roundControl rounds halves
 * down. Each vector's reference area (the block at its whole offset, plus a
 * column and a row where its fraction needs them) must be readable. Returns
 * -8 when pSrc or pDst, or then any vector pointer, is null, writing
 * nothing.
 */
QXVMD_API qxvStatus qxviOBMC8x8HP_MPEG4_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst, qxv32s dstStep,
                                               const qxvMotionVector16 *pMVCur, const qxvMotionVector16 *pMVLeft,
                                               const qxvMotionVector16 *pMVRight, const qxvMotionVector16 *pMVAbove,
                                               const qxvMotionVector16 *pMVBelow, qxv32s roundControl);
QXVMD_API qxvStatus qxviOBMC16x16HP_MPEG4_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst, qxv32s dstStep,
                                                 const qxvMotionVector16 *pMVCur, const qxvMotionVector16 *pMVLeft,
                                                 const qxvMotionVector16 *pMVRight,
                                                 const qxvMotionVector16 *pMVAbove,
                                                 const qxvMotionVector16 *pMVBelow, qxv32s roundControl);
QXVMD_API qxvStatus qxviOBMC8x8QP_MPEG4_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst, qxv32s dstStep,
                                               const qxvMotionVector16 *pMVCur, const qxvMotionVector16 *pMVLeft,
                                               const qxvMotionVector16 *pMVRight, const qxvMotionVector16 *pMVAbove,
                                               const qxvMotionVector16 *pMVBelow, qxv32s roundControl);

/*
 * H.263 PB-frame backward prediction, averaged into the forward prediction
 * in place: p is the prediction from pSrc at hpelPos (0 full sample, 1
 * horizontal half, 2 vertical half, 3 both; halves rounded up, as
 * qxviCopy8x8HP_8u_C1R with rounding 0) and each sample d of the
 * roiSize region of pSrcDst becomes (d + p) >> 1. Reads roiSize of pSrc plus
 * a column for hpelPos 1 and 3 and a row for 2 and 3. Returns -8 when pSrc
 * or pSrcDst is null, -6 when the width or else the height is below 1, -5
 * when hpelPos is outside 0..3; nothing is written on error.
 */
QXVMD_API qxvStatus qxviAddBackPredPB_H263_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxvRegionSize roiSize,
                                                  qxv8u *pSrcDst, qxv32s srcDstStep, qxv32s hpelPos);

/*
 * MPEG-4 warping specification (caller-placed, tag "QAMC"): query the size
 * (384 bytes), provide the memory and initialise it once per picture; the
 * record starts at pSpec rounded up to a multiple of 16, so the memory must
 * not move afterwards. pDU and pDV hold the numPoints warping-point
 * differences in half samples; pSpriteRect is the reference's rectangle and
 * pVopRect the picture's. Init returns -8 for a null pSpec, pSpriteRect or
 * pVopRect; -11 for numPoints outside 0..4, four points with a spriteType
 * other than 1, accuracy outside 0..3 or fcode outside 1..7; -6 for a sprite
 * width, sprite height, VOP width or VOP height below 1 (in that order); -8
 * for a null pDU or pDV when numPoints is at least 1. Nothing is written on
 * error; a successful call writes only the fields its point count uses.
 */
QXVMD_API qxvStatus qxviWarpGetSize_MPEG4(qxv32s *pSize);
QXVMD_API qxvStatus qxviWarpInit_MPEG4(void *pSpec, const qxv32s *pDU, const qxv32s *pDV, qxv32s numPoints,
                                       qxv32s spriteType, qxv32s accuracy, qxv32s roundingType,
                                       qxv32s quarterSample, qxv32s fcode, const qxvSampleRect *pSpriteRect,
                                       const qxvSampleRect *pVopRect);
/*
 * Global motion vector of the 16x16 luma macroblock at (xPos, yPos): the
 * rounded mean displacement of the specification's warp over its samples,
 * in half samples (quarter samples when the specification's quarterSample
 * flag is set), clamped to the fcode range; (0, 0) for no warping points.
 * Returns -8 for a null pSpec or pGMV, -17 for a wrong tag, -2 for a
 * four-point specification (nothing written).
 */
QXVMD_API qxvStatus qxviCalcGlobalMV_MPEG4(qxv32s xPos, qxv32s yPos, qxvMotionVector16 *pGMV, const void *pSpec);
/*
 * Sprite brightness change in place: with f = 1024 + (1024 c +- 50) / 100
 * (c = brightnessChange, truncating division, the sign of c), every sample p
 * of the width x height region becomes clip((p f + 520) >> 10). Returns -8
 * for a null pSrcDst, -11 for c outside -112..1648; c = 0 or an empty region
 * writes nothing.
 */
QXVMD_API qxvStatus qxviChangeSpriteBrightness_MPEG4_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep, qxv32s width,
                                                             qxv32s height, qxv32s brightnessChange);

/*
 * MPEG-4 sprite and global motion warping of the rectangle pDstRect (in
 * picture coordinates; chroma rectangles in chroma samples) through the
 * warping specification: 0 points copy, 1 point translates (half samples
 * for luma, 1/16 sample for chroma), 2 or 3 points warp affinely and 4 in
 * perspective, bilinear at 1/16 sample. pSrc (pSrcCb, pSrcCr) addresses the
 * sprite rectangle's first sample; positions outside the sprite take the
 * nearest edge sample, so nothing outside the sprite is read. Writes
 * width x height samples at pDst (each chroma plane); an empty rectangle or
 * a point count outside 0..4 writes nothing. Returns -8 for a null pointer
 * (pSpec, the planes, pDstRect), -17 for a wrong tag.
 */
QXVMD_API qxvStatus qxviWarpLuma_MPEG4_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst, qxv32s dstStep,
                                              const qxvSampleRect *pDstRect, const void *pSpec);
QXVMD_API qxvStatus qxviWarpChroma_MPEG4_8u_P2R(const qxv8u *pSrcCb, qxv32s srcStepCb, const qxv8u *pSrcCr,
                                                qxv32s srcStepCr, qxv8u *pDstCb, qxv32s dstStepCb, qxv8u *pDstCr,
                                                qxv32s dstStepCr, const qxvSampleRect *pDstRect, const void *pSpec);

/* @end mpeg4-prediction */

/* @begin h261-h263-filters
 * H.261 loop filter and H.263 edge filters on 8-bit samples. The edge
 * filters work in place; pSrcDst points at the first sample after the edge
 * (the row below a horizontal edge, the column right of a vertical one) and
 * the caller guarantees the samples on both sides. Steps are in bytes and
 * unchecked. A failed check writes nothing.
 */
/* The 8x8 loop filter from pSrc into pDst (pDst may equal pSrc with equal
 * steps): the 1 2 1 filter in each direction, the identity where a tap
 * would leave the block, one rounding. -8 for a null pointer. */
QXVMD_API qxvStatus qxviFilter8x8_H261_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst, qxv32s dstStep);
/* Reduced-resolution block boundary filter across rows (columns) -1 and 0
 * of 16 columns (rows): A' = (3A + B + 2) >> 2, B' = (A + 3B + 2) >> 2.
 * -8 for a null pointer. */
QXVMD_API qxvStatus qxviFilterBlockBoundaryHorEdge_H263_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep);
QXVMD_API qxvStatus qxviFilterBlockBoundaryVerEdge_H263_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep);
/* Deblocking without strength across rows (columns) -2..1 of 16 columns
 * (rows), read and written. -8 for a null pointer. */
QXVMD_API qxvStatus qxviFilterDeblocking16x16HorEdge_H263_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep);
QXVMD_API qxvStatus qxviFilterDeblocking16x16VerEdge_H263_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep);
/* Deblocking with the strength of quantiser QP across rows (columns) -2..1
 * of 8 columns (rows), read and written. -8 for a null pointer, then -192
 * for QP outside 1..31. */
QXVMD_API qxvStatus qxviFilterDeblocking8x8HorEdge_H263_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep, qxv32s QP);
QXVMD_API qxvStatus qxviFilterDeblocking8x8VerEdge_H263_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep, qxv32s QP);
/* @end h261-h263-filters */

/* @begin h263-resample
 * H.263 reference picture resampling of a 4:2:0 picture: the new picture
 * (dstSize luma, half in each direction for chroma) is a bilinear warp of
 * the reference (srcSize) fixed by eight warping parameters in half-sample
 * units (the displacements of the new picture's corners); each sample is
 * interpolated bilinearly at 1/16-sample accuracy (warpAccuracy nonzero) or
 * 1/2-sample accuracy (0), with roundUp (0 or 1, unchecked) added to the
 * rounding term. Reference samples outside a plane take the fill value of
 * fillMode: 0 pFillColor[0..2], 1 black (16, 128, 128), 2 grey (128, 128,
 * 128), other values clip mode (the nearest edge sample); a negative luma
 * fill value also selects clip mode. Returns -8 for a null plane or
 * pWarpParams, then -6 for a width or height below 4 or odd, then -8 for
 * fillMode 0 without pFillColor (read only in mode 0), writing nothing; else
 * writes the three new planes completely. The new picture must not overlap
 * the reference; steps are in bytes and unchecked.
 */
QXVMD_API qxvStatus qxviResample_H263_8u_P3R(const qxv8u *pSrcY, qxv32s srcYStep, qxvRegionSize srcSize,
                                             const qxv8u *pSrcCb, qxv32s srcCbStep, const qxv8u *pSrcCr,
                                             qxv32s srcCrStep, qxv8u *pDstY, qxv32s dstYStep, qxvRegionSize dstSize,
                                             qxv8u *pDstCb, qxv32s dstCbStep, qxv8u *pDstCr, qxv32s dstCrStep,
                                             const qxv16s *pWarpParams, qxv32s warpAccuracy, qxv32s roundUp,
                                             qxv32s fillMode, const qxv32s *pFillColor);
/* @end h263-resample */

/* @begin h263-scale
 * H.263 factor-of-two scaling. Doubling places each new sample a quarter
 * sample from its nearest source sample and weights it 3/4 (9/16 in two
 * dimensions). Sizes describe the source; -8 for a null pointer, then -6
 * for a bad size, writing nothing; steps are in bytes and unchecked.
 */
/* Halves a W x H plane to W/2 x H/2: (2x2 sum + 1 + roundUp) >> 2; an odd
 * last column or row is ignored. -6 for a width or height below 1. */
QXVMD_API qxvStatus qxviDownsampleFour_H263_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxvRegionSize srcSize,
                                                   qxv8u *pDst, qxv32s dstStep, qxv32s roundUp);
/* Doubles a W x H plane to 2W x 2H: (9 nearest + 3 horizontal + 3 vertical
 * + 1 diagonal neighbour + 7 + roundUp) >> 4; samples outside the source
 * are the nearest edge sample (fillValue < 0) or fillValue. -6 for a width
 * or height below 4 or odd. */
QXVMD_API qxvStatus qxviUpsampleFour_H263_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxvRegionSize srcSize,
                                                 qxv8u *pDst, qxv32s dstStep, qxv32s roundUp, qxv32s fillValue);
/* Spatial-scalability interpolation with edge replication: mode 3 both
 * directions (2W x 2H, the up-sampler with roundUp 1), mode 2 vertical only
 * (W x 2H), other modes horizontal only (2W x H), one-dimensional
 * (3 nearest + neighbour + 2) >> 2. -6 for a width or height below 4 or
 * odd. */
QXVMD_API qxvStatus qxviSpatialInterpolation_H263_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxvRegionSize srcSize,
                                                         qxv8u *pDst, qxv32s dstStep, qxv32s mode);
/* Halves a 16x16 block of 16-bit values to 8x8: (2x2 sum + 2) >> 2, the
 * sum formed in 16 bits (inputs expected within -8192..8191). */
QXVMD_API qxvStatus qxviDownsampleFour16x16_H263_16s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv16s *pDst,
                                                         qxv32s dstStep);
/* Doubles an 8x8 block of 16-bit values to 16x16, divisions toward zero:
 * inner samples (9 3 3 1 sum + 8) / 16, outer rows and columns (3 nearest
 * + neighbour + 2) / 4, the corners copied. */
QXVMD_API qxvStatus qxviUpsampleFour8x8_H263_16s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv16s *pDst,
                                                     qxv32s dstStep);
/* @end h263-scale */

/* @begin mpeg4-deblock
 * MPEG-4 post-processing deblocking of one 8-sample edge, in place; pSrcDst
 * points at the first sample after the edge. Per line of ten samples across
 * the edge (rows or columns -5..4, read), the DC offset mode where at least
 * THR2 of the nine neighbour differences are within THR1 (eight samples
 * smoothed unless their range reaches 2 QP), else the default mode (the two
 * samples next to the edge); at most rows or columns -4..3 are written.
 * THR1, THR2 and the step are not checked. -8 for a null pointer, then -192
 * for QP outside 1..31, writing nothing.
 */
QXVMD_API qxvStatus qxviFilterDeblocking8x8HorEdge_MPEG4_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep, qxv32s QP,
                                                                 qxv32s THR1, qxv32s THR2);
QXVMD_API qxvStatus qxviFilterDeblocking8x8VerEdge_MPEG4_8u_C1IR(qxv8u *pSrcDst, qxv32s srcDstStep, qxv32s QP,
                                                                 qxv32s THR1, qxv32s THR2);
/* @end mpeg4-deblock */

/* @begin mpeg4-dering
 * MPEG-4 post-processing deringing.
 * Thresholds of one macroblock: reads the 16x16 luma samples at pSrcY and
 * the 8x8 blocks at pSrcCb and pSrcCr, writes pThreshold[0..5] (luma
 * top-left, top-right, bottom-left, bottom-right, Cb, Cr): (max + min + 1)
 * >> 1 of each block; the luma thresholds all 0 when no luma range reaches
 * 16, and from a largest luma range of 64 on, luma blocks of range below 32
 * take the threshold of the first block of largest range. -8 for a null
 * pointer.
 */
QXVMD_API qxvStatus qxviFilterDeringingThreshold_MPEG4_8u_P3R(const qxv8u *pSrcY, qxv32s srcYStep,
                                                              const qxv8u *pSrcCb, qxv32s srcCbStep,
                                                              const qxv8u *pSrcCr, qxv32s srcCrStep,
                                                              qxv32s *pThreshold);
/* Smoothing of one 8x8 block from pSrc (rows and columns -1..8 read) into
 * pDst: where the 3x3 window lies wholly on one side of threshold (sample
 * >= threshold), the 1 2 1 / 2 4 2 / 1 2 1 filter limited to QP >> 1 around
 * the sample; other samples are copied. QP 1 copies the block. -8 for a null
 * pointer, then -192 for QP outside 1..31, writing nothing.
 */
QXVMD_API qxvStatus qxviFilterDeringingSmooth8x8_MPEG4_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst,
                                                              qxv32s dstStep, qxv32s QP, qxv32s threshold);
/* @end mpeg4-dering */

/* ------------------------------------------------------------------------ */
/* VC-1 transforms: inverse and forward transforms, 8x8 Hadamard cost        */
/* @section vc1-transform */

/*
 * Blocks are W x H (width x height) signed 16-bit values; row r starts
 * r x step bytes after the block pointer (steps are signed byte counts, any
 * value). The _C1IR forms work in place, the _C1R forms leave the source
 * untouched; both give the same result. Every function returns -8 for a null
 * pointer (the source, then the destination) and writes nothing then; no
 * other argument is tested.
 */

/*
 * Inverse transforms: coefficients (row r = vertical frequency r) to the
 * residual. roiSize is the non-zero region (width = leading columns, height =
 * leading rows that may hold non-zero values), compared as signed values: a
 * region of at most 1 x 1 takes the DC path, whose intermediate is not
 * clamped; 2 x 2 (4x4 and 8x8 blocks) and 4 x 4 (4x8, 8x8, and 8x4 when both
 * pointers and steps are multiples of 16) regions read only that square.
 * Coefficients outside the region are ignored on those paths.
 */
QXVMD_API qxvStatus qxviTransform4x4Inv_VC1_16s_C1IR(qxv16s *pSrcDst, qxv32s srcDstStep, qxvRegionSize roiSize);
QXVMD_API qxvStatus qxviTransform4x4Inv_VC1_16s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv16s *pDst, qxv32s dstStep,
                                                    qxvRegionSize roiSize);
QXVMD_API qxvStatus qxviTransform4x8Inv_VC1_16s_C1IR(qxv16s *pSrcDst, qxv32s srcDstStep, qxvRegionSize roiSize);
QXVMD_API qxvStatus qxviTransform4x8Inv_VC1_16s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv16s *pDst, qxv32s dstStep,
                                                    qxvRegionSize roiSize);
QXVMD_API qxvStatus qxviTransform8x4Inv_VC1_16s_C1IR(qxv16s *pSrcDst, qxv32s srcDstStep, qxvRegionSize roiSize);
QXVMD_API qxvStatus qxviTransform8x4Inv_VC1_16s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv16s *pDst, qxv32s dstStep,
                                                    qxvRegionSize roiSize);
QXVMD_API qxvStatus qxviTransform8x8Inv_VC1_16s_C1IR(qxv16s *pSrcDst, qxv32s srcDstStep, qxvRegionSize roiSize);
QXVMD_API qxvStatus qxviTransform8x8Inv_VC1_16s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv16s *pDst, qxv32s dstStep,
                                                    qxvRegionSize roiSize);

/*
 * Forward transforms: residuals to coefficients in the scale the inverse
 * transforms expect (row k = vertical frequency k). Each pass forms exact
 * products with the forward bases, sums them with its rounding term modulo
 * 2^32, shifts arithmetically and saturates to 16 bits; residuals within
 * -255..255 neither wrap nor clamp.
 */
QXVMD_API qxvStatus qxviTransform4x4Fwd_VC1_16s_C1IR(qxv16s *pSrcDst, qxv32s srcDstStep);
QXVMD_API qxvStatus qxviTransform4x4Fwd_VC1_16s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv16s *pDst, qxv32s dstStep);
QXVMD_API qxvStatus qxviTransform4x8Fwd_VC1_16s_C1IR(qxv16s *pSrcDst, qxv32s srcDstStep);
QXVMD_API qxvStatus qxviTransform4x8Fwd_VC1_16s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv16s *pDst, qxv32s dstStep);
QXVMD_API qxvStatus qxviTransform8x4Fwd_VC1_16s_C1IR(qxv16s *pSrcDst, qxv32s srcDstStep);
QXVMD_API qxvStatus qxviTransform8x4Fwd_VC1_16s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv16s *pDst, qxv32s dstStep);
QXVMD_API qxvStatus qxviTransform8x8Fwd_VC1_16s_C1IR(qxv16s *pSrcDst, qxv32s srcDstStep);
QXVMD_API qxvStatus qxviTransform8x8Fwd_VC1_16s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv16s *pDst, qxv32s dstStep);

/*
 * 8x8 Hadamard cost: T = H X H (H the natural-order Hadamard matrix, no
 * normalisation) of one block, rows then columns in 16-bit arithmetic with
 * every add saturating, written as 64 packed values (T[u][v] at pDst[8u + v],
 * u across the source rows); *pSum receives the sum of |T| with each
 * column's part saturated at 32767. The 8u16s form zero-extends its 8-bit
 * samples (its sum is always exact). srcStep is in bytes. Returns -8 when
 * pSrc, pDst or pSum is null, writing nothing.
 */
QXVMD_API qxvStatus qxviHadamard8x8Sum_VC1_16s(const qxv16s *pSrc, qxv32s srcStep, qxv16s *pDst, qxv32u *pSum);
QXVMD_API qxvStatus qxviHadamard8x8Sum_VC1_8u16s(const qxv8u *pSrc, qxv32s srcStep, qxv16s *pDst, qxv32u *pSum);

/* @end vc1-transform */

/* ------------------------------------------------------------------------ */
/* VC-1 inverse and forward quantisation                                     */
/* @begin vc1-quant */

/*
 * Inverse quantisation of one coefficient block, with its non-zero extent.
 * With q the low 16 bits of doubleQuant as a signed value and h = q >> 1:
 * uniform y = low16(x * q), non-uniform y = low16(x * q + sign(x) * h);
 * products and sums wrap, and doubleQuant is not range-checked. The _C1IR
 * forms work in place, the _C1R forms read pSrc and write every coefficient
 * of pDst. Steps are byte counts. *pDstSizeNZ receives {width, height}: 1 +
 * the last column and 1 + the last row holding a non-zero output coefficient
 * (0 when none; a product that wraps to 0 counts as zero).
 * Inter blocks are 4x4, 4x8, 8x4 or 8x8 (blockSize); intra blocks are 8x8 and
 * keep their DC unchanged, their extent judging column 0 of row 0 by the
 * converted DC and counting row 0 always (height >= 1).
 * Returns -8 for a null block pointer or pDstSizeNZ, then (inter) -6 for a
 * height, then a width, other than 4 or 8; nothing is written on error.
 */
QXVMD_API qxvStatus qxviQuantInvInterNonuniform_VC1_16s_C1IR(qxv16s *pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant,
                                                             qxvRegionSize blockSize, qxvRegionSize *pDstSizeNZ);
QXVMD_API qxvStatus qxviQuantInvInterNonuniform_VC1_16s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv16s *pDst,
                                                            qxv32s dstStep, qxv32s doubleQuant,
                                                            qxvRegionSize blockSize, qxvRegionSize *pDstSizeNZ);
QXVMD_API qxvStatus qxviQuantInvInterUniform_VC1_16s_C1IR(qxv16s *pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant,
                                                          qxvRegionSize blockSize, qxvRegionSize *pDstSizeNZ);
QXVMD_API qxvStatus qxviQuantInvInterUniform_VC1_16s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv16s *pDst,
                                                         qxv32s dstStep, qxv32s doubleQuant, qxvRegionSize blockSize,
                                                         qxvRegionSize *pDstSizeNZ);
QXVMD_API qxvStatus qxviQuantInvIntraNonuniform_VC1_16s_C1IR(qxv16s *pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant,
                                                             qxvRegionSize *pDstSizeNZ);
QXVMD_API qxvStatus qxviQuantInvIntraNonuniform_VC1_16s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv16s *pDst,
                                                            qxv32s dstStep, qxv32s doubleQuant,
                                                            qxvRegionSize *pDstSizeNZ);
QXVMD_API qxvStatus qxviQuantInvIntraUniform_VC1_16s_C1IR(qxv16s *pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant,
                                                          qxvRegionSize *pDstSizeNZ);
QXVMD_API qxvStatus qxviQuantInvIntraUniform_VC1_16s_C1R(const qxv16s *pSrc, qxv32s srcStep, qxv16s *pDst,
                                                         qxv32s dstStep, qxv32s doubleQuant,
                                                         qxvRegionSize *pDstSizeNZ);

/*
 * Forward quantisation of one coefficient block in place, without division.
 * Uniform: level = trunc(x / doubleQuant); non-uniform: x is first moved
 * toward zero by h = doubleQuant >> 1 (x - h for x > 0, x + h for x < 0) and
 * the result divided the same way. For the steps 19, 21, 27, 41 and 55 the
 * level is one closer to zero than the quotient at the non-zero multiples of
 * the step (for 55 also at some magnitudes of 18756 and above). Inter blocks
 * are 4x4, 4x8, 8x4 or 8x8 (blockSize); intra blocks are 8x8 and keep their
 * DC. The step is in bytes.
 * Returns -8 for a null pSrcDst, then -11 for doubleQuant outside 2..62, then
 * (inter) -6 for a height, then a width, other than 4 or 8; nothing is
 * written on error.
 */
QXVMD_API qxvStatus qxviQuantInterNonuniform_VC1_16s_C1IR(qxv16s *pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant,
                                                          qxvRegionSize blockSize);
QXVMD_API qxvStatus qxviQuantInterUniform_VC1_16s_C1IR(qxv16s *pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant,
                                                       qxvRegionSize blockSize);
QXVMD_API qxvStatus qxviQuantIntraNonuniform_VC1_16s_C1IR(qxv16s *pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant);
QXVMD_API qxvStatus qxviQuantIntraUniform_VC1_16s_C1IR(qxv16s *pSrcDst, qxv32s srcDstStep, qxv32s doubleQuant);

/* @end vc1-quant */

/* ------------------------------------------------------------------------ */
/* VC-1 quarter-sample interpolation                                          */
/* @begin vc1-interp */

/*
 * Bicubic and bilinear (one-channel and interleaved chroma) prediction of
 * one block. The caller guarantees that every reference byte the
 * selected filter reads is readable: rows -1..H+1 and columns -1..W+1 of
 * pSrc where the bicubic filter runs in that direction (no more than the
 * block for dx = dy = 0); for bilinear row H when dy & 3 is not 0 and
 * column W (interleaved: bytes 2W and 2W + 1) when dx & 3 is not 0.
 */
typedef struct qxvInterpQPParams {
    const qxv8u *pSrc;        /* reference at the block's whole-sample position */
    qxv32s srcStep;           /* bytes */
    qxv8u *pDst;
    qxv32s dstStep;           /* bytes */
    qxv32s dx;                /* quarter-sample fractions, 0..3 */
    qxv32s dy;
    qxvRegionSize blockSize;  /* samples (per channel for interleaved chroma) */
    qxv32s roundControl;      /* 0 or 1 */
} qxvInterpQPParams;

/*
 * Bicubic prediction of an 8x8, 16x8 or 16x16 block (dx = dy = 0: a copy).
 * Returns -8 for a null record, pSrc or pDst, then -6 for another block
 * size, then -5 for dx or dy outside 0..3 or roundControl outside 0..1;
 * nothing is written on error.
 */
QXVMD_API qxvStatus qxviInterpolateQPBicubic_VC1_8u_C1R(const qxvInterpQPParams *pParams);
/*
 * Bilinear prediction of a 4x4, 8x4, 8x8 or 16x16 one-channel block, or of
 * a 4x4, 8x4 or 8x8 (per channel) block of interleaved chroma. Only dx & 3,
 * dy & 3 and roundControl & 1 count. Returns -8 for a null record, pSrc or
 * pDst, then -6 for another block size; nothing is written on error.
 */
QXVMD_API qxvStatus qxviInterpolateQPBilinear_VC1_8u_C1R(const qxvInterpQPParams *pParams);
QXVMD_API qxvStatus qxviInterpolateQPBilinear_VC1_8u_C2R(const qxvInterpQPParams *pParams);

/*
 * Intensity-compensated, padded interpolation: the reference area of
 * (W + 3) x (H + 3) samples around blockPos is mapped through the field
 * tables (null: unmapped), rows and columns outside the picture replicated
 * (interlaced: by field rules), and the block predicted from it as by the
 * entries above. Field references (fieldPicture non-zero) have frameSize.height
 * >> 1 rows, 2 * srcStep bytes apart; with interlaced non-zero, padding
 * repeats frame rows at pSrc - bottomField * srcStep. Every source row and
 * column read lies in the picture (in that frame, for interlaced padding).
 */
typedef struct qxvInterpICParams {
    const qxv8u *pSrc;        /* top-left of the reference picture */
    qxv32s srcStep;           /* bytes between frame rows */
    qxv8u *pDst;
    qxv32s dstStep;
    const qxv8u *pLut0;       /* 256 entries, first field (even rows); may be null */
    const qxv8u *pLut1;       /* 256 entries, second field (odd rows); may be null */
    qxvRegionSize frameSize;  /* samples (per channel for interleaved chroma), frame rows */
    qxvRegionSize blockSize;  /* as qxvInterpQPParams */
    qxvSamplePoint blockPos;  /* whole-sample position; x in bytes for interleaved chroma */
    qxv32s dx;
    qxv32s dy;
    qxv32s interlaced;
    qxv32s fieldPicture;
    qxv32s roundControl;
    qxv32s bottomField;
} qxvInterpICParams;

/*
 * Returns -8 for a null record, pSrc or pDst, then -6 for a block size the
 * matching entry above does not accept or a frame (or field) width or height
 * below 1, nothing written; otherwise the one-channel entries return the
 * status of the entry above (the bicubic one: -5 for bad fractions or
 * rounding control, nothing written) and the interleaved entry, which masks
 * dx, dy (& 3) and roundControl (& 1), returns 0.
 */
QXVMD_API qxvStatus qxviInterpolateICBicubicBlock_VC1_8u_C1R(const qxvInterpICParams *pParams);
QXVMD_API qxvStatus qxviInterpolateICBilinearBlock_VC1_8u_C1R(const qxvInterpICParams *pParams);
QXVMD_API qxvStatus qxviInterpolateICBilinearBlock_VC1_8u_C2R(const qxvInterpICParams *pParams);

/* @end vc1-interp */

/* @begin vc1-deblock
 * VC-1 in-loop deblocking of one block edge, in place. pSrcDst points at the
 * first row below (horizontal edge) or the first column right of (vertical
 * edge) the edge, at the edge's first line; each line's samples P1..P8 lie
 * at rows (columns) -4..+3, interleaved chroma holding U in even and V in
 * odd bytes (a vertical C2 edge: bytes -8..+7 of each row, P1..P8 of U at
 * -8, -6, .., +6). Luma edges are 16 lines, chroma edges 8 lines (16 bytes
 * for C2). Lines form segments of four; a segment is filtered only when its
 * third line passes the filter test, and then only its passing lines, and
 * only P4 and P5 change. pquant: its low 16 bits, as a signed value, bound
 * |a0| (0 or less filters nothing). srcDstStep is in bytes. Disable flags,
 * one bit per segment (set: the segment is not changed, and on one-channel
 * vertical edges its rows are not read): luma bits 0..3; chroma bits 1 and 2
 * (bit 0 and higher bits ignored), for C2 one word per channel. Returns -8
 * when pSrcDst is null, writing nothing; 0 otherwise.
 */
QXVMD_API qxvStatus qxviFilterDeblockingLuma_HorEdge_VC1_8u_C1IR(qxv8u *pSrcDst, qxv32s pquant, qxv32s srcDstStep,
                                                                 qxv32u edgeDisableFlags);
QXVMD_API qxvStatus qxviFilterDeblockingLuma_VerEdge_VC1_8u_C1IR(qxv8u *pSrcDst, qxv32s pquant, qxv32s srcDstStep,
                                                                 qxv32u edgeDisableFlags);
QXVMD_API qxvStatus qxviFilterDeblockingChroma_HorEdge_VC1_8u_C1IR(qxv8u *pSrcDst, qxv32s pquant, qxv32s srcDstStep,
                                                                   qxv32u edgeDisableFlags);
QXVMD_API qxvStatus qxviFilterDeblockingChroma_VerEdge_VC1_8u_C1IR(qxv8u *pSrcDst, qxv32s pquant, qxv32s srcDstStep,
                                                                   qxv32u edgeDisableFlags);
QXVMD_API qxvStatus qxviFilterDeblockingChroma_HorEdge_VC1_8u_C2IR(qxv8u *pSrcDst, qxv32s pquant, qxv32s srcDstStep,
                                                                   qxv32u edgeDisableFlagsU, qxv32u edgeDisableFlagsV);
QXVMD_API qxvStatus qxviFilterDeblockingChroma_VerEdge_VC1_8u_C2IR(qxv8u *pSrcDst, qxv32s pquant, qxv32s srcDstStep,
                                                                   qxv32u edgeDisableFlagsU, qxv32u edgeDisableFlagsV);

/* @end vc1-deblock */

/* @begin vc1-overlap
 * VC-1 overlap smoothing across one block edge, from 16-bit reconstructed
 * blocks (steps in bytes) into 8-bit samples. On each line x0, x1 lie before
 * and x2, x3 after the edge; y0 = (7x0 + x3 + R) >> 3,
 * y1 = (-x0 + 7x1 + x2 + x3 + R') >> 3, y2 = (x0 + x1 + 7x2 - x3 + R) >> 3,
 * y3 = (x0 + 7x3 + R') >> 3, R = 4 on even and 3 on odd lines (columns of a
 * horizontal edge, destination rows of a vertical one), R' = 7 - R, in
 * saturating 16-bit arithmetic (exact for samples within -3276..3276; the
 * one-channel entries use 7x as its low 16 bits); the bytes written are the
 * y clamped to 0..255.
 * Horizontal edges: pSrcUpper at x0's row (x1 one step on), pSrcLower at
 * x2's row (x3 one step on); y0..y3 to destination rows -2..+1 from pDst;
 * the sources are not written. Luma: columns 0..7 when edgeFlags & 3,
 * columns 8..15 when edgeFlags & 12.
 * Vertical edges (8 rows, each one step on): pSrcLeft at x0 (x1 next),
 * pSrcRight at x2 (x3 next); y0..y3 to bytes -2..+1 from pDst; the 16-bit
 * y (unclamped) are also stored over x0..x3. Luma: edgeFlags 0 writes
 * nothing; fieldMode 0 (both blocks frame-ordered) filters rows 0..7 when
 * edgeFlags & 3 and rows 8..15 when edgeFlags & 12; fieldMode 1 (right block
 * field-ordered: even frame rows in rows 0..7), 2 (left block field-
 * ordered) and 3 (both) filter all 16 destination rows; any other fieldMode
 * writes nothing.
 * P2C2R: U and V planes in, interleaved bytes out (U even, V odd; vertical
 * edges bytes -4..+3 from pDst).
 * Returns -8 for a null pointer, tested in argument order except that pDst
 * comes before the V pointers; nothing is written then. Otherwise 0.
 */
QXVMD_API qxvStatus qxviSmoothingChroma_HorEdge_VC1_16s8u_C1R(const qxv16s *pSrcUpper, qxv32s srcUpperStep,
                                                               const qxv16s *pSrcLower, qxv32s srcLowerStep,
                                                               qxv8u *pDst, qxv32s dstStep);
QXVMD_API qxvStatus qxviSmoothingLuma_HorEdge_VC1_16s8u_C1R(const qxv16s *pSrcUpper, qxv32s srcUpperStep,
                                                             const qxv16s *pSrcLower, qxv32s srcLowerStep,
                                                             qxv8u *pDst, qxv32s dstStep, qxv32u edgeFlags);
QXVMD_API qxvStatus qxviSmoothingChroma_VerEdge_VC1_16s8u_C1R(qxv16s *pSrcLeft, qxv32s srcLeftStep,
                                                               qxv16s *pSrcRight, qxv32s srcRightStep, qxv8u *pDst,
                                                               qxv32s dstStep);
QXVMD_API qxvStatus qxviSmoothingLuma_VerEdge_VC1_16s8u_C1R(qxv16s *pSrcLeft, qxv32s srcLeftStep, qxv16s *pSrcRight,
                                                             qxv32s srcRightStep, qxv8u *pDst, qxv32s dstStep,
                                                             qxv32s fieldMode, qxv32u edgeFlags);
QXVMD_API qxvStatus qxviSmoothingChroma_HorEdge_VC1_16s8u_P2C2R(const qxv16s *pSrcUpperU, qxv32s srcUpperUStep,
                                                                 const qxv16s *pSrcLowerU, qxv32s srcLowerUStep,
                                                                 const qxv16s *pSrcUpperV, qxv32s srcUpperVStep,
                                                                 const qxv16s *pSrcLowerV, qxv32s srcLowerVStep,
                                                                 qxv8u *pDst, qxv32s dstStep);
QXVMD_API qxvStatus qxviSmoothingChroma_VerEdge_VC1_16s8u_P2C2R(qxv16s *pSrcLeftU, qxv32s srcLeftUStep,
                                                                 qxv16s *pSrcRightU, qxv32s srcRightUStep,
                                                                 qxv16s *pSrcLeftV, qxv32s srcLeftVStep,
                                                                 qxv16s *pSrcRightV, qxv32s srcRightVStep,
                                                                 qxv8u *pDst, qxv32s dstStep);

/* @end vc1-overlap */

/* @begin vc1-range-map
 * VC-1 range mapping of a width x height rectangle of 8-bit samples: each
 * x becomes clamp((((x - 128) (rangeMap + 9) + 4) >> 3) + 128, 0, 255), the
 * shift a floor. Steps are signed byte counts; pDst may equal pSrc (with
 * the same step) for in-place use. Returns -8 when pSrc or pDst is null,
 * -11 when rangeMap is outside 0..7 (both writing nothing), 0 otherwise; an
 * empty rectangle (width or height below 1) writes nothing.
 */
QXVMD_API qxvStatus qxviRangeMapping_VC1_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst, qxv32s dstStep,
                                                qxvRegionSize roiSize, qxv32s rangeMap);

/* @end vc1-range-map */

/* @begin avs-residual
 * AVS (GB/T 20090.2) residual decoding and macroblock reconstruction.
 *
 * Coefficient decoders: one 8x8 block of 2-D VLC codes from the word read
 * cursor (*ppBitStream, *pBitOffset 31..0). They write 64 levels in raster
 * order (low 16 bits of each) and *pNumCoeff: the scan positions covered
 * for scanType 0 (zigzag), 63 for any other (bit 0 selects zigzag or field
 * scan); the cursor ends after the block's last code. Returns -8 for a null
 * ppBitStream, *ppBitStream, pBitOffset, pNumCoeff or pDstBlock (in that
 * order), -193 for a bit index outside 0..31, -191 for a code whose length
 * after its zero prefix would exceed 31 bits (the decoder then reads no
 * further than 32 bits past that code's start); on any error nothing is
 * written and the cursor is unchanged.
 */
QXVMD_API qxvStatus qxviDecodeLumaBlockIntra_AVS_1u16s(qxv32u **ppBitStream, qxv32s *pBitOffset, qxv32u *pNumCoeff,
                                                       qxv16s *pDstBlock, qxv32u scanType);
QXVMD_API qxvStatus qxviDecodeLumaBlockInter_AVS_1u16s(qxv32u **ppBitStream, qxv32s *pBitOffset, qxv32u *pNumCoeff,
                                                       qxv16s *pDstBlock, qxv32u scanType);
QXVMD_API qxvStatus qxviDecodeChromaBlock_AVS_1u16s(qxv32u **ppBitStream, qxv32s *pBitOffset, qxv32u *pNumCoeff,
                                                    qxv16s *pDstBlock, qxv32u scanType);

/*
 * Macroblock reconstruction in place. *ppSrcCoeff points at 64 packed
 * levels per coded block (pattern bits 0..3 in order) and is advanced by 64
 * per coded block; pNumCoeff[i] is block i's coefficient count. Luma blocks
 * lie at (0,0) (8,0) (0,8) (8,8); chroma inter blocks are U(0,0) V(0,0)
 * U(0,8) V(0,8), chroma intra U and V (pattern bits 0, 1). Intra entries
 * predict each block first (luma: modes[i] & 7, chroma: mode & 3, one mode
 * for both planes) from the neighbours that availability allows (bit 0
 * left, 2 top, 5 top-right, 6 bottom-left unavailable; luma block 0 uses the
 * caller's bit 6, so clear it whenever the left macroblock is available;
 * chroma forces bit 6 only). A predictor that needs an unavailable
 * neighbour leaves the block as it was; its residual is still added.
 * Returns -8 for a null ppSrcCoeff, plane pointer(s) or *ppSrcCoeff, then
 * (intra) null modes, then null pNumCoeff when a pattern bit read is set;
 * -11 for QP > 63 (luma) or > 51 (chroma). Nothing is written on error.
 */
QXVMD_API qxvStatus qxviReconstructLumaIntra_AVS_16s8u_C1R(qxv16s **ppSrcCoeff, qxv8u *pSrcDst, qxv32s srcDstStep,
                                                           const qxv32u *pIntraModes, const qxv32u *pNumCoeff,
                                                           qxv32u cbp, qxv32u QP, qxv32u availability);
QXVMD_API qxvStatus qxviReconstructLumaInter_AVS_16s8u_C1R(qxv16s **ppSrcCoeff, qxv8u *pSrcDst, qxv32s srcDstStep,
                                                           const qxv32u *pNumCoeff, qxv32u cbp, qxv32u QP);
QXVMD_API qxvStatus qxviReconstructChromaIntra_AVS_16s8u_C1R(qxv16s **ppSrcCoeff, qxv8u *pSrcDstUPlane,
                                                             qxv8u *pSrcDstVPlane, qxv32s srcDstStep,
                                                             qxv32u intraChromaMode, const qxv32u *pNumCoeff,
                                                             qxv32u cbp, qxv32u QP, qxv32u availability);
QXVMD_API qxvStatus qxviReconstructChromaInter_AVS_16s8u_C1R(qxv16s **ppSrcCoeff, qxv8u *pSrcDstUPlane,
                                                             qxv8u *pSrcDstVPlane, qxv32s srcDstStep,
                                                             const qxv32u *pNumCoeff, qxv32u cbp, qxv32u QP);

/*
 * Forward 8x8 transform and quantisation of one residual block (64 packed
 * values, intended range -255..255) into 64 packed levels; pDst may equal
 * pSrc. isIntra non-zero selects the intra rounding. *pNumCoeffs receives
 * 1 + the zigzag index of the last non-zero level (0 for none). Products
 * are formed in 64 bits and levels saturate to 16 bits. Returns -8 for a
 * null pSrc, pDst or pNumCoeffs, -5 for QP > 63; nothing is written then.
 */
QXVMD_API qxvStatus qxviTransformQuant8x8Fwd_AVS_16s_C1(const qxv16s *pSrc, qxv16s *pDst, qxv32u *pNumCoeffs,
                                                        qxv32u QP, qxv32s isIntra);

/*
 * Intra mode decision with residual coding, luma 16x16 (four 8x8 blocks in
 * raster order) and 4:2:0 chroma (Cb and Cr, one mode). Each block's mode
 * is the allowed one (luma 0-4, chroma 0-3) with the smallest SAD, ties to
 * the lower mode; the block is predicted in pSrcDst, its residual
 * transformed and quantised (intra rounding) into the level buffer, and
 * when any level is non-zero rebuilt onto the prediction and its pattern
 * bit set (luma bits 0-3, chroma bit 0 Cb, bit 1 Cr). Coded blocks take 64
 * levels each from *ppDstCoeffs, which is advanced past them (only when a
 * block is coded); the buffer must hold 256 (luma) or 128 (chroma)
 * entries, as it is also scratch. availability as for reconstruction.
 * Returns -8 for a null pointer argument (and, chroma, a null plane
 * pointer), *ppDstCoeffs included; -11 for QP > 63 (luma) or > 51
 * (chroma). Nothing is written on error.
 */
QXVMD_API qxvStatus qxviDisassembleLumaIntra_AVS_16s8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pSrcDst,
                                                           qxv32s srcDstStep, qxv16s **ppDstCoeffs,
                                                           qxv32u *pIntraModes, qxv32u *pCbp, qxv32u QP,
                                                           qxv32u availability);
QXVMD_API qxvStatus qxviDisassembleChroma420Intra_AVS_16s8u_C1R(const qxv8u *const *ppSrc, qxv32s srcStep,
                                                                qxv8u *const *ppSrcDst, qxv32s srcDstStep,
                                                                qxv16s **ppDstCoeffs, qxv32u *pIntraChromaMode,
                                                                qxv32u *pCbp, qxv32u QP, qxv32u availability);

/* @end avs-residual */

/* ------------------------------------------------------------------------ */
/* AVS inter prediction and deblocking                                      */
/* @begin avs-inter */

/*
 * Quarter-sample luma prediction of one AVS block (8x8, 8x16, 16x8 or
 * 16x16) from refPlane[0] (frame sample (0, 0), step refStep) into
 * dstPlane[0] (step dstStep) at blockPos moved by mv (quarter samples;
 * whole part mv >> 2, fraction mv & 3). The reference is the frame extended
 * without limit by repeating its edge samples, except that a zero vector
 * copies the block straight from the plane with no frame test. Where the
 * area the interpolation reads (2 samples before and 3 after the block in
 * each direction with a fraction) lies inside frameSize, the plane is read
 * in place; else only frame samples inside frameSize are read. The second
 * plane pointers are not read and the record is not written. Returns -8 for
 * a null record, refPlane[0] or dstPlane[0], then -6 for another block size
 * or, when the area leaves the frame, a frame below 1 x 1; nothing is
 * written on error.
 */
QXVMD_API qxvStatus qxviInterpolateLumaBlock_AVS_8u_P1R(const qxvInterpBlockParams *pParams);

/*
 * AVS weighted prediction of a width x height block, width 4, 8 or 16,
 * height a non-negative multiple of 4 (0 writes nothing). Each sample s
 * becomes, in 16-bit arithmetic, p = low16(s * low16(scale)),
 * p = (p + 16) mod 2^16, p = p >> 5 (unsigned), then p + (int16)
 * low16(offset) with 16-bit saturation, clamped to 0..255: for scales 0..256
 * exactly clamp(((s * scale + 16) >> 5) + offset). Exactly width bytes of
 * each row are read and written; pDst may be pSrc with the same step; steps
 * may be negative. Returns -8 for a null pSrc or pDst, then -6 for another
 * size; nothing is written on error.
 */
QXVMD_API qxvStatus qxviWeightPrediction_AVS_8u_C1R(const qxv8u *pSrc, qxv32s srcStep, qxv8u *pDst, qxv32s dstStep,
                                                    qxv32s scale, qxv32s offset, qxvRegionSize roiSize);

/*
 * AVS in-loop deblocking, in place. pSrcDst is the top-left sample of the
 * 16x16 luma macroblock (chroma: of the 8x8 chroma block); srcDstStep counts
 * bytes and may be negative. pAlpha, pBeta and pThresholds (tc) hold entry
 * 0 for the macroblock edge and entry 1 for the internal luma edge (chroma:
 * entry 0 only); pBS holds one strength per 8x8 luma block in raster order:
 * 0 leaves the segment, 1 the normal filter, 2 the strong filter when both
 * segments of the edge are 2 (else the normal one).
 *   Luma HorEdge: rows -1/0 (pBS[0], [1] for columns 0-7, 8-15) then rows
 *     7/8 (pBS[2], [3]); reads rows -3..2 and 5..10, writes within -2..1 and
 *     6..9.
 *   Luma VerEdge: columns -1/0 (pBS[0], [2] for rows 0-7, 8-15) then
 *     columns 7/8 (pBS[1], [3]); reads columns -3..2 and 5..10, writes
 *     within -2..1 and 6..9.
 *   Chroma HorEdge: rows -1/0, pBS[0], [1] for columns 0-3, 4-7; VerEdge:
 *     columns -1/0, pBS[0], [2] for rows 0-3, 4-7; read rows (columns)
 *     -3..2, write only -1 and 0.
 * All used strengths 0: nothing else is read or written. The record is not
 * written. Returns -8 for a null record, pSrcDst, pAlpha, pBeta,
 * pThresholds or pBS (in that order), reading and writing nothing; no value
 * is range-checked.
 */
QXVMD_API qxvStatus qxviFilterDeblockingLuma_HorEdge_AVS_8u_C1IR(const qxvDeblockParams *pParams);
QXVMD_API qxvStatus qxviFilterDeblockingLuma_VerEdge_AVS_8u_C1IR(const qxvDeblockParams *pParams);
QXVMD_API qxvStatus qxviFilterDeblockingChroma_HorEdge_AVS_8u_C1IR(const qxvDeblockParams *pParams);
QXVMD_API qxvStatus qxviFilterDeblockingChroma_VerEdge_AVS_8u_C1IR(const qxvDeblockParams *pParams);

/* @end avs-inter */

/* @begin dv-segment-decode */
/*
 * DV segment decoding. pSegment is one 400-byte video segment (five
 * macroblocks of 80 bytes), read in place and never past its end. pTable1
 * and pTable2 are not read (any value, null included): the built-in code
 * table is always used. pBlocks receives 30 (DV) or 40 (DV100) blocks of 64
 * coefficients in raster order (element 0 = DC * 128, AC = amplitude * 64);
 * only element 0 and coded coefficients are written, so the caller clears
 * the blocks first. pInfo receives one word per block: bit 0 end of block
 * reached, bits 4-5 class, bit 6 DCT mode (1 = 2-4-8), bits 8-15 last scan
 * position written, bits 16-19 QNO. Damaged data is no error (unfinished
 * blocks keep bit 0 clear). Returns -8 when pSegment, pBlocks or pInfo is
 * null, writing nothing; otherwise 0.
 */
QXVMD_API qxvStatus qxviHuffmanDecodeSegment_DV_8u16s(const qxv8u *pSegment, const qxv32u *pTable1,
                                                      const qxv32u *pTable2, qxv16s *pBlocks, qxv32u *pInfo);
/*
 * As above, each block from its own area only, codes stopping at scan
 * position endPosition (its low 8 bits; values above 64 act as 64).
 */
QXVMD_API qxvStatus qxviHuffmanDecodeSegmentOnePass_DV_8u16s(const qxv8u *pSegment, const qxv32u *pTable1,
                                                             const qxv32u *pTable2, qxv16s *pBlocks,
                                                             qxv32u *pInfo, qxv32s endPosition);
/*
 * DV100: 40 blocks (eight per macroblock), always in zigzag order; the mode
 * bit is still copied into the information word.
 */
QXVMD_API qxvStatus qxviHuffmanDecodeSegment_DV100_8u16s(const qxv8u *pSegment, const qxv32u *pTable1,
                                                         const qxv32u *pTable2, qxv16s *pBlocks, qxv32u *pInfo);
/*
 * DV decode table from two code lists (word 0: width b in its low 8 bits;
 * from word 3, per length 1..b a count and {code, run, level} triples).
 * Returns -8 when a pointer is null (nothing allocated), -9 with *ppTable
 * null when (2^b1 + 2^b2) * 4 bytes do not fit a positive 32-bit integer or
 * the allocation fails. The table is released with
 * qxviFreeHuffmanTable_DV_32u (-8 for null). No decoder reads it.
 */
QXVMD_API qxvStatus qxviInitAllocHuffmanTable_DV_32u(const qxv32u *pList1, const qxv32u *pList2, qxv32u **ppTable);
QXVMD_API qxvStatus qxviFreeHuffmanTable_DV_32u(qxv32u *pTable);

/* @end dv-segment-decode */

/* @begin postproc-denoise */
/*
 * Adaptive spatio-temporal denoising. The state serves one region size and
 * one radius pair (rx, ry, passed as width and height of `radius`).
 *
 * InitAlloc: -8 for a null ppState; -6 when a region or radius value is below
 * 1 or the region is narrower or lower than the radius; -9 with *ppState null
 * when the state cannot be allocated, and -9 with the state in *ppState (its
 * table null; release it with Free) when the reciprocal table of
 * 12m(m + 1) + 4 entries (m the larger radius) cannot be allocated or does not
 * fit a 32-bit count. Free: -8 for null, else releases state and table.
 *
 * Denoise: pSrc holds the previous, current and next pictures (one step),
 * all addressed at the picture origin like pDst. Inside the region every
 * sample not on a picture edge becomes the mean of its window (cut to the
 * picture) of the current picture with, from the previous and next pictures,
 * their centre sample (mode 0) or their window samples within `threshold`
 * of the current centre (|difference| < threshold): previous (mode 1), next
 * (mode 2) or both (mode 3); modes 0..2 add the other picture's centre, and
 * when no temporal sample passes only the current window counts. The mean is
 * (sum * floor(65535 / count + 0.5)) >> 16, at most 255. The region's rows and
 * columns on picture edges are copied from the current picture; nothing
 * outside the region is written. Returns, writing nothing: -8 for a null
 * pSrc, pDst, pState, pRegion, picture pointer or state table; -6 for a
 * picture, region or radius size below 1, a negative region origin, a region
 * reaching past the picture, or a region size or radius other than the
 * state's; +1 for a mode outside 0..3.
 */
typedef struct qxvDenoiseAdaptiveState qxvDenoiseAdaptiveState;

QXVMD_API qxvStatus qxviFilterDenoiseAdaptiveInitAlloc_8u_C1(qxvDenoiseAdaptiveState **ppState,
                                                             qxvRegionSize regionSize, qxvRegionSize radius);
QXVMD_API qxvStatus qxviFilterDenoiseAdaptiveFree_8u_C1(qxvDenoiseAdaptiveState *pState);
QXVMD_API qxvStatus qxviFilterDenoiseAdaptive_8u_C1R(const qxv8u *const pSrc[3], qxv32s srcStep, qxv8u *pDst,
                                                     qxv32s dstStep, qxvRegionSize frameSize,
                                                     const qxvSampleRect *pRegion, qxvRegionSize radius,
                                                     qxv32s threshold, qxv32s mode,
                                                     qxvDenoiseAdaptiveState *pState);

/*
 * Mosquito (ringing) denoising in 8x8 blocks. The state serves one region
 * size; concurrent calls need distinct states. InitAlloc: -8 for a null
 * ppState, -6 for a size below 1, -9 (*ppState unchanged) when the work
 * memory cannot be allocated or its size does not fit 32 bits. Free: -8 for
 * null or a state without its memory.
 *
 * Denoise: pFrames holds the previous and the current picture (one step),
 * addressed at the frame origin like pDst. Pixels near edges of blocks that
 * hold edges or touch a strongly edged block are smoothed or median
 * filtered (mixing in the previous picture where they moved slightly); edge
 * pixels, their left and upper neighbours, strongly moving pixels, the
 * region's last two rows and columns and pixels outside the block grid keep
 * the current picture. The analysis reads up to 2 pixels (up to 15 past the
 * right and bottom where the frame holds them) around the region; only the
 * region of pDst is written, which must not overlap the sources. Returns,
 * writing nothing: -8 for a null pFrames, frame, pDst, pRegion or pState
 * (or a state without work memory); -6 for a state size below 1, a negative
 * region origin, a region reaching past the frame or a region size other
 * than the state's; -2 when the region is too small for one block and its
 * window margins.
 */
typedef struct qxvDenoiseMosquitoState qxvDenoiseMosquitoState;

QXVMD_API qxvStatus qxviFilterDenoiseMosquitoInitAlloc_8u_C1(qxvDenoiseMosquitoState **ppState,
                                                             qxvRegionSize size);
QXVMD_API qxvStatus qxviFilterDenoiseMosquitoFree_8u_C1(qxvDenoiseMosquitoState *pState);
QXVMD_API qxvStatus qxviFilterDenoiseMosquito_8u_C1R(const qxv8u *const *pFrames, qxv32s srcStep, qxv8u *pDst,
                                                     qxv32s dstStep, qxvRegionSize frameSize,
                                                     const qxvSampleRect *pRegion,
                                                     qxvDenoiseMosquitoState *pState);

/* @end postproc-denoise */

#ifdef __cplusplus
}
#endif

#endif /* QXVMD_H */
