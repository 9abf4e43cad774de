// Reference model of the MPEG-4 post-processing deblocking filter (ISO/IEC
// 14496-2 Annex F.3.1), one line of ten samples v0..v9 across the edge, from
// the Annex's equations: eq_cnt over phi(v_i - v_i+1) with THR1, the mode
// by THR2, the default mode's a3,0 / a3,1 / a3,2 and the DC offset mode's
// written-out filter.
#pragma once

#include <array>

namespace qxvtest::mpeg4ref {

using Line = std::array<int, 10>;

Line deblockLine(const Line& v, int qp, int thr1, int thr2);

// Deringing (Annex F.3.2). A 10x10 area around an 8x8 block, row-major,
// sample (y, x) for y, x in -1..8 at index 10 (y + 1) + x + 1.
using Area = std::array<int, 100>;
using Block = std::array<int, 64>;

// The six thresholds of a macroblock from its four luma and two chroma
// blocks (each row-major), with the luma rearrangement.
std::array<int, 6> deringThresholds(const std::array<Block, 6>& blocks);

// The smoothed 8x8 block of an area with quantiser qp (2..31) and threshold.
Block deringSmooth(const Area& s, int qp, int threshold);

}  // namespace qxvtest::mpeg4ref
