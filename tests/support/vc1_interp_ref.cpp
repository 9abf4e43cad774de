/*
 * Models bicubic and bilinear block interpolation and builds the padded, table-mapped source area
 * around a block. The interpolators compute each output sample directly from the source with exact
 * integers. The area builder is separate: it works out how much of the area lies outside the
 * picture, fills rows first, then extends them sideways.
 */
#include "support/vc1_interp_ref.h"

#include <algorithm>

namespace qxvtest::vc1interp {
namespace {

// Filter coefficients of the quarter (1), half (2) and three-quarter (3)
// positions, on the samples at -1, 0, +1, +2.
constexpr int kTaps[4][4] = {{0, 64, 0, 0}, {-4, 53, 18, -3}, {-1, 9, 9, -1}, {-3, 18, 53, -4}};
// Normalising shift of a one-dimensional pass.
constexpr int kShift1D[4] = {0, 6, 4, 6};
// Shift of the vertical stage of a two-dimensional interpolation, [dx][dy].
constexpr int kShiftVert2D[4][4] = {{0, 0, 0, 0}, {0, 5, 3, 5}, {0, 3, 1, 3}, {0, 5, 3, 5}};

// Floor of v / 2^s, by division.
int64_t floorShift(int64_t v, int s) {
  const int64_t d = int64_t{1} << s;
  int64_t q = v / d;
  // Division truncates toward zero, so negative inexact quotients step down: -9 with s = 2 goes
  // from -2 to -3.
  if (v % d != 0 && v < 0) --q;
  return q;
}

uint8_t clip(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

int64_t S(const uint8_t* src, int64_t step, int x, int y) { return src[y * step + x]; }

}  // namespace

// Reads one sample before and two after the block along each axis with a non-zero fraction, so the
// caller must supply that border.
void bicubic(int w, int h, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int dx, int dy,
             int rnd) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int64_t out;
      if (dx == 0 && dy == 0) {
        out = S(src, srcStep, x, y);
      } else if (dx == 0) {
        int64_t acc = 0;
        for (int k = 0; k < 4; ++k) acc += kTaps[dy][k] * S(src, srcStep, x, y - 1 + k);
        const int s = kShift1D[dy];
        // The rounding term runs opposite to the horizontal one: for s = 6 and rnd = 0 it adds 31
        // here but 32 in the horizontal pass, and rnd = 1 swaps the two.
        out = floorShift(acc + (int64_t{1} << (s - 1)) - 1 + rnd, s);
      } else if (dy == 0) {
        int64_t acc = 0;
        for (int k = 0; k < 4; ++k) acc += kTaps[dx][k] * S(src, srcStep, x - 1 + k, y);
        const int s = kShift1D[dx];
        out = floorShift(acc + (int64_t{1} << (s - 1)) - rnd, s);
      } else {
        // This shift and the final 7 together remove the gain of both filters: quarter by quarter
        // has 64 * 64 = 2^12, hence 5 + 7, and half by half 16 * 16 = 2^8, hence 1 + 7.
        const int sv = kShiftVert2D[dx][dy];
        int64_t acc = 0;
        for (int j = 0; j < 4; ++j) {
          int64_t col = 0;
          for (int k = 0; k < 4; ++k) col += kTaps[dy][k] * S(src, srcStep, x - 1 + j, y - 1 + k);
          // The intermediate value stays unclipped and may be negative; only the final result is
          // limited to a byte.
          acc += kTaps[dx][j] * floorShift(col + (int64_t{1} << (sv - 1)) - 1 + rnd, sv);
        }
        out = floorShift(acc + 64 - rnd, 7);
      }
      dst[y * dstStep + x] = clip(out);
    }
}

void bilinear(int bytes, int h, int pitch, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int fx,
              int fy, int rnd) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < bytes; ++x) {
      // Neighbours with a zero weight are not read.
      const int64_t a = S(src, srcStep, x, y);
      const int64_t b = fx ? S(src, srcStep, x + pitch, y) : 0;
      const int64_t c = fy ? S(src, srcStep, x, y + 1) : 0;
      const int64_t d = fx && fy ? S(src, srcStep, x + pitch, y + 1) : 0;
      // The weights sum to 16, so the result fits a byte without clipping. With fx = 2, fy = 0, a
      // = 10 and b = 13, the sum is 192 - rnd, giving 12 for rnd 0 and 11 for rnd 1.
      const int64_t num = (4 - fx) * (4 - fy) * a + fx * (4 - fy) * b + (4 - fx) * fy * c + fx * fy * d + 8 - rnd;
      dst[y * dstStep + x] = static_cast<uint8_t>(num / 16);
    }
}

// A base other than 0 shifts the edge row to keep parity: with limit 8, row 9 and base 0 give 7,
// while row 8 and base -1 give 6.
int clampCoord(int limit, int base, int row) {
  if (row >= limit) row = limit + base - 1;
  if (row <= 0) row = base;
  return row;
}

// Returns W + 3 by H + 3 samples starting one sample left of and above the block. L, R, T and B
// count the area's columns and rows outside the picture, columns in bytes; a non-positive Wi or Hi
// means no overlap on that axis.
std::vector<uint8_t> icArea(const qxvInterpICParams& p, int channels) {
  const int W = p.blockSize.width, H = p.blockSize.height, x = p.blockPos.x, y = p.blockPos.y;
  const int fh = p.frameSize.height, fwBytes = p.frameSize.width * channels;
  const int hf = p.fieldPicture ? fh / 2 : fh;
  // Rows of one field lie two frame rows apart, while O goes back to the frame's first row when
  // pSrc points at the bottom field.
  const int64_t S = p.fieldPicture ? 2 * int64_t{p.srcStep} : p.srcStep;
  const uint8_t* O = p.interlaced ? p.pSrc - int64_t{p.bottomField} * p.srcStep : p.pSrc;
  const int areaW = (W + 3) * channels, areaH = H + 3;
  int L, R;
  if (channels == 1) {
    L = std::max(0, 1 - x), R = std::max(0, x + W + 2 - p.frameSize.width);
  } else {
    // Here x already counts bytes, two per sample pair, so it is not scaled by channels.
    L = std::max(0, 2 - x), R = std::max(0, x + 2 * W + 4 - 2 * p.frameSize.width);
  }
  const int T = std::max(0, 1 - y), B = std::max(0, y + H + 2 - hf);
  const int Wi = areaW - L - R, Hi = areaH - T - B;
  const int firstCol = x - channels + L;  // picture byte of area column L
  std::vector<uint8_t> area(static_cast<size_t>(areaW) * areaH, 0);
  auto at = [&](int row, int col) -> uint8_t& { return area[static_cast<size_t>(row) * areaW + col]; };
  auto map = [](const uint8_t* lut, uint8_t v) { return lut ? lut[v] : v; };
  // Table of picture row k (counted from pSrc).
  auto pictureLut = [&](int k) {
    if (p.fieldPicture) return p.bottomField ? p.pLut1 : p.pLut0;
    return (k & 1) ? p.pLut1 : p.pLut0;
  };
  auto copyRow = [&](int areaRow, const uint8_t* srcRow, const uint8_t* lut) {
    for (int c = 0; c < Wi; ++c) at(areaRow, L + c) = map(lut, srcRow[firstCol + c]);
  };
  // One padded row (rules for rows above or below the picture), r its
  // picture-row index.
  auto padRow = [&](int areaRow, bool above) {
    const int r = y - 1 + areaRow;
    if (!p.interlaced) {
      const int k = above ? 0 : hf - 1;
      copyRow(areaRow, p.pSrc + k * S, pictureLut(k));
    } else if (p.fieldPicture) {
      if (above)
        copyRow(areaRow, O, p.pLut0);
      else
        copyRow(areaRow, O + int64_t{fh - 1} * p.srcStep, p.pLut1);
    } else {
      // Padding repeats the nearest row of the same parity: with fh = 8, row -1 takes row 1, row 8
      // takes row 6 and row 9 takes row 7.
      const int par = r & 1;
      const int k = above ? par : fh - 2 + par;
      copyRow(areaRow, O + int64_t{k} * p.srcStep, par ? p.pLut1 : p.pLut0);
    }
  };
  if (Wi > 0 && Hi > 0) {
    for (int i = 0; i < Hi; ++i) {
      const int k = y - 1 + T + i;
      copyRow(T + i, p.pSrc + k * S, pictureLut(k));
    }
    for (int i = 0; i < T; ++i) padRow(i, true);
    for (int i = T + Hi; i < areaH; ++i) padRow(i, false);
  } else if (Wi > 0) {
    // The area lies wholly above or below the picture, so every row is a padded one.
    for (int i = 0; i < areaH; ++i) padRow(i, T > 0);
  } else {
    // No column overlaps the picture, so each row repeats a single edge sample. This case returns
    // early because the side extension below needs at least one filled column.
    for (int j = 0; j < areaH; ++j) {
      int base = 0;
      if (p.interlaced && !p.fieldPicture) base = T > 0 ? ((y - 1 + j) & 1) : B > 0 ? ((y - 1 + j) & 1) - 1 : 0;
      const int k = clampCoord(hf, base, y - 1 + j);
      const uint8_t* row = p.pSrc + k * S;
      const int first = L > 0 ? 0 : fwBytes - channels;
      for (int c = 0; c < areaW; ++c) at(j, c) = map(pictureLut(k), row[first + c % channels]);
    }
    return area;
  }
  // Runs last because it copies finished columns, padded rows included, whose values have already
  // been through the tables. The c % channels term keeps interleaved components in their own
  // positions.
  for (int i = 0; i < areaH; ++i) {
    for (int c = 0; c < L; ++c) at(i, c) = at(i, L + c % channels);
    for (int c = 0; c < R; ++c) at(i, areaW - R + c) = at(i, areaW - R - channels + c % channels);
  }
  return area;
}

}  // namespace qxvtest::vc1interp
