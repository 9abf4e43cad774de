// The library's decode and encode tables of the transcribed MPEG-1/2 codes
// (support/mpeg12_codes.h), built once per test program through the
// library's own builders and freed at exit.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/mpeg12_codes.h"

namespace qxvtest::mpeg12 {

// Lookup widths: coefficient codes (up to 17 bits) in four levels, DC sizes
// (up to 10 bits) in three.
inline const std::vector<int> kCoefWidths = {5, 4, 4, 4};
inline const std::vector<int> kDCWidths = {4, 3, 3};

struct OwnedTable {
  qxv32u* p = nullptr;
  OwnedTable() = default;
  OwnedTable(const OwnedTable&) = delete;
  OwnedTable& operator=(const OwnedTable&) = delete;
  ~OwnedTable() {
    if (p) qxviHuffmanTableFree_32s(p);
  }
};

inline void buildOne(OwnedTable& t, const std::vector<int32_t>& list) {
  EXPECT_EQ(qxviHuffmanTableInitAlloc_32s(list.data(), &t.p), qxvStatusOk);
}
inline void buildRunLevel(OwnedTable& t, const std::vector<int32_t>& list) {
  EXPECT_EQ(qxviHuffmanRunLevelTableInitAlloc_32s(list.data(), &t.p), qxvStatusOk);
}

// The first n DC size codes of a table (MPEG-1 has sizes 0..8).
inline std::vector<int32_t> dcSizeListUpTo(const SizeCode* codes, int n, const std::vector<int>& widths) {
  std::vector<SizeCode> c(codes, codes + 12);
  std::vector<int32_t> l = dcSizeList(c.data(), widths);
  if (n >= 12) return l;
  // Rebuild without the sizes from n on.
  std::vector<int32_t> out(l.begin(), l.begin() + 2 + static_cast<long>(widths.size()));
  size_t i = out.size();
  while (l[i] >= 0) {
    const int32_t count = l[i++];
    std::vector<int32_t> group;
    for (int32_t k = 0; k < count; ++k, i += 2)
      if (l[i + 1] < n) group.insert(group.end(), {l[i], l[i + 1]});
    out.push_back(static_cast<int32_t>(group.size() / 2));
    out.insert(out.end(), group.begin(), group.end());
  }
  out.push_back(-1);
  return out;
}

struct Tables {
  OwnedTable dcLuma1, dcChroma1;  // MPEG-1: sizes 0..8
  OwnedTable dcLuma2, dcChroma2;  // MPEG-2: sizes 0..11
  OwnedTable b14, b15;            // run-level decode tables
  OwnedTable enc14, enc15;        // run-level encode tables
  Tables() {
    buildOne(dcLuma1, dcSizeListUpTo(kDCSizeLuma, 9, kDCWidths));
    buildOne(dcChroma1, dcSizeListUpTo(kDCSizeChroma, 9, kDCWidths));
    buildOne(dcLuma2, dcSizeList(kDCSizeLuma, kDCWidths));
    buildOne(dcChroma2, dcSizeList(kDCSizeChroma, kDCWidths));
    buildRunLevel(b14, coefList(kTableB14, kCoefWidths));
    buildRunLevel(b15, coefList(kTableB15, kCoefWidths));
    EXPECT_EQ(qxviCreateRLEncodeTable(coefList(kTableB14, kCoefWidths).data(), &enc14.p), qxvStatusOk);
    EXPECT_EQ(qxviCreateRLEncodeTable(coefList(kTableB15, kCoefWidths).data(), &enc15.p), qxvStatusOk);
  }
  const qxv32u* coef(const CoefTable& t) const { return &t == &kTableB15 ? b15.p : b14.p; }
  const qxv32u* enc(const CoefTable& t) const { return &t == &kTableB15 ? enc15.p : enc14.p; }
};

inline const Tables& tables() {
  static const Tables t;
  return t;
}

// The DC size table of the intra writer: (code, length) per size.
inline std::vector<uint32_t> dcSizePairs(const SizeCode* codes) {
  std::vector<uint32_t> p;
  for (int s = 0; s < 12; ++s) {
    p.push_back(bitsValue(codes[s].bits));
    p.push_back(static_cast<uint32_t>(std::string(codes[s].bits).size()));
  }
  return p;
}

// A scan order widened to the 32-bit entries the block functions take.
inline std::vector<int32_t> scan32(const uint8_t* s) { return std::vector<int32_t>(s, s + 64); }

}  // namespace qxvtest::mpeg12
