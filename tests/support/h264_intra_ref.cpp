// Reference model of H.264 intra prediction (see the header).
#include "support/h264_intra_ref.h"

#include <algorithm>
#include <cassert>

namespace qxvtest::intraref {

int Neighbours::p(int x, int y) const {
  assert(x == -1 || y == -1);
  if (x == -1 && y == -1) return corner;
  return y == -1 ? top[x] : left[y];
}

namespace {

int clip1(int v, int bitDepth) { return std::clamp(v, 0, (1 << bitDepth) - 1); }

}  // namespace

void intra4x4(int mode, const Neighbours& n, bool upperAvailable, bool leftAvailable, int bitDepth, int* pred) {
  const auto p = [&](int x, int y) { return n.p(x, y); };
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      int v = 0;
      switch (mode) {
        case 0:  // 8.3.1.2.1 Intra_4x4_Vertical
          v = p(x, -1);
          break;
        case 1:  // 8.3.1.2.2 Intra_4x4_Horizontal
          v = p(-1, y);
          break;
        case 2: {  // 8.3.1.2.3 Intra_4x4_DC
          int st = 0, sl = 0;
          for (int i = 0; i < 4; ++i) st += p(i, -1), sl += p(-1, i);
          if (upperAvailable && leftAvailable)
            v = (st + sl + 4) >> 3;
          else if (upperAvailable)
            v = (st + 2) >> 2;
          else if (leftAvailable)
            v = (sl + 2) >> 2;
          else
            v = 1 << (bitDepth - 1);
          break;
        }
        case 3:  // 8.3.1.2.4 Intra_4x4_Diagonal_Down_Left
          if (x == 3 && y == 3)
            v = (p(6, -1) + 3 * p(7, -1) + 2) >> 2;
          else
            v = (p(x + y, -1) + 2 * p(x + y + 1, -1) + p(x + y + 2, -1) + 2) >> 2;
          break;
        case 4:  // 8.3.1.2.5 Intra_4x4_Diagonal_Down_Right
          if (x > y)
            v = (p(x - y - 2, -1) + 2 * p(x - y - 1, -1) + p(x - y, -1) + 2) >> 2;
          else if (x < y)
            v = (p(-1, y - x - 2) + 2 * p(-1, y - x - 1) + p(-1, y - x) + 2) >> 2;
          else
            v = (p(0, -1) + 2 * p(-1, -1) + p(-1, 0) + 2) >> 2;
          break;
        case 5: {  // 8.3.1.2.6 Intra_4x4_Vertical_Right
          const int zVR = 2 * x - y;
          if (zVR == 0 || zVR == 2 || zVR == 4 || zVR == 6)
            v = (p(x - (y >> 1) - 1, -1) + p(x - (y >> 1), -1) + 1) >> 1;
          else if (zVR == 1 || zVR == 3 || zVR == 5)
            v = (p(x - (y >> 1) - 2, -1) + 2 * p(x - (y >> 1) - 1, -1) + p(x - (y >> 1), -1) + 2) >> 2;
          else if (zVR == -1)
            v = (p(-1, 0) + 2 * p(-1, -1) + p(0, -1) + 2) >> 2;
          else
            v = (p(-1, y - 1) + 2 * p(-1, y - 2) + p(-1, y - 3) + 2) >> 2;
          break;
        }
        case 6: {  // 8.3.1.2.7 Intra_4x4_Horizontal_Down
          const int zHD = 2 * y - x;
          if (zHD == 0 || zHD == 2 || zHD == 4 || zHD == 6)
            v = (p(-1, y - (x >> 1) - 1) + p(-1, y - (x >> 1)) + 1) >> 1;
          else if (zHD == 1 || zHD == 3 || zHD == 5)
            v = (p(-1, y - (x >> 1) - 2) + 2 * p(-1, y - (x >> 1) - 1) + p(-1, y - (x >> 1)) + 2) >> 2;
          else if (zHD == -1)
            v = (p(-1, 0) + 2 * p(-1, -1) + p(0, -1) + 2) >> 2;
          else
            v = (p(x - 1, -1) + 2 * p(x - 2, -1) + p(x - 3, -1) + 2) >> 2;
          break;
        }
        case 7:  // 8.3.1.2.8 Intra_4x4_Vertical_Left
          if (y == 0 || y == 2)
            v = (p(x + (y >> 1), -1) + p(x + (y >> 1) + 1, -1) + 1) >> 1;
          else
            v = (p(x + (y >> 1), -1) + 2 * p(x + (y >> 1) + 1, -1) + p(x + (y >> 1) + 2, -1) + 2) >> 2;
          break;
        default: {  // 8.3.1.2.9 Intra_4x4_Horizontal_Up
          const int zHU = x + 2 * y;
          if (zHU == 0 || zHU == 2 || zHU == 4)
            v = (p(-1, y + (x >> 1)) + p(-1, y + (x >> 1) + 1) + 1) >> 1;
          else if (zHU == 1 || zHU == 3)
            v = (p(-1, y + (x >> 1)) + 2 * p(-1, y + (x >> 1) + 1) + p(-1, y + (x >> 1) + 2) + 2) >> 2;
          else if (zHU == 5)
            v = (p(-1, 2) + 3 * p(-1, 3) + 2) >> 2;
          else
            v = p(-1, 3);
          break;
        }
      }
      pred[4 * y + x] = v;
    }
}

void intra16x16(int mode, const Neighbours& n, bool upperAvailable, bool leftAvailable, int bitDepth, int* pred) {
  const auto p = [&](int x, int y) { return n.p(x, y); };
  int dc = 0, a = 0, b = 0, c = 0;
  if (mode == 2) {  // 8.3.3.3
    int st = 0, sl = 0;
    for (int i = 0; i < 16; ++i) st += p(i, -1), sl += p(-1, i);
    dc = upperAvailable && leftAvailable ? (st + sl + 16) >> 5
         : leftAvailable                 ? (sl + 8) >> 4
         : upperAvailable                ? (st + 8) >> 4
                                         : 1 << (bitDepth - 1);
  } else if (mode == 3) {  // 8.3.3.4
    int H = 0, V = 0;
    for (int i = 0; i <= 7; ++i) {
      H += (i + 1) * (p(8 + i, -1) - p(6 - i, -1));
      V += (i + 1) * (p(-1, 8 + i) - p(-1, 6 - i));
    }
    a = 16 * (p(-1, 15) + p(15, -1));
    b = (5 * H + 32) >> 6;
    c = (5 * V + 32) >> 6;
  }
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int v;
      switch (mode) {
        case 0:
          v = p(x, -1);
          break;
        case 1:
          v = p(-1, y);
          break;
        case 2:
          v = dc;
          break;
        default:
          v = clip1((a + b * (x - 7) + c * (y - 7) + 16) >> 5, bitDepth);
          break;
      }
      pred[16 * y + x] = v;
    }
}

void intraChroma(int mode, const Neighbours& n, bool upperAvailable, const bool* leftAvailable, int height,
                 int bitDepth, int* pred) {
  const auto p = [&](int x, int y) { return n.p(x, y); };
  const int xCF = 0, yCF = height == 16 ? 4 : 0;  // 4:2:0 or 4:2:2
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 8; ++x) {
      int v = 0;
      switch (mode) {
        case 0: {  // 8.3.4.1 .. 8.3.4.3, per chroma 4x4 block at (xO, yO)
          const int xO = x & ~3, yO = y & ~3;
          const bool top = upperAvailable, lft = leftAvailable[yO / 4];
          int st = 0, sl = 0;
          for (int i = 0; i < 4; ++i) st += p(i + xO, -1), sl += p(-1, i + yO);
          const int def = 1 << (bitDepth - 1);
          if ((xO == 0 && yO == 0) || (xO > 0 && yO > 0)) {
            v = top && lft ? (st + sl + 4) >> 3 : lft ? (sl + 2) >> 2 : top ? (st + 2) >> 2 : def;
          } else if (xO > 0 && yO == 0) {
            v = top ? (st + 2) >> 2 : lft ? (sl + 2) >> 2 : def;
          } else {
            v = lft ? (sl + 2) >> 2 : top ? (st + 2) >> 2 : def;
          }
          break;
        }
        case 1:
          v = p(-1, y);
          break;  // 8.3.4.2 horizontal
        case 2:
          v = p(x, -1);
          break;    // 8.3.4.3 vertical
        default: {  // 8.3.4.4 plane
          int H = 0, V = 0;
          for (int i = 0; i <= 3 + xCF; ++i) H += (i + 1) * (p(4 + xCF + i, -1) - p(2 + xCF - i, -1));
          for (int i = 0; i <= 3 + yCF; ++i) V += (i + 1) * (p(-1, 4 + yCF + i) - p(-1, 2 + yCF - i));
          const int a = 16 * (p(-1, height - 1) + p(7, -1));
          const int b = ((34 - 29 * 0) * H + 32) >> 6;
          const int c = ((34 - 29 * (height == 16)) * V + 32) >> 6;
          v = clip1((a + b * (x - 3 - xCF) + c * (y - 3 - yCF) + 16) >> 5, bitDepth);
          break;
        }
      }
      pred[8 * y + x] = v;
    }
}

}  // namespace qxvtest::intraref
