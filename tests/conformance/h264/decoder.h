// The conformance decoder: CAVLC H.264 streams of I, P and B slices decoded
// with nothing but the library's exports, pictures handed out in output
// order, cropped.
//
//   qxvconf::Decoder dec;
//   dec.openFile(path);
//   qxvconf::Frame f;
//   for (;;) {
//     qxvconf::Error e = dec.nextPicture(f);
//     if (e.kind == qxvconf::ErrorKind::EndOfStream) break;
//     if (e) { ... }  // Unsupported (e.what names the feature) or Corrupt
//     ...             // f: planes, f.raw(), f.md5()
//   }
//
// Per picture: parsing (StreamParser), per macroblock in raster order the
// prediction and residual through the routes of recon.h, the loop filter
// (loopfilter.h), then the picture is kept as a reference for as long as
// the stream's marking says and queued for output. Output follows picture
// order counts, bumped when more pictures wait than the stream's reorder
// limit allows (max_num_reorder_frames, else max_dec_frame_buffering, else
// the level's DPB size) and flushed at IDR pictures, pictures with memory
// management operation 5, and the end of the stream.
//
// Refused with Unsupported: what the parser refuses (see stream.h), 4:4:4
// and monochrome pictures, and macroblocks that need an export that is not
// built yet (the message names it).
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "conformance/h264/error.h"
#include "conformance/h264/frame.h"
#include "conformance/h264/inter.h"
#include "conformance/h264/loopfilter.h"
#include "conformance/h264/recon.h"
#include "conformance/h264/stream.h"

namespace qxvconf {

struct DecoderOptions {
  InterEntries inter = InterEntries::Block;
  // Caller-scale reconstruction exports also where the built-in ones serve.
  bool callerScale = false;
  // Chroma prediction of 8-bit pictures through the interleaved entries.
  bool interleavedChroma = false;
  // Chroma deblocking of 8-bit 4:2:0 pictures one plane at a time or
  // interleaved.
  ChromaEntries filterChroma = ChromaEntries::Planar;
  // Pictures of more macroblocks are refused (Unsupported); 0: any size the
  // parser takes (up to 8192 samples a side). Bounds the work and memory of
  // a picture, e.g. for fuzzing.
  int maxMacroblocks = 0;
};

struct DecoderStats {
  ReconStats recon;
  InterStats inter;
  LoopFilterStats filter;
  // Macroblock parts (luma or chroma of one macroblock) taken from the
  // assist pictures, by each export they needed that is not built.
  std::map<std::string, int> assisted;
  int assistedParts = 0;
  std::array<int, kMbClasses> mbs{};  // macroblocks by MbClass
  int pictures = 0;          // decoded
  // Every export call of reconstruction, inter prediction and loop filter
  // by name (the parser's are not counted).
  CallCounts calls() const;
};

class Decoder {
 public:
  explicit Decoder(DecoderOptions options = {});
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // Takes an Annex B byte stream.
  void open(const std::vector<uint8_t>& data);
  // Reads a file; false when it cannot be read.
  bool openFile(const std::string& path);

  // The next picture in output order, cropped. EndOfStream after the last
  // one; Unsupported or Corrupt name what stopped decoding (nothing more is
  // decoded after an error).
  Error nextPicture(Frame& out);

  // For the tests: where a macroblock needs an export that is not built
  // yet, take that part's samples from `assist`'s picture (called once per
  // such picture with its decoding-order number and a frame of the whole
  // macroblock grid to fill, the reference decoder's picture before its
  // loop filter) instead of refusing it. Everything else is still decoded.
  using Assist = std::function<bool(int picture, Frame& uncropped)>;
  void setAssist(Assist assist) { assist_ = std::move(assist); }

  const DecoderStats& stats() const { return stats_; }

 private:
  struct Stored;
  struct Queued {
    int epoch = 0;  // increases at IDR pictures and memory management operation 5
    int poc = 0;
    Frame frame;
  };

  void reset();
  Error decodePicture();
  template <typename T>
  Error reconstruct(const ParsedPicture& pic, Stored& stored);
  size_t reorderLimit(const Sps& sps) const;

  DecoderOptions options_;
  StreamParser parser_;
  Assist assist_;
  DecoderStats stats_;
  std::map<int, std::shared_ptr<Stored>> refs_;  // reference pictures by id
  std::vector<Queued> queue_;
  int epoch_ = 0;
  bool ended_ = false;
  Error failed_;
  size_t limit_ = 0;
};

}  // namespace qxvconf
