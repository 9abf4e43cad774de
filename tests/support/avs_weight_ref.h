// Reference model of AVS weighted prediction (GB/T 20090.2): a predicted
// sample s with weight (scale) and offset becomes
// Clip1(((s * scale + 16) >> 5) + offset), in exact arithmetic. The library's
// 16-bit steps equal it for scales 0..256 and offsets in 16 bits.
#pragma once

#include <cstdint>

namespace qxvtest {

int avsWeightedSample(int s, int64_t scale, int64_t offset);

}  // namespace qxvtest
