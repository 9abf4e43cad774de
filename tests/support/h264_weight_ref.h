// H.264 weighted sample prediction (8.4.2.3) from the standard's equations,
// in exact 64-bit arithmetic with floor shifts, and the library's weighted
// average of two blocks. Offsets are in sample units (already scaled to the
// bit depth, as the library takes them). Independent of the library's code.
#pragma once

#include <cstdint>

namespace qxvtest::h264ref {

// Clip1 to 0 .. 2^bitDepth - 1.
int64_t clipToDepth(int64_t v, int bitDepth);

// 8.4.2.3.1, default weighted sample prediction of two predictions.
int64_t defaultPrediction(int64_t a, int64_t b);

// 8.4.2.3.2 with only the L0 prediction a (weight w0, offset o0).
int64_t weightedPredictionL0(int64_t a, int logWD, int64_t w0, int64_t o0, int bitDepth);

// 8.4.2.3.2 with both predictions (explicit mode; the implicit mode is
// logWD 5 with offsets 0 and the implicit weights).
int64_t weightedPredictionBi(int64_t a, int64_t b, int logWD, int64_t w0, int64_t w1, int64_t o0, int64_t o1,
                             int bitDepth);
inline int64_t implicitPrediction(int64_t a, int64_t b, int64_t w0, int64_t w1, int bitDepth) {
  return weightedPredictionBi(a, b, 5, w0, w1, 0, 0, bitDepth);
}

// ((a w1 + b w2 + 2^(shift - 1)) >> shift) + offset, no rounding term when
// shift is 0, clipped to 0..255.
int64_t weightedAverage8(int64_t a, int64_t b, int64_t w1, int64_t w2, int shift, int64_t offset);

}  // namespace qxvtest::h264ref
