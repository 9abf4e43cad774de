// The one scalar model of the DV dequantisers (see dv_quant.h).
#pragma once

#include <cstdint>

#include "core/arith.h"
#include "core/common.h"

// Arithmetic high half of the 32-bit product of two 16-bit values.
QXV_INLINE int16_t ownHi16(int16_t a, int16_t b) {
  return static_cast<int16_t>((static_cast<int32_t>(a) * b) >> 16);
}

QXV_INLINE int16_t ownQuantInvDV(int16_t x, int16_t t) { return ownMulWrap16(ownHi16(x, t), 4); }

QXV_INLINE int16_t ownQuantWeightInvDV(int16_t x, int16_t q, int16_t w) {
  return ownHi16(ownMulWrap16(x >> 3, q), w);
}

QXV_INLINE int16_t ownQuantWeightInvDV100(int16_t x, int16_t q, int16_t w) {
  return ownSat16((static_cast<int32_t>(ownMulWrap16(x >> 6, q)) * w) >> 5);
}

QXV_INLINE int16_t ownQuantDCDV100(int16_t x) { return static_cast<int16_t>(x >> 5); }
