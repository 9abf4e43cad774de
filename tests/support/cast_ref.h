// Reference model of the CAST denoisers, step by step: block tiling, change
// counting over clamped positions, the history rules, the temporal blend and
// the spatial mean (s + floor(n / 2)) / n with clamped neighbourhoods. One
// channel, and packed 4:2:2 with its four sub-blocks per block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "qxvmd.h"

namespace qxvtest::castref {

// A picture of w x h bytes (4:2:2: w = 2 * width), row-major.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> v;
  uint8_t at(int x, int y) const { return v[static_cast<size_t>(y) * w + x]; }
  uint8_t& at(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
};

// History bytes of a region (4:2:2: width in pixels).
size_t historyBytesC1(int width, int height, const qxvDenoiseCASTParams& p);
size_t historyBytesC2(int width, int height, const qxvDenoiseCASTParams& p);

// One call: prev null for none, history null for none (else updated in
// place). Returns the output picture.
Picture denoiseC1(const Picture& src, const Picture* prev, const Picture& map, std::vector<uint8_t>* history,
                  const qxvDenoiseCASTParams& p);
Picture denoiseC2(const Picture& src, const Picture* prev, const Picture& map, std::vector<uint8_t>* history,
                  const qxvDenoiseCASTParams& p);

// The history rule alone.
int nextHistory(int h, bool moving);

}  // namespace qxvtest::castref
