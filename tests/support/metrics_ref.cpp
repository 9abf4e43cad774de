/*
 * Computes block-matching costs and block statistics directly from their sums, reading samples
 * through Plane::at as 64-bit values. The metrics that accept a position code get their reference
 * sample from predict; the others compare full samples or look at the source alone. Where 16-bit
 * samples call for wrapping or saturation, that step is applied explicitly at the point where it
 * affects the total. The functions share no state and can be called in any order.
 */
#include "support/metrics_ref.h"

#include <algorithm>
#include <cstdlib>

namespace qxvtest::metricsref {

int64_t predict(const Plane& ref, int code, int x, int y, int next, int64_t limit) {
  const bool down = (code & 4) != 0, right = (code & 8) != 0;
  int64_t sum = ref.at(x, y);
  int terms = 1;
  if (right) sum += ref.at(x + next, y), ++terms;
  if (down) sum += ref.at(x, y + 1), ++terms;
  if (right && down) sum += ref.at(x + next, y + 1), ++terms;
  // A full sample returns before the limit is applied. For averages the limit acts on the sum
  // including its rounding term, so two samples of 65535 with limit 65535 give 65535 / 2 = 32767,
  // not 65535.
  if (terms == 1) return sum;
  // Two terms: (a + b + 1) / 2; four: (a + b + c + d + 2) / 4.
  sum = std::min(sum + terms / 2, limit);
  return sum / terms;
}

int64_t sad(const Plane& src, const Plane& ref, int w, int h, int code) {
  int64_t s = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s += std::llabs(src.at(x, y) - predict(ref, code, x, y));
  return s;
}

int64_t sad16(const Plane& src, const Plane& ref, int w, int h, int code) {
  int64_t s = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int64_t d = std::llabs(src.at(x, y) - predict(ref, code, x, y, 1, 65535));
      // Large differences count as negative, so 40000 adds -25536 and the total itself can drop
      // below zero.
      s += d >= 32768 ? d - 65536 : d;
    }
  return s;
}

// The reference must supply n + w - 1 columns. Entries keep the low 16 bits of the sum; a 16x16
// block of 8-bit samples reaches at most 65280 and fits.
std::vector<uint16_t> sadMap(const Plane& src, const Plane& ref, int w, int n) {
  std::vector<uint16_t> map(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    int64_t s = 0;
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < w; ++x) s += std::llabs(src.at(x, y) - ref.at(i + x, y));
    map[static_cast<size_t>(i)] = static_cast<uint16_t>(s);
  }
  return map;
}

// The strict comparison keeps the earliest of equal entries. In signed order 0x8000 is the
// smallest value, while in unsigned order it lies above 0x7FFF. An empty map yields 0, which is
// then not a valid index.
int64_t firstMinimum(const std::vector<uint16_t>& v, bool signedOrder) {
  auto key = [&](uint16_t e) -> int64_t { return signedOrder ? static_cast<int16_t>(e) : e; };
  int64_t best = 0;
  for (size_t i = 0; i < v.size(); ++i)
    if (key(v[i]) < key(v[static_cast<size_t>(best)])) best = static_cast<int64_t>(i);
  return best;
}

std::vector<int64_t> blockSums(const Plane& src, const Plane& ref, int b) {
  const int per = 16 / b;
  std::vector<int64_t> sums(static_cast<size_t>(per * per), 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int64_t d = src.at(x, y) - ref.at(x, y);
      if (src.bytes == 2) d = wrap16(d);
      // With b = 8 there are two sub-blocks per row, so sample (9, 3) goes to entry 0 * 2 + 1 = 1.
      sums[static_cast<size_t>((y / b) * per + x / b)] += std::llabs(d);
    }
  return sums;
}

void sadC2(const Plane& src, const Plane& ref, int code, int64_t& sad0, int64_t& sad1) {
  sad0 = sad1 = 0;
  for (int y = 0; y < 8; ++y)
    for (int k = 0; k < 8; ++k) {
      // A neighbour distance of 2 keeps the horizontal average within one channel; a distance of 1
      // would mix the two.
      sad0 += std::llabs(src.at(2 * k, y) - predict(ref, code, 2 * k, y, 2));
      sad1 += std::llabs(src.at(2 * k + 1, y) - predict(ref, code, 2 * k + 1, y, 2));
    }
}

namespace {

// Row i, column j of the unnormalised Hadamard matrix of size n (4 or 8), in
// the order H4 = (1 1 1 1; 1 -1 1 -1; 1 1 -1 -1; 1 -1 -1 1), H8 = [H4 H4; H4 -H4].
int hadamard(int n, int i, int j) {
  static const int h4[4][4] = {{1, 1, 1, 1}, {1, -1, 1, -1}, {1, 1, -1, -1}, {1, -1, -1, 1}};
  if (n == 4) return h4[i][j];
  const int sign = (i >= 4 && j >= 4) ? -1 : 1;
  // Only the bottom-right quarter of H8 is negated; the index modulo 4 repeats H4 in all four
  // quarters.
  return sign * h4[i % 4][j % 4];
}

}  // namespace

// Both w and h must be multiples of n, because a partial last block would still be read in full.
// No scaling is applied: a constant difference of 1 over a 4x4 block gives one coefficient of 16
// and fifteen zeros, so it adds 16.
int64_t hadamardSum(const Plane& src, const Plane& ref, int w, int h, int n) {
  int64_t total = 0;
  for (int by = 0; by < h; by += n)
    for (int bx = 0; bx < w; bx += n) {
      int64_t d[8][8], t[8][8];
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          int64_t v = src.at(bx + x, by + y) - ref.at(bx + x, by + y);
          d[y][x] = src.bytes == 2 ? wrap16(v) : v;
        }
      // t = H D, then Y = t H^T.
      for (int i = 0; i < n; ++i)
        for (int x = 0; x < n; ++x) {
          t[i][x] = 0;
          for (int k = 0; k < n; ++k) t[i][x] += hadamard(n, i, k) * d[k][x];
        }
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          int64_t y = 0;
          for (int k = 0; k < n; ++k) y += t[i][k] * hadamard(n, j, k);
          total += std::llabs(y);
        }
    }
  return total;
}

int64_t ssd(const Plane& src, const Plane& ref, int w, int h, int code) {
  int64_t s = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int64_t d = predict(ref, code, x, y) - src.at(x, y);
      s += d * d;
    }
  return s;
}

int64_t ssd2(const Plane& src, const Plane& ref1, int code1, const Plane& ref2, int code2, int w, int h) {
  int64_t s = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each prediction has already been rounded on its own, so this average rounds a second time;
      // merging all the samples into one sum could give another result.
      const int64_t p = (predict(ref1, code1, x, y) + predict(ref2, code2, x, y) + 1) / 2;
      s += (p - src.at(x, y)) * (p - src.at(x, y));
    }
  return s;
}

// For sum 640 and sumOfSquares 8000, a is 10 squared, b is 125 and the result is 25.
int32_t floatVariance(int64_t sum, int64_t sumOfSquares) {
  // Each step is stored to a volatile float, so that it is rounded to single
  // precision on its own (no contraction, no wider intermediate).
  volatile float a = static_cast<float>(sum);
  a = a / 64.0f;
  a = a * a;
  volatile float b = static_cast<float>(sumOfSquares);
  b = b / 64.0f;
  const float v = b - a;
  return static_cast<int32_t>(v);
}

void sums8x8(const Plane& src, int64_t& sum, int64_t& sumOfSquares) {
  sum = sumOfSquares = 0;
  for (int x = 0; x < 8; ++x) {
    int64_t column = 0;
    for (int y = 0; y < 8; ++y) {
      const int64_t v = src.at(x, y);
      column += v;
      // Saturating after every addition makes the row order matter: 30000, 10000, -10000 ends at
      // 22767, not 30000. The column totals are then added without a limit.
      if (src.bytes == 2) column = std::clamp<int64_t>(column, -32768, 32767);
      sumOfSquares += v * v;
    }
    sum += column;
  }
}

// The caller's srcSum must cover the same 8x8 block, as only the prediction is summed here. The
// mean is the residual sum over 8, not 64, so its square is already the squared sum over 64 that
// the variance subtracts. With every residual 1, the sum is 64, mean is 8, d2 is 64 and var is 0.
void residualStats(const Plane& src, const Plane& ref, int code, int bx, int by, int64_t srcSum, int64_t& mean,
                   int64_t& var) {
  int64_t d2 = 0, p = 0;
  for (int y = by; y < by + 8; ++y)
    for (int x = bx; x < bx + 8; ++x) {
      const int64_t pr = predict(ref, code, x, y);
      d2 += (src.at(x, y) - pr) * (src.at(x, y) - pr);
      p += pr;
    }
  const int64_t diff = srcSum - p;
  mean = diff / 8;  // C++ division truncates toward zero
  var = d2 > mean * mean ? (d2 - mean * mean) / 64 : 0;
}

int64_t meanAbsDev(const Plane& src, int n) {
  int64_t s = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) s += src.at(x, y);
  // For n = 8 and a sum of 96, the exact mean 1.5 becomes (192 + 64) / 128 = 2.
  const int64_t m = (2 * s + n * n) / (2 * n * n);  // S / n^2 rounded, halves up
  int64_t d = 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) d += std::llabs(src.at(x, y) - m);
  return d;
}

void frameField(const Plane& src, int64_t& frame, int64_t& field) {
  auto diff = [&](int x, int y0, int y1) -> int64_t {
    const int64_t d = src.at(x, y0) - src.at(x, y1);
    if (src.bytes == 1) return std::llabs(d);
    // The remainder takes the sign of d, so 65536 is added before reducing again: d = -65535 gives
    // m = 1 and a distance of 1.
    const int64_t m = ((d % 65536) + 65536) % 65536;
    return std::min(m, 65536 - m);
  };
  frame = field = 0;
  for (int x = 0; x < 16; ++x) {
    // Skipping the pair of rows 7 and 8 leaves 14 differences per column, as many as the field sum
    // takes.
    for (int y = 0; y < 15; ++y)
      if (y != 7) frame += diff(x, y, y + 1);
    for (int y = 0; y < 14; ++y) field += diff(x, y, y + 2);
  }
}

// The last row and column serve only as neighbours, so the count is at most 225. A pixel counts
// once even if both differences exceed the threshold, and a difference equal to it does not count.
int edgeCount(const Plane& src, int64_t threshold) {
  int count = 0;
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x)
      if (std::llabs(src.at(x, y) - src.at(x + 1, y)) > threshold ||
          std::llabs(src.at(x, y) - src.at(x, y + 1)) > threshold)
        ++count;
  return count;
}

}  // namespace qxvtest::metricsref
