// DV block code decoding: the built-in AC code table, the combined scan
// table, the per-block decoding record and the first-pass block decoder.
//
// Bits are read from bytes in address order, most significant bit first. A
// block area starts with a 12-bit header (9-bit two's complement DC, the DCT
// mode bit, two class bits), then run/amplitude codes. Output blocks are 64
// i16 in raster order: element 0 = DC * 128 (area bytes 0-1 big-endian AND
// 0xFF80), AC coefficient = amplitude * 64 at raster scan[selector + pos].
// Only element 0 and the elements codes place are written.
#pragma once

#include <cstdint>

#include "core/common.h"

// One code table entry: whole code length in bits (sign included), scan
// position step (run + 1, 64 for end of block), level (amplitude * 64).
struct ownDVCodeEntry {
  uint8_t length;
  uint8_t step;
  int16_t level;
};
static_assert(sizeof(ownDVCodeEntry) == 4);

// Entries 0-479: by the next 9 bits. 480-511: windows beginning 1111 that
// need more bits (lengths only, never consulted). 512-1023: by the 9 bits
// after a leading 1111 (896-959 the zero runs, 960-1023 never consulted).
extern const ownDVCodeEntry ACCodeTable_DV[1024];
// ScanTable88_DV (zigzag, selector 0) then ScanTable248_DV (selector 64).
extern const uint8_t ScanTable_DV[128];

inline constexpr uint32_t kDVEndOfBlockStep = 64;

// Looks up the code at the top of a 16-bit window (zero-padded where fewer
// bits remain). Windows from 1111111 on are the 16-bit escape: run 0, level
// +-(window bits 8-1) * 64, sign from bit 0.
QXV_INLINE ownDVCodeEntry ownDVLookupCode(uint32_t w16) {
  const uint32_t w = w16 >> 7;
  if (QXV_LIKELY(w < 480)) return ACCodeTable_DV[w];
  if (w < 508) return ACCodeTable_DV[512 + ((w16 >> 3) & 0x1FF)];
  const int32_t amp = static_cast<int32_t>((w16 >> 1) & 0xFF) * 64;
  return {16, 1, static_cast<int16_t>((w16 & 1) ? -amp : amp)};
}

// The end-of-block code: a 9-bit window whose top four bits are 0110.
QXV_INLINE bool ownDVIsEndOfBlock(uint32_t w16) { return (w16 >> 12) == 0x6; }

// Per-block decoding record (24 bytes). Before the first pass: area = the
// block's area, dest = its 64 coefficients, bits = area length (112, 80 or
// 64), position = end position, flag = scan selector (0 or 64). After it:
//   finished with leftover bits: area = first leftover byte not in cache,
//     cache = the first `cached` leftover bits (right-aligned, at most 32),
//     bits = all leftover bits (cached + 8 * bytes at area), flag = 1 for
//     end of block else 0;
//   unfinished: area = the destination block, cache = the pending bits
//     (bits of them, fewer than 16), flag = still the selector;
//   either way position = scan position of the last coefficient written and
//   dest is free for a list link.
struct BlockDescriptor_DV {
  const uint8_t* area;
  int16_t* dest;
  uint32_t cache;
  uint8_t bits;
  uint8_t cached;
  uint8_t position;
  uint8_t flag;
};
static_assert(sizeof(BlockDescriptor_DV) == 24);

QXV_INLINE int16_t* ownDVTakerBlock(const BlockDescriptor_DV* r) {
  return reinterpret_cast<int16_t*>(const_cast<uint8_t*>(r->area));
}
QXV_INLINE BlockDescriptor_DV* ownDVNext(const BlockDescriptor_DV* r) {
  return reinterpret_cast<BlockDescriptor_DV*>(r->dest);
}
QXV_INLINE void ownDVSetNext(BlockDescriptor_DV* r, BlockDescriptor_DV* next) {
  r->dest = reinterpret_cast<int16_t*>(next);
}

// Stores a finished block's leftover bits: `have` unread bits left-aligned
// in acc, which end where the `bytes` whole bytes at p begin. At most 32 go
// into the cache (whole bytes are handed back to p as needed).
QXV_INLINE void ownDVStoreLeftover(BlockDescriptor_DV* rec, uint64_t acc, uint32_t have, const uint8_t* p,
                                   uint32_t bytes) {
  uint32_t cached = have;
  if (cached > 32) {
    const uint32_t back = (cached - 32 + 7) >> 3;
    cached -= 8 * back;
    p -= back;
  }
  rec->cache = cached ? static_cast<uint32_t>(acc >> (64 - cached)) : 0;
  rec->cached = static_cast<uint8_t>(cached);
  rec->bits = static_cast<uint8_t>(have + 8 * bytes);
  rec->area = p;
}

// First pass over one block's own area: -1 unfinished, 1 finished with
// leftover bits, 0 finished with none (record fields as above). Reads only
// the area's bytes, with at most two loads (8 bytes, then the rest).
int32_t ownqxviDecodeBlockVLC_DV(BlockDescriptor_DV* rec);
