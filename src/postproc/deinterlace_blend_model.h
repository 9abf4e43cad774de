// The one scalar model of the blend: one rebuilt sample with its weight from
// the table, and the median-of-three-rows checks.
#pragma once

#include <cstdint>

#include "core/common.h"
#include "postproc/deinterlace_model.h"

// Rebuilt sample at column x of a row whose current, previous, next and
// motion-reference rows are c, p, n, ref (rows above and below at -+step).
// Column 0 and width - 1 take the kept row above, or below when
// edgeFromLower, as the spatial estimate.
QXV_INLINE uint8_t ownDeintBlendSample(const uint8_t* p, const uint8_t* c, const uint8_t* n, const uint8_t* ref,
                                       int32_t step, int32_t x, int32_t width, int32_t edgeFromLower,
                                       const uint16_t* table) {
  const uint8_t* ca = ownRowPtr(c, step, -1);
  const uint8_t* cb = ownRowPtr(c, step, 1);
  const uint32_t A = ca[x], B = cb[x], Y = c[x];
  const uint32_t ta = ownDeintAvg(ownDeintAbsDiff(ownRowPtr(p, step, -1)[x], A), ownDeintAbsDiff(ownRowPtr(n, step, -1)[x], A));
  const uint32_t tb = ownDeintAbsDiff(ownRowPtr(p, step, 1)[x], B);
  const uint32_t tb2 = ownDeintAbsDiff(ownRowPtr(n, step, 1)[x], B);
  const uint32_t temporal = ownDeintAvg(ta, ownDeintAvg(tb, tb2));
  const uint32_t dm = ownDeintAbsDiff(Y, ref[x]);
  const uint32_t m = dm > temporal ? dm : temporal;
  const uint32_t med = ownDeintMedian(static_cast<uint8_t>(A), static_cast<uint8_t>(Y), static_cast<uint8_t>(B));
  const uint32_t s = (x == 0 || x == width - 1) ? (edgeFromLower ? B : A) : ownDeintEdgeSample(ca, cb, x);
  return static_cast<uint8_t>((s * table[m] + med * table[256 + m]) >> 8);
}

QXV_INLINE void ownDeintBlendRange(const uint8_t* p, const uint8_t* c, const uint8_t* n, const uint8_t* ref,
                                   int32_t step, uint8_t* d, int32_t x0, int32_t x1, int32_t width,
                                   int32_t edgeFromLower, const uint16_t* table) {
  for (int32_t x = x0; x < x1; ++x) d[x] = ownDeintBlendSample(p, c, n, ref, step, x, width, edgeFromLower, table);
}

QXV_INLINE qxvStatus ownDeintMedianOfThreeCheck(const uint8_t* const* rows, const uint8_t* pDst, qxvRegionSize size) {
  if (!rows || !pDst || !rows[0] || !rows[1] || !rows[2]) return qxvStatusMissingPointer;
  if (size.width < 1 || size.height < 1) return qxvStatusBadDimensions;
  return qxvStatusOk;
}
