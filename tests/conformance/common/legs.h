// What the stream tests of the MPEG-style decoders share: decoding a whole
// stream, the measured leg's figures against the exact leg (printed per
// picture and plane, with a floor), and damaged copies of a stream.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "conformance/h264/error.h"
#include "conformance/h264/frame.h"

namespace qxvconf::common {

// Up to `limit` pictures of the open decoder `dec` (any decoder with
// nextPicture(Frame&)); the error that ended it, if any, in `err`.
template <typename D>
std::vector<Frame> decodeAll(D& dec, Error* err, int limit = 64) {
  std::vector<Frame> out;
  for (int n = 0; n < limit; ++n) {
    Frame f;
    const Error e = dec.nextPicture(f);
    if (e.kind == ErrorKind::EndOfStream) break;
    if (e) {
      *err = e;
      break;
    }
    out.push_back(std::move(f));
  }
  return out;
}

// PSNR and largest difference of every plane of every picture of `measured`
// against `exact` on stderr; each plane above `floorDb`.
inline void expectMeasuredLegClose(const char* name, const std::vector<Frame>& exact,
                                   const std::vector<Frame>& measured, double floorDb) {
  ASSERT_EQ(exact.size(), measured.size());
  for (size_t i = 0; i < exact.size(); ++i) {
    for (int p = 0; p < 3; ++p) {
      ASSERT_EQ(exact[i].planes[static_cast<size_t>(p)].size(), measured[i].planes[static_cast<size_t>(p)].size());
      const PlaneFigures fig = planeFigures(exact[i], measured[i], p);
      std::fprintf(stderr, "%s picture %zu plane %d: PSNR %.2f dB, max difference %d\n", name, i, p, fig.psnr,
                   fig.maxDiff);
      EXPECT_GT(fig.psnr, floorDb) << name << " picture " << i << " plane " << p;
    }
  }
}

// `trials` damaged copies of `data` from `seed`: every fourth cut at a
// random length, the others with 1 to 5 random bits flipped.
inline std::vector<std::vector<uint8_t>> damagedCopies(const std::vector<uint8_t>& data, uint32_t seed, int trials) {
  const auto next = [&]() { return seed = seed * 1664525u + 1013904223u; };
  std::vector<std::vector<uint8_t>> out;
  for (int trial = 0; trial < trials && !data.empty(); ++trial) {
    std::vector<uint8_t> d = data;
    if (trial % 4 == 3) {
      d.resize(next() % d.size());
    } else {
      for (int k = 0; k < 1 + trial % 5; ++k) d[next() % d.size()] ^= static_cast<uint8_t>(1u << (next() % 8));
    }
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace qxvconf::common
