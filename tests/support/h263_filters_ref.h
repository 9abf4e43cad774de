// Reference models of the H.261 loop filter (H.261 3.2.3) and of the H.263
// edge filters (Annex J deblocking, Annex Q block boundary), written from
// the standards' equations on plain ints, one line or one block at a time.
#pragma once

#include <array>
#include <cstdint>

namespace qxvtest::h263ref {

// Annex J's strength table by quantiser (H.263 Table J.2), 1..31.
int deblockStrength(int qp);

// The four samples across an edge, A B | C D.
using Quad = std::array<int, 4>;

// Annex J: d = (A - 4B + 4C - D) / 8 (toward zero), d1 = UpDownRamp(d, S),
// B, C moved by d1 and clipped, A, D moved by d2 = clipd1((A - D) / 4,
// |d1| / 2). Without strength (ramp = false), d1 = d.
Quad deblockLine(const Quad& in, int strength, bool ramp);

// Annex Q block boundary filter on A (before) and B (after the edge).
std::array<int, 2> boundaryLine(int a, int b);

// H.261 loop filter of an 8x8 block (row-major) as one two-dimensional
// weighting: weights (1 2 1) in a direction inside the block, (0 4 0) at its
// edges, the product divided by 16 with halves rounded up.
std::array<int, 64> h261Filter(const std::array<int, 64>& s);

}  // namespace qxvtest::h263ref
