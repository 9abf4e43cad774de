// The scalar model of the 5x5 high-pass centre-row kernels (see hipass5x5.h).
#pragma once

#include <cstdint>

#include "imgfilter/hipass5x5.h"

// Sums the five taps exactly in 64 bits per element, then wraps where the kernel lanes would. With
// KeepAlpha, skipped elements are never written.
template <int Ch, bool KeepAlpha, class T, class E>
inline void ownHipass5x5RowModel(const T* centre, const E* buf, T* dst, int32_t count) {
  for (int32_t x = 0; x < count; ++x) {
    if (KeepAlpha && x % 4 == 3) continue;
    int64_t s = 0;
    for (int k = 0; k < 5; ++k) s += buf[x + k * Ch];
    const int64_t c = centre[x];
    if constexpr (sizeof(T) == 1) {
      // Only the sum is cut to 16 bits; the difference stays signed, so the test below can see it
      // fall under 0.
      const int64_t d = 25 * c - static_cast<uint16_t>(s);
      dst[x] = ownClampU8(d < 0 ? 0 : static_cast<int>(d));
    } else {
      dst[x] = ownSat16(ownWrap32(25 * c - s));
    }
  }
}
