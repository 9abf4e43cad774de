// Reference models of the H.263 factor-of-two scalers (Annex P's
// factor-of-four resampling, Annex Q's reduced-resolution pair, Annex O's
// spatial interpolation), as bilinear interpolation at the quarter-sample
// positions of the new samples, on row-major int planes.
#pragma once

#include <vector>

namespace qxvtest::h263ref {

using Plane = std::vector<int>;

// W x H -> W/2 x H/2, (2x2 sum + 1 + roundUp) / 4 rounded down.
Plane downsampleFour(const Plane& s, int w, int h, int roundUp);
// W x H -> 2W x 2H at positions k -+ 1/4; outside samples: fill, or the
// nearest edge sample for fill < 0.
Plane upsampleFour(const Plane& s, int w, int h, int roundUp, int fill);
// One-directional doubling with edge replication, halves up.
Plane interpolateHor(const Plane& s, int w, int h);
Plane interpolateVer(const Plane& s, int w, int h);
// 16x16 -> 8x8 with the sum wrapped to 16 bits; 8x8 -> 16x16 with
// divisions toward zero and the one-dimensional filter on the border.
Plane downsample16x16(const Plane& s);
Plane upsample8x8(const Plane& s);

}  // namespace qxvtest::h263ref
