// The scalar model of the 5x5 Laplace passes (see laplace5x5.h).
#pragma once

#include <cstdint>

#include "imgfilter/laplace5x5.h"
#include "imgfilter/threemask5x5_model.h"

template <int Ch, class T, class E>
inline void ownLaplace5x5RowModel(const T* src, E* outer, E* inner, E* centre, int32_t count) {
  ownThreeMaskRowModel<kOwnLaplace5x5Masks, Ch>(src, outer, inner, centre, count);
}

// D is the destination type: u8 clamps, i16 from i16 rows wraps, i16 from
// i32 rows saturates.
template <bool KeepAlpha, class E, class D>
inline void ownLaplace5x5ColumnModel(const E* r0, const E* r1, const E* r2, const E* r3, const E* r4, D* dst,
                                     int32_t count) {
  for (int32_t x = 0; x < count; ++x) {
    if (KeepAlpha && x % 4 == 3) continue;
    const int64_t s = ownFiveRowSum(r0, r1, r2, r3, r4, x);
    if constexpr (sizeof(D) == 1)
      dst[x] = ownClampU8(static_cast<int>(s));
    else if constexpr (sizeof(E) == 2)
      dst[x] = static_cast<int16_t>(s);
    else
      dst[x] = ownSat16(s);
  }
}
