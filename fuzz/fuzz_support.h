// Shared helpers of the fuzz targets: reading the fuzz input (bytes, bits,
// prefix codes grown from its bits), streams held in heap blocks of exactly
// the words they need, so that the address sanitizer reports any read past
// them, and a bit-level model of the word stream and of the decode-table
// walk that the targets check the library against.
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
// Harness code that models or checks the library stays out of the coverage
// feedback, and out of its cost: only the library's own code steers.
#define QXVFUZZ_UNTRACED __attribute__((no_sanitize("coverage")))

#define QXVFUZZ_CHECK(cond) \
  do {                      \
    if (!(cond)) ::qxvfuzz::fail(#cond); \
  } while (0)

class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), n_(size) {}
  // The next byte (0 once the input is used up); drops what is left of a
  // byte that bit() started.
  uint8_t byte() {
    bitsLeft_ = 0;
    return n_ ? (--n_, *p_++) : 0;
  }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
    return v;
  }
  // The next bit, most significant first within each byte (0 once used up).
  int bit() {
    if (bitsLeft_ == 0) {
      if (!n_) return 0;
      current_ = *p_++;
      --n_;
      bitsLeft_ = 8;
    }
    --bitsLeft_;
    return (current_ >> bitsLeft_) & 1;
  }
  // The rest as stream words (four bytes a word, first byte in bits 31..24).
  QXVFUZZ_UNTRACED std::vector<uint32_t> restAsWords() {
    bitsLeft_ = 0;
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
  uint8_t current_ = 0;
  int bitsLeft_ = 0;
};

// A code of a prefix code: `length` bits, right-aligned in `bits`.
struct TreeCode {
  uint32_t bits;
  int length;
};

// A prefix code whose shape comes straight from the input: the tree is
// walked depth first, and at each node one input bit says split (1) or leaf
// (0); the root always splits. `keep(code)` is asked for each leaf, in order,
// and returns false to leave it without a code (its slots stay empty).
// Codes have at most `maxLength` bits; at most `maxLeaves` leaves.
template <class Keep>
std::vector<TreeCode> growCode(Input& in, int maxLength, int maxLeaves, Keep keep) {
  std::vector<TreeCode> codes;
  TreeCode stack[64];
  int depth = 0, leaves = 0;
  stack[depth++] = {0, 0};
  while (depth > 0) {
    const TreeCode node = stack[--depth];
    const bool split = node.length == 0 ||
                       (node.length < maxLength && leaves + depth + 2 <= maxLeaves && depth + 2 <= 64 && in.bit());
    if (split) {
      stack[depth++] = {(node.bits << 1) | 1u, node.length + 1};
      stack[depth++] = {node.bits << 1, node.length + 1};
    } else {
      ++leaves;
      if (keep(node)) codes.push_back(node);
    }
  }
  return codes;
}

// Lookup widths from the input: 1..maxLevels levels of 1..maxWidth bits.
inline std::vector<int> widthsFrom(Input& in, int maxLevels, int maxWidth) {
  const int levels = 1 + in.byte() % maxLevels;
  std::vector<int> w;
  for (int k = 0; k < levels; ++k) w.push_back(1 + in.byte() % maxWidth);
  return w;
}

// A code list for the table builders: the widths, then the codes grouped by
// length; record(i, list) appends what follows the code of codes[i] (its
// value, or its run and level).
template <class Record>
std::vector<int32_t> codeListOf(const std::vector<int>& widths, const std::vector<TreeCode>& codes, Record record) {
  std::vector<int32_t> list{0, static_cast<int32_t>(widths.size())};
  list.insert(list.end(), widths.begin(), widths.end());
  int longest = 0;
  for (const auto& c : codes) longest = c.length > longest ? c.length : longest;
  for (int l = 1; l <= longest; ++l) {
    const size_t countAt = list.size();
    list.push_back(0);
    for (size_t i = 0; i < codes.size(); ++i)
      if (codes[i].length == l) {
        list.push_back(static_cast<int32_t>(codes[i].bits));
        record(i, list);
        ++list[countAt];
      }
  }
  list.push_back(-1);
  return list;
}

// A heap block of exactly `n` words.
struct ExactWords {
  explicit ExactWords(size_t n) : n(n), p(new uint32_t[n]) {}
  QXVFUZZ_UNTRACED ExactWords(const std::vector<uint32_t>& src, size_t from, size_t n) : ExactWords(n) {
    for (size_t i = 0; i < n; ++i) p[i] = from + i < src.size() ? src[from + i] : 0u;
  }
  size_t n;
  std::unique_ptr<uint32_t[]> p;
};

// Absolute bit position of a cursor in a stream starting at `base`.
inline int64_t bitPos(const uint32_t* base, const uint32_t* word, int32_t bit) {
  return static_cast<int64_t>(word - base) * 32 + (31 - bit);
}

// Words a re-run from word `from` needs when the decoder's last read starts
// at bit position `lastRead`: through the word after the one holding it.
inline size_t wordsThrough(int64_t lastRead, size_t from) {
  return static_cast<size_t>(lastRead / 32) + 2 - from;
}

// The stream as bits, read one at a time (zeros past the words).
struct StreamModel {
  const std::vector<uint32_t>& w;
  QXVFUZZ_UNTRACED int bit(int64_t pos) const {
    const size_t i = static_cast<size_t>(pos / 32);
    return i < w.size() ? static_cast<int>((w[i] >> (31 - pos % 32)) & 1u) : 0;
  }
  QXVFUZZ_UNTRACED uint32_t bits(int64_t pos, int n) const {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 1) | static_cast<uint32_t>(bit(pos + i));
    return v;
  }
};

// A decode-table walk from `pos`: each level takes its width in bits;
// links (bit 7 set) lead to the sub-table whose header index is entry >> 8.
struct WalkModel {
  uint32_t entry;    // the leaf reached
  int64_t lastRead;  // where the last lookup started
  int64_t end;       // after the last lookup, before any give-back
  int32_t payload() const { return static_cast<int32_t>(entry) >> 8; }
  bool empty() const { return payload() == 0xF0F1; }
  int64_t codeEnd() const { return end - static_cast<int64_t>(entry & 0xFFu); }
};
QXVFUZZ_UNTRACED inline WalkModel walkModel(const uint32_t* table, const StreamModel& s, int64_t pos) {
  int64_t t = 0;
  for (;;) {
    const int w = static_cast<int>(table[t]);
    const uint32_t e = table[t + 1 + s.bits(pos, w)];
    const int64_t start = pos;
    pos += w;
    if (!(e & 0x80u)) return {e, start, pos};
    t = static_cast<int32_t>(e) >> 8;
  }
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
