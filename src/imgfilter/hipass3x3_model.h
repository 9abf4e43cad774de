// The scalar model of the 3x3 high-pass and sharpen centre-row kernels
// (hipass3x3_8u.h, hipass3x3_16s.h), per element and templated over the
// centre and destination types, in the lane arithmetic of the kernels
// (defined for every buffer value). c is the centre sample, b0, b1, b2 the
// three box column sums:
//   HipassRow<u8, u8>    v = 9c, minus b0, b1, b2 in turn in u16 stopping
//                        at 0, clamped to 0..255;
//   HipassRow<i16, i16>  c' = c + 32768; 8c' - ((b0 + b1 + b2) - c') modulo
//                        2^32, saturated to 16 bits;
//   HipassRow<u8 | i8, i16>  9c - (b0 + b1 + b2 modulo 2^16), 16-bit
//                        signed saturation;
//   SharpenRow<u8>       t = 17c, minus b0, b1, b2 in turn in u16 stopping
//                        at 0; ((t + 4) >> 3) - [t mod 16 = 4], clamped;
//   SharpenRow<i16>      T' = 16c' - ((b0 + b1 + b2) - c') (= T + 8 x 32768),
//                        (T' + 3 - 8 x 32768 + bit 3 of T') >> 3 (arithmetic),
//                        modulo 2^32, saturated to 16 bits.
#pragma once

#include <cstdint>

#include "core/arith.h"
#include "imgfilter/filter3x3_model.h"

namespace ownimgf {

inline uint32_t biased16(int16_t c) { return static_cast<uint16_t>(c) ^ 0x8000u; }

template <class C, class Dst>
struct HipassRow;
template <>
struct HipassRow<uint8_t, uint8_t> {
  static uint8_t row(uint8_t c, uint16_t b0, uint16_t b1, uint16_t b2) {
    const uint16_t v = subFloorU16(subFloorU16(subFloorU16(static_cast<uint16_t>(9 * c), b0), b1), b2);
    return ownClampU8(static_cast<int16_t>(v));
  }
};
template <>
struct HipassRow<int16_t, int16_t> {
  static int16_t row(int16_t c, uint32_t b0, uint32_t b1, uint32_t b2) {
    const uint32_t cp = biased16(c);
    return ownSat16(static_cast<int32_t>(8u * cp - ((b0 + b1 + b2) - cp)));
  }
};
template <class C>
struct HipassRowTo16s {
  template <class B>
  static int16_t row(C c, B b0, B b1, B b2) {
    return ownSubSat16(9 * int32_t{c}, ownWrap16(int64_t{b0} + b1 + b2));
  }
};
template <>
struct HipassRow<uint8_t, int16_t> : HipassRowTo16s<uint8_t> {};
template <>
struct HipassRow<int8_t, int16_t> : HipassRowTo16s<int8_t> {};

template <class Dst>
struct SharpenRow;
template <>
struct SharpenRow<uint8_t> {
  static uint8_t row(uint8_t c, uint16_t b0, uint16_t b1, uint16_t b2) {
    const uint16_t t = subFloorU16(subFloorU16(subFloorU16(static_cast<uint16_t>(17 * c), b0), b1), b2);
    uint16_t r = static_cast<uint16_t>((t + 4u) >> 3);
    if ((t & 15u) == 4u) r = static_cast<uint16_t>(r - 1u);
    return ownClampU8(static_cast<int16_t>(r));
  }
};
template <>
struct SharpenRow<int16_t> {
  static int16_t row(int16_t c, uint32_t b0, uint32_t b1, uint32_t b2) {
    const uint32_t cp = biased16(c);
    const uint32_t tp = 16u * cp - ((b0 + b1 + b2) - cp);
    const uint32_t u = tp + (3u - 8u * 32768u) + ((tp >> 3) & 1u);
    return ownSat16(static_cast<int32_t>(u) >> 3);
  }
};

}  // namespace ownimgf
