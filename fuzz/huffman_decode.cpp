// The one- and two-value decoders on tables of valid prefix codes over
// arbitrary streams. The table's shape comes straight from the input, so
// that mutations steer it: a byte of levels and one byte per lookup width,
// then the code tree, one bit per node (split or leaf) and two per leaf (both
// set: the leaf gets no code, its slots stay empty). The payloads come from
// a generator seeded by the input.
#include <cstdint>
#include <vector>

#include "fuzz/huffman_common.h"

using namespace qxvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t mode = in.byte();
  const bool runLevel = mode & 1;
  const int32_t startBit = 31 - ((mode >> 1) & 31);
  Mix mix{in.u32()};
  const std::vector<int> widths = widthsFrom(in, 4, 8);
  int sum = 0;
  for (int w : widths) sum += w;
  const auto codes = growCode(in, sum < 20 ? sum : 20, 40, [&](const TreeCode&) { return !(in.bit() && in.bit()); });

  const auto list = codeListOf(widths, codes, [&](size_t, std::vector<int32_t>& l) {
    l.push_back(static_cast<int32_t>(mix.next()) >> (runLevel ? 0 : 8));
    if (runLevel) l.push_back(static_cast<int32_t>(mix.next()));
  });
  qxv32u* table = nullptr;
  const qxvStatus st = runLevel ? qxviHuffmanRunLevelTableInitAlloc_32s(list.data(), &table)
                                : qxviHuffmanTableInitAlloc_32s(list.data(), &table);
  if (st != qxvStatusOk) {
    QXVFUZZ_CHECK(codes.empty() && st == qxvStatusAllocationFailed);
    return 0;
  }
  const int lookupBits = checkTable(table, 0, 0, static_cast<int>(widths.size()));
  QXVFUZZ_CHECK(lookupBits <= sum);
  decodeStream(table, lookupBits, in.restAsWords(), startBit, runLevel);
  qxviHuffmanTableFree_32s(table);
  return 0;
}
