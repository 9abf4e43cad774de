// The 3x3 derivative column kernels' scalar walk (deriv3x3_32f.h); the
// values are the row masks of row3x3_32f_model.h with T, M, B for L, M, R.
#pragma once

#include "imgfilter/filter32f.h"
#include "imgfilter/row3x3_32f_model.h"

// The Deriv mask does not read the middle row.
template <class Mask>
inline constexpr bool kOwnReadsMiddle32f = !std::is_same_v<Mask, ownDeriv3x3Row32f>;

// Sets the row buffer from element count (> 0) up to the next multiple of
// four to +0.0.
QXV_INLINE void ownZeroPad32f(float* buf, int32_t count) {
  for (int32_t i = count; i & 3; ++i) buf[i] = 0.0f;
}

template <class Mask>
void ownColumn3x3Scalar32f(const float* src, float* buf, int32_t count, int32_t step) {
  if (count <= 0) return;
  const float* mid = ownRowPtr(src, step, kOwnReadsMiddle32f<Mask> ? 1 : 0);
  const float* bot = ownRowPtr(src, step, 2);
  for (int32_t i = 0; i < count; ++i) buf[i] = Mask::value(ownPos32f::Tail, ownLd32f(src + i), ownLd32f(mid + i), ownLd32f(bot + i));
  ownZeroPad32f(buf, count);
}
