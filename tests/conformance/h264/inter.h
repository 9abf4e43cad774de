// Inter prediction of the conformance decoder (H.264 8.4.2) through the
// library's interpolation exports: per partition of a P macroblock the luma
// and chroma prediction from the reference picture its reference index
// names, written into the current picture, and explicit weighting where the
// slice has it.
//
// Pictures deeper than 8 bits take the 16-bit block entries
// (`qxviInterpolateLumaBlock_H264_16u_P1R`,
// `qxviInterpolateChromaBlock_H264_16u_P2R`) and
// `qxviUnidirWeight_H264_16u_IP2P1R`. 8-bit pictures take one of two ways,
// chosen per decode:
// - block entries (`qxviInterpolateLumaBlock_H264_8u_P1R`,
//   `qxviInterpolateChromaBlock_H264_8u_P2R`) on the reference planes as
//   decoded: the library replicates the frame's edges for every block whose
//   read area leaves the frame;
// - plain entries (`qxviInterpolateLuma_H264_8u_C1R`,
//   `qxviInterpolateChroma_H264_8u_C1R`) on reference planes whose borders
//   `qxviExpandPlane_H264_8u_C1R` has filled (PictureBuffer::kBorder samples
//   on every side). A block whose read area lies wholly beyond the border
//   reads only copies of one edge row or column there, so its position is
//   moved onto the border, which gives the same samples.
// The edge-row pass works on the reference planes as decoded, at any depth:
// blocks whose read area lies inside the frame through the plain entries
// (8-bit, and `qxviInterpolateLuma_H264_16u_C1R`,
// `qxviInterpolateChroma_H264_16u_C1R`), those crossing the top or the
// bottom edge and neither side through `qxviInterpolateLumaTop_H264_8u_C1R`
// / `...Bottom...`, `qxviInterpolateChromaTop_H264_8u_C1R` / `...Bottom...`
// and their 16-bit forms (no row beyond the edge read), the others through
// the block entries.
// Chroma either way also through the interleaved entries
// (`qxviInterpolateChromaBlock_H264_8u_C2P2R`,
// `qxviInterpolateChroma_H264_8u_C2P2R`) on an interleaved copy of the
// reference's chroma.
#pragma once

#include <vector>

#include "conformance/h264/error.h"
#include "conformance/h264/exports.h"
#include "conformance/h264/picture.h"
#include "conformance/h264/planes.h"
#include "conformance/h264/recon.h"

namespace qxvconf {

// One motion-compensated block of a P or B macroblock: position and size in
// luma samples inside the macroblock, reference index and vector of list 0
// and of list 1 (index -1: the list is not used).
struct Partition {
  int x = 0, y = 0, w = 16, h = 16;
  int ref = 0;
  Mv mv;
  int ref1 = -1;
  Mv mv1;
};
// The partitions of an inter macroblock (P_Skip: one 16x16 with reference
// index 0), sub-macroblock partitions in decoding order; direct-predicted
// quadrants as one 8x8 block where their four 4x4 blocks share their
// motion, else as four 4x4 blocks (a direct macroblock whose blocks all
// share it as one 16x16 block).
std::vector<Partition> partitions(const Macroblock& mb);

struct InterStats {
  CallCounts calls;
  int blocks = 0;               // luma partitions predicted
  int outsideFrame = 0;         // ... whose read area leaves the reference frame
  int beyondBorder = 0;         // ... and lies wholly beyond the expanded border (moved onto it)
  int laterReferences = 0;      // ... predicted through a reference index above 0
  int weightedBlocks = 0;       // partitions with explicit weights applied (luma or chroma)
  int biBlocks = 0;             // luma partitions predicted from both lists
  int list1Blocks = 0;          // ... from list 1 alone
  int implicitBlocks = 0;       // bi-predicted luma partitions with implicit weights other than 32, 32
  int directBlocks = 0;         // luma partitions of direct-predicted quadrants
  int edgeRowBlocks[2] = {};    // luma (chroma) blocks through the top and bottom edge-row entries
  int partitionShapes[7] = {};  // luma partitions by size: 16x16, 16x8, 8x16, 8x8, 8x4, 4x8, 4x4
  int fieldBlocks = 0;          // MBAFF: luma partitions of field macroblocks (predicted from fields)
  int oppositeParity = 0;       // ... chroma blocks predicted from the field of the other parity
  int fieldDirectBlocks = 0;    // ... luma partitions of their direct-predicted quadrants
};

// A reference picture: its planes (bytes for 8-bit pictures, 16-bit words
// above), and for the interleaved chroma entries (8-bit only) an interleaved
// copy of its chroma with PictureBuffer::kBorder pairs around (an expanded
// border when the planes' is).
template <typename T>
struct RefPicture {
  const PictureBuffer<T>* planes = nullptr;
  const InterleavedChroma* chroma = nullptr;
};
// The reference pictures of one slice by reference index (null planes: the
// entry names no picture).
template <typename T>
using RefPlanes = std::vector<RefPicture<T>>;

template <typename T>
struct InterJob {
  const ParsedPicture& pic;
  int addr;
  PictureBuffer<T>& cur;
  const RefPlanes<T>& refs;  // of the macroblock's slice, list 0
  InterEntries entries;      // 16-bit pictures: block entries only
  bool interleavedChroma;    // chroma through the interleaved entries (8-bit only)
  InterStats& stats;
  const RefPlanes<T>* refs1 = nullptr;  // list 1 of a B slice
};
// Predicts the luma (chroma) samples of inter macroblock `addr` into `cur`,
// weighting them where the slice's prediction weights say so. Partitions of
// both lists are predicted from each and combined by the averaging or
// bidirectional weighting entries: the two-source forms with one step
// (`qxviInterpolateBlock_H264_8u_P2P1R`, `qxviBiDirWeightBlock*_P2P1R`) for
// the block entries, the three-step forms (`..._P3P1R`) for the plain
// entries, `qxviWeightedAverage_H264_8u_C1IR` with interleaved chroma, and
// the 16-bit records (`qxviBidir*_H264_16u_P2P1R`) above 8 bits. Defined for
// uint8_t (the 8u exports) and uint16_t (the 16u exports).
template <typename T>
Error predictLuma(const InterJob<T>& job);
template <typename T>
Error predictChroma(const InterJob<T>& job);

// Fills the borders of a reference picture's planes (every plane, kBorder
// samples a side) for the plain entries.
Error expandPlanes(PictureBuffer<uint8_t>& planes, CallCounts* calls);

}  // namespace qxvconf
