// Shared pieces of the High-depth reconstruction tests: 16-bit planes, the
// record, and coded blocks drawn so that the standard's exact
// reconstruction stays inside 32 bits (where the library's wrapping
// arithmetic is exact), with residuals well beyond the sample range.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "mb_fixture.h"
#include "qxvmd.h"

namespace recontest {

using HighPlane = MbPlaneOf<uint16_t>;
using HighStream = CoeffStreamOf<int32_t>;

inline int64_t maxSample(int bitDepth) { return (int64_t{1} << bitDepth) - 1; }
inline int highMaxQp(int base, int bitDepth) { return base + 6 * (bitDepth - 8); }

// A record over the plane and the stream (its cursor), with level scales.
inline qxvH264HighReconstructParams highRecord(HighPlane& p, HighStream& s, const std::vector<int16_t>& scales,
                                               uint32_t cbp, int qp, bool bypass, int bitDepth) {
  return {&s.cursor, p.mb(), p.step(), cbp, qp, scales.data(), bypass ? 1u : 0u, static_cast<uint32_t>(bitDepth)};
}

// Level scales for qp % 6 with random or flat weights, as 16-bit values.
inline std::vector<int16_t> highScales(Rng& rng, int qp, int n, std::vector<int64_t>& ls) {
  std::vector<int> w(static_cast<size_t>(n));
  const bool flat = rng.coin();
  for (int& v : w) v = flat ? 16 : static_cast<int>(rng.range(1, 255));
  ls.assign(static_cast<size_t>(n), 0);
  if (n == 16)
    ref::levelScales4x4(qp, w.data(), ls.data());
  else
    ref::levelScales8x8(qp, w.data(), ls.data());
  return std::vector<int16_t>(ls.begin(), ls.end());
}

// One coded 4x4 block (16 values) and its residual r: under the bypass the
// values themselves (up to +-(2^bitDepth + 50)); otherwise 8.5.12 levels
// whose every intermediate stays within +-2^26, with the already scaled *dc
// in position 0 when given (the stream then holds a value there that must
// not be read).
inline std::vector<int32_t> highBlock4x4(Rng& rng, bool lossless, int qp, const int64_t* ls, const int64_t* dc,
                                         int bitDepth, int64_t* r) {
  std::vector<int32_t> b(16);
  if (lossless) {
    const int64_t m = maxSample(bitDepth) + 50;
    for (int i = 0; i < 16; ++i) r[i] = b[static_cast<size_t>(i)] = static_cast<int32_t>(rng.range(-m, m));
    if (dc) {
      r[0] = *dc;
      b[0] = static_cast<int32_t>(rng.range(-5000, 5000));
    }
    return b;
  }
  const ref::Levels4x4 l = ref::drawLevels4x4(rng, qp, ls, dc != nullptr, -(1 << 26), 1 << 26, 1 << 20);
  for (int i = 0; i < 16; ++i) b[static_cast<size_t>(i)] = static_cast<int32_t>(l.c[i]);
  int64_t lv[16];
  for (int i = 0; i < 16; ++i) lv[i] = l.c[i];
  if (dc) {
    lv[0] = 0;
    b[0] = static_cast<int32_t>(rng.range(-5000, 5000));
  }
  ref::residual4x4(lv, qp, ls, dc, r);
  return b;
}

// One coded 8x8 block (64 values) and its 8.5.13 residual r (bypass: the
// values), dequantised magnitudes up to 2^20; a quarter of the blocks carry
// a DC level only.
inline std::vector<int32_t> highBlock8x8(Rng& rng, bool lossless, int qp, const int64_t* ls, int bitDepth,
                                         int64_t* r) {
  int64_t lv[64];
  if (lossless) {
    const int64_t m = maxSample(bitDepth) + 50;
    for (int k = 0; k < 64; ++k) r[k] = lv[k] = rng.range(-m, m);
    return std::vector<int32_t>(lv, lv + 64);
  }
  int64_t unit = 1;
  for (int k = 0; k < 64; ++k) unit = std::max(unit, ref::dequant8x8(1, static_cast<int>(ls[k]), qp));
  const int64_t limit = std::max<int64_t>(1, ((int64_t{1} << 20) / unit) >> rng.range(0, 10));
  const bool dcOnly = rng.range(0, 3) == 0;
  const int density = static_cast<int>(rng.range(1, 16));
  for (int k = 0; k < 64; ++k)
    lv[k] = (!dcOnly || k == 0) && rng.range(0, 15) < density ? rng.range(-limit, limit) : 0;
  ref::residual8x8(lv, qp, ls, r);
  return std::vector<int32_t>(lv, lv + 64);
}

inline void append(std::vector<int32_t>& to, const std::vector<int32_t>& v) { to.insert(to.end(), v.begin(), v.end()); }

}  // namespace recontest
