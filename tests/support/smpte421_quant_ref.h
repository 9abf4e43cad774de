// Reference models of VC-1 (SMPTE 421M) quantisation, in exact 64-bit
// arithmetic:
//   - AC coefficient reconstruction (inverse quantisation): uniform
//     level * (2 * MQUANT + HALFQP), non-uniform adds sign(level) * MQUANT;
//   - the encoder's forward rule: truncation toward zero of x' / step, x'
//     being x moved toward zero by step >> 1 for the non-uniform rule;
//   - the non-zero extent of a block by a plain scan.
#pragma once

#include <cstdint>

namespace qxvtest::vc1ref {

// Reconstructed AC coefficient of `level` (exact, no wrap).
int64_t dequantAC(int64_t level, int mquant, int halfqp, bool nonuniform);
// The same with the step given directly (step = 2 * MQUANT + HALFQP, MQUANT
// = step >> 1).
int64_t dequantStep(int64_t level, int64_t step, bool nonuniform);

// Forward level of x: trunc(x' / step).
int64_t quantLevel(int64_t x, int64_t step, bool nonuniform);

// {width, height}: 1 + the last column and 1 + the last row holding a
// non-zero value of the w x h raster block v (0 when none).
struct Extent {
  int width, height;
};
Extent scanExtent(const int64_t* v, int w, int h);

}  // namespace qxvtest::vc1ref
