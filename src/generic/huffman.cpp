// Building and freeing multi-level Huffman decode tables from code lists.
//
// Code list (i32 words): word 0 unused; word 1 the number of levels L; words
// 2 .. L+1 the lookup widths of levels 1 .. L; then, for code lengths 1, 2,
// 3, ... in turn, a count n followed by n records (a negative count ends the
// list). A one-value record is (code, value), a run-level record (code, run,
// level); the code holds its bits right-aligned, first stream bit at bit
// length-1.
#include <cstdint>

#include "core/alloc.h"
#include "core/common.h"
#include "generic/bitstream.h"
#include "generic/huffman.h"

namespace {

struct ownCodeEntry {
  uint32_t code;
  int32_t length;
};
static_assert(sizeof(ownCodeEntry) == 8, "scratch entries are 8 bytes per code");

// The first `prefixBits` (< length <= 32) bits of a code.
QXV_INLINE uint32_t ownCodePrefix(uint32_t code, int length, int prefixBits) {
  return (code >> (length - prefixBits)) & qxvLowBitMasks[prefixBits];
}

// Walks the length groups of a list: f(length, record) for every record.
template <int RecordWords, class F>
void ownForEachRecord(const int32_t* groups, F f) {
  const int32_t* p = groups;
  for (int64_t length = 1;; ++length) {
    const int32_t n = *p++;
    if (n < 0) return;
    for (int32_t i = 0; i < n; ++i, p += RecordWords) f(length, p);
  }
}

template <bool RunLevel>
uint32_t ownLeafValue(const int32_t* record, int excess) {
  if constexpr (RunLevel)
    return (static_cast<uint32_t>(record[2]) << 16) | ((static_cast<uint32_t>(record[1]) & 0xFFu) << 8) |
           static_cast<uint32_t>(excess);
  else
    return (static_cast<uint32_t>(record[1]) << 8) | static_cast<uint32_t>(excess);
}

template <bool RunLevel>
qxvStatus ownHuffmanTableInitAlloc(const int32_t* pList, uint32_t** ppTable) {
  constexpr int kRecordWords = RunLevel ? 3 : 2;
  if (!pList || !ppTable) return qxvStatusMissingPointer;

  // Levels and widths. A table needs at least one level, and widths the
  // format can hold; a width of 31 or more could not be allocated anyway.
  const int32_t levels = pList[1];
  if (levels < 1) return qxvStatusAllocationFailed;
  const int32_t* widths = pList + 2;
  int64_t widthSum = 0;
  for (int32_t k = 0; k < levels; ++k) {
    if (widths[k] < 1 || widths[k] > kOwnHuffmanMaxWidth) return qxvStatusAllocationFailed;
    widthSum += widths[k];
  }
  const int32_t* groups = widths + levels;
  // Codes longer than 32 bits cannot be held in a record, and codes longer
  // than all lookups together cannot be placed: both are left out.
  const int64_t maxLength = widthSum < 32 ? widthSum : 32;

  int64_t codes = 0;
  ownForEachRecord<kRecordWords>(groups, [&](int64_t, const int32_t*) { ++codes; });
  const int64_t scratchBytes = codes * static_cast<int64_t>(sizeof(ownCodeEntry));
  if (scratchBytes > INT32_MAX) return qxvStatusAllocationFailed;
  auto* scratch = static_cast<ownCodeEntry*>(ownAllocBuffer8u(static_cast<int32_t>(scratchBytes)));
  if (!scratch) return qxvStatusAllocationFailed;

  // Size pass: the root, plus one sub-table for every distinct prefix under
  // which a code continues below a level. Sub-tables are counted in the
  // order the insertion pass creates them, so the header index of each is
  // known here and must be one a link can name.
  int64_t size = 1 + (int64_t{1} << widths[0]);
  int64_t placed = 0;
  bool fits = true;
  ownForEachRecord<kRecordWords>(groups, [&](int64_t length64, const int32_t* record) {
    if (!fits || length64 > maxLength) return;
    const int length = static_cast<int>(length64);
    const uint32_t code = static_cast<uint32_t>(record[0]);
    int c = 0;
    for (int32_t k = 0; k + 1 < levels; ++k) {
      c += widths[k];
      if (c >= length) break;
      const uint32_t prefix = ownCodePrefix(code, length, c);
      bool shared = false;
      for (int64_t j = 0; j < placed && !shared; ++j)
        shared = scratch[j].length > c && ownCodePrefix(scratch[j].code, scratch[j].length, c) == prefix;
      if (!shared) {
        if (size > kOwnHuffmanMaxLinkIndex) {
          fits = false;
          return;
        }
        size += 1 + (int64_t{1} << widths[k + 1]);
      }
    }
    scratch[placed++] = ownCodeEntry{code, length};
  });
  ownFreeBuffer(scratch);
  const int64_t tableBytes = size * 4;
  if (!fits || tableBytes > INT32_MAX) return qxvStatusAllocationFailed;

  auto* table = static_cast<uint32_t*>(ownAllocBuffer8u(static_cast<int32_t>(tableBytes)));
  if (!table) return qxvStatusAllocationFailed;
  *ppTable = table;
  for (int64_t i = 0; i < size; ++i) table[i] = kOwnHuffmanEmptyEntry;
  table[0] = static_cast<uint32_t>(widths[0]);

  // Insertion pass, codes in the same order.
  int64_t next = 1 + (int64_t{1} << widths[0]);
  ownForEachRecord<kRecordWords>(groups, [&](int64_t length64, const int32_t* record) {
    if (length64 > maxLength) return;
    const int length = static_cast<int>(length64);
    const uint32_t code = static_cast<uint32_t>(record[0]);
    int64_t t = 0;
    int c = 0;
    for (int32_t k = 0; k < levels; ++k) {
      const int w = widths[k];
      c += w;
      if (c >= length) {
        const int excess = c - length;
        const int64_t first = t + 1 + (static_cast<int64_t>(code & qxvLowBitMasks[w - excess]) << excess);
        const uint32_t leaf = ownLeafValue<RunLevel>(record, excess);
        for (int64_t s = 0; s < (int64_t{1} << excess); ++s) table[first + s] = leaf;
        return;
      }
      const int64_t slot = t + 1 + ((code >> (length - c)) & qxvLowBitMasks[w]);
      const uint32_t e = table[slot];
      if (e == kOwnHuffmanEmptyEntry) {
        const int wNext = widths[k + 1];
        const int64_t subSize = 1 + (int64_t{1} << wNext);
        if (next + subSize > size) return;  // only for lists that break the rules
        table[slot] = (static_cast<uint32_t>(next) << 8) | kOwnHuffmanLinkBit;
        table[next] = static_cast<uint32_t>(wNext);
        t = next;
        next += subSize;
      } else if (e & kOwnHuffmanLinkBit) {
        t = ownHuffmanPayload(e);
      } else {
        return;  // a shorter code ends here: the list is not prefix-free
      }
    }
  });
  return qxvStatusOk;
}

}  // namespace

qxvStatus qxviHuffmanTableInitAlloc_32s(const qxv32s* pCodeList, qxv32u** ppTable) {
  return ownHuffmanTableInitAlloc<false>(pCodeList, ppTable);
}

qxvStatus qxviHuffmanRunLevelTableInitAlloc_32s(const qxv32s* pCodeList, qxv32u** ppTable) {
  return ownHuffmanTableInitAlloc<true>(pCodeList, ppTable);
}

qxvStatus qxviHuffmanTableFree_32s(qxv32u* pTable) {
  if (!pTable) return qxvStatusMissingPointer;
  ownFreeBuffer(pTable);
  return qxvStatusOk;
}

// ---------------------------------------------------------------------------
// One- and two-value Huffman decoding with a multi-level decode table.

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
  if (ownHuffmanPayload(e) == kOwnHuffmanNoCode) return qxvStatusCodeNotInTable;  // cursor untouched
  r.giveBack(static_cast<int>(e & 0xFFu));
  *pFirst = static_cast<qxv8u>(e >> 8);
  *pSecond = static_cast<qxv16s>(static_cast<uint16_t>(e >> 16));
  r.store(ppBitStream, pBitOffset);
  return qxvStatusOk;
}
