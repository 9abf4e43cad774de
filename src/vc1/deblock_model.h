// VC-1 deblocking, the one scalar model: a line's test and correction, and a
// segment of four lines decided by its third (deblock.h gives the rules).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/arith.h"
#include "core/common.h"

struct ownVc1DeblockLineResult {
  bool qualifies;
  int d;
};

// One line whose P5 is at p5 and whose samples are `across` bytes apart; pq
// is the low 16 bits of pquant, signed.
QXV_INLINE ownVc1DeblockLineResult ownVc1DeblockLine(const uint8_t* p5, ptrdiff_t across, int pq) {
  int P[8];
  for (int k = 0; k < 8; ++k) P[k] = p5[(k - 4) * across];
  auto a = [](int x1, int x2, int x3, int x4) { return (2 * (x1 - x4) - 5 * (x2 - x3) + 4) >> 3; };
  const int a0 = a(P[2], P[3], P[4], P[5]);
  const int abs0 = a0 < 0 ? -a0 : a0;
  const int a1 = a(P[0], P[1], P[2], P[3]), a2 = a(P[4], P[5], P[6], P[7]);
  const int abs1 = a1 < 0 ? -a1 : a1, abs2 = a2 < 0 ? -a2 : a2;
  const int a3 = abs1 < abs2 ? abs1 : abs2;
  const int t = P[3] - P[4];
  const int clip = (t - (t >> 31)) >> 1;
  const bool qualifies = clip != 0 && abs0 < pq && a3 < abs0;
  const int prod = 5 * ((a0 > 0 ? a3 : (a0 < 0 ? -a3 : 0)) - a0);
  int d = (prod + (prod < 0 ? 7 : 0)) >> 3;
  const int lo = clip < 0 ? clip : 0, hi = clip > 0 ? clip : 0;
  d = d < lo ? lo : (d > hi ? hi : d);
  return {qualifies, d};
}

// The segment of four lines from p5, lines `along` bytes apart.
QXV_INLINE void ownVc1DeblockSegment(uint8_t* p5, ptrdiff_t across, ptrdiff_t along, int32_t pquant) {
  const int pq = ownWrap16(pquant);
  ownVc1DeblockLineResult r[4];
  for (int i = 0; i < 4; ++i) r[i] = ownVc1DeblockLine(p5 + i * along, across, pq);
  if (!r[2].qualifies) return;
  for (int i = 0; i < 4; ++i) {
    if (!r[i].qualifies || !r[i].d) continue;
    uint8_t* q = p5 + i * along;
    q[-across] = static_cast<uint8_t>(q[-across] - r[i].d);
    q[0] = static_cast<uint8_t>(q[0] + r[i].d);
  }
}

// Segment k of a one-channel horizontal edge (columns 4k..4k+3).
QXV_INLINE void ownVc1DeblockHorSegment(uint8_t* p, int32_t step, int k, int32_t pquant) {
  ownVc1DeblockSegment(p + 4 * k, step, 1, pquant);
}
// Segment k of a one-channel vertical edge (rows 4k..4k+3).
QXV_INLINE void ownVc1DeblockVerSegment(uint8_t* p, int32_t step, int k, int32_t pquant) {
  ownVc1DeblockSegment(ownRowPtr(p, step, 4 * k), 1, step, pquant);
}
