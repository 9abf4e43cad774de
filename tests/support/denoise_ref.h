// Reference models of the adaptive and mosquito denoisers, written from
// their formulas over whole pictures (row-major, step = width), independent
// of the library's kernels.
#pragma once

#include <cstdint>
#include <vector>

namespace qxvtest::denoiseref {

using Picture = std::vector<uint8_t>;

struct Rect {
  int x, y, w, h;
};

// floor(65535 / n + 0.5) in double precision; 1 for n = 0.
int adaptiveReciprocal(int64_t n);

// The adaptive denoiser: `dst` (W x H) is updated inside the region only.
// Means above 255 are stored as 255.
void adaptive(const Picture& prev, const Picture& cur, const Picture& next, int W, int H, Picture& dst, Rect r,
              int rx, int ry, int32_t threshold, int mode);

// Mosquito analysis of one 12x12 window (row step 12) as the block pass
// sees it: the moving, flat, edge and strong-edge flags, the smoothed
// window, and per block pixel its gradient.
struct MosquitoBlock {
  int moving = 0, flat = 0, edge = 0, strong = 0;
  uint8_t smoothed[144];
  int gradient[8][8];  // [row][column] of the block proper
};
MosquitoBlock mosquitoAnalyse(const uint8_t cur[144], const uint8_t prev[144]);

// The four pixel filters at window position (r, c) (2..9) of 12x12 windows.
int mosquitoSmooth(const uint8_t* cur, int r, int c);
int mosquitoMedian(const uint8_t* cur, int r, int c);
int mosquitoMedianMix(const uint8_t* cur, const uint8_t* prev, int r, int c);
int mosquitoMeanMix(const uint8_t* cur, const uint8_t* prev, int r, int c);

// The whole mosquito denoiser over a W x H frame. Returns the status the
// export gives for a valid state of the region's size (0 or -2); on 0 the
// region of `dst` is written.
int mosquito(const Picture& prev, const Picture& cur, int W, int H, Picture& dst, Rect r);

}  // namespace qxvtest::denoiseref
