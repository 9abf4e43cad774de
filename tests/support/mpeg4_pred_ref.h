// Reference models of the MPEG-4 and H.263 predictions, written from the
// coding standards' equations sample by sample, sharing no code with the
// library.
//
// Quarter-sample prediction (14496-2 quarter-sample interpolation): the
// block's (w+1) x (h+1) reference area is extended by mirroring about its
// edges (the edge sample repeats), every row of the extended area is
// interpolated horizontally with the 8-tap half-sample filter and the
// bilinear quarter averages, and the columns of that result vertically in
// the same way.
//
// Overlapped block motion compensation (H.263 Annex F): the three
// predictions weighted by the Annex's matrices.
#pragma once

#include <cstdint>

namespace qxvtest::mpeg4ref {

// w x h block (w 8 or 16, h 8 or 16) at fraction fx + 4 fy with rounding
// control r (0 or 1).
void copyQP(int w, int h, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, int fx, int fy, int r);

// H.263 Annex F weights of an 8x8 block: 0 current, 1 horizontal neighbour
// (left/right), 2 vertical neighbour (above/below).
int obmcWeight(int which, int x, int y);

}  // namespace qxvtest::mpeg4ref
