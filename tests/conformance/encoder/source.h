// What the test-side intra encoders share: deterministic source pictures,
// a double-precision forward 8x8 DCT rounded to integers, block access on
// frames, and the bit sinks in the library's two cursor layouts (native
// 32-bit words filled from bit 31 for the MPEG-2 writers; bytes filled
// from bit 7 for the MPEG-4 and H.263 writers), so that headers written
// here and blocks written by the library interleave in one stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "conformance/h264/exports.h"
#include "conformance/h264/frame.h"
#include "qxvmd.h"

namespace qxvconf::encoder {

// An inverse DCT of one 8x8 block in natural order, in place.
using IdctFn = void (*)(int16_t* block);

// An encoder's output: the stream, its reconstruction (one picture per
// source picture), and the export calls by name.
struct Encoded {
  std::vector<uint8_t> bytes;
  std::vector<Frame> recon;
  CallCounts calls;
};

// Picture `index` of a deterministic 176x144 4:2:0 test sequence: colour
// bars, a moving gradient, a moving sharp-edged square, and a band of
// pseudo-random texture (large high-frequency coefficients).
Frame sourcePicture(int index);

// The 8x8 block of plane p at sample (x, y), samples as integers.
void loadBlock(const Frame& f, int p, int x, int y, int16_t* out);
// Stores a block into plane p at (x, y), clamped to 0..255.
void storeBlock(Frame& f, int p, int x, int y, const int16_t* in);

// F(u, v) = C(u) C(v) / 4 sum f(x, y) cos((2x + 1) u pi / 16)
// cos((2y + 1) v pi / 16), C(0) = 1 / sqrt 2, else 1; computed in double
// precision and rounded to nearest (halves away from zero). Raster order,
// element 8v + u.
void forwardDct(const int16_t* samples, int16_t* coefs);

// PSNR of plane p of two frames of one size (99 for equal planes).
double psnr(const Frame& a, const Frame& b, int p);

// Word stream in the word write cursor's layout. The buffer grows as
// needed; its free part is always zero.
class WordSink {
 public:
  WordSink();
  void put(uint32_t value, int n);  // n 0..32, most significant first
  void alignZero() { put(0, free_ % 8); }
  void startCode(uint8_t code);  // byte-aligns, then 00 00 01 code
  // Makes room for `words` more words; then cursor() is valid for them.
  void reserve(size_t words);
  qxv32u** cursor() { return &p_; }
  qxv32s* freeBits() { return &free_; }
  // The bytes written so far (the stream must be byte-aligned).
  std::vector<uint8_t> bytes() const;

 private:
  std::vector<uint32_t> words_;
  qxv32u* p_;
  qxv32s free_ = 32;
};

// Byte stream in the byte cursor's layout: *cursor() the current byte,
// *bitPos() its used bits.
class ByteSink {
 public:
  ByteSink();
  void put(uint32_t value, int n);  // n 0..32
  void alignZero() {
    if (pos_) put(0, 8 - pos_);
  }
  void reserve(size_t bytes);
  qxv8u** cursor() { return &p_; }
  qxv32s* bitPos() { return &pos_; }
  size_t bitCount() const { return static_cast<size_t>(p_ - bytes_.data()) * 8 + static_cast<size_t>(pos_); }
  std::vector<uint8_t> bytes() const;  // whole bytes, the last partial one included

 private:
  std::vector<uint8_t> bytes_;
  qxv8u* p_;
  qxv32s pos_ = 0;
};

}  // namespace qxvconf::encoder
