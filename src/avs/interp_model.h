// The scalar model of AVS quarter-sample luma interpolation, in signed
// 32-bit arithmetic with arithmetic shifts, for any width and height 1..16.
//
// G(x, y) is the sample x columns right of and y rows below src. Unrounded
// half-sample sums (filter (-1, 5, 5, -1)):
//   H(x+1/2, y) over G(x-1 .. x+2, y), V(x, y+1/2) over G(x, y-1 .. y+2),
//   D(x+1/2, y+1/2) = the filter over V(x-1 .. x+2, y+1/2).
// H and V carry 8 times the sample scale and D 64 times. A quarter position
// between two values half a sample apart weights the nearer two 7 and the
// farther two 1 on the common scale; the four diagonal quarter positions
// average D with the nearest whole sample; one rounding and clip at the end.
// Reads columns -2 .. width+2 only when Fx is not 0 and rows -2 .. height+2
// only when Fy is not 0.
#pragma once

#include <algorithm>
#include <cstdint>

namespace ownavs {

template <int Fx, int Fy>
inline void interpolateLumaModel(const uint8_t* src, int64_t ss, uint8_t* dst, int64_t ds, int width, int height) {
  auto g = [&](int x, int y) -> int32_t { return src[y * ss + x]; };
  auto tap = [](int32_t a, int32_t b, int32_t c, int32_t d) { return 5 * (b + c) - a - d; };
  // H(x + 1/2, y), V(x, y + 1/2), D(x + 1/2, y + 1/2).
  auto hs = [&](int x, int y) { return tap(g(x - 1, y), g(x, y), g(x + 1, y), g(x + 2, y)); };
  auto vs = [&](int x, int y) { return tap(g(x, y - 1), g(x, y), g(x, y + 1), g(x, y + 2)); };
  auto ds2 = [&](int x, int y) { return tap(vs(x - 1, y), vs(x, y), vs(x + 1, y), vs(x + 2, y)); };
  auto fin = [](int32_t num, int shift) {
    return static_cast<uint8_t>(std::clamp<int32_t>(num >> shift, 0, 255));
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      constexpr int kPos = (Fy << 2) | Fx;
      uint8_t o;
      if constexpr (kPos == 0) o = static_cast<uint8_t>(g(x, y));
      else if constexpr (kPos == 1) o = fin(hs(x - 1, y) + 56 * g(x, y) + 7 * hs(x, y) + 8 * g(x + 1, y) + 64, 7);
      else if constexpr (kPos == 2) o = fin(hs(x, y) + 4, 3);
      else if constexpr (kPos == 3) o = fin(8 * g(x, y) + 7 * hs(x, y) + 56 * g(x + 1, y) + hs(x + 1, y) + 64, 7);
      else if constexpr (kPos == 4) o = fin(vs(x, y - 1) + 56 * g(x, y) + 7 * vs(x, y) + 8 * g(x, y + 1) + 64, 7);
      else if constexpr (kPos == 5) o = fin(64 * g(x, y) + ds2(x, y) + 64, 7);
      else if constexpr (kPos == 6)
        o = fin(ds2(x, y - 1) + 56 * hs(x, y) + 7 * ds2(x, y) + 8 * hs(x, y + 1) + 512, 10);
      else if constexpr (kPos == 7) o = fin(64 * g(x + 1, y) + ds2(x, y) + 64, 7);
      else if constexpr (kPos == 8) o = fin(vs(x, y) + 4, 3);
      else if constexpr (kPos == 9)
        o = fin(ds2(x - 1, y) + 56 * vs(x, y) + 7 * ds2(x, y) + 8 * vs(x + 1, y) + 512, 10);
      else if constexpr (kPos == 10) o = fin(ds2(x, y) + 32, 6);
      else if constexpr (kPos == 11)
        o = fin(8 * vs(x, y) + 7 * ds2(x, y) + 56 * vs(x + 1, y) + ds2(x + 1, y) + 512, 10);
      else if constexpr (kPos == 12) o = fin(8 * g(x, y) + 7 * vs(x, y) + 56 * g(x, y + 1) + vs(x, y + 1) + 64, 7);
      else if constexpr (kPos == 13) o = fin(64 * g(x, y + 1) + ds2(x, y) + 64, 7);
      else if constexpr (kPos == 14)
        o = fin(8 * hs(x, y) + 7 * ds2(x, y) + 56 * hs(x, y + 1) + ds2(x, y + 1) + 512, 10);
      else o = fin(64 * g(x + 1, y + 1) + ds2(x, y) + 64, 7);
      dst[y * ds + x] = o;
    }
}

}  // namespace ownavs
