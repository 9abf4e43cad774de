// Mosquito (ringing) denoising of one region of an 8-bit picture, in 8x8
// blocks analysed through 12x12 windows.
//
// Analysis, per block in grid order: the moving flag from the raw windows,
// the current window smoothed in place (1 2 1 / 2 4 2 / 1 2 1, >> 4) column
// by column so later sums read smoothed samples, gradients |Gv| + |Gh| of
// the smoothed block, the edge map written in one pass (2 edge, 0 else; an
// edge pixel marks the entries above and to its left with 1 where they hold
// 0), and the edge, strong-edge and flat flags. Filtering, per block: the
// windows copied afresh, the neighbour count of strong-edge blocks (left,
// right, the three above; 0 for an edge block), and the pixel pass on edge
// blocks and blocks next to a strong edge. Every filter reads only the two
// 12x12 windows (up to 2 samples around a block pixel) and returns a byte.
//
// Work memory is allocated once by InitAlloc: the record block (record at
// its first 16-byte boundary, statistics, the two windows, the class buffer)
// and the edge map as its own block. Grids have at most
// max(width / 8 + 1, 2) x max(height / 8 + 1, 2) blocks, and the map covers
// region pixels -2 .. max(width + 6, 18) by -2 .. max(height + 6, 18) (entry
// (x + 2, y + 2) for pixel (x, y)), the reach of the grid's windows for
// every region the grid accepts. All arithmetic is 32-bit on bytes of the
// windows; sizes are formed in 64 bits.
#pragma once

#include <cstdint>

#include "qxvmd.h"

struct qxvDenoiseMosquitoState {
  int32_t width, height;
  int32_t blockWidth, blockHeight;
  int32_t edgeCountThreshold, edgeThreshold, strongEdgeThreshold, flatThreshold, flatRatio, flatMinimum;
  int32_t strongMotionThreshold, motionCountThreshold, motionPixelThreshold, weakMotionThreshold;
  uint8_t* workArea;  // the statistics, then the windows and the class buffer
  void* allocation;   // the record block as allocated
  int32_t* stats;     // five int32 per block
  uint8_t* edgeMap;   // its own block: mapStep x mapRows
  uint8_t* prevWindow;
  uint8_t* curWindow;
  uint8_t* classes;
  int32_t mapStep, mapRows, windowStep;
};

// Statistics entry fields.
enum : int { kMosquitoMoving, kMosquitoFlat, kMosquitoEdge, kMosquitoStrong, kMosquitoNeighbours, kMosquitoFields };

// Grid extent on one axis (at least 2 blocks) and the map extent (at least
// 20 entries) for a region size n.
constexpr int64_t ownMosquitoGridBlocks(int64_t n) { return n / 8 + 1 > 2 ? n / 8 + 1 : 2; }
constexpr int64_t ownMosquitoMapEntries(int64_t n) { return n + 8 > 20 ? n + 8 : 20; }
// Bytes of the record block: alignment slack, the record, the statistics
// rounded to 16, the two 12x12 windows and the 8x8 class buffer.
constexpr int64_t ownMosquitoRecordBlockBytes(int64_t w, int64_t h) {
  return 15 + ((static_cast<int64_t>(sizeof(qxvDenoiseMosquitoState)) + 15) & ~int64_t{15}) +
         ((20 * ownMosquitoGridBlocks(w) * ownMosquitoGridBlocks(h) + 15) & ~int64_t{15}) + 144 + 144 + 64;
}

// The current window (state's work area, step 12) smoothed in place.
void ownqxviMosquitoSmoothWindow_8u(uint8_t* window, int32_t blockWidth, int32_t blockHeight);

struct ownMosquitoGradients {
  int32_t edgePixels, flatPixels, maxGradient;
};
// Gradients of the block proper of a smoothed window; writes the block's
// part of the edge map, `map` at the entry of the block's pixel (0, 0).
ownMosquitoGradients ownqxviMosquitoAnalyseBlock_8u(const uint8_t* smoothed, uint8_t* map, int32_t mapStep,
                                                    const qxvDenoiseMosquitoState& s);
// The whole block analysis on the windows in the state's work area
// (smooths the current window): flags 1-4 into `entry`, the map part at `map`.
void ownqxviMosquitoAnalyseWindows_8u(const qxvDenoiseMosquitoState& s, uint8_t* map, int32_t mapStep,
                                      int32_t* entry);

// The four pixel filters at window position (r, c), 2 <= r, c <= 9, of
// 12x12 windows of step 12.
uint8_t ownqxviMosquitoPixelSmooth_8u(const uint8_t* cur, int r, int c);
uint8_t ownqxviMosquitoPixelMedian_8u(const uint8_t* cur, int r, int c);
uint8_t ownqxviMosquitoPixelMedianMix_8u(const uint8_t* cur, const uint8_t* prev, int r, int c);
uint8_t ownqxviMosquitoPixelMeanMix_8u(const uint8_t* cur, const uint8_t* prev, int r, int c);

// Pixel pass of one block on the raw windows in the state's work area:
// pDst at the window origin; (bx, by) the block proper's origin in the
// region; `entry` its statistics, `map` the map entry of region pixel
// (0, 0). Writes only the filtered pixels.
void ownqxviFilterDenoiseMosquitoBlocks_8u(uint8_t* pDst, int32_t dstStep, int32_t bx, int32_t by,
                                           const qxvDenoiseMosquitoState& s, qxvRegionSize region,
                                           const int32_t* entry, const uint8_t* map);

// The whole call (denoise_mosquito_paths.cpp), arguments checked: 0, or -2
// with nothing written when the region is too small for the grid.
qxvStatus ownqxviFilterDenoiseMosquito_8u(const uint8_t* prev, const uint8_t* cur, int32_t srcStep, uint8_t* pDst,
                                          int32_t dstStep, qxvRegionSize frame, const qxvSampleRect& region,
                                          qxvDenoiseMosquitoState& s);
