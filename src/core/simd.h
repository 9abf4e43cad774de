// Small 128-bit load and store helpers shared by the kernels.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "core/common.h"

QXV_INLINE __m128i ownLoad16(const void* s) { return _mm_loadu_si128(static_cast<const __m128i*>(s)); }
QXV_INLINE __m128i ownLoadAligned16(const void* s) { return _mm_load_si128(static_cast<const __m128i*>(s)); }
QXV_INLINE void ownStore16(void* d, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(d), v); }
QXV_INLINE void ownStoreAligned16(void* d, __m128i v) { _mm_store_si128(static_cast<__m128i*>(d), v); }
QXV_INLINE void ownStream16(void* d, __m128i v) { _mm_stream_si128(static_cast<__m128i*>(d), v); }
QXV_INLINE bool ownIsAligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }
