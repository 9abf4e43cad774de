// Bit reading for the test-side decoders of the MPEG-style streams (MPEG-1/2,
// MPEG-4 part 2, H.263, H.261): a reader on the library's word read cursor
// (bit 31 of each native 32-bit word is the first stream bit), so the
// library's block decoders read the same cursor as the fixed-length reads
// here, with zero words after the payload for their look-ahead; and prefix
// codes given as bit strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qxvmd.h"
#include "support/mpeg12_codes.h"

namespace qxvconf::common {

// The reader. Reads past the payload return zero bits; overrun() tells.
class Bits {
 public:
  explicit Bits(const std::vector<uint8_t>& bytes) : size_(bytes.size() * 8) {
    words_.assign((bytes.size() + 3) / 4 + 4, 0);
    for (size_t i = 0; i < bytes.size(); ++i) words_[i / 4] |= uint32_t{bytes[i]} << (24 - 8 * (i % 4));
    p_ = words_.data();
  }
  uint32_t u(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      v = (v << 1) | ((*p_ >> bit_) & 1u);
      if (--bit_ < 0) {
        bit_ = 31;
        ++p_;
        if (p_ >= words_.data() + words_.size() - 1) p_ = words_.data() + words_.size() - 2;
      }
    }
    return v;
  }
  uint32_t peek(int n) {
    qxv32u* p = p_;
    qxv32s b = bit_;
    const uint32_t v = u(n);
    p_ = p;
    bit_ = b;
    return v;
  }
  size_t pos() const { return static_cast<size_t>(p_ - words_.data()) * 32 + static_cast<size_t>(31 - bit_); }
  bool overrun() const { return pos() > size_; }
  size_t size() const { return size_; }
  qxv32u** words() { return &p_; }
  qxv32s* bit() { return &bit_; }

 private:
  std::vector<qxv32u> words_;
  qxv32u* p_ = nullptr;
  qxv32s bit_ = 31;
  size_t size_ = 0;
};

// A prefix code given as bit strings.
struct Code {
  const char* bits;
  int value;
};
// Reads one code of `table` (n entries) with `b` (a reader with peek(n)
// and u(n), such as Bits); false when none matches.
template <typename Reader>
inline bool readCode(Reader& b, const Code* table, size_t n, int& value) {
  for (int len = 1; len <= 11; ++len) {
    const uint32_t v = b.peek(len);
    for (size_t i = 0; i < n; ++i)
      if (std::strlen(table[i].bits) == static_cast<size_t>(len) &&
          qxvtest::mpeg12::bitsValue(table[i].bits) == v) {
        b.u(len);
        value = table[i].value;
        return true;
      }
  }
  return false;
}

}  // namespace qxvconf::common
