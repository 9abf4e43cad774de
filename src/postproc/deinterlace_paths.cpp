// Row walks of the field deinterlacers: border copies, kept-field copies
// and the row kernels.
#include "core/common.h"
#include "core/rowops.h"
#include "postproc/deinterlace.h"

namespace {
// Decides which rows are copied and which are rebuilt, then hands the rebuilt ones to the row
// kernels with pointers moved to the first such row. The kernels read neighbouring rows unchecked,
// so the first row, last row and row count worked out here decide whether reads stay inside the
// picture. Where border copying is off, rows just outside the picture are read and must exist.
bool fitsI32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }
}  // namespace

// Copies `rows` rows of one field, with both pointers at the field's first row. Doubling the steps
// skips the other field, so one region copy does the work. A height of 1 can leave a field with no
// rows, hence the early return.
void ownDeinterlaceCopyField(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t width,
                             int32_t rows) {
  if (rows < 1) return;
  const int64_t s2 = 2 * int64_t{srcStep}, d2 = 2 * int64_t{dstStep};
  // A step of 1200000000 doubles to 2400000000, beyond 32 bits; such steps take the row loop
  // below.
  if (fitsI32(s2) && fitsI32(d2)) {
    (void)ownCopyRegion_8u_C1R(pSrc, static_cast<int32_t>(s2), pDst, static_cast<int32_t>(d2),
                               qxvRegionSize{width, rows});
    return;
  }
  for (int32_t i = 0; i < rows; ++i)
    (void)ownCopyRow_8u(ownRowPtr(pSrc, srcStep, 2 * i), ownRowPtr(pDst, dstStep, 2 * i), width);
}

void ownDeinterlaceCopyRow(const uint8_t* pSrc, uint8_t* pDst, int32_t width) { (void)ownCopyRow_8u(pSrc, pDst, width); }

// Builds output row j from source rows j and j + 1 when srcIsTop is set, otherwise from j - 1 and
// j. The edge flag then picks whichever of the two is row j for the first and last columns.
void ownDeinterlaceEdgeDetectPath(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                  int32_t width, int32_t height, int32_t srcIsTop, int32_t copyBorder) {
  // Copies the one row whose partner would lie outside the picture, the last or the first.
  if (copyBorder) {
    if (srcIsTop)
      ownDeinterlaceCopyRow(ownRowPtr(pSrc, srcStep, height - 1), ownRowPtr(pDst, dstStep, height - 1), width);
    else
      ownDeinterlaceCopyRow(pSrc, pDst, width);
    if (height == 1) return;
    // Rows 0..H - 2 (upper rows 0..H - 2) or rows 1..H - 1 (upper rows 0..H - 2).
    ownqxviDeinterlaceEdgeRows_8u(pSrc, srcStep, srcIsTop ? pDst : ownRowPtr(pDst, dstStep, 1), dstStep, width,
                                  height - 1, srcIsTop ? 0 : 1);
    return;
  }
  // Every row: source rows 0..H (top) or -1..H - 1.
  ownqxviDeinterlaceEdgeRows_8u(srcIsTop ? pSrc : ownRowPtr(pSrc, srcStep, -1), srcStep, pDst, dstStep, width, height,
                                srcIsTop ? 0 : 1);
}

// Filters rows by band. Bands 4 and 16 start at row -1 and so read source row -2 as well; the
// others copy row 0 and filter rows 1..height - 2.
void ownDeinterlaceTrianglePath(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                int32_t width, int32_t height, uint32_t centreWeight, int32_t band) {
  const uint32_t wc = ownDeinterlaceCentreWeight(centreWeight), ws = ownDeinterlaceSideWeight(centreWeight);
  const qxvRegionSize row{width, 1};
  const bool fromRowMinus1 = band == 4 || band == 16;
  if (!fromRowMinus1) (void)ownCopyRegion_8u_C1R(pSrc, srcStep, pDst, dstStep, row);
  if (fromRowMinus1)
    ownqxviDeinterlaceTriangleRows_8u(ownRowPtr(pSrc, srcStep, -1), srcStep, ownRowPtr(pDst, dstStep, -1), dstStep,
                                      width, height, ws, wc);  // rows -1..H - 2
  else
    ownqxviDeinterlaceTriangleRows_8u(ownRowPtr(pSrc, srcStep, 1), srcStep, ownRowPtr(pDst, dstStep, 1), dstStep,
                                      width, height - 2, ws, wc);
  // Bands 1 and 4 leave row height - 1 unwritten; a call with band 4 or 16 on the rows directly
  // below writes it as its row -1.
  if (band != 1 && band != 4)
    (void)ownCopyRegion_8u_C1R(ownRowPtr(pSrc, srcStep, height - 1), srcStep, ownRowPtr(pDst, dstStep, height - 1),
                               dstStep, row);
}

// Copies the kept field, then runs the thresholded median over the rebuilt one. rebuiltParity must
// be 0 or 1, since both it and its complement serve as row offsets.
void ownDeinterlaceMedianThresholdPath(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                       int32_t width, int32_t height, int32_t threshold, uint32_t rebuiltParity,
                                       uint32_t copyBorder) {
  const int32_t p = static_cast<int32_t>(rebuiltParity), k = 1 - p;
  // Height 5 gives 3 rows for k = 0 (0, 2, 4) and 2 rows for k = 1 (1, 3).
  ownDeinterlaceCopyField(ownRowPtr(pSrc, srcStep, k), srcStep, ownRowPtr(pDst, dstStep, k), dstStep, width,
                          (height + 1 - k) / 2);
  int32_t first = p, last = height - 1;  // rebuilt rows of parity p in [first, last]
  // The first and last rows are copied whatever their parity, and the rebuilt range shrinks so
  // that the median cannot overwrite them or read outside the picture.
  if (copyBorder) {
    ownDeinterlaceCopyRow(pSrc, pDst, width);
    ownDeinterlaceCopyRow(ownRowPtr(pSrc, srcStep, height - 1), ownRowPtr(pDst, dstStep, height - 1), width);
    if (first == 0) first = 2;
    last = height - 2;
  }
  if (first > last) return;
  // Height 8 with parity 0 and copied borders gives first 2 and last 6, so 3 rows: 2, 4 and 6.
  ownqxviDeinterlaceMedianRows_8u(ownRowPtr(pSrc, srcStep, first), srcStep, ownRowPtr(pDst, dstStep, first), dstStep,
                                  width, (last - first) / 2 + 1, threshold);
}
