// The IDCT slot of the test-side MPEG-style decoders: the exact leg is the
// reference decoder's own C simple IDCT, supplied by the caller (pictures
// then equal the reference decoder's bit for bit); without it the decoders
// take the library's inverse DCT of transposed blocks (the measured leg: its
// rounding differs, so predicted pictures drift).
#pragma once

#include <cstdint>

namespace qxvconf::common {

// An inverse DCT of one 8x8 block of coefficients in natural (raster)
// order, in place, 16-bit results (the residual, or the intra samples
// before their clamp to 0..255).
using IdctFn = void (*)(int16_t* block);

struct IdctSlot {
  // The exact leg; null: the library's inverse DCT.
  IdctFn idct = nullptr;
};

}  // namespace qxvconf::common
