// Macroblock reconstruction of the conformance decoder through the library's
// exports: which export serves which part of which macroblock (the route
// table), the level scales of the caller-scale exports, and the intra and
// inter-residual reconstruction of 8-bit macroblocks in place.
//
// The decoder leaves to the exports everything they do (prediction,
// dequantisation, inverse transforms, clipping) and derives here only what
// they take from their caller: the missing-neighbour bits, the coded-block
// patterns in the exports' layouts, the quantisers, the level scales of the
// scaling lists, and for lossless macroblocks the accumulation of the
// residual along the prediction direction (H.264 8.5.15), which the
// library's transform bypass leaves to its caller.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conformance/h264/error.h"
#include "conformance/h264/exports.h"
#include "conformance/h264/picture.h"
#include "conformance/h264/planes.h"

namespace qxvconf {

// What the decoder asks of the library for one part of a macroblock.
enum class Op : uint8_t {
  LumaIntra4x4,
  LumaIntra8x8,
  LumaIntra16x16,
  LumaInter4x4,  // the residual of an inter macroblock, 4x4 transform
  LumaInter8x8,  // ... 8x8 transform
  ChromaIntra,
  ChromaInter,  // the residual of an inter macroblock's chroma
  LumaInterp,
  ChromaInterp,
  ChromaInterpInterleaved,  // from an interleaved copy of the reference's chroma
  Weight,                   // explicit weighted prediction of a partition (luma or chroma)
  Expand,                   // border expansion of a reference picture's planes
};

// Which reconstruction family: the built-in dequantisation tables (flat
// matrices, no bypass, one chroma quantiser), or the caller's level scales.
enum class Scale : uint8_t { Any, BuiltIn, Caller };

// Which inter-prediction entries: block entries that replicate the edges of
// the reference frame themselves, plain entries on reference planes whose
// borders are expanded (8-bit), or, at any depth with one-plane chroma,
// the plain entries for blocks inside the frame, the edge-row entries for
// blocks crossing its top or bottom edge but neither side, and the block
// entries for the others.
enum class InterEntries : uint8_t { Block, Expanded, EdgeRows };

// One export and what it serves. `built` is false for the exports that are
// not in the library yet: a macroblock that needs one is refused (or, for
// the tests, taken from the reference decoder; see Decoder::setAssist).
struct Route {
  Op op;
  int depth;                            // 8: 8-bit samples; 16: deeper samples in 16-bit words
  Scale scale;                          // reconstruction exports only
  int chroma;                           // 0: any chroma format (luma), 1: 4:2:0, 2: 4:2:2
  std::optional<InterEntries> entries;  // inter prediction: which way; none: both
  const char* name;
  bool built;
};

// Every export the decoder calls or will call once it is built.
const std::vector<Route>& routes();
// The route of `op` for these conditions; null when the decoder has none
// (a format it does not handle at all).
const Route* findRoute(Op op, int depth, Scale scale, int chroma, InterEntries entries);

struct ReconOptions {
  // Caller-scale exports also where the built-in ones would serve (flat
  // matrices): the same pictures through the other family.
  bool callerScale = false;
  InterEntries inter = InterEntries::Block;
  // Chroma prediction through the interleaved (C2) entries.
  bool interleavedChroma = false;
};

// The routes that the luma and chroma parts of macroblock `mb` need
// (prediction and residual), in the order the decoder calls them; Corrupt
// or Unsupported when the macroblock's format has no route at all.
struct MbRoutes {
  std::vector<const Route*> luma, chroma;
};
Error routesFor(const ParsedPicture& pic, const Macroblock& mb, const ReconOptions& options, MbRoutes& out);

// Level scales LevelScale(QP % 6, position) of the scaling lists of one
// picture parameter set, made with the library's generators on first use.
class LevelScales {
 public:
  explicit LevelScales(const ScalingLists& lists, CallCounts* calls) : lists_(lists), calls_(calls) {}
  // 4x4 list 0..5 (Intra Y, Cb, Cr, Inter Y, Cb, Cr), 16 entries raster order.
  Error get4x4(int list, int qp, const int16_t*& out);
  // 8x8 list 0..5 (Intra Y, Inter Y, Intra Cb, Inter Cb, Intra Cr, Inter Cr), 64 entries.
  Error get8x8(int list, int qp, const int16_t*& out);

 private:
  ScalingLists lists_;
  CallCounts* calls_;
  std::array<std::array<std::optional<std::array<int16_t, 16>>, 6>, 6> s4_{};
  std::array<std::array<std::optional<std::array<int16_t, 64>>, 6>, 6> s8_{};
};

// Missing-neighbour bits (qxvH264EdgeFlags) of macroblock `addr` for intra
// prediction: left, upper, upper-left and upper-right macroblocks outside
// the picture, in another slice, or inter-coded under
// constrained_intra_pred_flag.
uint8_t intraEdgeFlags(const ParsedPicture& pic, int addr);

// What the reconstruction met, for the tests' coverage checks.
struct ReconStats {
  CallCounts calls;
  // Lossless blocks whose residual the decoder accumulated: [0] Intra_4x4
  // blocks, [1] Intra_16x16 macroblocks, [2] chroma of intra macroblocks,
  // [3] Intra_8x8 blocks; by [0] vertical, [1] horizontal prediction.
  int bypassAccumulated[4][2] = {};
  // MBAFF: intra parts (luma or chroma) of bottom frame macroblocks beside
  // a field pair, whose left and upper-left neighbours lie in both field
  // macroblocks of that pair.
  int cornerFromField = 0;
};

// The reconstruction of the luma or chroma part of one macroblock in place
// in `cur`: intra macroblocks are predicted and reconstructed by the intra
// exports, inter macroblocks (already predicted) get their residual.
// I_PCM macroblocks are the decoder's own business (a copy).
template <typename T>
struct MbReconOf {
  const ParsedPicture& pic;
  int addr;
  const MbRoutes& routes;  // routesFor the macroblock
  PictureBuffer<T>& cur;
  LevelScales& scales;
  const ReconOptions& options;
  ReconStats& stats;
};
using MbRecon = MbReconOf<uint8_t>;
Error reconstructLuma(const MbRecon& job);
Error reconstructChroma(const MbRecon& job);
// Deeper samples (16-bit words, 32-bit coefficients) through the High
// record entries: luma at QP'Y (the bit depth's offset included), intra or
// the residual of inter macroblocks; chroma of 4:2:0 and 4:2:2 at QP'C per
// plane (4:2:2 DC at QP'C + 3). The 8-bit chroma of 4:2:2 pictures takes
// the 16s8u forms of the same entries (reconstructChroma hands it on).
// With the lossless accumulation as the 8-bit routes have it.
Error reconstructLumaHigh(const MbReconOf<uint16_t>& job);
template <typename T>
Error reconstructChromaHigh(const MbReconOf<T>& job);

}  // namespace qxvconf
