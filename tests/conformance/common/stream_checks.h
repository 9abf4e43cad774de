// What the stream tests of the MPEG-style decoders share: the reference
// decoder's per-frame MD5s, decoding a whole stream, the measured leg's
// figures against the exact leg (printed per picture and plane, with a
// floor), and damaged copies of a stream (flipped bits, cuts) run through a
// decoder until it stops.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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

// The bytes of a file (empty when it cannot be read).
inline std::vector<uint8_t> readBytes(const std::string& path) {
  std::vector<uint8_t> data;
  readFile(path, data);
  return data;
}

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

// Every picture of the stream file at `path` through a Decoder made with
// `options`; stops at the first error (in *err) and copies the decoder's
// statistics to *stats (if given).
template <typename Decoder, typename Options, typename Stats>
std::vector<Frame> decodeFile(const std::string& path, const Options& options, Stats* stats, Error* err) {
  Decoder dec(options);
  if (!dec.openFile(path)) {
    *err = Error::corrupt("cannot read " + path);
    return {};
  }
  std::vector<Frame> out = decodeAll(dec, err);
  if (stats) *stats = dec.stats();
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

// Runs `trials` damaged copies of `data` through a fresh Decoder each, up
// to `limit` pictures; every error must name its cause. Returns how many
// ended in an error.
template <typename Decoder>
int damagedErrors(const std::vector<uint8_t>& data, int trials, uint32_t seed = 12345, int limit = 64) {
  int errors = 0;
  for (const std::vector<uint8_t>& d : damagedCopies(data, seed, trials)) {
    Decoder dec;
    dec.open(d);
    Error e;
    decodeAll(dec, &e, limit);
    if (e) {
      EXPECT_FALSE(e.what.empty());
      ++errors;
    }
  }
  return errors;
}

}  // namespace qxvconf::common
