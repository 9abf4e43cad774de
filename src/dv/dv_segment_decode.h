// DV and DV100 segment decoding: five macroblocks of a 400-byte segment
// into 30 (DV) or 40 (DV100) coefficient blocks and information words.
//
// The segment is read in place, never past its 400 bytes (a prefetch hint
// 400 bytes after each area is no access). Blocks: 64 i16 each, block
// k = blocksPerMacroblock * m + b at element 64 * k; only element 0 and the
// coefficients codes place are written (the caller clears them). Info word
// k: (second area byte AND 0x70) | QNO << 16, then bit 0 = end-of-block flag
// and bits 8-15 = last scan position; an unfinished block keeps bit 0 clear.
// Damaged data is no error. The three passes: each block from its own area;
// then within each macroblock the unfinished blocks take the leftover bits of
// its finished blocks (block order, pending bits first); then the same across
// the segment (macroblock order). State lives in 24-byte records on the stack.
#pragma once

#include <cstdint>

#include "dv/dv_block_vlc.h"

// Layout of one segment form: blocks per macroblock, area offsets inside a
// macroblock (bytes), area lengths (bits), whether the mode bit selects the
// 2-4-8 scan.
struct ownDVLayout {
  uint32_t blocks;
  uint8_t offset[8];
  uint8_t bits[8];
  bool modeScan;
};
extern const ownDVLayout SegmentLayout_DV;
extern const ownDVLayout SegmentLayout_DV100;

// Continuation pass over a taker list and a donor list (both non-empty,
// linked through dest): -1 donors used up (*takers = first block still
// unfinished), 1 every taker finished and *donors (the donor in use) has
// bits left, 0 every taker finished and *donors has none.
int32_t ownqxviDecodeOverflowBits_DV(BlockDescriptor_DV** takers, BlockDescriptor_DV** donors);

// The whole decode of one segment: two- and three-pass (onePass 0) or each
// block from its own area only up to endPosition (0-64). Pointers non-null.
void ownqxviDecodeSegment_DV(const uint8_t* segment, int16_t* blocks, uint32_t* info, const ownDVLayout& layout,
                             uint32_t endPosition, bool onePass);

// The one-pass end position: the low 8 bits, limited to 64.
constexpr uint32_t ownDVOnePassEnd(int32_t arg) {
  const uint32_t e = static_cast<uint32_t>(arg) & 0xFF;
  return e > 64 ? 64 : e;
}
