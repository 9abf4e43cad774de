/*
 * Computes filter results whose last bit matters, integer means by exact division and float sums
 * by a fixed order of additions. Float addition is not associative, so row32fRef picks the order
 * from the taps, the channel count and the position in the row, then scales by a reciprocal
 * constant.
 */
#include "support/boxfilter_ref.h"

#include <cmath>

namespace qxvtest::boxref {

int64_t roundDiv(int64_t s, int64_t n) {
  // floor((2s + n) / 2n)
  const int64_t num = 2 * s + n, den = 2 * n;
  // Division truncates toward zero, so a negative quotient with a remainder must drop by one to
  // become a floor. For s = -5, n = 9, num is -1 and den 18: q goes from 0 to -1.
  int64_t q = num / den;
  if ((num % den != 0) && (num < 0)) --q;
  return q;
}

float randomFloat(Rng& rng) {
  switch (rng.range(0, 5)) {
    case 0: return 0.0f;
    case 1: return static_cast<float>(rng.range(-300, 300));
    // A 24-bit range scaled by up to 2^40 either way makes neighbouring values differ enough for
    // the order of additions to show.
    case 2: return std::ldexp(static_cast<float>(rng.range(-(1 << 23), 1 << 23)), static_cast<int>(rng.range(-40, 40)));
    default: return static_cast<float>(rng.range(-1000000, 1000000)) / 997.0f;
  }
}

float gaussColumn32f(float r0, float r1, float r2) { return (r0 + r2) + (r1 + r1); }

}  // namespace qxvtest::boxref

namespace qxvtest::boxref {

namespace {
const float kNinth = 1.0f / 9.0f;
const float kTwentyFifth = 1.0f / 25.0f;
}  // namespace

void row32fRef(int taps, int ch, const float* b, float* dst, int count) {
  auto c = [&](int i, int k) { return b[i + k * ch]; };
  if (taps == 3 && ch != 4) {
    for (int i = 0; i < count; ++i) dst[i] = ((c(i, 0) + c(i, 1)) + c(i, 2)) * kNinth;
  } else if (taps == 3) {
    const int pixels = count / 4;
    for (int p = 0; p < pixels; ++p)
      for (int j = 0; j < 3; ++j) {
        const int i = 4 * p + j;
        // Pixels alternate between two groupings by parity; the last pixel of an odd count has no
        // partner and takes a third.
        const bool lastOfOdd = (pixels % 2 == 1) && p == pixels - 1;
        float s;
        if (lastOfOdd)
          s = (c(i, 0) + c(i, 2)) + c(i, 1);
        else if (p % 2 == 0)
          s = c(i, 0) + (c(i, 1) + c(i, 2));
        else
          s = (c(i, 0) + c(i, 1)) + c(i, 2);
        dst[i] = s * kNinth;
      }
  } else if (ch == 1) {
    // Elements in complete groups of four use one order and the up to three left over another:
    // count 10 gives vec = 8.
    const int vec = count / 4 * 4;
    for (int i = 0; i < count; ++i) {
      const float s = i < vec ? ((c(i, 0) + c(i, 4)) + (c(i, 1) + c(i, 2))) + c(i, 3)
                              : (((c(i, 0) + c(i, 1)) + c(i, 2)) + c(i, 3)) + c(i, 4);
      dst[i] = s * kTwentyFifth;
    }
  } else if (ch == 3) {
    const int groups = count / 8;
    for (int i = 0; i < count; ++i) {
      const int g = i / 8, pos = i % 8;
      float s;
      if (g < groups)
        s = pos < 4 ? (((c(i, 0) + c(i, 2)) + c(i, 1)) + c(i, 3)) + c(i, 4)
                    : (((c(i, 0) + c(i, 1)) + c(i, 2)) + c(i, 3)) + c(i, 4);
      else
        s = pos < 4 ? (((c(i, 0) + c(i, 2)) + c(i, 1)) + c(i, 4)) + c(i, 3)
                    : (((c(i, 0) + c(i, 1)) + c(i, 2)) + c(i, 4)) + c(i, 3);
      dst[i] = s * kTwentyFifth;
    }
  } else {
    const int pixels = count / 4;
    for (int j = 0; j < 3; ++j) {
      auto p = [&](int x) { return b[4 * x + j]; };
      // A sliding sum: the entering sample is added before the output and the leaving one
      // subtracted after it. Rounding errors carry along the row, so summing five samples afresh
      // could give different bits.
      float s = ((p(0) + p(1)) + p(2)) + p(3);
      for (int x = 0; x < pixels; ++x) {
        s += p(x + 4);
        dst[4 * x + j] = s * kTwentyFifth;
        s -= p(x);
      }
    }
  }
}

}  // namespace qxvtest::boxref
