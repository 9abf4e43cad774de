/*
 * Produces the variable-length codes of H.264 CAVLC blocks, both as a bit stream and as code
 * lists. syntaxOf reduces a scan to counts, signs, levels and runs, and writeBlock emits those in
 * stream order through the lookup functions and the level writer. The lookups return an empty code
 * of length 0 for combinations they reject, and writeVlc aborts on one instead of emitting a
 * damaged stream. The list builders go through the same lookups, so lists and streams agree on
 * each code.
 */
#include "support/cavlc_writer.h"

#include <cstdlib>

namespace qxvtest::cavlc {

namespace {

// Table 9-5 as (length, code) by [TotalCoeff][TrailingOnes].
struct Entry {
  // Zero marks a combination without a code; the unfilled tail of a table row also reads as zero.
  uint8_t length;
  // The code value, right-aligned: {6, 5} is written as 000101.
  uint8_t bits;
};
using TokenRows = Entry[17][4];

// 0 <= nC < 2
constexpr TokenRows kTokenNc0 = {
    {{1, 1}, {0, 0}, {0, 0}, {0, 0}},
    {{6, 5}, {2, 1}, {0, 0}, {0, 0}},
    {{8, 7}, {6, 4}, {3, 1}, {0, 0}},
    {{9, 7}, {8, 6}, {7, 5}, {5, 3}},
    {{10, 7}, {9, 6}, {8, 5}, {6, 3}},
    {{11, 7}, {10, 6}, {9, 5}, {7, 4}},
    {{13, 15}, {11, 6}, {10, 5}, {8, 4}},
    {{13, 11}, {13, 14}, {11, 5}, {9, 4}},
    {{13, 8}, {13, 10}, {13, 13}, {10, 4}},
    {{14, 15}, {14, 14}, {13, 9}, {11, 4}},
    {{14, 11}, {14, 10}, {14, 13}, {13, 12}},
    {{15, 15}, {15, 14}, {14, 9}, {14, 12}},
    {{15, 11}, {15, 10}, {15, 13}, {14, 8}},
    {{16, 15}, {15, 1}, {15, 9}, {15, 12}},
    {{16, 11}, {16, 14}, {16, 13}, {15, 8}},
    {{16, 7}, {16, 10}, {16, 9}, {16, 12}},
    {{16, 4}, {16, 6}, {16, 5}, {16, 8}},
};
// 2 <= nC < 4
constexpr TokenRows kTokenNc2 = {
    {{2, 3}, {0, 0}, {0, 0}, {0, 0}},
    {{6, 11}, {2, 2}, {0, 0}, {0, 0}},
    {{6, 7}, {5, 7}, {3, 3}, {0, 0}},
    {{7, 7}, {6, 10}, {6, 9}, {4, 5}},
    {{8, 7}, {6, 6}, {6, 5}, {4, 4}},
    {{8, 4}, {7, 6}, {7, 5}, {5, 6}},
    {{9, 7}, {8, 6}, {8, 5}, {6, 8}},
    {{11, 15}, {9, 6}, {9, 5}, {6, 4}},
    {{11, 11}, {11, 14}, {11, 13}, {7, 4}},
    {{12, 15}, {11, 10}, {11, 9}, {9, 4}},
    {{12, 11}, {12, 14}, {12, 13}, {11, 12}},
    {{12, 8}, {12, 10}, {12, 9}, {11, 8}},
    {{13, 15}, {13, 14}, {13, 13}, {12, 12}},
    {{13, 11}, {13, 10}, {13, 9}, {13, 12}},
    {{13, 7}, {14, 11}, {13, 6}, {13, 8}},
    {{14, 9}, {14, 8}, {14, 10}, {13, 1}},
    {{14, 7}, {14, 6}, {14, 5}, {14, 4}},
};
// 4 <= nC < 8
constexpr TokenRows kTokenNc4 = {
    {{4, 15}, {0, 0}, {0, 0}, {0, 0}},
    {{6, 15}, {4, 14}, {0, 0}, {0, 0}},
    {{6, 11}, {5, 15}, {4, 13}, {0, 0}},
    {{6, 8}, {5, 12}, {5, 14}, {4, 12}},
    {{7, 15}, {5, 10}, {5, 11}, {4, 11}},
    {{7, 11}, {5, 8}, {5, 9}, {4, 10}},
    {{7, 9}, {6, 14}, {6, 13}, {4, 9}},
    {{7, 8}, {6, 10}, {6, 9}, {4, 8}},
    {{8, 15}, {7, 14}, {7, 13}, {5, 13}},
    {{8, 11}, {8, 14}, {7, 10}, {6, 12}},
    {{9, 15}, {8, 10}, {8, 13}, {7, 12}},
    {{9, 11}, {9, 14}, {8, 9}, {8, 12}},
    {{9, 8}, {9, 10}, {9, 13}, {8, 8}},
    {{10, 13}, {9, 7}, {9, 9}, {9, 12}},
    {{10, 9}, {10, 12}, {10, 11}, {10, 10}},
    {{10, 5}, {10, 8}, {10, 7}, {10, 6}},
    {{10, 1}, {10, 4}, {10, 3}, {10, 2}},
};
// nC == -1 (2x2 chroma DC), TotalCoeff 0..4
constexpr Entry kTokenChromaDc420[5][4] = {
    {{2, 1}, {0, 0}, {0, 0}, {0, 0}},
    {{6, 7}, {1, 1}, {0, 0}, {0, 0}},
    {{6, 4}, {6, 6}, {3, 1}, {0, 0}},
    {{6, 3}, {7, 3}, {7, 2}, {6, 5}},
    {{6, 2}, {8, 3}, {8, 2}, {7, 0}},
};
// nC == -2 (2x4 chroma DC), TotalCoeff 0..8
constexpr Entry kTokenChromaDc422[9][4] = {
    {{1, 1}, {0, 0}, {0, 0}, {0, 0}},
    {{7, 15}, {2, 1}, {0, 0}, {0, 0}},
    {{7, 14}, {7, 13}, {3, 1}, {0, 0}},
    {{9, 7}, {7, 12}, {7, 11}, {5, 1}},
    {{9, 6}, {9, 5}, {7, 10}, {6, 1}},
    {{10, 7}, {10, 6}, {9, 4}, {7, 9}},
    {{11, 7}, {11, 6}, {10, 5}, {7, 8}},
    {{12, 7}, {12, 6}, {11, 5}, {10, 4}},
    {{13, 7}, {12, 5}, {12, 4}, {11, 4}},
};

// Tables 9-7 and 9-8: total_zeros of 4x4 blocks by [TotalCoeff - 1][total_zeros].
constexpr Entry kTotalZeros4x4[15][16] = {
    {{1, 1}, {3, 3}, {3, 2}, {4, 3}, {4, 2}, {5, 3}, {5, 2}, {6, 3}, {6, 2}, {7, 3}, {7, 2}, {8, 3}, {8, 2}, {9, 3}, {9, 2}, {9, 1}},
    {{3, 7}, {3, 6}, {3, 5}, {3, 4}, {3, 3}, {4, 5}, {4, 4}, {4, 3}, {4, 2}, {5, 3}, {5, 2}, {6, 3}, {6, 2}, {6, 1}, {6, 0}},
    {{4, 5}, {3, 7}, {3, 6}, {3, 5}, {4, 4}, {4, 3}, {3, 4}, {3, 3}, {4, 2}, {5, 3}, {5, 2}, {6, 1}, {5, 1}, {6, 0}},
    {{5, 3}, {3, 7}, {4, 5}, {4, 4}, {3, 6}, {3, 5}, {3, 4}, {4, 3}, {3, 3}, {4, 2}, {5, 2}, {5, 1}, {5, 0}},
    {{4, 5}, {4, 4}, {4, 3}, {3, 7}, {3, 6}, {3, 5}, {3, 4}, {3, 3}, {4, 2}, {5, 1}, {4, 1}, {5, 0}},
    {{6, 1}, {5, 1}, {3, 7}, {3, 6}, {3, 5}, {3, 4}, {3, 3}, {3, 2}, {4, 1}, {3, 1}, {6, 0}},
    {{6, 1}, {5, 1}, {3, 5}, {3, 4}, {3, 3}, {2, 3}, {3, 2}, {4, 1}, {3, 1}, {6, 0}},
    {{6, 1}, {4, 1}, {5, 1}, {3, 3}, {2, 3}, {2, 2}, {3, 2}, {3, 1}, {6, 0}},
    {{6, 1}, {6, 0}, {4, 1}, {2, 3}, {2, 2}, {3, 1}, {2, 1}, {5, 1}},
    {{5, 1}, {5, 0}, {3, 1}, {2, 3}, {2, 2}, {2, 1}, {4, 1}},
    {{4, 0}, {4, 1}, {3, 1}, {3, 2}, {1, 1}, {3, 3}},
    {{4, 0}, {4, 1}, {2, 1}, {1, 1}, {3, 1}},
    {{3, 0}, {3, 1}, {1, 1}, {2, 1}},
    {{2, 0}, {2, 1}, {1, 1}},
    {{1, 0}, {1, 1}},
};
// Table 9-9a: total_zeros of 2x2 chroma DC by [TotalCoeff - 1][total_zeros].
constexpr Entry kTotalZeros2x2[3][4] = {
    {{1, 1}, {2, 1}, {3, 1}, {3, 0}},
    {{1, 1}, {2, 1}, {2, 0}},
    {{1, 1}, {1, 0}},
};
// Table 9-9b: total_zeros of 2x4 chroma DC by [TotalCoeff - 1][total_zeros].
constexpr Entry kTotalZeros2x4[7][8] = {
    {{1, 1}, {3, 2}, {3, 3}, {4, 2}, {4, 3}, {4, 1}, {5, 1}, {5, 0}},
    {{3, 0}, {2, 1}, {3, 1}, {3, 4}, {3, 5}, {3, 6}, {3, 7}},
    {{3, 0}, {3, 1}, {2, 1}, {2, 2}, {3, 6}, {3, 7}},
    {{3, 6}, {2, 0}, {2, 1}, {2, 2}, {3, 7}},
    {{2, 0}, {2, 1}, {2, 2}, {2, 3}},
    {{2, 0}, {2, 1}, {1, 1}},
    {{1, 0}, {1, 1}},
};
// Table 9-10: run_before by [min(zerosLeft, 7) - 1][run_before].
constexpr Entry kRunBefore[7][15] = {
    {{1, 1}, {1, 0}},
    {{1, 1}, {2, 1}, {2, 0}},
    {{2, 3}, {2, 2}, {2, 1}, {2, 0}},
    {{2, 3}, {2, 2}, {2, 1}, {3, 1}, {3, 0}},
    {{2, 3}, {2, 2}, {3, 3}, {3, 2}, {3, 1}, {3, 0}},
    {{2, 3}, {3, 0}, {3, 1}, {3, 3}, {3, 2}, {3, 5}, {3, 4}},
    {{3, 7}, {3, 6}, {3, 5}, {3, 4}, {3, 3}, {3, 2}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}},
};

Vlc vlc(const Entry& e) { return Vlc{e.length, e.bits}; }

void writeVlc(BitWriter& w, Vlc v) {
  if (v.length == 0) std::abort();  // the writer was asked for a code the standard lacks
  w.put(v.bits, v.length);
}

void writePrefix(BitWriter& w, int prefix) {
  w.zeros(prefix);
  w.putBit(1);
}

}  // namespace

TokenTable tokenTableForNc(int nC) {
  // The negative values are tested first because they would otherwise satisfy nC < 2 and select
  // the wrong table.
  if (nC == -1) return kChromaDc420;
  if (nC == -2) return kChromaDc422;
  return nC < 2 ? kNc0 : (nC < 4 ? kNc2 : (nC < 8 ? kNc4 : kNc8));
}

int tokenTableCapacity(TokenTable t) { return t == kChromaDc420 ? 4 : (t == kChromaDc422 ? 8 : 16); }

Vlc coeffToken(TokenTable t, int totalCoeff, int trailingOnes) {
  // These bounds keep the indexing below inside the tables, whose row count depends on t.
  if (totalCoeff < 0 || totalCoeff > tokenTableCapacity(t) || trailingOnes < 0 || trailingOnes > 3 ||
      trailingOnes > totalCoeff)
    return {};
  switch (t) {
    case kNc0: return vlc(kTokenNc0[totalCoeff][trailingOnes]);
    case kNc2: return vlc(kTokenNc2[totalCoeff][trailingOnes]);
    case kNc4: return vlc(kTokenNc4[totalCoeff][trailingOnes]);
    // For 5 coefficients with 2 trailing ones the value is (4 << 2) | 2 = 18, or 010010. Value 3
    // is free for the empty block, since 1 coefficient with 3 trailing ones was rejected above.
    case kNc8:
      // 6-bit fixed-length code: TotalCoeff - 1 in 4 bits, TrailingOnes in 2;
      // 000011 for TotalCoeff 0.
      return totalCoeff == 0 ? Vlc{6, 3} : Vlc{6, static_cast<uint32_t>(((totalCoeff - 1) << 2) | trailingOnes)};
    case kChromaDc420: return vlc(kTokenChromaDc420[totalCoeff][trailingOnes]);
    case kChromaDc422: return vlc(kTokenChromaDc422[totalCoeff][trailingOnes]);
  }
  return {};
}

Vlc totalZeros(int maxNumCoeff, int totalCoeff, int tz) {
  if (totalCoeff < 1 || tz < 0 || totalCoeff + tz > maxNumCoeff) return {};
  if (maxNumCoeff == 4) return vlc(kTotalZeros2x2[totalCoeff - 1][tz]);
  if (maxNumCoeff == 8) return vlc(kTotalZeros2x4[totalCoeff - 1][tz]);
  // 4x4 blocks: Tables 9-7/9-8 hold total_zeros 0..16 - TotalCoeff (an AC
  // block, maxNumCoeff 15, uses the same table).
  if (totalCoeff > 15 || totalCoeff + tz > 16) return {};
  return vlc(kTotalZeros4x4[totalCoeff - 1][tz]);
}

Vlc runBefore(int zerosLeft, int run) {
  if (zerosLeft < 1 || run < 0 || (zerosLeft <= 6 && run > zerosLeft) || run > 14) return {};
  // From 7 zeros upward one row serves them all, which is why runs are then bounded by 14 and not
  // by zerosLeft.
  return vlc(kRunBefore[(zerosLeft < 7 ? zerosLeft : 7) - 1][run]);
}

std::vector<int32_t> codeList(const std::vector<ListedCode>& codes, const std::vector<int>& widths) {
  // The list starts with 0, the number of widths and the widths, followed by one group per code
  // length and a final -1. Codes 1 for value 0 and 01 for value 1 with the single width 2 give 0,
  // 1, 2, 1, 1, 0, 1, 1, 1, -1.
  std::vector<int32_t> list{0, static_cast<int32_t>(widths.size())};
  for (int w : widths) list.push_back(w);
  const int longest = longestCode(codes);
  for (int l = 1; l <= longest; ++l) {
    std::vector<int32_t> group;
    for (const auto& c : codes)
      if (c.code.length == l) {
        group.push_back(static_cast<int32_t>(c.code.bits));
        group.push_back(c.value);
      }
    // The count is stored even when it is 0, because a group's code length is known only from its
    // place in the list.
    list.push_back(static_cast<int32_t>(group.size() / 2));
    list.insert(list.end(), group.begin(), group.end());
  }
  list.push_back(-1);
  return list;
}

int longestCode(const std::vector<ListedCode>& codes) {
  int l = 0;
  for (const auto& c : codes) l = c.code.length > l ? c.code.length : l;
  return l;
}

std::vector<ListedCode> coeffTokenCodes(TokenTable t) {
  std::vector<ListedCode> codes;
  // The value packs the count above the low byte: 5 coefficients with 2 trailing ones become
  // 0x502. The t1 <= tc bound leaves out pairs that have no code.
  for (int tc = 0; tc <= tokenTableCapacity(t); ++tc)
    for (int t1 = 0; t1 <= 3 && t1 <= tc; ++t1) codes.push_back({coeffToken(t, tc, t1), (tc << 8) | t1});
  return codes;
}

std::vector<ListedCode> totalZerosCodes(int maxNumCoeff, int totalCoeff) {
  std::vector<ListedCode> codes;
  // An AC block borrows the 16-coefficient table, so its list includes one total_zeros value more
  // than 15 positions can hold.
  const int capacity = maxNumCoeff == 15 ? 16 : maxNumCoeff;
  for (int tz = 0; totalCoeff + tz <= capacity; ++tz) codes.push_back({totalZeros(capacity, totalCoeff, tz), tz});
  return codes;
}

std::vector<ListedCode> runBeforeCodes(int zerosLeft) {
  std::vector<ListedCode> codes;
  for (int run = 0; run <= (zerosLeft < 7 ? zerosLeft : 14); ++run) codes.push_back({runBefore(zerosLeft, run), run});
  return codes;
}

// Levels and positions are collected from the highest scan position down, the order in which they
// are written. Scan 3, 0, -1, 1 gives levels 1, -1, 3, two trailing ones, sign bits 01, one total
// zero and runs 0, 1.
Syntax syntaxOf(const int64_t* scan, int n) {
  Syntax s;
  std::vector<int> positions;
  for (int p = n - 1; p >= 0; --p)
    if (scan[p] != 0) {
      positions.push_back(p);
      s.levels.push_back(scan[p]);
    }
  s.totalCoeff = static_cast<int>(positions.size());
  // Counting stops at the first level other than 1 or -1 and at three; later ones are coded as
  // ordinary levels.
  while (s.trailingOnes < 3 && s.trailingOnes < s.totalCoeff &&
         (s.levels[s.trailingOnes] == 1 || s.levels[s.trailingOnes] == -1)) {
    // The first sign ends up in the highest bit, so a single put of trailingOnes bits sends the
    // signs in level order.
    s.signs = (s.signs << 1) | (s.levels[s.trailingOnes] < 0 ? 1u : 0u);
    ++s.trailingOnes;
  }
  s.totalZeros = s.totalCoeff ? positions[0] + 1 - s.totalCoeff : n;
  // The lowest coefficient gets no run: the zeros below it are whatever total_zeros leaves over.
  for (int i = 0; i + 1 < s.totalCoeff; ++i) s.runs.push_back(positions[i] - positions[i + 1] - 1);
  return s;
}

int levelPrefixOf(int64_t levelCode, int suffixLength) {
  // Without a suffix, codes 0 to 13 are pure prefixes, 14 to 29 share prefix 14 with a 4-bit
  // suffix, and escapes start at 30. Otherwise prefixes 0 to 14 each cover 2^suffixLength codes,
  // so escapes start at 15 << suffixLength.
  const int64_t escapeStart = suffixLength == 0 ? 30 : (int64_t{15} << suffixLength);
  if (levelCode < escapeStart) return static_cast<int>(suffixLength == 0 ? (levelCode < 14 ? levelCode : 14)
                                                                         : levelCode >> suffixLength);
  const int64_t x = levelCode - escapeStart;
  if (x < 4096) return 15;
  // Prefix p covers 2^(p - 3) values of x starting at 2^(p - 3) - 4096, so the ranges join without
  // gaps: 16 takes 4096 to 12287 and 17 starts at 12288.
  int p = 16;
  while (x - ((int64_t{1} << (p - 3)) - 4096) >= (int64_t{1} << (p - 3))) ++p;
  return p;
}

namespace {

// level_prefix and level_suffix of one levelCode (H.264 9.2.2.1 inverted).
void writeLevelCode(BitWriter& w, int64_t levelCode, int suffixLength) {
  const int prefix = levelPrefixOf(levelCode, suffixLength);
  writePrefix(w, prefix);
  if (prefix < 15) {
    // put keeps only the low suffixLength bits, as the prefix already carries the rest: levelCode
    // 9 with suffixLength 2 is prefix 2 and suffix 01, written 00101.
    if (suffixLength > 0)
      w.put(static_cast<uint64_t>(levelCode), suffixLength);
    else if (prefix == 14)
      w.put(static_cast<uint64_t>(levelCode - 14), 4);
    return;
  }
  // This start must match escapeStart in levelPrefixOf, or the suffix would be offset from the
  // range its prefix names.
  const int64_t x = levelCode - (suffixLength == 0 ? 30 : (int64_t{15} << suffixLength));
  if (prefix == 15) {
    w.put(static_cast<uint64_t>(x), 12);
    return;
  }
  // The start of the prefix's range is subtracted: x = 5000 has prefix 16 and stores 904 in 13
  // bits.
  w.put(static_cast<uint64_t>(x - ((int64_t{1} << (prefix - 3)) - 4096)), prefix - 3);
}

}  // namespace

// Scan 3, 0, -1, 1 followed by 12 zeros, with table kNc0 and 16 coefficients, becomes token
// 0000101, signs 01, level 001, total_zeros 111, and runs 1 and 0.
void writeBlock(BitWriter& w, TokenTable t, int maxNumCoeff, const Syntax& s) {
  writeVlc(w, coeffToken(t, s.totalCoeff, s.trailingOnes));
  if (s.totalCoeff == 0) return;
  w.put(s.signs, s.trailingOnes);
  int suffixLength = (s.totalCoeff > 10 && s.trailingOnes < 3) ? 1 : 0;
  for (int i = s.trailingOnes; i < s.totalCoeff; ++i) {
    const int64_t level = s.levels[static_cast<size_t>(i)];
    // Positive levels take the even codes and negative ones the odd: 1, -1, 2, -2 map to 0, 1, 2,
    // 3.
    int64_t levelCode = level > 0 ? 2 * level - 2 : -2 * level - 1;
    // With fewer than three trailing ones, the next level cannot be 1 or -1, or syntaxOf would
    // have counted it. The two unused codes are skipped, so a level of 2 here has code 0.
    if (i == s.trailingOnes && s.trailingOnes < 3) levelCode -= 2;
    writeLevelCode(w, levelCode, suffixLength);
    // The step from 0 to 1 must precede the threshold test, which shifts by suffixLength - 1. A
    // first level of magnitude 4 thus moves the length from 0 to 2 at once.
    if (suffixLength == 0) suffixLength = 1;
    const int64_t magnitude = level < 0 ? -level : level;
    // The limits double with the length, 3, 6, 12, 24 and 48, and growth stops at 6.
    if (magnitude > (int64_t{3} << (suffixLength - 1)) && suffixLength < 6) ++suffixLength;
  }
  int zerosLeft = s.totalZeros;
  // A block with every position filled has no zeros, so nothing is sent for them.
  if (s.totalCoeff < maxNumCoeff) writeVlc(w, totalZeros(maxNumCoeff, s.totalCoeff, s.totalZeros));
  // Once zerosLeft reaches 0 the remaining runs must be 0 and are left out, as is the run of the
  // last coefficient.
  for (int i = 0; i + 1 < s.totalCoeff && zerosLeft > 0; ++i) {
    writeVlc(w, runBefore(zerosLeft, s.runs[static_cast<size_t>(i)]));
    zerosLeft -= s.runs[static_cast<size_t>(i)];
  }
}

}  // namespace qxvtest::cavlc
