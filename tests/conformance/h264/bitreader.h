// RBSP reader over the library's word read cursor: the payload is held as
// 32-bit words whose bit 31 is the first stream bit, so the library's
// Exp-Golomb and CAVLC decoders read the same cursor as the fixed-length
// reads here. Past the payload the buffer holds words of one bits (a
// sentinel that stops every zero-run scan of a reader), enough of them for
// the longest residual block to stay inside the buffer; callers test
// overrun() after each syntax structure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "qxvmd.h"

namespace qxvconf {

class RbspReader {
 public:
  RbspReader() = default;
  explicit RbspReader(const std::vector<uint8_t>& rbsp);
  RbspReader(const RbspReader&) = delete;
  RbspReader& operator=(const RbspReader&) = delete;

  // u(n), n 0..32.
  uint32_t u(int n);
  bool flag() { return u(1) != 0; }
  // The next bit, not consumed.
  bool peekFlag() const { return ((*p_ >> bit_) & 1u) != 0; }
  // ue(v) and se(v) through the library's Exp-Golomb decoders: 32-bit
  // results, and 16-bit ones (values taken modulo 65536) for the
  // macroblock layer's small elements.
  uint32_t ue() { return static_cast<uint32_t>(golomb32(0)); }
  int32_t se() { return golomb32(1); }
  uint32_t ue16() { return static_cast<uint32_t>(golomb16(0)); }
  int32_t se16() { return golomb16(1); }
  // te(v) with the range maximum `max` (>= 1).
  uint32_t te(uint32_t max) { return max > 1 ? ue16() : 1 - u(1); }

  // Bits consumed since the start of the payload.
  size_t bitPos() const { return static_cast<size_t>(p_ - words_.data()) * 32 + static_cast<size_t>(31 - bit_); }
  // Position of the rbsp_stop_one_bit (the last one bit of the payload), or
  // 0 when the payload holds no one bit.
  size_t stopBitPos() const { return stopBit_; }
  bool hasStopBit() const { return hasStop_; }
  bool moreRbspData() const { return hasStop_ && bitPos() < stopBit_; }
  bool byteAligned() const { return (bit_ & 7) == 7; }
  // The cursor ran past the payload's stop bit.
  bool overrun() const { return !hasStop_ || bitPos() > stopBit_; }
  // Reads rbsp_trailing_bits: true when the cursor stood exactly on the
  // stop bit.
  bool trailingBits();

  // The cursor as the library's decoders take it.
  qxv32u** words() { return &p_; }
  qxv32s* bit() { return &bit_; }

 private:
  int32_t golomb32(int isSigned);
  int32_t golomb16(int isSigned);

  std::vector<qxv32u> words_;
  qxv32u* p_ = nullptr;
  qxv32s bit_ = 31;
  size_t stopBit_ = 0;
  bool hasStop_ = false;
};

}  // namespace qxvconf
