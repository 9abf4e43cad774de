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
 * Edge 0 reads the 4 columns left of (rows above) the block and may change
 * 3 of them; the caller sets its bS entries to 0 where there is no
 * neighbour. The strong filter: vertical edges on each 8-row half of edge 0
 * whose two bS entries are 4; horizontal edges on edge 0 when all four are 4.
 * tc0 <= 253.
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

/* @end h264-deblock-high */


/* ------------------------------------------------------------------------ */
/* Generic motion compensation                                              */
/* @section mc */

/* @end mc */


/* ------------------------------------------------------------------------ */
/* Residual formation                                                       */
/* @section residual */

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
