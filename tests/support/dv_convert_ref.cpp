/*
 * Turns one macroblock into packed pixels in three stages: luma is filled by one switch over the
 * form, chroma by a second one, and then both are offset, clamped and interleaved. The planes hold
 * signed 64-bit values until that last stage, so means and interpolation see unclamped samples.
 * Full and reduced forms copy or interpolate samples, and zoom forms average them or take a
 * block's first value. A new form needs a case in shapeOf and in both switches of convert.
 */
#include "support/dv_convert_ref.h"

#include <algorithm>
#include <vector>

namespace qxvtest::dvconv {

// Division truncates toward zero, so an inexact quotient of mixed signs is lowered by one: -7 / 4
// gives -1 with remainder -3 and becomes -2, while -8 / 4 stays -2.
int64_t floorDiv(int64_t a, int64_t n) {
  int64_t q = a / n;
  if ((a % n != 0) && ((a < 0) != (n < 0))) --q;
  return q;
}
int64_t sat16Add(int64_t a, int64_t b) { return std::clamp<int64_t>(a + b, -32768, 32767); }

// Widths are even because each chroma sample serves two pixels. A value outside the enum gives 0 x
// 0, for which convert writes nothing.
Shape shapeOf(Form f) {
  switch (f) {
    case Form::Full411: return {32, 8};
    case Form::Full411Edge:
    case Form::Full420: return {16, 16};
    case Form::Full422:
    case Form::DV100First:
    case Form::DV100Second: return {16, 8};
    case Form::Reduced411: return {16, 4};
    case Form::Reduced411Edge:
    case Form::Reduced420: return {8, 8};
    case Form::Reduced422: return {8, 4};
    case Form::Zoom2_411: return {16, 4};
    case Form::Zoom2_411Edge: return {8, 8};
    case Form::Zoom4_411: return {8, 2};
    case Form::Zoom4_411Edge: return {4, 4};
    case Form::Zoom8_411: return {4, 1};
    case Form::Zoom8_411Edge: return {2, 2};
    case Form::Zoom2_420: return {8, 8};
    case Form::Zoom4_420: return {4, 4};
    case Form::Zoom8_420: return {2, 2};
    case Form::Zoom2_422: return {8, 4};
    case Form::Zoom4_422: return {4, 2};
    case Form::Zoom8_422: return {2, 1};
  }
  return {0, 0};
}

namespace {

struct Planes {
  int w, h;
  std::vector<int64_t> y, cb, cr;  // w x h, w/2 x h, w/2 x h
  // The vector sizes use w and h, so those two must stay declared before the vectors: members are
  // initialised in declaration order.
  Planes(Shape s) : w(s.width), h(s.height), y(size_t(w) * h), cb(size_t(w / 2) * h), cr(size_t(w / 2) * h) {}
  int64_t& Y(int x, int r) { return y[size_t(r) * w + x]; }
};

// Sample (row, col) of 8x8 block k, or of the 4x4 reduced block k.
struct MB {
  const int16_t* p;
  int64_t s(int k, int row, int col) const { return p[64 * k + 8 * row + col]; }
  // Reduced blocks are still 64 entries apart; their 16 samples lie packed at the front, four to a
  // row.
  int64_t s4(int k, int row, int col) const { return p[64 * k + 4 * row + col]; }
};

// Flooring mean: column sums of `rows` rows (pairwise, saturating), then
// the sums pairwise (saturating), floor-divided by the count.
int64_t satPairwise(std::vector<int64_t> v) {
  // The length must be a power of two, as v[i + 1] is read for every pair; callers pass 1, 2 or 4
  // values. Pairing order shows once a sum saturates: 30000, 30000, -30000, -30000 gives 32767 +
  // -32768 = -1, not 0.
  while (v.size() > 1) {
    std::vector<int64_t> n;
    for (size_t i = 0; i < v.size(); i += 2) n.push_back(sat16Add(v[i], v[i + 1]));
    v = n;
  }
  return v[0];
}
// Sums down each column first and then across, an order that matters as soon as a partial sum
// saturates.
int64_t floorMean(const MB& m, int k, int row, int rows, int col, int cols) {
  std::vector<int64_t> colSums;
  for (int c = 0; c < cols; ++c) {
    std::vector<int64_t> v;
    for (int r = 0; r < rows; ++r) v.push_back(m.s(k, row + r, col + c));
    colSums.push_back(satPairwise(v));
  }
  return floorDiv(satPairwise(colSums), rows * cols);
}
// Uses an exact sum with no saturation. A sum of -5 over 4 samples gives -1 here, where floorMean
// gives -2.
int64_t truncMean(const MB& m, int k, int row, int rows, int col, int cols) {
  int64_t s = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) s += m.s(k, row + r, col + c);
  return s / (rows * cols);  // C++ division truncates toward zero
}

// Each chroma plane is built by the same rule from its block.
template <class F>
void chroma(Planes& p, F rule) {
  for (int r = 0; r < p.h; ++r)
    for (int q = 0; q < p.w / 2; ++q) {
      p.cb[size_t(r) * (p.w / 2) + q] = rule(5, r, q);
      p.cr[size_t(r) * (p.w / 2) + q] = rule(4, r, q);
    }
}

// 4:1:1 interpolation of n chroma samples d[0..n-1] to 2n pairs.
int64_t interp411(const int64_t* d, int n, int q) {
  // Even q copies a sample and odd q averages it with the next one. The last sample has no right
  // neighbour and is repeated: for n = 4, q = 3 averages d[1] and d[2], and q = 7 returns d[3].
  const int k = q / 2;
  if (q % 2 == 0 || k == n - 1) return d[k];
  return floorDiv(d[k] + d[k + 1], 2);
}

uint8_t clampByte(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v + 128, 0, 255)); }

}  // namespace

void convert(Form f, const int16_t* mbp, uint8_t* out, ptrdiff_t stride) {
  const MB m{mbp};
  Planes p(shapeOf(f));
  // Luma: for each output row and pixel, the block and the value.
  for (int r = 0; r < p.h; ++r)
    for (int x = 0; x < p.w; ++x) {
      int64_t v = 0;
      switch (f) {
        // Four luma blocks side by side: x = 19 reads block 2, column 3.
        case Form::Full411: v = m.s(x / 8, r, x % 8); break;
        case Form::Full411Edge:
        // Luma blocks in a 2x2 square: r = 10, x = 3 reads block 2, row 2, column 3.
        case Form::Full420: v = m.s((r < 8 ? 0 : 2) + (x < 8 ? 0 : 1), r % 8, x % 8); break;
        // The second luma block of the 4:2:2 forms is number 2; block 1 is not read.
        case Form::Full422: v = m.s(x < 8 ? 0 : 2, r, x % 8); break;
        case Form::DV100First: v = m.s(x < 8 ? 0 : 1, r, x % 8); break;
        case Form::DV100Second: v = m.s(x < 8 ? 2 : 3, r, x % 8); break;
        case Form::Reduced411: v = m.s4(x / 4, r, x % 4); break;
        case Form::Reduced411Edge:
        case Form::Reduced420: v = m.s4((r < 4 ? 0 : 2) + (x < 4 ? 0 : 1), r % 4, x % 4); break;
        case Form::Reduced422: v = m.s4(x < 4 ? 0 : 2, r, x % 4); break;
        case Form::Zoom2_411: v = floorMean(m, x / 4, 2 * r, 2, 2 * (x % 4), 2); break;
        case Form::Zoom2_411Edge:
        case Form::Zoom2_420: v = floorMean(m, (r < 4 ? 0 : 2) + (x < 4 ? 0 : 1), 2 * (r % 4), 2, 2 * (x % 4), 2); break;
        case Form::Zoom4_411: v = floorMean(m, x / 2, 4 * r, 4, 4 * (x % 2), 4); break;
        case Form::Zoom4_411Edge:
        case Form::Zoom4_420: v = floorMean(m, (r < 2 ? 0 : 2) + (x < 2 ? 0 : 1), 4 * (r % 2), 4, 4 * (x % 2), 4); break;
        case Form::Zoom8_411: v = m.s(x, 0, 0); break;
        case Form::Zoom8_411Edge:
        case Form::Zoom8_420: v = m.s(2 * r + x, 0, 0); break;
        case Form::Zoom2_422: v = truncMean(m, x < 4 ? 0 : 2, 2 * r, 2, 2 * (x % 4), 2); break;
        case Form::Zoom4_422: v = truncMean(m, x < 2 ? 0 : 2, 4 * r, 4, 4 * (x % 2), 4); break;
        case Form::Zoom8_422: v = m.s(x == 0 ? 0 : 2, 0, 0); break;
      }
      p.Y(x, r) = v;
    }
  // Chroma: block k (5 Cb, 4 Cr; the DV100 halves map them), row r, pair q.
  chroma(p, [&](int k, int r, int q) -> int64_t {
    int64_t d[8];
    switch (f) {
      case Form::Full411:
        for (int i = 0; i < 8; ++i) d[i] = m.s(k, r, i);
        return interp411(d, 8, q);
      case Form::Full411Edge:
        // The left half of the chroma block serves the upper eight rows and the right half the
        // lower eight: r = 10 reads row 2, columns 4 to 7.
        for (int i = 0; i < 4; ++i) d[i] = m.s(k, r % 8, (r < 8 ? 0 : 4) + i);
        return interp411(d, 4, q);
      case Form::Full420: {
        // Each chroma row is used twice, two output rows apart: row 0 goes to outputs 0 and 2, row
        // 1 to outputs 1 and 3.
        static const int kRow[16] = {0, 1, 0, 1, 2, 3, 2, 3, 4, 5, 4, 5, 6, 7, 6, 7};
        return m.s(k, kRow[r], q);
      }
      case Form::Full422: return m.s(k, r, q);
      case Form::DV100First: return m.s(k == 5 ? 6 : 4, r, q);
      case Form::DV100Second: return m.s(k == 5 ? 7 : 5, r, q);
      // Reduced 4:1:1 repeats each chroma sample for two pairs instead of interpolating.
      case Form::Reduced411: return m.s4(k, r, q / 2);
      case Form::Reduced411Edge: return m.s4(k, r % 4, (r < 4 ? 0 : 2) + q / 2);
      case Form::Reduced420: return m.s4(k, r / 2, q);
      case Form::Reduced422: return m.s4(k, r, q);
      case Form::Zoom2_411: return floorMean(m, k, 2 * r, 2, q, 1);
      case Form::Zoom2_411Edge: return floorMean(m, k, 2 * (r % 4), 2, (r < 4 ? 0 : 4) + q, 1);
      case Form::Zoom4_411: return floorMean(m, k, 4 * r, 4, 2 * q, 2);
      case Form::Zoom4_411Edge: return floorMean(m, k, 4 * (r % 2), 4, (r < 2 ? 0 : 4) + 2 * q, 2);
      // r / 2 makes two neighbouring output rows share one mean, since this chroma has half the
      // luma's height.
      case Form::Zoom2_420: return floorMean(m, k, 2 * (r / 2), 2, 2 * q, 2);
      case Form::Zoom4_420: return floorMean(m, k, 2 * r, 2, 4 * q, 4);
      case Form::Zoom2_422: return truncMean(m, k, 2 * r, 2, 2 * q, 2);
      case Form::Zoom4_422: return truncMean(m, k, 4 * r, 4, 4 * q, 4);
      case Form::Zoom8_411:
      case Form::Zoom8_411Edge:
      case Form::Zoom8_420:
      case Form::Zoom8_422: return m.s(k, 0, 0);
    }
    return 0;
  });
  for (int r = 0; r < p.h; ++r)
    for (int q = 0; q < p.w / 2; ++q) {
      // A pair of pixels takes four bytes. Only 2 * w bytes of each row are written, so the rest
      // of the stride keeps its content.
      uint8_t* o = out + r * stride + 4 * q;
      o[0] = clampByte(p.Y(2 * q, r));
      o[1] = clampByte(p.cb[size_t(r) * (p.w / 2) + q]);
      o[2] = clampByte(p.Y(2 * q + 1, r));
      o[3] = clampByte(p.cr[size_t(r) * (p.w / 2) + q]);
    }
}

}  // namespace qxvtest::dvconv
