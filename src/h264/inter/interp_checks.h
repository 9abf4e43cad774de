// The argument checks shared by the H.264 luma and chroma interpolation
// entries (8- and 16-bit), written once: a fraction is valid in
// 0 .. MaxFraction (3 for luma quarter samples, 7 for chroma eighth samples),
// compared as unsigned so that a negative one is refused too.
//
// The plain and edge entries of the 8-bit families check, in this order:
// a null pointer (-8), a fraction out of range (-5), a size the family
// refuses (-6); then they run their path and return 0.
#pragma once

#include <cstdint>

#include "core/common.h"
#include "qxvmd.h"

template <uint32_t MaxFraction>
constexpr bool ownFractionsOk(int32_t dx, int32_t dy) {
  return static_cast<uint32_t>(dx) <= MaxFraction && static_cast<uint32_t>(dy) <= MaxFraction;
}

// pointersOk: every pointer of the entry is non-null; sizeOk() and run() are
// called only once the checks before them have passed.
template <uint32_t MaxFraction, class SizeOk, class Run>
QXV_INLINE qxvStatus ownInterpolateEntry(bool pointersOk, int32_t dx, int32_t dy, SizeOk sizeOk, Run run) {
  if (!pointersOk) return qxvStatusMissingPointer;
  if (!ownFractionsOk<MaxFraction>(dx, dy)) return qxvStatusInvalidArgument;
  if (!sizeOk()) return qxvStatusBadDimensions;
  run();
  return qxvStatusOk;
}

// The path of a top- or bottom-edge entry (luma_interp.h, chroma_interp.h).
using ownInterpolateEdgePath = void(bool top, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                    int32_t dx, int32_t dy, int32_t outPixels, qxvRegionSize roi);

// The top- and bottom-edge entries of both 8-bit families: the checks above
// with sizeOk(roi), then path.
template <uint32_t MaxFraction, class SizeOk>
QXV_INLINE qxvStatus ownInterpolateEdgeEntry(ownInterpolateEdgePath* path, bool top, const uint8_t* src,
                                             int32_t srcStep, uint8_t* dst, int32_t dstStep, int32_t dx, int32_t dy,
                                             int32_t outPixels, qxvRegionSize roi, SizeOk sizeOk) {
  return ownInterpolateEntry<MaxFraction>(
      src && dst, dx, dy, [&] { return sizeOk(roi); },
      [&] { path(top, src, srcStep, dst, dstStep, dx, dy, outPixels, roi); });
}
