// The box and [1 2 1] column passes that the 3x3 Diff, Hipass, Sharpen and
// Gauss row kernels consume, in the typed column form the test-side drivers
// call: (const T* top, Buf* rowBuffer, int32_t count, int32_t srcStep).
// For 0 <= i < count, with t, m, b the samples of the three rows:
//   boxColumn8u     u16 t + m + b            gaussColumn8u   u16 t + 2m + b
//   boxColumn16s    u32 (t + 32768) + (m + 32768) + (b + 32768)
//   gaussColumn16s  u32 (t + 32768) + 2(m + 32768) + (b + 32768)
//   boxColumn8s     i16 t + m + b of the signed bytes
#pragma once

#include <cstdint>

namespace qxvtest {

namespace detail {
template <class T, class Buf, int Mid, int Bias>
void weightedColumn(const T* top, Buf* buf, int32_t count, int32_t step) {
  auto row = [&](int k) {
    return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(top) + static_cast<ptrdiff_t>(k) * step);
  };
  for (int32_t i = 0; i < count; ++i)
    buf[i] = static_cast<Buf>((int64_t{row(0)[i]} + Bias) + Mid * (int64_t{row(1)[i]} + Bias) +
                              (int64_t{row(2)[i]} + Bias));
}
}  // namespace detail

inline void boxColumn8u(const uint8_t* s, uint16_t* b, int32_t n, int32_t step) {
  detail::weightedColumn<uint8_t, uint16_t, 1, 0>(s, b, n, step);
}
inline void gaussColumn8u(const uint8_t* s, uint16_t* b, int32_t n, int32_t step) {
  detail::weightedColumn<uint8_t, uint16_t, 2, 0>(s, b, n, step);
}
inline void boxColumn16s(const int16_t* s, uint32_t* b, int32_t n, int32_t step) {
  detail::weightedColumn<int16_t, uint32_t, 1, 32768>(s, b, n, step);
}
inline void gaussColumn16s(const int16_t* s, uint32_t* b, int32_t n, int32_t step) {
  detail::weightedColumn<int16_t, uint32_t, 2, 32768>(s, b, n, step);
}
inline void boxColumn8s(const int8_t* s, int16_t* b, int32_t n, int32_t step) {
  detail::weightedColumn<int8_t, int16_t, 1, 0>(s, b, n, step);
}

}  // namespace qxvtest
