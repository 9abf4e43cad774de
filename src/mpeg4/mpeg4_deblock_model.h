// The one scalar model of the MPEG-4 post-processing deblocking filter, per
// line of ten samples s0..s9 across an edge between s4 and s5: the flatness
// count, the default mode (s4, s5 corrected) and the DC offset mode (s1..s8
// smoothed). int arithmetic; every intermediate fits 16 signed bits.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "core/common.h"

// x / 8 rounded to nearest, halves away from zero.
QXV_INLINE int ownRound8(int x) { return x >= 0 ? (x + 4) >> 3 : (x + 3) >> 3; }

// DC offset mode on s[0..9]: s1..s8 smoothed with the weights
// 1 1 2 2 4 2 2 1 1 over the sequence padded with p0 and p9, unless
// max - min of s1..s8 is 2 * qp or more. s0 and s9 are only read.
QXV_INLINE void ownMpeg4DcOffsetLine(int* s, int qp) {
  int mx = s[1], mn = s[1];
  for (int k = 2; k <= 8; ++k) {
    mx = s[k] > mx ? s[k] : mx;
    mn = s[k] < mn ? s[k] : mn;
  }
  if (mx - mn >= 2 * qp) return;
  const int p0 = std::abs(s[0] - s[1]) < qp ? s[0] : s[1];
  const int p9 = std::abs(s[9] - s[8]) < qp ? s[9] : s[8];
  static constexpr int kWeight[9] = {1, 1, 2, 2, 4, 2, 2, 1, 1};
  int out[10];
  for (int n = 1; n <= 8; ++n) {
    int sum = 8;
    for (int k = -4; k <= 4; ++k) {
      const int m = n + k;
      sum += kWeight[k + 4] * (m <= 0 ? p0 : m >= 9 ? p9 : s[m]);
    }
    out[n] = sum >> 4;
  }
  for (int n = 1; n <= 8; ++n) s[n] = out[n];
}

// Default mode on s[0..9]: s4 and s5 moved toward each other.
QXV_INLINE void ownMpeg4DefaultLine(int* s, int qp) {
  const int a0 = ownRound8(2 * s[3] - 5 * s[4] + 5 * s[5] - 2 * s[6]);
  if (std::abs(a0) >= qp) return;
  const int a1 = ownRound8(2 * s[1] - 5 * s[2] + 5 * s[3] - 2 * s[4]);
  const int a2 = ownRound8(2 * s[5] - 5 * s[6] + 5 * s[7] - 2 * s[8]);
  int m = std::abs(a0);
  m = std::abs(a1) < m ? std::abs(a1) : m;
  m = std::abs(a2) < m ? std::abs(a2) : m;
  const int a0p = a0 < 0 ? -m : (a0 > 0 ? m : 0);
  int d = ownRound8(5 * (a0p - a0));
  const int half = s[4] >= s[5] ? (s[4] - s[5]) >> 1 : -((s[5] - s[4]) >> 1);
  const int lo = half < 0 ? half : 0, hi = half > 0 ? half : 0;
  d = d < lo ? lo : (d > hi ? hi : d);
  s[4] -= d;
  s[5] += d;
}

// One whole line: the mode by the flatness count, then that mode.
QXV_INLINE void ownMpeg4DeblockLine(int* s, int qp, int thr1, int thr2) {
  int eq = 0;
  for (int k = 0; k < 9; ++k) eq += std::abs(s[k] - s[k + 1]) <= thr1;
  if (eq >= thr2)
    ownMpeg4DcOffsetLine(s, qp);
  else
    ownMpeg4DefaultLine(s, qp);
}

// The filter along an edge of 8 lines; p points at the first sample after
// the edge.
template <bool Vertical>
inline void ownMpeg4DeblockModel(uint8_t* p, int32_t step, int qp, int thr1, int thr2) {
  for (int i = 0; i < 8; ++i) {
    auto at = [&](int k) -> uint8_t& { return Vertical ? ownRowPtr(p, step, i)[k - 5] : ownRowPtr(p, step, k - 5)[i]; };
    int s[10];
    for (int k = 0; k < 10; ++k) s[k] = at(k);
    ownMpeg4DeblockLine(s, qp, thr1, thr2);
    for (int k = 1; k <= 8; ++k) at(k) = static_cast<uint8_t>(s[k]);
  }
}
