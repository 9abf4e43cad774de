// The scalar model of the MPEG-4 quarter-sample copies (qpel_copy.h), over
// block width and the fractional position and rounding as run-time values.
#pragma once

#include <cstdint>

#include "core/arith.h"
#include "core/common.h"
#include "mpeg4/qpel_copy.h"

// clip((F(t[0..7]) + 16 - r) >> 5) for the eight taps t at x - 3 .. x + 4.
QXV_INLINE int ownQpelHalfModel(const int* t, int r) {
  const int f = 20 * (t[3] + t[4]) - 6 * (t[2] + t[5]) + 3 * (t[1] + t[6]) - (t[0] + t[7]);
  return ownClampU8((f + 16 - r) >> 5);
}

// One pass over a line of n + 1 values (0..n): output x = 0..n - 1 at the
// fraction f (1 quarter, 2 half, 3 three quarters; 0 the value itself).
QXV_INLINE int ownQpelLineModel(const int* line, int n, int x, int f, int r) {
  if (f == 0) return line[x];
  int t[8];
  for (int k = 0; k < 8; ++k) t[k] = line[ownQpelMirror(x - 3 + k, n)];
  const int h = ownQpelHalfModel(t, r);
  if (f == 2) return h;
  return (h + line[f == 1 ? x : x + 1] + 1 - r) >> 1;
}

template <int W>
void ownCopyQPModel(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep, int32_t quarterPos,
                    int32_t roundControl, int32_t rows) {
  const int fx = quarterPos & 3, fy = (quarterPos >> 2) & 3, r = roundControl & 1;
  const int H = rows;
  int g[17][W];  // first pass, rows 0..H (row H only when fy != 0)
  const int needRows = fy ? H + 1 : H;
  for (int y = 0; y < needRows; ++y) {
    const uint8_t* s = ownRowPtr(pSrc, srcStep, y);
    int line[W + 1];
    for (int x = 0; x < (fx ? W + 1 : W); ++x) line[x] = s[x];
    for (int x = 0; x < W; ++x) g[y][x] = ownQpelLineModel(line, W, x, fx, r);
  }
  for (int x = 0; x < W; ++x) {
    int col[17];
    for (int y = 0; y < needRows; ++y) col[y] = g[y][x];
    for (int y = 0; y < H; ++y)
      ownRowPtr(pDst, dstStep, y)[x] = static_cast<uint8_t>(ownQpelLineModel(col, H, y, fy, r));
  }
}
