// Helpers of the stream tests of the MPEG-style decoders: the figures of a
// decoded plane against the reference one, and damaged copies of a stream.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace qxvconf::common {

// PSNR (99 dB for equal planes) and the largest absolute difference of two
// 8-bit planes of one size.
struct PlaneFigures {
  double psnr = 99.0;
  int maxDiff = 0;
};
inline PlaneFigures comparePlanes(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  PlaneFigures f;
  double se = 0;
  for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
    const int d = static_cast<int>(a[k]) - static_cast<int>(b[k]);
    se += d * d;
    f.maxDiff = std::max(f.maxDiff, std::abs(d));
  }
  const double mse = a.empty() ? 0 : se / static_cast<double>(a.size());
  if (mse > 0) f.psnr = 10 * std::log10(255.0 * 255.0 / mse);
  return f;
}

// Damaged copy number `trial` of a non-empty stream: every fourth cut at a
// random length, the others with 1 to 5 random bits flipped. `seed` carries
// the generator from trial to trial.
inline std::vector<uint8_t> damagedCopy(const std::vector<uint8_t>& data, int trial, uint32_t& seed) {
  const auto next = [&]() { return seed = seed * 1664525u + 1013904223u; };
  std::vector<uint8_t> d = data;
  if (trial % 4 == 3) {
    d.resize(next() % d.size());
  } else {
    for (int k = 0; k < 1 + trial % 5; ++k) d[next() % d.size()] ^= static_cast<uint8_t>(1u << (next() % 8));
  }
  return d;
}

}  // namespace qxvconf::common
