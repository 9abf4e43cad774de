/*
 * Computes MPEG-4 motion-compensated prediction directly from sample positions, favouring exact
 * fractions over incremental stepping. copyQP interpolates at quarter-sample positions, and obmc
 * blends three such predictions, or half-sample ones, per output sample. globalMV reduces a warp
 * to one clamped vector by averaging its displacement over a 16x16 macroblock. warpLuma and
 * warpChroma instead return one warped sample per call: they map the position through the affine
 * or projective helper, round it to the warping accuracy and read it through Plane, which clamps
 * coordinates to the picture.
 */
#include "support/mpeg4_pred_ref.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace qxvtest::mpeg4ref {

namespace {

// The taps sum to 32, so a constant line passes through the division by 32 unchanged.
constexpr int kTaps[8] = {-1, 3, -6, 20, 20, -6, 3, -1};

int clip255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Mirror of coordinate p into 0..last about both ends.
int mirror(int p, int last) {
  // The end sample is repeated: -1 maps to 0, -2 to 1, last + 1 to last. There is a single
  // reflection, so p must stay within -(last + 1)..2 * last + 1.
  if (p < 0) return -p - 1;
  if (p > last) return 2 * last + 1 - p;
  return p;
}

// Quarter-sample value at fraction f (0..3) between v[i] and v[i+1] of a line
// v of last + 1 values, v read through the mirror.
int interpolate(const std::vector<int>& v, int last, int i, int f, int r) {
  auto at = [&](int p) { return v[static_cast<size_t>(mirror(p, last))]; };
  if (f == 0) return at(i);
  int acc = 0;
  for (int k = 0; k < 8; ++k) acc += kTaps[k] * at(i - 3 + k);
  const int q = acc + 16 - r;  // divided by 32 rounding toward minus infinity
  // The negative branch emulates floor, since C++ division truncates: q = -1 gives -1 and q = -33
  // gives -2. Clipping here, before the average below, affects the quarter-sample results.
  const int half = clip255(q >= 0 ? q / 32 : -((31 - q) / 32));
  if (f == 2) return half;
  const int full = f == 1 ? at(i) : at(i + 1);
  // Quarter positions average the half sample with the nearer full sample. For 10 and 11 the
  // result is 11 with r = 0 and 10 with r = 1.
  return (half + full + 1 - r) / 2;
}

}  // namespace

// Runs the horizontal pass first and feeds its clipped, rounded results to the vertical pass, so
// swapping the passes could change the output. At most (w + 1) x (h + 1) source samples are read,
// because the filter mirrors at the area's borders instead of reading beyond them.
void copyQP(int w, int h, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int fx, int fy, int r) {
  // Horizontal results of every row of the (h+1)-row area.
  std::vector<std::vector<int>> rows(static_cast<size_t>(h + 1), std::vector<int>(static_cast<size_t>(w)));
  for (int y = 0; y <= h; ++y) {
    // Leaving row h at zero is harmless: with fy == 0, interpolate returns at(i) for i < h and
    // never looks at it.
    if (fy == 0 && y == h) break;  // row h is outside what is read
    std::vector<int> line(static_cast<size_t>(w + 1), 0);
    for (int x = 0; x <= w; ++x)
      if (fx != 0 || x < w) line[static_cast<size_t>(x)] = src[y * srcStep + x];
    for (int x = 0; x < w; ++x) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = interpolate(line, w, x, fx, r);
  }
  for (int x = 0; x < w; ++x) {
    std::vector<int> col(static_cast<size_t>(h + 1));
    for (int y = 0; y <= h; ++y) col[static_cast<size_t>(y)] = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
    for (int y = 0; y < h; ++y) dst[y * dstStep + x] = static_cast<uint8_t>(interpolate(col, h, y, fy, r));
  }
}

// Selects the weight of the current (0), left or right (1), or top or bottom (2) prediction. At
// every position the three weights sum to 8, for example 4 + 2 + 2 in a corner and 6 + 1 + 1 in
// the centre, which is what lets obmc divide by 8.
int obmcWeight(int which, int x, int y) {
  static const int kCurrent[8][8] = {{4, 5, 5, 5, 5, 5, 5, 4}, {5, 5, 5, 5, 5, 5, 5, 5}, {5, 5, 6, 6, 6, 6, 5, 5},
                                     {5, 5, 6, 6, 6, 6, 5, 5}, {5, 5, 6, 6, 6, 6, 5, 5}, {5, 5, 6, 6, 6, 6, 5, 5},
                                     {5, 5, 5, 5, 5, 5, 5, 5}, {4, 5, 5, 5, 5, 5, 5, 4}};
  static const int kTopBottom[8][8] = {{2, 2, 2, 2, 2, 2, 2, 2}, {1, 1, 2, 2, 2, 2, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1},
                                       {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1},
                                       {1, 1, 2, 2, 2, 2, 1, 1}, {2, 2, 2, 2, 2, 2, 2, 2}};
  static const int kLeftRight[8][8] = {{2, 1, 1, 1, 1, 1, 1, 2}, {2, 2, 1, 1, 1, 1, 2, 2}, {2, 2, 1, 1, 1, 1, 2, 2},
                                       {2, 2, 1, 1, 1, 1, 2, 2}, {2, 2, 1, 1, 1, 1, 2, 2}, {2, 2, 1, 1, 1, 1, 2, 2},
                                       {2, 2, 1, 1, 1, 1, 2, 2}, {2, 1, 1, 1, 1, 1, 1, 2}};
  if (which == 0) return kCurrent[y][x];
  if (which == 1) return kLeftRight[y][x];
  return kTopBottom[y][x];
}

namespace {

// Half-sample prediction of sample (x, y) displaced by (dx, dy) half samples.
int predictHalf(const uint8_t* src, int64_t step, int x, int y, int dx, int dy, int r) {
  const int fx = dx & 1, fy = dy & 1;
  // Removing the fraction first makes the division exact for negative vectors too: dx = -3 gives
  // fx = 1 and a whole offset of -2, that is -1.5.
  const int64_t base = (y + (dy - fy) / 2) * step + x + (dx - fx) / 2;
  // Neighbours are read only when their fraction is set, so a whole-sample vector touches no extra
  // column or row.
  const int a = src[base], b = fx ? src[base + 1] : 0, c = fy ? src[base + step] : 0,
            d = fx && fy ? src[base + step + 1] : 0;
  if (fx && fy) return (a + b + c + d + 2 - r) / 4;
  if (fx) return (a + b + 1 - r) / 2;
  if (fy) return (a + c + 1 - r) / 2;
  return a;
}

}  // namespace

void obmc(int n, bool quarter, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, const ObmcVectors& v,
          int r, bool halfBlocksQP) {
  // Quarter-sample: each vector's 8x8 prediction (k = 0..4), or the
  // neighbour's half block alone.
  uint8_t qp[5][64] = {};
  // Vector 0 belongs to the current block, 1 and 2 to the left and right neighbours, 3 and 4 to
  // those above and below, as the selection in the blending loop shows. The buffers are 8x8, so
  // the quarter-sample path needs n no larger than 8.
  if (quarter)
    for (int k = 0; k < 5; ++k) {
      const int dx = v.mv[k][0], dy = v.mv[k][1];
      // Keeps the fraction in 0..3 for negative vectors: dx = -5 gives fx = 3 and wx = -2, that is
      // -1.25 samples.
      const int fx = ((dx % 4) + 4) % 4, fy = ((dy % 4) + 4) % 4;
      const int wx = (dx - fx) / 4, wy = (dy - fy) / 4;
      if (!halfBlocksQP || k == 0) {
        copyQP(8, 8, src + wy * srcStep + wx, srcStep, qp[k], 8, fx, fy, r);
      } else {
        // A half block predicted alone can differ from the same half of an 8x8 prediction, because
        // the filter then mirrors at the half block's own border. The other half of qp[k] stays
        // zero and is not selected for an 8x8 block.
        const bool horizontal = k == 1 || k == 2;
        const int x0 = k == 2 ? 4 : 0, y0 = k == 4 ? 4 : 0;
        uint8_t part[64];
        copyQP(horizontal ? 4 : 8, horizontal ? 8 : 4, src + (wy + y0) * srcStep + wx + x0, srcStep, part,
               horizontal ? 4 : 8, fx, fy, r);
        for (int y = 0; y < (horizontal ? 8 : 4); ++y)
          for (int x = 0; x < (horizontal ? 4 : 8); ++x)
            qp[k][(y + y0) * 8 + x + x0] = part[y * (horizontal ? 4 : 8) + x];
      }
    }
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The nearer horizontal and the nearer vertical neighbour contribute to each sample, so each
      // quadrant uses its own pair of vectors.
      const int kh = x < n / 2 ? 1 : 2, kv = y < n / 2 ? 3 : 4;
      int p[3];
      const int ks[3] = {0, kh, kv};
      for (int j = 0; j < 3; ++j) {
        const int k = ks[j];
        p[j] = quarter ? qp[k][y * 8 + x] : predictHalf(src, srcStep, x, y, v.mv[k][0], v.mv[k][1], r);
      }
      // Maps smaller blocks onto the 8x8 weight tables: with n = 4, x = 0..3 reads columns 0, 2,
      // 4, 6.
      const int wx = x * 8 / n, wy = y * 8 / n;
      const int sum = p[0] * obmcWeight(0, wx, wy) + p[1] * obmcWeight(1, wx, wy) + p[2] * obmcWeight(2, wx, wy);
      dst[y * dstStep + x] = static_cast<uint8_t>((sum + 4) / 8);
    }
}

namespace {

// Rounds toward minus infinity, so -7 / 2 gives -4, where plain division gives -3. Positions left
// of or above the origin then still split into a whole part and a non-negative fraction.
int64_t floorDiv(int64_t n, int64_t d) { return n / d - ((n % d != 0) && ((n < 0) != (d < 0)) ? 1 : 0); }
// Division rounding half away from zero (d > 0).
int64_t roundDiv(int64_t n, int64_t d) { return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d); }
// Returns n itself when it is already a power of two: 176 gives 256, 128 gives 128.
int64_t pow2AtLeast(int64_t n) {
  int64_t p = 1;
  while (p < n) p *= 2;
  return p;
}

}  // namespace

void globalMV(int numPoints, const int* du, const int* dv, int accuracy, int q, int fcode, int i0, int j0, int W, int H,
              int xPos, int yPos, int* dx, int* dy) {
  int64_t mx, my;
  if (numPoints == 1) {
    // One point is a pure translation already in half samples, so it only needs doubling for
    // quarter-sample units.
    mx = int64_t{du[0]} * (q ? 2 : 1);
    my = int64_t{dv[0]} * (q ? 2 : 1);
  } else {
    // Sprite points and virtual points in 1/16 sample.
    const int64_t pi0 = 16 * int64_t{i0} + 8 * du[0], pj0 = 16 * int64_t{j0} + 8 * dv[0];
    // The later entries of du and dv are differences from point 0, so they are added to it. The
    // factor 8 turns half samples into 1/16 sample.
    const int64_t pi1 = 16 * (int64_t{i0} + W) + 8 * (du[0] + du[1]), pj1 = 16 * int64_t{j0} + 8 * (dv[0] + dv[1]);
    const int64_t pi2 = 16 * int64_t{i0} + 8 * (du[0] + du[2]), pj2 = 16 * (int64_t{j0} + H) + 8 * (dv[0] + dv[2]);
    const int64_t Wp = pow2AtLeast(W), Hp = pow2AtLeast(H);
    // Extends the displacement linearly from distance W to the power of two W'. With W = 176, W' =
    // 256, no displacement at point 0 and 88 at point 1, the virtual point moves by 256 * 88 / 176
    // = 128. W and H must be positive.
    const int64_t vi1 = 16 * (i0 + Wp) + roundDiv((W - Wp) * (pi0 - 16 * i0) + Wp * (pi1 - 16 * (i0 + W)), W);
    const int64_t vj1 = 16 * int64_t{j0} + roundDiv((W - Wp) * (pj0 - 16 * j0) + Wp * (pj1 - 16 * j0), W);
    const int64_t vi2 = 16 * int64_t{i0} + roundDiv((H - Hp) * (pi0 - 16 * i0) + Hp * (pi2 - 16 * i0), H);
    const int64_t vj2 = 16 * (j0 + Hp) + roundDiv((H - Hp) * (pj0 - 16 * j0) + Hp * (pj2 - 16 * (j0 + H)), H);
    const int64_t s = int64_t{2} << accuracy;
    // F = p0 + (A (i - i0)) / W' + (C (j - j0)) / H' in 1/16 sample (2 points:
    // C = -(vj1 - pj0) over W'), taken to 1/s sample and rounded to nearest.
    int64_t AF = vi1 - pi0, AG = vj1 - pj0, CF, CG, den2;
    if (numPoints == 2) {
      // Two points define only rotation, scaling and translation, so the vertical terms are the
      // horizontal ones turned by 90 degrees, and both share the denominator W'.
      CF = -(vj1 - pj0), CG = vi1 - pi0, den2 = Wp;
    } else {
      CF = vi2 - pi0, CG = vj2 - pj0, den2 = Hp;
    }
    int64_t sumX = 0, sumY = 0;
    for (int l = 0; l < 16; ++l)
      for (int k = 0; k < 16; ++k) {
        const int64_t i = xPos + k, j = yPos + l;
        auto warped = [&](int64_t p0, int64_t A, int64_t C) {
          const int64_t num = s * (A * (i - i0) * den2 + C * (j - j0) * Wp);  // over 16 W' den2
          // p0 is a multiple of 8 and s is at least 2, so p0 * s / 16 is exact and only the second
          // term is rounded.
          return p0 * s / 16 + floorDiv(2 * num + 16 * Wp * den2, 32 * Wp * den2);
        };
        // Subtracting the unwarped position leaves the displacement, summed over the 256 samples.
        sumX += warped(pi0, AF, CF) - s * i;
        sumY += warped(pj0, AG, CG) - s * j;
      }
    // Mean in 1/s sample to half or quarter samples.
    mx = roundDiv(sumX * (int64_t{2} << q), 256 * s);
    // With accuracy 3, s is 16, so a mean shift of half a sample sums to 2048. For q = 1 that
    // gives 2048 * 4 / 4096 = 2 quarter samples.
    my = roundDiv(sumY * (int64_t{2} << q), 256 * s);
  }
  // The limits also apply to the one-point case: fcode = 1 allows -32..31.
  const int64_t lo = -(int64_t{16} << fcode), hi = (int64_t{16} << fcode) - 1;
  *dx = static_cast<int>(mx < lo ? lo : (mx > hi ? hi : mx));
  *dy = static_cast<int>(my < lo ? lo : (my > hi ? hi : my));
}

namespace {

struct Plane {
  const uint8_t* ref;
  int64_t step;
  int w, h;
  // Repeats the border samples for coordinates outside the picture, so callers may pass any
  // position as long as w and h are at least 1.
  int at(int64_t c, int64_t r) const {
    c = c < 0 ? 0 : (c >= w ? w - 1 : c);
    r = r < 0 ? 0 : (r >= h ? h - 1 : r);
    return ref[r * step + c];
  }
  // Takes a position in 1/16 sample. The two weights multiply to 256, hence the shift by 8. Midway
  // between 10 and 13 in one direction, rounding = 128 gives 12 and 127 gives 11.
  int bilinear(int64_t X, int64_t Y, int rounding) const {
    const int64_t c = floorDiv(X, 16), r = floorDiv(Y, 16);
    const int fx = static_cast<int>(X - 16 * c), fy = static_cast<int>(Y - 16 * r);
    const int top = 16 * at(c, r) + fx * (at(c + 1, r) - at(c, r));
    const int bottom = 16 * at(c, r + 1) + fx * (at(c + 1, r + 1) - at(c, r + 1));
    return (16 * top + rounding + fy * (bottom - top)) >> 8;
  }
};

int roundingOf(const WarpParams& p) { return p.spriteType == 1 ? 0 : (p.roundingType != 0 ? 1 : 0); }
// Subtracts an amount that grows with coarser accuracy, from 1 at accuracy 3 to 8 at accuracy 0.
// That is enough to turn exact ties downward.
int interpOf(const WarpParams& p) { return 128 - (roundingOf(p) << (3 - p.accuracy)); }

// Warped position, in 1/16 sample, of the point with doubled picture
// coordinates (di, dj), as the exact fraction num / den.
void affinePosition(const WarpParams& p, int64_t di, int64_t dj, bool vertical, int64_t* num, int64_t* den) {
  // Doubled coordinates keep the half-sample chroma sites integral. Apart from the rounded virtual
  // points, nothing is rounded here; callers round the fraction once, through toGrid.
  const int64_t i0 = p.i0, j0 = p.j0, W = p.W, H = p.H;
  const int* du = p.du;
  const int* dv = p.dv;
  const int64_t pi0 = 16 * i0 + 8 * du[0], pj0 = 16 * j0 + 8 * dv[0];
  const int64_t pi1 = 16 * (i0 + W) + 8 * (du[0] + du[1]), pj1 = 16 * j0 + 8 * (dv[0] + dv[1]);
  const int64_t pi2 = 16 * i0 + 8 * (du[0] + du[2]), pj2 = 16 * (j0 + H) + 8 * (dv[0] + dv[2]);
  const int64_t Wp = pow2AtLeast(W), Hp = pow2AtLeast(H);
  const int64_t vi1 = 16 * (i0 + Wp) + roundDiv((W - Wp) * (pi0 - 16 * i0) + Wp * (pi1 - 16 * (i0 + W)), W);
  const int64_t vj1 = 16 * j0 + roundDiv((W - Wp) * (pj0 - 16 * j0) + Wp * (pj1 - 16 * j0), W);
  const int64_t vi2 = 16 * i0 + roundDiv((H - Hp) * (pi0 - 16 * i0) + Hp * (pi2 - 16 * i0), H);
  const int64_t vj2 = 16 * (j0 + Hp) + roundDiv((H - Hp) * (pj0 - 16 * j0) + Hp * (pj2 - 16 * (j0 + H)), H);
  int64_t A, C, den2;
  if (p.numPoints == 2) {
    A = vertical ? vj1 - pj0 : vi1 - pi0;
    C = vertical ? vi1 - pi0 : -(vj1 - pj0);
    den2 = Wp;
  } else {
    A = vertical ? vj1 - pj0 : vi1 - pi0;
    C = vertical ? vj2 - pj0 : vi2 - pi0;
    den2 = Hp;
  }
  *den = 2 * Wp * den2;
  *num = (vertical ? pj0 : pi0) * *den + A * (di - 2 * i0) * den2 + C * (dj - 2 * j0) * Wp;
}

// num / den rounded to the nearest multiple of g (halves up).
int64_t toGrid(int64_t num, int64_t den, int64_t g) { return g * floorDiv(2 * num + g * den, 2 * g * den); }

long double roundAway(long double v) {
  // The small excess over one half lets values that floating-point error left just below a tie
  // still round away from zero.
  return v >= 0 ? std::floor(v + 0.5000000001L) : -std::floor(-v + 0.5000000001L);
}

// Projective map of the four corners: the warped position, in 1/s sample,
// of the point (u, v) relative to the VOP origin.
void projectivePosition(const WarpParams& p, long double u, long double v, long double* F, long double* G) {
  const int l = p.accuracy;
  const long double W = p.W, H = p.H;
  // Corners are in 1/s sample with s = 2 << l: half-sample coordinates shifted left by the
  // accuracy.
  const long double x0 = (2 * p.i0 + p.du[0]) << l, y0 = (2 * p.j0 + p.dv[0]) << l;
  const long double x1 = (2 * p.i0 + 2 * p.W + p.du[0] + p.du[1]) << l, y1 = (2 * p.j0 + p.dv[0] + p.dv[1]) << l;
  const long double x2 = (2 * p.i0 + p.du[0] + p.du[2]) << l, y2 = (2 * p.j0 + 2 * p.H + p.dv[0] + p.dv[2]) << l;
  // The fourth corner adds up all four differences, unlike points 1 and 2, which use two each.
  const long double x3 = (2 * p.i0 + 2 * p.W + p.du[0] + p.du[1] + p.du[2] + p.du[3]) << l;
  const long double y3 = (2 * p.j0 + 2 * p.H + p.dv[0] + p.dv[1] + p.dv[2] + p.dv[3]) << l;
  // D must be nonzero. If the corners form a parallelogram, gg and hh vanish and the map becomes
  // affine. At u = v = 0 the result is exactly x0, y0 before floating-point error, and at u = W, v
  // = 0 it is x1, y1.
  const long double D = (y2 - y3) * (x1 - x3) - (x2 - x3) * (y1 - y3);
  const long double gg = ((x0 - x1 - x2 + x3) * (y2 - y3) - (x2 - x3) * (y0 - y1 - y2 + y3)) * H;
  const long double hh = ((x1 - x3) * (y0 - y1 - y2 + y3) - (x0 - x1 - x2 + x3) * (y1 - y3)) * W;
  const long double a = (x1 - x0) * D * H + x1 * gg, b = (x2 - x0) * D * W + x2 * hh, c = x0 * D * W * H;
  const long double d = (y1 - y0) * D * H + y1 * gg, e = (y2 - y0) * D * W + y2 * hh, f = y0 * D * W * H;
  const long double q = gg * u + hh * v + D * W * H;
  *F = (a * u + b * v + c) / q;
  *G = (d * u + e * v + f) / q;
}

}  // namespace

int warpLuma(const WarpParams& p, const uint8_t* ref, int64_t step, int i, int j) {
  const Plane pl{ref, step, p.Ws, p.Hs};
  // One step of the warping accuracy in 1/16 sample: 8 at accuracy 0, 1 at accuracy 3.
  const int64_t g = int64_t{1} << (3 - p.accuracy);
  switch (p.numPoints) {
    case 0:
      // Without warping points the sample is a plain copy, offset by the sprite origin.
      return pl.at(i - p.sx, j - p.sy);
    case 1: {
      // Half-sample position 2 (i - sx) + du0.
      const int64_t hx = 2 * (int64_t{i} - p.sx) + p.du[0], hy = 2 * (int64_t{j} - p.sy) + p.dv[0];
      const int64_t c = floorDiv(hx, 2), r = floorDiv(hy, 2);
      const int fx = static_cast<int>(hx - 2 * c), fy = static_cast<int>(hy - 2 * r), rnd = roundingOf(p);
      // All four neighbours can be read regardless of the fractions, since Plane clamps the
      // coordinates.
      const int a = pl.at(c, r), b = pl.at(c + 1, r), cc = pl.at(c, r + 1), d = pl.at(c + 1, r + 1);
      if (fx && fy) return (a + b + cc + d + 2 - rnd) >> 2;
      if (fx) return (a + b + 1 - rnd) >> 1;
      if (fy) return (a + cc + 1 - rnd) >> 1;
      return a;
    }
    case 2:
    case 3: {
      int64_t nx, ny, den;
      affinePosition(p, 2 * int64_t{i}, 2 * int64_t{j}, false, &nx, &den);
      affinePosition(p, 2 * int64_t{i}, 2 * int64_t{j}, true, &ny, &den);
      // Rounds to the accuracy grid before interpolating: at accuracy 0 a position of 11/16 goes
      // to 8/16 and 12/16 to 16/16.
      return pl.bilinear(toGrid(nx, den, g) - 16 * int64_t{p.sx}, toGrid(ny, den, g) - 16 * int64_t{p.sy}, interpOf(p));
    }
    default: {
      long double F, G;
      projectivePosition(p, i - p.i0, j - p.j0, &F, &G);
      const int64_t Fi = static_cast<int64_t>(roundAway(F)), Gi = static_cast<int64_t>(roundAway(G));
      // Multiplying by g converts 1/s sample to the 1/16 sample that bilinear expects.
      return pl.bilinear(Fi * g - 16 * int64_t{p.sx}, Gi * g - 16 * int64_t{p.sy}, interpOf(p));
    }
  }
}

int warpChroma(const WarpParams& p, const uint8_t* ref, int64_t step, int ic, int jc) {
  const int csx = p.sx / 2, csy = p.sy / 2;
  // Chroma dimensions round up, so an odd luma size keeps its last chroma column or row.
  const Plane pl{ref, step, (p.Ws + 1) / 2, (p.Hs + 1) / 2};
  const int64_t g = int64_t{1} << (3 - p.accuracy);
  switch (p.numPoints) {
    case 0:
      return pl.at(ic - csx, jc - csy);
    case 1: {
      // The luma point's position in 1/s sample, halved to chroma (sprite
      // type 1 rounds the half up, others keep the odd bit).
      auto chroma = [&](int v16) {
        // The shift is exact because v16 is a multiple of 8. The two halvings differ for t = 3:
        // sprite type 1 gives 2, the others give 1.
        const int t = v16 >> (3 - p.accuracy);
        const int c = p.spriteType == 1 ? (t + 1) >> 1 : ((t >> 1) | (t & 1));
        return c << (3 - p.accuracy);
      };
      const int cx = chroma(16 * p.i0 + 8 * p.du[0]), cy = chroma(16 * p.j0 + 8 * p.dv[0]);
      // cx and cy already contain the halved VOP origin, so i0 / 2 and j0 / 2 are taken off the
      // sample coordinates to avoid counting it twice.
      const int64_t X = 16 * (int64_t{ic} - csx - p.i0 / 2) + cx, Y = 16 * (int64_t{jc} - csy - p.j0 / 2) + cy;
      return pl.bilinear(X, Y, interpOf(p));
    }
    case 4: {
      // Luma position of chroma sample (2 ic + 1/2, 2 jc + 1/2), then
      // (F - s/2) / 2 in 1/s chroma sample, halves away from zero.
      long double F, G;
      projectivePosition(p, 2.0L * ic + 0.5L - p.i0, 2.0L * jc + 0.5L - p.j0, &F, &G);
      // This is half a luma sample in 1/s units, the offset of the chroma site, removed before
      // halving.
      const long double half = static_cast<long double>(int64_t{1} << p.accuracy);
      const int64_t Fi = static_cast<int64_t>(roundAway((F - half) / 2));
      const int64_t Gi = static_cast<int64_t>(roundAway((G - half) / 2));
      return pl.bilinear(Fi * g - 16 * int64_t{csx}, Gi * g - 16 * int64_t{csy}, interpOf(p));
    }
    default: {
      // Luma position of chroma sample (2 ic + 1/2, 2 jc + 1/2), then
      // (F - 8) / 2 in 1/16 chroma sample.
      int64_t nx, ny, den;
      affinePosition(p, 4 * int64_t{ic} + 1, 4 * int64_t{jc} + 1, false, &nx, &den);
      affinePosition(p, 4 * int64_t{ic} + 1, 4 * int64_t{jc} + 1, true, &ny, &den);
      // Subtracting 8 * den removes the half-sample offset, and doubling the denominator halves
      // the position, still without rounding. With no displacement and ic = 5, luma 10.5 is
      // 168/16; (168 - 8) / 2 = 80, which is chroma sample 5.
      const int64_t X = toGrid(nx - 8 * den, 2 * den, g) - 16 * int64_t{csx};
      const int64_t Y = toGrid(ny - 8 * den, 2 * den, g) - 16 * int64_t{csy};
      return pl.bilinear(X, Y, interpOf(p));
    }
  }
}

}  // namespace qxvtest::mpeg4ref
