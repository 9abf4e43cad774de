// Shared helpers of the fuzz targets: reading the fuzz input, and streams
// held in heap blocks of exactly the words they need, so that the address
// sanitizer reports any read past them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace qxvfuzz {

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::fflush(stderr);
  std::abort();
}
#define QXVFUZZ_CHECK(cond) \
  do {                      \
    if (!(cond)) ::qxvfuzz::fail(#cond); \
  } while (0)

class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), n_(size) {}
  uint8_t byte() { return n_ ? (--n_, *p_++) : 0; }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
    return v;
  }
  // The rest as stream words (four bytes a word, first byte in bits 31..24).
  std::vector<uint32_t> restAsWords() {
    std::vector<uint32_t> w((n_ + 3) / 4, 0u);
    for (size_t i = 0; i < n_; ++i) w[i / 4] |= static_cast<uint32_t>(p_[i]) << (24 - 8 * (i % 4));
    p_ += n_;
    n_ = 0;
    return w;
  }
  size_t left() const { return n_; }

 private:
  const uint8_t* p_;
  size_t n_;
};

// A heap block of exactly `n` words.
struct ExactWords {
  explicit ExactWords(size_t n) : n(n), p(new uint32_t[n]) {}
  ExactWords(const std::vector<uint32_t>& src, size_t from, size_t n) : ExactWords(n) {
    for (size_t i = 0; i < n; ++i) p[i] = from + i < src.size() ? src[from + i] : 0u;
  }
  size_t n;
  std::unique_ptr<uint32_t[]> p;
};

// Absolute bit position of a cursor in a stream starting at `base`.
inline int64_t bitPos(const uint32_t* base, const uint32_t* word, int32_t bit) {
  return static_cast<int64_t>(word - base) * 32 + (31 - bit);
}

// Small deterministic generator for values derived from a fuzz seed.
struct Mix {
  uint64_t s;
  uint32_t next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(s >> 33);
  }
};

}  // namespace qxvfuzz
