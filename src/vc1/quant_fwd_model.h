// The scalar model of VC-1 forward quantisation (contract in quant_fwd.h).
#pragma once

#include <cstdint>

#include "core/common.h"
#include "vc1/quant_fwd.h"

// The step and its multiplier row from a kernel's k.
template <bool kNonuniform>
QXV_INLINE int32_t ownQuantFwdStep(int32_t k) {
  return kNonuniform ? k : k + 2;
}

// One value: dead zone (non-uniform), then the division of variant kV with
// multiplier word m and shift s.
template <bool kNonuniform, int kV>
QXV_INLINE int16_t ownQuantFwdValue(int16_t x, int16_t h, int16_t m, int s) {
  int16_t xp = x;
  if (kNonuniform) xp = x > 0 ? static_cast<int16_t>(x - h) : x < 0 ? static_cast<int16_t>(x + h) : int16_t{0};
  const int32_t neg = xp < 0;
  if constexpr (kV == 2) return static_cast<int16_t>(ownAddSat16(xp, neg ? m : 0) >> s);
  int32_t p = (int32_t(xp) * m) >> 16;
  if (kV == 1) p = ownAddSat16(p, xp);
  return ownAddSat16(p >> s, neg);
}

template <int kW, int kH, bool kNonuniform, bool kIntra, int kV>
void ownQuantFwdModel(int16_t* pSrcDst, int32_t srcDstStep, int32_t k) {
  const int32_t dq = ownQuantFwdStep<kNonuniform>(k);
  const ownQuantMultiplier row = QuantMultipliers_VC1[dq - 2];
  const int16_t h = kNonuniform ? static_cast<int16_t>(dq >> 1) : int16_t{0};
  const int16_t dc = pSrcDst[0];
  for (int i = 0; i < kH; ++i) {
    int16_t* r = ownRowPtr(pSrcDst, srcDstStep, i);
    for (int j = 0; j < kW; ++j) r[j] = ownQuantFwdValue<kNonuniform, kV>(r[j], h, row.multiplier, row.shift);
  }
  if (kIntra) pSrcDst[0] = dc;
}
