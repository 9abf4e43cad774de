// Field deinterlacers of one-channel 8-bit pictures: the edge-directed
// average, the vertical triangle filter and the median with a threshold
// (per-sample arithmetic in deinterlace_model.h).
//
// Row kernels, each over `rows` output rows of `width` samples (width >= 1,
// rows >= 0), signed byte steps; the destination must not overlap a source
// row that a later output reads. Every kernel writes exactly the samples of
// its output rows and reads exactly the rows named; the vector kernels run
// 16 samples at a time between a scalar head (to 16-byte alignment of the
// destination) and a scalar tail, with unaligned loads, and give the bytes
// of their twins.
//   EdgeRows: output row j reads upper row pUpper + j srcStep and lower row
//     pUpper + (j + 1) srcStep, writes pDst + j dstStep. Columns
//     1..width - 2 take the edge-directed average (vector from width 18 on);
//     columns 0 and width - 1 copy the upper row (edgeFromLower 0) or the
//     lower row (non-zero).
//   TriangleRows: output row j reads source rows j - 1, j, j + 1 from pSrc
//     and writes ((above + below) ws + centre wc) >> 8 to pDst row j, in
//     16-bit lanes; 2 ws + wc <= 256 keeps every sum at most 65280.
//   MedianRows: output rows r = 0, 2, ..., 2 (rows - 1): reads source rows
//     r - 1, r, r + 1 and writes pDst row r: the centre sample when it
//     differs from the vertical median by less than threshold (a signed
//     compare, so threshold <= 0 always takes the median and > 255 always
//     keeps the sample), else the median.
#pragma once

#include <cstdint>

#include "qxvmd.h"

using ownDeinterlaceEdgeRowsKernel = void(const uint8_t* pUpper, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                          int32_t width, int32_t rows, int32_t edgeFromLower);
using ownDeinterlaceTriangleRowsKernel = void(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                              int32_t width, int32_t rows, uint32_t sideWeight,
                                              uint32_t centreWeight);
using ownDeinterlaceMedianRowsKernel = void(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                            int32_t width, int32_t rows, int32_t threshold);

ownDeinterlaceEdgeRowsKernel ownqxviDeinterlaceEdgeRows_8u;
ownDeinterlaceEdgeRowsKernel ownqxviDeinterlaceEdgeRows_8u_scalar;
ownDeinterlaceTriangleRowsKernel ownqxviDeinterlaceTriangleRows_8u;
ownDeinterlaceTriangleRowsKernel ownqxviDeinterlaceTriangleRows_8u_scalar;
ownDeinterlaceMedianRowsKernel ownqxviDeinterlaceMedianRows_8u;
ownDeinterlaceMedianRowsKernel ownqxviDeinterlaceMedianRows_8u_scalar;

// Triangle weights from the caller's centre weight: wc = min(centreWeight,
// 256) compared unsigned, ws = (256 - wc) >> 1.
constexpr uint32_t ownDeinterlaceCentreWeight(uint32_t centreWeight) {
  return centreWeight < 256 ? centreWeight : 256;
}
constexpr uint32_t ownDeinterlaceSideWeight(uint32_t centreWeight) {
  return (256 - ownDeinterlaceCentreWeight(centreWeight)) >> 1;
}

// Copies `rows` rows of `width` bytes: row 2i of src to row 2i of dst (the
// rows of one field), with 64-bit row offsets; one region copy with doubled
// steps when they fit in 32 bits.
void ownDeinterlaceCopyField(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t width,
                             int32_t rows);
// Row 0 of width bytes (statuses of the copy helpers are dropped).
void ownDeinterlaceCopyRow(const uint8_t* pSrc, uint8_t* pDst, int32_t width);

// The paths of the three exports, behind their checks (width and height
// valid, parities 0 or 1).
void ownDeinterlaceEdgeDetectPath(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  int32_t width, int32_t height, int32_t srcIsTop, int32_t copyBorder);
void ownDeinterlaceTrianglePath(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                int32_t width, int32_t height, uint32_t centreWeight, int32_t band);
void ownDeinterlaceMedianThresholdPath(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                       int32_t width, int32_t height, int32_t threshold, uint32_t rebuiltParity,
                                       uint32_t copyBorder);
