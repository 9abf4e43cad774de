// MPEG-1/2 block decoders (scalar: one code at a time).
#include <cstdint>
#include <cstring>

#include "core/arith.h"
#include "generic/bitstream.h"
#include "generic/huffman.h"
#include "generic/mpeg12_blocks.h"
#include "qxvmd.h"

// Turns the run-level codes of one block into dequantised coefficients in a single pass. The intra
// and non-intra paths each clear the block and place the first coefficient in their own way, then
// share one loop for the rest. That loop gets the same bit reader and a small state holding the
// block, scan, matrix, scale and running parity. The reader works apart from the caller's cursor,
// so a path that has consumed bits must store it back before returning.
const int16_t FlatMatrix16[64] = {
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
};

namespace {

constexpr int kRunEndOfBlock = 254;
constexpr int kRunEscape = 255;
constexpr int kMaxDCSize = 32;

QXV_INLINE int64_t sign(int64_t v) { return (v > 0) - (v < 0); }

// One reconstructed coefficient.
template <bool Mpeg2, bool Intra>
QXV_INLINE int16_t reconstruct(int32_t level, int32_t QP, int16_t weight) {
  // Widening first keeps the product exact: a 16-bit level gives at most 65537 x 2^31 x 2^15,
  // about 2^62.
  const int64_t l = level;
  const int64_t num = Intra ? 2 * l : 2 * l + sign(l);
  // MPEG-1 intra with level 3, QP 2 and weight 16 gives 96 / 16 * 2 = 12, which is even and
  // becomes 11; -12 becomes -11 and 0 stays 0. The clamp comes last, so 4096 becomes 4095 and then
  // 2047.
  int64_t v = num * QP * weight / (Mpeg2 ? 32 : 16);
  if (!Mpeg2 && (v & 1) == 0) v -= sign(v);
  return static_cast<int16_t>(v < -2048 ? -2048 : (v > 2047 ? 2047 : v));
}

// The level field of a table entry.
template <bool Wide>
QXV_INLINE int32_t entryLevel(uint32_t e) {
  // The narrowing casts do the sign extension: a field of 0x00FF reads as -1 when narrow but 255
  // when wide.
  return Wide ? static_cast<int16_t>(static_cast<uint16_t>(e >> 16)) : static_cast<int8_t>(static_cast<uint8_t>(e >> 16));
}

template <bool Mpeg2>
QXV_INLINE void readEscape(ownWordReader& r, int32_t& run, int32_t& level) {
  if constexpr (Mpeg2) {
    const uint32_t v = r.take(18);
    run = static_cast<int32_t>(v >> 12);
    // Bit 11 carries weight -2048, so 0x801 gives 1 - 2048 = -2047.
    level = static_cast<int32_t>(v & 0x7FFu) - static_cast<int32_t>(v & 0x800u);
  } else {
    run = static_cast<int32_t>(r.take(6));
    const uint32_t b1 = r.take(8);
    // Seven zero low bits mean the level did not fit in one byte and another follows. With 0x80
    // then 0x7F the level is 127 - 256 = -129; with 0x00 then 200 it is 200.
    if (b1 & 0x7Fu) {
      level = static_cast<int8_t>(static_cast<uint8_t>(b1));
    } else {
      const int32_t b2 = static_cast<int32_t>(r.take(8));
      level = b1 == 0x80u ? b2 - 256 : b2;
    }
  }
}

// Reads one run-level code (escapes included) with `table`.
template <bool Mpeg2, bool WideLevel>
QXV_INLINE void readPair(ownWordReader& r, const uint32_t* table, int32_t& run, int32_t& level) {
  const uint32_t e = ownHuffmanWalk(r, table);
  // The low byte of the entry counts the bits taken beyond the code. They must go back before
  // readEscape, whose fields start right after the code.
  r.giveBack(static_cast<int>(e & 0xFFu));
  run = static_cast<int32_t>((e >> 8) & 0xFFu);
  level = entryLevel<WideLevel>(e);
  if (run == kRunEscape) readEscape<Mpeg2>(r, run, level);
}

// The differential of a DC of `size` (1..32) bits.
QXV_INLINE int64_t dcDifferential(ownWordReader& r, int size) {
  // A leading 1 bit marks a positive value. For size 3, 101 gives 5 and 010 gives 2 - 8 + 1 = -5.
  // Size 0 must not get here, as it would shift by -1.
  const uint32_t v = r.take(size);
  return (v >> (size - 1)) & 1u ? int64_t{v} : int64_t{v} - (int64_t{1} << size) + 1;
}

// pred << shift (a negative shift: arithmetic right shift), saturated.
QXV_INLINE int16_t shiftedDC(int16_t pred, int32_t shift) {
  // Both shift counts are capped to stay defined for any int32 shift. Right shifts stop at 15,
  // where a 16-bit value is already 0 or -1. For example, 300 with shift 3 gives 2400, stored as
  // 2047.
  int64_t v = pred;
  if (shift >= 0)
    v *= int64_t{1} << (shift < 20 ? shift : 20);  // any shift of 12 or more saturates a non-zero DC
  else
    v >>= (shift > -15 ? -shift : 15);
  return static_cast<int16_t>(v < -2048 ? -2048 : (v > 2047 ? 2047 : v));
}

// Bit 0 of odd is the parity of the values stored so far. It equals the parity of the block's sum
// only if the scan visits no position twice.
struct BlockState {
  int16_t* block;
  const int32_t* scan;
  const int16_t* matrix;
  int32_t QP;
  uint32_t odd = 0;

  template <bool Mpeg2, bool Intra>
  QXV_INLINE void store(int pos, int32_t level) {
    // The mask keeps the write inside the block whatever the scan entry holds. The matrix is
    // indexed by raster position, not by scan order.
    const int p = scan[pos] & 63;
    const int16_t v = reconstruct<Mpeg2, Intra>(level, QP, matrix[p]);
    block[p] = v;
    odd ^= static_cast<uint32_t>(v) & 1u;
  }
};

// Decodes AC codes from position `pos` to the end of block.
template <bool Mpeg2, bool Intra>
QXV_INLINE qxvStatus decodeRest(ownWordReader& r, const uint32_t* table, BlockState& s, int pos,
                                uint32_t** ppWord, int32_t* pBit, int32_t* pLastPos) {
  constexpr bool kWide = Mpeg2 && !Intra;
  for (;;) {
    int32_t run, level;
    readPair<Mpeg2, kWide>(r, table, run, level);
    // This test must precede the range check, which would otherwise treat 254 as an invalid run.
    if (run == kRunEndOfBlock) break;
    // pos is the last filled scan position, so from 0 a run of 2 skips 1 and 2 and lands on 3.
    pos += run + 1;
    if (pos > 63) {
      r.store(ppWord, pBit);
      return qxvStatusCodeNotInTable;
    }
    s.store<Mpeg2, Intra>(pos, level);
  }
  // Flipping bit 0 changes the value by one, which makes an even sum odd and cannot leave the
  // range -2048..2047.
  if (Mpeg2 && !s.odd) s.block[63] = static_cast<int16_t>(s.block[63] ^ 1);
  *pLastPos = Mpeg2 && !Intra && pos == 0 ? 1 : pos;
  r.store(ppWord, pBit);
  return qxvStatusOk;
}

template <bool Mpeg2>
qxvStatus decodeIntra(uint32_t** ppWord, int32_t* pBit, const uint32_t* dcTable, const uint32_t* acTable,
                      const int32_t* scan, int32_t QP, const int16_t* matrix, int16_t* pDCPred, int32_t dcShift,
                      int16_t* block, int32_t* pLastPos) {
  std::memset(block, 0, 64 * sizeof(int16_t));
  int32_t size;
  if constexpr (Mpeg2) {
    ownWordReader r = ownWordReader::load(ppWord, pBit);
    const uint32_t e = ownHuffmanWalk(r, dcTable);
    r.giveBack(static_cast<int>(e & 0xFFu));
    // The position must be written back here, because a second reader is loaded from the cursor
    // for the differential.
    r.store(ppWord, pBit);
    size = static_cast<int8_t>(static_cast<uint8_t>(e >> 8));
  } else {
    if (qxviDecodeHuffmanOne_1u32s(ppWord, pBit, &size, dcTable) != qxvStatusOk) return qxvStatusCodeNotInTable;
  }
  // Rejecting a bad size here leaves the predictor unchanged and protects the shifts in
  // dcDifferential.
  if (size < 0 || size > kMaxDCSize) return qxvStatusCodeNotInTable;
  ownWordReader r = ownWordReader::load(ppWord, pBit);
  const int64_t diff = size ? dcDifferential(r, size) : 0;
  BlockState s{block, scan, matrix, QP};
  if constexpr (Mpeg2) {
    // The predictor is updated before the AC codes are read, so it keeps the new value even if
    // they fail.
    const int16_t pred = ownWrap16(*pDCPred + diff);
    *pDCPred = pred;
    block[0] = shiftedDC(pred, dcShift);
    // Parity is taken from the shifted, saturated value, since that is what the block holds.
    s.odd = static_cast<uint32_t>(block[0]) & 1u;
  } else {
    // A predictor of 1024 and a differential of -5 give 984.
    const int16_t pred = ownWrap16(*pDCPred + 8 * diff);
    *pDCPred = pred;
    block[0] = pred;
  }
  return decodeRest<Mpeg2, true>(r, acTable, s, 0, ppWord, pBit, pLastPos);
}

template <bool Mpeg2>
qxvStatus decodeInter(uint32_t** ppWord, int32_t* pBit, const uint32_t* firstTable, const uint32_t* acTable,
                      const int32_t* scan, int32_t QP, const int16_t* matrix, int16_t* block, int32_t* pLastPos) {
  std::memset(block, 0, 64 * sizeof(int16_t));
  ownWordReader r = ownWordReader::load(ppWord, pBit);
  int32_t run, level;
  // A leading 1 is a two-bit code for run 0, level +1 or -1, with the second bit as sign. It
  // applies to the first coefficient only.
  if (r.peek(1)) {
    run = 0;
    level = (r.take(2) & 1u) ? -1 : 1;
  } else {
    readPair<Mpeg2, Mpeg2>(r, firstTable, run, level);
  }
  // This also catches end of block as the first code, so a non-intra block needs at least one
  // coefficient.
  if (run > 63) {
    r.store(ppWord, pBit);
    return qxvStatusCodeNotInTable;
  }
  BlockState s{block, scan, matrix, QP};
  // Nothing precedes this coefficient, so its position is the run itself, not run + 1.
  s.store<Mpeg2, false>(run, level);
  return decodeRest<Mpeg2, false>(r, acTable, s, run, ppWord, pBit, pLastPos);
}

}  // namespace

qxvStatus ownqxviDecodeBlockIntra_MPEG1(uint32_t** ppWord, int32_t* pBit, const uint32_t* pDCSizeTable,
                                        const uint32_t* pACTable, const int32_t* pScan, int32_t QP,
                                        const int16_t* pMatrix, int16_t* pDCPred, int16_t* pBlock,
                                        int32_t* pLastPos) {
  // The 0 fills the DC shift, which the MPEG-1 path does not read.
  return decodeIntra<false>(ppWord, pBit, pDCSizeTable, pACTable, pScan, QP, pMatrix, pDCPred, 0, pBlock, pLastPos);
}

qxvStatus ownqxviDecodeBlockIntra_MPEG2(uint32_t** ppWord, int32_t* pBit, const uint32_t* pDCSizeTable,
                                        const uint32_t* pACTable, const int32_t* pScan, int32_t QP,
                                        const int16_t* pMatrix, int16_t* pDCPred, int32_t dcShift,
                                        int16_t* pBlock, int32_t* pLastPos) {
  return decodeIntra<true>(ppWord, pBit, pDCSizeTable, pACTable, pScan, QP, pMatrix, pDCPred, dcShift, pBlock,
                           pLastPos);
}

qxvStatus ownqxviDecodeBlockInter_MPEG1(uint32_t** ppWord, int32_t* pBit, const uint32_t* pFirstTable,
                                        const uint32_t* pACTable, const int32_t* pScan, int32_t QP,
                                        const int16_t* pMatrix, int16_t* pBlock, int32_t* pLastPos) {
  return decodeInter<false>(ppWord, pBit, pFirstTable, pACTable, pScan, QP, pMatrix, pBlock, pLastPos);
}

qxvStatus ownqxviDecodeBlockInter_MPEG2(uint32_t** ppWord, int32_t* pBit, const uint32_t* pFirstTable,
                                        const uint32_t* pACTable, const int32_t* pScan, int32_t QP,
                                        const int16_t* pMatrix, int16_t* pBlock, int32_t* pLastPos) {
  return decodeInter<true>(ppWord, pBit, pFirstTable, pACTable, pScan, QP, pMatrix, pBlock, pLastPos);
}
