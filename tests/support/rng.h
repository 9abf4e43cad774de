// Seeded random inputs for tests.
//
// Every test that draws random data takes its seed from testSeed(): by
// default a hash of the test's full name (stable from run to run), or the
// value of QXVMD_SEED (a number, or "time" for a fresh seed each run). The
// seed is printed with every failure through QXV_SEEDED_RNG's trace.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

namespace qxvtest {

uint64_t testSeed();

class Rng {
 public:
  explicit Rng(uint64_t seed);

  uint64_t seed() const { return seed_; }
  std::string describe() const;

  uint64_t next();
  uint32_t u32() { return static_cast<uint32_t>(next() >> 32); }
  // Uniform integer in [lo, hi], both inclusive.
  int64_t range(int64_t lo, int64_t hi);
  bool coin() { return (next() >> 63) != 0; }

  template <class T>
  T value(T lo, T hi) {
    return static_cast<T>(range(static_cast<int64_t>(lo), static_cast<int64_t>(hi)));
  }
  template <class T>
  void fill(T* p, size_t n, T lo, T hi) {
    for (size_t i = 0; i < n; ++i) p[i] = value<T>(lo, hi);
  }
  // Random extremes: each element lo or hi, to hunt for overflow of
  // intermediate sums.
  template <class T>
  void fillExtremes(T* p, size_t n, T lo, T hi) {
    for (size_t i = 0; i < n; ++i) p[i] = coin() ? hi : lo;
  }

 private:
  uint64_t seed_;
  uint64_t s_[4];
};

}  // namespace qxvtest

#define QXV_SEEDED_RNG(name)                 \
  ::qxvtest::Rng name(::qxvtest::testSeed()); \
  SCOPED_TRACE(name.describe())
