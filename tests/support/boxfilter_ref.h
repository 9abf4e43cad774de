// Reference models of the box lowpass filters: exact integer means (round
// to nearest of an exact sum; 9 and 25 are odd, so no tie exists) and the
// single-precision sums of the 32f kernels replayed in their documented
// grouping, element by element from the definitions.
#pragma once

#include <cstdint>
#include <vector>

#include "support/rng.h"

namespace qxvtest::boxref {

// round(s / n) for odd n, any sign.
int64_t roundDiv(int64_t s, int64_t n);

// A float of moderate magnitude and either sign, with some exact zeros,
// integers and values far apart in exponent.
float randomFloat(Rng& rng);

// The chosen grouping of the 32f [1 2 1] column: (r0 + r2) + (r1 + r1).
float gaussColumn32f(float r0, float r1, float r2);

}  // namespace qxvtest::boxref

namespace qxvtest::boxref {

// The 32f row kernels' results over a row buffer, for `count` elements of
// `ch` channels (1, 3 or 4; 4 leaves the fourth element of dst alone), 3x3
// (taps 3) or 5x5 (taps 5), each sum in the documented grouping.
void row32fRef(int taps, int ch, const float* buffer, float* dst, int count);

}  // namespace qxvtest::boxref
