// The one scalar model of the DV macroblock conversions (see dv_convert.h).
//
// A form describes one macroblock's output: kRows rows of kPairs pixel
// pairs, the signed value of luma pixel x of row r, and the signed value of
// the chroma sample of pair p of row r, formed the same way from the Cb
// block (kCb) and the Cr block (kCr). Every byte is that value + 128,
// clamped to 0..255.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/arith.h"
#include "core/common.h"

namespace dvconv {

// Element (row, col) of a full 8x8 block or a reduced 4x4 block.
QXV_INLINE int full(const int16_t* b, int row, int col) { return b[8 * row + col]; }
QXV_INLINE int reduced(const int16_t* b, int row, int col) { return b[4 * row + col]; }
QXV_INLINE const int16_t* block(const int16_t* mb, int k) { return mb + 64 * k; }

// Flooring half of a + b, formed exactly.
QXV_INLINE int floorHalf(int a, int b) { return (a + b) >> 1; }

// Sum of 1, 2 or 4 values in 16-bit saturating arithmetic, pairwise:
// (v0 + v1) + (v2 + v3).
template <int N>
QXV_INLINE int16_t satTree(const int16_t* v) {
  if constexpr (N == 1) return v[0];
  else if constexpr (N == 2) return ownAddSat16(v[0], v[1]);
  else return ownAddSat16(ownAddSat16(v[0], v[1]), ownAddSat16(v[2], v[3]));
}

// Flooring mean of the Rows x Cols area of a full block at (row, col): the
// rows are added first (per column, pairwise, saturating), then the column
// sums (pairwise, saturating), then an arithmetic shift by log2(Rows * Cols).
template <int Rows, int Cols>
QXV_INLINE int floorMean(const int16_t* b, int row, int col) {
  int16_t colSum[4];
  for (int c = 0; c < Cols; ++c) {
    int16_t v[4];
    for (int r = 0; r < Rows; ++r) v[r] = b[8 * (row + r) + col + c];
    colSum[c] = satTree<Rows>(v);
  }
  constexpr int kShift = (Rows == 4) + (Rows >= 2) + (Cols == 4) + (Cols >= 2);
  return satTree<Cols>(colSum) >> kShift;
}

// Mean of the Rows x Cols area, exact sum, truncated toward zero.
template <int Rows, int Cols>
QXV_INLINE int truncMean(const int16_t* b, int row, int col) {
  int s = 0;
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c) s += b[8 * (row + r) + col + c];
  return s / (Rows * Cols);
}

// ---------------------------------------------------------------------------
// Full size.

// 4:1:1, 32x8: luma blocks 0-3 side by side; chroma row r, pair 2k = c[k],
// pair 2k + 1 = floor((c[k] + c[k + 1]) / 2), pair 15 = c[7].
struct Form411 {
  static constexpr int kRows = 8, kPairs = 16, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) { return full(block(mb, x / 8), r, x % 8); }
  static int chroma(const int16_t* c, int r, int p) {
    const int k = p / 2;
    if (p % 2 == 0 || k == 7) return full(c, r, k);
    return floorHalf(full(c, r, k), full(c, r, k + 1));
  }
};

// 4:1:1 edge macroblock, 16x16: luma 0 1 / 2 3; the top half interpolates
// chroma columns 0-3 of row r, the bottom half columns 4-7 of row r - 8.
struct Form411Edge {
  static constexpr int kRows = 16, kPairs = 8, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) { return full(block(mb, 2 * (r / 8) + x / 8), r % 8, x % 8); }
  static int chroma(const int16_t* c, int r, int p) {
    const int base = r < 8 ? 0 : 4, k = p / 2;
    if (p % 2 == 0 || k == 3) return full(c, r % 8, base + k);
    return floorHalf(full(c, r % 8, base + k), full(c, r % 8, base + k + 1));
  }
};

// 4:2:0, 16x16: luma 0 1 / 2 3; output row r takes chroma row
// 2 floor(r / 4) + (r mod 2).
struct Form420 {
  static constexpr int kRows = 16, kPairs = 8, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) { return Form411Edge::luma(mb, r, x); }
  static int chroma(const int16_t* c, int r, int p) { return full(c, 2 * (r / 4) + r % 2, p); }
};

// 4:2:2, 16x8: luma blocks 0 and 2; chroma row r.
struct Form422 {
  static constexpr int kRows = 8, kPairs = 8, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) { return full(block(mb, x < 8 ? 0 : 2), r, x % 8); }
  static int chroma(const int16_t* c, int r, int p) { return full(c, r, p); }
};

// DV100 half H (0, 1) of a macroblock, 16x8: luma blocks 2H, 2H + 1, Cr
// block 4 + H, Cb block 6 + H.
template <int H>
struct FormDV100Half {
  static constexpr int kRows = 8, kPairs = 8, kCb = 6 + H, kCr = 4 + H;
  static int luma(const int16_t* mb, int r, int x) { return full(block(mb, 2 * H + x / 8), r, x % 8); }
  static int chroma(const int16_t* c, int r, int p) { return full(c, r, p); }
};

// ---------------------------------------------------------------------------
// Half size from reduced 4x4 blocks (elements 0-15).

// 4:1:1, 16x4: luma blocks 0-3 side by side; chroma sample k of row r to
// pairs 2k and 2k + 1.
struct Form411Reduced {
  static constexpr int kRows = 4, kPairs = 8, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) { return reduced(block(mb, x / 4), r, x % 4); }
  static int chroma(const int16_t* c, int r, int p) { return reduced(c, r, p / 2); }
};

// 4:1:1 edge, 8x8: luma 0 1 / 2 3; rows 0-3 chroma samples 0, 1 of row r,
// rows 4-7 samples 2, 3 of row r - 4, each to two pairs.
struct Form411EdgeReduced {
  static constexpr int kRows = 8, kPairs = 4, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) { return reduced(block(mb, 2 * (r / 4) + x / 4), r % 4, x % 4); }
  static int chroma(const int16_t* c, int r, int p) { return reduced(c, r % 4, (r < 4 ? 0 : 2) + p / 2); }
};

// 4:2:0, 8x8: luma 0 1 / 2 3; chroma row floor(r / 2).
struct Form420Reduced {
  static constexpr int kRows = 8, kPairs = 4, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) { return Form411EdgeReduced::luma(mb, r, x); }
  static int chroma(const int16_t* c, int r, int p) { return reduced(c, r / 2, p); }
};

// 4:2:2, 8x4: luma blocks 0 and 2; chroma row r.
struct Form422Reduced {
  static constexpr int kRows = 4, kPairs = 4, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) { return reduced(block(mb, x < 4 ? 0 : 2), r, x % 4); }
  static int chroma(const int16_t* c, int r, int p) { return reduced(c, r, p); }
};

// ---------------------------------------------------------------------------
// Zoom-out from full blocks.

// 4:1:1 / 2, 16x4: luma block x / 4, 2x2 flooring means; chroma column p,
// mean of rows 2j, 2j + 1.
struct Form411Zoom2 {
  static constexpr int kRows = 4, kPairs = 8, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) { return floorMean<2, 2>(block(mb, x / 4), 2 * r, 2 * (x % 4)); }
  static int chroma(const int16_t* c, int r, int p) { return floorMean<2, 1>(c, 2 * r, p); }
};

// 4:1:1 edge / 2, 8x8: rows 0-3 blocks 0, 1 and chroma columns 0-3, rows 4-7
// blocks 2, 3 and chroma columns 4-7.
struct Form411EdgeZoom2 {
  static constexpr int kRows = 8, kPairs = 4, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) {
    return floorMean<2, 2>(block(mb, 2 * (r / 4) + x / 4), 2 * (r % 4), 2 * (x % 4));
  }
  static int chroma(const int16_t* c, int r, int p) { return floorMean<2, 1>(c, 2 * (r % 4), (r < 4 ? 0 : 4) + p); }
};

// 4:1:1 / 4, 8x2: luma block x / 2, 4x4 means; chroma 4 rows x 2 columns.
struct Form411Zoom4 {
  static constexpr int kRows = 2, kPairs = 4, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) { return floorMean<4, 4>(block(mb, x / 2), 4 * r, 4 * (x % 2)); }
  static int chroma(const int16_t* c, int r, int p) { return floorMean<4, 2>(c, 4 * r, 2 * p); }
};

// 4:1:1 edge / 4, 4x4: rows 0-1 blocks 0, 1 and chroma columns 0-3, rows
// 2-3 blocks 2, 3 and chroma columns 4-7.
struct Form411EdgeZoom4 {
  static constexpr int kRows = 4, kPairs = 2, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) {
    return floorMean<4, 4>(block(mb, 2 * (r / 2) + x / 2), 4 * (r % 2), 4 * (x % 2));
  }
  static int chroma(const int16_t* c, int r, int p) {
    return floorMean<4, 2>(c, 4 * (r % 2), (r < 2 ? 0 : 4) + 2 * p);
  }
};

// 4:1:1 / 8, 4x1: element 0 of blocks 0-3, Cb and Cr twice.
struct Form411Zoom8 {
  static constexpr int kRows = 1, kPairs = 2, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int, int x) { return block(mb, x)[0]; }
  static int chroma(const int16_t* c, int, int) { return c[0]; }
};

// 2x2 of element 0: 4:1:1 edge / 8 and 4:2:0 / 8.
struct FormZoom8Square {
  static constexpr int kRows = 2, kPairs = 1, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) { return block(mb, 2 * r + x)[0]; }
  static int chroma(const int16_t* c, int, int) { return c[0]; }
};

// 4:2:0 / 2, 8x8: luma 0 1 / 2 3, 2x2 means of rows 2(r mod 4), +1; chroma
// 2x2 means of rows 2 floor(r / 2), +1 and columns 2p, 2p + 1.
struct Form420Zoom2 {
  static constexpr int kRows = 8, kPairs = 4, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) { return Form411EdgeZoom2::luma(mb, r, x); }
  static int chroma(const int16_t* c, int r, int p) { return floorMean<2, 2>(c, 2 * (r / 2), 2 * p); }
};

// 4:2:0 / 4, 4x4: luma 0 1 / 2 3, 4x4 means; chroma 2 rows x 4 columns at
// rows 2r, 2r + 1.
struct Form420Zoom4 {
  static constexpr int kRows = 4, kPairs = 2, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) { return Form411EdgeZoom4::luma(mb, r, x); }
  static int chroma(const int16_t* c, int r, int p) { return floorMean<2, 4>(c, 2 * r, 4 * p); }
};

// 4:2:2 / 2, 8x4: luma blocks 0 and 2, 2x2 means truncated toward zero.
struct Form422Zoom2 {
  static constexpr int kRows = 4, kPairs = 4, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) {
    return truncMean<2, 2>(block(mb, x < 4 ? 0 : 2), 2 * r, 2 * (x % 4));
  }
  static int chroma(const int16_t* c, int r, int p) { return truncMean<2, 2>(c, 2 * r, 2 * p); }
};

// 4:2:2 / 4, 4x2: pair p: luma block 2p, columns 0-3 and 4-7; chroma
// columns 4p..4p + 3; 4x4 means truncated toward zero.
struct Form422Zoom4 {
  static constexpr int kRows = 2, kPairs = 2, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int r, int x) {
    return truncMean<4, 4>(block(mb, x < 2 ? 0 : 2), 4 * r, 4 * (x % 2));
  }
  static int chroma(const int16_t* c, int r, int p) { return truncMean<4, 4>(c, 4 * r, 4 * p); }
};

// 4:2:2 / 8, 2x1: element 0 of blocks 0, 2, 5, 4.
struct Form422Zoom8 {
  static constexpr int kRows = 1, kPairs = 1, kCb = 5, kCr = 4;
  static int luma(const int16_t* mb, int, int x) { return block(mb, 2 * x)[0]; }
  static int chroma(const int16_t* c, int, int) { return c[0]; }
};

// Writes one macroblock of form F.
template <class F>
QXV_INLINE void convert(const int16_t* mb, uint8_t* dst, int32_t step) {
  const int16_t* cb = block(mb, F::kCb);
  const int16_t* cr = block(mb, F::kCr);
  for (int r = 0; r < F::kRows; ++r) {
    uint8_t* row = dst + static_cast<ptrdiff_t>(r) * step;
    for (int p = 0; p < F::kPairs; ++p) {
      row[4 * p] = ownClampU8(F::luma(mb, r, 2 * p) + 128);
      row[4 * p + 1] = ownClampU8(F::chroma(cb, r, p) + 128);
      row[4 * p + 2] = ownClampU8(F::luma(mb, r, 2 * p + 1) + 128);
      row[4 * p + 3] = ownClampU8(F::chroma(cr, r, p) + 128);
    }
  }
}

}  // namespace dvconv
