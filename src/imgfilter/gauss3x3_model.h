// The scalar model of the 3x3 Gauss row kernels (gauss3x3_8u.h,
// gauss3x3_16s.h), per element and templated over the destination type, in
// the lane arithmetic of the kernels (defined for every buffer value):
//   8u:  s = b0 + 2*b1 + b2 modulo 2^16, r = ((s + 8) mod 2^16) >> 4, minus 1
//        when s mod 32 = 8, read as i16 and clamped to 0..255;
//   16s: s = b0 + 2*b1 + b2 modulo 2^32, r = ((s + 8) >> 4) - 32768, minus 1
//        when s mod 32 = 8, modulo 2^32, read as i32, saturated to 16 bits.
// Over [1 2 1] column sums this is the weighted sum / 16 rounded half to even.
#pragma once

#include <cstdint>

#include "core/arith.h"

namespace ownimgf {

template <class Dst>
struct GaussRow;
template <>
struct GaussRow<uint8_t> {
  static uint8_t row(uint16_t b0, uint16_t b1, uint16_t b2) {
    const uint16_t s = static_cast<uint16_t>(uint32_t{b0} + 2u * b1 + b2);
    uint16_t r = static_cast<uint16_t>(static_cast<uint16_t>(s + 8u) >> 4);
    if ((s & 31u) == 8u) r = static_cast<uint16_t>(r - 1u);
    return ownClampU8(static_cast<int16_t>(r));
  }
};
template <>
struct GaussRow<int16_t> {
  static int16_t row(uint32_t b0, uint32_t b1, uint32_t b2) {
    const uint32_t s = b0 + 2u * b1 + b2;
    uint32_t r = ((s + 8u) >> 4) - 32768u;
    if ((s & 31u) == 8u) r -= 1u;
    return ownSat16(static_cast<int32_t>(r));
  }
};

}  // namespace ownimgf
