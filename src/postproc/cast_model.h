// The one scalar model of the CAST stages, for the general paths and the
// kernels' twins.
#pragma once

#include <cstdint>

#include "postproc/cast.h"

// History byte after a moving or static decision.
QXV_INLINE uint8_t ownCastHistory(uint32_t h, bool moving) {
  if (moving) return static_cast<uint8_t>(h >= 128 ? h / 2 : 128);
  return static_cast<uint8_t>(h < 128 ? 128 : (h + 4 > 200 ? 200 : h + 4));
}

// Temporal blend of c toward p with weight w (0..255).
QXV_INLINE uint8_t ownCastTemporal(uint32_t c, uint32_t p, uint32_t w) {
  const int32_t v = 256 * int32_t(c) + (int32_t(p) - int32_t(c)) * int32_t(w) + 128;
  return static_cast<uint8_t>(v >> 8);
}

QXV_INLINE bool ownCastChanged(uint32_t a, uint32_t b, uint32_t threshold) {
  return (a > b ? a - b : b - a) > threshold;
}

// Spatial stage of centre c over nine values v(k), k = 0..8, with
// similarity threshold `similarity` and map byte `map`.
template <class Get>
QXV_INLINE uint8_t ownCastSpatial(uint32_t c, Get v, uint32_t similarity, uint32_t map, const ownCastTune& t) {
  uint32_t n = 0, s = 0;
  for (int k = 0; k < 9; ++k) {
    const uint32_t x = v(k);
    if ((x > c ? x - c : c - x) < similarity) ++n, s += x;
  }
  if (n == 0) return static_cast<uint8_t>(c);
  const uint32_t m = (s + n / 2) / n;
  const uint32_t a = map <= t.mapThreshold ? t.keepLow : t.keepHigh;
  return static_cast<uint8_t>(((256 - a) * m + a * c + 128) >> 8);
}
