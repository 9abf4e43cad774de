// Adaptive spatio-temporal denoising of one region of an 8-bit picture.
//
// Each filtered sample (x, y) averages its window (2rx + 1 columns by 2ry + 1
// rows, cut to the picture, not to the region) of the current picture with,
// from the previous and the next picture, either their centre sample or the
// window samples u with |cur(x, y) - pic(u)| < threshold, as the mode says.
// The mean is (num * R[den]) >> 16 with R[n] = floor(65535 / n + 0.5), so it
// can lie one below the exact mean; results above 255 (windows of at least
// 515 counts only) are stored as 255.
//
// Kernels see the region through its origin in each picture and the number of
// picture samples available beyond it on each side (`left` .. `down`, each at
// most the radius on its axis; 0 means the region touches that picture edge
// and its outermost row or column there is not filtered). They read the
// region grown by those margins in the three sources and write only the
// filtered samples of the region in pDst. Sums and products are formed in 64
// bits. The fast kernel serves radius (1, 1) only; its filtered windows are
// never cut, so it forms 16-bit lane sums (at most 27 x 255) and the high
// half of 16 x 16-bit products. pDst must not overlap the sources.
#pragma once

#include <cstdint>

#include "qxvmd.h"

// The state record behind the public handle.
struct qxvDenoiseAdaptiveState {
  int32_t radiusX;
  int32_t radiusY;
  int32_t regionWidth;
  int32_t regionHeight;
  uint16_t* reciprocalTable;  // 12m(m + 1) + 4 entries, m = max(radiusX, radiusY)
};

// Table entries for radius maximum m: every count 0 .. 3(2m + 1)^2 (64 bits).
constexpr int64_t ownAdaptiveTableLength(int64_t m) { return 12 * m * (m + 1) + 4; }
// Regions up to this width take the fast kernel at radius (1, 1).
constexpr int32_t kAdaptiveFastMaxWidth = 1408;

struct ownAdaptiveArea {
  int32_t width, height;              // region, at least 1 x 1
  int32_t left, right, up, down;      // available picture samples beyond the region
  int32_t radiusX, radiusY;           // at least 1
  int32_t threshold;                  // any value; below 1 nothing passes, above 255 everything
  int32_t mode;                       // 0..3
  const uint16_t* reciprocal;         // covers every count of the radius
};

using ownDenoiseAdaptiveKernel = void(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst,
                                      int32_t dstStep, const ownAdaptiveArea& area);

// Any radius: per-sample window sums (live scalar path).
ownDenoiseAdaptiveKernel ownqxviFilterDenoiseAdaptiveDirect_8u;
// Radius (1, 1), any region width (the entry limits it to 1408): SSSE3.
ownDenoiseAdaptiveKernel ownqxviFilterDenoiseAdaptiveFast_8u;

// Scalar twin of the fast kernel (denoise_adaptive_scalar.cpp): the direct
// path's model at radius (1, 1).
ownDenoiseAdaptiveKernel ownqxviFilterDenoiseAdaptiveFast_8u_scalar;

// The path behind the export (denoise_adaptive_paths.cpp): arguments checked.
void ownqxviFilterDenoiseAdaptive_8u(const uint8_t* const pSrc[3], int32_t srcStep, uint8_t* pDst, int32_t dstStep,
                                     qxvRegionSize frame, const qxvSampleRect& region, int32_t threshold,
                                     int32_t mode, const qxvDenoiseAdaptiveState& state);
