/*
 * Computes forward and inverse H.264 transforms, quantisation and SP/SI reconstruction in 64-bit
 * integers, with a double-precision variant of the forward 8x8 transform. The integer 8x8 models
 * share two butterflies, fwd8 and inv8, whose policy type decides what happens to each sum;
 * rowsThenColumns runs them in place on a copy of the input, and the public functions then round
 * or narrow the result. The quantisers differ in multiplier, rounding term and shift, and all end
 * in quantiseLevel. Apart from the caller's random generator, no state carries over between calls.
 */
#include "support/h264_ref_forward.h"

#include <algorithm>
#include <initializer_list>

namespace qxvtest::h264ref {

const int kNormAdjust8x8[6][6] = {
    {20, 18, 32, 19, 25, 24}, {22, 19, 35, 21, 28, 26}, {26, 23, 42, 24, 33, 31},
    {28, 25, 45, 26, 35, 33}, {32, 28, 51, 30, 40, 38}, {36, 32, 58, 34, 46, 43},
};

const int kForwardMF4x4[6][3] = {
    {13107, 5243, 8066}, {11916, 4660, 7490}, {10082, 4194, 6554},
    {9362, 3647, 5825},  {8192, 3355, 5243},  {7282, 2893, 4559},
};

// Both indices must be 0..7. Class 5 is what remains when one index is odd and the other is 2
// modulo 4, as at (1, 2) or (2, 1).
int class8x8(int i, int j) {
  // The order of the tests of 8.5.9: v0 .. v5.
  if (i % 4 == 0 && j % 4 == 0) return 0;
  if (i % 2 == 1 && j % 2 == 1) return 1;
  if (i % 4 == 2 && j % 4 == 2) return 2;
  if ((i % 4 == 0 && j % 2 == 1) || (i % 2 == 1 && j % 4 == 0)) return 3;
  if ((i % 4 == 0 && j % 4 == 2) || (i % 4 == 2 && j % 4 == 0)) return 4;
  return 5;
}

// m is already QP % 6 and pos is a raster index: pos 10 is row 1, column 2, class 5, so m 0 with
// weight 16 gives 16 * 24 = 384.
int levelScale8x8(int m, int pos, int weight) { return weight * kNormAdjust8x8[m][class8x8(pos / 8, pos % 8)]; }

// For qp 28 the base is entry 4, 1.0, shifted by 28 / 6 = 4 doublings, which gives 16. A negative
// qp would index outside the table.
double qstep(int qp) {
  static const double base[6] = {0.625, 0.6875, 0.8125, 0.875, 1.0, 1.125};
  return base[qp % 6] * static_cast<double>(int64_t(1) << (qp / 6));
}

namespace {

// n must be 0..62; callers choose their branch so that the exponent does not go negative.
int64_t pow2(int n) { return int64_t(1) << n; }

// Each row holds one frequency's weights over the four samples, so the column pass indexes [i][k]
// and the row pass, which needs the transpose, [j][k].
const int kCf[4][4] = {{1, 1, 1, 1}, {2, 1, -1, -2}, {1, -1, -1, 1}, {1, -2, 2, -1}};

const int kBasis8[8][8] = {
    {8, 8, 8, 8, 8, 8, 8, 8},         {12, 10, 6, 3, -3, -6, -10, -12}, {8, 4, -4, -8, -8, -4, 4, 8},
    {10, -3, -12, -6, 6, 12, 3, -10}, {8, -8, -8, 8, 8, -8, -8, 8},     {6, -12, 3, 10, -10, -3, 12, -6},
    {4, -8, 8, -4, -4, 8, -8, 4},     {3, -6, 10, -12, 12, -10, 6, -3},
};

// Arithmetic of the 8x8 models: exact, every sum saturated to 16 bits, or
// wrapping at 16 bits.
struct Exact {
  static int64_t s(int64_t v) { return v; }
};
struct Sat {
  static int64_t s(int64_t v) { return sat16(v); }
};
// Used only for the odd terms of the inverse, where an intermediate overflow can cancel in a later
// sum, which saturation would not allow.
struct Wrap {
  static int64_t s(int64_t v) { return wrap16(v); }
};

// Forward pass, with the groupings of the library's transform.
template <class A>
void fwd8(int64_t* p, int stride) {
  // Returns a reference, so the pass works in place; this is sound because a0..a7 take all eight
  // inputs before the first output is stored.
  auto at = [&](int n) -> int64_t& { return p[n * stride]; };
  auto add = [](int64_t a, int64_t b) { return A::s(a + b); };
  auto sub = [](int64_t a, int64_t b) { return A::s(a - b); };
  const int64_t a0 = add(at(0), at(7)), a1 = add(at(1), at(6)), a2 = add(at(2), at(5)), a3 = add(at(3), at(4));
  const int64_t a4 = sub(at(0), at(7)), a5 = sub(at(1), at(6)), a6 = sub(at(2), at(5)), a7 = sub(at(3), at(4));
  const int64_t b0 = add(a0, a3), b1 = add(a1, a2), b2 = sub(a0, a3), b3 = sub(a1, a2);
  // The a4 >> 1 plus a4 pair is 1.5 * a4 with a floored half. Saturating addition is not
  // associative, so regrouping these sums would leave Exact unchanged but alter Sat results near
  // the 16-bit limits.
  const int64_t b4 = add(add(a5, a6), add(a4 >> 1, a4));
  const int64_t b5 = sub(sub(a4, a7), add(a6 >> 1, a6));
  const int64_t b6 = sub(add(a4, a7), add(a5 >> 1, a5));
  const int64_t b7 = add(sub(a5, a6), add(a7 >> 1, a7));
  at(0) = add(b0, b1);
  at(1) = add(b4, b7 >> 2);
  at(2) = add(b2, b3 >> 1);
  at(3) = add(b5, b6 >> 2);
  at(4) = sub(b0, b1);
  at(5) = sub(b6, b5 >> 2);
  at(6) = sub(b2 >> 1, b3);
  at(7) = sub(b4 >> 2, b7);
}

// 8.5.13.2, one row or column: the odd terms e1, e3, e5, e7 in O, every
// other sum in A; the values the standard names noted in `range`.
template <class A, class O = A>
void inv8(int64_t* d, int stride, Range* range = nullptr) {
  auto D = [&](int n) { return d[n * stride]; };
  auto add = [](int64_t a, int64_t b) { return A::s(a + b); };
  auto sub = [](int64_t a, int64_t b) { return A::s(a - b); };
  auto oadd = [](int64_t a, int64_t b) { return O::s(a + b); };
  auto osub = [](int64_t a, int64_t b) { return O::s(a - b); };
  const int64_t e0 = add(D(0), D(4));
  // The three outer operations go through O, while D(7) >> 1 is a plain shift of a value that
  // already fits, so it needs no policy.
  const int64_t e1 = osub(osub(D(5), D(3)), oadd(D(7) >> 1, D(7)));
  const int64_t e2 = sub(D(0), D(4));
  const int64_t e3 = osub(oadd(D(7), D(1)), oadd(D(3) >> 1, D(3)));
  const int64_t e4 = sub(D(2) >> 1, D(6));
  const int64_t e5 = oadd(osub(D(7), D(1)), oadd(D(5) >> 1, D(5)));
  const int64_t e6 = add(D(2), D(6) >> 1);
  const int64_t e7 = oadd(oadd(D(5), D(3)), oadd(D(1) >> 1, D(1)));
  const int64_t f0 = add(e0, e6), f1 = add(e1, e7 >> 2), f2 = add(e2, e4), f3 = add(e3, e5 >> 2);
  const int64_t f4 = sub(e2, e4), f5 = sub(e3 >> 2, e5), f6 = sub(e0, e6), f7 = sub(e7, e1 >> 2);
  // All eight outputs are formed before any is stored, since d is both input and output.
  const int64_t g[8] = {add(f0, f7), add(f2, f5), add(f4, f3), add(f6, f1),
                        sub(f6, f1), sub(f4, f3), sub(f2, f5), sub(f0, f7)};
  for (int64_t v : {e0, e1, e2, e3, e4, e5, e6, e7, f0, f1, f2, f3, f4, f5, f6, f7}) note(range, v);
  for (int n = 0; n < 8; ++n) {
    note(range, g[n]);
    d[n * stride] = g[n];
  }
}

template <class A, bool Forward, class O = A>
void rowsThenColumns(int64_t b[64], Range* range = nullptr) {
  // Records the untransformed coefficients too, so an input outside the permitted range is seen
  // even if the sums shrink it. The forward butterfly records nothing.
  for (int k = 0; k < 64; ++k) note(range, b[k]);
  // Rows must come first: the floored shifts and the saturation make the result depend on the pass
  // order.
  for (int i = 0; i < 8; ++i) Forward ? fwd8<A>(b + 8 * i, 1) : inv8<A, O>(b + 8 * i, 1, range);
  for (int j = 0; j < 8; ++j) Forward ? fwd8<A>(b + j, 8) : inv8<A, O>(b + j, 8, range);
}

}  // namespace

// The first loop nest forms Cf * X in t, the second multiplies by the transpose. A block of
// sixteen ones gives 4 across row 0 of t, then y[0] = 16 and zeros elsewhere.
void forward4x4(const int64_t x[16], int64_t y[16]) {
  int64_t t[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      t[4 * i + j] = 0;
      for (int k = 0; k < 4; ++k) t[4 * i + j] += kCf[i][k] * x[4 * k + j];
    }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      y[4 * i + j] = 0;
      for (int k = 0; k < 4; ++k) y[4 * i + j] += t[4 * i + k] * kCf[j][k];
    }
}

void forward4x4Sat16(const int16_t x[16], int16_t y[16]) {
  int64_t b[16];
  for (int i = 0; i < 16; ++i) b[i] = x[i];
  auto pass = [](int64_t* p, int stride) {
    int64_t& x0 = p[0];
    int64_t& x1 = p[stride];
    int64_t& x2 = p[2 * stride];
    int64_t& x3 = p[3 * stride];
    const int64_t s0 = sat16(x0 + x3), s1 = sat16(x1 + x2), d0 = sat16(x0 - x3), d1 = sat16(x1 - x2);
    x0 = sat16(s0 + s1);
    // Doubling saturates before d1 is added: d0 = 20000 and d1 = -10000 give 32767 - 10000 =
    // 22767, not the exact 30000.
    x1 = sat16(sat16(d0 + d0) + d1);
    x2 = sat16(s0 - s1);
    x3 = sat16(sat16(d0 - d1) - d1);
  };
  for (int i = 0; i < 4; ++i) pass(b + 4 * i, 1);
  for (int j = 0; j < 4; ++j) pass(b + j, 4);
  // The narrowing loses nothing, because the column pass leaves only saturated values in b.
  for (int i = 0; i < 16; ++i) y[i] = static_cast<int16_t>(b[i]);
}

int64_t quantise(int64_t x, int64_t m, int shift, bool intra) {
  return quantiseLevel(x, m, (int64_t(1) << shift) / (intra ? 3 : 6), shift);
}

// With x 16, pos 0, qp 0 and intra, 16 * 13107 + 10922 = 220634, and shifting by 15 gives level 6.
int64_t quantise4x4(int64_t x, int pos, int qp, bool intra) {
  return quantise(x, kForwardMF4x4[qp % 6][positionClass(pos / 4, pos % 4)], 15 + qp / 6, intra);
}

int64_t dequant8x8(int64_t c, int levelScale, int qp) {
  // The split keeps both shift counts non-negative: from qp 36 the scale is a whole power of two,
  // below it a rounded right shift. At qp 0, c = 1 with levelScale 320 gives (320 + 32) >> 6 = 5.
  if (qp >= 36) return c * levelScale * pow2(qp / 6 - 6);
  return (c * levelScale + pow2(5 - qp / 6)) >> (6 - qp / 6);
}

void inverse8x8(const int64_t d[64], int64_t m[64], int64_t r[64], Range* range) {
  for (int k = 0; k < 64; ++k) m[k] = d[k];
  rowsThenColumns<Exact, false>(m, range);
  // A lone DC of 64 spreads to 64 in every m[k], so each residual is (64 + 32) >> 6 = 1. No
  // clipping is applied here.
  for (int k = 0; k < 64; ++k) r[k] = (m[k] + 32) >> 6;
}

void inverse8x8Sat16(const int16_t d[64], int16_t m[64]) {
  int64_t b[64];
  for (int k = 0; k < 64; ++k) b[k] = d[k];
  // The odd terms wrap but the final sums saturate, so the values copied to m below already fit 16
  // bits. The closing (m + 32) >> 6 is left out.
  rowsThenColumns<Sat, false, Wrap>(b);
  for (int k = 0; k < 64; ++k) m[k] = static_cast<int16_t>(b[k]);
}

void drawConforming8x8(Rng& rng, BlockKind kind, int64_t* d) {
  // The lambda is the acceptance test: it runs the exact inverse on a candidate and accepts it
  // only if every recorded value fits 16 bits.
  drawConformingBlock(rng, kind, 64, 32767, d, [](const int64_t* b) {
    int64_t m[64], r[64];
    Range range;
    inverse8x8(b, m, r, &range);
    return range.fits16();
  });
}

void forward8x8(const int64_t x[64], int64_t y[64]) {
  for (int k = 0; k < 64; ++k) y[k] = x[k];
  rowsThenColumns<Exact, true>(y);
}

void forward8x8Sat16(const int16_t x[64], int16_t y[64]) {
  int64_t b[64];
  for (int k = 0; k < 64; ++k) b[k] = x[k];
  rowsThenColumns<Sat, true>(b);
  for (int k = 0; k < 64; ++k) y[k] = static_cast<int16_t>(b[k]);
}

// Differs from forward8x8 only by the fractions its shifts floor away: the weights 12, 10, 6, 3
// over 8 are the 1.5, 1.25, 0.75 and 0.375 of output 1. Sixty-four ones give y[0] = 64 in both.
void forward8x8Rational(const int64_t x[64], double y[64]) {
  double t[64];
  for (int i = 0; i < 8; ++i)  // rows: t = X * B^T / 8
    for (int k = 0; k < 8; ++k) {
      double s = 0;
      for (int n = 0; n < 8; ++n) s += static_cast<double>(x[8 * i + n]) * kBasis8[k][n];
      t[8 * i + k] = s / 8;
    }
  for (int v = 0; v < 8; ++v)  // columns: y = B * t / 8
    for (int u = 0; u < 8; ++u) {
      double s = 0;
      for (int n = 0; n < 8; ++n) s += kBasis8[v][n] * t[8 * n + u];
      y[8 * v + u] = s / 8;
    }
}

int64_t quantise8x8(int64_t c, int64_t s, int q, bool intra) {
  // The rounding term is 1364 / 4096 of a step for intra, about a third, and 684 / 4096 for inter,
  // about a sixth, whatever q is.
  return quantiseLevel(c, s, (intra ? 682 : 342) * (int64_t(2) << q), 12 + q);
}

void spsi4x4(const int16_t c[16], const int16_t p[16], const int16_t* dc, bool acCoded, int qpR, int qs,
             int16_t out[16]) {
  static const int kA[3] = {16, 25, 20};
  int64_t d[16];
  for (int pos = 0; pos < 16; ++pos) {
    // A supplied DC is already scaled, so it bypasses both the prediction sum and the
    // requantisation.
    if (pos == 0 && dc) {
      d[0] = *dc;
      continue;
    }
    const int i = pos / 4, j = pos % 4, k = positionClass(i, j);
    int64_t cs = p[pos];
    // Without dc, level 0 counts even when acCoded is false. Positions whose level is ignored
    // still go on with the prediction alone and are requantised with qs.
    if (pos == 0 || acCoded) cs += (int64_t(c[pos]) * normAdjustClass(qpR % 6, k) * kA[k] * pow2(qpR / 6)) >> 6;
    // The rounding term is half of 2^shift, so this rounds to nearest, unlike the thirds and
    // sixths of quantise.
    const int64_t level = quantiseLevel(cs, kForwardMF4x4[qs % 6][k], pow2(14 + qs / 6), 15 + qs / 6);
    d[pos] = scaleLevel4x4(level, qs, levelScale4x4(qs % 6, i, j));
  }
  int64_t r[16];
  inverseTransform4x4(d, r);
  for (int k = 0; k < 16; ++k) out[k] = static_cast<int16_t>(std::clamp<int64_t>(r[k], 0, 255));
}

void spsiChromaDC(const int16_t c[4], const int16_t p[4], int qpR, int qs, int64_t out[4]) {
  const int64_t pv[4] = {p[0], p[1], p[2], p[3]};
  int64_t dcp[4], dcr[4], f[4];
  hadamard(pv, 2, 2, dcp);
  for (int k = 0; k < 4; ++k) {
    // The levels are already in the transform domain, so they are added after the Hadamard of the
    // predictions. The shift is 5 rather than the 6 of spsi4x4, and the quantiser below shifts one
    // bit more, to match the gain of the 2x2 transform.
    const int64_t dcs = dcp[k] + ((int64_t(c[k]) * normAdjustClass(qpR % 6, 0) * 16 * pow2(qpR / 6)) >> 5);
    dcr[k] = quantiseLevel(dcs, kForwardMF4x4[qs % 6][0], pow2(15 + qs / 6), 16 + qs / 6);
  }
  hadamard(dcr, 2, 2, f);  // 8.5.11.2 with the flat LevelScale4x4(QS % 6, 0, 0)
  for (int k = 0; k < 4; ++k) out[k] = (f[k] * 16 * normAdjustClass(qs % 6, 0) * pow2(qs / 6)) >> 5;
}

std::vector<int16_t> zigzagRanks(int n) {
  std::vector<int16_t> rank(static_cast<size_t>(n * n));
  int idx = 0;
  for (int s = 0; s <= 2 * (n - 1); ++s) {
    const int lo = std::max(0, s - (n - 1)), hi = std::min(s, n - 1);
    for (int k = 0; k <= hi - lo; ++k) {
      // Each antidiagonal has row + column = s; odd ones run down the rows and even ones up. For n
      // 4 the raster positions 0, 1, 4, 8, 5, 2 get ranks 0 to 5.
      const int row = (s % 2) ? lo + k : hi - k;
      rank[static_cast<size_t>(row * n + (s - row))] = static_cast<int16_t>(idx++);
    }
  }
  return rank;
}

}  // namespace qxvtest::h264ref
