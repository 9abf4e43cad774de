// Row walk of the motion-adaptive weave: kept-field and border copies, then
// the rebuilt rows.
#include "core/common.h"
#include "postproc/deinterlace.h"
#include "postproc/deinterlace_motion.h"

// Copies the kept field on request, copies rebuilt rows that lack a neighbour above or below, then
// passes the inner rebuilt rows to the kernel. With copyKept 0 the kept rows of pDst are left
// alone.
void ownDeinterlaceMotionAdaptivePath(const uint8_t* const pSrc[4], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                      int32_t width, int32_t height, int32_t threshold, int32_t fieldOrder,
                                      int32_t keptParity, int32_t copyKept, uint32_t repairStill) {
  const int32_t P = keptParity;
  const int32_t later = fieldOrder == keptParity ? 0 : 1;
  const uint8_t* cur = pSrc[1 + later];
  if (copyKept)
    ownDeinterlaceCopyField(ownRowPtr(cur, srcStep, P), srcStep, ownRowPtr(pDst, dstStep, P), dstStep, width,
                            (height + 1 - P) / 2);
  if (P == 1) ownDeinterlaceCopyRow(cur, pDst, width);
  // True when the last row belongs to the rebuilt field; it has no row below to read.
  if ((height & 1) == P)
    ownDeinterlaceCopyRow(ownRowPtr(cur, srcStep, height - 1), ownRowPtr(pDst, dstStep, height - 1), width);
  // Height 6 with P = 0 gives first 1 and last 4, so (4 - 1) / 2 + 1 = 2 rows are rebuilt: 1 and
  // 3.
  const int32_t first = 1 + P, last = height - 2;
  if (first > last) return;
  const uint8_t* rows[4];
  for (int k = 0; k < 4; ++k) rows[k] = ownRowPtr(pSrc[k], srcStep, first);
  ownqxviDeinterlaceMotionRows_8u(rows, srcStep, later, ownRowPtr(pDst, dstStep, first), dstStep, width,
                                  (last - first) / 2 + 1, threshold, repairStill);
}
