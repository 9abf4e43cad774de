// In-place border expansion of an 8-bit H.264 reference picture, a frame or
// one of its fields.
//
// ownqxviExpandPlane_H264_8u(plane, width, height, step, expandPels, mode):
// plane is the picture's top-left sample, step the frame row step in bytes
// (any sign); width >= 1, height even and >= 2, expandPels >= 1, mode 0
// (frame: rows 0 .. height - 1, step apart), 1 (top field: rows 0, 2, ..,
// height - 2) or 2 (bottom field: rows 1, 3, .., height - 1), field rows
// 2 * step apart. The border counts frame rows: of the expandPels frame rows
// below (above) the picture, the mode's own rows are written: all of them for
// a frame, the even ones for the top field, the odd ones for the bottom
// field. In order:
//   1. every border row below takes a copy of the mode's last row (width
//      bytes);
//   2. every row of the mode from its first picture row to its last border
//      row below gets expandPels copies of its first sample before it and of
//      its last sample after it;
//   3. every border row above takes a copy of the mode's first row with its
//      side borders (width + 2 * expandPels bytes).
// Nothing else is written; the two field modes write disjoint bytes. Checks
// nothing.
#pragma once

#include <cstdint>

void ownqxviExpandPlane_H264_8u(uint8_t* plane, int32_t width, int32_t height, int32_t step, int32_t expandPels,
                                int32_t mode);
