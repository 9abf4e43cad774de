// The whole-region 16u Gauss and box filters: masks, the rounding of each
// kernel, and the scalar model that evaluates the mask at every output
// sample directly (the twins of gauss16u.h and lowpass16u.h).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/common.h"

enum class ownRegion16uFilter { Gauss3x3, Gauss5x5, Box3x3, Box5x5, Box5x5Float };

constexpr int ownRegion16uRadius(ownRegion16uFilter f) {
  return f == ownRegion16uFilter::Gauss3x3 || f == ownRegion16uFilter::Box3x3 ? 1 : 2;
}
// Weight of the mask at row j and column i (0 .. 2r, centre at r).
constexpr int ownRegion16uWeight(ownRegion16uFilter f, int j, int i) {
  constexpr int g3[3] = {1, 2, 1};
  constexpr int g5[5][5] = {
      {2, 7, 12, 7, 2}, {7, 31, 52, 31, 7}, {12, 52, 127, 52, 12}, {7, 31, 52, 31, 7}, {2, 7, 12, 7, 2}};
  switch (f) {
    case ownRegion16uFilter::Gauss3x3:
      return g3[j] * g3[i];
    case ownRegion16uFilter::Gauss5x5:
      return g5[j][i];
    default:
      return 1;
  }
}

inline constexpr float kOwnBox25F = std::bit_cast<float>(0x3D23D70Au);

// The result of the weighted sum S of one output sample; the float form
// converts under the current rounding mode.
template <ownRegion16uFilter F>
QXV_INLINE uint16_t ownRegion16uRound(uint32_t s) {
  if constexpr (F == ownRegion16uFilter::Gauss3x3) {
    const uint32_t v = (s + 7 + ((s >> 4) & 1)) >> 4;
    return static_cast<uint16_t>(v > 65535 ? 65535 : v);
  } else if constexpr (F == ownRegion16uFilter::Gauss5x5) {
    return static_cast<uint16_t>((static_cast<uint64_t>(s + 286) * 7521834u) >> 32);
  } else if constexpr (F == ownRegion16uFilter::Box3x3) {
    return static_cast<uint16_t>((static_cast<uint64_t>(s + 5) * 477218588u) >> 32);
  } else if constexpr (F == ownRegion16uFilter::Box5x5) {
    return static_cast<uint16_t>((static_cast<uint64_t>(s + 13) * 171798691u) >> 32);
  } else {
    const float p = static_cast<float>(s) * kOwnBox25F;
    const int32_t v = static_cast<int32_t>(std::nearbyintf(p));
    return static_cast<uint16_t>(v < 0 ? 0 : (v > 65535 ? 65535 : v));
  }
}

// Direct evaluation: for every row y < height and element x < width * Ch,
// dst[y][x] = round(sum of M[j][i] * src[y + j - r][x + (i - r) * Ch]).
template <ownRegion16uFilter F, int Ch, bool KeepAlpha>
inline void ownRegion16uModel(const uint16_t* src, int32_t srcStep, uint16_t* dst, int32_t dstStep, int32_t width,
                              int32_t height) {
  constexpr int r = ownRegion16uRadius(F);
  for (int32_t y = 0; y < height; ++y) {
    uint16_t* d = ownRowPtr(dst, dstStep, y);
    for (int32_t x = 0; x < width * Ch; ++x) {
      if (KeepAlpha && x % 4 == 3) continue;
      uint32_t s = 0;
      for (int j = 0; j <= 2 * r; ++j) {
        const uint16_t* row = ownRowPtr(src, srcStep, y + j - r);
        for (int i = 0; i <= 2 * r; ++i)
          s += static_cast<uint32_t>(ownRegion16uWeight(F, j, i)) * row[x + (i - r) * Ch];
      }
      d[x] = ownRegion16uRound<F>(s);
    }
  }
}
