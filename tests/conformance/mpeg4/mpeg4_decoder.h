// A test-side MPEG-4 part 2 video decoder built on the library's exports:
// rectangular progressive 8-bit 4:2:0 video object layers, I and P VOPs,
// as the simple and advanced simple profiles code them (H.263 and matrix
// quantisation with default or downloaded matrices, 4MV, half- and
// quarter-sample prediction with the VOP's rounding type, video packets,
// data partitioning and reversible codes read forward). It is no part of
// the library. Coefficients go through the MPEG-4 coefficient decoders (the
// inter ones with their dequantisation), intra blocks through the inverse
// intra quantiser, prediction through the half-sample motion-compensation
// entries and the quarter-sample copies. Headers, macroblock modes, vectors
// and their prediction, chroma vectors, and intra DC/AC prediction are done
// here.
//
// The inverse DCT is a slot with two legs, as in the MPEG-1/2 decoder: the
// reference decoder's C simple IDCT (exact) when the caller supplies it, or
// the library's inverse DCT of transposed blocks (measured).
//
//   qxvconf::mpeg4::Decoder dec(options);
//   dec.open(bytes);
//   for (;;) {
//     qxvconf::Error e = dec.nextPicture(frame);  // output order
//     if (e.kind == qxvconf::ErrorKind::EndOfStream) break;
//     if (e) { ... }  // Unsupported names the feature; Corrupt the fault
//   }
//
// Refused (Unsupported): B-VOPs, sprites and global motion compensation,
// interlaced video, non-rectangular shapes, bit depths other than 8,
// chroma formats other than 4:2:0, overlapped motion compensation,
// complexity estimation, NEWPRED, reduced resolution and scalability.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conformance/h264/error.h"
#include "conformance/h264/exports.h"
#include "conformance/h264/frame.h"

namespace qxvconf::mpeg4 {

// An inverse DCT of one 8x8 block of coefficients in natural (raster)
// order, in place, 16-bit results.
using IdctFn = void (*)(int16_t* block);

struct Options {
  // The exact leg; null: the library's inverse DCT.
  IdctFn idct = nullptr;
};

struct Stats {
  CallCounts calls;      // every export call by name
  int pictures[2] = {};  // decoded I, P VOPs
  int notCoded = 0;      // VOPs with vop_coded 0 (the reference repeated)
  int skipped = 0;       // not-coded macroblocks
  int intraMbs = 0, interMbs = 0, inter4vMbs = 0;
  int quantChanges = 0;  // macroblocks with dquant
  int acPredicted = 0;   // intra macroblocks with ac_pred_flag
  int packets = 0;       // video packets after the first of each VOP
  bool quarterSample = false, dataPartitioned = false, reversible = false, matrices = false;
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
  Error decodeVop(const std::vector<uint8_t>& payload, Frame& out);
  Options options_;
  Stats stats_;
  std::unique_ptr<State> s_;
};

}  // namespace qxvconf::mpeg4
