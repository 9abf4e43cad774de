// H.264 deblocking of one line (8.7.2.3, 8.7.2.4) and its threshold tables.
#include "support/h264_deblock_ref.h"

#include <algorithm>
#include <cstdlib>

namespace qxvtest::h264ref {
namespace {

int64_t clip3(int64_t lo, int64_t hi, int64_t v) { return std::min(hi, std::max(lo, v)); }
int64_t absd(int64_t a, int64_t b) { return a > b ? a - b : b - a; }

// Table 8-16.
constexpr int kAlpha[52] = {0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,   0,   0,   0,   0,   0,   4,   4,
                            5,  6,  7,  8,  9,  10, 12, 13, 15, 17, 20,  22,  25,  28,  32,  36,  40,  45,
                            50, 56, 63, 71, 80, 90, 101, 113, 127, 144, 162, 182, 203, 226, 255, 255};
constexpr int kBeta[52] = {0, 0, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  0,  0,  0,  0,  2,  2,  2,  3,  3,  3,  3,  4,  4,  4,
                           6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 18, 18};
// Table 8-17, bS 1, 2, 3.
constexpr int kTc0[52][3] = {
    {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},    {0, 0, 0},
    {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},   {0, 0, 0},    {0, 0, 0},
    {0, 0, 0},   {0, 0, 1},   {0, 0, 1},   {0, 0, 1},   {0, 0, 1},   {0, 1, 1},   {0, 1, 1},    {1, 1, 1},
    {1, 1, 1},   {1, 1, 1},   {1, 1, 1},   {1, 1, 2},   {1, 1, 2},   {1, 1, 2},   {1, 1, 2},    {1, 2, 3},
    {1, 2, 3},   {2, 2, 3},   {2, 2, 4},   {2, 3, 4},   {2, 3, 4},   {3, 3, 5},   {3, 4, 6},    {3, 4, 6},
    {4, 5, 7},   {4, 5, 8},   {4, 6, 9},   {5, 7, 10},  {6, 8, 11},  {6, 8, 13},  {7, 10, 14},  {8, 11, 16},
    {9, 12, 18}, {10, 13, 20}, {11, 15, 23}, {13, 17, 25}};

}  // namespace

bool deblockLine(DeblockLine& s, int bS, int64_t alpha, int64_t beta, int64_t tC0, bool chromaStyle, int bitDepth) {
  // Local copies, because s is changed in place while the p1 and q1 updates still need the
  // unfiltered p0 and q0.
  const int64_t p0 = s.p[0], p1 = s.p[1], p2 = s.p[2];
  const int64_t q0 = s.q[0], q1 = s.q[1], q2 = s.q[2];
  // The comparisons are strict, so a zero alpha or beta, as the tables give for the lowest
  // indices, leaves the line untouched.
  const bool filterSamplesFlag = bS != 0 && absd(p0, q0) < alpha && absd(p1, p0) < beta && absd(q1, q0) < beta;
  if (!filterSamplesFlag) return false;
  const int64_t ap = absd(p2, p0), aq = absd(q2, q0);
  const int64_t maxSample = (int64_t{1} << bitDepth) - 1;
  if (bS < 4) {
    // For luma each smooth side widens the limit by one: tC0 = 2 with both sides below beta gives
    // tC = 4.
    const int64_t tC = chromaStyle ? tC0 + 1 : tC0 + (ap < beta ? 1 : 0) + (aq < beta ? 1 : 0);
    // (x << 2) and >> 3 of the equations, as exact multiplications and
    // floor divisions.
    const int64_t num = 4 * (q0 - p0) + (p1 - q1) + 4;
    // Floor division, as an arithmetic shift would give. With p samples of 60 and q samples of 70,
    // num is 40 - 10 + 4 = 34 and delta 4, so at tC = 4 the edge becomes 64 | 66.
    const int64_t delta = clip3(-tC, tC, num >= 0 ? num / 8 : -((-num + 7) / 8));
    s.p[0] = clip3(0, maxSample, p0 + delta);
    s.q[0] = clip3(0, maxSample, q0 - delta);
    // Floors as well: -5 becomes -3, where plain division would give -2.
    auto half = [](int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
    // The limit here is tC0, not tC. In the same example with tC0 = 2, half(60 + 65 - 120) is 2
    // and p1 becomes 62; on the other side -3 is clipped to -2 and q1 becomes 68.
    if (!chromaStyle && ap < beta) s.p[1] = p1 + clip3(-tC0, tC0, half(p2 + (p0 + q0 + 1) / 2 - 2 * p1));
    if (!chromaStyle && aq < beta) s.q[1] = q1 + clip3(-tC0, tC0, half(q2 + (p0 + q0 + 1) / 2 - 2 * q1));
    return true;
  }
  // Only a small step gets the long filter; a larger one is taken as picture content and changes
  // just p0 and q0. At alpha = 36 the step must stay below 11.
  const bool small = absd(p0, q0) < (alpha / 4) + 2;
  // 8.7.2.4 for one side: x the samples on it, y those across the edge.
  auto side = [&](const int64_t* x, const int64_t* y, int64_t a, int64_t* out) {
    if (!chromaStyle && a < beta && small) {
      // For 60 | 70 on flat sides the three outputs are 64, 63 and 61, a ramp up to the edge.
      out[0] = (x[2] + 2 * x[1] + 2 * x[0] + 2 * y[0] + y[1] + 4) / 8;
      out[1] = (x[2] + x[1] + x[0] + y[0] + 2) / 4;
      out[2] = (2 * x[3] + 3 * x[2] + x[1] + x[0] + y[0] + 4) / 8;
    } else {
      out[0] = (2 * x[1] + x[0] + y[1] + 2) / 4;
    }
  };
  // The first call overwrites s.p, which the second needs unfiltered as its far side.
  const DeblockLine in = s;
  side(in.p, in.q, ap, s.p);
  side(in.q, in.p, aq, s.q);
  return true;
}

// Needs bitDepth of at least 8, since a negative shift is undefined; at 10 bits a table value of 4
// becomes 16.
int64_t deblockAlpha(int indexA, int bitDepth) { return int64_t{kAlpha[indexA]} << (bitDepth - 8); }
int64_t deblockBeta(int indexB, int bitDepth) { return int64_t{kBeta[indexB]} << (bitDepth - 8); }
// The columns hold bS 1 to 3, so bS 0 and 4 have no entry and must not be passed.
int64_t deblockTc0(int indexA, int bS, int bitDepth) { return int64_t{kTc0[indexA][bS - 1]} << (bitDepth - 8); }

}  // namespace qxvtest::h264ref
