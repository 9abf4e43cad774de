/*
 * Models AC coefficient scaling in both directions and finds the non-zero extent of a block, all
 * in 64-bit integers.
 */
#include "support/smpte421_quant_ref.h"

namespace qxvtest::vc1ref {

namespace {
int64_t sign(int64_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }
}  // namespace

int64_t dequantAC(int64_t level, int mquant, int halfqp, bool nonuniform) {
  int64_t c = level * (2 * mquant + halfqp);
  if (nonuniform) c += sign(level) * mquant;
  return c;
}

int64_t dequantStep(int64_t level, int64_t step, bool nonuniform) {
  // Splits the step into its halves: step 7 gives mquant 3 and halfqp 1, so level -2 non-uniform
  // becomes -14 - 3 = -17.
  return dequantAC(level, static_cast<int>(step >> 1), static_cast<int>(step & 1), nonuniform);
}

int64_t quantLevel(int64_t x, int64_t step, bool nonuniform) {
  int64_t xp = x;
  // Undoes the non-uniform offset: -17 with step 7 becomes -14, hence level -2.
  if (nonuniform) xp = x - sign(x) * (step / 2);
  return xp / step;  // C++ division truncates toward zero
}

Extent scanExtent(const int64_t* v, int w, int h) {
  Extent e{0, 0};
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j)
      if (v[i * w + j] != 0) {
        if (j + 1 > e.width) e.width = j + 1;
        if (i + 1 > e.height) e.height = i + 1;
      }
  return e;
}

}  // namespace qxvtest::vc1ref
