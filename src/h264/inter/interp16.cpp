// Exported 16-bit luma and chroma interpolation entries.
#include "h264/inter/interp16.h"

#include "h264/inter/interp_checks.h"

namespace {

// Validates a parameter record and hands it to the matching 16-bit interpolation path. The first
// failing check decides the status, and nothing is written before all have passed. Plain and edge
// entries share lumaChecks or chromaChecks and return qxvStatusOk once the path has run; the block
// entries test their own record type and return the path's status.
bool oneOf4816(int32_t v) { return v == 4 || v == 8 || v == 16; }
bool oneOf24816(int32_t v) { return v == 2 || oneOf4816(v); }

// The checks of the three luma entries on qxvInterpParams16, in order.
qxvStatus lumaChecks(const qxvInterpParams16* p) {
  if (!p || !p->src || !p->dst) return qxvStatusMissingPointer;
  const qxvRegionSize s = p->roiSize;
  // The comparison is signed, so with a positive width a negative step is refused. Width 0 can
  // pass here and fails at the size test below.
  if (p->srcStep < s.width || p->dstStep < s.width) return qxvStatusBadRowStep;
  if (!ownFractionsOk<3>(p->dx, p->dy)) return qxvStatusInvalidArgument;
  // Of the listed sizes only 4 x 16 and 16 x 4 add up to 20, so the sum refuses just these two.
  if (!oneOf4816(s.height) || !oneOf4816(s.width) || s.width + s.height == 20) return qxvStatusBadDimensions;
  return qxvStatusOk;
}

// The checks of the three chroma entries on qxvInterpParams16, in order.
qxvStatus chromaChecks(const qxvInterpParams16* p) {
  if (!p || !p->src || !p->dst) return qxvStatusMissingPointer;
  // Narrow blocks still need steps of at least 8 samples: width 2 with step 4 is refused.
  const int32_t minStep = p->roiSize.width > 8 ? p->roiSize.width : 8;
  if (p->srcStep < minStep || p->dstStep < minStep) return qxvStatusBadRowStep;
  if (!ownFractionsOk<7>(p->dx, p->dy)) return qxvStatusInvalidArgument;
  if (!oneOf24816(p->roiSize.height) || !oneOf24816(p->roiSize.width)) return qxvStatusBadDimensions;
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviInterpolateLuma_H264_16u_C1R(const qxvInterpParams16* pParams) {
  if (const qxvStatus st = lumaChecks(pParams); st != qxvStatusOk) return st;
  ownqxviInterpolateLumaDispatch_H264_16u(pParams->src, pParams->srcStep, *pParams);
  return qxvStatusOk;
}

qxvStatus qxviInterpolateLumaTop_H264_16u_C1R(const qxvInterpParams16* pParams, qxv32s outPixels) {
  if (const qxvStatus st = lumaChecks(pParams); st != qxvStatusOk) return st;
  ownInterpolateLumaEdge_H264_16u(true, *pParams, outPixels);
  return qxvStatusOk;
}

qxvStatus qxviInterpolateLumaBottom_H264_16u_C1R(const qxvInterpParams16* pParams, qxv32s outPixels) {
  if (const qxvStatus st = lumaChecks(pParams); st != qxvStatusOk) return st;
  ownInterpolateLumaEdge_H264_16u(false, *pParams, outPixels);
  return qxvStatusOk;
}

qxvStatus qxviInterpolateLumaBlock_H264_16u_P1R(const qxvInterpBlockParams16* pParams) {
  if (!pParams || !pParams->refPlane[0] || !pParams->dstPlane[0]) return qxvStatusMissingPointer;
  const qxvRegionSize s = pParams->blockSize;
  // Heights 0 and -4 also leave remainder 0, hence the separate sign test. Height 12 passes here
  // but not in lumaChecks.
  if (!oneOf4816(s.width) || s.height <= 0 || s.height % 4 != 0 || s.height > 16) return qxvStatusBadDimensions;
  return ownInterpolateLumaBlock_H264_16u(*pParams);
}

qxvStatus qxviInterpolateChroma_H264_16u_C1R(const qxvInterpParams16* pParams) {
  if (const qxvStatus st = chromaChecks(pParams); st != qxvStatusOk) return st;
  ownqxviInterpolateChroma_H264_16u(pParams->src, pParams->srcStep, *pParams);
  return qxvStatusOk;
}

qxvStatus qxviInterpolateChromaTop_H264_16u_C1R(const qxvInterpParams16* pParams, qxv32s outPixels) {
  if (const qxvStatus st = chromaChecks(pParams); st != qxvStatusOk) return st;
  ownInterpolateChromaEdge_H264_16u(true, *pParams, outPixels);
  return qxvStatusOk;
}

qxvStatus qxviInterpolateChromaBottom_H264_16u_C1R(const qxvInterpParams16* pParams, qxv32s outPixels) {
  if (const qxvStatus st = chromaChecks(pParams); st != qxvStatusOk) return st;
  ownInterpolateChromaEdge_H264_16u(false, *pParams, outPixels);
  return qxvStatusOk;
}

qxvStatus qxviInterpolateChromaBlock_H264_16u_P2R(const qxvInterpBlockParams16* pParams) {
  if (!pParams || !pParams->refPlane[0] || !pParams->refPlane[1] || !pParams->dstPlane[0] || !pParams->dstPlane[1])
    return qxvStatusMissingPointer;
  const qxvRegionSize s = pParams->blockSize;
  // Even heights from 2 to 16 pass, 6 included; width 16 is refused, unlike in chromaChecks.
  if ((s.width != 2 && s.width != 4 && s.width != 8) || s.height <= 0 || s.height % 2 != 0 || s.height > 16)
    return qxvStatusBadDimensions;
  // The path can still return -6 for an empty frame, so its status is passed on.
  return ownInterpolateChromaBlock_H264_16u(*pParams);
}
