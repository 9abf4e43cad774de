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


#ifdef __cplusplus
}
#endif

#endif /* QXVMD_H */
