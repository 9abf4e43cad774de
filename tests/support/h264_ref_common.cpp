// Shared building blocks of the H.264 residual reference models (see the
// header).
#include "support/h264_ref_common.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "support/rng.h"

namespace qxvtest::h264ref {

namespace {

// v of 8.5.9: normAdjust4x4 for the three position classes.
constexpr int kV[6][3] = {{10, 16, 13}, {11, 18, 14}, {13, 20, 16}, {14, 23, 18}, {16, 25, 20}, {18, 29, 23}};

// H2 and H4 as 8.5.10 and 8.5.11 write them.
int h(int n, int a, int b) {
  static constexpr int kH2[2][2] = {{1, 1}, {1, -1}};
  static constexpr int kH4[4][4] = {{1, 1, 1, 1}, {1, 1, -1, -1}, {1, -1, -1, 1}, {1, -1, 1, -1}};
  return n == 2 ? kH2[a][b] : kH4[a][b];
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

void flatLevelScales(int qP, int64_t* ls) {
  for (int k = 0; k < 16; ++k) ls[k] = levelScale4x4(qP % 6, k / 4, k % 4);
}

int64_t scaleLevel4x4(int64_t c, int qP, int64_t ls) {
  const int q = qP / 6;
  if (qP >= 24) return shl(c * ls, q - 4);
  return shr(c * ls + (int64_t{1} << (3 - q)), 4 - q);
}

void scale4x4(const int64_t* c, int qP, const int64_t* ls, const int64_t* dc, int64_t* d) {
  for (int k = 0; k < 16; ++k) d[k] = scaleLevel4x4(c[k], qP, ls[k]);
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
    for (int64_t v : {g0, g1, g2, g3, h0, h1, h2, h3}) note(range, v);
    if (range && range->withRounding)
      for (int64_t v : {g0 + 32, g1 + 32, h0 + 32, h1 + 32, h2 + 32, h3 + 32}) note(range, v);
    r[j] = shr(h0 + 32, 6);
    r[4 + j] = shr(h1 + 32, 6);
    r[8 + j] = shr(h2 + 32, 6);
    r[12 + j] = shr(h3 + 32, 6);
  }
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

const char* blockKindName(BlockKind kind) {
  switch (kind) {
    case BlockKind::Sparse: return "sparse";
    case BlockKind::Dense: return "dense";
    case BlockKind::AtBound: return "at the bound";
  }
  return "?";
}

void drawConformingBlock(Rng& rng, BlockKind kind, int n, int64_t magnitude, int64_t* out,
                         const std::function<bool(const int64_t*)>& conforms) {
  std::vector<int64_t> p(static_cast<size_t>(n));
  for (;;) {
    const int count = kind == BlockKind::Sparse ? static_cast<int>(rng.range(1, 4)) : n;
    std::fill(p.begin(), p.end(), 0);
    for (int k = 0; k < count; ++k) {
      const size_t at = kind == BlockKind::Sparse ? static_cast<size_t>(rng.range(0, n - 1)) : static_cast<size_t>(k);
      // Magnitudes spread over every scale, most of them small.
      p[at] = rng.range(-magnitude, magnitude) >> rng.range(0, kind == BlockKind::Dense ? 12 : 6);
    }
    if (kind != BlockKind::AtBound) {
      // Halve the block until it conforms.
      for (int tries = 0; tries < 20; ++tries) {
        if (conforms(p.data())) {
          std::copy(p.begin(), p.end(), out);
          return;
        }
        for (int64_t& v : p) v /= 2;
      }
      continue;
    }
    // The largest factor f / 4096 that still conforms, by bisection over
    // f = 0..2^20 (the pattern may be scaled up as well as down).
    auto scaled = [&](int64_t f) {
      for (int k = 0; k < n; ++k) out[k] = p[static_cast<size_t>(k)] * f / 4096;
      return conforms(out);
    };
    int64_t lo = 0, hi = int64_t{1} << 20;
    if (scaled(hi)) continue;  // a pattern of zeros
    while (hi - lo > 1) {
      const int64_t mid = (lo + hi) / 2;
      (scaled(mid) ? lo : hi) = mid;
    }
    if (!scaled(lo)) continue;
    // Then single values pushed one step further out while the block still
    // conforms, so that some value lies as close to the bound as it can.
    for (int tries = 0; tries < 64; ++tries) {
      const int k = static_cast<int>(rng.range(0, n - 1));
      const int64_t was = out[k];
      out[k] += was > 0 ? 1 : (was < 0 ? -1 : (rng.coin() ? 1 : -1));
      if (!conforms(out)) out[k] = was;
    }
    return;
  }
}

void drawConforming4x4(Rng& rng, BlockKind kind, int64_t* d) {
  drawConformingBlock(rng, kind, 16, 32767, d, [](const int64_t* b) {
    int64_t r[16];
    Range range;
    range.withRounding = false;
    inverseTransform4x4(b, r, &range);
    return range.fits16();
  });
}

int64_t quantiseLevel(int64_t x, int64_t m, int64_t round, int shift) {
  const int64_t a = x < 0 ? -x : x;
  const int64_t level = (a * m + round) >> shift;
  return x < 0 ? -level : level;
}

}  // namespace qxvtest::h264ref
