/*
 * Computes the expected output of several deinterlacing filters one sample at a time, through
 * plane views that own no memory. The edge filter and the blend share the directional average, and
 * the median filter and the blend share the median of three. For the blend, a ramp is first turned
 * into a 256-entry weight table; each rebuilt sample then gets a motion value from three pictures,
 * which picks its weight from that table. The four-picture filter uses neither the ramp nor the
 * directional average. Nothing is kept between calls.
 */
#include "support/deinterlace_ref.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qxvtest::deintref {

namespace {
// Halves round up: avg(1, 2) is 2.
int avg(int a, int b) { return (a + b + 1) >> 1; }
}  // namespace

int median3(int a, int b, int c) {
  // The middle value of three.
  int v[3] = {a, b, c};
  std::sort(v, v + 3);
  return v[1];
}

// Ties matter: the vertical pair wins a tie with either diagonal, and the second diagonal wins a
// tie with the first. With upper row 10, 50, 90 and lower row 88, 20, 12, d1 = d2 = 2 and dv = 30,
// so the result is avg(90, 88) = 89. Columns x - 1 and x + 1 are read, so callers keep x off the
// picture's sides.
int edgeAverage(const ConstPlane& p, int yu, int yl, int x) {
  const int d1 = std::abs(p.at(x - 1, yu) - p.at(x + 1, yl));
  const int d2 = std::abs(p.at(x + 1, yu) - p.at(x - 1, yl));
  const int dv = std::abs(p.at(x, yu) - p.at(x, yl));
  const bool takeFirst = d1 < d2 && d1 < dv;
  const bool takeSecond = d2 <= d1 && d2 < dv;
  if (takeFirst) return avg(p.at(x - 1, yu), p.at(x + 1, yl));
  if (takeSecond) return avg(p.at(x + 1, yu), p.at(x - 1, yl));
  return avg(p.at(x, yu), p.at(x, yl));
}

void edgeDetect(ConstPlane src, Plane dst, int w, int h, int srcIsTop, int copyBorder) {
  for (int j = 0; j < h; ++j) {
    const bool border = copyBorder != 0 && (srcIsTop ? j == h - 1 : j == 0);
    // Row j is paired with the row below it for a top source and with the row above it otherwise.
    // When copyBorder is 0 this reaches row h or row -1, which must then be readable.
    const int yu = srcIsTop ? j : j - 1, yl = yu + 1;
    for (int x = 0; x < w; ++x) {
      int v;
      if (border || x == 0 || x == w - 1)
        v = src.at(x, j);
      else
        v = edgeAverage(src, yu, yl, x);
      dst.at(x, j) = static_cast<uint8_t>(v);
    }
  }
}

void filterTriangle(ConstPlane src, Plane dst, int w, int h, uint32_t centreWeight, int band) {
  const int64_t wc = centreWeight > 256u ? 256 : centreWeight;
  // The halving truncates, so an odd centre weight makes the weights sum to 255: with wc = 101, ws
  // is 77 and a flat area of 200 comes out as 199.
  const int64_t ws = (256 - wc) / 2;
  const bool middleOrLast = band == 4 || band == 16;
  // Bands 4 and 16 start at row -1, so they read row -2 and write above the plane's origin; the
  // caller must own those rows. Bands 1 and 4 leave row h - 1 unwritten, which is the row -1 of a
  // band placed directly below.
  const int firstFiltered = middleOrLast ? -1 : 1;
  for (int y = firstFiltered; y <= h - 2; ++y)
    for (int x = 0; x < w; ++x)
      dst.at(x, y) = static_cast<uint8_t>(((src.at(x, y - 1) + src.at(x, y + 1)) * ws + src.at(x, y) * wc) / 256);
  const bool copyTop = !middleOrLast, copyBottom = band != 1 && band != 4;
  for (int x = 0; x < w; ++x) {
    if (copyTop) dst.at(x, 0) = static_cast<uint8_t>(src.at(x, 0));
    if (copyBottom) dst.at(x, h - 1) = static_cast<uint8_t>(src.at(x, h - 1));
  }
}

void medianThreshold(ConstPlane src, Plane dst, int w, int h, int32_t threshold, int rebuiltParity, int copyBorder) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool border = copyBorder != 0 && (y == 0 || y == h - 1);
      const int v = src.at(x, y);
      if (border || y % 2 != rebuiltParity) {
        dst.at(x, y) = static_cast<uint8_t>(v);
        continue;
      }
      const int m = median3(src.at(x, y - 1), v, src.at(x, y + 1));
      // The median replaces the sample only when it differs by at least the threshold. For v = 100
      // between 80 and 90 the median is 90: threshold 10 gives 90, threshold 11 keeps 100. Zero or
      // less always takes the median.
      dst.at(x, y) = static_cast<uint8_t>(int64_t{std::abs(m - v)} < int64_t{threshold} ? v : m);
    }
}

namespace {
// Distance of |n / d| (d > 0) from the nearest half-integer, relative.
bool nearHalf(__int128 n, __int128 d) {
  // The sign goes first because % follows the dividend, and the fraction must be non-negative to
  // compare with 0.5.
  if (n < 0) n = -n;
  const __int128 r = n % d;  // fraction r / d
  const long double f = static_cast<long double>(r) / static_cast<long double>(d);
  return std::fabs(static_cast<double>(f - 0.5L)) < 1e-6;
}
// Overflow in either direction gives INT32_MIN, like the x86 double-to-int conversion, so a huge
// positive slope turns negative and takes the branches for that.
int64_t toI32OrMin(__int128 v) { return v < INT32_MIN || v > INT32_MAX ? INT32_MIN : static_cast<int64_t>(v); }
// Weight 0 everywhere makes the blend output its median, and motionLow above motionHigh leaves an
// empty motion range.
void allMedian(Ramp& r) {
  r.slope = r.intercept = 0;
  r.motionHigh = 255;
  r.motionLow = 256;
  std::fill(std::begin(r.table), std::end(r.table), 0);
}
}  // namespace

Ramp rampModel(int32_t t0, int32_t t1, int64_t klo, int64_t khi, bool* nearTie) {
  *nearTie = false;
  Ramp r;
  // Thresholds and weights are sorted separately, so swapping either pair changes nothing.
  const int64_t a = std::min(t0, t1), b = std::max(t0, t1);
  int64_t lo = std::min(klo, khi), hi = std::max(klo, khi);
  hi = std::min<int64_t>(hi, 32767 * 256);
  lo = std::max<int64_t>(lo, -32768 * 256);
  if (a == b) {
    // Equal thresholds would make the divisor zero, so the ramp becomes a step at m = a.
    for (int m = 0; m < 256; ++m) r.table[m] = m >= a ? 256 : 0;
    r.motionHigh = a - 1;
    r.motionLow = a;
    return r;
  }
  // t1 - t0 as a 32-bit difference; s * 256 = (hi - lo) / |dt| exactly.
  const int64_t dt32 = static_cast<int32_t>(static_cast<uint32_t>(b) - static_cast<uint32_t>(a));
  // The 32-bit difference can wrap: INT32_MIN and INT32_MAX give -1, hence d = 1. It cannot be
  // zero here, because a and b differ by less than 2^32.
  const __int128 d = dt32 < 0 ? -static_cast<__int128>(dt32) : dt32;
  // |hi - lo|: hi can fall below lo after the clamps.
  const __int128 num = hi >= lo ? hi - lo : lo - hi;
  // S = floor(num / d + 1/2).
  __int128 S = (2 * num + d) / (2 * d);
  if (nearHalf(num, d)) *nearTie = true;
  // b * 256 = (hi d - num t1) / d, rounded half away from zero.
  const __int128 bn = static_cast<__int128>(hi) * d - num * b;
  __int128 B = bn > 0 ? (2 * bn + d) / (2 * d) : -((-2 * bn + d) / (2 * d));
  if (nearHalf(bn, d)) *nearTie = true;
  S = toI32OrMin(S);
  B = toI32OrMin(B);
  int64_t high, low;
  if (B > 256) {
    S = 0, B = 256, high = 255, low = 0;
  } else if (S == 0) {
    if (B < 0)
      B = 0, high = 255, low = 256;
    else
      high = 255, low = 0;
  } else {
    const __int128 E = std::min<__int128>(255 * S + B, 256);
    if (E < 0) {
      r.slope = r.intercept = 0;
      r.motionHigh = 255;
      r.motionLow = 256;
      for (int m = 0; m < 256; ++m) r.table[m] = static_cast<int>(std::clamp<__int128>(B + m * S, 0, 256));
      return r;
    }
    // B is raised to keep the span within 32767, and the slope is then refitted through weight hi
    // at b. Thresholds 200 and 201 with weights 0 and 256 start at S = 256, B = -51200; they end
    // at B = -32511, S = 163, so table[200] becomes 89 instead of 0.
    if (E - B > 32767) {
      B = E - 32767;
      if (b <= 0) {
        allMedian(r);
        return r;
      }
      // hi * 256 - B over t1, truncated; flagged where a double quotient
      // could round up to the next integer.
      const __int128 q = (hi - B) / b;
      if ((hi - B) % b != 0 && b > (1 << 20)) *nearTie = true;
      S = toI32OrMin(q);
      if (S <= 0) {
        allMedian(r);
        return r;
      }
    }
    high = static_cast<int64_t>(std::min<__int128>((256 - B) / S, 255));
    // The first m whose weight is above zero, hence the + 1 for a negative B: with S = 32 and B =
    // -128, m = 4 gives exactly 0 and low is 5.
    low = static_cast<int64_t>(std::max<__int128>((-B) / S + (B < 0 ? 1 : 0), 0));
  }
  r.slope = static_cast<int64_t>(S);
  r.intercept = static_cast<int64_t>(B);
  r.motionHigh = high;
  r.motionLow = low;
  for (int m = 0; m < 256; ++m) r.table[m] = static_cast<int>(std::clamp<__int128>(B + m * S, 0, 256));
  return r;
}

int blendMotion(const ConstPlane pics[3], int r, int x, int fieldOrder, int keptParity) {
  const ConstPlane& cur = pics[1];
  const int A = cur.at(x, r - 1), B = cur.at(x, r + 1), Y = cur.at(x, r);
  const int Pa = pics[0].at(x, r - 1), Pb = pics[0].at(x, r + 1);
  const int Na = pics[2].at(x, r - 1), Nb = pics[2].at(x, r + 1);
  const int M = fieldOrder == keptParity ? pics[0].at(x, r) : pics[2].at(x, r);
  const int temporal = avg(avg(std::abs(Pa - A), std::abs(Na - A)), avg(std::abs(Pb - B), std::abs(Nb - B)));
  // Byte inputs keep the result in 0..255, the index range of the weight table.
  return std::max(std::abs(Y - M), temporal);
}

void blend(const ConstPlane pics[3], Plane dst, int w, int h, int fieldOrder, int keptParity, uint32_t copyKept,
           const int table[256]) {
  const ConstPlane& cur = pics[1];
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (y % 2 == keptParity) {
        if (copyKept) dst.at(x, y) = static_cast<uint8_t>(cur.at(x, y));
        continue;
      }
      if (y == 0 || y == h - 1) {  // no kept row above or below
        dst.at(x, y) = static_cast<uint8_t>(cur.at(x, y));
        continue;
      }
      const int A = cur.at(x, y - 1), B = cur.at(x, y + 1);
      const int med = median3(A, cur.at(x, y), B);
      // The side columns lack a diagonal neighbour, so one adjacent row stands in for the
      // directional average.
      const int spatial = (x == 0 || x == w - 1) ? (keptParity == 1 ? B : A) : edgeAverage(cur, y - 1, y + 1, x);
      const int wt = table[blendMotion(pics, y, x, fieldOrder, keptParity)];
      dst.at(x, y) = static_cast<uint8_t>((spatial * wt + med * (256 - wt)) >> 8);
    }
}

void motionAdaptive(const ConstPlane pics[4], Plane dst, int w, int h, int32_t threshold, int fieldOrder,
                    int keptParity, int copyKept, uint32_t repairStill) {
  const bool same = fieldOrder == keptParity;
  const ConstPlane& cur = same ? pics[1] : pics[2];
  const ConstPlane& prev = same ? pics[0] : pics[1];
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (y % 2 == keptParity) {
        if (copyKept) dst.at(x, y) = static_cast<uint8_t>(cur.at(x, y));
        continue;
      }
      if (y == 0 || y == h - 1) {
        dst.at(x, y) = static_cast<uint8_t>(cur.at(x, y));
        continue;
      }
      const int a = cur.at(x, y), b = prev.at(x, y), c = cur.at(x, y - 1), d = cur.at(x, y + 1);
      bool still = std::abs(a - b) < threshold;
      for (int yy : {y + 1, y - 1}) {
        const int p0 = pics[0].at(x, yy), p1 = pics[1].at(x, yy), p2 = pics[2].at(x, yy), p3 = pics[3].at(x, yy);
        // Five of the six picture pairs are tested on each adjacent row; p0 against p3 is not. One
        // difference at or above the threshold ends stillness, and a threshold of zero or less
        // rules it out.
        for (int diff : {p1 - p0, p1 - p2, p1 - p3, p0 - p2, p2 - p3}) still = still && std::abs(diff) < threshold;
      }
      int out = b;
      if (!still || repairStill) {
        const int margin = still ? 30 : 6;
        const int lo = std::max(b - margin, 0), hi = std::min(b + margin, 235);
        // The earlier picture's sample stays unless both vertical neighbours lie beyond the same
        // limit. For moving b = 100 the limits are 94 and 106: neighbours 110 and 120 give 115,
        // while 90 and 120 keep 100.
        if ((c < lo && d < lo) || (c > hi && d > hi)) out = avg(c, d);
      }
      dst.at(x, y) = static_cast<uint8_t>(out);
    }
}

}  // namespace qxvtest::deintref
