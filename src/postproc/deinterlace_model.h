// The one scalar model of the field deinterlacers: the edge-directed
// average, the vertical median (with and without a threshold) and the
// triangle filter, per sample and as row loops over a column range. The
// kernels' heads and tails and the scalar twins instantiate these.
#pragma once

#include <cstdint>

#include "core/common.h"

// (a + b + 1) >> 1 in 32 bits.
QXV_INLINE uint8_t ownDeintAvg(uint32_t a, uint32_t b) { return static_cast<uint8_t>((a + b + 1) >> 1); }
QXV_INLINE uint32_t ownDeintAbsDiff(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

// median(a, b, c) = min(max(min(a, b), c), max(a, b)).
QXV_INLINE uint8_t ownDeintMedian(uint8_t a, uint8_t b, uint8_t c) {
  const uint8_t lo = a < b ? a : b, hi = a < b ? b : a;
  const uint8_t m = lo > c ? lo : c;
  return m < hi ? m : hi;
}

// Edge-directed average of upper row u and lower row l at column x
// (reads u[x - 1..x + 1] and l[x - 1..x + 1]). A tie between the diagonals
// takes the second diagonal (u[x + 1], l[x - 1]); a tie between a diagonal
// and the vertical takes the vertical.
QXV_INLINE uint8_t ownDeintEdgeSample(const uint8_t* u, const uint8_t* l, int32_t x) {
  const uint32_t d1 = ownDeintAbsDiff(u[x - 1], l[x + 1]);
  const uint32_t d2 = ownDeintAbsDiff(u[x + 1], l[x - 1]);
  const uint32_t dv = ownDeintAbsDiff(u[x], l[x]);
  if (d1 < d2) return d1 < dv ? ownDeintAvg(u[x - 1], l[x + 1]) : ownDeintAvg(u[x], l[x]);
  return d2 < dv ? ownDeintAvg(u[x + 1], l[x - 1]) : ownDeintAvg(u[x], l[x]);
}

// v when |median(a, v, c) - v| < threshold (signed compare, any threshold),
// else the median.
QXV_INLINE uint8_t ownDeintMedianThreshold(uint8_t a, uint8_t v, uint8_t c, int32_t threshold) {
  const uint8_t m = ownDeintMedian(a, v, c);
  return static_cast<int32_t>(ownDeintAbsDiff(m, v)) < threshold ? v : m;
}

// ((a + c) ws + b wc) >> 8 with 2 ws + wc <= 256: at most 65280.
QXV_INLINE uint8_t ownDeintTriangle(uint32_t a, uint32_t b, uint32_t c, uint32_t ws, uint32_t wc) {
  return static_cast<uint8_t>(((a + c) * ws + b * wc) >> 8);
}

// Column ranges [x0, x1) of one row.
QXV_INLINE void ownDeintEdgeRange(const uint8_t* u, const uint8_t* l, uint8_t* d, int32_t x0, int32_t x1) {
  for (int32_t x = x0; x < x1; ++x) d[x] = ownDeintEdgeSample(u, l, x);
}
QXV_INLINE void ownDeintMedianRange(const uint8_t* a, const uint8_t* v, const uint8_t* c, uint8_t* d, int32_t x0,
                                    int32_t x1, int32_t threshold) {
  for (int32_t x = x0; x < x1; ++x) d[x] = ownDeintMedianThreshold(a[x], v[x], c[x], threshold);
}
QXV_INLINE void ownDeintMedian3Range(const uint8_t* a, const uint8_t* b, const uint8_t* c, uint8_t* d, int32_t x0,
                                     int32_t x1) {
  for (int32_t x = x0; x < x1; ++x) d[x] = ownDeintMedian(a[x], b[x], c[x]);
}
QXV_INLINE void ownDeintTriangleRange(const uint8_t* a, const uint8_t* b, const uint8_t* c, uint8_t* d, int32_t x0,
                                      int32_t x1, uint32_t ws, uint32_t wc) {
  for (int32_t x = x0; x < x1; ++x) d[x] = ownDeintTriangle(a[x], b[x], c[x], ws, wc);
}

// One edge-directed row: columns 1..width - 2 averaged, columns 0 and
// width - 1 from the upper row (edgeFromLower 0) or the lower row.
QXV_INLINE void ownDeintEdgeRowEnds(const uint8_t* u, const uint8_t* l, uint8_t* d, int32_t width,
                                    int32_t edgeFromLower) {
  const uint8_t* e = edgeFromLower ? l : u;
  d[0] = e[0];
  d[width - 1] = e[width - 1];
}

// Runs f(u, l, d) over `rows` edge-directed rows: upper row j, lower row
// j + 1, destination row j, each with its border columns already written.
template <class F>
QXV_INLINE void ownDeintForEdgeRows(const uint8_t* pUpper, int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                    int32_t width, int32_t rows, int32_t edgeFromLower, F&& f) {
  for (int32_t j = 0; j < rows; ++j) {
    const uint8_t* u = ownRowPtr(pUpper, srcStep, j);
    const uint8_t* l = ownRowPtr(pUpper, srcStep, j + 1);
    uint8_t* d = ownRowPtr(pDst, dstStep, j);
    ownDeintEdgeRowEnds(u, l, d, width, edgeFromLower);
    f(u, l, d);
  }
}
