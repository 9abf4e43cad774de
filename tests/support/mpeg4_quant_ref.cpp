/*
 * Computes quantised levels and reconstructed coefficients one value at a time, as expected
 * results for tests. The inverse functions rebuild a magnitude, restore the sign and clip last;
 * the forward ones work on magnitudes through a 16-bit fixed-point reciprocal or, above 8 bits per
 * pixel, on signed values in single precision. Nothing is kept between calls, and qp must be at
 * least 1 because it ends up in divisors.
 */
#include "support/mpeg4_quant_ref.h"

#include <algorithm>
#include <cstdlib>

namespace qxvtest::mpeg4ref {
namespace {

int64_t sgn(int64_t v) { return (v > 0) - (v < 0); }
int64_t sat16(int64_t v) { return std::clamp<int64_t>(v, -32768, 32767); }

// The added 1 keeps exact multiples from falling one level short after the shift. With qp 5 this
// gives 6554, and 10 * 6554 >> 16 is 1, where 6553 would give 0.
int64_t recipTwoQp(int qp) { return 65536 / (2 * qp) + 1; }

// single(a x b) of two values exact in double (their product is exact too).
float mulSingle(double a, double b) { return static_cast<float>(a * b); }

int64_t truncClamp(float v) { return std::clamp<int64_t>(static_cast<int64_t>(v), -2047, 2047); }

}  // namespace

// Luma and chroma share the qp ranges but not the formula: qp 5 gives 10 for luma and (5 + 13) / 2
// = 9 for chroma. A qp below 1 matches no range and returns 0, which fwdMpeg4Dc cannot divide by.
int dcScaler(int qp, bool chroma) {
  struct Range {
    int lo, hi, mulL, addL, mulC2, addC2;  // luma mulL qp + addL, chroma (mulC2 qp + addC2) / 2
  };
  static const Range ranges[] = {{1, 4, 0, 8, 0, 16}, {5, 8, 2, 0, 1, 13}, {9, 24, 1, 8, 1, 13},
                                 {25, 1 << 20, 2, -16, 2, -12}};
  for (const Range& r : ranges)
    if (qp >= r.lo && qp <= r.hi) return chroma ? (r.mulC2 * qp + r.addC2) / 2 : r.mulL * qp + r.addL;
  return 0;
}

int64_t satLo(int bpp) { return -(int64_t(1) << (bpp + 3)); }
int64_t satHi(int bpp) { return (int64_t(1) << (bpp + 3)) - 1; }

void invMpeg4Block(const int16_t* level, int64_t* out, int bpp, int qp, const uint8_t* w, bool intra, bool chroma) {
  for (int i = 0; i < 64; ++i) {
    const int64_t l = level[i];
    int64_t f;
    if (intra && i == 0) {
      f = dcScaler(qp, chroma) * l;
    } else if (w) {
      // The division truncates towards zero, so both signs get the same magnitude: inter level 1
      // with weight 17 and qp 3 gives 153 / 16 = 9, and level -1 gives -9.
      f = ((2 * l + (intra ? 0 : sgn(l))) * w[i] * qp) / 16;
    } else if (l == 0) {
      f = 0;
    } else {
      f = sgn(l) * ((2 * std::abs(l) + 1) * qp - (qp % 2 == 0 ? 1 : 0));
    }
    out[i] = std::clamp(f, satLo(bpp), satHi(bpp));
  }
  if (w) {
    int64_t sum = 0;
    for (int i = 0; i < 64; ++i) sum += out[i];
    // The parity is taken after clamping, and flipping the lowest bit of the last coefficient
    // makes the sum odd. Odd values step down and even ones up, so neither bound is passed: 2047
    // becomes 2046 and -2048 becomes -2047. An all-zero block ends with out[63] = 1.
    if (sum % 2 == 0) out[63] += (out[63] % 2 != 0) ? -1 : 1;
  }
}

int64_t invH263(int level, int qp, bool modQuant) {
  if (level == 0) return 0;
  const int64_t mag = qp * (2 * int64_t(std::abs(level)) + 1) - (qp % 2 == 0 ? 1 : 0);
  const int64_t rec = sgn(level) * mag;
  return modQuant ? sat16(rec) : std::clamp<int64_t>(rec, -2048, 2047);
}

int64_t invH263AdvIntra(int level, int qp) { return sat16(2 * int64_t(qp) * level); }

int64_t fwdMpeg4(int x, int bpp, int qp, const uint8_t* w, int index, bool intra) {
  const int64_t ax = std::abs(int64_t(x));
  if (bpp <= 8) {
    const int64_t r = recipTwoQp(qp);
    if (!w) return sgn(x) * ((std::max<int64_t>(0, ax - (intra ? 0 : qp / 2)) * r) >> 16);
    // Weight 1 would give 65537, so it takes 65535 instead, which makes m2 for small nonzero
    // inputs one less than 16 * ax.
    const int64_t wt = w[index], rw = wt == 1 ? 65535 : 65536 / wt + 1;
    const int64_t m2 = ((16 * ax + wt / 2) * rw) >> 16;
    // Intra adds about three quarters of qp before dividing by 2 qp. For x 100, weight 16 and qp
    // 5, m2 is 100 and m3 is (104 * 6554) >> 16 = 10.
    const int64_t m3 = ((m2 + (intra ? (3 * qp + 2) / 4 : 0)) * r) >> 16;
    return sgn(x) * std::min<int64_t>(m3, 2047);
  }
  if (!w) {
    // The slight excess over 0.5 outweighs the single-precision rounding, so an exact multiple of
    // 2 qp is not truncated to the level below.
    const double s = static_cast<float>(0.5000001 / qp);
    // No clamp at zero is needed here: an x inside the dead zone may change sign, but it then
    // scales to at most a quarter and truncates to 0.
    const int64_t y = intra ? x : (x > 0 ? x - qp / 2 : x + qp / 2);
    return truncClamp(mulSingle(static_cast<double>(y), s));
  }
  const double fw = static_cast<float>(1.0 / w[index]);
  const double s = static_cast<float>((intra ? 8.0 : 8.00001) / qp);
  // The order of the products matters, since each one is rounded to single precision before the
  // next.
  float v = mulSingle(mulSingle(x, s), fw);
  if (intra) v = static_cast<float>(double(v) + (x >= 0 ? 1 : -1) * double(0.501f));
  return truncClamp(v);
}

int64_t fwdMpeg4Dc(int x0, int qp, bool chroma) {
  // Nearest integer to x0 / d, halves away from zero, bounded to +-2047.
  const int64_t d = dcScaler(qp, chroma);
  const int64_t q = (2 * std::abs(int64_t(x0)) + d) / (2 * d);
  return sgn(x0) * std::min<int64_t>(q, 2047);
}

int64_t fwdH263(int x, int qp, bool intra, bool modQuant) {
  const int64_t a = std::max<int64_t>(0, std::abs(int64_t(x)) - (intra ? 0 : qp / 2));
  int64_t l = (a * recipTwoQp(qp)) >> 16;
  // From qp 8 up, magnitudes to 2047 cannot pass 127 anyway: (2047 * 4097) >> 16 is 127.
  if (qp < 8 && !modQuant) l = std::min<int64_t>(l, 127);
  return sgn(x) * l;
}

int64_t fwdH263AdvIntra(int x, int qp, bool modQuant) {
  // The magnitude is bounded both before and after the offset is added. With qp 6 the offset is 4,
  // so x = 20 becomes 24 and yields level 2 rather than 1.
  const int64_t a = std::min<int64_t>(32767, std::min<int64_t>(std::abs(int64_t(x)), 32767) + 3 * qp / 4);
  int64_t l = (a * recipTwoQp(qp)) >> 16;
  if (!modQuant) l = std::min<int64_t>(l, 127);
  return sgn(x) * l;
}

int64_t intraDcH263(int x0) {
  // 5.4.1: INTRADC is the DC / 8 rounded, 1..254 (codes 0 and 255 unused).
  const int64_t q = (x0 >= 0 ? x0 + 4 : x0 - 3) / 8;  // floor((x0 + 4) / 8)
  return std::clamp<int64_t>(q, 1, 254);
}

// The bounds must fit in 16 bits and should enclose -6..6, because the small values are drawn
// without regard to lo and hi.
void drawBlock(Rng& rng, int16_t* b, int64_t lo, int64_t hi, int last) {
  for (int i = 0; i < 64; ++i) {
    int64_t v = 0;
    if (i <= last) {
      const int pick = static_cast<int>(rng.range(0, 9));
      v = pick < 3 ? 0 : (pick < 6 ? rng.range(-6, 6) : (pick == 9 ? (rng.coin() ? lo : hi) : rng.range(lo, hi)));
    }
    b[i] = static_cast<int16_t>(v);
  }
}

int64_t invH261(int level, int quant) {
  if (level == 0) return 0;
  const int64_t a = std::abs(int64_t(level));
  const int64_t rec = quant % 2 ? quant * (2 * a + 1) : quant * (2 * a + 1) - 1;
  return std::clamp<int64_t>(sgn(level) * rec, -2048, 2047);
}

int64_t intraDcH261(int code) { return code == 255 ? 1024 : 8 * int64_t(code); }

}  // namespace qxvtest::mpeg4ref
