/*
 * Models conversions of 4:2:2 pictures in which every output sample is computed in source
 * orientation and only then stored at its rotated place. One path averages chroma rows to reach
 * 4:2:0; the other shrinks by d, converts to 16-bit RGB and rotates. Both size their planes
 * through shape and rotatedWidth/rotatedHeight, which must agree with rotatedPlace or samples
 * would land outside the plane.
 */
#include "support/rotate_ref.h"

namespace qxvtest::rotateref {

// Code 0 leaves the picture as it is, 1 turns it a quarter counterclockwise, 2 a quarter
// clockwise, and any other code half a turn. In a 3x2 picture, code 1 sends sample (0, 0) to row
// 2, column 0.
Place rotatedPlace(int code, int x, int y, int w, int h) {
  switch (code) {
    case 0: return {y, x};
    case 1: return {w - 1 - x, y};
    case 2: return {x, h - 1 - y};
    default: return {h - 1 - y, w - 1 - x};
  }
}

int rotatedWidth(int code, int w, int h) { return (code == 1 || code == 2) ? h : w; }
int rotatedHeight(int code, int w, int h) { return (code == 1 || code == 2) ? w : h; }

namespace {
void shape(Plane& p, int w, int h) {
  p.w = w, p.h = h;
  p.v.assign(static_cast<size_t>(w) * h, -1);
}
}  // namespace

// An odd last column or row is dropped, so a 5x5 source gives 4x4 luma and 2x2 chroma. Chroma
// planes rotate by the same code within their own halved size.
void rotate422To420(const Source422& s, int width, int height, int code, Plane out[3]) {
  const int W = width / 2 * 2, H = height / 2 * 2;
  shape(out[0], rotatedWidth(code, W, H), rotatedHeight(code, W, H));
  for (int c = 1; c < 3; ++c) shape(out[c], rotatedWidth(code, W / 2, H / 2), rotatedHeight(code, W / 2, H / 2));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const Place p = rotatedPlace(code, x, y, W, H);
      out[0].at(p.col, p.row) = s.luma(x, y);
    }
  for (int j = 0; j < H / 2; ++j)
    for (int i = 0; i < W / 2; ++i) {
      const Place p = rotatedPlace(code, i, j, W / 2, H / 2);
      // The rounded-up mean of the two rows of the pixel pair.
      out[1].at(p.col, p.row) = (s.cb(i, 2 * j) + s.cb(i, 2 * j + 1) + 1) / 2;
      out[2].at(p.col, p.row) = (s.cr(i, 2 * j) + s.cr(i, 2 * j + 1) + 1) / 2;
    }
}

namespace {

int clampTo(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }
// Flooring division by 2^n, for negative values too.
int floorShift(int v, int n) {
  const int d = 1 << n;
  // Plain division would round negatives towards zero; here -9 with n = 3 gives -(16 / 8) = -2.
  return v >= 0 ? v / d : -((-v + d - 1) / d);
}
// Halves round up, so nesting these means is not the same as one rounded mean: 0, 0, 0, 1 gives 1
// when nested, while (1 + 2) >> 2 gives 0. The groupings in sample must therefore stay exactly as
// written.
int a2(int a, int b) { return (a + b + 1) / 2; }

}  // namespace

uint16_t rgbPixel(int y, int cb, int cr, bool rgb555) {
  // The factors carry ten fraction bits, so a shift by 13 also reduces an 8-bit value to 5 bits,
  // and 12 to 6 bits. With y 235 and neutral chroma, 1192 * 219 = 261048 gives 31 and 63, full
  // white.
  const int yy = 1192 * (y - 16), u = cb - 128, v = cr - 128;
  const int b = clampTo(floorShift(yy + 2065 * u, 13), 31);
  const int r = clampTo(floorShift(yy + 1634 * v, 13), 31);
  const int g = rgb555 ? clampTo(floorShift(yy - 833 * v - 401 * u, 13), 31)
                       : clampTo(floorShift(yy - 833 * v - 401 * u, 12), 63);
  return static_cast<uint16_t>(b | g << 5 | r << (rgb555 ? 10 : 11));
}

namespace {

// One output pixel before rotation: its Y, Cb, Cr. Source pixels of output
// pixel (xo, yo) are d * xo + k of rows d * yo + r.
struct Ycc {
  int y, cb, cr;
};

// Both pixels of an output pair get the same chroma, taken from the whole pair's area: with d = 2,
// xo 2 and 3 both start at chroma sample 2. Unless mode is 1, d must be 2, 4 or 8, as the last
// branch assumes 8.
Ycc sample(const Source422& s, int d, int mode, int xo, int yo, bool lone) {
  const int x0 = d * xo, y0 = d * yo;
  // Chroma area: the pair's 2d pixels (d chroma samples per row), or for a
  // lone pixel its own d pixels (d / 2 samples).
  const int pair0 = (lone ? x0 : d * (xo & ~1)) / 2;
  auto P = [&](int k, int r) { return s.luma(x0 + k, y0 + r); };
  auto C = [&](bool isCb, int k, int r) { return isCb ? s.cb(pair0 + k, y0 + r) : s.cr(pair0 + k, y0 + r); };
  // Mode 1 does no averaging: it takes the block's first luma sample and the first chroma sample
  // of the pair.
  if (mode == 1) return {P(0, 0), C(true, 0, 0), C(false, 0, 0)};
  Ycc o{};
  int ch[2];
  if (d == 2) {
    o.y = a2(a2(P(0, 0), P(1, 0)), a2(P(0, 1), P(1, 1)));
    for (int c = 0; c < 2; ++c) {
      const bool cb = c == 0;
      ch[c] = lone ? a2(C(cb, 0, 0), C(cb, 0, 1)) : a2(a2(C(cb, 0, 0), C(cb, 1, 0)), a2(C(cb, 0, 1), C(cb, 1, 1)));
    }
  } else if (d == 4) {
    if (lone) {
      int sum = 0;
      // A lone pixel uses one rounded mean per row and then one over the rows, unlike the nested
      // pair means of the other branch.
      for (int r = 0; r < 4; ++r) sum += (P(0, r) + P(1, r) + P(2, r) + P(3, r) + 2) >> 2;
      o.y = (sum + 2) >> 2;
      for (int c = 0; c < 2; ++c) {
        int cs = 0;
        for (int r = 0; r < 4; ++r) cs += a2(C(c == 0, 0, r), C(c == 0, 1, r));
        ch[c] = (cs + 2) >> 2;
      }
    } else {
      // Columns 0 and 2 are averaged before 1 and 3, and the order shows: 0, 1, 2, 1 gives 1 here
      // but 2 if neighbours were paired first.
      auto L = [&](int r) { return a2(a2(P(0, r), P(2, r)), a2(P(1, r), P(3, r))); };
      o.y = a2(a2(L(0), L(1)), a2(L(2), L(3)));
      for (int c = 0; c < 2; ++c) {
        const bool cb = c == 0;
        auto K = [&](int r) { return a2(a2(C(cb, 0, r), C(cb, 1, r)), a2(C(cb, 2, r), C(cb, 3, r))); };
        ch[c] = a2(a2(K(0), K(1)), a2(K(2), K(3)));
      }
    }
  } else {
    if (lone) {
      int sum = 0;
      for (int r = 0; r < 8; ++r) {
        int row = 0;
        for (int k = 0; k < 8; ++k) row += P(k, r);
        sum += (row + 4) >> 3;
      }
      o.y = (sum + 4) >> 3;
      for (int c = 0; c < 2; ++c) {
        int cs = 0;
        for (int r = 0; r < 8; ++r) cs += (C(c == 0, 0, r) + C(c == 0, 1, r) + C(c == 0, 2, r) + C(c == 0, 3, r) + 2) >> 2;
        ch[c] = (cs + 4) >> 3;
      }
    } else {
      // Columns first over the 8 rows, then across.
      auto V = [](auto f) { return a2(a2(a2(f(0), f(1)), a2(f(2), f(3))), a2(a2(f(4), f(5)), a2(f(6), f(7)))); };
      int p[8];
      for (int k = 0; k < 8; ++k) p[k] = V([&](int r) { return P(k, r); });
      // Luma pairs columns four apart first, whereas the chroma below pairs columns two apart
      // within each half.
      o.y = a2(a2(a2(p[0], p[4]), a2(p[2], p[6])), a2(a2(p[1], p[5]), a2(p[3], p[7])));
      for (int c = 0; c < 2; ++c) {
        int q[8];
        for (int k = 0; k < 8; ++k) q[k] = V([&](int r) { return C(c == 0, k, r); });
        ch[c] = a2(a2(a2(q[0], q[2]), a2(q[1], q[3])), a2(a2(q[4], q[6]), a2(q[5], q[7])));
      }
    }
  }
  o.cb = ch[0], o.cr = ch[1];
  return o;
}

}  // namespace

Plane resizeRotate(const Source422& s, int width, int height, int d, int mode, bool rgb555, int code) {
  const int wd = width / d, hd = height / d;
  Plane out;
  shape(out, rotatedWidth(code, wd, hd), rotatedHeight(code, wd, hd));
  for (int yo = 0; yo < hd; ++yo)
    for (int xo = 0; xo < wd; ++xo) {
      // With an odd output width the last pixel has no partner, and a full pair's chroma area
      // would reach past the scaled columns. Width 10 with d = 2 gives 5 columns, so xo 4 is lone.
      const bool lone = (wd & 1) && xo == wd - 1;
      const Ycc c = sample(s, d, mode, xo, yo, lone);
      const Place p = rotatedPlace(code, xo, yo, wd, hd);
      out.at(p.col, p.row) = rgbPixel(c.y, c.cb, c.cr, rgb555);
    }
  return out;
}

}  // namespace qxvtest::rotateref
