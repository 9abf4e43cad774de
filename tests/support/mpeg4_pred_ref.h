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

// Vectors in the order current, left, right, above, below.
struct ObmcVectors {
  int mv[5][2];
};

// Overlapped prediction of an n x n block (n 8 or 16) at src: half-sample
// vectors (each prediction sample by sample), or (quarter, n = 8)
// quarter-sample vectors, each prediction a whole 8x8 block; with
// halfBlocksQP the neighbours' halves are 4-wide or 4-high blocks
// mirrored at their own edges instead (not the coding standard's rule).
void obmc(int n, bool quarter, const uint8_t* src, int64_t srcStep, uint8_t* dst, int64_t dstStep, const ObmcVectors& v,
          int r, bool halfBlocksQP = false);

// Global motion vector of the 16x16 macroblock at (xPos, yPos) for one to
// three warping points (14496-2 sprite warping: sprite points, virtual
// points, the warped position of every sample rounded to 1/s sample, s =
// 2^(accuracy + 1)), as the mean of the warped position less the sample's
// own, in half (q = 0) or quarter (q = 1) samples, rounded half away from
// zero and clamped to -(16 << fcode) .. (16 << fcode) - 1. VOP rectangle
// (i0, j0, W, H).
void globalMV(int numPoints, const int* du, const int* dv, int accuracy, int q, int fcode, int i0, int j0, int W, int H,
              int xPos, int yPos, int* dx, int* dy);

// Sprite and global motion warping (14496-2 sprite warping), one sample at
// a time: the warped position of the sample from the warping points (for
// two and three points through the virtual points, exact rationals rounded
// to 1/s sample; for four points the projective map evaluated directly),
// sampled bilinearly at 1/16 sample (one point luma: half samples) from the
// reference with its edge samples repeated without limit.
struct WarpParams {
  int numPoints = 0;
  int du[4] = {0, 0, 0, 0}, dv[4] = {0, 0, 0, 0};
  int spriteType = 2, accuracy = 3, roundingType = 0;
  int i0 = 0, j0 = 0, W = 16, H = 16;    // VOP rectangle
  int sx = 0, sy = 0, Ws = 16, Hs = 16;  // luma sprite rectangle
};
// Picture sample (i, j); ref addresses the sprite's first sample.
int warpLuma(const WarpParams& p, const uint8_t* ref, int64_t step, int i, int j);
// Chroma sample (ic, jc) of one plane; ref addresses the chroma sprite's
// first sample (chroma sprite: x/2, y/2, (Ws+1)/2, (Hs+1)/2).
int warpChroma(const WarpParams& p, const uint8_t* ref, int64_t step, int ic, int jc);

}  // namespace qxvtest::mpeg4ref
