// Reference model of H.264 intra prediction, written from the standard's
// equations: 8.3.1.2 (Intra_4x4), 8.3.3 (Intra_16x16) and 8.3.4 (chroma,
// 4:2:0 and 4:2:2), at any bit depth. Independent of the library.
//
// The neighbours are given as the standard's p[x, y]: p[x, -1] for x = -1..
// (the row above, x = -1 the upper-left sample) and p[-1, y] for y = 0..
// (the column to the left). The standard's equations need every sample they
// read to be available, except the DC modes, whose availability is passed;
// a caller that models a decoder's substitution for missing samples fills
// them in before calling.
#pragma once

#include <cstdint>

namespace qxvtest::intraref {

struct Neighbours {
  int corner = 0;     // p[-1, -1]
  int top[16] = {};   // p[0..15, -1]
  int left[16] = {};  // p[-1, 0..15]
  // p[x, y] for x = -1 or y = -1.
  int p(int x, int y) const;
};

// 8.3.1.2.1 .. 8.3.1.2.9: pred[4 * y + x] of Intra_4x4 mode 0..8. For DC
// (mode 2) the upper and left availability decide the rule.
void intra4x4(int mode, const Neighbours& n, bool upperAvailable, bool leftAvailable, int bitDepth, int* pred);

// 8.3.3.1 .. 8.3.3.4: pred[16 * y + x] of Intra_16x16 mode 0..3.
void intra16x16(int mode, const Neighbours& n, bool upperAvailable, bool leftAvailable, int bitDepth, int* pred);

// 8.3.4.1 .. 8.3.4.4: pred[8 * y + x] of an 8-wide chroma block of
// `height` rows (8 for 4:2:0, 16 for 4:2:2), mode 0 DC, 1 horizontal, 2
// vertical, 3 plane. leftAvailable[r] tells whether p[-1, y] of rows
// 4r..4r+3 is available (the standard marks samples one by one; a decoder
// whose left neighbour changes halfway down passes two values).
void intraChroma(int mode, const Neighbours& n, bool upperAvailable, const bool* leftAvailable, int height,
                 int bitDepth, int* pred);

}  // namespace qxvtest::intraref
