// The H.264 CAVLC family: residual block decoding and the encoders' syntax
// elements of one block (cavlc.cpp, the exports). This header holds the
// constant tables of the level syntax (H.264 9.2.2) and the chroma DC scans,
// shared by the decoders and encoders.
#pragma once

#include <cstdint>

// 2x4 chroma DC (4:2:2): scan position 0..7 to the raster index of a block
// 2 samples wide and 4 tall (H.264 8.5.11.1, c[] for ChromaArrayType 2).
inline constexpr uint8_t ChromaDC2x4Scan_H264[8] = {0, 2, 1, 4, 6, 3, 5, 7};

// suffixLength rises by one after a level whose magnitude exceeds entry
// suffixLength (3 << (suffixLength - 1) for suffixLength >= 1).
inline constexpr uint8_t SuffixLengthThresholds_CAVLC[6] = {0, 3, 6, 12, 24, 48};

namespace cavlc_detail {
struct LevelRows {
  int32_t v[7][16];
};
// level_suffix size by suffixLength and level_prefix 0..15.
constexpr LevelRows makeSuffixLength() {
  LevelRows t{};
  for (int p = 0; p < 16; ++p) t.v[0][p] = p < 14 ? 0 : (p == 14 ? 4 : 12);
  for (int k = 1; k < 7; ++k)
    for (int p = 0; p < 16; ++p) t.v[k][p] = p < 15 ? k : 12;
  return t;
}
// Magnitude base by suffixLength and level_prefix 0..15: the magnitude is
// (suffix >> 1) + base (plus one for the first level after fewer than three
// trailing ones); an odd suffix (or, without suffix bits, an odd prefix)
// makes the level negative.
constexpr LevelRows makeLevelBase() {
  LevelRows t{};
  for (int p = 0; p < 16; ++p) t.v[0][p] = p < 14 ? 1 : (p == 14 ? 8 : 16);
  for (int k = 1; k < 7; ++k)
    for (int p = 0; p < 16; ++p) t.v[k][p] = (p << (k - 1)) + 1;
  return t;
}
}  // namespace cavlc_detail

inline constexpr cavlc_detail::LevelRows LevelSuffixLength_CAVLC = cavlc_detail::makeSuffixLength();
inline constexpr cavlc_detail::LevelRows LevelBase_CAVLC = cavlc_detail::makeLevelBase();
static_assert(LevelBase_CAVLC.v[6][15] == 481 && LevelBase_CAVLC.v[6][1] == 33);
static_assert(LevelSuffixLength_CAVLC.v[0][14] == 4 && LevelSuffixLength_CAVLC.v[3][15] == 12);

// Added to the escape levelCode (level_prefix >= 16) by suffixLength.
inline constexpr int32_t LevelEscapeOffset_CAVLC[7] = {15, 0, 0, 0, 0, 0, 0};

// 2x2 chroma DC with coeff_token 1 (one trailing one): the three bits after
// the sign are the start of total_zeros; each entry is (position, length of
// coeff_token, sign and total_zeros together).
inline constexpr uint8_t ChromaDCShortCode_CAVLC[8][2] = {{3, 5}, {2, 5}, {1, 4}, {1, 4},
                                                          {0, 3}, {0, 3}, {0, 3}, {0, 3}};
