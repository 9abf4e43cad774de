/*
 * Predicts luma and chroma blocks from a reference picture one sample at a time, favouring plain
 * equations over speed. Source access goes through a callable, so the same interpolation runs on
 * raw memory or on a picture with clamped edges. The block functions split a motion vector into
 * whole and fractional parts, then call the sample functions in raster order. Nothing is cached
 * between samples, so neighbouring positions recompute their filters.
 */
#include "support/h264_inter_ref.h"

#include <algorithm>

namespace qxvtest::h264inter {

namespace {

// Rounds down for negative vectors: -5 gives -(8 / 4) = -2.
int floorDiv4(int v) { return v >= 0 ? v / 4 : -((-v + 3) / 4); }
int floorDiv8(int v) { return v >= 0 ? v / 8 : -((-v + 7) / 8); }

// The 6-tap filter (1, -5, 20, 20, -5, 1).
int tap(int e, int f, int g, int h, int i, int j) { return e - 5 * f + 20 * g + 20 * h - 5 * i + j; }

}  // namespace

// The callable holds the pointer, not the samples, so the buffer must outlive it. Coordinates are
// not checked: six-tap interpolation can reach 2 samples before and 3 after a position in each
// direction, and these must be readable.
LumaSampler rawSamples(const uint8_t* src, ptrdiff_t step) {
  return [=](int x, int y) { return static_cast<int>(src[y * step + x]); };
}

// Any coordinate is allowed, as those outside repeat the nearest edge sample; width and height
// must be at least 1.
LumaSampler clampedPicture(const uint8_t* plane, ptrdiff_t step, int width, int height) {
  return [=](int x, int y) {
    const int xc = std::clamp(x, 0, width - 1), yc = std::clamp(y, 0, height - 1);
    return static_cast<int>(plane[yc * step + xc]);
  };
}

// The step counts 16-bit elements here, not bytes.
LumaSampler rawSamples(const uint16_t* src, ptrdiff_t step) {
  return [=](int x, int y) { return static_cast<int>(src[y * step + x]); };
}

LumaSampler clampedPicture(const uint16_t* plane, ptrdiff_t step, int width, int height) {
  return [=](int x, int y) {
    const int xc = std::clamp(x, 0, width - 1), yc = std::clamp(y, 0, height - 1);
    return static_cast<int>(plane[yc * step + xc]);
  };
}

int lumaSample(const LumaSampler& ref, int xInt, int yInt, int xFrac, int yFrac, int bitDepth) {
  const int maxValue = (1 << bitDepth) - 1;
  auto clip1 = [&](int v) { return std::clamp(v, 0, maxValue); };
  // Full samples around G = sample (xInt, yInt).
  auto S = [&](int dx, int dy) { return ref(xInt + dx, yInt + dy); };
  // Unrounded intermediates: horizontal on row r (b1 r = 0, s1 r = 1),
  // vertical on column c (h1 c = 0, m1 c = 1; cc, dd, ee, ff c = -2, -1, 2, 3).
  auto hor = [&](int r) { return tap(S(-2, r), S(-1, r), S(0, r), S(1, r), S(2, r), S(3, r)); };
  // These lambdas run only when a case calls them, so a position fetches just the samples its own
  // filters need, plus G.
  auto ver = [&](int c) { return tap(S(c, -2), S(c, -1), S(c, 0), S(c, 1), S(c, 2), S(c, 3)); };
  // The taps sum to 32, hence 16 and the shift by 5. The negative taps can overshoot, so the
  // result is clipped.
  auto b = [&] { return clip1((hor(0) + 16) >> 5); };
  auto s = [&] { return clip1((hor(1) + 16) >> 5); };
  auto h = [&] { return clip1((ver(0) + 16) >> 5); };
  auto m = [&] { return clip1((ver(1) + 16) >> 5); };
  auto j = [&] {
    // Filters the unrounded vertical sums horizontally, for a total gain of 32 * 32 = 1024. A flat
    // area of 100 gives sums of 3200, then 102400, and (102400 + 512) >> 10 is 100 again. Rounding
    // the first pass would change results.
    const int j1 = ver(-2) - 5 * ver(-1) + 20 * ver(0) + 20 * ver(1) - 5 * ver(2) + ver(3);
    return clip1((j1 + 512) >> 10);
  };
  const int G = S(0, 0);
  // Both fractions must be 0..3. The horizontal one selects a group of four: xFrac 1 and yFrac 2
  // give case 6, the average of h and j.
  switch (4 * xFrac + yFrac) {  // Table 8-12
    case 0: return G;
    case 1: return (G + h() + 1) >> 1;        // d
    case 2: return h();                       // h
    case 3: return (S(0, 1) + h() + 1) >> 1;  // n (M)
    case 4: return (G + b() + 1) >> 1;        // a
    case 5: return (b() + h() + 1) >> 1;      // e
    case 6: return (h() + j() + 1) >> 1;      // i
    case 7: return (h() + s() + 1) >> 1;      // p
    case 8: return b();                       // b
    case 9: return (b() + j() + 1) >> 1;      // f
    case 10: return j();                      // j
    case 11: return (j() + s() + 1) >> 1;     // q
    case 12: return (S(1, 0) + b() + 1) >> 1; // c (H)
    case 13: return (b() + m() + 1) >> 1;     // g
    case 14: return (j() + m() + 1) >> 1;     // k
    default: return (m() + s() + 1) >> 1;     // r
  }
}

std::vector<uint8_t> lumaBlock(const LumaSampler& ref, int xAL, int yAL, int mvx, int mvy, int width, int height) {
  std::vector<uint8_t> out;
  // The fraction is measured up from the floored whole part, so it stays in 0..3 for negative
  // vectors: -5 is -2 whole samples plus 3 quarters.
  const int xFrac = mvx - 4 * floorDiv4(mvx), yFrac = mvy - 4 * floorDiv4(mvy);
  for (int yL = 0; yL < height; ++yL)
    for (int xL = 0; xL < width; ++xL)
      out.push_back(static_cast<uint8_t>(
          lumaSample(ref, xAL + floorDiv4(mvx) + xL, yAL + floorDiv4(mvy) + yL, xFrac, yFrac)));
  return out;
}

std::vector<int> lumaBlockSamples(const LumaSampler& ref, int xAL, int yAL, int mvx, int mvy, int width, int height,
                                  int bitDepth) {
  // Results stay int because samples deeper than 8 bits would not fit the bytes of lumaBlock.
  std::vector<int> out;
  const int xFrac = mvx - 4 * floorDiv4(mvx), yFrac = mvy - 4 * floorDiv4(mvy);
  for (int yL = 0; yL < height; ++yL)
    for (int xL = 0; xL < width; ++xL)
      out.push_back(lumaSample(ref, xAL + floorDiv4(mvx) + xL, yAL + floorDiv4(mvy) + yL, xFrac, yFrac, bitDepth));
  return out;
}

int chromaSample(const Sampler& ref, int xInt, int yInt, int xFrac, int yFrac) {
  // The weights sum to 64, which the final shift by 6 removes, with the starting 32 rounding
  // halves up. At xFrac 2, yFrac 0 they are 48, 16, 0, 0.
  const int w[4] = {(8 - xFrac) * (8 - yFrac), xFrac * (8 - yFrac), (8 - xFrac) * yFrac, xFrac * yFrac};
  int sum = 32;
  // Bit 0 of k is the column offset and bit 1 the row offset. Skipping zero weights means a
  // whole-sample position never fetches the next column or row, which may lie outside a raw
  // buffer.
  for (int k = 0; k < 4; ++k)  // A, B, C, D
    if (w[k] != 0) sum += w[k] * ref(xInt + (k & 1), yInt + (k >> 1));
  return sum >> 6;
}

std::vector<int> chromaBlock(const Sampler& ref, int xAC, int yAC, int mvx, int mvy, int width, int height) {
  std::vector<int> out;
  // Chroma vectors are split in eighths: -3 is -1 whole sample plus 5 eighths.
  const int xFrac = mvx - 8 * floorDiv8(mvx), yFrac = mvy - 8 * floorDiv8(mvy);
  for (int yC = 0; yC < height; ++yC)
    for (int xC = 0; xC < width; ++xC)
      out.push_back(chromaSample(ref, xAC + floorDiv8(mvx) + xC, yAC + floorDiv8(mvy) + yC, xFrac, yFrac));
  return out;
}

}  // namespace qxvtest::h264inter
