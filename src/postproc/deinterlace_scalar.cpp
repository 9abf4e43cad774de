// Scalar twins of the field deinterlace row kernels, from deinterlace_model.h.
#include "core/common.h"
#include "postproc/deinterlace.h"
#include "postproc/deinterlace_model.h"

// Runs the scalar models over whole rows, with the same arguments and row layout as the SSSE3
// kernels. Since those kernels use the same range functions for their row ends, only their
// 16-sample blocks can differ from the results here. The edge version leaves the first and last
// columns to ownDeintForEdgeRows, which writes them before the lambda runs.
void ownqxviDeinterlaceEdgeRows_8u_scalar(const uint8_t* pUpper, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                          int32_t width, int32_t rows, int32_t edgeFromLower) {
  ownDeintForEdgeRows(pUpper, srcStep, pDst, dstStep, width, rows, edgeFromLower,
                      [&](const uint8_t* u, const uint8_t* l, uint8_t* d) { ownDeintEdgeRange(u, l, d, 1, width - 1); });
}

// Reads one source row before and one after the filtered rows, like the vector kernel.
void ownqxviDeinterlaceTriangleRows_8u_scalar(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                              int32_t width, int32_t rows, uint32_t sideWeight,
                                              uint32_t centreWeight) {
  for (int32_t j = 0; j < rows; ++j)
    ownDeintTriangleRange(ownRowPtr(pSrc, srcStep, j - 1), ownRowPtr(pSrc, srcStep, j),
                          ownRowPtr(pSrc, srcStep, j + 1), ownRowPtr(pDst, dstStep, j), 0, width, sideWeight,
                          centreWeight);
}

// Source and destination both advance two rows per pass, while the neighbours are one row away, in
// the other field.
void ownqxviDeinterlaceMedianRows_8u_scalar(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                            int32_t width, int32_t rows, int32_t threshold) {
  for (int32_t j = 0; j < rows; ++j)
    ownDeintMedianRange(ownRowPtr(pSrc, srcStep, 2 * j - 1), ownRowPtr(pSrc, srcStep, 2 * j),
                        ownRowPtr(pSrc, srcStep, 2 * j + 1), ownRowPtr(pDst, dstStep, 2 * j), 0, width, threshold);
}
