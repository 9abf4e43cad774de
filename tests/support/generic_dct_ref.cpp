/*
 * Computes integer 8x8 transforms, and double-precision ones to measure an IDCT against. The
 * integer routines hold 16- and 32-bit values in int64_t and apply each wrap, saturation and floor
 * through small helpers, so moving one of these steps can change results. Separable transforms
 * finish one direction in a local array before starting the other, which lets the in-place
 * routines overwrite their input. ieee1180() compares a caller's IDCT with realIdct on
 * coefficients made by realFdct.
 */
#include "support/generic_dct_ref.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qxvtest::gdct {

namespace {

int64_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
// Wraps instead of saturating: 32768 becomes -32768, where sat16 gives 32767.
int64_t low16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v))); }
int64_t sat16(int64_t v) { return std::clamp<int64_t>(v, -32768, 32767); }
// Saturated 16-bit sum and difference.
int64_t sadd(int64_t a, int64_t b) { return sat16(a + b); }
int64_t ssub(int64_t a, int64_t b) { return sat16(a - b); }
// floor(a k / 65536).
int64_t hi(int64_t a, int64_t k) { return (a * k) >> 16; }
int64_t floorShift(int64_t v, int s) { return v >> s; }  // arithmetic (C++20)

// ---------------------------------------------------------------------------
// 10.106

const int64_t kCos[8] = {65536, 64276, 60547, 54491, 46340, 36409, 25079, 12785};

// One 8-point inverse pass. kCos holds 65536 cos(j pi/16) cut to an integer; even inputs form e,
// odd ones o, and outputs k and 7 - k are their sum and difference. e and o may stay unwrapped
// because the final wrap32 keeps the same low 32 bits either way.
void t8(const int64_t* x, int64_t r, int s, int64_t* y) {
  const int64_t* C = kCos;
  const int64_t a0 = wrap32((x[0] + x[4]) * C[4]), a1 = wrap32((x[0] - x[4]) * C[4]);
  const int64_t b0 = wrap32(x[2] * C[2] + x[6] * C[6]), b1 = wrap32(x[2] * C[6] - x[6] * C[2]);
  const int64_t e[4] = {a0 + b0, a1 + b1, a1 - b1, a0 - b0};
  const int64_t o[4] = {x[1] * C[1] + x[3] * C[3] + x[5] * C[5] + x[7] * C[7],
                        x[1] * C[3] - x[3] * C[7] - x[5] * C[1] - x[7] * C[5],
                        x[1] * C[5] - x[3] * C[1] + x[5] * C[7] + x[7] * C[3],
                        x[1] * C[7] - x[3] * C[5] + x[5] * C[3] - x[7] * C[1]};
  const int pos[4][2] = {{0, 7}, {1, 6}, {2, 5}, {3, 4}};
  for (int k = 0; k < 4; ++k) {
    y[pos[k][0]] = floorShift(wrap32(e[k] + o[k] + r), s);
    y[pos[k][1]] = floorShift(wrap32(e[k] - o[k] + r), s);
  }
}

}  // namespace

void aanIdct(const int16_t* src, int32_t count, bool out8, int32_t out[64]) {
  const int64_t lo = out8 ? 0 : -256, top = 255;
  if (count <= 0) {
    // The division truncates toward zero, so -15 gives -1 where a shift would give -2. A negative
    // count zeroes the block only for 16-bit output; with out8 it takes the same DC path as a zero
    // count.
    const int64_t v = (!out8 && count < 0) ? 0 : std::clamp<int64_t>(src[0] / 8, lo, top);
    for (int i = 0; i < 64; ++i) out[i] = static_cast<int32_t>(v);
    return;
  }
  // Counts 1 to 9 read just the 4x4 low-frequency corner; coefficients outside it are ignored even
  // when nonzero.
  const int n = count >= 10 ? 8 : 4;
  int64_t T[8][8] = {};
  for (int b = 0; b < n; ++b) {
    int64_t x[8] = {};
    for (int k = 0; k < n; ++k) x[k] = src[8 * k + b];
    t8(x, 32768, 16, T[b]);
  }
  for (int i = 0; i < 8; ++i) {
    int64_t x[8] = {}, y[8];
    for (int b = 0; b < n; ++b) x[b] = T[b][i];
    // The rounding is 163840 / 2^18 = 0.625, a half plus an eighth. With src[0] = 8 alone, the
    // first pass gives (8 * 46340 + 32768) >> 16 = 6 and this one (6 * 46340 + 163840) >> 18 = 1.
    t8(x, 163840, 18, y);
    for (int k = 0; k < 8; ++k) out[8 * k + i] = static_cast<int32_t>(std::clamp(y[k], lo, top));
  }
}

// ---------------------------------------------------------------------------
// Forward row sums shared by both forward transforms: F0..F7 from the pair
// sums and differences (saturated or exact) and the row constants K(j).
namespace {
// Leaves F unrounded and unwrapped; the callers add the rounding, wrap and shift. K(j) returns a
// scaled cos(j pi/16). Saturation applies to the pair sums and differences, not to the totals.
template <class Kf>
void fwdRowSums(const int64_t* z, bool saturate, Kf K, int64_t F[8]) {
  int64_t s[4], d[4];
  for (int k = 0; k < 4; ++k) {
    s[k] = saturate ? sadd(z[k], z[7 - k]) : z[k] + z[7 - k];
    d[k] = saturate ? ssub(z[k], z[7 - k]) : z[k] - z[7 - k];
  }
  F[0] = K(4) * (s[0] + s[1] + s[2] + s[3]);
  F[1] = K(1) * d[0] + K(3) * d[1] + K(5) * d[2] + K(7) * d[3];
  F[2] = K(2) * s[0] + K(6) * s[1] - K(6) * s[2] - K(2) * s[3];
  F[3] = K(3) * d[0] - K(7) * d[1] - K(1) * d[2] - K(5) * d[3];
  F[4] = K(4) * (s[0] - s[1] - s[2] + s[3]);
  F[5] = K(5) * d[0] - K(1) * d[1] + K(7) * d[2] + K(3) * d[3];
  F[6] = K(6) * s[0] - K(2) * s[1] + K(2) * s[2] - K(6) * s[3];
  F[7] = K(7) * d[0] - K(5) * d[1] + K(3) * d[2] - K(1) * d[3];
}
}  // namespace

// ---------------------------------------------------------------------------
// 10.108

namespace {
// Row constant sets by row: K[j] = round(32768 cos(j pi/16) cos(g pi/16)).
int64_t c2K(int row, int j) {
  // Both column passes work with tangents and leave a cosine factor out of each row; cos(g pi/16)
  // supplies it here. Row 0 with j = 4 gives 32768 * 0.5 = 16384.
  static const int g[8] = {4, 1, 2, 3, 4, 3, 2, 1};
  return std::lround(32768.0 * std::cos(j * M_PI / 16) * std::cos(g[row] * M_PI / 16));
}
// Rounding added before the row shift by 11. Row 0's 65536 becomes 32 there, half of 2^6, so it
// rounds the final shift by 6 instead; row 4's 1024 is half of 2^11.
const int64_t kInvRound[8] = {65536, 2901, 2260, 1704, 1024, 455, 512, 373};
int64_t shl16(int64_t a, int n) { return low16(a * (int64_t(1) << n)); }
}  // namespace

// Columns first at 8 times the sample scale, then rows. Samples all 255 give Y[0][c] = 16320 and
// F[0] = 16384 * 130560 = 2139095040, just below 2^31; the shift by 20 then gives 2040.
void c2Fwd(const uint8_t* samples, int16_t coeffs[64]) {
  int64_t Y[8][8];
  for (int c = 0; c < 8; ++c) {
    int64_t x[8];
    for (int r = 0; r < 8; ++r) x[r] = samples[8 * r + c];
    const int64_t s07 = sadd(x[0], x[7]), s16 = sadd(x[1], x[6]), s25 = sadd(x[2], x[5]), s34 = sadd(x[3], x[4]);
    const int64_t d07 = ssub(x[0], x[7]), d16 = ssub(x[1], x[6]), d25 = ssub(x[2], x[5]), d34 = ssub(x[3], x[4]);
    const int64_t tp03 = shl16(sadd(s07, s34), 3), tm03 = shl16(ssub(s07, s34), 3);
    const int64_t t1 = shl16(s16, 3), t2 = shl16(s25, 3), tp12 = sadd(t1, t2), tm12 = ssub(t1, t2);
    Y[0][c] = sadd(tp03, tp12);
    Y[4][c] = ssub(tp03, tp12);
    // Setting the low bit raises an even result by one and leaves an odd one alone: 10 becomes 11,
    // -4 becomes -3. Rows 1 and 6 and p get it too, the other rows do not.
    Y[2][c] = sadd(hi(tm12, 27146), tm03) | 1;
    Y[6][c] = ssub(hi(tm03, 27146), tm12) | 1;
    // Shifted by 4, not 3, because 23170 / 65536 is half of cos(pi/4); the products end at the
    // same scale as c0 and c3.
    const int64_t a = shl16(d16, 4), b = shl16(d25, 4);
    const int64_t p = hi(sadd(a, b), 23170) | 1, m = hi(ssub(a, b), 23170);
    const int64_t c3 = shl16(d34, 3), tp = sadd(c3, m), tm = ssub(c3, m);
    const int64_t c0 = shl16(d07, 3), q1 = sadd(c0, p), q2 = ssub(c0, p);
    Y[1][c] = sadd(hi(tp, 13036), q1) | 1;
    Y[7][c] = ssub(hi(q1, 13036), tp);
    // The wanted factor is tan(3 pi/16), about 43790 / 65536. 43790 exceeds a signed 16-bit
    // constant, so the product uses 43790 - 65536 = -21746 and the operand is added back.
    Y[3][c] = ssub(q2, sadd(hi(tm, -21746), tm));
    Y[5][c] = sadd(sadd(hi(q2, -21746), q2), tm);
  }
  for (int r = 0; r < 8; ++r) {
    int64_t F[8];
    fwdRowSums(Y[r], true, [r](int j) { return c2K(r, j); }, F);
    for (int k = 0; k < 8; ++k) coeffs[8 * r + k] = static_cast<int16_t>(sat16(floorShift(wrap32(F[k] + 524288), 20)));
  }
}

// Rows first, then columns, the reverse of c2Fwd. The column additions saturate at each step, so
// their order matters. A lone DC of 2040 gives (2040 * 16384 + 65536) >> 11 = 16352, then 16352 >>
// 6 = 255 everywhere.
void c2InvUnclamped(const int16_t* coeffs, int16_t out[64]) {
  int64_t Z[8][8];
  for (int r = 0; r < 8; ++r) {
    const int16_t* X = coeffs + 8 * r;
    auto K = [r](int j) { return c2K(r, j); };
    const int64_t E[4] = {K(4) * X[0] + K(2) * X[2] + K(4) * X[4] + K(6) * X[6],
                          K(4) * X[0] + K(6) * X[2] - K(4) * X[4] - K(2) * X[6],
                          K(4) * X[0] - K(6) * X[2] - K(4) * X[4] + K(2) * X[6],
                          K(4) * X[0] - K(2) * X[2] + K(4) * X[4] - K(6) * X[6]};
    const int64_t O[4] = {K(1) * X[1] + K(3) * X[3] + K(5) * X[5] + K(7) * X[7],
                          K(3) * X[1] - K(7) * X[3] - K(1) * X[5] - K(5) * X[7],
                          K(5) * X[1] - K(1) * X[3] + K(7) * X[5] + K(3) * X[7],
                          K(7) * X[1] - K(5) * X[3] + K(3) * X[5] - K(1) * X[7]};
    for (int k = 0; k < 4; ++k) {
      Z[r][k] = sat16(floorShift(wrap32(E[k] + kInvRound[r] + O[k]), 11));
      Z[r][7 - k] = sat16(floorShift(wrap32(E[k] + kInvRound[r] - O[k]), 11));
    }
  }
  for (int c = 0; c < 8; ++c) {
    int64_t z[8];
    for (int r = 0; r < 8; ++r) z[r] = Z[r][c];
    const int64_t g1 = sadd(hi(z[7], 13036), z[1]), g7 = ssub(hi(z[1], 13036), z[7]);
    const int64_t g3 = sadd(sadd(hi(z[5], -21746), z[5]), z[3]), g5 = ssub(z[5], sadd(hi(z[3], -21746), z[3]));
    const int64_t b0 = sadd(g1, g3), t = ssub(g1, g3), b3 = sadd(g7, g5), u = ssub(g7, g5);
    const int64_t w = sadd(t, u), b1 = sadd(w, hi(w, -19195)), v = ssub(t, u), b2 = sadd(hi(v, -19195), v);
    const int64_t ep = sadd(hi(z[6], 27146), z[2]), em = ssub(hi(z[2], 27146), z[6]);
    const int64_t f = sadd(z[4], z[0]), e = ssub(z[0], z[4]);
    const int64_t a0 = sadd(f, ep), a3 = ssub(f, ep), a1 = sadd(e, em), a2 = ssub(e, em);
    const int64_t o[8] = {sadd(a0, b0), sadd(a1, b1), sadd(a2, b2), sadd(a3, b3),
                          ssub(a3, b3), ssub(a2, b2), ssub(a1, b1), ssub(a0, b0)};
    for (int r = 0; r < 8; ++r) out[8 * r + c] = static_cast<int16_t>(o[r] >> 6);
  }
}

// ---------------------------------------------------------------------------
// 10.109

void dv248Fwd(int16_t b[64]) {
  // V must be complete before b is written, since each coefficient row needs samples from all
  // eight lines. Rows 0 to 3 transform the line-pair sums, rows 4 to 7 the differences.
  int64_t V[8][8];
  auto t = [](int64_t u) { return (u * 27146 + 32768) >> 16; };
  for (int x = 0; x < 8; ++x)
    for (int h = 0; h < 2; ++h) {
      int64_t g[4];
      for (int z = 0; z < 4; ++z) g[z] = h == 0 ? b[16 * z + x] + b[16 * z + 8 + x] : b[16 * z + x] - b[16 * z + 8 + x];
      const int64_t p03 = g[0] + g[3], p12 = g[1] + g[2], m03 = g[0] - g[3], m12 = g[1] - g[2];
      V[4 * h][x] = low16(p03 + p12);
      V[4 * h + 1][x] = low16(m03 + t(m12));
      V[4 * h + 2][x] = low16(p03 - p12);
      V[4 * h + 3][x] = low16(t(m03) - m12);
    }
  for (int r = 0; r < 8; ++r) {
    // Odd rows used tan(pi/8) above, so their constants carry cos(2 pi/16); even rows carry cos(4
    // pi/16). Uniform samples of 100 give V[0][x] = 800, then 8192 * 6400 / 65536 = 800.
    const double g = (r & 1) ? 2 : 4;
    auto K = [g](int j) { return static_cast<int64_t>(std::lround(16384.0 * std::cos(g * M_PI / 16) * std::cos(j * M_PI / 16))); };
    int64_t F[8];
    fwdRowSums(V[r], false, K, F);
    for (int k = 0; k < 8; ++k) b[8 * r + k] = static_cast<int16_t>(low16(wrap32(F[k] + 32768) >> 16));
  }
}

void dv248Inv(int16_t b[64]) {
  // Truncations of 16384 sqrt(2) cos(j pi / 16).
  const int64_t c1 = 22725, c2 = 21406, c3 = 19265, c5 = 12872, c6 = 8866, c7 = 4520;
  int64_t R[8][8];
  for (int r = 0; r < 8; ++r) {
    int64_t x[8];
    for (int k = 0; k < 8; ++k) x[k] = low16(16 * int64_t(b[8 * r + k]));
    const int64_t e[4] = {16384 * x[0] + 16384 * x[4] + c2 * x[2] + c6 * x[6],
                          16384 * x[0] - 16384 * x[4] + c6 * x[2] - c2 * x[6],
                          16384 * x[0] - 16384 * x[4] - c6 * x[2] + c2 * x[6],
                          16384 * x[0] + 16384 * x[4] - c2 * x[2] - c6 * x[6]};
    const int64_t A = c1 * x[1] + c7 * x[7], A2 = c7 * x[1] - c1 * x[7];
    const int64_t B = c3 * x[3] + c5 * x[5], B2 = c3 * x[5] - c5 * x[3];
    int64_t E[4], O[4];
    for (int k = 0; k < 4; ++k) E[k] = sat16(wrap32(e[k] + 16384) >> 15);
    O[0] = sat16(wrap32(A + B + 16384) >> 15);
    O[3] = sat16(wrap32(A2 + B2 + 16384) >> 15);
    // O[1] and O[2] need a factor cos(pi/4): the shift by 14 and 11585 / 32768, half of that
    // cosine, reach the scale of O[0]. Rounding happens twice with a 16-bit wrap between, so
    // merging the steps could change results.
    const int64_t u1 = low16(wrap32((A + A2 + 8192) - (B + B2)) >> 14);
    const int64_t u2 = low16(wrap32((A - A2 + 8192) - (B - B2)) >> 14);
    O[1] = sat16((11585 * u1 + 16384) >> 15);
    O[2] = sat16((11585 * u2 + 16384) >> 15);
    for (int k = 0; k < 4; ++k) {
      R[r][k] = sadd(E[k], O[k]);
      R[r][7 - k] = ssub(E[k], O[k]);
    }
  }
  for (int c = 0; c < 8; ++c) {
    int64_t res[2][4];
    for (int h = 0; h < 2; ++h) {
      const int64_t Y0 = R[4 * h][c], Y1 = R[4 * h + 1][c], Y2 = R[4 * h + 2][c], Y3 = R[4 * h + 3][c];
      const int64_t y1 = low16(4 * Y1), y3 = low16(4 * Y3);
      const int64_t p = sadd(hi(y1, c2), hi(y3, c6)), q = ssub(hi(y1, c6), hi(y3, c2));
      const int64_t f = sadd(Y0, Y2), g = ssub(Y0, Y2);
      res[h][0] = sadd(sadd(f, p), 32) >> 6;
      res[h][1] = sadd(sadd(g, q), 32) >> 6;
      res[h][2] = sadd(ssub(g, q), 32) >> 6;
      res[h][3] = sadd(ssub(f, p), 32) >> 6;
    }
    for (int z = 0; z < 4; ++z) {
      b[8 * (2 * z) + c] = static_cast<int16_t>(sadd(res[0][z], res[1][z]));
      b[8 * (2 * z + 1) + c] = static_cast<int16_t>(ssub(res[0][z], res[1][z]));
    }
  }
}

void dv248Reduced(int16_t b[64]) {
  auto T = [](int k, int n) -> int64_t {
    return k == 0 ? 23169 : static_cast<int64_t>(std::trunc(32767.0 * std::cos((2 * n + 1) * k * M_PI / 16)));
  };
  // Only coefficient rows 0 to 3 are read, so the line differences in rows 4 to 7 have no effect.
  // The 4x4 result is packed into b[0..15]; b[16..63] keep their input.
  int64_t H[4][4];
  for (int r = 0; r < 4; ++r) {
    int64_t x[8], q[8];
    for (int k = 0; k < 8; ++k) x[k] = low16(16 * int64_t(b[8 * r + k]));
    for (int n = 0; n < 8; ++n) {
      int64_t m[8];
      for (int k = 0; k < 8; ++k) m[k] = hi(x[k], T(k, n));
      // Saturating addition is not associative, so this pairing is part of the result.
      q[n] = sadd(sadd(sadd(m[0], m[1]), sadd(m[2], m[3])), sadd(sadd(m[4], m[5]), sadd(m[6], m[7])));
    }
    // Adds neighbouring columns to halve the width. A lone DC of 800 gives q = 4525, H = 9050 >> 5
    // = 282 and finally 797 >> 3 = 99, because each step floors.
    for (int j = 0; j < 4; ++j) H[r][j] = sadd(q[2 * j], q[2 * j + 1]) >> 5;
  }
  for (int j = 0; j < 4; ++j) {
    int64_t w[4];
    for (int r = 0; r < 4; ++r) w[r] = low16(8 * H[r][j]);
    b[j] = static_cast<int16_t>(sadd(sadd(hi(w[0], 23169), hi(w[1], 30272)), sadd(hi(w[2], 23169), hi(w[3], 12539))) >> 3);
    b[4 + j] = static_cast<int16_t>(sadd(sadd(hi(w[0], 23169), hi(w[1], 12539)), sadd(hi(w[2], -23169), hi(w[3], -30272))) >> 3);
    b[8 + j] = static_cast<int16_t>(sadd(sadd(hi(w[0], 23169), hi(w[1], -12539)), sadd(hi(w[2], -23169), hi(w[3], 30272))) >> 3);
    b[12 + j] = static_cast<int16_t>(sadd(sadd(hi(w[0], 23169), hi(w[1], -30272)), sadd(hi(w[2], 23169), hi(w[3], -12539))) >> 3);
  }
}

// ---------------------------------------------------------------------------
// Real-number transforms.

namespace {
double cosTerm(int x, int u) { return std::cos((2 * x + 1) * u * M_PI / 16); }
double cNorm(int u) { return u == 0 ? std::sqrt(0.5) : 1.0; }
}  // namespace

namespace {
// Separable passes: out[8 i + k] = sum_j m[k][j] in[8 i + j] (rows), and the
// same down the columns.
struct CosMatrix {
  double fwd[8][8];  // fwd[u][x] = c(u)/2 cos((2x + 1) u pi / 16)
  CosMatrix() {
    for (int u = 0; u < 8; ++u)
      for (int x = 0; x < 8; ++x) fwd[u][x] = 0.5 * cNorm(u) * cosTerm(x, u);
  }
};
const CosMatrix& cosMatrix() {
  static const CosMatrix m;
  return m;
}
// The matrix is orthonormal, so its transpose inverts it, which the swapped indices select. in and
// out may be the same array, because t is filled first.
void separable(const double in[64], double out[64], bool inverse) {
  const CosMatrix& m = cosMatrix();
  double t[64];
  for (int i = 0; i < 8; ++i)
    for (int k = 0; k < 8; ++k) {
      double s = 0;
      for (int j = 0; j < 8; ++j) s += (inverse ? m.fwd[j][k] : m.fwd[k][j]) * in[8 * i + j];
      t[8 * i + k] = s;
    }
  for (int k = 0; k < 8; ++k)
    for (int c = 0; c < 8; ++c) {
      double s = 0;
      for (int j = 0; j < 8; ++j) s += (inverse ? m.fwd[j][k] : m.fwd[k][j]) * t[8 * j + c];
      out[8 * k + c] = s;
    }
}
}  // namespace

void realFdct(const double in[64], double out[64]) { separable(in, out, false); }
void realIdct(const double in[64], double out[64]) { separable(in, out, true); }

void realDv248Fwd(const double in[64], double out[64]) {
  for (int v = 0; v < 4; ++v)
    for (int h = 0; h < 8; ++h) {
      double s = 0, d = 0;
      for (int z = 0; z < 4; ++z)
        for (int x = 0; x < 8; ++x) {
          const double w = std::cos(M_PI * (2 * z + 1) * v / 8) * cosTerm(x, h);
          s += (in[8 * (2 * z) + x] + in[8 * (2 * z + 1) + x]) * w;
          d += (in[8 * (2 * z) + x] - in[8 * (2 * z + 1) + x]) * w;
        }
      // Uniform samples of 100 give s = 32 * 200 = 6400 and c = 0.5 / 4, so the DC is 800, as in
      // dv248Fwd.
      const double c = cNorm(v) * cNorm(h) / 4;
      out[8 * v + h] = c * s;
      out[8 * (v + 4) + h] = c * d;
    }
}

// ---------------------------------------------------------------------------
// IEEE 1180-1990.

bool Ieee1180Figures::passes() const {
  return peak <= 1 && pixelMseMax <= 0.06 && overallMse <= 0.02 && pixelMeanMax <= 0.015 &&
         std::fabs(overallMean) <= 0.0015 && zeroInZeroOut;
}

// blocks must be positive, as the sums are divided by it. lo is a magnitude: 256 with hi = 255
// asks for -256 to 255.
Ieee1180Figures ieee1180(int lo, int hi, int sign, const IdctUnderTest& idct, int blocks) {
  // The standard's generator: values in [-lo, hi].
  int64_t randx = 1;
  auto rnd = [&randx, lo, hi]() {
    randx = static_cast<int64_t>(static_cast<uint32_t>(randx * 1103515245 + 12345));
    const int64_t i = randx & 0x7ffffffe;
    // The mask keeps i below the divisor, so the result never exceeds hi. The first draw for
    // [-256, 255] is 1103527590 / 2147483647 * 512, cut to 263, less 256: 7.
    const double x = static_cast<double>(i) / static_cast<double>(0x7fffffff) * (lo + hi + 1);
    return static_cast<int64_t>(x) - lo;
  };
  double sumErr[64] = {}, sumSq[64] = {};
  Ieee1180Figures f;
  for (int n = 0; n < blocks; ++n) {
    double blk[64], F[64], ref[64];
    for (double& v : blk) v = static_cast<double>(rnd() * sign);
    realFdct(blk, F);
    int16_t coeffs[64];
    double Fi[64];
    for (int i = 0; i < 64; ++i) {
      coeffs[i] = static_cast<int16_t>(std::clamp<double>(std::floor(F[i] + 0.5), -2048, 2047));
      // Both IDCTs receive the same rounded, clipped coefficients, so the rounding after the
      // forward transform is not counted as error.
      Fi[i] = coeffs[i];
    }
    realIdct(Fi, ref);
    int32_t out[64];
    idct(coeffs, out);
    for (int i = 0; i < 64; ++i) {
      const double r = std::clamp<double>(std::floor(ref[i] + 0.5), -256, 255);
      const double e = std::clamp<int32_t>(out[i], -256, 255) - r;
      sumErr[i] += e;
      sumSq[i] += e * e;
      f.peak = std::max(f.peak, static_cast<int>(std::fabs(e)));
    }
  }
  double tErr = 0, tSq = 0;
  for (int i = 0; i < 64; ++i) {
    f.pixelMseMax = std::max(f.pixelMseMax, sumSq[i] / blocks);
    f.pixelMeanMax = std::max(f.pixelMeanMax, std::fabs(sumErr[i]) / blocks);
    tErr += sumErr[i];
    tSq += sumSq[i];
  }
  f.overallMse = tSq / (64.0 * blocks);
  f.overallMean = tErr / (64.0 * blocks);
  int16_t zero[64] = {};
  int32_t out[64];
  idct(zero, out);
  f.zeroInZeroOut = std::all_of(out, out + 64, [](int32_t v) { return v == 0; });
  return f;
}

}  // namespace qxvtest::gdct
