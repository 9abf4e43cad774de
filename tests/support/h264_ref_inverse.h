// Reference model of the H.264 decoder-side residual equations, in exact
// 64-bit arithmetic:
//   8.5.9   normAdjust4x4 and LevelScale4x4 (flat or weighted scaling lists);
//   8.5.10  the Intra16x16 luma DC transform and scaling;
//   8.5.11  the chroma DC transforms and scaling (4:2:0 and 4:2:2);
//   8.5.12  the scaling of 4x4 levels and the 4x4 inverse transform;
// plus the Hadamard transforms and the DC quantiser formula of the encoder
// side, used to check the forward DC members. Blocks are in raster order.
#pragma once

#include <cstdint>

namespace qxvtest::h264ref {

// normAdjust4x4(m, i, j) and its three position classes (v(m, k)).
int normAdjust4x4(int m, int i, int j);
int normAdjustClass(int m, int k);
// Position class of (i, j): 0 both even, 1 both odd, 2 otherwise.
int positionClass(int i, int j);
// LevelScale4x4(m, i, j) = weightScale(i, j) x normAdjust4x4(m, i, j);
// a flat scaling list has weight 16 everywhere.
int64_t levelScale4x4(int m, int i, int j, int weight = 16);

// Range of every intermediate value of a computation.
struct Range {
  int64_t lo = 0, hi = 0;
  void note(int64_t v) {
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  }
  bool within(int64_t a, int64_t b) const { return lo >= a && hi <= b; }
  bool fits16() const { return within(-32768, 32767); }
};

// 8.5.12.1: d = scaled levels c with quantiser qP and level scales ls
// (raster LevelScale4x4(qP % 6, i, j)). With `dc` non-null, d[0] = *dc (the
// Intra16x16 and chroma case, where the DC arrives already scaled).
void scale4x4(const int64_t* c, int qP, const int64_t* ls, const int64_t* dc, int64_t* d);
// 8.5.12.2: r = (h + 32) >> 6 of the 4x4 inverse transform of d. `range`
// (optional) receives the range of d, of every intermediate e, f, g, h, and
// of the same values plus the rounding 32 where an implementation may add it
// early (g of the first two column sums, and h).
void inverseTransform4x4(const int64_t* d, int64_t* r, Range* range = nullptr);
// Clip1 to 0..2^bitDepth - 1.
int64_t clip1(int64_t v, int bitDepth);

// 8.5.10: dcY from the 16 luma DC levels c with quantiser qP and
// ls00 = LevelScale4x4(qP % 6, 0, 0). `range` receives the range of the
// transformed values f and of the results.
void lumaDC(const int64_t* c, int qP, int64_t ls00, int64_t* dcY, Range* range = nullptr);
// 8.5.11: dcC of 4:2:0 (2x2 c, chroma quantiser qP) and of 4:2:2 (4 rows of
// 2; the equations use qP,dc = qP + 3, and ls00 must be
// LevelScale4x4(qP,dc % 6, 0, 0)).
void chromaDC420(const int64_t* c, int qP, int64_t ls00, int64_t* dcC, Range* range = nullptr);
void chromaDC422(const int64_t* c, int qP, int64_t ls00, int64_t* dcC, Range* range = nullptr);

// Hadamard transforms f = H c H of the DC blocks (rows x cols, each 2 or 4),
// exact.
void hadamard(const int64_t* c, int rows, int cols, int64_t* f);
// Encoder DC quantiser: sign(f) x ((|f| x scale + round) >> shift).
int64_t quantiseDC(int64_t f, int64_t scale, int64_t round, int shift);

}  // namespace qxvtest::h264ref

namespace qxvtest {
class Rng;
}

namespace qxvtest::h264ref {

// A random 4x4 block of levels (and, with withDC, an external already
// scaled DC that replaces d[0]) whose 8.5.12 reconstruction with quantiser
// qP and level scales ls keeps every intermediate value (Range of
// inverseTransform4x4) within [lo, hi], with |level| <= levelMax. Blocks are
// sparse or dense, of small or large magnitude, at random.
struct Levels4x4 {
  int64_t c[16];
  int64_t dc;
};
Levels4x4 drawLevels4x4(Rng& rng, int qP, const int64_t* ls, bool withDC, int64_t lo, int64_t hi,
                        int64_t levelMax);

// Flat level scales LevelScale4x4(qP % 6, i, j), raster order.
void flatLevelScales(int qP, int64_t* ls);

}  // namespace qxvtest::h264ref
