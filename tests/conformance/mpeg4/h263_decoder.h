// A test-side H.263 and H.263+ video decoder built on the library's exports:
// I and P pictures of the baseline syntax, advanced prediction (four vectors
// and overlapped block motion compensation), and with the extended picture
// type: advanced intra coding, deblocking, modified quantisation, unlimited
// vectors over padded references and slice structure. It is no part of the
// library. Coefficients go through the library's H.263 coefficient decoders
// (one-pass reconstruction, or decoding then inverse quantisation), the
// prediction through its half-sample copies, motion compensation and
// overlapped block motion compensation, the deblocking through its H.263
// edge filter. Headers, vectors, quantiser changes, the intra prediction of
// advanced intra coding and the chroma quantiser mapping are done here.
//
// The inverse DCT is a slot with two legs: the reference decoder's own C
// simple IDCT (exact) when the caller supplies it, or the library's inverse
// DCT of transposed blocks (measured: its rounding differs, so P pictures
// drift).
//
//   qxvconf::h263::Decoder dec(options);
//   dec.open(bytes);
//   for (;;) {
//     qxvconf::Error e = dec.nextPicture(frame);  // decoding order
//     if (e.kind == qxvconf::ErrorKind::EndOfStream) break;
//     if (e) { ... }  // Unsupported names the feature; Corrupt the fault
//   }
//
// Refused (Unsupported, the feature named): arithmetic coding, PB and
// improved PB frames, B, EI and EP pictures, reference picture selection and
// resampling, reduced-resolution update, independent segments, alternative
// inter VLC, rectangular or arbitrarily ordered slices, continuous presence,
// the version-1 unrestricted-vector syntax, picture sizes that are not
// multiples of 16.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "conformance/h264/error.h"
#include "conformance/h264/exports.h"
#include "conformance/h264/frame.h"

namespace qxvconf::h263 {

// An inverse DCT of one 8x8 block of coefficients in natural (raster)
// order, in place, 16-bit results (the residual, or the intra samples
// before their clamp to 0..255).
using IdctFn = void (*)(int16_t* block);

struct Options {
  // The exact leg; null: the library's inverse DCT.
  IdctFn idct = nullptr;
  // Coefficients through the plain decoders and then the inverse quantisers,
  // instead of the one-pass reconstruction.
  bool twoPass = false;
  // Overlapped prediction takes the right neighbour's vector as the
  // reference decoder's look-ahead parse of the next macroblock finds it:
  // that parse predicts the next macroblock's vectors while the right-hand
  // blocks of a one-vector current macroblock do not yet hold its vector
  // (they hold its own look-ahead vector, or zero for the first macroblock of
  // a row, which nothing looked ahead at). The two differ only where that
  // prediction uses those blocks: at the start of a GOB or slice row, or
  // where the left candidate is the median. Off: the decoded vectors, as the
  // standard has them. This models the first P picture after the first I
  // picture; later ones read whatever the reference decoder's reused tables
  // hold there.
  bool lookAheadRightVector = false;
};

struct Stats {
  CallCounts calls;      // every export call by name
  int pictures[2] = {};  // decoded I, P pictures
  int skipped = 0;       // macroblocks not coded
  int intraMbs = 0, interMbs = 0, inter4vMbs = 0;
  int quantChanges = 0;  // macroblocks with DQUANT
  int segments = 0;      // GOB or slice headers
  int acPredicted = 0;   // intra macroblocks predicting AC coefficients
  // Picture features seen (the reference decoder's header names).
  bool ap = false, umv = false, aic = false, mq = false, loop = false, ss = false;
};

class Decoder {
 public:
  explicit Decoder(Options options = {});
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  void open(const std::vector<uint8_t>& data);
  bool openFile(const std::string& path);
  // The next picture in decoding (= display) order. EndOfStream after the
  // last.
  Error nextPicture(Frame& out);
  const Stats& stats() const { return stats_; }

 private:
  struct State;
  Error decodePicture(const std::vector<uint8_t>& bytes);
  Options options_;
  Stats stats_;
  std::unique_ptr<State> s_;
};

}  // namespace qxvconf::h263
