// The scalar model of the 3x3 Prewitt and Sobel passes (deriv3x3_8u.h,
// deriv3x3_16s.h), per element and templated over the sample type, in the
// lane arithmetic of the kernels (so it is defined for every buffer value):
//   DerivColumn<Src>  bottom - top, exact (i16 for 8u, i32 for 16s);
//   DiffRow<Dst>      8u: b0 - b2 in u16 stopping at 0, read as i16, clamped
//                     to 0..255; 16s: b0 - b2 modulo 2^32, saturated to 16 bits;
//   SumRow<W, Dst>    b0 + W*b1 + b2 (W = 1 Sum, 2 Smooth); 8u: modulo 2^16,
//                     read as i16, clamped to 0..255; 16s: modulo 2^32,
//                     saturated to 16 bits.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/arith.h"
#include "imgfilter/filter3x3_model.h"

namespace ownimgf {

template <class Src>
struct DerivColumn {
  static constexpr bool kUsesMiddle = false;
  using Buf = std::conditional_t<sizeof(Src) == 1, int16_t, int32_t>;
  static Buf column(Src t, Src b) { return static_cast<Buf>(int32_t{b} - int32_t{t}); }
};

template <class Dst>
struct DiffRow;
template <>
struct DiffRow<uint8_t> {
  static uint8_t row(uint16_t b0, uint16_t, uint16_t b2) {
    return ownClampU8(static_cast<int16_t>(subFloorU16(b0, b2)));
  }
};
template <>
struct DiffRow<int16_t> {
  static int16_t row(uint32_t b0, uint32_t, uint32_t b2) { return ownSat16(ownWrap32(int64_t{b0} - int64_t{b2})); }
};

template <int W, class Dst>
struct SumRow;
template <int W>
struct SumRow<W, uint8_t> {
  static uint8_t row(int16_t b0, int16_t b1, int16_t b2) { return ownClampU8(ownWrap16(int64_t{b0} + W * b1 + b2)); }
};
template <int W>
struct SumRow<W, int16_t> {
  static int16_t row(int32_t b0, int32_t b1, int32_t b2) {
    return ownSat16(ownWrap32(int64_t{b0} + W * int64_t{b1} + b2));
  }
};

}  // namespace ownimgf
