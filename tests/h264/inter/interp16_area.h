// Test support of the 16-bit interpolation tests: guarded planes of 16-bit
// samples, comparisons with the standard and with the 8-bit entries, and
// the check-order table of the entries on qxvInterpParams16.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qxvmd.h"
#include "support/compare.h"
#include "support/guarded.h"
#include "support/rng.h"

namespace interp16test {

using Plane16 = qxvtest::GuardedPlane<uint16_t>;

// The step of a plane in samples.
inline int steps(const Plane16& p) { return p.step() / 2; }

inline std::string posName(int w, int h, int dx, int dy) {
  return std::to_string(w) + "x" + std::to_string(h) + " dx " + std::to_string(dx) + " dy " + std::to_string(dy);
}

// Whether `out` holds `want` (raster order) and nothing around it changed.
inline ::testing::AssertionResult holds(const Plane16& out, const std::vector<uint16_t>& want,
                                        const std::string& what) {
  if (auto r = qxvtest::SamePlane(want.data(), 2 * out.width(), out.origin(), out.step(), out.width(), out.height(),
                                  what);
      !r)
    return r;
  if (auto r = out.intact(); !r) return ::testing::AssertionFailure() << what << ": " << r.message();
  return ::testing::AssertionSuccess();
}

// 8-bit samples in 16-bit words.
inline void widen(const qxvtest::GuardedPlane<uint8_t>& in, const Plane16& out) {
  out.forEach([&](int x, int y, uint16_t& v) { v = in.at(x, y); });
}

inline ::testing::AssertionResult same8(const qxvtest::GuardedPlane<uint8_t>& want, const Plane16& got,
                                        const std::string& what) {
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      if (got.at(x, y) != want.at(x, y))
        return ::testing::AssertionFailure() << what << ": first difference at (x " << x << ", y " << y
                                             << "): 8-bit " << int{want.at(x, y)} << ", 16-bit " << got.at(x, y);
  return ::testing::AssertionSuccess();
}

// One row of a check-order table of the entries on qxvInterpParams16.
struct ParamsCase {
  const char* what;
  bool nullParams, nullSrc, nullDst;
  int srcStep, dstStep, dx, dy, w, h;
  qxvStatus want;
};

using ParamsEntry = qxvStatus (*)(const qxvInterpParams16*);

// Runs every case through every entry on a 40 x 40 source (block at (8, 8))
// and a fresh 16 x 16 destination; a refusal must leave it untouched.
template <size_t N, size_t M>
void expectStatuses(const ParamsCase (&cases)[N], const ParamsEntry (&entries)[M], qxvtest::Rng& rng) {
  Plane16 src(40, 40, 80), dst(16, 16, 32);
  src.fillRandom(rng, 0, 1023);
  for (const ParamsEntry entry : entries)
    for (const ParamsCase& c : cases) {
      dst.fillRandom(rng, 0, 65535);
      const std::vector<uint16_t> before = dst.snapshot();
      const qxvInterpParams16 p{c.nullSrc ? nullptr : src.row(8) + 8, c.srcStep, c.nullDst ? nullptr : dst.origin(),
                                c.dstStep, c.dx, c.dy, {c.w, c.h}, 10};
      EXPECT_EQ(entry(c.nullParams ? nullptr : &p), c.want) << c.what;
      if (c.want != qxvStatusOk) {
        EXPECT_EQ(dst.snapshot(), before) << c.what << ": written on refusal";
      }
    }
}

}  // namespace interp16test
