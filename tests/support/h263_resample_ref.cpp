/*
 * Builds a warped and rescaled copy of a picture, plane by plane. The warp values first become
 * displacements at the corners of the new picture, which are then extended to a virtual picture
 * with power-of-two sides. Each row interpolates a left and a right displacement from those
 * corners, and each sample interpolates between the two to find its source position. Four
 * neighbouring source samples are then blended.
 */
#include "support/h263_resample_ref.h"

#include <algorithm>

namespace qxvtest::h263ref {

namespace {

// Halves go away from zero, for b > 0: rdiv(-3, 2) is (-3 - 1) / 2 = -2.
int64_t rdiv(int64_t x, int64_t b) { return x >= 0 ? (x + b / 2) / b : (x - b / 2) / b; }
// x / 2^k, halves away from zero, through rdiv.
int64_t rsh(int64_t x, int k) { return rdiv(x, int64_t{1} << k); }
// Rounds down for negative x too, where plain division would not: floorDiv(-1, 4) is -1.
int64_t floorDiv(int64_t x, int64_t b) { return x >= 0 ? x / b : -((-x + b - 1) / b); }

}  // namespace

Picture resample(const Picture& ref, int Wp, int Hp, const ResampleParams& prm) {
  const int64_t W = ref.w, H = ref.h;
  const auto& w = prm.warp;
  // Displacements are in 1/32 luma sample: a warp unit counts 16, and a sample of size difference
  // 32. The warp pairs after the first add up, so the last corner sums all four.
  const int64_t x00 = 16 * w[0], y00 = 16 * w[1];
  const int64_t xH0 = 32 * (W - Wp) + 16 * (w[0] + w[2]), yH0 = 16 * (w[1] + w[3]);
  const int64_t x0V = 16 * (w[0] + w[4]), y0V = 32 * (H - Hp) + 16 * (w[1] + w[5]);
  const int64_t xHV = 32 * (W - Wp) + 16 * (w[0] + w[2] + w[4] + w[6]);
  const int64_t yHV = 32 * (H - Hp) + 16 * (w[1] + w[3] + w[5] + w[7]);
  int m = 0, n = 0;
  while ((1 << m) < Wp) ++m;
  while ((1 << n) < Hp) ++n;
  // The smallest powers of two not below the new size, such as 256 for 176. The weights Wp - Wv
  // and Hp - Hv are therefore zero or negative, and the corners are extrapolated.
  const int64_t Wv = int64_t{1} << m, Hv = int64_t{1} << n;
  // Kept undivided so that uHV and vHV below are rounded once, not twice.
  const int64_t P = (Wp - Wv) * x00 + Wv * xH0, Q = (Wp - Wv) * y00 + Wv * yH0;
  const int64_t uH0 = rdiv(P, Wp), vH0 = rdiv(Q, Wp);
  const int64_t u0V = rdiv((Hp - Hv) * x00 + Hv * x0V, Hp), v0V = rdiv((Hp - Hv) * y00 + Hv * y0V, Hp);
  const int64_t uHV = rdiv((Hp - Hv) * P + Hv * ((Wp - Wv) * x0V + Wv * xHV), int64_t{Wp} * Hp);
  const int64_t vHV = rdiv((Hp - Hv) * Q + Hv * ((Wp - Wv) * y0V + Wv * yHV), int64_t{Wp} * Hp);
  // F is the number of steps per sample, and e is chosen so that 64 * Wv * i / 2^e equals F * i.
  const int a = prm.sixteenth ? 4 : 1, F = 1 << a, e = m + 6 - a;
  // The luma fill alone decides, for all three planes.
  const bool clip = prm.fill[0] < 0;

  Picture out;
  out.w = Wp;
  out.h = Hp;
  for (int plane = 0; plane < 3; ++plane) {
    const int pw = plane ? Wp / 2 : Wp, ph = plane ? Hp / 2 : Hp;
    const int rw = plane ? ref.w / 2 : ref.w, rh = plane ? ref.h / 2 : ref.h;
    out.p[plane].assign(static_cast<size_t>(pw * ph), 0);
    auto sample = [&](int64_t x, int64_t y) -> int64_t {
      if (clip) return ref.at(plane, static_cast<int>(std::clamp<int64_t>(x, 0, rw - 1)),
                              static_cast<int>(std::clamp<int64_t>(y, 0, rh - 1)));
      if (x < 0 || y < 0 || x >= rw || y >= rh) return prm.fill[static_cast<size_t>(plane)];
      return ref.at(plane, static_cast<int>(x), static_cast<int>(y));
    };
    for (int j = 0; j < ph; ++j) {
      const int64_t t = 2 * j + 1;
      // Luma: weights 2Hv - t and t over 2Hv; chroma: Hv - t and t over Hv.
      const int64_t top = plane ? Hv - t : 2 * Hv - t;
      const int sh = plane ? n : n + 1;
      const int64_t Lx = rsh(x00 * top + u0V * t, sh), Ly = rsh(y00 * top + v0V * t, sh);
      const int64_t Rx = rsh(uH0 * top + uHV * t, sh), Ry = rsh(vH0 * top + vHV * t, sh);
      // Half the luma scale, because a chroma sample spans two luma samples and moves half as far
      // in its own units.
      const int64_t scale = plane ? Wv : 2 * Wv;
      for (int i = 0; i < pw; ++i) {
        const int64_t X = floorDiv(scale * Lx + (2 * i + 1) * (Rx - Lx) + 64 * Wv * i + (int64_t{1} << (e - 1)),
                                   int64_t{1} << e);
        const int64_t Y = floorDiv(scale * Ly + (2 * i + 1) * (Ry - Ly) + 64 * Wv * j + (int64_t{1} << (e - 1)),
                                   int64_t{1} << e);
        // Flooring keeps the fractions in 0..F-1 left of the picture as well: X = -1 with F = 16
        // gives xi = -1 and fx = 15.
        const int64_t xi = floorDiv(X, F), yi = floorDiv(Y, F);
        const int64_t fx = X - xi * F, fy = Y - yi * F;
        const int64_t A = sample(xi, yi), B = sample(xi + 1, yi), C = sample(xi, yi + 1), D = sample(xi + 1, yi + 1);
        // An exact half rounds down with roundUp 0 and up with 1: for F = 2, fx = 1, fy = 0, A =
        // 10, B = 11 the sum 42 gives 43 / 4 = 10 or 44 / 4 = 11.
        const int64_t v = floorDiv((F - fy) * (F * A + fx * (B - A)) + fy * (F * C + fx * (D - C)) + F * F / 2 - 1 +
                                       prm.roundUp,
                                   int64_t{F} * F);
        out.p[plane][static_cast<size_t>(j * pw + i)] = static_cast<int>(v & 255);
      }
    }
  }
  return out;
}

}  // namespace qxvtest::h263ref
