// Scalar twin of the H.261 loop filter: the horizontal pass into an
// intermediate (edge columns 4 x the sample), then the vertical pass (edge
// rows 4 x their intermediate), one rounding.
#include <cstdint>

#include "core/common.h"
#include "mpeg4/h261_filter.h"

void ownqxviFilter8x8_H261_8u_scalar(const uint8_t* pSrc, int32_t srcStep, uint8_t* pDst, int32_t dstStep) {
  int t[8][8];
  for (int r = 0; r < 8; ++r) {
    const uint8_t* s = ownRowPtr(pSrc, srcStep, r);
    for (int c = 0; c < 8; ++c) t[r][c] = c == 0 || c == 7 ? 4 * s[c] : s[c - 1] + 2 * s[c] + s[c + 1];
  }
  for (int r = 0; r < 8; ++r) {
    uint8_t* d = ownRowPtr(pDst, dstStep, r);
    for (int c = 0; c < 8; ++c)
      d[c] = static_cast<uint8_t>(
          ((r == 0 || r == 7 ? 4 * t[r][c] : t[r - 1][c] + 2 * t[r][c] + t[r + 1][c]) + 8) >> 4);
  }
}
