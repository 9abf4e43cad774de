// Multi-level Huffman decode tables: the format that the table builder
// writes and every variable-length reader walks (generic Huffman decoders,
// H.264 CAVLC with the caller's tables, MPEG-1/2 blocks).
//
// A table is one block of u32 words. Word 0 holds the root width w; words
// 1 .. 2^w are the root entries, indexed by the next w stream bits. Sub-tables
// follow, each a header word with its width and 2^width entries; a sub-table
// is named by the word index of its header from the start of the block.
// An entry is
//   a leaf  (bit 7 clear): (payload << 8) | excess, where excess is the
//           number of bits of this lookup beyond the end of the code;
//   a link  (bit 7 set):   (header index << 8) | 0x80;
//   empty:  0x00F0F101, a leaf with payload 0xF0F1 that matches no code.
#pragma once

#include <cstdint>

#include "core/common.h"
#include "generic/bitstream.h"

inline constexpr uint32_t kOwnHuffmanEmptyEntry = 0x00F0F101u;
inline constexpr int32_t kOwnHuffmanNoCode = 0xF0F1;
inline constexpr uint32_t kOwnHuffmanLinkBit = 0x80u;
// Widths a table may have, and the highest header index a link can name
// (the payload field is a signed 24-bit value).
inline constexpr int kOwnHuffmanMaxWidth = 30;
inline constexpr int64_t kOwnHuffmanMaxLinkIndex = (int64_t{1} << 23) - 1;

// The payload of an entry (arithmetic shift: a signed 24-bit value).
QXV_INLINE int32_t ownHuffmanPayload(uint32_t entry) { return static_cast<int32_t>(entry) >> 8; }

// Walks the table from the root: takes the root width in bits, follows links
// (taking each sub-table's width), and returns the leaf reached. The bits of
// the last lookup beyond the code (the leaf's low byte) are not given back;
// the caller does that, or not, as its contract says. Each lookup is one
// read of at most 30 bits, which looks at the cursor's current word and at
// most the next one: a walk, failing or not, loads nothing past the word
// after the one in which its last lookup starts.
QXV_INLINE uint32_t ownHuffmanWalk(ownWordReader& r, const uint32_t* table) {
  uint32_t e = table[1 + r.take(static_cast<int>(table[0]))];
  while (e & kOwnHuffmanLinkBit) {
    const int32_t t = ownHuffmanPayload(e);
    e = table[t + 1 + r.take(static_cast<int>(table[t]))];
  }
  return e;
}

// Walks the table and gives back the excess of the leaf: on success the
// cursor stands just after the code. Returns the payload; kOwnHuffmanNoCode
// when the bits match no code (the cursor is then somewhere past the look-up
// and the caller restores it).
QXV_INLINE int32_t ownHuffmanDecode(ownWordReader& r, const uint32_t* table) {
  const uint32_t e = ownHuffmanWalk(r, table);
  r.giveBack(static_cast<int>(e & 0xFFu));
  return ownHuffmanPayload(e);
}
