// The resampling kernel: corner and edge extrapolation, incremental
// positions along each row, fill or clip sampling and the bilinear blend.
#include <cstdint>

#include "core/common.h"
#include "mpeg4/h263_resample.h"

namespace {

// x / b rounded to nearest, halves away from zero (b > 0).
template <class T>
QXV_INLINE T rdiv(T x, T b) {
  // Division truncates toward zero, so the half is added with the sign of x: 7 / 2 gives 4 and -7
  // / 2 gives -4.
  return x >= 0 ? (x + (b >> 1)) / b : (x - (b >> 1)) / b;
}
// x / 2^k rounded the same way (k >= 1).
template <class T>
QXV_INLINE T rsh(T x, int k) {
  const T half = static_cast<T>(1) << (k - 1);
  // The right shift rounds down, so negative values get one less than half to send ties away from
  // zero: -3 with k = 1 gives -3 >> 1 = -2.
  return x >= 0 ? (x + half) >> k : (x + half - 1) >> k;
}

// Smallest k with 2^k >= v: 352 gives 9 and 4 gives 2.
QXV_INLINE int log2Ceil(int64_t v) {
  int k = 0;
  while ((int64_t{1} << k) < v) ++k;
  return k;
}

// Width and height are those of the plane itself, already halved for chroma, so sampling needs no
// knowledge of the plane kind.
struct Plane {
  const uint8_t* p;
  int32_t step;
  int64_t w, h;
  int32_t fill;
};

// One reference sample at (x, y): the fill value outside the plane (fill
// mode), or the clamped position (clip mode).
template <class T>
QXV_INLINE int64_t sampleAt(const Plane& pl, bool clip, T x, T y) {
  if (clip) {
    x = x < 0 ? 0 : (x >= pl.w ? static_cast<T>(pl.w - 1) : x);
    y = y < 0 ? 0 : (y >= pl.h ? static_cast<T>(pl.h - 1) : y);
  } else if (x < 0 || y < 0 || x >= pl.w || y >= pl.h) {
    return pl.fill;
  }
  // Narrowing to int happens only after the position is known to lie inside the plane; a wide
  // position cut earlier could appear valid.
  return ownRowPtr(pl.p, pl.step, static_cast<int>(y))[static_cast<ptrdiff_t>(x)];
}

// Displacements in 1/32 luma sample at the corners of a virtual picture wv x hv, the new size
// rounded up to powers of two. This turns the per-row interpolation into shifts.
template <class T>
struct Corners {
  T x00, y00, uH0, vH0, u0V, v0V, uHV, vHV;
  int m, n;
  T wv, hv;
};

template <class T>
Corners<T> corners(const ownResampleJob& j) {
  const T W = j.srcWidth, H = j.srcHeight, Wp = j.dstWidth, Hp = j.dstHeight;
  T w[8];
  for (int k = 0; k < 8; ++k) w[k] = j.warp[k];
  const T x00 = 16 * w[0], y00 = 16 * w[1];
  // The warp values are half samples, so 16 scales them to 1/32, and 32 does the same for the
  // whole-sample size difference. Values for the other corners add to the first corner's; the far
  // corner sums all four.
  const T xH0 = 32 * (W - Wp) + 16 * (w[0] + w[2]), yH0 = 16 * (w[1] + w[3]);
  const T x0V = 16 * (w[0] + w[4]), y0V = 32 * (H - Hp) + 16 * (w[1] + w[5]);
  const T xHV = 32 * (W - Wp) + 16 * (w[0] + w[2] + w[4] + w[6]);
  const T yHV = 32 * (H - Hp) + 16 * (w[1] + w[3] + w[5] + w[7]);
  Corners<T> c;
  c.m = log2Ceil(j.dstWidth);
  c.n = log2Ceil(j.dstHeight);
  c.wv = static_cast<T>(1) << c.m;
  c.hv = static_cast<T>(1) << c.n;
  // Linear extrapolation from Wp to wv, left undivided. Going from width 176 to 352 with zero
  // warp, xH0 is -5632 and uH0 becomes -5632 * 512 / 352 = -8192.
  const T P = (Wp - c.wv) * x00 + c.wv * xH0, Q = (Wp - c.wv) * y00 + c.wv * yH0;
  c.x00 = x00;
  c.y00 = y00;
  c.uH0 = rdiv(P, Wp);
  c.vH0 = rdiv(Q, Wp);
  c.u0V = rdiv((Hp - c.hv) * x00 + c.hv * x0V, Hp);
  c.v0V = rdiv((Hp - c.hv) * y00 + c.hv * y0V, Hp);
  // Both directions are combined before the single division by Wp * Hp. Using the rounded uH0 here
  // would round twice and change results.
  c.uHV = rdiv((Hp - c.hv) * P + c.hv * ((Wp - c.wv) * x0V + c.wv * xHV), Wp * Hp);
  c.vHV = rdiv((Hp - c.hv) * Q + c.hv * ((Wp - c.wv) * y0V + c.wv * yHV), Wp * Hp);
  return c;
}

// One row of a plane: `twice` 2 for luma (2 Hv - t, shift n + 1, 2 Wv), 1
// for chroma (Hv - t, shift n, Wv).
template <class T>
void row(const ownResampleJob& job, const Corners<T>& c, const Plane& ref, uint8_t* out, int64_t width, int64_t j,
         int twice) {
  // t addresses the row centre, in half rows for luma and in luma rows for chroma. The weights
  // span and t add up to twice * hv, which is 2^sh.
  const T t = 2 * static_cast<T>(j) + 1, span = twice * c.hv - t;
  const int sh = c.n + twice - 1;
  const T lx = rsh(c.x00 * span + c.u0V * t, sh), ly = rsh(c.y00 * span + c.v0V * t, sh);
  const T rx = rsh(c.uH0 * span + c.uHV * t, sh), ry = rsh(c.vH0 * span + c.vHV * t, sh);
  // nx and ny carry m + 6 fraction bits, and shifting by e leaves a of them. Widths of at least 4
  // make m at least 2, so e is at least 4 and the half below is valid.
  const int a = job.fractionBits, e = c.m + 6 - a;
  const T half = static_cast<T>(1) << (e - 1);
  // Start at the centre of the first column. In the 176 to 352 example this is -8192 / 32768 =
  // -0.25 sample before rounding.
  T nx = twice * c.wv * lx + (rx - lx) + half;
  T ny = twice * c.wv * ly + (ry - ly) + 64 * c.wv * static_cast<T>(j) + half;
  // The 64 * wv term is one whole sample per column, and the rest is the change in displacement.
  // In the same example incX is 32768 - 16384, half a sample.
  const T incX = 2 * (rx - lx) + 64 * c.wv, incY = 2 * (ry - ly);
  const T mask = (static_cast<T>(1) << a) - 1;
  const int64_t F = int64_t{1} << a;
  // The bias is one below half of the F * F weight total unless roundUp is 1, so roundUp decides
  // which way exact ties go.
  const int64_t bias = F * F / 2 - 1 + job.roundUp;
  for (int64_t i = 0; i < width; ++i, nx += incX, ny += incY) {
    const T X = nx >> e, Y = ny >> e;
    // The shift floors and the mask stays non-negative, so -0.25 at 1/16 accuracy splits into
    // sample -1 and fraction 12.
    const T xi = X >> a, yi = Y >> a;
    const int64_t fx = static_cast<int64_t>(X & mask), fy = static_cast<int64_t>(Y & mask);
    const int64_t A = sampleAt(ref, job.clip, xi, yi), B = sampleAt(ref, job.clip, xi + 1, yi);
    const int64_t C = sampleAt(ref, job.clip, xi, yi + 1), D = sampleAt(ref, job.clip, xi + 1, yi + 1);
    const int64_t v = ((F - fy) * (F * A + fx * (B - A)) + fy * (F * C + fx * (D - C)) + bias) >> (2 * a);
    out[i] = static_cast<uint8_t>(static_cast<uint64_t>(v));
  }
}

template <class T>
void resample(const ownResampleJob& job) {
  const Corners<T> c = corners<T>(job);
  Plane ref[3];
  for (int k = 0; k < 3; ++k) {
    const int div = k == 0 ? 1 : 2;
    ref[k] = {job.src[k], job.srcStep[k], job.srcWidth / div, job.srcHeight / div, job.fill[k]};
  }
  // Chroma rows are produced alongside the first half of the luma rows, with the same corners.
  for (int64_t j = 0; j < job.dstHeight; ++j) {
    row(job, c, ref[0], ownRowPtr(job.dst[0], job.dstStep[0], static_cast<int>(j)), job.dstWidth, j, 2);
    if (j < job.dstHeight / 2)
      for (int k = 1; k < 3; ++k)
        row(job, c, ref[k], ownRowPtr(job.dst[k], job.dstStep[k], static_cast<int>(j)), job.dstWidth / 2, j, 1);
  }
}

}  // namespace

void ownqxviResample_H263_8u(const ownResampleJob& job) {
  // Corner terms multiply a displacement of up to about 2^22 by two sizes, roughly 2^54 at this
  // limit, which still fits 64 bits.
  const int32_t limit = 1 << 16;
  if (job.srcWidth <= limit && job.srcHeight <= limit && job.dstWidth <= limit && job.dstHeight <= limit)
    resample<int64_t>(job);
  else
    resample<__int128>(job);
}
