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

/* @end huffman */


/* ------------------------------------------------------------------------ */
/* H.264 CAVLC and Exp-Golomb                                                */
/* @section h264-cavlc */

/* @end h264-cavlc */


/* ------------------------------------------------------------------------ */
/* H.264 decoder-side transforms (dequantise, inverse transform, add, DC)    */
/* @section h264-inverse */

/* @end h264-inverse */


/* ------------------------------------------------------------------------ */
/* H.264 encoder-side and 8x8 transforms, quantisation, scaling levels       */
/* @section h264-forward */

/* @end h264-forward */


#ifdef __cplusplus
}
#endif

#endif /* QXVMD_H */
