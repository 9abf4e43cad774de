// The scalar model of the 3x3 derivative passes with 16-bit output
// (deriv3x3_8u16s.h), per element: weighted columns and rows modulo 2^16,
// difference rows with signed saturation. The 8s difference column is the
// DerivColumn of deriv3x3_model.h (bottom - top, exact).
#pragma once

#include <cstdint>

#include "core/arith.h"

namespace ownimgf {

// A*t + B*m + C*b of the three rows, modulo 2^16.
template <int A, int B, int C>
struct WeightedColumn16 {
  static constexpr bool kUsesMiddle = true;
  template <class Src>
  static int16_t column(Src t, Src m, Src b) {
    return ownWrap16(int64_t{A} * t + int64_t{B} * m + int64_t{C} * b);
  }
};

// A*l + B*c + C*r of the three taps, modulo 2^16.
template <int A, int B, int C>
struct WeightedRow16 {
  static int16_t row(int16_t l, int16_t c, int16_t r) {
    return ownWrap16(int64_t{A} * l + int64_t{B} * c + int64_t{C} * r);
  }
};

// Later minus earlier (Deriv, Later set) or earlier minus later (Diff),
// saturated to 16 bits.
template <bool Later>
struct DifferenceRow16 {
  static int16_t row(int16_t l, int16_t, int16_t r) { return Later ? ownSubSat16(r, l) : ownSubSat16(l, r); }
};

}  // namespace ownimgf
