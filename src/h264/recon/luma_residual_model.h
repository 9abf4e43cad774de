// Scalar arithmetic of the caller-level-scale residual kernels (see
// luma_residual.h); their 8-point inverse butterfly is ownInv8LevelScale of
// transform_arith.h.
#pragma once

#include <cstdint>

#include "core/common.h"
#include "h264/entropy/transform_arith.h"

// 4x4 (and DC) dequantisation: wrap16(wrap16((c * s + round) >> shift) <<
// lshift); round is taken as a 16-bit value, the product and sum are exact
// in 32 bits.
QXV_INLINE int16_t ownDequantLevel4x4(int16_t c, int16_t s, int32_t round, int32_t shift, int32_t lshift) {
  const int32_t v = int32_t{c} * s + static_cast<int16_t>(round);
  const uint16_t d = static_cast<uint16_t>(ownWrap16(v >> shift));
  return ownWrap16(static_cast<uint32_t>(d) << lshift);
}

// 8x8 dequantisation: with a rounding term the shifted product, else the
// product shifted left, each cut to 16 bits.
QXV_INLINE int16_t ownDequantLevel8x8(int16_t c, int16_t s, int32_t round, int32_t shift, int32_t lshift) {
  if (round != 0) return ownWrap16((int32_t{c} * s + static_cast<int16_t>(round)) >> shift);
  const uint16_t d = static_cast<uint16_t>(ownWrap16(int32_t{c} * s));
  return ownWrap16(static_cast<uint32_t>(d) << lshift);
}
