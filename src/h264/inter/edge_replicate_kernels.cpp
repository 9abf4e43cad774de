// Edge-replication kernels, their tables and dispatchers.
#include <algorithm>
#include <cstring>
#include <utility>

#include "h264/inter/edge_replicate.h"

namespace {

// n elements of N values, each a copy of the element at e.
template <class T, int N>
inline void fillElements(T* d, const T* e, int64_t n) {
  if constexpr (N == 1) {
    std::fill_n(d, n, *e);
  } else {
    for (int64_t i = 0; i < n; ++i) std::memcpy(d + i * N, e, sizeof(T) * N);
  }
}

}  // namespace

template <class T, int N, int Mask>
void ownqxviReplicateEdgesKernel(ownInterpolateKernelArgs<T>* a) {
  constexpr bool kLeft = Mask & 1, kRight = Mask & 2, kTop = Mask & 4, kBottom = Mask & 8;
  // 64-bit coordinates: no sum below can overflow whatever the 32-bit fields hold.
  const int64_t w = a->areaWidth, h = a->areaHeight, fw = a->frameWidth, fh = a->frameHeight;
  int64_t x = a->areaX, y = a->areaY;
  if (kLeft && x + w <= 0) x = 1 - w;
  if (kRight && x >= fw) x = fw - 1;
  if (kTop && y + h <= 0) y = 1 - h;
  if (kBottom && y >= fh) y = fh - 1;
  a->areaX = static_cast<int32_t>(x);
  a->areaY = static_cast<int32_t>(y);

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

namespace {

template <class T, int N, size_t... M>
constexpr std::array<ownReplicateEdgesKernel<T>*, 16> replicationTable(std::index_sequence<M...>) {
  return {{(M == 0 ? &ownqxviEmpty<ownInterpolateKernelArgs<T>*> : &ownqxviReplicateEdgesKernel<T, N, M>)...}};
}

}  // namespace

constexpr std::array<ownReplicateEdgesKernel<uint8_t>*, 16> EdgeReplicateTable_8u =
    replicationTable<uint8_t, 1>(std::make_index_sequence<16>{});
constexpr std::array<ownReplicateEdgesKernel<uint16_t>*, 16> EdgeReplicateTable_16u =
    replicationTable<uint16_t, 1>(std::make_index_sequence<16>{});
constexpr std::array<ownReplicateEdgesKernel<uint8_t>*, 16> EdgeReplicateTable_8u_C2 =
    replicationTable<uint8_t, 2>(std::make_index_sequence<16>{});

int ownqxviReplicateEdges_8u(int mask, InterpolateKernelArgs_H264* args) {
  EdgeReplicateTable_8u[mask & 15](args);
  return 0;
}

int ownqxviReplicateEdges_16u(int mask, InterpolateKernelArgs16_H264* args) {
  EdgeReplicateTable_16u[mask & 15](args);
  return 0;
}

int ownqxviReplicateEdges_8u_C2(int mask, InterpolateKernelArgs_H264* args) {
  EdgeReplicateTable_8u_C2[mask & 15](args);
  return 0;
}
