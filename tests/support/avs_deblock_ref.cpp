/*
 * Filters the edges of one macroblock in place, six samples across an edge at a time. The block
 * call picks two strengths per edge from bs, the edge helper turns them into a strength per line
 * and moves samples in and out, and the line filter does the arithmetic. The two luma edges do not
 * interact: edge 0 reads offsets -3 to 2 and edge 8 reads 5 to 10.
 */
#include "support/avs_deblock_ref.h"

#include <algorithm>
#include <cstdlib>

namespace qxvtest {

void avsDeblockLineRef(int v[6], bool luma, int bs, int alpha, int beta, int tc) {
  const int p2 = v[0], p1 = v[1], p0 = v[2], q0 = v[3], q1 = v[4], q2 = v[5];
  if (bs == 0) return;
  // The limits are exclusive, so alpha or beta of 0 turns the filter off.
  if (std::abs(p0 - q0) >= alpha || std::abs(p1 - p0) >= beta || std::abs(q1 - q0) >= beta) return;
  const int ap = std::abs(p2 - p0), aq = std::abs(q2 - q0);
  if (bs == 2) {
    // With alpha 40 the bound is 12: a step of 11 still gets the smoother taps, 12 does not.
    const bool near = std::abs(p0 - q0) < ((alpha >> 2) + 2);
    if (ap < beta && near) {
      v[2] = (p1 + 2 * p0 + q0 + 2) >> 2;
      if (luma) v[1] = (2 * p1 + p0 + q0 + 2) >> 2;
    } else {
      v[2] = (2 * p1 + p0 + q0 + 2) >> 2;
    }
    if (aq < beta && near) {
      v[3] = (q1 + 2 * q0 + p0 + 2) >> 2;
      if (luma) v[4] = (2 * q1 + q0 + p0 + 2) >> 2;
    } else {
      v[3] = (2 * q1 + q0 + p0 + 2) >> 2;
    }
    return;
  }
  auto clip3 = [&](int x) { return x < -tc ? -tc : x > tc ? tc : x; };
  auto clip1 = [](int x) { return x < 0 ? 0 : x > 255 ? 255 : x; };
  // For p1 = p0 = 100 and q0 = q1 = 110 this is (30 - 10 + 4) >> 3 = 3, giving 103 and 107 if tc
  // >= 3.
  int delta = clip3(((q0 - p0) * 3 + (p1 - q1) + 4) >> 3);
  v[2] = clip1(p0 + delta);
  v[3] = clip1(q0 - delta);
  if (!luma) return;
  if (ap < beta) {
    // Reads the already filtered v[2] and v[3], so it must follow their update.
    delta = clip3(((v[2] - p1) * 3 + (p2 - v[3]) + 4) >> 3);
    v[1] = clip1(p1 + delta);
  }
  if (aq < beta) {
    delta = clip3(((q1 - v[3]) * 3 + (v[2] - q2) + 4) >> 3);
    v[4] = clip1(q1 - delta);
  }
}

namespace {

// Edge between lines' samples at-1 and at; line l of n; strengths of the
// two halves.
void edge(uint8_t* p, int64_t step, bool luma, bool vertical, int at, int n, int s0, int s1, int alpha, int beta,
          int tc) {
  // Strengths 2 and 1 make both halves normal.
  const bool strong = s0 == 2 && s1 == 2;
  for (int l = 0; l < n; ++l) {
    const int s = l < n / 2 ? s0 : s1;
    const int bs = s == 0 ? 0 : strong ? 2 : 1;
    uint8_t* at0 = vertical ? p + l * step + at : p + at * step + l;
    const int64_t across = vertical ? 1 : step;
    int v[6];
    for (int k = 0; k < 6; ++k) v[k] = at0[(k - 3) * across];
    avsDeblockLineRef(v, luma, bs, alpha, beta, tc);
    for (int k = 0; k < 6; ++k) at0[(k - 3) * across] = static_cast<uint8_t>(v[k]);
  }
}

}  // namespace

void avsDeblockRef(uint8_t* p, int64_t step, bool luma, bool vertical, const uint8_t* alpha, const uint8_t* beta,
                   const uint8_t* tc, const uint8_t* bs) {
  if (luma) {
    // Segment strengths of the macroblock edge and of the internal edge.
    const int m0 = bs[0], m1 = vertical ? bs[2] : bs[1];
    const int i0 = vertical ? bs[1] : bs[2], i1 = bs[3];
    edge(p, step, true, vertical, 0, 16, m0, m1, alpha[0], beta[0], tc[0]);
    edge(p, step, true, vertical, 8, 16, i0, i1, alpha[1], beta[1], tc[1]);
  } else {
    edge(p, step, false, vertical, 0, 8, bs[0], vertical ? bs[2] : bs[1], alpha[0], beta[0], tc[0]);
  }
}

}  // namespace qxvtest
