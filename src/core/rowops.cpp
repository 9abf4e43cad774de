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
// Small moves. memcpy of a constant size compiles to one load and store.

template <int N>
QXV_INLINE void move(uint8_t* d, const uint8_t* s) {
  std::memcpy(d, s, N);
}

// Below 16 bytes: 8, then 4, then the last one to three bytes backwards.
QXV_INLINE void copyTail(const uint8_t* s, uint8_t* d, size_t n) {
  if (n >= 8) { move<8>(d, s); s += 8; d += 8; n -= 8; }
  if (n >= 4) { move<4>(d, s); s += 4; d += 4; n -= 4; }
  while (n > 0) { --n; d[n] = s[n]; }
}

// 64, 32 and 16 bytes for the bits 6, 5 and 4 of n (n below 128); the
// destination is 16-aligned.
QXV_INLINE void copyMid(const uint8_t*& s, uint8_t*& d, size_t n) {
  for (int chunk = 64; chunk >= 16; chunk >>= 1) {
    if (n & static_cast<size_t>(chunk)) {
      for (int k = 0; k < chunk; k += 16) ownStoreAligned16(d + k, ownLoad16(s + k));
      s += chunk;
      d += chunk;
    }
  }
}

// Copies n bytes. With `mayStream` the streaming decision of a single row is
// made from the length left after aligning the destination.
void copyRow(const uint8_t* s, uint8_t* d, size_t n, bool mayStream) {
  if (n >= 16) {
    if (reinterpret_cast<uintptr_t>(d) & 1) { move<1>(d, s); s += 1; d += 1; n -= 1; }
    if (reinterpret_cast<uintptr_t>(d) & 2) { move<2>(d, s); s += 2; d += 2; n -= 2; }
    if (reinterpret_cast<uintptr_t>(d) & 4) { move<4>(d, s); s += 4; d += 4; n -= 4; }
    if (reinterpret_cast<uintptr_t>(d) & 8) { move<8>(d, s); s += 8; d += 8; n -= 8; }
    if (n >= 128 && mayStream && ownCopyRowStreams(n)) {
      for (; n >= 16; n -= 16, s += 16, d += 16) ownStream16(d, ownLoad16(s));
      _mm_sfence();
    } else {
      if (n >= 128) {
        // Aligned loads when the source lines up as well; same bytes either way.
        if (ownIsAligned16(s)) {
          for (; n >= 128; n -= 128, s += 128, d += 128)
            for (int k = 0; k < 128; k += 16)
              ownStoreAligned16(d + k, ownLoadAligned16(s + k));
        } else {
          for (; n >= 128; n -= 128, s += 128, d += 128)
            for (int k = 0; k < 128; k += 16) ownStoreAligned16(d + k, ownLoad16(s + k));
        }
      }
      copyMid(s, d, n);
      n &= 15;
    }
  }
  copyTail(s, d, n);
}

// Fill of fewer than 16 bytes with overlapping stores.
QXV_INLINE void fillSmall(uint8_t* d, size_t n, uint64_t v8) {
  if (n >= 8) {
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

// Under 64 bytes from a 16-aligned destination.
QXV_INLINE void fillUnder64(uint8_t* d, size_t n, __m128i v16, uint64_t v8) {
  for (; n >= 16; n -= 16, d += 16) ownStoreAligned16(d, v16);
  fillSmall(d, n, v8);
}

void fillRow(uint8_t value, uint8_t* d, size_t n) {
  const uint64_t v8 = 0x0101010101010101ull * value;
  if (n < 16) {
    fillSmall(d, n, v8);
    return;
  }
  const __m128i v16 = _mm_set1_epi8(static_cast<char>(value));
  if (const size_t mis = reinterpret_cast<uintptr_t>(d) & 15) {
    const size_t h = 16 - mis;
    if (h & 1) { d[0] = value; d += 1; }
    if (h & 2) { std::memcpy(d, &v8, 2); d += 2; }
    if (h & 4) { std::memcpy(d, &v8, 4); d += 4; }
    if (h & 8) { std::memcpy(d, &v8, 8); d += 8; }
    n -= h;
    if (n == 0) return;
  }
  if (n >= 64) {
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
  }
  fillUnder64(d, n, v16, v8);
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
