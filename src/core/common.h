// Internal conventions shared by every family of the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "qxvmd.h"

#define QXV_INLINE inline __attribute__((always_inline))
#define QXV_LIKELY(x) __builtin_expect(!!(x), 1)
#define QXV_UNLIKELY(x) __builtin_expect(!!(x), 0)

// Byte address of row `y` of a plane with a signed byte step.
template <class T>
QXV_INLINE T* ownRowPtr(T* base, int32_t stepBytes, int y) {
  using B = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  return reinterpret_cast<T*>(reinterpret_cast<B*>(base) +
                              static_cast<ptrdiff_t>(y) * stepBytes);
}

// Saturating narrowing helpers used by scalar models.
QXV_INLINE uint8_t ownClampU8(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }
QXV_INLINE int16_t ownSat16(int32_t v) {
  return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}
QXV_INLINE int16_t ownSat16(int64_t v) {
  return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}
// Two's-complement wrap to 16 bits (well defined for every input).
QXV_INLINE int16_t ownWrap16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
QXV_INLINE int32_t ownWrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
