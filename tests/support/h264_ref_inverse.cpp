// Reference model of the H.264 residual equations (see the header).
#include "support/h264_ref_inverse.h"

#include <initializer_list>

#include "support/rng.h"

namespace qxvtest::h264ref {

namespace {

// v of 8.5.9: normAdjust4x4 for the three position classes.
constexpr int kV[6][3] = {{10, 16, 13}, {11, 18, 14}, {13, 20, 16}, {14, 23, 18}, {16, 25, 20}, {18, 29, 23}};

// Arithmetic right shift and left shift of exact values.
int64_t shr(int64_t v, int s) { return v >= 0 ? v >> s : -((-v + (int64_t{1} << s) - 1) >> s); }
int64_t shl(int64_t v, int s) { return v * (int64_t{1} << s); }

// H2 and H4 as 8.5.10 and 8.5.11 write them.
int h(int n, int a, int b) {
  static constexpr int kH2[2][2] = {{1, 1}, {1, -1}};
  static constexpr int kH4[4][4] = {{1, 1, 1, 1}, {1, 1, -1, -1}, {1, -1, -1, 1}, {1, -1, 1, -1}};
  return n == 2 ? kH2[a][b] : kH4[a][b];
}

void note(Range* range, int64_t v) {
  if (range) range->note(v);
}

}  // namespace

int positionClass(int i, int j) {
  if (i % 2 == 0 && j % 2 == 0) return 0;
  if (i % 2 == 1 && j % 2 == 1) return 1;
  return 2;
}
int normAdjustClass(int m, int k) { return kV[m][k]; }
int normAdjust4x4(int m, int i, int j) { return kV[m][positionClass(i, j)]; }
int64_t levelScale4x4(int m, int i, int j, int weight) { return int64_t{weight} * normAdjust4x4(m, i, j); }

void scale4x4(const int64_t* c, int qP, const int64_t* ls, const int64_t* dc, int64_t* d) {
  const int q = qP / 6;
  for (int k = 0; k < 16; ++k) {
    if (qP >= 24)
      d[k] = shl(c[k] * ls[k], q - 4);
    else
      d[k] = shr(c[k] * ls[k] + (int64_t{1} << (3 - q)), 4 - q);
  }
  if (dc) d[0] = *dc;
}

void inverseTransform4x4(const int64_t* d, int64_t* r, Range* range) {
  int64_t f[16];
  for (int k = 0; k < 16; ++k) note(range, d[k]);
  for (int i = 0; i < 4; ++i) {
    const int64_t* di = d + 4 * i;
    const int64_t e0 = di[0] + di[2], e1 = di[0] - di[2];
    const int64_t e2 = shr(di[1], 1) - di[3], e3 = di[1] + shr(di[3], 1);
    f[4 * i + 0] = e0 + e3;
    f[4 * i + 1] = e1 + e2;
    f[4 * i + 2] = e1 - e2;
    f[4 * i + 3] = e0 - e3;
    for (int64_t v : {e0, e1, e2, e3, f[4 * i], f[4 * i + 1], f[4 * i + 2], f[4 * i + 3]}) note(range, v);
  }
  for (int j = 0; j < 4; ++j) {
    const int64_t g0 = f[j] + f[8 + j], g1 = f[j] - f[8 + j];
    const int64_t g2 = shr(f[4 + j], 1) - f[12 + j], g3 = f[4 + j] + shr(f[12 + j], 1);
    const int64_t h0 = g0 + g3, h1 = g1 + g2, h2 = g1 - g2, h3 = g0 - g3;
    for (int64_t v : {g0, g1, g2, g3, g0 + 32, g1 + 32, h0, h1, h2, h3, h0 + 32, h1 + 32, h2 + 32, h3 + 32})
      note(range, v);
    r[j] = shr(h0 + 32, 6);
    r[4 + j] = shr(h1 + 32, 6);
    r[8 + j] = shr(h2 + 32, 6);
    r[12 + j] = shr(h3 + 32, 6);
  }
}

int64_t clip1(int64_t v, int bitDepth) {
  const int64_t hi = (int64_t{1} << bitDepth) - 1;
  return v < 0 ? 0 : (v > hi ? hi : v);
}

void hadamard(const int64_t* c, int rows, int cols, int64_t* f) {
  for (int k = 0; k < rows; ++k)
    for (int m = 0; m < cols; ++m) {
      int64_t s = 0;
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) s += h(rows, k, i) * c[cols * i + j] * h(cols, j, m);
      f[cols * k + m] = s;
    }
}

void lumaDC(const int64_t* c, int qP, int64_t ls00, int64_t* dcY, Range* range) {
  int64_t f[16];
  hadamard(c, 4, 4, f);
  const int q = qP / 6;
  for (int k = 0; k < 16; ++k) {
    note(range, f[k]);
    dcY[k] = qP >= 36 ? shl(f[k] * ls00, q - 6) : shr(f[k] * ls00 + (int64_t{1} << (5 - q)), 6 - q);
    note(range, dcY[k]);
  }
}

void chromaDC420(const int64_t* c, int qP, int64_t ls00, int64_t* dcC, Range* range) {
  int64_t f[4];
  hadamard(c, 2, 2, f);
  for (int k = 0; k < 4; ++k) {
    note(range, f[k]);
    dcC[k] = shr(shl(f[k] * ls00, qP / 6), 5);
    note(range, dcC[k]);
  }
}

void chromaDC422(const int64_t* c, int qP, int64_t ls00, int64_t* dcC, Range* range) {
  int64_t f[8];
  hadamard(c, 4, 2, f);
  const int qPdc = qP + 3;
  const int q = qPdc / 6;
  for (int k = 0; k < 8; ++k) {
    note(range, f[k]);
    dcC[k] = qPdc >= 36 ? shl(f[k] * ls00, q - 6) : shr(f[k] * ls00 + (int64_t{1} << (5 - q)), 6 - q);
    note(range, dcC[k]);
  }
}

int64_t quantiseDC(int64_t f, int64_t scale, int64_t round, int shift) {
  const int64_t a = f < 0 ? -f : f;
  const int64_t m = (a * scale + round) >> shift;
  return f < 0 ? -m : m;
}

void flatLevelScales(int qP, int64_t* ls) {
  for (int k = 0; k < 16; ++k) ls[k] = levelScale4x4(qP % 6, k / 4, k % 4);
}

Levels4x4 drawLevels4x4(Rng& rng, int qP, const int64_t* ls, bool withDC, int64_t lo, int64_t hi,
                        int64_t levelMax) {
  // Largest dequantised magnitude per unit level.
  int64_t unit = 1;
  for (int k = 0; k < 16; ++k) {
    int64_t d[16];
    int64_t c[16] = {};
    c[k] = 1;
    scale4x4(c, qP, ls, nullptr, d);
    if (d[k] > unit) unit = d[k];
  }
  const int64_t span = hi < -lo ? hi : -lo;
  int64_t limit = span / unit;
  if (limit > levelMax) limit = levelMax;
  limit >>= rng.range(0, 8);
  int64_t dcLimit = span >> rng.range(0, 10);
  const int density = static_cast<int>(rng.range(1, 16));
  for (;;) {
    Levels4x4 out{};
    for (int64_t& v : out.c) v = rng.range(0, 15) < density ? rng.range(-limit, limit) : 0;
    out.dc = withDC ? rng.range(-dcLimit, dcLimit) : 0;
    int64_t d[16], r[16];
    scale4x4(out.c, qP, ls, withDC ? &out.dc : nullptr, d);
    Range range;
    inverseTransform4x4(d, r, &range);
    if (range.within(lo, hi)) return out;
    limit /= 2;
    dcLimit /= 2;
  }
}

}  // namespace qxvtest::h264ref
