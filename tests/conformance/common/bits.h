// Bit reading for the test-side decoders of the MPEG-style streams (MPEG-1/2,
// MPEG-4 part 2, H.263, H.261): a reader on the library's word read cursor
// (bit 31 of each native 32-bit word is the first stream bit), so the
// library's block decoders read the same cursor as the fixed-length reads
// here, with zero words after the payload for their look-ahead; and prefix
// codes given as bit strings.
#pragma once

#include <algorithm>
#include <array>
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

// A reader on the library's byte cursor (bit 7 of each byte first, the bit
// position counting the used bits of the current byte), with zero bytes
// after the payload for the decoders' read-ahead; the cursor never moves
// into the last 4 of them. Reads past the payload return zero bits;
// overrun() tells, and a cursor past the payload must not be handed to the
// library.
class ByteBits {
 public:
  static constexpr size_t kPad = 64;
  ByteBits() : bytes_(kPad, 0) { p_ = bytes_.data(); }
  ByteBits(const uint8_t* data, size_t n) { assign(data, n); }
  explicit ByteBits(const std::vector<uint8_t>& bytes) { assign(bytes.data(), bytes.size()); }
  void assign(const uint8_t* data, size_t n) {
    bytes_.resize(n + kPad);
    if (n) std::memcpy(bytes_.data(), data, n);
    std::fill(bytes_.begin() + static_cast<std::ptrdiff_t>(n), bytes_.end(), qxv8u{0});
    size_ = n * 8;
    p_ = bytes_.data();
    bit_ = 0;
  }
  uint32_t u(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      const size_t at = static_cast<size_t>(p_ - bytes_.data());
      v = (v << 1) | ((bytes_[at] >> (7 - bit_)) & 1u);
      if (++bit_ == 8) {
        bit_ = 0;
        if (at + 1 < bytes_.size() - 4) ++p_;
      }
    }
    return v;
  }
  uint32_t peek(int n) {
    qxv8u* p = p_;
    const qxv32s b = bit_;
    const uint32_t v = u(n);
    p_ = p;
    bit_ = b;
    return v;
  }
  size_t pos() const { return static_cast<size_t>(p_ - bytes_.data()) * 8 + static_cast<size_t>(bit_); }
  // To a bit position, at most the payload's end.
  void seek(size_t bitPos) {
    bitPos = std::min(bitPos, size_);
    p_ = bytes_.data() + bitPos / 8;
    bit_ = static_cast<qxv32s>(bitPos % 8);
  }
  bool overrun() const { return pos() > size_; }
  bool atEnd() const { return pos() >= size_; }
  size_t size() const { return size_; }
  // Bits to the next byte boundary (8 at a boundary).
  int toByte() const { return 8 - bit_; }
  // False when a library decoder has left the cursor outside the buffer's
  // readable part (a damaged stream is checked before the next read).
  bool cursorSane() const {
    return p_ >= bytes_.data() && p_ <= bytes_.data() + bytes_.size() - 4 && bit_ >= 0 && bit_ < 8;
  }
  qxv8u** cursor() { return &p_; }
  qxv32s* bitPos() { return &bit_; }

 private:
  std::vector<qxv8u> bytes_;
  qxv8u* p_ = nullptr;
  qxv32s bit_ = 0;
  size_t size_ = 0;
};

// A start-code unit (00 00 01 code): the code byte and the bytes up to the
// next start code.
struct Unit {
  uint8_t code = 0;
  std::vector<uint8_t> payload;
};
inline std::vector<Unit> splitUnits(const std::vector<uint8_t>& d) {
  std::vector<Unit> out;
  const auto findCode = [&](size_t from) {
    for (size_t k = from; k + 3 < d.size(); ++k)
      if (d[k] == 0 && d[k + 1] == 0 && d[k + 2] == 1) return k;
    return d.size();
  };
  size_t i = findCode(0);
  while (i < d.size()) {
    const size_t next = findCode(i + 4);
    Unit u;
    u.code = d[i + 3];
    u.payload.assign(d.begin() + static_cast<long>(i + 4), d.begin() + static_cast<long>(next));
    out.push_back(std::move(u));
    i = next;
  }
  return out;
}

// The zigzag scan: the raster index of each scan position.
inline constexpr std::array<uint8_t, 64> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// A prefix code given as bit strings.
struct Code {
  const char* bits;
  int value;
};
// Reads one code of `table` (n entries, codes of up to 13 bits) from either
// reader; false when none matches.
template <typename Reader>
bool readCode(Reader& b, const Code* table, size_t n, int& value) {
  for (int len = 1; len <= 13; ++len) {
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
