/*
 * Scales, rounds and offsets one sample in 64 bits, clamping only at the end.
 */
#include "support/avs_weight_ref.h"

#include <algorithm>

namespace qxvtest {

int avsWeightedSample(int s, int64_t scale, int64_t offset) {
  const int64_t v = ((s * scale + 16) >> 5) + offset;
  return static_cast<int>(std::clamp<int64_t>(v, 0, 255));
}

}  // namespace qxvtest
