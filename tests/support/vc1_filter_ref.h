// Reference models of the VC-1 post-reconstruction filters, written from
// the coding standard's equations (SMPTE 421M loop filter), in plain int64
// arithmetic with no code shared with the library.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qxvtest::vc1ref {

// One line across a block edge: P1..P8, P4 and P5 next to the edge.
using DeblockLine = std::array<uint8_t*, 8>;

// The standard's pixel-pair filter on one line with quantiser pq:
//   a0 = (2(P3 - P6) - 5(P4 - P5) + 4) >> 3; if |a0| < pq:
//     a1, a2 likewise on P1..P4, P5..P8; a3 = min(|a1|, |a2|); if a3 < |a0|:
//       d = 5(sign(a0) a3 - a0) / 8 (truncating), clip = (P4 - P5) / 2;
//       if clip != 0: d limited to [0, clip] (clip > 0) or [clip, 0];
//       P4 -= d, P5 += d; the line passes.
// Returns whether it passed (the standard's "filter the other three").
bool loopFilterLine(const DeblockLine& line, int64_t pq);

// Lines 4s..4s+3 form segment s; an enabled segment filters its third line
// and, when that passed, its other three.
void loopFilterSegments(const std::vector<DeblockLine>& lines, const std::vector<bool>& enabled, int64_t pq);

// Overlap smoothing of one line x0, x1 | x2, x3 with rounding r0 (4 or 3),
// r1 = 7 - r0, exact: [y0..y3] = (M [x0..x3] + [r0 r1 r0 r1]) >> 3 with
// M = [7 0 0 1; -1 7 1 1; 1 1 7 -1; 1 0 0 7] and >> 3 the floor.
void overlapLine(const int64_t x[4], int64_t r0, int64_t y[4]);

// RANGE_MAPY: clamp((((x - 128) (rangeMap + 9) + 4) >> 3) + 128, 0, 255),
// the shift a floor.
int64_t rangeMap(int64_t x, int64_t rangeMap);

}  // namespace qxvtest::vc1ref
