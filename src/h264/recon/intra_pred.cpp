// Exported H.264 intra predictions of 8-bit samples: argument checks in the
// documented order, then one predictor kernel.
#include "h264/recon/intra_pred.h"

#include "h264/recon/recon_blocks.h"
#include "qxvmd.h"

namespace {

// Plane prediction needs all three bits, so callers compare the masked value with the whole mask;
// a plain non-zero test would accept one neighbour.
constexpr int32_t kPlaneNeeds = kH264AvailUpper | kH264AvailLeft | kH264AvailUpperLeft;

// The chroma kernels take missing-neighbour bits, the opposite sense.
constexpr int32_t missingFromAvailability(int32_t avail) {
  // Each clear availability bit sets its missing bit: availability 1 (upper only) gives 1 | 16 =
  // 17, left and upper-left missing. Upper-right has no counterpart here.
  return ((avail & kH264AvailLeft) ? 0 : static_cast<int32_t>(kH264EdgeLeftMissing)) |
         ((avail & kH264AvailUpper) ? 0 : static_cast<int32_t>(kH264EdgeUpperMissing)) |
         ((avail & kH264AvailUpperLeft) ? 0 : static_cast<int32_t>(kH264EdgeUpperLeftMissing));
}

}  // namespace

qxvStatus qxviPredictIntra_4x4_H264_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep, qxv32u predMode, qxv32s availability) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  // The signed comparison also refuses zero and negative steps.
  if (srcDstStep < 4) return qxvStatusBadRowStep;
  if (predMode > 8) return qxvStatusRangeViolation;
  // The kernel returns 1 when it had to substitute 128 for a neighbour; the block is written
  // either way, so this status still comes with a prediction.
  return IntraPredict4x4Table_H264[ownIntraSlot4x4_H264(predMode)](pSrcDst, srcDstStep, availability)
             ? qxvStatusDefaultPrediction
             : qxvStatusOk;
}

qxvStatus qxviPredictIntra_16x16_H264_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep, qxv32u predMode, qxv32s availability) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  // DC (mode 2) is absent because it adapts to missing sides. A mode above 3 matches no condition
  // and falls through to the range check.
  if ((predMode == 0 && !(availability & kH264AvailUpper)) || (predMode == 1 && !(availability & kH264AvailLeft)) ||
      (predMode == 3 && (availability & kPlaneNeeds) != kPlaneNeeds))
    return qxvStatusNeighbourUnavailable;
  if (predMode > 3) return qxvStatusRangeViolation;
  const int64_t step = srcDstStep;
  switch (predMode) {
    case 0:
      ownqxviPredictIntra16x16Vertical_H264_8u(pSrcDst, step);
      break;
    case 1:
      ownqxviPredictIntra16x16Horizontal_H264_8u(pSrcDst, step);
      break;
    case 2:
      ownqxviPredictIntra16x16DC_H264_8u(pSrcDst, step, !(availability & kH264AvailUpper),
                                         !(availability & kH264AvailLeft));
      break;
    // Only mode 3 gets here, since larger values were refused above.
    default:
      ownqxviPredictIntra16x16Plane_H264_8u(pSrcDst, step);
      break;
  }
  return qxvStatusOk;
}

qxvStatus qxviPredictIntraChroma8x8_H264_8u_C1IR(qxv8u* pSrcDst, qxv32s srcDstStep, qxv32s predMode,
                                                 qxv32s availability) {
  if (!pSrcDst) return qxvStatusMissingPointer;
  if (srcDstStep < 8) return qxvStatusBadRowStep;
  // Chroma numbers its modes differently from 16x16: 0 is DC, 1 horizontal, 2 vertical.
  if ((predMode == 2 && !(availability & kH264AvailUpper)) || (predMode == 1 && !(availability & kH264AvailLeft)))
    return qxvStatusNeighbourUnavailable;
  // The mode is signed here, so negatives must be refused before the cast that indexes the table.
  if (predMode < 0 || predMode > 3) return qxvStatusRangeViolation;
  if (predMode == 3 && (availability & kPlaneNeeds) != kPlaneNeeds) return qxvStatusNeighbourUnavailable;
  // Every refusal of the kernel has been reported above.
  IntraPredictChroma8x8Table_H264[ownIntraSlotChroma_H264(static_cast<uint32_t>(predMode))](
      pSrcDst, srcDstStep, missingFromAvailability(availability));
  return qxvStatusOk;
}
