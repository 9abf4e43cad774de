// Stream-level parsing: NAL units in order, parameter sets kept by id,
// slices grouped into pictures (decoding order) and parsed down to the
// macroblock layer.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "conformance/h264/error.h"
#include "conformance/h264/macroblock.h"
#include "conformance/h264/nal.h"
#include "conformance/h264/picture.h"
#include "conformance/h264/refs.h"

namespace qxvconf {

class StreamParser {
 public:
  StreamParser();
  // Takes an Annex B byte stream.
  void open(const std::vector<uint8_t>& data);
  // Reads a file; false when it cannot be read.
  bool openFile(const std::string& path);

  // Pictures of more than `n` macroblocks are refused (Unsupported); 0, the
  // default, takes any size the parser handles. Kept across open().
  void setMaxMacroblocks(int n) { maxMbs_ = n; }

  // Parses the next picture in decoding order into `pic`. Returns
  // EndOfStream after the last one; an Unsupported or Corrupt error names
  // what stopped it. A sequence starts at an IDR picture: a picture that is
  // not IDR and whose SPS gives another picture size, bit depth or chroma
  // format than that of the last IDR picture is Corrupt (its references
  // belong to another sequence).
  Error nextPicture(ParsedPicture& pic);

  size_t nalCount() const { return units_.size(); }
  // The frames marked as reference after the last picture.
  const std::vector<RefFrame>& referenceFrames() const { return refs_.frames(); }

 private:
  Error parameterSet(const NalUnit& u);
  bool startsNewPicture(const SliceHeader& prev, const SliceHeader& next) const;

  std::vector<NalUnit> units_;
  size_t next_ = 0;
  std::array<std::unique_ptr<Sps>, 32> sps_;
  std::array<std::unique_ptr<Pps>, 256> pps_;
  CavlcTables tables_;
  ReferenceState refs_;
  int pictures_ = 0;
  int maxMbs_ = 0;
  // What the references of the current sequence share (set at IDR pictures).
  struct Shape {
    int widthMbs = 0, heightMbs = 0, bitDepthLuma = 0, bitDepthChroma = 0, chromaFormatIdc = -1;
    bool operator==(const Shape&) const = default;
  };
  Shape sequence_;
  // The motion of the reference pictures, by id, for B slices' direct
  // prediction.
  std::map<int, std::shared_ptr<const MotionField>> motion_;
};

}  // namespace qxvconf
