// Word bit cursors over streams of native 32-bit words.
//
// The stream is a sequence of u32 words; bit 31 of a word is its first stream
// bit (on a little-endian machine each group of four stream bytes is stored
// in reversed byte order). Every variable-length reader of the library (H.264
// CAVLC and Exp-Golomb, the generic Huffman decoders, the MPEG-1/2 and AVS
// block readers) moves through a stream with ownWordReader, and every writer
// of word streams with ownWordWriter, so the cursor arithmetic lives here
// only.
//
// Readers work on a local copy of the caller's cursor (load), and store it
// back (store) when the call consumes bits; a call that must leave the
// caller's cursor as it was simply does not store.
#pragma once

#include <cstdint>

#include "core/common.h"

// Entry n is 2^n - 1 (n = 0..32). Every reader and writer takes its masks
// from here.
inline constexpr uint32_t qxvLowBitMasks[33] = {
    0x00000000u, 0x00000001u, 0x00000003u, 0x00000007u, 0x0000000Fu, 0x0000001Fu, 0x0000003Fu,
    0x0000007Fu, 0x000000FFu, 0x000001FFu, 0x000003FFu, 0x000007FFu, 0x00000FFFu, 0x00001FFFu,
    0x00003FFFu, 0x00007FFFu, 0x0000FFFFu, 0x0001FFFFu, 0x0003FFFFu, 0x0007FFFFu, 0x000FFFFFu,
    0x001FFFFFu, 0x003FFFFFu, 0x007FFFFFu, 0x00FFFFFFu, 0x01FFFFFFu, 0x03FFFFFFu, 0x07FFFFFFu,
    0x0FFFFFFFu, 0x1FFFFFFFu, 0x3FFFFFFFu, 0x7FFFFFFFu, 0xFFFFFFFFu};

// v >> s for s in 0..32, where a shift by 32 gives 0.
QXV_INLINE uint32_t ownShiftRight32(uint32_t v, int s) { return s >= 32 ? 0u : v >> s; }

// Read cursor: the current word and the number (31..0) of its next unread
// bit. The caller keeps the index in 0..31; nothing here checks it.
struct ownWordReader {
  uint32_t* word;
  int32_t bit;

  static QXV_INLINE ownWordReader load(uint32_t* const* ppWord, const int32_t* pBit) {
    return ownWordReader{*ppWord, *pBit};
  }
  QXV_INLINE void store(uint32_t** ppWord, int32_t* pBit) const {
    *ppWord = word;
    *pBit = bit;
  }

  // Takes n bits (0..32), first stream bit most significant. A read that
  // reaches or passes bit 0 of the current word loads the next word (also
  // when every bit of the value lies in the current one) and moves to it.
  QXV_INLINE uint32_t take(int n) {
    const int j = bit - n;
    if (j >= 0) {
      bit = j;
      return ownShiftRight32(word[0], j + 1) & qxvLowBitMasks[n];
    }
    const uint32_t v = ((word[0] << (-j - 1)) | ownShiftRight32(word[1], j + 33)) & qxvLowBitMasks[n];
    ++word;
    bit = j + 32;
    return v;
  }
  QXV_INLINE uint32_t takeBit() { return take(1); }

  // The next n bits (0..32) without moving; loads what take(n) loads.
  QXV_INLINE uint32_t peek(int n) const {
    ownWordReader r = *this;
    return r.take(n);
  }

  // Moves past n bits (0..32) without loading anything.
  QXV_INLINE void skip(int n) {
    bit -= n;
    if (bit < 0) {
      bit += 32;
      ++word;
    }
  }

  // Gives back e bits (0..32) of a fixed-width look-ahead.
  QXV_INLINE void giveBack(int e) {
    bit += e;
    if (bit > 31) {
      bit -= 32;
      --word;
    }
  }
};

// Write cursor: the current word and the number (32..1) of its free bits.
// Codes are ORed in below the used bits, so the free bits of the current word
// must be zero, and so must every word entered through an exact fit; a code
// that straddles two words assigns (does not OR) the next word.
struct ownWordWriter {
  uint32_t* word;
  int32_t free;

  static QXV_INLINE ownWordWriter load(uint32_t* const* ppWord, const int32_t* pFree) {
    return ownWordWriter{*ppWord, *pFree};
  }
  QXV_INLINE void store(uint32_t** ppWord, int32_t* pFree) const {
    *ppWord = word;
    *pFree = free;
  }

  // Writes the low n bits (1..32) of value.
  QXV_INLINE void put(uint32_t value, int n) {
    if (free > n) {
      word[0] |= (value & qxvLowBitMasks[n]) << (free - n);
      free -= n;
    } else if (free == n) {
      word[0] |= value & qxvLowBitMasks[n];
      ++word;
      free = 32;
    } else {
      const int rest = n - free;
      word[0] |= (value >> rest) & qxvLowBitMasks[free];
      ++word;
      word[0] = (value & qxvLowBitMasks[rest]) << (32 - rest);
      free = 32 - rest;
    }
  }
};
