// Test-side drivers of the fixed-mask image filter kernels, which the
// library runs from no driver of its own.
//
// filter3x3 / filter3x3Centre: the column-first 3x3 loop of the box filter.
// For each destination row y the column pass gets the window one row up and
// one pixel left of the destination's first pixel,
//   column(src + (y - 1) * srcStep - ch samples, rowBuffer, (width + 2) * ch, srcStep),
// and the row pass turns the row buffer into destination row y:
//   row(rowBuffer, dst + y * dstStep, width * ch)                (filter3x3)
//   row(src + y * srcStep, rowBuffer, dst + y * dstStep, width * ch)
//                                           (filter3x3Centre: the centre row)
// Steps are signed byte counts; the caller provides one readable row and
// pixel of border on every side. The row buffer is 16-byte aligned and
// sized as the box filter sizes it: align16(2*ch + align16(width)) * ch
// elements of Buf (plus 16 bytes), so kernels may read and write whole
// aligned groups past the last element. Column and row are any callables
// (kernels, their twins, or lambdas adapting the pointer types), so the
// drivers serve every sample type, float included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace qxvtest {

// A 16-byte aligned scratch array of n elements of T (contents undefined).
template <class T>
class AlignedScratch {
 public:
  explicit AlignedScratch(size_t n)
      : p_(static_cast<T*>(std::aligned_alloc(16, (n * sizeof(T) + 16 + 15) / 16 * 16))) {}
  T* data() const { return p_.get(); }

 private:
  struct Free {
    void operator()(T* p) const { std::free(p); }
  };
  std::unique_ptr<T, Free> p_;
};

// Row-buffer elements of the 3x3 rule for `width` pixels of `ch` channels.
inline size_t rowBufferElements3x3(int width, int ch) {
  auto align16 = [](size_t v) { return (v + 15) / 16 * 16; };
  return align16(2 * static_cast<size_t>(ch) + align16(static_cast<size_t>(width))) * static_cast<size_t>(ch);
}

template <class T>
const T* offsetRows(const T* p, int32_t step, int rows) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(p) + static_cast<ptrdiff_t>(rows) * step);
}
template <class T>
T* offsetRows(T* p, int32_t step, int rows) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(p) + static_cast<ptrdiff_t>(rows) * step);
}

namespace detail {
template <class Buf, class Src, class Dst, class Col, class RowFn>
void run3x3(const Src* src, int32_t srcStep, Dst* dst, int32_t dstStep, int width, int height, int ch, Col&& column,
            RowFn&& rowAt) {
  if (width < 1 || height < 1) return;
  AlignedScratch<Buf> buffer(rowBufferElements3x3(width, ch));
  const Src* top = offsetRows(src, srcStep, -1) - ch;
  for (int y = 0; y < height; ++y) {
    column(offsetRows(top, srcStep, y), buffer.data(), (width + 2) * ch, srcStep);
    rowAt(y, static_cast<const Buf*>(buffer.data()), offsetRows(dst, dstStep, y), width * ch);
  }
}
}  // namespace detail

// Column pass then row pass, for every destination row.
template <class Buf, class Src, class Dst, class Col, class Row>
void filter3x3(const Src* src, int32_t srcStep, Dst* dst, int32_t dstStep, int width, int height, int ch,
               Col&& column, Row&& row) {
  detail::run3x3<Buf>(src, srcStep, dst, dstStep, width, height, ch, column,
                      [&](int, const Buf* b, Dst* d, int32_t n) { row(b, d, n); });
}

// As filter3x3, with the destination row's own source row as the centre row.
template <class Buf, class Src, class Dst, class Col, class Row>
void filter3x3Centre(const Src* src, int32_t srcStep, Dst* dst, int32_t dstStep, int width, int height, int ch,
                     Col&& column, Row&& row) {
  detail::run3x3<Buf>(src, srcStep, dst, dstStep, width, height, ch, column,
                      [&](int y, const Buf* b, Dst* d, int32_t n) { row(offsetRows(src, srcStep, y), b, d, n); });
}

}  // namespace qxvtest
