// The scalar model of AVS weighted prediction (weighted_pred.h), step by
// step in 16-bit unsigned and saturating arithmetic.
#pragma once

#include <cstdint>

#include "core/arith.h"

namespace ownavs {

inline uint8_t weightSample(uint8_t s, int32_t scale, int32_t offset) {
  uint16_t p = static_cast<uint16_t>(static_cast<uint32_t>(s) * static_cast<uint16_t>(scale));
  p = static_cast<uint16_t>(p + 16u);
  p = static_cast<uint16_t>(p >> 5);
  return ownClampU8(ownAddSat16(p, ownWrap16(offset)));
}

template <int W>
inline void weightPredictionModel(const uint8_t* src, int32_t ss, uint8_t* dst, int32_t ds, int32_t height,
                                  int32_t scale, int32_t offset) {
  for (int64_t y = 0; y < height; ++y)
    for (int x = 0; x < W; ++x) dst[y * ds + x] = weightSample(src[y * ss + x], scale, offset);
}

}  // namespace ownavs
