// Test-side drivers of the single-precision fixed-mask filters: they run the
// kernels over a region the way the box filter drivers do, with the border
// supplied by the caller (src addresses the sample under destination (0, 0);
// r rows and pixels of border on every side must be readable). Steps are in
// bytes. Row buffers and ring rows are 16-byte aligned with room for whole
// groups of four past their last element.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxvtest::f32 {

// 16-byte aligned float scratch of at least n elements rounded up to 8, plus 8.
class AlignedRow {
 public:
  explicit AlignedRow(int n) : mem_(static_cast<size_t>((n + 7) / 8 * 8 + 8 + 4)) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(mem_.data());
    p_ = mem_.data() + ((16 - a % 16) % 16) / 4;
  }
  float* data() { return p_; }

 private:
  std::vector<float> mem_;
  float* p_;
};

inline const float* rowAt(const float* p, int32_t step, int y) {
  return reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(p) + static_cast<ptrdiff_t>(y) * step);
}
inline float* rowAt(float* p, int32_t step, int y) {
  return reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(p) + static_cast<ptrdiff_t>(y) * step);
}

// 3x3, column pass first: per destination row y, column(top-left of the
// neighbourhood, buffer, (width + 2) ch, srcStep), then finish(y, buffer).
using Column3x3Fn = void(const float*, float*, int32_t, int32_t);
template <class F>
void driveColumnFirst3x3(Column3x3Fn* column, const float* src, int32_t srcStep, int width, int height, int ch,
                         F finish) {
  AlignedRow buf((width + 2) * ch);
  const float* top = rowAt(src, srcStep, -1) - ch;
  for (int y = 0; y < height; ++y) {
    column(rowAt(top, srcStep, y), buf.data(), (width + 2) * ch, srcStep);
    finish(y, buf.data());
  }
}

// Row kernels: row(buffer, dst row, width ch).
using Row3x3Fn = void(const float*, float*, int32_t);
inline void drive3x3(Column3x3Fn* column, Row3x3Fn* row, const float* src, int32_t srcStep, float* dst,
                     int32_t dstStep, int width, int height, int ch) {
  driveColumnFirst3x3(column, src, srcStep, width, height, ch,
                      [&](int y, const float* buf) { row(buf, rowAt(dst, dstStep, y), width * ch); });
}

// Centre-row kernels over box column sums: row(centre source row, buffer,
// dst row, width ch); 3x3 with a column kernel per row, 5x5 with an initial
// column kernel and running updates.
using CentreRowFn = void(const float* centre, const float* buf, float* dst, int32_t count);
inline void driveCentre3x3(Column3x3Fn* column, CentreRowFn* row, const float* src, int32_t srcStep, float* dst,
                           int32_t dstStep, int width, int height, int ch) {
  driveColumnFirst3x3(column, src, srcStep, width, height, ch, [&](int y, const float* buf) {
    row(rowAt(src, srcStep, y), buf, rowAt(dst, dstStep, y), width * ch);
  });
}
inline void driveCentre5x5(Column3x3Fn* init, Column3x3Fn* update, CentreRowFn* row, const float* src,
                           int32_t srcStep, float* dst, int32_t dstStep, int width, int height, int ch) {
  AlignedRow buf((width + 4) * ch);
  const float* top = rowAt(src, srcStep, -2) - 2 * ch;
  init(top, buf.data(), (width + 4) * ch, srcStep);
  for (int y = 0; y < height; ++y) {
    if (y > 0) update(rowAt(top, srcStep, y - 1), buf.data(), (width + 4) * ch, srcStep);
    row(rowAt(src, srcStep, y), buf.data(), rowAt(dst, dstStep, y), width * ch);
  }
}

// 5x5, row pass first into a ring of five rows: source row s (s = -2 ..
// height + 1) through row(src row s two pixels left, ring, width), then
// destination row y through column(rings of rows y - 2 .. y + 2, dst, width).
using SrcRow5x5Fn = void(const float*, float*, int32_t);
using RingCol5x5Fn = void(const float*, const float*, const float*, const float*, const float*, float*, int32_t);
inline void drive5x5RowFirst(SrcRow5x5Fn* row, RingCol5x5Fn* column, const float* src, int32_t srcStep, float* dst,
                             int32_t dstStep, int width, int height) {
  std::vector<AlignedRow> ring;
  for (int k = 0; k < 5; ++k) ring.emplace_back(width);
  auto ringOf = [&](int s) { return ring[static_cast<size_t>((s + 5) % 5)].data(); };
  for (int s = -2; s < height + 2; ++s) {
    row(rowAt(src, srcStep, s) - 2, ringOf(s), width);
    const int y = s - 2;
    if (y >= 0)
      column(ringOf(y - 2), ringOf(y - 1), ringOf(y), ringOf(y + 1), ringOf(y + 2), rowAt(dst, dstStep, y), width);
  }
}

// 5x5 symmetric masks, three ring rows per source row: row(src row s two
// pixels left, out0, out1, out2, width ch), then destination row y through
// column(out0 of y - 2, out1 of y - 1, out2 of y, out1 of y + 1, out0 of y + 2).
using Row3MaskFn = void(const float*, float*, float*, float*, int32_t);
inline void drive5x5ThreeMask(Row3MaskFn* row, RingCol5x5Fn* column, const float* src, int32_t srcStep, float* dst,
                              int32_t dstStep, int width, int height, int ch) {
  std::vector<AlignedRow> ring;
  for (int k = 0; k < 15; ++k) ring.emplace_back(width * ch);
  auto out = [&](int s, int m) { return ring[static_cast<size_t>((s + 5) % 5 * 3 + m)].data(); };
  for (int s = -2; s < height + 2; ++s) {
    row(rowAt(src, srcStep, s) - 2 * ch, out(s, 0), out(s, 1), out(s, 2), width * ch);
    const int y = s - 2;
    if (y >= 0)
      column(out(y - 2, 0), out(y - 1, 1), out(y, 2), out(y + 1, 1), out(y + 2, 0), rowAt(dst, dstStep, y),
             width * ch);
  }
}

}  // namespace qxvtest::f32
