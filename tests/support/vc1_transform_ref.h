// Reference models of the VC-1 transforms, written from the coding
// standard's equations (SMPTE 421M inverse transform), from the definition of
// the forward bases as scaled inverse bases, and from the definition of the
// natural-order Hadamard matrix, in exact 64-bit arithmetic with no code
// shared with the library. Blocks are raster arrays of W x H values.
#pragma once

#include <cstdint>

namespace qxvtest::vc1ref {

// The inverse bases: row k is the basis function of frequency k.
int64_t basis(int n, int k, int x);  // n = 4 or 8

// Inverse transform of a W x H block d into r:
//   E = (D T_W + 4) >> 3 per row,  R = (T_H^T E + C + 64) >> 7 per column,
// C = 1 in the lower half of an 8-point column, 0 elsewhere. Exact. Returns
// whether every row result E and every sum and difference of column inputs 0
// and H/2 lies in -32768..32767 (the range of 16-bit transforms).
bool inverseTransform(int w, int h, const int64_t* d, int64_t* r);

// Forward bases F[k][n] = round(T[k][n] 2^20 / N[k]) (4 points) or
// round(T[k][n] 2^21 / N[k]) (8 points), N[k] the sum of squares of row k.
int64_t forwardBasis(int n, int k, int x);

// Forward transform of a W x H residual block x into z: rows, then columns,
// each output sat16(wrap32(sum + r) >> s) with (r, s) = (1024, 11) for 4-point
// rows, (2048, 12) for 8-point rows, (2^18, 19) for 4-point columns and
// (2^19, 20) for 8-point columns.
void forwardTransform(int w, int h, const int64_t* x, int64_t* z);

// Natural-order (Sylvester) Hadamard: H[k][j] = (-1)^popcount(k & j).
int64_t hadamard(int k, int j);
// T = H X H of an 8x8 block, exact.
void hadamard8x8(const int64_t* x, int64_t* t);

}  // namespace qxvtest::vc1ref
