// Reference models of H.264 inter prediction, written from the standard's
// equations sample by sample, independent of the library's code:
//   8.4.2.2.1  luma sample interpolation: the half samples b, h, s, m from
//              the 6-tap filter, j from the vertical intermediates cc, dd,
//              h1, m1, ee, ff, and the quarter samples of Table 8-12;
//   8.4.2.2    the prediction block of a partition from its quarter-sample
//              motion vector over a reference picture whose coordinates are
//              clamped to the picture (8-228, 8-229);
//   8.4.2.2.2  chroma sample interpolation: the bilinear weighting, in
//              eighths, of the four full samples around the position, and
//              the chroma prediction block from an eighth-sample vector;
// and the clamped copy of a frame area that edge replication produces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace qxvtest::h264inter {

// Luma samples of a reference: sample(x, y) for the integer positions the
// caller makes valid.
using LumaSampler = std::function<int(int x, int y)>;

// Samples read straight from memory: src[y * step + x].
LumaSampler rawSamples(const uint8_t* src, ptrdiff_t step);
// A width x height picture at `plane` whose coordinates are clamped to it.
LumaSampler clampedPicture(const uint8_t* plane, ptrdiff_t step, int width, int height);

// The same for 16-bit samples; steps count samples.
LumaSampler rawSamples(const uint16_t* src, ptrdiff_t step);
LumaSampler clampedPicture(const uint16_t* plane, ptrdiff_t step, int width, int height);

// The prediction sample at full-sample position (xInt, yInt) and fraction
// (xFrac, yFrac), each 0..3, with samples of bitDepth bits.
int lumaSample(const LumaSampler& ref, int xInt, int yInt, int xFrac, int yFrac, int bitDepth = 8);

// The width x height prediction (raster order) of a block whose top-left
// sample lies at (xAL, yAL) with motion vector (mvx, mvy) in quarter samples.
std::vector<uint8_t> lumaBlock(const LumaSampler& ref, int xAL, int yAL, int mvx, int mvy, int width, int height);
// The same with samples of bitDepth bits.
std::vector<int> lumaBlockSamples(const LumaSampler& ref, int xAL, int yAL, int mvx, int mvy, int width, int height,
                                  int bitDepth);

// Samples of any plane, as for luma.
using Sampler = LumaSampler;

// The chroma prediction sample at full-sample position (xInt, yInt) and
// fraction (xFrac, yFrac), each 0..7: ((8 - xFrac)(8 - yFrac) A +
// xFrac (8 - yFrac) B + (8 - xFrac) yFrac C + xFrac yFrac D + 32) >> 6. A
// term of weight 0 is not formed, so its sample is never asked for.
int chromaSample(const Sampler& ref, int xInt, int yInt, int xFrac, int yFrac);

// The width x height chroma prediction (raster order) of a block whose
// top-left sample lies at (xAC, yAC) of the chroma plane, with motion vector
// (mvx, mvy) in eighth chroma samples.
std::vector<int> chromaBlock(const Sampler& ref, int xAC, int yAC, int mvx, int mvy, int width, int height);

// Element (r, c) of the area at (areaX, areaY) of a frameWidth x
// frameHeight frame: the frame element at the clamped coordinates. An
// element is n consecutive values of T; steps count T.
template <class T>
std::vector<T> clampedArea(const T* frame, ptrdiff_t step, int frameWidth, int frameHeight, int areaX, int areaY,
                           int areaWidth, int areaHeight, int n = 1) {
  std::vector<T> out;
  for (int r = 0; r < areaHeight; ++r)
    for (int c = 0; c < areaWidth; ++c) {
      const int64_t y = std::min<int64_t>(std::max<int64_t>(int64_t{areaY} + r, 0), frameHeight - 1);
      const int64_t x = std::min<int64_t>(std::max<int64_t>(int64_t{areaX} + c, 0), frameWidth - 1);
      for (int k = 0; k < n; ++k) out.push_back(frame[y * step + x * n + k]);
    }
  return out;
}

}  // namespace qxvtest::h264inter
