// The table builders on arbitrary code lists (codes that begin other codes,
// duplicate codes, codes longer than the lookups, bits above the length,
// widths out of range): they must stay inside their allocations, build a
// structurally sound table or fail with -9, and the decoders must walk what
// they built without leaving it.
#include <climits>
#include <cstdint>
#include <vector>

#include "fuzz/huffman_common.h"

using namespace qxvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t shape = in.byte();
  const bool runLevel = shape & 1;
  int32_t levels = 1 + (shape >> 1) % 4;
  if (shape >= 0xF8) levels = shape == 0xFF ? 0 : -1;
  std::vector<int32_t> list{0, levels};
  const int32_t badWidths[] = {0, -1, 28 + 3, 32, 29, 30, 1000, INT_MIN};
  for (int32_t k = 0; k < (levels > 0 ? levels : 0); ++k) {
    const uint8_t b = in.byte();
    list.push_back(b >= 0xF8 ? badWidths[b & 7] : 1 + b % 12);
  }
  const int groups = in.byte() % 40;
  for (int g = 0; g < groups; ++g) {
    const int count = in.byte() % 6;
    list.push_back(count);
    for (int i = 0; i < count; ++i) {
      list.push_back(static_cast<int32_t>(in.u32()));
      list.push_back(static_cast<int32_t>(in.u32()));
      if (runLevel) list.push_back(static_cast<int32_t>(in.u32()));
    }
  }
  list.push_back(-1);

  qxv32u* table = nullptr;
  const qxvStatus st = runLevel ? qxviHuffmanRunLevelTableInitAlloc_32s(list.data(), &table)
                                : qxviHuffmanTableInitAlloc_32s(list.data(), &table);
  if (st != qxvStatusOk) {
    QXVFUZZ_CHECK(st == qxvStatusAllocationFailed && table == nullptr);
    return 0;
  }
  QXVFUZZ_CHECK(table != nullptr);
  const int lookupBits = checkTable(table, 0, 0, levels);
  const int32_t startBit = 31 - (in.byte() & 31);
  decodeStream(table, lookupBits, in.restAsWords(), startBit, runLevel);
  QXVFUZZ_CHECK(qxviHuffmanTableFree_32s(table) == qxvStatusOk);
  return 0;
}
