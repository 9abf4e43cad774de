// Row kernels for channel moves, masked stores, pattern fills and copies
// that keep every fourth element. They make no checks.
#include <emmintrin.h>

#include <cstring>

#include "core/common.h"
#include "core/rowops.h"
#include "core/simd.h"

namespace {

QXV_INLINE void store16(uint8_t* d, __m128i v, bool aligned, bool stream) {
  if (stream)
    ownStream16(d, v);
  else if (aligned)
    ownStoreAligned16(d, v);
  else
    ownStore16(d, v);
}

// Pattern fill with period P. `buf` holds the pattern repeated; vectors are
// reloaded at the phase of the aligned destination. Rounds are 64 bytes for
// periods dividing 16 and 48 bytes for periods 3, 6 and 12.
template <int P>
void fillPattern(const uint8_t* buf, uint8_t* dst, uint32_t len, uint32_t stream) {
  constexpr int kRound = (16 % P == 0) ? 64 : 48;
  constexpr int kVectors = (16 % P == 0) ? 1 : 3;
  size_t n = len;
  size_t k = 0;  // bytes of the row written so far, from its start
  if (n >= 64 && (reinterpret_cast<uintptr_t>(dst) & 15)) {
    store16(dst, ownLoad16(buf), false, false);
    k = 16 - (reinterpret_cast<uintptr_t>(dst) & 15);
  }
  // Rounds only run on an aligned destination, that is for rows of 64 or more.
  if (n >= 64 && n - k >= static_cast<size_t>(kRound)) {
    const uint8_t* phase = buf + (k % P);
    __m128i v[kVectors];
    for (int i = 0; i < kVectors; ++i) v[i] = ownLoad16(phase + 16 * i);
    for (; n - k >= static_cast<size_t>(kRound); k += kRound)
      for (int r = 0; r < kRound / 16; ++r) store16(dst + k + 16 * r, v[r % kVectors], true, stream != 0);
    if (stream) _mm_sfence();
  }
  // The end of the row in whole pattern units, backwards from its last byte.
  const size_t firstUnit = (k / P) * P;
  for (size_t j = n; j >= firstUnit + P; j -= P) std::memcpy(dst + j - P, buf, P);
}

// Masked row of C = 1 or 3 channels: pixel i takes the C bytes at(i) where
// mask[i] is non-zero and keeps its own elsewhere. Sixteen pixels at a time:
// skipped when their masks are all clear, stored whole (16 C bytes from
// at(i)) when all are set, and otherwise blended (C = 1) or written pixel by
// pixel (C = 3); the rest pixel by pixel.
template <int C, class At>
QXV_INLINE void maskedRow(uint8_t* dst, uint32_t n, const uint8_t* mask, At at) {
  static_assert(C == 1 || C == 3);
  const __m128i zero = _mm_setzero_si128();
  uint32_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i m = _mm_cmpeq_epi8(ownLoad16(mask + i), zero);  // 0xFF where the mask is clear
    const int bits = _mm_movemask_epi8(m);
    if (bits == 0xFFFF) continue;
    uint8_t* d = dst + C * static_cast<size_t>(i);
    if constexpr (C == 1) {
      const __m128i v = ownLoad16(at(i));
      if (bits == 0)
        store16(d, v, false, false);
      else
        store16(d, _mm_or_si128(_mm_and_si128(m, ownLoad16(d)), _mm_andnot_si128(m, v)), false, false);
    } else {
      if (bits == 0) {
        std::memcpy(d, at(i), 48);
        continue;
      }
      for (int p = 0; p < 16; ++p)
        if (mask[i + p]) std::memcpy(d + 3 * p, at(i + p), 3);
    }
  }
  for (; i < n; ++i)
    if (mask[i]) std::memcpy(dst + C * static_cast<size_t>(i), at(i), C);
}

}  // namespace

void ownCopyRow_8u_C1C4(const uint8_t* src, uint8_t* dst, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) dst[4 * static_cast<size_t>(i)] = src[i];
}

void ownCopyRow_8u_C4C1(const uint8_t* src, uint8_t* dst, uint32_t n) {
  uint32_t i = 0;
  // Sixteen destination bytes from 64 source bytes: keep byte 0 of each group.
  const __m128i low = _mm_set1_epi32(0xFF);
  for (; i + 16 <= n; i += 16) {
    const uint8_t* s = src + 4 * static_cast<size_t>(i);
    __m128i a = _mm_and_si128(ownLoad16(s), low), b = _mm_and_si128(ownLoad16(s + 16), low);
    __m128i c = _mm_and_si128(ownLoad16(s + 32), low), d = _mm_and_si128(ownLoad16(s + 48), low);
    const __m128i ab = _mm_packs_epi32(a, b), cd = _mm_packs_epi32(c, d);
    store16(dst + i, _mm_packus_epi16(ab, cd), false, false);
  }
  for (; i < n; ++i) dst[i] = src[4 * static_cast<size_t>(i)];
}

void ownSetRowMasked_8u_C1(const uint8_t* pattern16, uint8_t* dst, uint32_t n, const uint8_t* mask) {
  maskedRow<1>(dst, n, mask, [pattern16](size_t) { return pattern16; });
}

void ownSetRowMasked_8u_C3(const uint8_t* pattern48, uint8_t* dst, uint32_t n, const uint8_t* mask) {
  maskedRow<3>(dst, n, mask, [pattern48](size_t) { return pattern48; });
}

void ownCopyRowMasked_8u_C1(const uint8_t* src, uint8_t* dst, uint32_t n, const uint8_t* mask) {
  maskedRow<1>(dst, n, mask, [src](size_t i) { return src + i; });
}

void ownCopyRowMasked_8u_C3(const uint8_t* src, uint8_t* dst, uint32_t n, const uint8_t* mask) {
  maskedRow<3>(dst, n, mask, [src](size_t i) { return src + 3 * i; });
}

void ownFillRowPat2(const uint8_t* b, uint8_t* d, uint32_t n, uint32_t s) { fillPattern<2>(b, d, n, s); }
void ownFillRowPat3(const uint8_t* b, uint8_t* d, uint32_t n, uint32_t s) { fillPattern<3>(b, d, n, s); }
void ownFillRowPat4(const uint8_t* b, uint8_t* d, uint32_t n, uint32_t s) { fillPattern<4>(b, d, n, s); }
void ownFillRowPat6(const uint8_t* b, uint8_t* d, uint32_t n, uint32_t s) { fillPattern<6>(b, d, n, s); }
void ownFillRowPat8(const uint8_t* b, uint8_t* d, uint32_t n, uint32_t s) { fillPattern<8>(b, d, n, s); }
void ownFillRowPat12(const uint8_t* b, uint8_t* d, uint32_t n, uint32_t s) { fillPattern<12>(b, d, n, s); }
void ownFillRowPat16(const uint8_t* b, uint8_t* d, uint32_t n, uint32_t s) { fillPattern<16>(b, d, n, s); }

void ownCopyRowKeep4th_8u(const uint8_t* src, uint8_t* dst, uint32_t n) {
  uint32_t i = 0;
  const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_or_si128(_mm_andnot_si128(keep, ownLoad16(src + i)), _mm_and_si128(keep, ownLoad16(dst + i)));
    store16(dst + i, v, false, false);
  }
  for (; i < n; ++i)
    if ((i & 3) != 3) dst[i] = src[i];
}

void ownCopyRowKeep4th_16u(const uint16_t* src, uint16_t* dst, uint32_t n) {
  uint32_t i = 0;
  const __m128i keep = _mm_set1_epi64x(static_cast<long long>(0xFFFF000000000000ull));
  for (; i + 8 <= n; i += 8) {
    const uint8_t* s = reinterpret_cast<const uint8_t*>(src + i);
    uint8_t* d = reinterpret_cast<uint8_t*>(dst + i);
    store16(d, _mm_or_si128(_mm_andnot_si128(keep, ownLoad16(s)), _mm_and_si128(keep, ownLoad16(d))), false, false);
  }
  for (; i < n; ++i)
    if ((i & 3) != 3) dst[i] = src[i];
}

void ownCopyRowKernel_8u(const uint8_t* src, uint8_t* dst, uint32_t len, uint32_t stream) {
  size_t n = len;
  if (n >= 64 && (reinterpret_cast<uintptr_t>(dst) & 15)) {
    store16(dst, ownLoad16(src), false, false);
    const size_t adv = 16 - (reinterpret_cast<uintptr_t>(dst) & 15);
    src += adv;
    dst += adv;
    n -= adv;
  }
  if (n >= 64) {
    for (; n >= 64; n -= 64, src += 64, dst += 64)
      for (int k = 0; k < 64; k += 16) store16(dst + k, ownLoad16(src + k), true, stream != 0);
    if (stream) _mm_sfence();
  }
  std::memcpy(dst, src, n);
}
