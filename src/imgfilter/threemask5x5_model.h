// Three-mask row passes of the symmetric, non-separable 5x5 filters (Laplace
// and Gauss): their weights and the scalar model shared by both families.
//
// A symmetric row mask [w0 w1 w2 w1 w0] applied at output element x is
// w0 * a + w1 * b + w2 * c with a = s0 + s4, b = s1 + s3, c = s2 and
// sk = srcRow[x + k * ch]. A three-mask row kernel writes the outer, inner and
// centre row results of one source row; whole 16-byte groups are written,
// the elements past count computed with every sample past
// srcRow[count + 4 * ch - 1] taken as 0.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/common.h"

struct ownThreeMasks {
  int outer[3], inner[3], centre[3];  // weights of a, b, c
};
constexpr ownThreeMasks kOwnLaplace5x5Masks{{-1, -3, -4}, {-3, 0, 6}, {-4, 6, 20}};
constexpr ownThreeMasks kOwnGauss5x5Masks{{2, 7, 12}, {7, 31, 52}, {12, 52, 127}};

// Elements a row kernel writes for count results: count rounded up to a
// whole 16-byte group.
template <class E>
constexpr int32_t ownRingGroupElements(int32_t count) {
  constexpr int32_t g = 16 / sizeof(E);
  return (count + g - 1) / g * g;
}

template <ownThreeMasks W, int Ch, class T, class E>
inline void ownThreeMaskRowModel(const T* src, E* outer, E* inner, E* centre, int32_t count) {
  if (count <= 0) return;
  const int32_t total = count + 4 * Ch, n = ownRingGroupElements<E>(count);
  auto s = [&](int32_t j) -> int64_t { return j < total ? static_cast<int64_t>(src[j]) : 0; };
  auto wrap = [](int64_t v) { return static_cast<E>(static_cast<std::make_unsigned_t<E>>(v)); };
  for (int32_t x = 0; x < n; ++x) {
    const int64_t a = s(x) + s(x + 4 * Ch), b = s(x + Ch) + s(x + 3 * Ch), c = s(x + 2 * Ch);
    outer[x] = wrap(W.outer[0] * a + W.outer[1] * b + W.outer[2] * c);
    inner[x] = wrap(W.inner[0] * a + W.inner[1] * b + W.inner[2] * c);
    centre[x] = wrap(W.centre[0] * a + W.centre[1] * b + W.centre[2] * c);
  }
}

// Sum of the five ring rows' elements x, modulo 2^(8 sizeof(E)) for signed
// E, exact (in 32 bits) for u16.
template <class E>
inline int64_t ownFiveRowSum(const E* r0, const E* r1, const E* r2, const E* r3, const E* r4, int32_t x) {
  const int64_t s = static_cast<int64_t>(r0[x]) + r1[x] + r2[x] + r3[x] + r4[x];
  if constexpr (std::is_signed_v<E>)
    return static_cast<E>(static_cast<std::make_unsigned_t<E>>(s));
  else
    return s;
}
