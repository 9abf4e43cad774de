/*
 * Models the deblocking of lines and four-line segments, overlap smoothing and range mapping, with
 * floor shifts built from division.
 */
#include "support/vc1_filter_ref.h"

#include <algorithm>
#include <cstdlib>

namespace qxvtest::vc1ref {

namespace {

// Rounds toward minus infinity where plain division truncates: -9 gives -(16 / 8) = -2.
int64_t floorShift3(int64_t v) { return v >= 0 ? v / 8 : -((-v + 7) / 8); }
int64_t sign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

bool loopFilterLine(const DeblockLine& l, int64_t pq) {
  int64_t P[9];
  for (int k = 1; k <= 8; ++k) P[k] = *l[k - 1];
  const int64_t a0 = floorShift3(2 * (P[3] - P[6]) - 5 * (P[4] - P[5]) + 4);
  if (!(std::llabs(a0) < pq)) return false;
  const int64_t a1 = floorShift3(2 * (P[1] - P[4]) - 5 * (P[2] - P[3]) + 4);
  const int64_t a2 = floorShift3(2 * (P[5] - P[8]) - 5 * (P[6] - P[7]) + 4);
  const int64_t a3 = std::min(std::llabs(a1), std::llabs(a2));
  if (!(a3 < std::llabs(a0))) return false;
  // With a0 = -8 and a3 = 2 this is 5 * (-2 + 8) / 8 = 3.
  int64_t d = 5 * (sign(a0) * a3 - a0) / 8;
  const int64_t clip = (P[4] - P[5]) / 2;
  // A difference of 1 also truncates to zero, so such a line counts as not passed.
  if (clip == 0) return false;
  if (clip > 0) {
    if (d < 0) d = 0;
    if (d > clip) d = clip;
  } else {
    if (d > 0) d = 0;
    if (d < clip) d = clip;
  }
  *l[3] = static_cast<uint8_t>(P[4] - d);
  *l[4] = static_cast<uint8_t>(P[5] + d);
  return true;
}

void loopFilterSegments(const std::vector<DeblockLine>& lines, const std::vector<bool>& enabled, int64_t pq) {
  for (size_t s = 0; s < enabled.size(); ++s) {
    if (!enabled[s]) continue;
    // The third line must run first, as its result decides whether the others are touched.
    if (!loopFilterLine(lines[4 * s + 2], pq)) continue;
    for (size_t i : {0, 1, 3}) loopFilterLine(lines[4 * s + i], pq);
  }
}

void overlapLine(const int64_t x[4], int64_t r0, int64_t y[4]) {
  // Each row sums to 8, so a flat line comes out unchanged.
  static const int64_t M[4][4] = {{7, 0, 0, 1}, {-1, 7, 1, 1}, {1, 1, 7, -1}, {1, 0, 0, 7}};
  const int64_t r[4] = {r0, 7 - r0, r0, 7 - r0};
  for (int i = 0; i < 4; ++i) {
    int64_t s = r[i];
    for (int j = 0; j < 4; ++j) s += M[i][j] * x[j];
    y[i] = floorShift3(s);
  }
}

int64_t rangeMap(int64_t x, int64_t rangeMap) {
  // For x = 100 and rangeMap 7: -444 floors to -56, giving 72.
  const int64_t v = floorShift3((x - 128) * (rangeMap + 9) + 4) + 128;
  return v < 0 ? 0 : (v > 255 ? 255 : v);
}

}  // namespace qxvtest::vc1ref
