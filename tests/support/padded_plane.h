// A random 8-bit plane in guarded memory (a read outside it faults) and the
// same plane padded by Pad samples of replicated edge on every side: the
// fixture of the block-entry tests, whose result for an area reaching out of
// the plane must equal the plain entry's on the padded copy.
#pragma once

#include <algorithm>
#include <cstdint>

#include "support/guarded.h"
#include "support/rng.h"

namespace qxvtest {

template <int Pad>
struct PaddedPlane {
  // guard 0: a guard page before the plane, 1: after it.
  PaddedPlane(int w, int h, int step, int guard, Rng& rng)
      : width(w), height(h), plane(w, h, step, kGuardPlacements[guard]), padded(w + 2 * Pad, h + 2 * Pad, w + 2 * Pad) {
    plane.fillRandom(rng, 0, 255);
    padded.forEach([&](int x, int y, uint8_t& v) {
      v = plane.at(std::clamp(x - Pad, 0, w - 1), std::clamp(y - Pad, 0, h - 1));
    });
  }
  // Sample (x, y) of the plane's coordinates in the padded copy, -Pad <= x, y.
  const uint8_t* paddedAt(int x, int y) const { return padded.row(y + Pad) + x + Pad; }
  int width, height;
  GuardedPlane<uint8_t> plane, padded;
};

}  // namespace qxvtest
