// Reference model of Intra_8x8 prediction (see the header).
#include "support/h264_intra8x8_ref.h"

namespace qxvtest::intraref {

Filtered8x8 filter8x8(const Neighbours8x8& in) {
  Neighbours8x8 n = in;
  // 8.3.2.2: unavailable p[8..15, -1] are substituted by p[7, -1] when that
  // is available, and then count as available.
  if (!n.upperRight && n.upper) {
    for (int x = 8; x < 16; ++x) n.top[x] = n.top[7];
    n.upperRight = true;
  }
  const auto P = [&](int x, int y) { return x < 0 && y < 0 ? n.corner : y < 0 ? n.top[x] : n.left[y]; };
  Filtered8x8 f;
  f.top[0] = n.corner;
  for (int x = 0; x < 16; ++x) f.top[x + 1] = n.top[x];
  for (int y = 0; y < 8; ++y) f.left[y] = n.left[y];
  // 8.3.2.2.1: the upper row, when all p[x, -1] x = 0..15 are available.
  if (n.upper && n.upperRight) {
    f.top[1] = n.upperLeft ? (P(-1, -1) + 2 * P(0, -1) + P(1, -1) + 2) >> 2 : (3 * P(0, -1) + P(1, -1) + 2) >> 2;
    for (int x = 1; x <= 14; ++x) f.top[x + 1] = (P(x - 1, -1) + 2 * P(x, -1) + P(x + 1, -1) + 2) >> 2;
    f.top[16] = (P(14, -1) + 3 * P(15, -1) + 2) >> 2;
  }
  // p[-1, -1].
  if (n.upperLeft) {
    if (!n.upper || !n.leftAvail) {
      if (n.upper)
        f.top[0] = (3 * P(-1, -1) + P(0, -1) + 2) >> 2;
      else if (n.leftAvail)
        f.top[0] = (3 * P(-1, -1) + P(-1, 0) + 2) >> 2;
      else
        f.top[0] = P(-1, -1);
    } else {
      f.top[0] = (P(0, -1) + 2 * P(-1, -1) + P(-1, 0) + 2) >> 2;
    }
  }
  // The left column, when all p[-1, y] y = 0..7 are available.
  if (n.leftAvail) {
    f.left[0] = n.upperLeft ? (P(-1, -1) + 2 * P(-1, 0) + P(-1, 1) + 2) >> 2 : (3 * P(-1, 0) + P(-1, 1) + 2) >> 2;
    for (int y = 1; y <= 6; ++y) f.left[y] = (P(-1, y - 1) + 2 * P(-1, y) + P(-1, y + 1) + 2) >> 2;
    f.left[7] = (P(-1, 6) + 3 * P(-1, 7) + 2) >> 2;
  }
  return f;
}

void intra8x8(int mode, const Neighbours8x8& n, int bitDepth, int* pred) {
  const Filtered8x8 f = filter8x8(n);
  // p'[x, y] for x = -1 or y = -1.
  const auto p = [&](int x, int y) { return y < 0 ? f.top[x + 1] : f.left[y]; };
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      int v = 0;
      switch (mode) {
        case 0:  // 8.3.2.2.2
          v = p(x, -1);
          break;
        case 1:  // 8.3.2.2.3
          v = p(-1, y);
          break;
        case 2: {  // 8.3.2.2.4
          int st = 0, sl = 0;
          for (int i = 0; i < 8; ++i) {
            st += p(i, -1);
            sl += p(-1, i);
          }
          if (n.upper && n.leftAvail)
            v = (st + sl + 8) >> 4;
          else if (n.leftAvail)
            v = (sl + 4) >> 3;
          else if (n.upper)
            v = (st + 4) >> 3;
          else
            v = 1 << (bitDepth - 1);
          break;
        }
        case 3:  // 8.3.2.2.5
          if (x == 7 && y == 7)
            v = (p(14, -1) + 3 * p(15, -1) + 2) >> 2;
          else
            v = (p(x + y, -1) + 2 * p(x + y + 1, -1) + p(x + y + 2, -1) + 2) >> 2;
          break;
        case 4:  // 8.3.2.2.6
          if (x > y)
            v = (p(x - y - 2, -1) + 2 * p(x - y - 1, -1) + p(x - y, -1) + 2) >> 2;
          else if (x < y)
            v = (p(-1, y - x - 2) + 2 * p(-1, y - x - 1) + p(-1, y - x) + 2) >> 2;
          else
            v = (p(0, -1) + 2 * p(-1, -1) + p(-1, 0) + 2) >> 2;
          break;
        case 5: {  // 8.3.2.2.7
          const int z = 2 * x - y;
          if (z >= 0 && z % 2 == 0)
            v = (p(x - (y >> 1) - 1, -1) + p(x - (y >> 1), -1) + 1) >> 1;
          else if (z >= 0)
            v = (p(x - (y >> 1) - 2, -1) + 2 * p(x - (y >> 1) - 1, -1) + p(x - (y >> 1), -1) + 2) >> 2;
          else if (z == -1)
            v = (p(-1, 0) + 2 * p(-1, -1) + p(0, -1) + 2) >> 2;
          else
            v = (p(-1, y - 2 * x - 1) + 2 * p(-1, y - 2 * x - 2) + p(-1, y - 2 * x - 3) + 2) >> 2;
          break;
        }
        case 6: {  // 8.3.2.2.8
          const int z = 2 * y - x;
          if (z >= 0 && z % 2 == 0)
            v = (p(-1, y - (x >> 1) - 1) + p(-1, y - (x >> 1)) + 1) >> 1;
          else if (z >= 0)
            v = (p(-1, y - (x >> 1) - 2) + 2 * p(-1, y - (x >> 1) - 1) + p(-1, y - (x >> 1)) + 2) >> 2;
          else if (z == -1)
            v = (p(-1, 0) + 2 * p(-1, -1) + p(0, -1) + 2) >> 2;
          else
            v = (p(x - 2 * y - 1, -1) + 2 * p(x - 2 * y - 2, -1) + p(x - 2 * y - 3, -1) + 2) >> 2;
          break;
        }
        case 7:  // 8.3.2.2.9
          if (y % 2 == 0)
            v = (p(x + (y >> 1), -1) + p(x + (y >> 1) + 1, -1) + 1) >> 1;
          else
            v = (p(x + (y >> 1), -1) + 2 * p(x + (y >> 1) + 1, -1) + p(x + (y >> 1) + 2, -1) + 2) >> 2;
          break;
        default: {  // 8.3.2.2.10
          const int z = x + 2 * y;
          if (z < 13 && z % 2 == 0)
            v = (p(-1, y + (x >> 1)) + p(-1, y + (x >> 1) + 1) + 1) >> 1;
          else if (z < 13)
            v = (p(-1, y + (x >> 1)) + 2 * p(-1, y + (x >> 1) + 1) + p(-1, y + (x >> 1) + 2) + 2) >> 2;
          else if (z == 13)
            v = (p(-1, 6) + 3 * p(-1, 7) + 2) >> 2;
          else
            v = p(-1, 7);
          break;
        }
      }
      pred[8 * y + x] = v;
    }
}

void inverse8(int64_t* d) {
  // 8.5.13.2, equations 8-338 .. 8-361.
  const int64_t a0 = d[0] + d[4], a4 = d[0] - d[4];
  const int64_t a2 = (d[2] >> 1) - d[6], a6 = d[2] + (d[6] >> 1);
  const int64_t b0 = a0 + a6, b2 = a4 + a2, b4 = a4 - a2, b6 = a0 - a6;
  const int64_t a1 = -d[3] + d[5] - d[7] - (d[7] >> 1);
  const int64_t a3 = d[1] + d[7] - d[3] - (d[3] >> 1);
  const int64_t a5 = -d[1] + d[7] + d[5] + (d[5] >> 1);
  const int64_t a7 = d[3] + d[5] + d[1] + (d[1] >> 1);
  const int64_t b1 = a1 + (a7 >> 2), b7 = a7 - (a1 >> 2), b3 = a3 + (a5 >> 2), b5 = (a3 >> 2) - a5;
  const int64_t g[8] = {b0 + b7, b2 + b5, b4 + b3, b6 + b1, b6 - b1, b4 - b3, b2 - b5, b0 - b7};
  for (int i = 0; i < 8; ++i) d[i] = g[i];
}

}  // namespace qxvtest::intraref
