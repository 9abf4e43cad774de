// Byte bit cursors of the MPEG-4, H.263 and H.261 bit-level functions.
//
// A cursor is the caller's byte pointer and a bit position 0..7: the number
// of bits of the current byte already used, counted from its most
// significant bit. Bits run from bit 7 to bit 0 of each byte and bytes in
// increasing address order; a field is read most significant bit first.
//
// ownByteReader reads forward. Each look-ahead loads the four bytes from the
// byte holding the next bit, so no read reaches more than 3 bytes past that
// byte; a look-ahead takes at most 25 bits. ownByteBackReader reads the bits
// that end at a given bit, towards lower addresses, loading the byte holding
// that bit and the 3 bytes before it. Both work on a local copy; a caller
// that must leave the cursor unmoved simply does not store.
//
// ownByteWriter keeps the top *pBitPos bits of the current byte, replaces
// the rest with code bits, writes each following byte that receives code
// bits whole and zeroes the bits after the last code bit; it writes no byte
// that receives no code bit and checks no buffer space.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/common.h"

// The one bit-position check: positions outside 0..7 are rejected (-193).
QXV_INLINE bool ownBadBitPos(int32_t pos) { return static_cast<uint32_t>(pos) > 7u; }

QXV_INLINE uint32_t ownLoadBE32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return __builtin_bswap32(v);
}

struct ownByteReader {
  const uint8_t* p;
  int32_t pos;

  static QXV_INLINE ownByteReader load(uint8_t* const* ppStream, const int32_t* pBitPos) {
    return ownByteReader{*ppStream, *pBitPos};
  }
  QXV_INLINE void store(uint8_t** ppStream, int32_t* pBitPos) const {
    // The stream pointer came from the caller as non-const.
    *ppStream = const_cast<uint8_t*>(p);
    *pBitPos = pos;
  }
  // The next n bits (1..25) without moving; reads p[0..3].
  QXV_INLINE uint32_t peek(int n) const { return (ownLoadBE32(p) << pos) >> (32 - n); }
  QXV_INLINE void skip(int n) {
    pos += n;
    p += pos >> 3;
    pos &= 7;
  }
  QXV_INLINE uint32_t take(int n) {
    const uint32_t v = peek(n);
    skip(n);
    return v;
  }
  // Bits consumed since `from` (a copy of this reader taken earlier).
  QXV_INLINE int64_t since(const ownByteReader& from) const {
    return (p - from.p) * 8 + (pos - from.pos);
  }
};

// Backward reader: (p, pos) addresses one bit, bit (7 - pos) of *p.
struct ownByteBackReader {
  const uint8_t* p;
  int32_t pos;

  // The n bits (1..25) that end at the addressed bit, earliest most
  // significant; reads p[-3..0].
  QXV_INLINE uint32_t peekEnding(int n) const {
    const uint32_t w = ownLoadBE32(p - 3) >> (7 - pos);
    return n >= 32 ? w : (w & ((1u << n) - 1u));
  }
  // Steps back over n bits: the bit n places earlier becomes the addressed one.
  QXV_INLINE void back(int n) {
    const int32_t b = pos - n;  // may be negative
    const int32_t bytes = (b >= 0) ? 0 : ((-b + 7) >> 3);
    p -= bytes;
    pos = b + 8 * bytes;
  }
};

struct ownByteWriter {
  uint8_t* p;
  uint64_t acc;  // pending bits, right-aligned
  int32_t count;  // pending bit count (0..63 before each put)
  bool wrote;

  static QXV_INLINE ownByteWriter load(uint8_t* const* ppStream, const int32_t* pBitPos) {
    uint8_t* p = *ppStream;
    const int32_t pos = *pBitPos;
    return ownByteWriter{p, pos ? static_cast<uint64_t>(*p >> (8 - pos)) : 0u, pos, false};
  }
  // Appends the low n bits (0..32) of v.
  QXV_INLINE void put(uint32_t v, int n) {
    if (n == 0) return;
    wrote = true;
    acc = (acc << n) | (static_cast<uint64_t>(v) & ((uint64_t{1} << n) - 1u));
    count += n;
    while (count >= 8) {
      count -= 8;
      *p++ = static_cast<uint8_t>(acc >> count);
    }
  }
  // Writes the last partial byte and stores the cursor past the last bit.
  QXV_INLINE void finish(uint8_t** ppStream, int32_t* pBitPos) {
    if (wrote && count > 0) *p = static_cast<uint8_t>(acc << (8 - count));
    *ppStream = p;
    *pBitPos = count;
  }
};
