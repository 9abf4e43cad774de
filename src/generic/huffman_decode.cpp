// One- and two-value Huffman decoding with a multi-level decode table.
#include "core/common.h"
#include "generic/bitstream.h"
#include "generic/huffman.h"

// Decodes one symbol per call from a bit stream, as a single value or a pair. Both functions copy
// the caller's cursor into a local reader, walk the table, give back surplus bits and store the
// cursor. The caller sees no movement until that store.
qxvStatus qxviDecodeHuffmanOne_1u32s(qxv32u** ppBitStream, qxv32s* pBitOffset, qxv32s* pDst,
                                     const qxv32u* pTable) {
  if (!ppBitStream || !pBitOffset || !pTable || !*ppBitStream || !pDst) return qxvStatusMissingPointer;
  ownWordReader r = ownWordReader::load(ppBitStream, pBitOffset);
  const uint32_t e = ownHuffmanWalk(r, pTable);
  const int32_t payload = ownHuffmanPayload(e);
  if (payload == kOwnHuffmanNoCode) {
    // No give-back: the cursor stays after every bit the lookups took.
    *pDst = kOwnHuffmanNoCode;
    r.store(ppBitStream, pBitOffset);
    return qxvStatusCodeNotInTable;
  }
  // A 3-bit code met by a 5-bit root lookup has excess 2, so two bits return to the stream.
  r.giveBack(static_cast<int>(e & 0xFFu));
  *pDst = payload;
  r.store(ppBitStream, pBitOffset);
  return qxvStatusOk;
}

qxvStatus qxviDecodeHuffmanPair_1u16s(qxv32u** ppBitStream, qxv32s* pBitOffset, const qxv32u* pTable,
                                      qxv8u* pFirst, qxv16s* pSecond) {
  if (!ppBitStream || !pBitOffset || !pTable || !pFirst || !pSecond || !*ppBitStream)
    return qxvStatusMissingPointer;
  ownWordReader r = ownWordReader::load(ppBitStream, pBitOffset);
  const uint32_t e = ownHuffmanWalk(r, pTable);
  // Both outputs stay unwritten as well.
  if (ownHuffmanPayload(e) == kOwnHuffmanNoCode) return qxvStatusCodeNotInTable;  // cursor untouched
  // Leaf 0xFFFE0302 gives back 2 bits and yields 3 and -2.
  r.giveBack(static_cast<int>(e & 0xFFu));
  *pFirst = static_cast<qxv8u>(e >> 8);
  *pSecond = static_cast<qxv16s>(static_cast<uint16_t>(e >> 16));
  r.store(ppBitStream, pBitOffset);
  return qxvStatusOk;
}
