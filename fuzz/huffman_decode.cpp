// The one- and two-value decoders on tables of valid prefix codes (a random
// code tree from the input, some leaves left unused) over arbitrary streams.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/huffman_common.h"

using namespace qxvfuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const uint8_t shape = in.byte();
  const bool runLevel = shape & 1;
  const int levels = 1 + (shape >> 1) % 4;
  Mix mix{in.u32()};
  // Grow a code tree: split nodes while the generator says so, up to 16 bits.
  std::vector<std::string> open = {""}, leaves;
  while (!open.empty() && leaves.size() < 200) {
    const std::string node = open.back();
    open.pop_back();
    if (node.empty() || (node.size() < 16 && open.size() + leaves.size() < 120 && (mix.next() & 3) != 0)) {
      open.push_back(node + "0");
      open.push_back(node + "1");
    } else if ((mix.next() & 7) != 0) {
      leaves.push_back(node);
    }
  }
  size_t longest = 1;
  for (const auto& l : leaves) longest = l.size() > longest ? l.size() : longest;
  std::vector<int32_t> list{0, levels};
  int sum = 0;
  for (int k = 0; k < levels; ++k) {
    // Random widths that together reach the longest code.
    const int needed = (static_cast<int>(longest) - sum + (levels - k) - 1) / (levels - k);
    int w = 1 + static_cast<int>(mix.next() % 8);
    w = w < needed ? needed : w;
    sum += w;
    list.push_back(w);
  }
  for (size_t l = 1; l <= longest; ++l) {
    std::vector<int32_t> group;
    for (const auto& leaf : leaves)
      if (leaf.size() == l) {
        uint32_t code = 0;
        for (char c : leaf) code = (code << 1) | (c == '1');
        group.push_back(static_cast<int32_t>(code));
        group.push_back(static_cast<int32_t>(mix.next()) >> (runLevel ? 0 : 8));
        if (runLevel) group.push_back(static_cast<int32_t>(mix.next()));
      }
    list.push_back(static_cast<int32_t>(group.size() / (runLevel ? 3 : 2)));
    list.insert(list.end(), group.begin(), group.end());
  }
  list.push_back(-1);
  qxv32u* table = nullptr;
  const qxvStatus st = runLevel ? qxviHuffmanRunLevelTableInitAlloc_32s(list.data(), &table)
                                : qxviHuffmanTableInitAlloc_32s(list.data(), &table);
  if (st != qxvStatusOk) {
    QXVFUZZ_CHECK(leaves.empty() && st == qxvStatusAllocationFailed);
    return 0;
  }
  const int lookupBits = checkTable(table, 0, 0, levels);
  QXVFUZZ_CHECK(lookupBits <= sum);
  const int32_t startBit = 31 - (in.byte() & 31);
  decodeStream(table, lookupBits, in.restAsWords(), startBit, runLevel);
  qxviHuffmanTableFree_32s(table);
  return 0;
}
