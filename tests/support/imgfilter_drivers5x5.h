// Test-side drivers of the 5x5 fixed-mask filter passes, which the library
// defines none of. Each runs one filter over a region whose source has two
// border rows above and below and two border pixels left and right (the
// caller provides them); steps are signed byte counts, src and dst address
// the first element of the region, counts are elements (width * ch).
//
// They are templates over the sample, ring and destination element types and
// take the kernels as callables, so any kernel of the same form can be run:
//   runRowFirst5x5     one source row kernel per source row into a ring of
//                      five ring rows, one five-row column kernel per output
//                      row (the separable 5x5 passes);
//   runThreeMask5x5    one three-mask row kernel per source row into a ring
//                      of five sets of (outer, inner, centre) ring rows, one
//                      five-row column kernel per output row on outer(y-2),
//                      inner(y-1), centre(y), inner(y+1), outer(y+2);
//   runRunningSum5x5   the 5x5 box filter's running column sums: the initial
//                      column kernel once, then per output row the centre-row
//                      kernel and (not after the last row) the column update.
// Ring rows and the row buffer are 16-byte aligned and padded by 64 bytes
// past the sizes the kernels use.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

namespace qxvtest {

// A zero-initialised, 16-byte aligned array of n elements of E.
template <class E>
class AlignedRow {
 public:
  explicit AlignedRow(size_t n)
      : bytes_(n * sizeof(E) + 64), mem_(std::aligned_alloc(16, (bytes_ + 15) & ~size_t{15})) {
    std::memset(mem_.get(), 0, bytes_);
  }
  E* data() const { return static_cast<E*>(mem_.get()); }

 private:
  struct Free {
    void operator()(void* p) const { std::free(p); }
  };
  size_t bytes_;
  std::unique_ptr<void, Free> mem_;
};

template <class T>
inline T* rowAt(T* base, int32_t stepBytes, int y) {
  using B = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  return reinterpret_cast<T*>(reinterpret_cast<B*>(base) + static_cast<ptrdiff_t>(y) * stepBytes);
}

// Ring-row size for count elements: whole 16-byte groups.
template <class E>
inline size_t ringElements(int32_t count) {
  const size_t g = 16 / sizeof(E);
  return (static_cast<size_t>(count) + g - 1) / g * g;
}

// rowKernel(const T* srcRow, E* ring, count); columnKernel(const E* r0 .. r4,
// D* dst, count). One channel.
template <class E, class T, class D, class RowK, class ColK>
void runRowFirst5x5(RowK rowKernel, ColK columnKernel, const T* src, int32_t srcStep, D* dst, int32_t dstStep,
                    int32_t width, int32_t height) {
  AlignedRow<E> storage(5 * ringElements<E>(width) + 5 * 64);
  E* ring[5];
  for (int k = 0; k < 5; ++k) ring[k] = storage.data() + k * (ringElements<E>(width) + 64 / sizeof(E));
  auto pass = [&](int r) { rowKernel(rowAt(src, srcStep, r) - 2, ring[(r + 2) % 5], width); };
  for (int r = -2; r < 2; ++r) pass(r);
  for (int y = 0; y < height; ++y) {
    pass(y + 2);
    columnKernel(ring[y % 5], ring[(y + 1) % 5], ring[(y + 2) % 5], ring[(y + 3) % 5], ring[(y + 4) % 5],
                 rowAt(dst, dstStep, y), width);
  }
}

// rowKernel(const T* srcRow, E* outer, E* inner, E* centre, count);
// columnKernel(const E* r0 .. r4, D* dst, count).
template <class E, class T, class D, class RowK, class ColK>
void runThreeMask5x5(RowK rowKernel, ColK columnKernel, const T* src, int32_t srcStep, D* dst, int32_t dstStep,
                     int32_t width, int32_t height, int ch) {
  const int32_t count = width * ch;
  const size_t rowSize = ringElements<E>(count) + 64 / sizeof(E);
  AlignedRow<E> storage(15 * rowSize);
  E* outer[5];
  E* inner[5];
  E* centre[5];
  for (int k = 0; k < 5; ++k) {
    outer[k] = storage.data() + (3 * k) * rowSize;
    inner[k] = storage.data() + (3 * k + 1) * rowSize;
    centre[k] = storage.data() + (3 * k + 2) * rowSize;
  }
  auto pass = [&](int r) {
    const int s = (r + 2) % 5;
    rowKernel(rowAt(src, srcStep, r) - 2 * ch, outer[s], inner[s], centre[s], count);
  };
  for (int r = -2; r < 2; ++r) pass(r);
  for (int y = 0; y < height; ++y) {
    pass(y + 2);
    columnKernel(outer[y % 5], inner[(y + 1) % 5], centre[(y + 2) % 5], inner[(y + 3) % 5], outer[(y + 4) % 5],
                 rowAt(dst, dstStep, y), count);
  }
}

// init(const T* top, B* buffer, colCount, srcStep); update(const T* top, B*
// buffer, colCount, srcStep); centreRow(const T* srcCentre, const B* buffer,
// T* dst, count). The buffer holds align16(4 ch + align16(width)) * ch
// elements, as the 5x5 box filter's.
template <class B, class T, class InitK, class UpdateK, class RowK>
void runRunningSum5x5(InitK init, UpdateK update, RowK centreRow, const T* src, int32_t srcStep, T* dst,
                      int32_t dstStep, int32_t width, int32_t height, int ch) {
  auto align16 = [](size_t v) { return (v + 15) & ~size_t{15}; };
  AlignedRow<B> buffer(align16(4 * ch + align16(width)) * ch);
  const T* top = rowAt(src, srcStep, -2) - 2 * ch;
  const int32_t colCount = (width + 4) * ch;
  init(top, buffer.data(), colCount, srcStep);
  for (int y = 0; y < height; ++y) {
    centreRow(rowAt(src, srcStep, y), buffer.data(), rowAt(dst, dstStep, y), width * ch);
    if (y + 1 < height) update(rowAt(top, srcStep, y), buffer.data(), colCount, srcStep);
  }
}

}  // namespace qxvtest
