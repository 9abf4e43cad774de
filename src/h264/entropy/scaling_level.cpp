// H.264 scaling-level generation: exported entries.
#include "h264/entropy/scaling_level.h"

#include "qxvmd.h"

qxvStatus qxviGenScaleLevel4x4_H264_8u16s_C1(const qxv8u* pScalingList, qxv16s* pLevelScale, qxv16s* pQuantScale,
                                              qxv32s qpRem) {
  if (!pScalingList || !pLevelScale || !pQuantScale) return qxvStatusMissingPointer;
  // The kernel uses qpRem as a table row index without checking it, so 0..5 has to be enforced
  // here.
  if (qpRem < 0 || qpRem > 5) return qxvStatusRangeViolation;
  ownqxviGenScaleLevel4x4_H264_8u16s(pScalingList, pLevelScale, pQuantScale, qpRem);
  return qxvStatusOk;
}

// Rows of the list are listStep apart, while both outputs are written as 64 consecutive values. A
// bad qpRem returns a different status from the 4x4 entry, so callers cannot share one test for
// it.
qxvStatus qxviGenScaleLevel8x8_H264_8u16s_D2(const qxv8u* pScalingList, qxv32s listStep, qxv16s* pLevelScale,
                                              qxv16s* pQuantScale, qxv32s qpRem) {
  if (!pScalingList || !pLevelScale || !pQuantScale) return qxvStatusMissingPointer;
  if (qpRem < 0 || qpRem > 5) return qxvStatusBadQuantiser;
  ownqxviGenScaleLevel8x8_H264_8u16s(pScalingList, listStep, pLevelScale, pQuantScale, qpRem);
  return qxvStatusOk;
}
