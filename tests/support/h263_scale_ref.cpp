/*
 * Halves or doubles row-major planes, returning a new plane filled in raster order by push_back.
 * Downsampling averages 2x2 groups. Every doubling function takes its source indices and weights
 * from one shared helper and differs in rounding and in what it does where a tap falls outside the
 * source.
 */
#include "support/h263_scale_ref.h"

#include <algorithm>
#include <cstdint>

namespace qxvtest::h263ref {

namespace {

// The two source indices and weights (in quarters) of new index i along a
// dimension: its position i / 2 - 1/4 in source units is 4 p = 2 i - 1.
struct Taps {
  int i0, i1, w0, w1;
};
// Weights alternate between 1, 3 for even i and 3, 1 for odd i: i = 2 gives p4 = 3, so samples 0
// and 1 with weights 1 and 3.
Taps taps(int i) {
  const int p4 = 2 * i - 1;
  // Only i = 0 makes p4 negative, and -1 / 4 would truncate to 0 instead of -1.
  const int i0 = p4 >= 0 ? p4 / 4 : -1;  // floor for p4 >= -1
  const int f = p4 - 4 * i0;
  return {i0, i0 + 1, 4 - f, f};
}

}  // namespace

Plane downsampleFour(const Plane& s, int w, int h, int roundUp) {
  Plane d;
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) {
      int sum = 0;
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) sum += s[static_cast<size_t>((2 * y + j) * w + 2 * x + i)];
      // roundUp settles exact halves: a sum of 10 gives 11 / 4 = 2 or 12 / 4 = 3.
      d.push_back((sum + 1 + roundUp) / 4);
    }
  return d;
}

Plane upsampleFour(const Plane& s, int w, int h, int roundUp, int fill) {
  // The taps reach one sample outside on each side: index -1 for the first new sample and w or h
  // for the last.
  auto at = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) {
      if (fill >= 0) return fill;
      x = std::clamp(x, 0, w - 1);
      y = std::clamp(y, 0, h - 1);
    }
    return s[static_cast<size_t>(y * w + x)];
  };
  Plane d;
  for (int y = 0; y < 2 * h; ++y)
    for (int x = 0; x < 2 * w; ++x) {
      const Taps tx = taps(x), ty = taps(y);
      const int v = ty.w0 * (tx.w0 * at(tx.i0, ty.i0) + tx.w1 * at(tx.i1, ty.i0)) +
                    ty.w1 * (tx.w0 * at(tx.i0, ty.i1) + tx.w1 * at(tx.i1, ty.i1));
      // The weights total 16, so a remainder of 8 is the half that roundUp sends up; 7 alone
      // leaves it down.
      d.push_back((v + 7 + roundUp) / 16);
    }
  return d;
}

Plane interpolateHor(const Plane& s, int w, int h) {
  Plane d;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 2 * w; ++x) {
      const Taps t = taps(x);
      // At both ends the two taps clamp to the same sample, which comes out unchanged: (1 + 3) * s
      // + 2 over 4 is s.
      const int v = t.w0 * s[static_cast<size_t>(y * w + std::clamp(t.i0, 0, w - 1))] +
                    t.w1 * s[static_cast<size_t>(y * w + std::clamp(t.i1, 0, w - 1))];
      d.push_back((v + 2) / 4);
    }
  return d;
}

Plane interpolateVer(const Plane& s, int w, int h) {
  Plane d;
  for (int y = 0; y < 2 * h; ++y)
    for (int x = 0; x < w; ++x) {
      const Taps t = taps(y);
      const int v = t.w0 * s[static_cast<size_t>(std::clamp(t.i0, 0, h - 1) * w + x)] +
                    t.w1 * s[static_cast<size_t>(std::clamp(t.i1, 0, h - 1) * w + x)];
      d.push_back((v + 2) / 4);
    }
  return d;
}

Plane downsample16x16(const Plane& s) {
  Plane d;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Starting at 2 puts the rounding term inside the wrapped sum.
      int sum = 2;
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) sum += s[static_cast<size_t>((2 * y + j) * 16 + 2 * x + i)];
      // Reproduces 16-bit overflow: four samples of 8192 sum to 32770 with the rounding term, wrap
      // to -32766 and give -8192 after the floor.
      const int wrapped = static_cast<int16_t>(static_cast<uint16_t>(sum & 0xFFFF));
      d.push_back(wrapped >= 0 ? wrapped / 4 : -((-wrapped + 3) / 4));  // floor
    }
  return d;
}

Plane upsample8x8(const Plane& s) {
  auto at = [&](int x, int y) { return s[static_cast<size_t>(y * 8 + x)]; };
  Plane d;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const Taps tx = taps(x), ty = taps(y);
      // at() has no bounds check, and only these positions have a tap outside 0..7. The border
      // cases drop the interpolation across the edge, so x = 0 never reads column -1 and x = 15
      // never reads column 8.
      const bool bx = x == 0 || x == 15, by = y == 0 || y == 15;
      int v;
      if (bx && by) {
        v = at(x / 2, y / 2);
      } else if (by) {
        v = (tx.w0 * at(tx.i0, y / 2) + tx.w1 * at(tx.i1, y / 2) + 2) / 4;
      } else if (bx) {
        v = (ty.w0 * at(x / 2, ty.i0) + ty.w1 * at(x / 2, ty.i1) + 2) / 4;
      } else {
        v = (ty.w0 * (tx.w0 * at(tx.i0, ty.i0) + tx.w1 * at(tx.i1, ty.i0)) +
             ty.w1 * (tx.w0 * at(tx.i0, ty.i1) + tx.w1 * at(tx.i1, ty.i1)) + 8) /
            16;
      }
      d.push_back(v);
    }
  return d;
}

}  // namespace qxvtest::h263ref
