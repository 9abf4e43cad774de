/*
 * Appends numbers bit by bit to one list and packs that list into words on request; ue and se both
 * end in put.
 */
#include "support/bitwriter.h"

namespace qxvtest {

void BitWriter::put(uint64_t value, int n) {
  for (int i = n - 1; i >= 0; --i) putBit(static_cast<int>((value >> i) & 1));
}

void BitWriter::ue(uint32_t v) {
  // Widened first, because v + 1 would wrap at the largest v. For v = 3, x is 4 and lz 2, giving
  // 00100.
  const uint64_t x = static_cast<uint64_t>(v) + 1;
  int lz = 0;
  while ((x >> (lz + 1)) != 0) ++lz;
  zeros(lz);
  put(x, lz + 1);
}

void BitWriter::se(int32_t v) {
  // 0, 1, -1, 2, -2, ... are codeNum 0, 1, 2, 3, 4, ...
  const int64_t k = v > 0 ? 2 * static_cast<int64_t>(v) - 1 : -2 * static_cast<int64_t>(v);
  ue(static_cast<uint32_t>(k));
}

std::vector<uint32_t> BitWriter::words(size_t padWords) const {
  std::vector<uint32_t> w((bits_.size() + 31) / 32 + padWords, 0u);
  for (size_t i = 0; i < bits_.size(); ++i)
    if (bits_[i]) w[i / 32] |= 1u << (31 - i % 32);
  return w;
}

}  // namespace qxvtest
