// DV decode table exports: -8 for null pointers (nothing allocated); -9 with
// *pTable null when the size does not fit or the allocation fails.
#include "dv/dv_huffman_table.h"

#include "core/alloc.h"
#include "dv/dv_block_vlc.h"

namespace {

// Fills one part of `entries` (2^b entries) from a code list.
void fillPart(ownDVCodeEntry* entries, const qxv32u* list, uint32_t b, uint32_t bias) {
  const uint32_t mask = (1u << b) - 1;
  const qxv32u* w = list + 3;
  for (uint32_t len = 1; len <= b; ++len) {
    const int32_t n = static_cast<int32_t>(*w++);
    for (int32_t i = 0; i < n; ++i, w += 3) {
      const ownDVCodeEntry e = {static_cast<uint8_t>(len + bias), static_cast<uint8_t>(w[1] & 0xFF),
                                static_cast<int16_t>(static_cast<uint16_t>((w[2] * 64u) & 0xFFFF))};
      const uint32_t first = (w[0] << (b - len)) & mask;
      const uint32_t span = 1u << (b - len);
      for (uint32_t j = 0; j < span; ++j) entries[first + j] = e;
    }
  }
}

}  // namespace

extern "C" {

QXVMD_API qxvStatus qxviInitAllocHuffmanTable_DV_32u(const qxv32u* pList1, const qxv32u* pList2, qxv32u** ppTable) {
  if (!pList1 || !pList2 || !ppTable) return qxvStatusMissingPointer;
  const uint32_t b1 = pList1[0] & 0xFF, b2 = pList2[0] & 0xFF;
  const int64_t bytes = ownDVTableBytes(b1, b2);
  *ppTable = nullptr;
  if (bytes < 0) return qxvStatusAllocationFailed;
  void* block = ownAllocTable8u(static_cast<int32_t>(bytes));
  *ppTable = static_cast<qxv32u*>(block);
  if (!block) return qxvStatusAllocationFailed;
  ownDVCodeEntry* entries = static_cast<ownDVCodeEntry*>(block);
  const uint32_t n = static_cast<uint32_t>(bytes / 4);
  for (uint32_t i = 0; i < n; ++i) entries[i] = {255, 0, 0};
  fillPart(entries, pList1, b1, 0);
  fillPart(entries + (uint32_t{1} << b1), pList2, b2, 4);
  return qxvStatusOk;
}

QXVMD_API qxvStatus qxviFreeHuffmanTable_DV_32u(qxv32u* pTable) {
  if (!pTable) return qxvStatusMissingPointer;
  ownFreeTable(pTable);
  return qxvStatusOk;
}

}  // extern "C"
