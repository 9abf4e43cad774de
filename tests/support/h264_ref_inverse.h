// Reference model of the H.264 decoder-side residual equations, in exact
// 64-bit arithmetic:
//   8.5.10  the Intra16x16 luma DC transform and scaling;
//   8.5.11  the chroma DC transforms and scaling (4:2:0 and 4:2:2);
// on top of the 4x4 scaling, inverse transform and Hadamard transforms of
// h264_ref_common.h (whose quantiseLevel also checks the forward DC
// members). Blocks are in raster order.
#pragma once

#include <cstdint>

#include "support/h264_ref_common.h"

namespace qxvtest::h264ref {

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
// Levels (and, with withDC, an external scaled DC) of the given kind, each
// within 16 bits, whose 8.5.12 values (the scaled levels d and every e, f,
// g, h, without a rounding margin) lie in -32768..32767: the blocks a
// conforming 8-bit stream may carry.
Levels4x4 drawConformingLevels4x4(Rng& rng, BlockKind kind, int qP, const int64_t* ls, bool withDC);

}  // namespace qxvtest::h264ref
