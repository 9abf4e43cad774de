// The scalar model of the 5x5 Sobel passes (see sobel5x5.h).
#pragma once

#include <cstdint>

#include "imgfilter/sobel5x5.h"

// Evaluates the masks one output at a time, as plain weighted sums cut to 16 bits. The row model
// also fills the elements up to the next multiple of eight, counting samples past the source as 0,
// while the column model writes exactly count elements.
template <ownMask5 M, class T>
inline void ownSobel5x5RowModel(const T* src, int16_t* ring, int32_t count) {
  if (count <= 0) return;
  const int32_t total = count + 4, groups = (count + 7) & ~7;
  for (int32_t x = 0; x < groups; ++x) {
    int32_t s = 0;
    for (int k = 0; k < 5; ++k)
      if (x + k < total) s += ownMask5Weight<M>(k) * static_cast<int32_t>(src[x + k]);
    ring[x] = ownWrap16(s);
  }
}

template <ownMask5 M>
inline void ownFiveRowColumnModel(const int16_t* r0, const int16_t* r1, const int16_t* r2, const int16_t* r3,
                                  const int16_t* r4, int16_t* dst, int32_t count) {
  const int16_t* rows[5] = {r0, r1, r2, r3, r4};
  for (int32_t x = 0; x < count; ++x) {
    // Unsigned, so that negative weights and samples wrap modulo 2^32, which keeps the low 16 bits
    // correct.
    uint32_t s = 0;
    for (int k = 0; k < 5; ++k)
      if (ownMask5Weight<M>(k) != 0)
        s += static_cast<uint32_t>(ownMask5Weight<M>(k)) * static_cast<uint32_t>(static_cast<int32_t>(rows[k][x]));
    dst[x] = ownWrap16(s);
  }
}
