// The checks that the stream tests of the MPEG-style decoders share: the
// reference decoder's per-frame MD5s, the figures of the measured leg
// (PSNR and largest difference of one plane), and damaged copies of a
// stream (flipped bits, cuts) run through a decoder until it stops.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "conformance/h264/error.h"
#include "conformance/h264/frame.h"

namespace qxvconf::common {

// The MD5 column of a framemd5 file; false when it holds none.
inline bool readFrameMd5s(const std::string& path, std::vector<std::string>& out) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f) return false;
  char line[512];
  while (std::fgets(line, sizeof line, f)) {
    std::string s(line);
    if (s.empty() || s[0] == '#') continue;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    out.push_back(s.substr(s.find_last_of(' ') + 1));
  }
  std::fclose(f);
  return !out.empty();
}

inline std::vector<uint8_t> readBytes(const std::string& path) {
  std::vector<uint8_t> data;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return data;
  int c;
  while ((c = std::fgetc(f)) != EOF) data.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return data;
}

// Every picture of the stream file at `path` through a Decoder made with
// `options`; stops at the first error (in *err) and copies the decoder's
// statistics to *stats (if given).
template <typename Decoder, typename Options, typename Stats>
std::vector<Frame> decodeFile(const std::string& path, const Options& options, Stats* stats, Error* err) {
  Decoder dec(options);
  std::vector<Frame> out;
  if (!dec.openFile(path)) {
    *err = Error::corrupt("cannot read " + path);
    return out;
  }
  for (;;) {
    Frame f;
    const Error e = dec.nextPicture(f);
    if (e.kind == ErrorKind::EndOfStream) break;
    if (e) {
      *err = e;
      break;
    }
    out.push_back(std::move(f));
  }
  if (stats) *stats = dec.stats();
  return out;
}

// PSNR (99 for equal planes) and the largest absolute difference.
struct PlaneFigures {
  double psnr = 99.0;
  int maxDiff = 0;
};
inline PlaneFigures compare(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  PlaneFigures r;
  double se = 0;
  for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
    const int d = static_cast<int>(a[k]) - static_cast<int>(b[k]);
    se += d * d;
    r.maxDiff = std::max(r.maxDiff, std::abs(d));
  }
  const double mse = a.empty() ? 0 : se / static_cast<double>(a.size());
  if (mse != 0) r.psnr = 10 * std::log10(255.0 * 255.0 / mse);
  return r;
}

// Compares two decodes picture by picture, prints the figures of every
// plane to stderr and expects each PSNR above `floorDb`.
inline void expectClose(const char* name, const std::vector<Frame>& exact, const std::vector<Frame>& measured,
                        double floorDb) {
  ASSERT_EQ(exact.size(), measured.size());
  for (size_t i = 0; i < exact.size(); ++i)
    for (int p = 0; p < 3; ++p) {
      const auto& a = exact[i].planes[static_cast<size_t>(p)];
      const auto& b = measured[i].planes[static_cast<size_t>(p)];
      ASSERT_EQ(a.size(), b.size());
      const PlaneFigures f = compare(a, b);
      std::fprintf(stderr, "%s picture %zu plane %d: PSNR %.2f dB, max difference %d\n", name, i, p, f.psnr,
                   f.maxDiff);
      EXPECT_GT(f.psnr, floorDb) << name << " picture " << i << " plane " << p;
    }
}

// Runs `trials` damaged copies of `data` (every fourth one cut, the others
// with 1 to 5 flipped bits) through a fresh Decoder each, up to 64
// pictures; every error must name its cause. Returns how many ended in an
// error.
template <typename Decoder>
int damagedErrors(const std::vector<uint8_t>& data, int trials) {
  uint32_t seed = 12345;
  const auto next = [&]() { return seed = seed * 1664525u + 1013904223u; };
  int errors = 0;
  for (int trial = 0; trial < trials && !data.empty(); ++trial) {
    std::vector<uint8_t> d = data;
    if (trial % 4 == 3) {
      d.resize(next() % d.size());
    } else {
      for (int k = 0; k < 1 + trial % 5; ++k) d[next() % d.size()] ^= static_cast<uint8_t>(1u << (next() % 8));
    }
    Decoder dec;
    dec.open(d);
    for (int n = 0; n < 64; ++n) {
      Frame fr;
      const Error e = dec.nextPicture(fr);
      if (e.kind == ErrorKind::EndOfStream) break;
      if (e) {
        EXPECT_FALSE(e.what.empty());
        ++errors;
        break;
      }
    }
  }
  return errors;
}

}  // namespace qxvconf::common
