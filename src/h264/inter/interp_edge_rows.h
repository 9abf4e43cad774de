// The scratch of the top- and bottom-edge entries: the rows an
// interpolation reads, with every row beyond the picture's edge replaced by
// the edge row. Columns are not replicated.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/rowops.h"

// Fills scratch rows 0 .. rows - 1 (`pitch` elements apart) with `len`
// elements each. Scratch row i is a copy of source row i - before, clamped
// to the edge: at least `edge` (top) or at most `edge` (bottom); source row
// k starts at src + k * srcStep. Reads no row beyond the edge. Row numbers
// are 64-bit, so no edge position overflows.
template <class T>
void ownCopyEdgeRows(bool top, const T* src, int64_t srcStep, int64_t edge, int before, int len, int rows, T* scratch,
                     int pitch) {
  for (int i = 0; i < rows; ++i) {
    const int64_t r = top ? std::max<int64_t>(i - before, edge) : std::min<int64_t>(i - before, edge);
    if constexpr (sizeof(T) == 1)
      (void)ownCopyRow_8u(src + r * srcStep, scratch + i * pitch, len);
    else
      (void)ownCopyRow_16u(src + r * srcStep, scratch + i * pitch, len);
  }
}
