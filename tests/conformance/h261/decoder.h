// A test-side H.261 decoder built on the library's exports: QCIF and CIF
// pictures, every macroblock type (intra, inter, inter with motion
// compensation, with or without the loop filter), blocks through the
// library's H.261 coefficient decoders with dequantisation, integer-sample
// prediction through the block copies and the motion-compensation entries,
// the loop filter through the library's H.261 filter on the prediction of
// the macroblocks whose type carries it, and the residual through the
// saturating adds. It is no part of the library. Start codes, the picture,
// GOB and macroblock layers and the vector prediction are parsed here.
//
// The inverse DCT goes through the IDCT slot (common/idct.h).
//
//   qxvconf::h261::Decoder dec(options);
//   dec.open(bytes);
//   for (;;) {
//     qxvconf::Error e = dec.nextPicture(frame);  // stream order
//     if (e.kind == qxvconf::ErrorKind::EndOfStream) break;
//     if (e) { ... }  // Unsupported names the feature; Corrupt the fault
//   }
//
// Refused (Unsupported): still-image mode. A damaged stream ends in a
// Corrupt error naming the fault: a vector pointing outside the picture, a
// GOB number the format has not, an invalid code, a block that runs past the
// data, an inter macroblock without a reference picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conformance/common/idct.h"
#include "conformance/h264/error.h"
#include "conformance/h264/exports.h"
#include "conformance/h264/frame.h"

namespace qxvconf::h261 {

using common::IdctFn;
struct Options : common::IdctSlot {};

struct Stats {
  CallCounts calls;      // every export call by name
  int pictures[2] = {};  // decoded pictures: all macroblocks intra, others
  int skipped = 0;       // macroblocks not transmitted
  int intraMbs = 0, interMbs = 0, mcMbs = 0, filterMbs = 0;  // mcMbs and filterMbs overlap
  int quantChanges = 0;  // macroblocks with MQUANT
  int nonZeroVectors = 0;
  int codedBlocks = 0;
};

class Decoder {
 public:
  explicit Decoder(Options options = {});
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  void open(const std::vector<uint8_t>& data);
  bool openFile(const std::string& path);
  // The next picture. EndOfStream after the last.
  Error nextPicture(Frame& out);
  const Stats& stats() const { return stats_; }

 private:
  struct State;
  Error decodeGob(int gn, int quant);
  Options options_;
  Stats stats_;
  std::unique_ptr<State> s_;
};

}  // namespace qxvconf::h261
