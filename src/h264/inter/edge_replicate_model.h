// The scalar model of edge replication (contract in edge_replicate.h): one
// fill, one block copy and one fill per built scratch row, the rows above
// and below the frame copied from the nearest built row. The scalar twins
// are this model; the SSSE3 kernels also run it for areas wider than their
// row plans.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "h264/inter/interp_args.h"

// Moves an area lying wholly beyond a crossed edge of side mask Mask so that
// exactly its row or column nearest the frame lies inside it (same samples),
// writing the moved position back into the block. Coordinates in 64 bits:
// no sum can overflow whatever the 32-bit fields hold.
template <int Mask, class T>
inline void ownMoveReplicationArea(ownInterpolateKernelArgs<T>* a, int64_t& x, int64_t& y) {
  const int64_t w = a->areaWidth, h = a->areaHeight, fw = a->frameWidth, fh = a->frameHeight;
  x = a->areaX;
  y = a->areaY;
  if ((Mask & 1) && x + w <= 0) x = 1 - w;
  if ((Mask & 2) && x >= fw) x = fw - 1;
  if ((Mask & 4) && y + h <= 0) y = 1 - h;
  if ((Mask & 8) && y >= fh) y = fh - 1;
  a->areaX = static_cast<int32_t>(x);
  a->areaY = static_cast<int32_t>(y);
}

namespace own_replicate_model {

// n elements of N values, each a copy of the element at e.
template <class T, int N>
inline void fillElements(T* d, const T* e, int64_t n) {
  if constexpr (N == 1) {
    std::fill_n(d, n, *e);
  } else {
    for (int64_t i = 0; i < n; ++i) std::memcpy(d + i * N, e, sizeof(T) * N);
  }
}

}  // namespace own_replicate_model

// Side mask Mask (1..15), elements of N consecutive T values.
template <class T, int N, int Mask>
void ownReplicateEdgesModel(ownInterpolateKernelArgs<T>* a) {
  using own_replicate_model::fillElements;
  constexpr bool kLeft = Mask & 1, kRight = Mask & 2, kTop = Mask & 4, kBottom = Mask & 8;
  int64_t x, y;
  ownMoveReplicationArea<Mask>(a, x, y);
  const int64_t w = a->areaWidth, h = a->areaHeight, fw = a->frameWidth, fh = a->frameHeight;

  // Each scratch row: `lead` copies of frame column 0, the frame columns
  // first .. end - 1, `trail` copies of column frameWidth - 1.
  const int64_t lead = kLeft ? -x : 0;
  const int64_t first = x + lead;
  const int64_t end = kRight ? fw : x + w;
  const int64_t trail = w - lead - (end - first);
  // Scratch rows top .. top + lastRow - firstRow come from frame rows
  // firstRow .. lastRow; the rows above and below repeat the nearest of them.
  const int64_t top = kTop ? -y : 0;
  const int64_t firstRow = y + top;
  const int64_t lastRow = kBottom ? fh - 1 : y + h - 1;
  const size_t rowBytes = sizeof(T) * N * static_cast<size_t>(w);

  T* const out = a->dst;
  const int64_t os = a->dstStep;
  for (int64_t fr = firstRow; fr <= lastRow; ++fr) {
    const T* in = a->src + fr * a->srcStep;
    T* d = out + (top + fr - firstRow) * os;
    if constexpr (kLeft) fillElements<T, N>(d, in, lead);
    std::memcpy(d + lead * N, in + first * N, sizeof(T) * N * static_cast<size_t>(end - first));
    if constexpr (kRight) fillElements<T, N>(d + (lead + end - first) * N, in + (fw - 1) * N, trail);
  }
  for (int64_t r = 0; r < top; ++r) std::memcpy(out + r * os, out + top * os, rowBytes);
  const int64_t last = top + lastRow - firstRow;
  for (int64_t r = last + 1; r < h; ++r) std::memcpy(out + r * os, out + last * os, rowBytes);
}
