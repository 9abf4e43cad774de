// Reference models of the motion-estimation metrics, written sample by
// sample from the definitions of the operations (the half-sample
// predictions, absolute and squared differences, Hadamard coefficients as
// matrix products, the variance formulas), with no SIMD and no code shared
// with the library. Planes are read through byte addresses, so 16-bit
// samples may sit at any address.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace qxvtest::metricsref {

// A read-only plane of 8- or 16-bit samples: row y at p + y * step bytes.
struct Plane {
  const void* p;
  int64_t step;
  int bytes = 1;  // sample size, 1 or 2
  bool isSigned = false;

  int64_t at(int x, int y) const {
    const uint8_t* q = static_cast<const uint8_t*>(p) + y * step + static_cast<int64_t>(x) * bytes;
    if (bytes == 1) return isSigned ? static_cast<int8_t>(*q) : *q;
    uint16_t v;
    std::memcpy(&v, q, 2);
    return isSigned ? static_cast<int16_t>(v) : v;
  }
};
inline Plane plane8(const uint8_t* p, int64_t step) { return {p, step, 1, false}; }
inline Plane plane16(const uint16_t* p, int64_t step) { return {p, step, 2, false}; }
inline Plane plane16s(const int16_t* p, int64_t step) { return {p, step, 2, true}; }

// Half-sample position of a code: bit 2 (value 4) averages with the row below
// (one step on), bit 3 (value 8) with the horizontal neighbour `next` samples
// on. The sums are rounded up, (a + b + 1) >> 1 and (a + b + c + d + 2) >> 2,
// from the exact sum, which is first limited to `limit` (65535 for the 16-bit
// SADs; no limit otherwise).
constexpr int64_t kNoLimit = INT64_MAX;
int64_t predict(const Plane& ref, int code, int x, int y, int next = 1, int64_t limit = kNoLimit);

// Extra reference columns and rows that a code reads.
inline int extraColumns(int code) { return (code & 8) ? 1 : 0; }
inline int extraRows(int code) { return (code & 4) ? 1 : 0; }

// Exact SAD of a w x h block against the prediction at `code`.
int64_t sad(const Plane& src, const Plane& ref, int w, int h, int code);
// The 16-bit rule: predictions limited at 65535, each |s - p| added as a
// signed 16-bit value (d - 65536 from 32768 on).
int64_t sad16(const Plane& src, const Plane& ref, int w, int h, int code);

// Map of an n-candidate run (n already a multiple of 8): entry i is the exact
// w x w SAD against the block i samples to the right.
std::vector<uint16_t> sadMap(const Plane& src, const Plane& ref, int w, int n);
// First index of the smallest entry, entries compared as unsigned or signed
// 16-bit values.
int64_t firstMinimum(const std::vector<uint16_t>& v, bool signedOrder);

// Sub-block SADs of a 16x16 block in raster order of b x b sub-blocks. For
// 16-bit samples each term is |d| of d = s - r wrapped to a signed 16-bit
// value (steps are taken as given: the caller rounds them).
std::vector<int64_t> blockSums(const Plane& src, const Plane& ref, int b);

// The two channel SADs of an 8x8 interleaved block (16 bytes a row).
void sadC2(const Plane& src, const Plane& ref, int code, int64_t& sad0, int64_t& sad1);

// a reduced modulo 65536 as a signed 16-bit value.
inline int64_t wrap16(int64_t a) { return static_cast<int16_t>(static_cast<uint16_t>(a)); }

// Sum of the absolute values of Y = H D H^T over the n x n sub-blocks (n = 4
// or 8) of the w x h difference block D = src - ref, H the unnormalised
// Hadamard matrix (H8 = [H4 H4; H4 -H4]); 16-bit differences wrapped to
// signed 16-bit values.
int64_t hadamardSum(const Plane& src, const Plane& ref, int w, int h, int n);

// Sum of (p - s)^2 over a w x h block, p the prediction at `code`.
int64_t ssd(const Plane& src, const Plane& ref, int w, int h, int code);
// The same against p = (p1 + p2 + 1) >> 1 of two predictions.
int64_t ssd2(const Plane& src, const Plane& ref1, int code1, const Plane& ref2, int code2, int w, int h);

// Variance by the single-precision formula: a = float(S) / 64, a = a * a,
// b = float(Q) / 64, v = b - a, truncated toward zero.
int32_t floatVariance(int64_t sum, int64_t sumOfSquares);
// Sum and sum of squares of an 8x8 block; 16-bit samples add each column
// with saturation to -32768..32767 after every addition.
void sums8x8(const Plane& src, int64_t& sum, int64_t& sumOfSquares);
// Residual mean and variance of the 8x8 block at (bx, by) of src against the
// prediction at `code`, from the given source sum.
void residualStats(const Plane& src, const Plane& ref, int code, int bx, int by, int64_t srcSum, int64_t& mean,
                   int64_t& var);

// Sum of |x - m| of an n x n block, m = round(S / n^2) with halves up.
int64_t meanAbsDev(const Plane& src, int n);

// Frame and field SADs of a 16x16 block (see the export); 16-bit samples take
// each difference d modulo 65536 as min(d, 65536 - d).
void frameField(const Plane& src, int64_t& frame, int64_t& field);

// Number of edge pixels of a 16x16 block at threshold T.
int edgeCount(const Plane& src, int64_t threshold);

}  // namespace qxvtest::metricsref
