// Exported H.264 block average entries.
#include "h264/inter/bipred_average.h"

#include "core/common.h"

namespace {
// Both bounds are inclusive, so 2 and 16 pass while 1 and 17 fail. Since n is unsigned, a negative
// size converted by a caller becomes huge and fails too.
constexpr bool badSize(uint32_t n) { return n < 2 || n > 16; }
}  // namespace

// Single-step form: all three blocks share one row pitch.
qxvStatus qxviInterpolateBlock_H264_8u_P2P1R(const qxv8u* src1, const qxv8u* src2, qxv8u* dst, qxv32u width,
                                             qxv32u height, qxv32s step) {
  if (!src1 || !src2 || !dst) return qxvStatusMissingPointer;
  if (badSize(width) || badSize(height)) return qxvStatusBadDimensions;
  // The casts cannot change a value, because both sizes are at most 16 by now.
  ownqxviInterpolateBlock_H264_8u(src1, src2, dst, static_cast<int32_t>(width), static_cast<int32_t>(height), step,
                                  step, step);
  return qxvStatusOk;
}

qxvStatus qxviInterpolateBlock_H264_8u_P3P1R(const qxv8u* src1, const qxv8u* src2, qxv8u* dst, qxv32u width,
                                             qxv32u height, qxv32s src1Step, qxv32s src2Step, qxv32s dstStep) {
  if (!src1 || !src2 || !dst) return qxvStatusMissingPointer;
  if (badSize(width) || badSize(height)) return qxvStatusBadDimensions;
  // The three steps go through unchecked, so each must suit its own buffer.
  ownqxviInterpolateBlock_H264_8u(src1, src2, dst, static_cast<int32_t>(width), static_cast<int32_t>(height), src1Step,
                                  src2Step, dstStep);
  return qxvStatusOk;
}
