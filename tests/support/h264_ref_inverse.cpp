// Reference model of the H.264 residual equations (see the header).
#include "support/h264_ref_inverse.h"

#include "support/rng.h"

namespace qxvtest::h264ref {

// At bitDepth 8 the upper bound is 255.
int64_t clip1(int64_t v, int bitDepth) {
  const int64_t hi = (int64_t{1} << bitDepth) - 1;
  return v < 0 ? 0 : (v > hi ? hi : v);
}

void lumaDC(const int64_t* c, int qP, int64_t ls00, int64_t* dcY, Range* range) {
  int64_t f[16];
  hadamard(c, 4, 4, f);
  const int q = qP / 6;
  for (int k = 0; k < 16; ++k) {
    note(range, f[k]);
    // From qP 36 the shift turns left, which keeps both counts non-negative. At qP 28, q is 4 and
    // the result is (f * ls00 + 2) >> 2.
    dcY[k] = qP >= 36 ? shl(f[k] * ls00, q - 6) : shr(f[k] * ls00 + (int64_t{1} << (5 - q)), 6 - q);
    note(range, dcY[k]);
  }
}

void chromaDC420(const int64_t* c, int qP, int64_t ls00, int64_t* dcC, Range* range) {
  int64_t f[4];
  hadamard(c, 2, 2, f);
  for (int k = 0; k < 4; ++k) {
    note(range, f[k]);
    // Scales up before the fixed shift by 5 and adds no rounding term, so negative values round
    // down.
    dcC[k] = shr(shl(f[k] * ls00, qP / 6), 5);
    note(range, dcC[k]);
  }
}

void chromaDC422(const int64_t* c, int qP, int64_t ls00, int64_t* dcC, Range* range) {
  int64_t f[8];
  hadamard(c, 4, 2, f);
  // The offset of 3 also moves the switch to a left shift, which happens from qP 33.
  const int qPdc = qP + 3;
  const int q = qPdc / 6;
  for (int k = 0; k < 8; ++k) {
    note(range, f[k]);
    dcC[k] = qPdc >= 36 ? shl(f[k] * ls00, q - 6) : shr(f[k] * ls00 + (int64_t{1} << (5 - q)), 6 - q);
    note(range, dcC[k]);
  }
}

Levels4x4 drawLevels4x4(Rng& rng, int qP, const int64_t* ls, bool withDC, int64_t lo, int64_t hi,
                        int64_t levelMax) {
  // Largest dequantised magnitude per unit level.
  int64_t unit = 1;
  // Probes each position with a level of 1. Starting unit at 1 keeps the division below defined
  // when small scales round to 0.
  for (int k = 0; k < 16; ++k) {
    int64_t d[16];
    int64_t c[16] = {};
    c[k] = 1;
    scale4x4(c, qP, ls, nullptr, d);
    if (d[k] > unit) unit = d[k];
  }
  // The smaller side bounds a symmetric draw, so lo must not be positive nor hi negative. A span
  // of 32767 with unit 160 allows levels up to 204.
  const int64_t span = hi < -lo ? hi : -lo;
  int64_t limit = span / unit;
  if (limit > levelMax) limit = levelMax;
  limit >>= rng.range(0, 8);
  int64_t dcLimit = span >> rng.range(0, 10);
  const int density = static_cast<int>(rng.range(1, 16));
  for (;;) {
    Levels4x4 out{};
    for (int64_t& v : out.c) v = rng.range(0, 15) < density ? rng.range(-limit, limit) : 0;
    out.dc = withDC ? rng.range(-dcLimit, dcLimit) : 0;
    int64_t d[16], r[16];
    scale4x4(out.c, qP, ls, withDC ? &out.dc : nullptr, d);
    Range range;
    inverseTransform4x4(d, r, &range);
    if (range.within(lo, hi)) return out;
    // Sums of several coefficients can still leave the interval, so a rejected draw halves both
    // limits. They reach 0 in the end, giving an all-zero block, which [lo, hi] must admit for the
    // loop to finish.
    limit /= 2;
    dcLimit /= 2;
  }
}

Levels4x4 drawConformingLevels4x4(Rng& rng, BlockKind kind, int qP, const int64_t* ls, bool withDC) {
  const int n = withDC ? 17 : 16;  // the external DC last
  int64_t v[17] = {};
  drawConformingBlock(rng, kind, n, 32767, v, [&](const int64_t* b) {
    for (int k = 0; k < n; ++k)
      if (b[k] < -32768 || b[k] > 32767) return false;
    int64_t d[16], r[16];
    // b[16] exists only when n is 17, so its address is taken only with withDC.
    scale4x4(b, qP, ls, withDC ? &b[16] : nullptr, d);
    Range range;
    // Must be set before the transform records its values, so that the 16-bit test applies without
    // the rounding margin.
    range.withRounding = false;
    inverseTransform4x4(d, r, &range);
    return range.fits16();
  });
  Levels4x4 out{};
  for (int k = 0; k < 16; ++k) out.c[k] = v[k];
  out.dc = withDC ? v[16] : 0;
  return out;
}

}  // namespace qxvtest::h264ref
