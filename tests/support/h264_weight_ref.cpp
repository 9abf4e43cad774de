/*
 * Evaluates the weighted prediction formulas one sample at a time, rounding with floor shifts,
 * adding the offset afterwards and clipping last.
 */
#include "support/h264_weight_ref.h"

#include <algorithm>

#include "support/h264_ref_common.h"

namespace qxvtest::h264ref {

int64_t clipToDepth(int64_t v, int bitDepth) { return std::clamp<int64_t>(v, 0, (int64_t{1} << bitDepth) - 1); }

int64_t defaultPrediction(int64_t a, int64_t b) { return shr(a + b + 1, 1); }

int64_t weightedPredictionL0(int64_t a, int logWD, int64_t w0, int64_t o0, int bitDepth) {
  // The rounding term needs logWD - 1, hence the separate case for 0. a 100, w0 3, logWD 1, o0 5
  // give (301 >> 1) + 5 = 155.
  if (logWD >= 1) return clipToDepth(shr(a * w0 + shl(1, logWD - 1), logWD) + o0, bitDepth);
  return clipToDepth(a * w0 + o0, bitDepth);
}

int64_t weightedPredictionBi(int64_t a, int64_t b, int logWD, int64_t w0, int64_t w1, int64_t o0, int64_t o1,
                             int bitDepth) {
  return clipToDepth(shr(a * w0 + b * w1 + shl(1, logWD), logWD + 1) + shr(o0 + o1 + 1, 1), bitDepth);
}

int64_t weightedAverage8(int64_t a, int64_t b, int64_t w1, int64_t w2, int shift, int64_t offset) {
  // The guard avoids a shift by -1.
  const int64_t sum = a * w1 + b * w2 + (shift > 0 ? shl(1, shift - 1) : 0);
  return clipToDepth(shr(sum, shift) + offset, 8);
}

}  // namespace qxvtest::h264ref
