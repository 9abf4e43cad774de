// H.264 Exp-Golomb codes ue(v) and se(v) (H.264 9.1): leadingZeros zero
// bits, a one, and leadingZeros info bits; codeNum = 2^leadingZeros - 1 +
// info. The zero run is scanned eight bits at a time.
//
// Codes with more than 31 leading zeros are not H.264 syntax and do not fit
// one info read: the scan stops at the 32nd zero and the call returns
// qxvStatusCodeNotInTable with the cursor as it was. Up to the decision the
// scan looks at the cursor's current word and at most the next one.
#include <cstdint>

#include "core/common.h"
#include "generic/bitstream.h"

namespace {

constexpr int kMaxLeadingZeros = 31;

// codeNum of the code at the cursor; false for a corrupt (too long) code.
// The first bit, three groups of 8 and a last group of 7 cover the 32 bits
// that decide: the scan never takes the bit after a 32nd zero, so it looks at
// the cursor's current word and at most the next one.
QXV_INLINE bool ownExpGolombCodeNum(ownWordReader& r, uint32_t& codeNum) {
  if (r.takeBit()) {
    codeNum = 0;
    return true;
  }
  int leadingZeros = 1;
  int n = 8;
  uint32_t group;
  while ((group = r.take(n)) == 0) {
    leadingZeros += n;
    if (leadingZeros > kMaxLeadingZeros) return false;
    if (leadingZeros + n > kMaxLeadingZeros + 1) n = kMaxLeadingZeros + 1 - leadingZeros;  // the last group: 7 bits
  }
  const int zerosInGroup = __builtin_clz(group) - (32 - n);
  leadingZeros += zerosInGroup;
  r.giveBack(n - 1 - zerosInGroup);  // the cursor now stands after the code's one bit
  codeNum = (1u << leadingZeros) + r.take(leadingZeros) - 1u;
  return true;
}

QXV_INLINE uint32_t ownSignedCodeNum(uint32_t codeNum) {
  const uint32_t half = (codeNum >> 1) + (codeNum & 1);  // (codeNum + 1) >> 1 without overflow
  return (codeNum & 1) ? half : 0u - half;
}

template <class Dst>
qxvStatus ownDecodeExpGolomb(qxv32u** ppBitStream, qxv32s* pBitOffset, Dst* pDst, bool isSigned) {
  if (!ppBitStream || !pBitOffset || !pDst || !*ppBitStream) return qxvStatusMissingPointer;
  if (*pBitOffset & ~31) return qxvStatusInvalidArgument;
  ownWordReader r = ownWordReader::load(ppBitStream, pBitOffset);
  uint32_t codeNum;
  if (!ownExpGolombCodeNum(r, codeNum)) return qxvStatusCodeNotInTable;
  const uint32_t value = isSigned ? ownSignedCodeNum(codeNum) : codeNum;
  *pDst = static_cast<Dst>(value);  // the 16-bit form keeps the low 16 bits
  r.store(ppBitStream, pBitOffset);
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviDecodeExpGolombOne_H264_1u16s(qxv32u** ppBitStream, qxv32s* pBitOffset, qxv16s* pDst,
                                            qxv8u isSigned) {
  return ownDecodeExpGolomb(ppBitStream, pBitOffset, pDst, isSigned != 0);
}

qxvStatus qxviDecodeExpGolombOne_H264_1u32s(qxv32u** ppBitStream, qxv32s* pBitOffset, qxv32s* pDst,
                                            qxv32s isSigned) {
  return ownDecodeExpGolomb(ppBitStream, pBitOffset, pDst, isSigned != 0);
}
