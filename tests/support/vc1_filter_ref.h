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

}  // namespace qxvtest::vc1ref
