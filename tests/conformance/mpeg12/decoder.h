// A test-side MPEG-1 and MPEG-2 video decoder built on the library's
// exports: progressive frame pictures (I, P and B) in 4:2:0 and 4:2:2, the
// block layer through the MPEG-1/2 block decoders with tables built by the
// library's table builders from the transcribed code lists, prediction and
// residual addition through the half-sample motion-compensation entries.
// It is no part of the library. Everything else (headers, macroblock modes,
// vectors, quantiser scales, matrices) is parsed here.
//
// The inverse DCT is a slot with two legs: the reference decoder's own C
// simple IDCT (exact: pictures equal the reference decoder's bit for bit)
// when the caller supplies it, or the library's inverse DCT of transposed
// blocks (measured: its rounding differs, so P pictures drift).
//
//   qxvconf::mpeg12::Decoder dec(options);
//   dec.open(bytes);
//   for (;;) {
//     qxvconf::Error e = dec.nextPicture(frame);  // output (display) order
//     if (e.kind == qxvconf::ErrorKind::EndOfStream) break;
//     if (e) { ... }  // Unsupported names the feature; Corrupt the fault
//   }
//
// Refused (Unsupported): field pictures and field or dual-prime prediction,
// field DCT, 4:4:4, scalable extensions, D pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "conformance/h264/error.h"
#include "conformance/h264/exports.h"
#include "conformance/h264/frame.h"

namespace qxvconf::mpeg12 {

// An inverse DCT of one 8x8 block of coefficients in natural (raster)
// order, in place, 16-bit results (the residual, or the intra samples
// before their clamp to 0..255).
using IdctFn = void (*)(int16_t* block);

struct Options {
  // The exact leg; null: the library's inverse DCT.
  IdctFn idct = nullptr;
};

struct Stats {
  CallCounts calls;  // every export call by name
  int pictures[3] = {};  // decoded I, P, B pictures
  int skipped = 0;       // skipped macroblocks
  int intraMbs = 0, forwardMbs = 0, backwardMbs = 0, biMbs = 0;
  int quantChanges = 0;  // macroblocks with a quantiser_scale_code
};

class Decoder {
 public:
  explicit Decoder(Options options = {});
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  void open(const std::vector<uint8_t>& data);
  bool openFile(const std::string& path);
  // The next picture in display order. EndOfStream after the last.
  Error nextPicture(Frame& out);
  const Stats& stats() const { return stats_; }
  bool mpeg2() const;

 private:
  struct State;
  Error decodeSlice(int code, const std::vector<uint8_t>& payload);
  Options options_;
  Stats stats_;
  std::unique_ptr<State> s_;
};

}  // namespace qxvconf::mpeg12
