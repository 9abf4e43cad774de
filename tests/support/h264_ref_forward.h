// Reference models for the H.264 encoder-side and 8x8 transform families,
// written from the H.264 standard's equations (forward core transform and
// the usual forward multipliers, 8.5.9 scaling, 8.5.13 scaling and
// transformation, 8.6 SP/SI reconstruction) in plain 64-bit arithmetic, on
// top of the 4x4 scaling and inverse transform of h264_ref_common.h (8.5.12),
// plus models of the library's stated saturation and wrap rules where the
// standard assumes values that fit. Independent of the library's tables and
// kernels.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "qxvmd.h"
#include "support/fills.h"
#include "support/guarded.h"
#include "support/h264_ref_common.h"
#include "support/rng.h"

namespace qxvtest::h264ref {

// --- Factors of the standard ------------------------------------------------

// normAdjust8x8 (8.5.9) by QP % 6 and the six 8x8 classes of class8x8().
extern const int kNormAdjust8x8[6][6];
// Forward 4x4 multipliers MF (the encoder-side companions of normAdjust4x4:
// MF * normAdjust4x4 * (transform norm) ~ 2^21).
extern const int kForwardMF4x4[6][3];

int class8x8(int row, int col);  // row, column 0..7, classes of 8.5.9

// LevelScale8x8 (8.5.9): weight * normAdjust8x8.
int levelScale8x8(int m, int pos, int weight);

// Quantiser step of the standard's design (0.625 at QP 0, doubling every 6).
double qstep(int qp);

// --- 4x4 ------------------------------------------------------------------------

// Forward core transform Y = Cf * X * Cf^T, exact.
void forward4x4(const int64_t x[16], int64_t y[16]);
// The 16-bit transform of the library: each row, then each column, every sum
// saturated to 16 bits, 2 * d0 as d0 + d0 and d0 - 2 * d1 as (d0 - d1) - d1.
void forward4x4Sat16(const int16_t x[16], int16_t y[16]);

// sign(x) * ((|x| * m + round) >> shift), exact, with round = floor(2^shift / 3)
// (intra) or floor(2^shift / 6) (inter).
int64_t quantise(int64_t x, int64_t m, int shift, bool intra);
// The standard multipliers at QP: shift 15 + QP / 6.
int64_t quantise4x4(int64_t x, int pos, int qp, bool intra);

// --- 8x8 ------------------------------------------------------------------------

// 8.5.13.1 scaling with a level scale LevelScale8x8(qP % 6, i, j).
int64_t dequant8x8(int64_t c, int levelScale, int qp);
// 8.5.13.2 transform: rows, then columns. `m` receives the result before the
// final rounding, `r` = (m + 32) >> 6. `range` (optional) receives the range
// of the values the standard names: d, and the e, f and g of each row pass
// and of each column pass (m is the last), not the partial sums inside an e.
void inverse8x8(const int64_t d[64], int64_t m[64], int64_t r[64], Range* range = nullptr);
// The library's 16-bit inverse: the same equations on 16-bit values, the
// three operations of each odd term (e1, e3, e5, e7) wrapping, every other
// sum saturating, the shifts on 16-bit values.
void inverse8x8Sat16(const int16_t d[64], int16_t m[64]);
// Scaled 8x8 coefficients d whose 8.5.13.2 values (Range of inverse8x8) all
// lie in -32768..32767, the range the standard allows at 8 bits.
void drawConforming8x8(Rng& rng, BlockKind kind, int64_t* d);
// The library's forward 8x8 transform (the transpose of 8.5.13.2 with the
// shifts where the inverse has them), rows, then columns; exact, or with
// every sum saturated to 16 bits.
void forward8x8(const int64_t x[64], int64_t y[64]);
void forward8x8Sat16(const int16_t x[64], int16_t y[64]);
// The exact rational forward transform B * X * B^T / 64 with B the integer
// basis (rows 8, 8, ...; 12, 10, 6, 3, ...), as doubles.
void forward8x8Rational(const int64_t x[64], double y[64]);

// 8x8 quantiser of the library, exact: sign(c) * ((|c| * s + f) >> (12 + q)),
// f = 682 (intra) or 342 (inter) times 2^(q + 1).
int64_t quantise8x8(int64_t c, int64_t s, int q, bool intra);

// --- SP / SI (8.6) --------------------------------------------------------------

// One 4x4 block: levels c, transformed prediction p, residual quantiser qpR,
// switching quantiser qs. With `dc` non-null position 0 takes *dc as its
// scaled coefficient; `acCoded` false ignores the levels 1..15. Outputs the
// 16 reconstructed samples, clipped to 0..255.
void spsi4x4(const int16_t c[16], const int16_t p[16], const int16_t* dc, bool acCoded, int qpR, int qs,
             int16_t out[16]);
// The four chroma DC coefficients of one 4:2:0 component: levels c, the DC
// of each transformed prediction block p; outputs the scaled DC values.
void spsiChromaDC(const int16_t c[4], const int16_t p[4], int qpR, int qs, int64_t out[4]);

// --- Test helpers ---------------------------------------------------------------

// One row of an argument-check table: a call and the status it must return.
struct CheckCase {
  const char* what;
  std::function<qxvStatus()> call;
  qxvStatus expected;
};

// Scan rank of each raster position of an n x n block in zigzag order.
std::vector<int16_t> zigzagRanks(int n);

// Number of non-zero levels and the largest scan rank among them (0 when
// none is non-zero).
template <class T>
void countLast(const T* level, const int16_t* scan, int n, int& count, int& last) {
  count = 0;
  last = 0;
  for (int i = 0; i < n; ++i)
    if (level[i] != 0) {
      ++count;
      if (scan[i] > last) last = scan[i];
    }
}

template <class T>
std::vector<int64_t> widen(const std::vector<T>& v) {
  return std::vector<int64_t>(v.begin(), v.end());
}

// The fill and placement helpers, shared with every test.
using qxvtest::blockPlacements;
using qxvtest::guardedCopy;
using qxvtest::mixedBlock;
using qxvtest::randomBlock;

}  // namespace qxvtest::h264ref
