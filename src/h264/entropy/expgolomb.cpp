// The exports; contract in expgolomb.h.
#include "h264/entropy/expgolomb.h"

#include <cstdint>

#include "core/common.h"
#include "generic/bitstream.h"

namespace {

// codeNum of the code at the cursor; false for a corrupt (too long) code.
QXV_INLINE bool ownExpGolombCodeNum(ownWordReader& r, uint32_t& codeNum) {
  if (r.takeBit()) {
    codeNum = 0;
    return true;
  }
  // The 31 bits after the first zero decide: a one among them ends the
  // zero run, none makes more than 31 leading zeros.
  const uint32_t window = r.peek(31);
  if (!window) return false;
  const int leadingZeros = __builtin_clz(window);  // 1 + the zeros in the 31-bit window
  r.skip(leadingZeros);                            // the cursor now stands after the code's one bit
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
