// Internal conventions shared by every family of the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "qxvmd.h"

#define QXV_INLINE inline __attribute__((always_inline))
// On an export: every call it makes is inlined where the definition is
// visible, which in the link-time optimised shared library includes kernels
// defined in other files.
#define QXV_FLATTEN __attribute__((flatten))
#define QXV_LIKELY(x) __builtin_expect(!!(x), 1)
#define QXV_UNLIKELY(x) __builtin_expect(!!(x), 0)

// Byte address of row `y` of a plane with a signed byte step.
template <class T>
QXV_INLINE T* ownRowPtr(T* base, int32_t stepBytes, int y) {
  using B = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  return reinterpret_cast<T*>(reinterpret_cast<B*>(base) +
                              static_cast<ptrdiff_t>(y) * stepBytes);
}

// Wrap-around and saturating arithmetic for every family.
#include "core/arith.h"
