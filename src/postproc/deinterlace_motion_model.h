// The one scalar model of the motion-adaptive weave: one rebuilt sample.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/common.h"
#include "postproc/deinterlace_model.h"

// Sample x of the rebuilt row that pics[k] point at (rows above and below
// at -+step); current pics[1 + later], previous pics[later].
QXV_INLINE uint8_t ownDeintMotionSample(const uint8_t* const* pics, int32_t step, int32_t later, int32_t x,
                                        int32_t threshold, uint32_t repairStill) {
  // later must be 0 or 1, which keeps both picture indexes within the four pointers.
  const uint8_t* cur = pics[1 + later];
  const uint32_t a = cur[x], b = pics[later][x];
  const uint32_t c = ownRowPtr(cur, step, -1)[x], d = ownRowPtr(cur, step, 1)[x];
  uint32_t maxDiff = ownDeintAbsDiff(a, b);
  for (int dy : {1, -1}) {
    const uint32_t p0 = ownRowPtr(pics[0], step, dy)[x], p1 = ownRowPtr(pics[1], step, dy)[x];
    const uint32_t p2 = ownRowPtr(pics[2], step, dy)[x], p3 = ownRowPtr(pics[3], step, dy)[x];
    for (uint32_t v : {ownDeintAbsDiff(p1, p0), ownDeintAbsDiff(p1, p2), ownDeintAbsDiff(p1, p3),
                       ownDeintAbsDiff(p0, p2), ownDeintAbsDiff(p2, p3)})
      maxDiff = v > maxDiff ? v : maxDiff;
  }
  // maxDiff is at most 255, so the cast keeps its value and a negative threshold compares as
  // expected.
  const bool still = static_cast<int32_t>(maxDiff) < threshold;
  if (still && !repairStill) return static_cast<uint8_t>(b);
  const uint32_t margin = still ? 30 : 6;
  // The test before the subtraction stops unsigned wrap: b = 3 with margin 6 gives lo 0. For
  // bright samples hi can fall below lo: b = 250 with margin 6 gives 244 and 235.
  const uint32_t lo = b > margin ? b - margin : 0, hi = b + margin < 235 ? b + margin : 235;
  // Both neighbours must lie beyond the same bound; one outlier alone leaves b in place.
  if ((c < lo && d < lo) || (c > hi && d > hi)) return ownDeintAvg(c, d);
  return static_cast<uint8_t>(b);
}

// The row pointers stay fixed while x moves, so pics must already point at the rebuilt row.
QXV_INLINE void ownDeintMotionRange(const uint8_t* const* pics, int32_t step, int32_t later, uint8_t* d, int32_t x0,
                                    int32_t x1, int32_t threshold, uint32_t repairStill) {
  for (int32_t x = x0; x < x1; ++x) d[x] = ownDeintMotionSample(pics, step, later, x, threshold, repairStill);
}
