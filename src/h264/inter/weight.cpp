// Exported H.264 weighting entries: checks in each entry's order, then one
// kernel call with the entry's shift, weights and offset (see weight.h).
#include "h264/inter/weight.h"

#include <cstdint>

#include "core/common.h"

namespace {

// Whether a block dimension is one of 2, 4, 8, 16.
constexpr bool isBlockSize(int32_t n) { return n == 2 || n == 4 || n == 8 || n == 16; }
// logWD and the weighted average's shift below 0 act as 0, above 30 as 30.
constexpr int32_t weightShift(int32_t v) { return v < 0 ? 0 : (v > 30 ? 30 : v); }
// Largest sample of a bit depth: 2^bitDepth - 1 for 1..15, 0 below, 65535 at
// 16 and above (the most a 16-bit word holds).
constexpr int32_t maxSampleForDepth(int32_t bitDepth) {
  // Both ends are tested before the shift, so it only runs with 1 .. 15 and cannot overflow: depth
  // 8 gives 255, depth 10 gives 1023.
  return bitDepth <= 0 ? 0 : (bitDepth >= 16 ? 65535 : (int32_t{1} << bitDepth) - 1);
}
// Whether a weight fits a 16-bit lane.
constexpr bool isWeight16(int32_t w) { return w >= -32768 && w <= 32767; }

// The 8-bit path of every entry but the explicit P3P1R one: the table when
// both sizes are in {2, 4, 8, 16} and both weights in -32768..32767, the
// generic kernel otherwise. Same arguments as the kernels.
void weight8u(const uint8_t* pSrc1, const uint8_t* pSrc2, uint8_t* pDst, int32_t src1Step, int32_t src2Step,
              int32_t dstStep, int32_t shift, int32_t weight1, int32_t weight2, int32_t offset, int32_t width,
              int32_t height) {
  // The generic kernel is the default because the implicit P3P1R entry passes sizes it has not
  // checked. The size test must come before the table lookup, so that a size such as 6 x 4 never
  // reaches ownBiDirWeightSlot.
  ownWeightKernel_8u* kernel = ownqxviBiDirWeightBlock_H264_8u;
  if (isBlockSize(width) && isBlockSize(height) && isWeight16(weight1) && isWeight16(weight2))
    kernel = BiDirWeightTable_H264_P3P1[ownBiDirWeightSlot(width, height)];
  kernel(pSrc1, pSrc2, pDst, src1Step, src2Step, dstStep, shift, weight1, weight2, offset, width, height);
}

// An unsigned step is compared unsigned with the width; steps of 2^31 or
// more (negative ones passed as unsigned) are refused as well.
constexpr bool badStep(uint32_t step, int32_t width) {
  // A negative width turns into a huge unsigned value, so width -1 makes any step bad and the
  // caller sees a step error rather than a size error. The second test is what lets callers cast
  // an accepted step to int32_t without changing its value.
  return step < static_cast<uint32_t>(width) || step > static_cast<uint32_t>(INT32_MAX);
}
// Width and height are tested separately, so 16 x 2 passes. Zero and negative sizes fail here.
constexpr bool badSize(qxvRegionSize s) { return !isBlockSize(s.height) || !isBlockSize(s.width); }

// Record checks of the 16-bit weighting entries: pointers, signed steps, sizes.
qxvStatus checkRecord(const qxvBidirParams16* p) {
  // The record pointer is tested first, since the other tests read through it.
  if (!p || !p->src1 || !p->src2 || !p->dst) return qxvStatusMissingPointer;
  const int32_t w = p->roiSize.width;
  // Steps are tested before sizes, so width 5 with step 4 reports the step. The compare is signed,
  // unlike badStep: width -4 with step 0 gets past it and is refused by the size test.
  if (p->src1Step < w || p->src2Step < w || p->dstStep < w) return qxvStatusBadRowStep;
  if (badSize(p->roiSize)) return qxvStatusBadDimensions;
  return qxvStatusOk;
}

void weight16(const qxvBidirParams16* p, int32_t shift, int32_t weight1, int32_t weight2, int32_t offset,
              int32_t maxSample) {
  ownqxviWeightBlock_H264_16u(p->src1, p->src2, p->dst, p->src1Step, p->src2Step, p->dstStep, shift, weight1, weight2,
                              offset, p->roiSize.width, p->roiSize.height, maxSample);
}

// Implicit weights are in units of 1/64, so two weights of 32 give a plain average. The explicit
// entries reach the same shift with logWD 5, as they add 1 to it.
constexpr int32_t kImplicitShift = 6;

}  // namespace

qxvStatus qxviBiDirWeightBlockImplicit_H264_8u_P2P1R(const qxv8u* src1, const qxv8u* src2, qxv8u* dst, qxv32u srcStep,
                                                     qxv32u dstStep, qxv32s weight1, qxv32s weight2,
                                                     qxvRegionSize roiSize) {
  if (!src1 || !src2 || !dst) return qxvStatusMissingPointer;
  // One step serves both sources, so a single test covers them.
  if (badStep(srcStep, roiSize.width) || badStep(dstStep, roiSize.width)) return qxvStatusBadRowStep;
  if (badSize(roiSize)) return qxvStatusBadDimensions;
  const int32_t s = static_cast<int32_t>(srcStep);
  weight8u(src1, src2, dst, s, s, static_cast<int32_t>(dstStep), kImplicitShift, weight1, weight2, 0, roiSize.width,
           roiSize.height);
  return qxvStatusOk;
}

qxvStatus qxviBiDirWeightBlockImplicit_H264_8u_P3P1R(const qxv8u* src1, const qxv8u* src2, qxv8u* dst, qxv32u src1Step,
                                                     qxv32u src2Step, qxv32u dstStep, qxv32s weight1, qxv32s weight2,
                                                     qxvRegionSize roiSize) {
  if (!src1 || !src2 || !dst) return qxvStatusMissingPointer;
  // A width of 0 leaves only the upper limit in force: a step smaller than the block width is
  // accepted, and only those above INT32_MAX are refused. The size is not tested either; weight8u
  // sends sizes outside the table to the generic kernel.
  if (badStep(src1Step, 0) || badStep(src2Step, 0) || badStep(dstStep, 0)) return qxvStatusBadRowStep;
  weight8u(src1, src2, dst, static_cast<int32_t>(src1Step), static_cast<int32_t>(src2Step),
           static_cast<int32_t>(dstStep), kImplicitShift, weight1, weight2, 0, roiSize.width, roiSize.height);
  return qxvStatusOk;
}

qxvStatus qxviBiDirWeightBlock_H264_8u_P2P1R(const qxv8u* src1, const qxv8u* src2, qxv8u* dst, qxv32u srcStep,
                                             qxv32u dstStep, qxv32s logWD, qxv32s weight1, qxv32s offset1,
                                             qxv32s weight2, qxv32s offset2, qxvRegionSize roiSize) {
  if (!src1 || !src2 || !dst) return qxvStatusMissingPointer;
  if (badStep(srcStep, roiSize.width) || badStep(dstStep, roiSize.width)) return qxvStatusBadRowStep;
  if (badSize(roiSize)) return qxvStatusBadDimensions;
  const int32_t s = static_cast<int32_t>(srcStep);
  // The extra 1 halves the sum of two weighted predictions. With the clamp the shift stays in 1 ..
  // 31: logWD 5 gives 6, logWD 40 gives 31. The kernel takes one offset, so the two are merged
  // first.
  weight8u(src1, src2, dst, s, s, static_cast<int32_t>(dstStep), weightShift(logWD) + 1, weight1, weight2,
           ownCombinedOffset(offset1, offset2), roiSize.width, roiSize.height);
  return qxvStatusOk;
}

qxvStatus qxviBiDirWeightBlock_H264_8u_P3P1R(const qxv8u* src1, const qxv8u* src2, qxv8u* dst, qxv32u src1Step,
                                             qxv32u src2Step, qxv32u dstStep, qxv32s logWD, qxv32s weight1,
                                             qxv32s offset1, qxv32s weight2, qxv32s offset2, qxvRegionSize roiSize) {
  if (!src1 || !src2 || !dst) return qxvStatusMissingPointer;
  const int32_t w = roiSize.width;
  if (badStep(src1Step, w) || badStep(src2Step, w) || badStep(dstStep, w)) return qxvStatusBadRowStep;
  if (badSize(roiSize)) return qxvStatusBadDimensions;
  // Calls the table directly, which is valid because badSize has already limited both dimensions.
  // Weights go through ownWrap16 instead of selecting the generic kernel, so a weight of 40000 is
  // treated differently here than in the P2P1R entry, which hands it on unchanged.
  BiDirWeightTable_H264_P3P1[ownBiDirWeightSlot(w, roiSize.height)](
      src1, src2, dst, static_cast<int32_t>(src1Step), static_cast<int32_t>(src2Step), static_cast<int32_t>(dstStep),
      weightShift(logWD) + 1, ownWrap16(weight1), ownWrap16(weight2), ownCombinedOffset(offset1, offset2), w,
      roiSize.height);
  return qxvStatusOk;
}

qxvStatus qxviBidirWeightImplicit_H264_16u_P2P1R(const qxvBidirParams16* pParams, qxv32s weight1, qxv32s weight2) {
  if (const qxvStatus s = checkRecord(pParams); s != qxvStatusOk) return s;
  // The bit depth is never refused: a depth of 0 gives a maximum sample of 0, and 20 gives 65535.
  // It may be read only after checkRecord has accepted the pointer.
  weight16(pParams, kImplicitShift, weight1, weight2, 0, maxSampleForDepth(pParams->bitDepth));
  return qxvStatusOk;
}

qxvStatus qxviBidirWeight_H264_16u_P2P1R(const qxvBidirParams16* pParams, qxv32s logWD, qxv32s weight1, qxv32s offset1,
                                         qxv32s weight2, qxv32s offset2) {
  if (const qxvStatus s = checkRecord(pParams); s != qxvStatusOk) return s;
  weight16(pParams, weightShift(logWD) + 1, weight1, weight2, ownCombinedOffset(offset1, offset2),
           maxSampleForDepth(pParams->bitDepth));
  return qxvStatusOk;
}

qxvStatus qxviBidir_H264_16u_P2P1R(const qxvBidirParams16* pParams) {
  if (!pParams || !pParams->src1 || !pParams->src2 || !pParams->dst) return qxvStatusMissingPointer;
  const qxvRegionSize r = pParams->roiSize;
  // Takes any size from 2 to 16, such as 6 x 10, where checkRecord would insist on 2, 4, 8 or 16.
  // That is why the pointers are tested here by hand; the steps go to the kernel untested.
  if (r.width < 2 || r.width > 16 || r.height < 2 || r.height > 16) return qxvStatusBadDimensions;
  ownqxviAverageBlock_H264_16u(pParams->src1, pParams->src2, pParams->dst, pParams->src1Step, pParams->src2Step,
                               pParams->dstStep, r.width, r.height);
  return qxvStatusOk;
}

qxvStatus qxviUniDirWeightBlock_H264_8u_C1R(qxv8u* srcDst, qxv32u srcDstStep, qxv32s logWD, qxv32s weight,
                                            qxv32s offset, qxvRegionSize roiSize) {
  if (!srcDst) return qxvStatusMissingPointer;
  if (badStep(srcDstStep, roiSize.width)) return qxvStatusBadRowStep;
  if (badSize(roiSize)) return qxvStatusBadDimensions;
  const int32_t s = static_cast<int32_t>(srcDstStep);
  // The block is both sources and the destination, and the second weight is 0, so the two-source
  // kernel does a one-source job in place. With a single prediction there is nothing to halve, so
  // logWD is used without the added 1.
  weight8u(srcDst, srcDst, srcDst, s, s, s, weightShift(logWD), weight, 0, offset, roiSize.width, roiSize.height);
  return qxvStatusOk;
}

qxvStatus qxviUniDirWeightBlock_H264_8u_C1IR(qxv8u* srcDst, qxv32u srcDstStep, qxv32s logWD, qxv32s weight,
                                             qxv32s offset, qxvRegionSize roiSize) {
  // Same operation under a second name; the other entry already works in place.
  return qxviUniDirWeightBlock_H264_8u_C1R(srcDst, srcDstStep, logWD, weight, offset, roiSize);
}

qxvStatus qxviUnidirWeight_H264_16u_IP2P1R(qxv16u* srcDst, qxv32u srcDstStep, qxv32s logWD, qxv32s weight,
                                           qxv32s offset, qxvRegionSize roiSize, qxv32s bitDepth) {
  if (!srcDst) return qxvStatusMissingPointer;
  if (badStep(srcDstStep, roiSize.width)) return qxvStatusBadRowStep;
  if (badSize(roiSize)) return qxvStatusBadDimensions;
  const int32_t s = static_cast<int32_t>(srcDstStep);
  // As in the 8-bit entry, one buffer fills all three roles with a second weight of 0. The bit
  // depth comes as an argument here, not from a record.
  ownqxviWeightBlock_H264_16u(srcDst, srcDst, srcDst, s, s, s, weightShift(logWD), weight, 0, offset, roiSize.width,
                              roiSize.height, maxSampleForDepth(bitDepth));
  return qxvStatusOk;
}

qxvStatus qxviWeightedAverage_H264_8u_C1IR(const qxv8u* src, qxv8u* srcDst, qxv32s srcDstStep, qxv32s weight1,
                                           qxv32s weight2, qxv32s shift, qxv32s offset, qxvRegionSize roiSize) {
  if (!src || !srcDst) return qxvStatusMissingPointer;
  // The step is signed here, so a plain compare refuses negative steps for any valid width. The
  // same step is used for src and srcDst.
  if (srcDstStep < roiSize.width) return qxvStatusBadRowStep;
  if (badSize(roiSize)) return qxvStatusBadDimensions;
  // srcDst is the second source, scaled by weight2, and is then overwritten with the result. The
  // caller's shift is the final one: it is clamped to 0 .. 30 with no 1 added, so 6 here matches
  // logWD 5 in the explicit bidirectional entries.
  weight8u(src, srcDst, srcDst, srcDstStep, srcDstStep, srcDstStep, weightShift(shift), weight1, weight2, offset,
           roiSize.width, roiSize.height);
  return qxvStatusOk;
}
