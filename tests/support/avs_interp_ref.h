// Reference model of AVS quarter-sample luma interpolation (GB/T 20090.2),
// written from the standard's sample grid rather than from the library's
// position table.
//
// Every point of the half-sample grid gets a value on one common scale of
// 64: a whole sample G as 64 G, a horizontal or vertical half sample as 8
// times its unrounded 4-tap sum b' or h' ((-1, 5, 5, -1)), the centre half
// sample as its unrounded sum j' (the 4-tap over h' horizontally). Then:
//   - a grid point is Clip((v + 32) >> 6) (G itself for a whole sample);
//   - a quarter point between two grid points on a line is the (1, 7, 7, 1)
//     sum of the grid points at -3/4, -1/4, +1/4, +3/4 along that line,
//     Clip((sum + 512) >> 10);
//   - a quarter point off both lines (e, g, p, r) averages j' with the
//     nearest whole sample: Clip((64 G + j' + 64) >> 7).
#pragma once

#include <cstdint>
#include <functional>

namespace qxvtest {

// Sample of the reference at whole-sample column x, row y.
using AvsSampleFn = std::function<int(int64_t x, int64_t y)>;

// Prediction sample at quarter-sample position (qx, qy), that is
// (qx / 4, qy / 4) in whole samples.
int avsLumaQuarterSample(const AvsSampleFn& g, int64_t qx, int64_t qy);

// A w x h block whose top-left output lies at whole sample (x, y) plus the
// quarter fraction (fx, fy), into out (row step outStep).
void avsLumaBlockRef(const AvsSampleFn& g, int64_t x, int64_t y, int fx, int fy, int w, int h, uint8_t* out,
                     int64_t outStep);

}  // namespace qxvtest
