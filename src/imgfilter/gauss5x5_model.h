// The scalar model of the 5x5 Gauss passes (see gauss5x5.h). The
// conversions round under the current rounding mode, as the kernels do.
#pragma once

#include <cmath>
#include <cstdint>

#include "imgfilter/gauss5x5.h"
#include "imgfilter/threemask5x5_model.h"

template <int Ch, class T, class E>
inline void ownGauss5x5RowModel(const T* src, E* outer, E* inner, E* centre, int32_t count) {
  ownThreeMaskRowModel<kOwnGauss5x5Masks, Ch>(src, outer, inner, centre, count);
}

// The rounded, scaled sum S of one output element.
inline uint8_t ownGauss5x5Scale8u(int64_t s) {
  const float p = static_cast<float>(s) * kOwnGauss571F;
  return ownClampU8(ownSat16(static_cast<int32_t>(std::nearbyintf(p))));
}
inline int16_t ownGauss5x5Scale16s(int64_t s) {
  const double p = static_cast<double>(s) * kOwnGauss571D;
  return ownSat16(static_cast<int32_t>(std::nearbyint(p)));
}

template <bool KeepAlpha, class E, class D>
inline void ownGauss5x5ColumnModel(const E* r0, const E* r1, const E* r2, const E* r3, const E* r4, D* dst,
                                   int32_t count) {
  for (int32_t x = 0; x < count; ++x) {
    if (KeepAlpha && x % 4 == 3) continue;
    const int64_t s = ownFiveRowSum(r0, r1, r2, r3, r4, x);
    if constexpr (sizeof(D) == 1)
      dst[x] = ownGauss5x5Scale8u(s);
    else
      dst[x] = ownGauss5x5Scale16s(s);
  }
}
