// A test-side MPEG-1 and MPEG-2 video decoder built on the library's
// exports: progressive frame pictures (I, P and B) in 4:2:0 and 4:2:2, the
// block layer through the MPEG-1/2 block decoders with tables built by the
// library's table builders from the transcribed code lists, prediction and
// residual addition through the half-sample motion-compensation entries.
// It is no part of the library. Everything else (headers, macroblock modes,
// vectors, quantiser scales, matrices) is parsed here.
//
// The inverse DCT goes through the IDCT slot (common/idct.h).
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

#include "conformance/common/idct.h"
#include "conformance/h264/error.h"
#include "conformance/h264/exports.h"
#include "conformance/h264/frame.h"

namespace qxvconf::mpeg12 {

using common::IdctFn;
struct Options : common::IdctSlot {};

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
