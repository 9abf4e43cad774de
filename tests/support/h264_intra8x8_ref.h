// Reference model of H.264 Intra_8x8 luma prediction, written from the
// standard: the reference-sample substitution and filtering of 8.3.2.2.1
// and the nine predictors of 8.3.2.2.2 .. 8.3.2.2.10, at any bit depth; and
// the one-dimensional 8x8 inverse transform of 8.5.13.2 for models of
// narrower implementations. Independent of the library.
#pragma once

#include <cstdint>

namespace qxvtest::intraref {

// p[x, -1] for x = -1..15 and p[-1, y] for y = 0..7, with the availability
// of the standard's groups: the upper row (x = 0..7), the upper-right
// samples (x = 8..15), the left column and the upper-left sample. The
// values of unavailable samples are ignored, except that a caller models
// substitutes by marking them available.
struct Neighbours8x8 {
  int corner = 0;
  int top[16] = {};
  int left[8] = {};
  bool upper = true, upperRight = true, leftAvail = true, upperLeft = true;
};

// The filtered samples p'[x, -1] (x = -1..15, index x + 1) and p'[-1, y]
// (y = 0..7) of 8.3.2.2.1, after the substitution of unavailable upper-right
// samples by p[7, -1]. Samples of an unavailable group are copied as given.
struct Filtered8x8 {
  int top[17];  // [0] is p'[-1, -1]
  int left[8];
};
Filtered8x8 filter8x8(const Neighbours8x8& n);

// pred[8 * y + x] of Intra_8x8 mode 0..8 from the filtered samples; the DC
// mode uses the availability of the upper and left groups (2^(bitDepth - 1)
// when neither).
void intra8x8(int mode, const Neighbours8x8& n, int bitDepth, int* pred);

// 8.5.13.2 on one row or column of 8 values, exact.
void inverse8(int64_t* v);

}  // namespace qxvtest::intraref
