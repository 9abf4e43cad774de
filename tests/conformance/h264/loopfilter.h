// The conformance decoder's loop filter (H.264 8.7) through the library's
// deblocking exports. Everything the exports leave to their caller is
// derived here from the parsed macroblocks: which edges are filtered
// (picture and slice edges, disable_deblocking_filter_idc, the 8x8
// transform's internal edges), the boundary strengths (8.7.2.1), qPav of the
// two macroblocks per plane and the alpha, beta and tc0 thresholds (8.7.2.2,
// Tables 8-16 and 8-17). It runs on the whole picture once all its
// macroblocks are reconstructed: macroblocks in raster order, per macroblock
// luma then Cb then Cr, per plane the vertical edges, then the horizontal
// ones.
//
// In frame pictures of frame macroblocks bS 4 arises only on a macroblock edge with an
// intra macroblock on either side, so an edge 0 has four strengths of 4 or
// none: the exports' rules for the strong filter (per 8-row half, on all
// four groups, per row half for the interleaved horizontal entry) then make
// the standard's choice on every line.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "conformance/h264/error.h"
#include "conformance/h264/exports.h"
#include "conformance/h264/picture.h"
#include "conformance/h264/planes.h"

namespace qxvconf {

// Thresholds of one plane for the edges of one direction of a macroblock,
// scaled to the plane's bit depth.
struct PlaneThresholds {
  int alpha[2] = {0, 0};  // [0] edge 0 (shared with the left or upper macroblock), [1] the internal edges
  int beta[2] = {0, 0};
  // tc0 per line group in the exports' layout: luma edge e, group g at
  // 4e + g; chroma vertical edges and 4:2:0 horizontal ones: edge 0 at
  // 0..3, edge 1 (on luma edge 2) at 4..7; 4:2:2 horizontal chroma edge e
  // (chroma row 4e) at 4e + g. 0 where bS is 0 or 4 (the strong filter
  // takes no tc0).
  std::array<int, 16> tc0{};
};

// The edges of one direction of one macroblock.
struct EdgeSet {
  // bS of luma edge e (column or row 4e), line group g (lines 4g..4g + 3)
  // at 4e + g; 0 on edges that are not filtered.
  std::array<uint8_t, 16> bS{};
  // The chroma entries' bS, in the same layout: those of the luma edges
  // the chroma edges lie on (luma edges 0 and 2; with 4:2:2 horizontally
  // all four, whose rows 4 and 12 stay chroma edges in 8x8-transform
  // macroblocks).
  std::array<uint8_t, 16> bSChroma{};
  PlaneThresholds luma;
  PlaneThresholds chroma[2];  // Cb, Cr
};

struct MbFilter {
  bool on = false;  // the slice's disable_deblocking_filter_idc is not 1
  // [0] vertical edges, [1] horizontal edges, in the macroblock's own rows
  // (a field macroblock of an MBAFF picture: the rows of its field).
  EdgeSet dir[2];
  // MBAFF pictures. The left edge between a frame and a field pair, when
  // `mixedLeft` (dir[0] then holds no edge 0): two runs through the
  // field-pair entries, each against one macroblock of the left pair, with
  // alpha, beta in entry 0 and the bS and tc0 of the run in entries 0..3
  // (luma: per two rows, chroma: per row, in the same bS). A frame
  // macroblock: run j the rows of parity j (luma 8, chroma 4), against the
  // left pair's field macroblock j; a field macroblock: run j its rows 8j..
  // (chroma 4j..), against the left pair's frame macroblock j.
  bool mixedLeft = false;
  EdgeSet left[2];
  // The top edge of a top frame macroblock under a field pair, when
  // `fieldTop` (dir[1] then holds no edge 0): filtered as two field edges,
  // rows of parity j against the upper pair's field macroblock j, as edge 0
  // of an edge set each.
  bool fieldTop = false;
  EdgeSet top[2];
};

// What the derivation met, for the tests' coverage checks. Counts are of
// luma line groups on filtered edges unless said otherwise.
struct LoopFilterStats {
  int bS[5] = {0, 0, 0, 0, 0};
  int bS1Reference = 0;     // bS 1: different reference pictures
  int bS1Motion = 0;        // bS 1: same picture, a vector component 4 quarter samples or more apart
  int bS2Block8x8 = 0;      // bS 2 from the coefficients of an 8x8-transform block
  int edges8x8Skipped = 0;  // internal edges 1 and 3 of 8x8-transform macroblocks
  int sliceEdgesFiltered = 0, sliceEdgesSkipped = 0;  // macroblock edges between two slices
  int mbsOff = 0;                                     // macroblocks of slices with the filter off
  int strongEdges = 0;                                // luma edges 0 with bS 4
  int chromaOnly8x8 = 0;             // 4:2:2 chroma groups with bS > 0 on rows 4 and 12 of 8x8-transform macroblocks
  int mixedEdges = 0;                // MBAFF: luma groups on edges between a frame and a field macroblock
  int fieldPairLeftRuns[2] = {};     // MBAFF: left-edge runs of [0] frame macroblocks (field pair left), [1] field ones
  int fieldTopEdges = 0;             // MBAFF: top edges of frame macroblocks filtered as two field edges
  int fieldOverFrame = 0;            // MBAFF: top edges of field macroblocks over a frame pair
  CallCounts calls;                  // export calls by name
};

// Which chroma entries the filter calls: one plane at a time, or both
// components at once on an interleaved copy of the planes (Cb and Cr sample
// by sample), written back afterwards.
enum class ChromaEntries { Planar, Interleaved };

// The filter of macroblock `addr` of `pic` (every macroblock parsed).
MbFilter deriveMbFilter(const ParsedPicture& pic, int addr, LoopFilterStats* stats = nullptr);

// Filters the reconstructed picture `planes` of `pic` in place, 4:2:0,
// 4:2:2 and monochrome pictures. One byte per sample: 8-bit pictures, the
// 8u exports; 4:2:2 chroma through the record entries, which have no
// interleaved form. 16-bit words: any depth up to 14 bits through the 16u
// record exports (8-bit pictures included). Other formats give Unsupported
// before anything is filtered, and so does a picture whose Cb and Cr
// thresholds differ anywhere (different chroma QP offsets) when the
// interleaved entries, which take one set for both, are asked for. A status
// other than 0 from an export gives Corrupt.
Error loopFilter(const ParsedPicture& pic, PictureBuffer<uint8_t>& planes, LoopFilterStats* stats = nullptr,
                 ChromaEntries chroma = ChromaEntries::Planar);
Error loopFilter(const ParsedPicture& pic, PictureBuffer<uint16_t>& planes, LoopFilterStats* stats = nullptr);

}  // namespace qxvconf
