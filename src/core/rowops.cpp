#include "core/rowops.h"

#include <cstring>

#include "core/common.h"
#include "core/cpu.h"
#include "core/simd.h"

namespace {

// {descriptor byte, size code}; size = (code >> 4) << (18 + (code & 15)).
// Largest sizes first, so the first match is the largest known cache.
constexpr uint8_t kCacheDescriptorSizeTable[][2] = {
    {0xEC, 0xC3},                                                        // 24 MiB
    {0xEB, 0x93},                                                        // 18 MiB
    {0x4D, 0x16},                                                        // 16 MiB
    {0xEA, 0x34}, {0x4C, 0x34},                                          // 12 MiB
    {0xE4, 0x15}, {0xDE, 0x15}, {0x4B, 0x15}, {0x47, 0x15},              // 8 MiB
    {0x4E, 0x33}, {0x4A, 0x33},                                          // 6 MiB
    {0xE3, 0x14}, {0xDD, 0x14}, {0xD8, 0x14}, {0x49, 0x14}, {0x29, 0x14}, {0x46, 0x14},  // 4 MiB
    {0x48, 0x32},                                                        // 3 MiB
    {0xE2, 0x13}, {0xDC, 0x13}, {0xD7, 0x13}, {0xD2, 0x13},
    {0x25, 0x13}, {0x7D, 0x13}, {0x85, 0x13}, {0x45, 0x13},              // 2 MiB
    {0xD6, 0x12}, {0xD1, 0x12}, {0x23, 0x12}, {0x87, 0x12},
    {0x7C, 0x12}, {0x78, 0x12}, {0x84, 0x12}, {0x44, 0x12},              // 1 MiB
    {0xD0, 0x11}, {0x22, 0x11}, {0x7B, 0x11}, {0x80, 0x11}, {0x86, 0x11},
    {0x3E, 0x11}, {0x7F, 0x11}, {0x83, 0x11}, {0x43, 0x11},              // 512 KiB
    {0x00, 0x00},
};
static_assert(sizeof kCacheDescriptorSizeTable / 2 == 44, "43 descriptors and the end mark");

constexpr uint64_t kCopyStreamGate = 0x20000;   // 128 KiB
constexpr uint64_t kFillStreamGate = 0x80000;   // 512 KiB


// ---------------------------------------------------------------------------
// Short rows and row ends. Rows of up to kShortRow bytes are far below every
// streaming gate and skip the alignment step: they are written as whole
// vectors from their start and from their end, which overlap in the middle
// (a byte may be written twice, always with its own value); never a byte
// before or after the row.

constexpr size_t kShortRow = 128;

template <int N>
QXV_INLINE void move(uint8_t* d, const uint8_t* s) {
  std::memcpy(d, s, N);
}

// 16K..32K bytes (K = 1, 2 or 4 vectors): K vectors from the start and K
// ending at the last byte.
template <int K>
QXV_INLINE void copyEnds(const uint8_t* s, uint8_t* d, size_t n) {
  for (int k = 0; k < K; ++k) {
    ownStore16(d + 16 * k, ownLoad16(s + 16 * k));
    ownStore16(d + n - 16 * (k + 1), ownLoad16(s + n - 16 * (k + 1)));
  }
}

// Any row of at most 128 bytes.
QXV_INLINE void copyShort(const uint8_t* s, uint8_t* d, size_t n) {
  if (n >= 16) {
    if (n <= 32)
      copyEnds<1>(s, d, n);
    else if (n <= 64)
      copyEnds<2>(s, d, n);
    else
      copyEnds<4>(s, d, n);
  } else if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, s, 8);
    std::memcpy(&b, s + n - 8, 8);
    std::memcpy(d, &a, 8);
    std::memcpy(d + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, s, 4);
    std::memcpy(&b, s + n - 4, 4);
    std::memcpy(d, &a, 4);
    std::memcpy(d + n - 4, &b, 4);
  } else {
    while (n > 0) { --n; d[n] = s[n]; }
  }
}

// Rows longer than kShortRow: the destination aligned to 16 first (one
// unaligned vector, then on from the next boundary); with `mayStream` the
// streaming decision of a single row is made from the length left after
// that alignment.
__attribute__((noinline)) void copyLongRow(const uint8_t* s, uint8_t* d, size_t n, bool mayStream) {
  if (const size_t head = (0 - reinterpret_cast<uintptr_t>(d)) & 15) {
    ownStore16(d, ownLoad16(s));
    s += head;
    d += head;
    n -= head;
  }
  if (mayStream && ownCopyRowStreams(n)) {
    for (; n >= 16; n -= 16, s += 16, d += 16) ownStream16(d, ownLoad16(s));
    _mm_sfence();
    return copyShort(s, d, n);
  }
  // Aligned loads when the source lines up as well; same bytes either way.
  const auto rounds = [&](auto alignedSrc) {
    for (; n >= 128; n -= 128, s += 128, d += 128)
      for (int k = 0; k < 128; k += 16) ownStoreAligned16(d + k, ownLoad16If<decltype(alignedSrc)::value>(s + k));
  };
  ownAlignedPath(ownIsAligned16(s), rounds);
  copyShort(s, d, n);
}

// Copies n bytes.
QXV_INLINE void copyRow(const uint8_t* s, uint8_t* d, size_t n, bool mayStream) {
  if (n <= kShortRow) return copyShort(s, d, n);
  copyLongRow(s, d, n, mayStream);
}

// K vectors of the fill value from the start and K ending at the last byte.
template <int K>
QXV_INLINE void fillEnds(uint8_t* d, size_t n, __m128i v) {
  for (int k = 0; k < K; ++k) {
    ownStore16(d + 16 * k, v);
    ownStore16(d + n - 16 * (k + 1), v);
  }
}

// Fill of a row of at most 128 bytes.
QXV_INLINE void fillShort(uint8_t* d, size_t n, __m128i v16, uint64_t v8) {
  if (n >= 16) {
    if (n <= 32)
      fillEnds<1>(d, n, v16);
    else if (n <= 64)
      fillEnds<2>(d, n, v16);
    else
      fillEnds<4>(d, n, v16);
  } else if (n >= 8) {
    std::memcpy(d, &v8, 8);
    std::memcpy(d + n - 8, &v8, 8);
  } else if (n >= 4) {
    const uint32_t v4 = static_cast<uint32_t>(v8);
    std::memcpy(d, &v4, 4);
    std::memcpy(d + n - 4, &v4, 4);
  } else {
    for (size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(v8);
  }
}

// Rows longer than kShortRow: one unaligned vector, then from the next
// 16-byte boundary the streaming decision on the length left, 64-byte rounds
// and the end as a short row.
__attribute__((noinline)) void fillLongRow(uint8_t* d, size_t n, __m128i v16, uint64_t v8) {
  if (const size_t head = (0 - reinterpret_cast<uintptr_t>(d)) & 15) {
    ownStore16(d, v16);
    d += head;
    n -= head;
  }
  if (ownFillRowStreams(n)) {
    for (; n >= 16; n -= 16, d += 16) ownStream16(d, v16);
    _mm_sfence();
  } else {
    for (; n >= 64; n -= 64, d += 64) {
      ownStoreAligned16(d, v16);
      ownStoreAligned16(d + 16, v16);
      ownStoreAligned16(d + 32, v16);
      ownStoreAligned16(d + 48, v16);
    }
  }
  fillShort(d, n, v16, v8);
}

QXV_INLINE void fillRow(uint8_t value, uint8_t* d, size_t n) {
  const uint64_t v8 = 0x0101010101010101ull * value;
  const __m128i v16 = _mm_set1_epi8(static_cast<char>(value));
  if (n <= kShortRow) return fillShort(d, n, v16, v8);
  fillLongRow(d, n, v16, v8);
}

// One row of the streaming region copy: bytes up to a 64-byte boundary of
// the destination, 64-byte rounds of streaming stores, then single bytes.
void streamRow(const uint8_t* s, uint8_t* d, uint64_t n) {
  while (n > 0 && (reinterpret_cast<uintptr_t>(d) & 63)) { *d++ = *s++; --n; }
  for (; n >= 64; n -= 64, s += 64, d += 64) {
    const __m128i a = ownLoad16(s), b = ownLoad16(s + 16), c = ownLoad16(s + 32), e = ownLoad16(s + 48);
    ownStream16(d, a);
    ownStream16(d + 16, b);
    ownStream16(d + 32, c);
    ownStream16(d + 48, e);
  }
  while (n > 0) { *d++ = *s++; --n; }
}

}  // namespace

// ---------------------------------------------------------------------------
// Streaming decision.

int64_t ownStreamingCacheSize(void) {
  if (!ownCpuIsTargetVendor()) return 0;
  uint8_t bytes[15];
  const int count = ownCpuCacheDescriptors(bytes);
  // The table runs from the largest size down, so the first entry that any
  // descriptor names is the largest cache. A zero byte names nothing.
  for (const auto& entry : kCacheDescriptorSizeTable) {
    if (entry[0] == 0) break;
    for (int i = 0; i < count; ++i)
      if (bytes[i] == entry[0]) return static_cast<int64_t>(entry[1] >> 4) << (18 + (entry[1] & 15));
  }
  return 0;
}

bool ownCopyRowStreams(uint64_t m) {
  if (m <= kCopyStreamGate) return false;
  const int64_t s = ownStreamingCacheSize();
  return s > 0 && m > static_cast<uint64_t>(s) / 2;
}

bool ownFillRowStreams(uint64_t m) {
  if (m <= kFillStreamGate) return false;
  const int64_t s = ownStreamingCacheSize();
  return s > 0 && m >= static_cast<uint64_t>(s);
}

bool ownCopyRegionStreams(uint64_t rowLength, uint64_t area) {
  if (rowLength < 64 || area <= kCopyStreamGate) return false;
  const int64_t s = ownStreamingCacheSize();
  return s > 0 && area > static_cast<uint64_t>(s) / 2;
}

// ---------------------------------------------------------------------------
// Bodies.

uint8_t* ownCopyRowBody_8u(const uint8_t* src, uint8_t* dst, uint32_t len) {
  copyRow(src, dst, len, true);
  return dst;
}

uint8_t* ownFillRowBody_8u(const uint8_t* pValue, uint8_t* dst, int32_t len) {
  fillRow(*pValue, dst, static_cast<uint32_t>(len));
  return dst;
}

uint8_t* ownFillRowByValue_8u(uint8_t value, uint8_t* dst, int32_t len) {
  const uint8_t local = value;
  return ownFillRowBody_8u(&local, dst, len);
}

uint8_t* ownZeroRowBody_8u(uint8_t* dst, int32_t len) {
  fillRow(0, dst, static_cast<uint32_t>(len));
  return dst;
}

void ownCopyRegionBody_8u(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                          int32_t width, int32_t height) {
  const int64_t area = static_cast<int64_t>(width) * static_cast<int64_t>(height);
  const bool merged = width == srcStep && width == dstStep;
  const uint64_t rowLength = merged ? static_cast<uint64_t>(area) : static_cast<uint64_t>(width);
  const int64_t rows = merged ? 1 : height;
  if (ownCopyRegionStreams(rowLength, static_cast<uint64_t>(area))) {
    for (int64_t r = 0; r < rows; ++r, src += srcStep, dst += dstStep) streamRow(src, dst, rowLength);
    _mm_sfence();
    return;
  }
  for (int64_t r = 0; r < rows; ++r, src += srcStep, dst += dstStep) copyRow(src, dst, rowLength, false);
}

// ---------------------------------------------------------------------------
// Checked entries.

qxvStatus ownCopyRow_8u(const uint8_t* src, uint8_t* dst, int32_t len) {
  if (!src || !dst) return qxvStatusMissingPointer;
  if (len < 1) return qxvStatusBadDimensions;
  ownCopyRowBody_8u(src, dst, static_cast<uint32_t>(len));
  return qxvStatusOk;
}

qxvStatus ownCopyRow_16u(const uint16_t* src, uint16_t* dst, int32_t count) {
  if (!src || !dst) return qxvStatusMissingPointer;
  if (count < 1) return qxvStatusBadDimensions;
  ownCopyRowBody_8u(reinterpret_cast<const uint8_t*>(src), reinterpret_cast<uint8_t*>(dst),
                    static_cast<uint32_t>(count) * 2u);
  return qxvStatusOk;
}

qxvStatus ownFillRow_8u(uint8_t value, uint8_t* dst, int32_t len) {
  if (!dst) return qxvStatusMissingPointer;
  if (len < 1) return qxvStatusBadDimensions;
  ownFillRowByValue_8u(value, dst, len);
  return qxvStatusOk;
}

qxvStatus ownZeroRow_8u(uint8_t* dst, int32_t len) {
  if (!dst) return qxvStatusMissingPointer;
  if (len < 1) return qxvStatusBadDimensions;
  ownZeroRowBody_8u(dst, len);
  return qxvStatusOk;
}

qxvStatus ownCopyRegion_8u_C1R(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                               qxvRegionSize size) {
  if (!src || !dst) return qxvStatusMissingPointer;
  if (size.width < 1 || size.height < 1) return qxvStatusBadDimensions;
  ownCopyRegionBody_8u(src, srcStep, dst, dstStep, size.width, size.height);
  return qxvStatusOk;
}

// ---------------------------------------------------------------------------
// Fill kernel of the region fill.

void ownFillRowKernel_8u(const uint8_t* pattern, uint8_t* dst, uint32_t len, uint32_t stream) {
  const __m128i v = ownLoad16(pattern);
  size_t n = len;
  if (n >= 64 && !ownIsAligned16(dst)) {
    ownStore16(dst, v);
    const size_t adv = 16 - (reinterpret_cast<uintptr_t>(dst) & 15);
    dst += adv;
    n -= adv;
  }
  if (n >= 64) {
    if (stream) {
      for (; n >= 64; n -= 64, dst += 64) {
        ownStream16(dst, v);
        ownStream16(dst + 16, v);
        ownStream16(dst + 32, v);
        ownStream16(dst + 48, v);
      }
      _mm_sfence();
    } else {
      for (; n >= 64; n -= 64, dst += 64) {
        ownStoreAligned16(dst, v);
        ownStoreAligned16(dst + 16, v);
        ownStoreAligned16(dst + 32, v);
        ownStoreAligned16(dst + 48, v);
      }
    }
  }
  const size_t rest = n;
  if (rest >= 16) { ownStore16(dst, v); dst += 16; n -= 16; }
  if (rest > 32) { ownStore16(dst, v); dst += 16; n -= 16; }
  if (rest > 48) { ownStore16(dst, v); dst += 16; n -= 16; }
  for (size_t i = 0; i < n; ++i) dst[i] = pattern[0];
}
