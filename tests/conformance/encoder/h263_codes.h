// Macroblock-layer codes that H.263 and MPEG-4 part 2 intra pictures share.
#pragma once

#include <cstdint>

namespace qxvconf::encoder {

struct Code {
  uint32_t value;
  int length;
};
// MCBPC of I pictures by CBPC (Cb, Cr): macroblock type 3 (intra), type 4
// (intra with DQUANT).
inline constexpr Code kMcbpcIntra[4] = {{1, 1}, {1, 3}, {2, 3}, {3, 3}};
inline constexpr Code kMcbpcIntraQ[4] = {{1, 4}, {1, 6}, {2, 6}, {3, 6}};
// CBPY of intra macroblocks by the pattern Y1 Y2 Y3 Y4 (Y1 the high bit).
inline constexpr Code kCbpyIntra[16] = {{3, 4}, {5, 5}, {4, 5},  {9, 4}, {3, 5}, {7, 4}, {2, 6}, {11, 4},
                                        {2, 5}, {3, 6}, {5, 4},  {10, 4}, {4, 4}, {8, 4}, {6, 4}, {3, 2}};
// DQUANT by the change -2..+2 (0 is not coded).
inline constexpr uint32_t kDquant[5] = {1, 0, 0, 2, 3};

}  // namespace qxvconf::encoder
