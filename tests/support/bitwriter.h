// Test-side MSB-first bit writer producing streams in the layout of the word
// read cursor (bit 31 of each 32-bit word is its first stream bit), and the
// H.264 Exp-Golomb writers. Deliberately simple: one bit at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxvtest {

// A word read cursor position: word index and bit index (31..0).
struct StreamPos {
  size_t word;
  int bit;
  bool operator==(const StreamPos&) const = default;
};
// Position of the bit `bits` bits after the start of the stream.
inline StreamPos streamPosAfter(size_t bits) { return {bits / 32, 31 - static_cast<int>(bits % 32)}; }

class BitWriter {
 public:
  // Writes the low n bits (0..64) of value, most significant first.
  void put(uint64_t value, int n);
  void putBit(int b) { bits_.push_back(static_cast<uint8_t>(b & 1)); }
  void zeros(int n) {
    for (int i = 0; i < n; ++i) putBit(0);
  }
  // ue(v) and se(v) of H.264 9.1.
  void ue(uint32_t v);
  void se(int32_t v);
  void append(const BitWriter& o) { bits_.insert(bits_.end(), o.bits_.begin(), o.bits_.end()); }

  size_t size() const { return bits_.size(); }
  int bit(size_t i) const { return bits_[i]; }
  // The words that hold the bits written (the last one zero-filled), then
  // `padWords` zero words.
  std::vector<uint32_t> words(size_t padWords = 1) const;

 private:
  std::vector<uint8_t> bits_;
};

}  // namespace qxvtest
