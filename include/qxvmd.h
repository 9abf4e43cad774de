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

/* @end h264-forward */


#ifdef __cplusplus
}
#endif

#endif /* QXVMD_H */
