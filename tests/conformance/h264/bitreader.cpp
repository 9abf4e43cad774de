/*
 * Packs the payload into 32-bit words, first byte highest, and reads them through one cursor, the
 * pair p_ and bit_. u() moves that cursor itself, while the golomb functions pass its address to
 * the library, so both kinds of read can be mixed. The constructor also locates the last one bit,
 * which trailingBits() must meet exactly.
 */
#include "conformance/h264/bitreader.h"

namespace qxvconf {

namespace {
// Sentinel words after the payload: more than the bits one residual block
// can take (16 levels of at most 16 + 28 bits plus the token and runs).
constexpr size_t kSentinelWords = 40;
}  // namespace

RbspReader::RbspReader(const std::vector<uint8_t>& rbsp) {
  const size_t payloadWords = (rbsp.size() + 3) / 4;
  words_.assign(payloadWords + kSentinelWords, 0xFFFFFFFFu);
  for (size_t w = 0; w < payloadWords; ++w) {
    uint32_t v = 0;
    for (size_t b = 0; b < 4; ++b) {
      const size_t i = 4 * w + b;
      v = (v << 8) | (i < rbsp.size() ? rbsp[i] : 0u);
    }
    words_[w] = v;
  }
  for (size_t i = rbsp.size(); i-- > 0;) {
    if (rbsp[i] != 0) {
      int low = 0;
      while (((rbsp[i] >> low) & 1) == 0) ++low;
      // With 0x68 as the last nonzero byte, at index 2, low is 3 and the stop bit is 2 * 8 + 4 =
      // 20.
      stopBit_ = i * 8 + static_cast<size_t>(7 - low);
      hasStop_ = true;
      break;
    }
  }
  p_ = words_.data();
  bit_ = 31;
}

uint32_t RbspReader::u(int n) {
  uint64_t v = 0;
  while (n > 0) {
    const int avail = bit_ + 1;
    const int take = n < avail ? n : avail;
    // A read may span words: with bit_ = 2 and n = 5, three bits come from this word and two from
    // the next.
    const uint64_t bits = (static_cast<uint64_t>(*p_) >> (avail - take)) & ((uint64_t{1} << take) - 1);
    v = (v << take) | bits;
    n -= take;
    bit_ -= take;
    if (bit_ < 0) {
      // Never step past the sentinel words.
      if (p_ + 1 < words_.data() + words_.size()) ++p_;
      bit_ = 31;
    }
  }
  return static_cast<uint32_t>(v);
}

int32_t RbspReader::golomb32(int isSigned) {
  qxv32s v = 0;
  qxviDecodeExpGolombOne_H264_1u32s(&p_, &bit_, &v, isSigned);
  return v;
}

int32_t RbspReader::golomb16(int isSigned) {
  qxv16s v = 0;
  qxviDecodeExpGolombOne_H264_1u16s(&p_, &bit_, &v, static_cast<qxv8u>(isSigned));
  // The cast undoes the sign for unsigned elements: 40000 is held as -25536 and comes back as
  // 40000.
  return isSigned ? v : static_cast<uint16_t>(v);
}

bool RbspReader::trailingBits() {
  if (!hasStop_ || bitPos() != stopBit_) return false;
  u(1);
  while (!byteAligned())
    if (u(1) != 0) return false;
  return true;
}

}  // namespace qxvconf
