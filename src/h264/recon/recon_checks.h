// Argument checks shared by the 8-bit macroblock reconstruction exports:
// every pointer (the cursor, the pointer behind it, planes, level scales,
// modes) non-null, else -8; then the quantiser, compared as unsigned so
// that a negative one is refused with the same -11 as a too large one.
#pragma once

#include <cstdint>

#include "core/common.h"
#include "qxvmd.h"

inline constexpr uint32_t kH264LumaMaxQp = 51;
inline constexpr uint32_t kH264ChromaMaxQp = 39;

template <class... P>
QXV_INLINE bool ownAnyNull(const P*... p) {
  return ((p == nullptr) || ...);
}

// -8 for a null cursor, null pointer behind it or any null pointer of
// `others`; -11 for qp above maxQp; else 0.
template <class... P>
QXV_INLINE qxvStatus ownCheckRecon_H264(qxv16s* const* ppCoeff, uint32_t qp, uint32_t maxQp, const P*... others) {
  if (!ppCoeff || !*ppCoeff || ownAnyNull(others...)) return qxvStatusMissingPointer;
  if (qp > maxQp) return qxvStatusRangeViolation;
  return qxvStatusOk;
}
