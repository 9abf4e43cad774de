/*
 * Computes the expected output of two denoisers on row-major byte pictures of width W. The
 * adaptive one averages a window of the current picture with samples chosen from the previous and
 * next ones. The mosquito one lays overlapping 12 x 12 windows over the region, 8 apart, and works
 * in two passes: it first classifies all blocks and gathers their gradients in one map, then
 * filters, because a pixel's decision looks at blocks to its right and below. Both build the
 * result in a copy of dst and assign it last, so samples outside the region survive and filtered
 * values never feed later ones.
 */
#include "support/denoise_ref.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qxvtest::denoiseref {

// A 16-bit fixed-point reciprocal. As it starts from 65535, exact means can drop by one: for n = 3
// it is 21845, and a sum of 30 gives 655350 >> 16 = 9.
int adaptiveReciprocal(int64_t n) { return n == 0 ? 1 : static_cast<int>(std::floor(65535.0 / double(n) + 0.5)); }

void adaptive(const Picture& prev, const Picture& cur, const Picture& next, int W, int H, Picture& dst, Rect r,
              int rx, int ry, int32_t threshold, int mode) {
  // A side of the region gets border treatment only where it lies on the picture's edge; elsewhere
  // the window may read beyond the region.
  const bool left = r.x == 0, right = r.x + r.w == W, top = r.y == 0, bottom = r.y + r.h == H;
  auto at = [W](const Picture& p, int x, int y) { return int64_t{p[static_cast<size_t>(y) * W + x]}; };
  Picture out = dst;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      if ((top && y == r.y) || (bottom && y == r.y + r.h - 1) || (left && x == r.x) || (right && x == r.x + r.w - 1))
        continue;
      const int64_t c = at(cur, x, y), p = at(prev, x, y), q = at(next, x, y);
      int64_t n = 0, sc = 0, s0 = 0, k0 = 0, s2 = 0, k2 = 0;
      // Each side of the window is clipped by itself, so with ry = 3 row 1 uses rows 0 to 4.
      // Counting n in the loop keeps the divisor matched to the clipped area.
      for (int v = y - std::min(ry, y); v <= y + std::min(ry, H - 1 - y); ++v)
        for (int u = x - std::min(rx, x); u <= x + std::min(rx, W - 1 - x); ++u) {
          ++n;
          sc += at(cur, u, v);
          // Samples are compared with the current centre, not with their own counterpart, and a
          // difference equal to the threshold is rejected.
          if (std::llabs(c - at(prev, u, v)) < int64_t{threshold}) s0 += at(prev, u, v), ++k0;
          if (std::llabs(c - at(next, u, v)) < int64_t{threshold}) s2 += at(next, u, v), ++k2;
        }
      int64_t num = sc, den = n;
      if (k0 + k2 > 0) {
        // Bit 0 of mode swaps the previous picture's centre sample for its accepted samples, and
        // bit 1 does so for the next picture; mode must be 0..3. If neither picture had an
        // accepted sample, the plain window mean stands.
        const int64_t nums[4] = {sc + p + q, sc + s0 + q, sc + p + s2, sc + s0 + s2};
        const int64_t dens[4] = {n + 2, n + k0 + 1, n + k2 + 1, n + k0 + k2};
        num = nums[mode], den = dens[mode];
      }
      out[static_cast<size_t>(y) * W + x] = static_cast<uint8_t>(std::min<int64_t>((num * adaptiveReciprocal(den)) >> 16, 255));
    }
  auto copy = [&](int x, int y) { out[static_cast<size_t>(y) * W + x] = cur[static_cast<size_t>(y) * W + x]; };
  for (int x = r.x; x < r.x + r.w; ++x) {
    if (top) copy(x, r.y);
    if (bottom) copy(x, r.y + r.h - 1);
  }
  for (int y = r.y; y < r.y + r.h; ++y) {
    if (left) copy(r.x, y);
    if (right) copy(r.x + r.w - 1, y);
  }
  dst = out;
}

}  // namespace qxvtest::denoiseref

namespace qxvtest::denoiseref {

namespace {

// Callers pass seven or nine values, so the middle element is the true median.
int medianOf(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
int at12(const uint8_t* w, int r, int c) { return w[r * 12 + c]; }
int median9(const uint8_t* w, int r, int c) {
  std::vector<int> v;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) v.push_back(at12(w, r + i, c + j));
  return medianOf(v);
}
int meanNoLowerRight(const uint8_t* w, int r, int c) {
  int s = 0;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j)
      if (i != 1 || j != 1) s += at12(w, r + i, c + j);
  // Eight samples remain without the lower right one, so the shift is an exact division by eight,
  // truncated.
  return s >> 3;
}

}  // namespace

MosquitoBlock mosquitoAnalyse(const uint8_t cur[144], const uint8_t prev[144]) {
  MosquitoBlock b;
  int moved = 0;
  for (int r = 2; r <= 9; ++r)
    for (int c = 2; c <= 9; ++c) moved += std::abs(cur[r * 12 + c] - prev[r * 12 + c]) > 16;
  b.moving = moved > 2;
  std::copy(cur, cur + 144, b.smoothed);
  const int k[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
  // Smoothing runs in place, down each column and then rightwards, so each step reads results
  // already written above and to the left. Swapping the loops or using a second buffer would
  // change the gradients.
  for (int c = 0; c <= 9; ++c)
    for (int r = 0; r <= 9; ++r) {
      int s = 0;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s += k[i][j] * b.smoothed[(r + i) * 12 + c + j];
      b.smoothed[(r + 1) * 12 + c + 1] = static_cast<uint8_t>(s >> 4);
    }
  const int kv[3][3] = {{-1, -2, -1}, {0, 0, 0}, {1, 2, 1}};
  const int kh[3][3] = {{-1, 0, 1}, {-2, 0, 2}, {-1, 0, 1}};
  int edges = 0, flats = 0, maxg = 0;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      int gv = 0, gh = 0;
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
          // Entry [i][j] is centred on window pixel (i + 2, j + 2), so just the smoothed rows and
          // columns 1 to 10 are read.
          gv += kv[r][c] * b.smoothed[(i + 1 + r) * 12 + j + 1 + c];
          gh += kh[r][c] * b.smoothed[(i + 1 + r) * 12 + j + 1 + c];
        }
      const int g = std::abs(gv) + std::abs(gh);
      b.gradient[i][j] = g;
      edges += g > 12;
      flats += g < 4;
      maxg = std::max(maxg, g);
    }
  b.edge = edges > 4;
  b.strong = maxg > 16;
  // Flat pixels must outnumber those with gradients 4 to 12 and fill over half the block. With 40
  // flat, 14 middling and 10 steep, the block is both flat and edge.
  b.flat = flats > 1 * (64 - edges - flats) && flats > 32;
  return b;
}

int mosquitoSmooth(const uint8_t* cur, int r, int c) {
  int s = 0;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) s += (i == 0 && j == 0 ? 8 : 1) * at12(cur, r + i, c + j);
  return s >> 4;
}

// The nested medians reach two pixels each way, so r and c must stay in 2..9 of the 12 x 12
// window.
int mosquitoMedian(const uint8_t* cur, int r, int c) {
  std::vector<int> m;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) m.push_back(median9(cur, r + i, c + j));
  return medianOf(m);
}

int mosquitoMedianMix(const uint8_t* cur, const uint8_t* prev, int r, int c) {
  std::vector<int> m = {median9(cur, r, c),         median9(cur, r - 1, c - 1), median9(cur, r - 1, c + 1),
                        median9(cur, r + 1, c - 1), median9(cur, r + 1, c + 1), median9(prev, r, c),
                        median9(prev, r, c - 1),    median9(prev, r - 1, c - 1), median9(prev, r - 1, c + 1)};
  return medianOf(m);
}

int mosquitoMeanMix(const uint8_t* cur, const uint8_t* prev, int r, int c) {
  std::vector<int> m = {meanNoLowerRight(cur, r, c),         meanNoLowerRight(cur, r - 1, c - 1),
                        meanNoLowerRight(cur, r - 1, c + 1), meanNoLowerRight(cur, r + 1, c - 1),
                        meanNoLowerRight(cur, r + 1, c + 1), meanNoLowerRight(prev, r, c),
                        meanNoLowerRight(prev, r, c - 1)};
  return medianOf(m);
}

int mosquito(const Picture& prev, const Picture& cur, int W, int H, Picture& dst, Rect rg) {
  // Grid on one axis: margin, last origin, block count (0: too small).
  auto grid = [](int at, int size, int frame, int& margin, int& count) {
    // The first window starts up to two pixels before the region, as far as the picture allows, so
    // that filtering can begin at the region's own edge.
    margin = at == 0 ? 0 : at == 1 ? 1 : 2;
    const int e = size - 12;
    const int rem = e - 8 * (e / 8);
    const int pad = rem == 0 ? 0 : 8 - rem;
    // The last origin is rounded up to a multiple of 8 if the picture has room. For at = 2, size =
    // 30 and frame = 64, e = 18 grows to 24 and four blocks start at -2, 6, 14 and 22; with frame
    // = 34 it stays 18 and there are three.
    const int last = at + size + pad <= frame ? e + pad : e;
    count = 8 > last + margin ? 0 : (last + margin) / 8 + 1;
  };
  int mL, mT, nbx, nby;
  grid(rg.x, rg.w, W, mL, nbx);
  grid(rg.y, rg.h, H, mT, nby);
  // This exit comes before dst is touched.
  if (nbx == 0 || nby == 0) return -2;
  auto window = [&](const Picture& p, int ox, int oy, uint8_t* w) {
    for (int r = 0; r < 12; ++r)
      for (int c = 0; c < 12; ++c) w[r * 12 + c] = p[size_t(rg.y + oy + r) * W + rg.x + ox + c];
  };
  // Gradients of every covered region pixel (region coordinates -2 .. w + 20).
  const int G = 24;
  // The -1 fill makes pixels that no block covers count as non-edges.
  std::vector<int> grad(size_t(rg.w + G + 2) * (rg.h + G + 2), -1);
  auto g = [&](int x, int y) -> int& { return grad[size_t(y + 2) * (rg.w + G + 2) + x + 2]; };
  std::vector<MosquitoBlock> blocks;
  for (int j = 0; j < nby; ++j)
    for (int i = 0; i < nbx; ++i) {
      const int ox = -mL + 8 * i, oy = -mT + 8 * j;
      uint8_t wc[144], wp[144];
      window(cur, ox, oy, wc);
      window(prev, ox, oy, wp);
      blocks.push_back(mosquitoAnalyse(wc, wp));
      for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) g(ox + 2 + c, oy + 2 + r) = blocks.back().gradient[r][c];
    }
  auto isEdge = [&](int x, int y) { return g(x, y) > 12; };
  Picture out = dst;
  // Pixels skipped below keep this copy of the current picture.
  for (int y = rg.y; y < rg.y + rg.h; ++y)
    for (int x = rg.x; x < rg.x + rg.w; ++x) out[size_t(y) * W + x] = cur[size_t(y) * W + x];
  for (int j = 0; j < nby; ++j)
    for (int i = 0; i < nbx; ++i) {
      const MosquitoBlock& b = blocks[size_t(j * nbx + i)];
      int count = 0;
      if (!b.edge) {
        for (int di = -1; di <= 1; ++di)
          for (int dj = -1; dj <= 0; ++dj) {
            if ((di == 0 && dj == 0) || i + di < 0 || i + di >= nbx || j + dj < 0) continue;
            if (dj == 0 && di == 0) continue;
            // Just the left, right and three upper neighbours count; blocks below do not. An
            // edgeless block with no strong neighbour is left unfiltered.
            count += blocks[size_t((j + dj) * nbx + i + di)].strong;
          }
      }
      if (!b.edge && count == 0) continue;
      const int ox = -mL + 8 * i, oy = -mT + 8 * j;
      uint8_t wc[144], wp[144];
      window(cur, ox, oy, wc);
      window(prev, ox, oy, wp);
      for (int r = 2; r <= 9; ++r)
        for (int c = 2; c <= 9; ++c) {
          const int x = ox + c, y = oy + r;
          if (x >= rg.w - 2 || y >= rg.h - 2) continue;
          // A pixel is also protected when its right or lower neighbour is an edge, which may
          // belong to a later block.
          const bool marked = isEdge(x, y) || isEdge(x + 1, y) || isEdge(x, y + 1);
          if (marked) continue;
          int cls = 0;
          if (b.flat) {
            int s = 0;
            const int d[5][2] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
            for (const auto& o : d) s += std::abs(at12(wc, r + o[0], c + o[1]) - at12(wp, r + o[0], c + o[1]));
            // Differences of 3, 2, 1, 2 and 1 sum to 9, giving class 1. Blocks that are not flat
            // stay in class 0, so the median filters run in flat blocks alone.
            cls = s > 20 ? 2 : s > 6 ? 1 : 0;
          }
          if (cls == 2) continue;
          const int v = cls == 0 ? mosquitoSmooth(wc, r, c)
                        : !b.edge ? mosquitoMeanMix(wc, wp, r, c)
                        : b.moving ? mosquitoMedian(wc, r, c)
                                   : mosquitoMedianMix(wc, wp, r, c);
          out[size_t(rg.y + y) * W + rg.x + x] = static_cast<uint8_t>(v);
        }
    }
  dst = out;
  return 0;
}

}  // namespace qxvtest::denoiseref
