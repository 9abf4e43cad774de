// The box filter family's 3x3 column kernels that the Diff, Hipass, Sharpen
// and Gauss row kernels consume, in the typed column form the test-side
// drivers call: (const T* top, Buf* rowBuffer, int32_t count, int32_t srcStep).
// For 0 <= i < count, with t, m, b the samples of the three rows:
//   boxColumn8u     u16 t + m + b            gaussColumn8u   u16 t + 2m + b
//   boxColumn16s    u32 (t + 32768) + (m + 32768) + (b + 32768)
//   gaussColumn16s  u32 (t + 32768) + 2(m + 32768) + (b + 32768)
//   boxColumn8s     i16 t + m + b of the signed bytes
// The `Twin` forms run the kernels' scalar twins.
#pragma once

#include <cstdint>

#include "postproc/boxfilter.h"

namespace qxvtest {

inline void boxColumn8u(const uint8_t* s, uint16_t* b, int32_t n, int32_t step) {
  ownqxviLowpass3x3Column_8u(s, b, n, step);
}
inline void gaussColumn8u(const uint8_t* s, uint16_t* b, int32_t n, int32_t step) {
  ownqxviGauss3x3Column_8u(s, b, n, step);
}
inline void boxColumn16s(const int16_t* s, uint32_t* b, int32_t n, int32_t step) {
  ownqxviLowpass3x3Column_16s(s, b, n, step);
}
inline void gaussColumn16s(const int16_t* s, uint32_t* b, int32_t n, int32_t step) {
  ownqxviGauss3x3Column_16s(s, b, n, step);
}
inline void boxColumn8s(const int8_t* s, int16_t* b, int32_t n, int32_t step) {
  ownqxviLowpass3x3Column_8s(s, b, n, step);
}

inline void boxColumn8uTwin(const uint8_t* s, uint16_t* b, int32_t n, int32_t step) {
  ownqxviLowpass3x3Column_8u_scalar(s, b, n, step);
}
inline void gaussColumn8uTwin(const uint8_t* s, uint16_t* b, int32_t n, int32_t step) {
  ownqxviGauss3x3Column_8u_scalar(s, b, n, step);
}
inline void boxColumn16sTwin(const int16_t* s, uint32_t* b, int32_t n, int32_t step) {
  ownqxviLowpass3x3Column_16s_scalar(s, b, n, step);
}
inline void gaussColumn16sTwin(const int16_t* s, uint32_t* b, int32_t n, int32_t step) {
  ownqxviGauss3x3Column_16s_scalar(s, b, n, step);
}

}  // namespace qxvtest
