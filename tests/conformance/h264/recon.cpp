/*
 * Chooses the library exports that a macroblock needs and calls them to reconstruct its luma and
 * chroma. routesFor looks up table rows by operation, sample width, scale family, chroma format
 * and prediction entries; reconstructLuma and reconstructChroma later read the scale family back
 * from those routes, so the routes must have been made for the same macroblock first. Each
 * reconstruction works on a copy of the macroblock's coefficients, takes level scales from the
 * LevelScales cache, rewrites the residual for lossless directional prediction, and checks how far
 * the export moved the cursor.
 */
#include "conformance/h264/recon.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#include "conformance/h264/macroblock.h"
#include "qxvmd.h"

namespace qxvconf {

namespace {

constexpr auto kBlock = InterEntries::Block;
constexpr auto kExpanded = InterEntries::Expanded;
constexpr auto kEdgeRows = InterEntries::EdgeRows;

}  // namespace

// The table is built on the first call and stays unchanged until the program ends, so the Route
// pointers that findRoute gives out and MbRoutes stores remain valid. No lookup matches two rows,
// so the row order has no effect on the result.
const std::vector<Route>& routes() {
  static const std::vector<Route> table = {
      // 8-bit luma reconstruction.
      {Op::LumaIntra4x4, 8, Scale::BuiltIn, 0, {}, "qxviReconstructLumaIntraMB_H264_16s8u_C1R", true},
      {Op::LumaIntra4x4, 8, Scale::Caller, 0, {}, "qxviReconstructLumaIntra4x4MB_H264_16s8u_C1R", true},
      {Op::LumaIntra8x8, 8, Scale::Caller, 0, {}, "qxviReconstructLumaIntra8x8MB_H264_16s8u_C1R", true},
      {Op::LumaIntra16x16, 8, Scale::BuiltIn, 0, {}, "qxviReconstructLumaIntra16x16MB_H264_16s8u_C1R", true},
      {Op::LumaIntra16x16, 8, Scale::Caller, 0, {}, "qxviReconstructLumaIntra_16x16MB_H264_16s8u_C1R", true},
      {Op::LumaInter4x4, 8, Scale::BuiltIn, 0, {}, "qxviReconstructLumaInterMB_H264_16s8u_C1R", true},
      {Op::LumaInter4x4, 8, Scale::Caller, 0, {}, "qxviReconstructLumaInter4x4MB_H264_16s8u_C1R", true},
      {Op::LumaInter8x8, 8, Scale::Caller, 0, {}, "qxviReconstructLumaInter8x8MB_H264_16s8u_C1R", true},
      // 8-bit chroma reconstruction: 4:2:0 in both families, 4:2:2 through
      // the High record entries.
      {Op::ChromaIntra, 8, Scale::BuiltIn, 1, {}, "qxviReconstructChromaIntraMB_H264_16s8u_P2R", true},
      {Op::ChromaIntra, 8, Scale::Caller, 1, {}, "qxviReconstructChromaIntra4x4MB_H264_16s8u_P2R", true},
      {Op::ChromaInter, 8, Scale::BuiltIn, 1, {}, "qxviReconstructChromaInterMB_H264_16s8u_P2R", true},
      {Op::ChromaInter, 8, Scale::Caller, 1, {}, "qxviReconstructChromaInter4x4MB_H264_16s8u_P2R", true},
      {Op::ChromaIntra, 8, Scale::Caller, 2, {}, "qxviReconstructChroma422Intra4x4_H264High_16s8u_IP2R", true},
      {Op::ChromaInter, 8, Scale::Caller, 2, {}, "qxviReconstructChroma422Inter4x4_H264High_16s8u_IP2R", true},
      // Reconstruction of deeper samples (the High record entries).
      {Op::LumaIntra4x4, 16, Scale::Caller, 0, {}, "qxviReconstructLumaIntra4x4_H264High_32s16u_IP1R", true},
      {Op::LumaIntra8x8, 16, Scale::Caller, 0, {}, "qxviReconstructLumaIntra8x8_H264High_32s16u_IP1R", true},
      {Op::LumaIntra16x16, 16, Scale::Caller, 0, {}, "qxviReconstructLumaIntra16x16_H264High_32s16u_IP1R", true},
      {Op::LumaInter4x4, 16, Scale::Caller, 0, {}, "qxviReconstructLumaInter4x4_H264High_32s16u_IP1R", true},
      {Op::LumaInter8x8, 16, Scale::Caller, 0, {}, "qxviReconstructLumaInter8x8_H264High_32s16u_IP1R", true},
      {Op::ChromaIntra, 16, Scale::Caller, 1, {}, "qxviReconstructChromaIntra4x4_H264High_32s16u_IP2R", true},
      {Op::ChromaInter, 16, Scale::Caller, 1, {}, "qxviReconstructChromaInter4x4_H264High_32s16u_IP2R", true},
      {Op::ChromaIntra, 16, Scale::Caller, 2, {}, "qxviReconstructChroma422Intra4x4_H264High_32s16u_IP2R", true},
      {Op::ChromaInter, 16, Scale::Caller, 2, {}, "qxviReconstructChroma422Inter4x4_H264High_32s16u_IP2R", true},
      // Inter prediction of 8-bit samples: block entries, or plain entries on
      // expanded reference planes.
      {Op::LumaInterp, 8, Scale::Any, 0, kBlock, "qxviInterpolateLumaBlock_H264_8u_P1R", true},
      {Op::LumaInterp, 8, Scale::Any, 0, kExpanded, "qxviInterpolateLuma_H264_8u_C1R", true},
      {Op::ChromaInterp, 8, Scale::Any, 1, kBlock, "qxviInterpolateChromaBlock_H264_8u_P2R", true},
      {Op::ChromaInterp, 8, Scale::Any, 1, kExpanded, "qxviInterpolateChroma_H264_8u_C1R", true},
      {Op::ChromaInterp, 8, Scale::Any, 2, kBlock, "qxviInterpolateChromaBlock_H264_8u_P2R", true},
      {Op::ChromaInterp, 8, Scale::Any, 2, kExpanded, "qxviInterpolateChroma_H264_8u_C1R", true},
      {Op::LumaInterp, 8, Scale::Any, 0, kEdgeRows, "qxviInterpolateLumaBlock_H264_8u_P1R", true},
      {Op::ChromaInterp, 8, Scale::Any, 0, kEdgeRows, "qxviInterpolateChromaBlock_H264_8u_P2R", true},
      {Op::ChromaInterpInterleaved, 8, Scale::Any, 0, kBlock, "qxviInterpolateChromaBlock_H264_8u_C2P2R", true},
      {Op::ChromaInterpInterleaved, 8, Scale::Any, 0, kEdgeRows, "qxviInterpolateChromaBlock_H264_8u_C2P2R", true},
      {Op::ChromaInterpInterleaved, 8, Scale::Any, 0, kExpanded, "qxviInterpolateChroma_H264_8u_C2P2R", true},
      {Op::Expand, 8, Scale::Any, 0, kExpanded, "qxviExpandPlane_H264_8u_C1R", true},
      {Op::Weight, 8, Scale::Any, 0, {}, "qxviUniDirWeightBlock_H264_8u_C1R", true},
      // Inter prediction of deeper samples: block entries only (the library
      // expands 8-bit planes only).
      {Op::LumaInterp, 16, Scale::Any, 0, {}, "qxviInterpolateLumaBlock_H264_16u_P1R", true},
      {Op::ChromaInterp, 16, Scale::Any, 0, {}, "qxviInterpolateChromaBlock_H264_16u_P2R", true},
      {Op::Weight, 16, Scale::Any, 0, {}, "qxviUnidirWeight_H264_16u_IP2P1R", true},
  };
  return table;
}

// Wildcards work on the row's side only: a row with Scale::Any, chroma 0 or empty entries accepts
// whatever is asked, but a caller asking for Scale::Any does not match a BuiltIn or Caller row.
// Example: ChromaIntra, depth 8, BuiltIn, chroma 2 finds nothing and gives null, because 8-bit
// 4:2:2 has Caller rows only.
const Route* findRoute(Op op, int depth, Scale scale, int chroma, InterEntries entries) {
  for (const Route& r : routes()) {
    if (r.op != op || r.depth != depth) continue;
    if (r.scale != Scale::Any && r.scale != scale) continue;
    if (r.chroma != 0 && r.chroma != chroma) continue;
    if (r.entries && *r.entries != entries) continue;
    return &r;
  }
  return nullptr;
}

namespace {

// A weight of 16 is neutral in H.264, so a list of sixteen 16s scales like no list at all. The
// built-in exports take no level scales and can stand in only for such lists.
bool flat4x4(const ScalingLists& lists, int list) {
  const auto& l = lists.list4x4[static_cast<size_t>(list)];
  return std::all_of(l.begin(), l.end(), [](uint8_t w) { return w == 16; });
}

// Whether the macroblock's weighted prediction changes anything: explicit
// weights of a P or B slice with a flag set for a reference the macroblock
// uses.
bool weighted(const Slice& s, const Macroblock& mb) {
  if (!s.header.hasWeights) return false;
  for (int l = 0; l < 2; ++l) {
    const std::vector<PredWeight>& table = l == 0 ? s.header.weights : s.header.weights1;
    for (int8_t ref : l == 0 ? mb.refIdx : mb.refIdx1) {
      // A negative index marks a quadrant that does not use this list, and an index beyond the
      // table counts as unweighted.
      if (ref < 0 || static_cast<size_t>(ref) >= table.size()) continue;
      const PredWeight& w = table[static_cast<size_t>(ref)];
      if (w.lumaFlag || w.chromaFlag) return true;
    }
  }
  return false;
}

// Appends exactly one route on success and leaves the list as it was on failure, so a combination
// without a table row surfaces as Unsupported before any sample is touched.
Error need(std::vector<const Route*>& out, Op op, int depth, Scale scale, int chroma, InterEntries entries) {
  const Route* r = findRoute(op, depth, scale, chroma, entries);
  if (!r) return Error::unsupported("no library export for this macroblock's format");
  out.push_back(r);
  return {};
}

}  // namespace

// Fills the luma and chroma lists with the prediction routes first and the residual route last. An
// error part-way leaves the routes found so far in `out`, so its content counts only when the call
// succeeds.
Error routesFor(const ParsedPicture& pic, const Macroblock& mb, const ReconOptions& options, MbRoutes& out) {
  out = MbRoutes{};
  const Sps& sps = pic.sps;
  // mb.slice starts at -1 and indexes the slices unchecked, so the macroblock must have been
  // parsed before its routes are asked for.
  const Slice& slice = pic.slices[static_cast<size_t>(mb.slice)];
  const int chroma = sps.chromaArrayType();
  if (chroma == 0) return Error::unsupported("monochrome pictures (chroma_format_idc 0)");
  if (chroma == 3) return Error::unsupported("4:4:4 pictures");
  if (sps.bitDepthLuma != sps.bitDepthChroma) return Error::unsupported("different luma and chroma bit depths");
  // The table is keyed by sample width, not by bit depth: 10-bit video, for example, looks up the
  // rows of depth 16.
  const int depth = sps.bitDepthLuma > 8 ? 16 : 8;
  // The library expands 8-bit planes only: deeper pictures take the block
  // entries either way.
  const InterEntries entries =
      depth == 8 || options.inter == InterEntries::EdgeRows ? options.inter : InterEntries::Block;
  const ScalingLists& lists = slice.pps.scaling;
  const bool intra = isIntra(mb.cls);
  // The built-in exports have no parameter for level scales or for the transform bypass, and exist
  // for 8-bit samples only; one failed condition here sends the macroblock to the caller-scaled
  // family.
  const bool builtInFree = depth == 8 && !options.callerScale && !mb.bypass;
  // Lists 0 and 3 are the intra and inter luma lists.
  const Scale lumaScale = builtInFree && flat4x4(lists, intra ? 0 : 3) ? Scale::BuiltIn : Scale::Caller;
  // The built-in chroma exports take a single quantiser for both planes, hence the demand that Cb
  // and Cr agree. With quantisers 28 and 30, say, the Caller family is used even if both lists are
  // flat. Only 4:2:0 has built-in chroma rows.
  const Scale chromaScale = builtInFree && chroma == 1 && flat4x4(lists, intra ? 1 : 4) &&
                                    flat4x4(lists, intra ? 2 : 5) && mb.qpPrimeC[0] == mb.qpPrimeC[1]
                                ? Scale::BuiltIn
                                : Scale::Caller;
  switch (mb.cls) {
    // Both lists stay empty, which is a success and not an error.
    case MbClass::IPCM: return {};  // the decoder copies the samples itself
    case MbClass::I4x4: QXVCONF_TRY(need(out.luma, Op::LumaIntra4x4, depth, lumaScale, chroma, entries)); break;
    // The 8x8 transform has no built-in row at either sample width, so Caller is asked for even
    // when the list is flat.
    case MbClass::I8x8: QXVCONF_TRY(need(out.luma, Op::LumaIntra8x8, depth, Scale::Caller, chroma, entries)); break;
    case MbClass::I16x16: QXVCONF_TRY(need(out.luma, Op::LumaIntra16x16, depth, lumaScale, chroma, entries)); break;
    case MbClass::PInter:
    case MbClass::PSkip:
    case MbClass::BInter:
    case MbClass::BSkip: {
      const bool weights = weighted(slice, mb);
      // Expansion is entered in the luma and again in the chroma list, as each list names what its
      // own planes need.
      if (entries == InterEntries::Expanded) QXVCONF_TRY(need(out.luma, Op::Expand, depth, Scale::Any, 0, entries));
      QXVCONF_TRY(need(out.luma, Op::LumaInterp, depth, Scale::Any, chroma, entries));
      if (weights) QXVCONF_TRY(need(out.luma, Op::Weight, depth, Scale::Any, chroma, entries));
      // Without coded luma no residual route is listed, matching the early return of
      // reconstructLuma for such macroblocks.
      if (mb.lumaCoded) {
        if (mb.transform8x8)
          QXVCONF_TRY(need(out.luma, Op::LumaInter8x8, depth, Scale::Caller, chroma, entries));
        else
          QXVCONF_TRY(need(out.luma, Op::LumaInter4x4, depth, lumaScale, chroma, entries));
      }
      if (entries == InterEntries::Expanded) QXVCONF_TRY(need(out.chroma, Op::Expand, depth, Scale::Any, 0, entries));
      // The interleaved entries are 8-bit only.
      const bool c2 = options.interleavedChroma && depth == 8;
      // The interleaved rows carry chroma 0 and so accept both formats that get this far, 4:2:0
      // and 4:2:2.
      QXVCONF_TRY(
          need(out.chroma, c2 ? Op::ChromaInterpInterleaved : Op::ChromaInterp, depth, Scale::Any, chroma, entries));
      if (weights) QXVCONF_TRY(need(out.chroma, Op::Weight, depth, Scale::Any, chroma, entries));
      // One coded DC or AC block in either plane is enough, because one call handles Cb and Cr
      // together.
      if (mb.chromaDcCoded || mb.chromaAcCoded[0] || mb.chromaAcCoded[1])
        QXVCONF_TRY(need(out.chroma, Op::ChromaInter, depth, chromaScale, chroma, entries));
      return {};
    }
  }
  // Only the intra classes other than I_PCM break out of the switch and arrive here. Their chroma
  // route is needed even without a single coefficient, since the same export also performs the
  // prediction.
  return need(out.chroma, Op::ChromaIntra, depth, chromaScale, chroma, entries);
}

// Level scales depend on the quantiser only through qp % 6, so six slots per list are enough:
// quantisers 28 and 34 both use slot 4. The quantiser must not be negative, as the remainder is
// used as an index. The slots do not record the weights they were made from, so one object can
// serve only one set of lists.
Error LevelScales::get4x4(int list, int qp, const int16_t*& out) {
  auto& slot = s4_[static_cast<size_t>(list)][static_cast<size_t>(qp % 6)];
  if (!slot) {
    // The list arrives in zig-zag order while the generator reads raster order; without this step
    // the weights would land on the wrong frequencies.
    const std::array<uint8_t, 16> raster = scalingListToRaster(lists_.list4x4[static_cast<size_t>(list)]);
    // The generator writes a quantisation table as well; only the decoder's level table is kept.
    std::array<int16_t, 16> level{}, quant{};
    QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviGenScaleLevel4x4_H264_8u16s_C1), calls_, raster.data(), level.data(),
                       quant.data(), qp % 6));
    // Stored only after the generator has succeeded, so a failed call leaves the slot empty and a
    // later request tries again.
    slot = level;
  }
  // The caller gets a pointer into the cache, not a copy, so it must not outlive this object.
  out = slot->data();
  return {};
}

// Works like get4x4, but `list` counts within the 8x8 lists: 0 is intra luma and 1 inter luma,
// which the syntax numbers 6 and 7.
Error LevelScales::get8x8(int list, int qp, const int16_t*& out) {
  auto& slot = s8_[static_cast<size_t>(list)][static_cast<size_t>(qp % 6)];
  if (!slot) {
    const std::array<uint8_t, 64> raster = scalingListToRaster(lists_.list8x8[static_cast<size_t>(list)]);
    std::array<int16_t, 64> level{}, quant{};
    QXVCONF_TRY(invoke(QXVCONF_EXPORT(qxviGenScaleLevel8x8_H264_8u16s_D2), calls_, raster.data(), 8, level.data(),
                       quant.data(), qp % 6));
    slot = level;
  }
  out = slot->data();
  return {};
}

// Builds the flags by assuming every neighbour usable and setting a bit for each one that is not.
// A neighbour is usable when it lies inside the picture and in the same slice, and, under
// constrained intra prediction, is itself intra.
uint8_t intraEdgeFlags(const ParsedPicture& pic, int addr) {
  const int w = pic.widthMbs(), mx = addr % w, my = addr / w;
  const Macroblock& mb = pic.mbs[static_cast<size_t>(addr)];
  const bool constrained = pic.slices[static_cast<size_t>(mb.slice)].pps.constrainedIntraPred;
  if (pic.mbaff()) {
    // The neighbouring pairs (6.4.10); inside a frame pair the bottom
    // macroblock's upper neighbour is the top one, its upper-right one
    // missing and its upper-left one in the left pair. (Constrained intra
    // prediction is refused in MBAFF pictures: a pair's two macroblocks
    // may differ there.)
    const int pair = addr / 2, px = pair % w, py = pair / w;
    const auto usable = [&](bool inside, int n) {
      // The top macroblock answers for its whole pair, since a slice in an MBAFF picture holds
      // complete pairs. The position test must come first: for a pair on the picture's edge the
      // computed number can be negative.
      return inside && pic.mbs[static_cast<size_t>(2 * n)].slice == mb.slice;
    };
    const bool a = usable(px > 0, pair - 1);
    bool b = usable(py > 0, pair - w), c = usable(py > 0 && px + 1 < w, pair - w + 1),
         d = usable(px > 0 && py > 0, pair - w - 1);
    // The top macroblock of a frame pair and both macroblocks of a field pair keep the neighbours
    // found above; only the bottom macroblock of a frame pair looks inside its own pair.
    if (!mb.field && addr % 2 == 1) {
      b = true;
      c = false;
      d = a;
    }
    uint8_t flags = 0;
    if (!a) flags |= qxvH264EdgeLeftMissing;
    if (!b) flags |= qxvH264EdgeUpperMissing;
    if (!d) flags |= qxvH264EdgeUpperLeftMissing;
    if (!c) flags |= qxvH264EdgeUpperRightMissing;
    return flags;
  }
  // Neighbours come earlier in raster order, so one in the same slice is
  // already decoded.
  const auto usable = [&](bool inside, int n) {
    // This test has to precede the lookup, because the number passed for a position outside the
    // picture may be no valid index: address 0 asks for -1 as its left neighbour.
    if (!inside) return false;
    const Macroblock& m = pic.mbs[static_cast<size_t>(n)];
    // Under constrained intra prediction a PSkip neighbour in the same slice is reported as
    // missing, although its samples have been decoded.
    return m.slice == mb.slice && (!constrained || isIntra(m.cls));
  };
  // Example with 20 macroblocks per row: address 45 is column 5, row 2, with neighbours 44 left,
  // 25 above, 24 upper left and 26 upper right. Address 39 is the last column, so its upper-right
  // neighbour is missing even though 39 - 20 + 1 is a valid index.
  uint8_t flags = 0;
  if (!usable(mx > 0, addr - 1)) flags |= qxvH264EdgeLeftMissing;
  if (!usable(my > 0, addr - w)) flags |= qxvH264EdgeUpperMissing;
  if (!usable(mx > 0 && my > 0, addr - w - 1)) flags |= qxvH264EdgeUpperLeftMissing;
  if (!usable(mx + 1 < w && my > 0, addr - w + 1)) flags |= qxvH264EdgeUpperRightMissing;
  return flags;
}

namespace {

// The macroblock's coefficients, copied out of the parsed picture (the
// exports overwrite what they consume), with the positions of its luma and
// chroma parts. One element more than the macroblock has: the exports
// refuse a null cursor even when they read nothing.
template <typename C>
struct Coefficients {
  std::vector<C> data;
  size_t chroma = 0;  // first chroma element
  size_t end = 0;     // one past the last
  // The parsed offsets count from the start of the picture's buffer, while chroma and end count
  // from the start of this copy. Offsets 1000 for luma, 1064 for chroma and 1088 for the end give
  // chroma 64 and end 88.
  Coefficients(const std::vector<C>& all, const Macroblock& mb)
      : data(all.begin() + mb.lumaCoeffOffset, all.begin() + mb.coeffEnd),
        chroma(mb.chromaCoeffOffset - mb.lumaCoeffOffset),
        end(data.size()) {
    // `end` was set from the size before this element is added, so the extra element is not part
    // of any count. The push may also move the storage; pointers into data are therefore taken
    // only after construction.
    data.push_back(0);
  }
};

// Runs a reconstruction export through a cursor that starts at `first` and
// checks that it consumed exactly `count` coefficients.
template <typename C, typename Call>
Error withCursor(C* first, size_t count, const char* what, Call call) {
  // The export receives the address of this local pointer and advances it, so `first` still marks
  // the start for the comparison below.
  C* cursor = first;
  QXVCONF_TRY(call(&cursor));
  // A different distance means that the coded-block bits and the buffer disagree about which
  // blocks are present. Three coded 4x4 blocks, for example, must move the cursor by 48. The
  // export has already run by then, so the samples may have changed when this error is returned.
  if (cursor != first + count)
    return Error::corrupt(std::string(what) + ": the coefficient cursor moved by " + std::to_string(cursor - first) +
                          " instead of " + std::to_string(count));
  return {};
}

// Accumulates a w x h residual (raster order) along the prediction direction: down the columns for vertical
// prediction, along the rows for horizontal (H.264 8.5.15).
void accumulate(int64_t* r, int w, int h, bool horizontal) {
  // Works in place: each element adds its left neighbour, which already holds the sum so far, so a
  // row 1, 2, 3, 4 becomes 1, 3, 6, 10. The first column is left as it is.
  if (horizontal) {
    for (int y = 0; y < h; ++y)
      for (int x = 1; x < w; ++x) r[y * w + x] += r[y * w + x - 1];
  } else {
    // The same down the columns: row 0 stays, and the rows have to be visited from top to bottom
    // because each one adds the finished sums of the row above.
    for (int y = 1; y < h; ++y)
      for (int x = 0; x < w; ++x) r[y * w + x] += r[(y - 1) * w + x];
  }
}

// The sum in the coefficient type C (16 or 32 bits), saturated.
template <typename C>
C narrow(int64_t v) {
  // The sums are formed in 64 bits and may exceed the coefficient type. For 16-bit coefficients
  // 40000 becomes 32767 instead of wrapping round to a negative value.
  return static_cast<C>(std::clamp<int64_t>(v, std::numeric_limits<C>::min(), std::numeric_limits<C>::max()));
}

// Lossless Intra_4x4: the coded blocks of vertical and horizontal
// prediction accumulate their residual; the others keep it.
template <typename C>
void accumulate4x4(const Macroblock& mb, C* coeffs, ReconStats& stats) {
  // The buffer holds coded blocks only, so `block` moves on by 16 per set bit and not per index:
  // with lumaCoded 0b101, block 0 is at element 0 and block 2 at element 16.
  C* block = coeffs;
  for (int k = 0; k < 16; ++k) {
    // A block without coefficients has a zero residual, whose running sums are zero too. Skipping
    // it changes nothing, and the coded bits and the element count stay valid for the export call.
    if (!((mb.lumaCoded >> k) & 1)) continue;
    const int mode = mb.intra4x4Mode[static_cast<size_t>(k)];
    // Mode 0 is vertical and mode 1 horizontal prediction, the only two that accumulate.
    if (mode == 0 || mode == 1) {
      int64_t r[16];
      for (int i = 0; i < 16; ++i) r[i] = block[i];
      accumulate(r, 4, 4, mode == 1);
      for (int i = 0; i < 16; ++i) block[i] = narrow<C>(r[i]);
      // The first index tells the block kind (0 for 4x4, 1 for 16x16, 2 for chroma, 3 for 8x8),
      // the second the direction, 1 being horizontal.
      ++stats.bypassAccumulated[0][mode];
    }
    block += 16;
  }
}

// Lossless Intra_8x8: the same over the coded 8x8 blocks (64 values each,
// raster order).
template <typename C>
void accumulate8x8(const Macroblock& mb, C* coeffs, ReconStats& stats) {
  // Steps by 64 per coded block; as with the 4x4 blocks, the sums end at the block's border, so
  // the data can be changed in place.
  C* block = coeffs;
  for (int b = 0; b < 4; ++b) {
    if (!((mb.lumaCoded >> b) & 1)) continue;
    const int mode = mb.intra8x8Mode[static_cast<size_t>(b)];
    if (mode == 0 || mode == 1) {
      int64_t r[64];
      for (int i = 0; i < 64; ++i) r[i] = block[i];
      accumulate(r, 8, 8, mode == 1);
      for (int i = 0; i < 64; ++i) block[i] = narrow<C>(r[i]);
      ++stats.bypassAccumulated[3][mode];
    }
    block += 64;
  }
}

// Lossless Intra_16x16 with vertical or horizontal prediction: the whole
// 16x16 residual (DC block entry of each 4x4 block in position 0)
// accumulates; it goes back as a DC block and sixteen coded AC blocks.
template <typename C>
std::vector<C> accumulate16x16(const Macroblock& mb, const C* coeffs, ReconStats& stats) {
  // The sums run through the whole macroblock and cross the borders of its 4x4 blocks, so a block
  // that was not coded can end up with values. With vertical prediction a residual in block 0
  // alone spreads down into blocks 2, 8 and 10. That is why the result goes into a new buffer with
  // every block present.
  int64_t r[256] = {};
  const C* cur = coeffs;
  const C* dc = nullptr;
  // When coded, the DC block comes before the AC blocks, so the cursor steps over its 16 values
  // first.
  if (mb.lumaDcCoded) {
    dc = cur;
    cur += 16;
  }
  // The DC values lie in raster order of the 4x4 blocks, while the AC blocks follow the block
  // index. Block 4 sits at x 8, y 0, so its DC value is entry 2.
  const auto dcIndex = [](int k) { return 4 * (blkY(k) / 4) + blkX(k) / 4; };
  for (int k = 0; k < 16; ++k) {
    const int x0 = blkX(k), y0 = blkY(k);
    const bool coded = (mb.lumaCoded >> k) & 1;
    // Starts at 1 because element 0 of an AC block is only a placeholder here; that position takes
    // its value from the DC block on the next line.
    for (int i = 1; i < 16; ++i) r[(y0 + i / 4) * 16 + x0 + i % 4] = coded ? cur[i] : 0;
    r[y0 * 16 + x0] = dc ? dc[dcIndex(k)] : 0;
    if (coded) cur += 16;
  }
  accumulate(r, 16, 16, mb.intra16x16Mode == 1);
  // 16 DC values and sixteen blocks of 16 make 272 elements, the number the caller then expects
  // the cursor to move.
  std::vector<C> out(16 + 16 * 16);
  for (int k = 0; k < 16; ++k) {
    const int x0 = blkX(k), y0 = blkY(k);
    C* block = out.data() + 16 + 16 * k;
    for (int i = 0; i < 16; ++i) block[i] = narrow<C>(r[(y0 + i / 4) * 16 + x0 + i % 4]);
    // The accumulated value at position 0 returns to the DC block, where the input carried it.
    out[static_cast<size_t>(dcIndex(k))] = block[0];
  }
  ++stats.bypassAccumulated[1][mb.intra16x16Mode == 1];
  return out;
}

// Lossless chroma with horizontal (mode 1) or vertical (mode 2) prediction:
// each plane's residual (8x8, or 8x16 with `blocks` 8 for 4:2:2)
// accumulates; it goes back as both DC blocks and all AC blocks (Cb DC, Cr
// DC, Cb AC, Cr AC).
template <typename C>
std::vector<C> accumulateChroma(const Macroblock& mb, const C* coeffs, int blocks, ReconStats& stats) {
  // Room for the larger case, 8x16 samples per plane in 4:2:2; 4:2:0 fills only the first 64
  // entries.
  int64_t r[2][128] = {};
  const C* cur = coeffs;
  const C* dc[2] = {nullptr, nullptr};
  for (int c = 0; c < 2; ++c)
    if ((mb.chromaDcCoded >> c) & 1) {
      // The DC blocks of both planes precede the first AC block, so they must be located in a loop
      // of their own before the AC loop. Each has as many values as the plane has 4x4 blocks, 4 or
      // 8.
      dc[c] = cur;
      cur += blocks;
    }
  for (int c = 0; c < 2; ++c)
    for (int k = 0; k < blocks; ++k) {
      // The blocks lie two to a row: block 5 starts at x 4, y 8, which exists in 4:2:2 only.
      const int x0 = 4 * (k & 1), y0 = 4 * (k >> 1);
      const bool coded = (mb.chromaAcCoded[static_cast<size_t>(c)] >> k) & 1;
      for (int i = 1; i < 16; ++i) r[c][(y0 + i / 4) * 8 + x0 + i % 4] = coded ? cur[i] : 0;
      r[c][y0 * 8 + x0] = dc[c] ? dc[c][k] : 0;
      if (coded) cur += 16;
    }
  const size_t nb = static_cast<size_t>(blocks);
  // This gives 8 + 128 = 136 elements for 4:2:0 and 16 + 256 = 272 for 4:2:2.
  std::vector<C> out(2 * nb + 2 * nb * 16);
  for (int c = 0; c < 2; ++c) {
    accumulate(r[c], 8, 2 * blocks, mb.intraChromaMode == 1);
    for (int k = 0; k < blocks; ++k) {
      const int x0 = 4 * (k & 1), y0 = 4 * (k >> 1);
      // Skips both DC blocks and, for Cr, all AC blocks of Cb: in 4:2:2 the first Cr block starts
      // at element 16 + 16 * 8 = 144.
      C* block = out.data() + 2 * nb + 16 * (nb * static_cast<size_t>(c) + static_cast<size_t>(k));
      for (int i = 0; i < 16; ++i) block[i] = narrow<C>(r[c][(y0 + i / 4) * 8 + x0 + i % 4]);
      out[nb * static_cast<size_t>(c) + static_cast<size_t>(k)] = block[0];
    }
  }
  ++stats.bypassAccumulated[2][mb.intraChromaMode == 1];
  return out;
}

// Packs both planes into one word: bits 17 and 18 are the Cb and Cr DC blocks, bits 19 to 22 the
// Cb AC blocks, bits 23 to 26 those of Cr. Everything coded, (3, 15, 15), gives 0x7fe0000. With
// four AC bits per plane this layout fits 4:2:0 only.
uint32_t chromaCbp(uint8_t dc, uint8_t acCb, uint8_t acCr) {
  return (static_cast<uint32_t>(dc & 1) << 17) | (static_cast<uint32_t>((dc >> 1) & 1) << 18) |
         (static_cast<uint32_t>(acCb & 15) << 19) | (static_cast<uint32_t>(acCr & 15) << 23);
}

// The family of the reconstruction route among `rs` (the prediction routes
// carry none).
Scale reconScale(const std::vector<const Route*>& rs) {
  for (const Route* r : rs)
    if (r->scale != Scale::Any) return r->scale;
  // Applies to lists without a reconstruction route, such as that of an inter macroblock with no
  // residual, which returns before the family matters.
  return Scale::Caller;
}

}  // namespace

// Handles 8-bit pictures. Intra exports predict and add the residual in one call; inter exports
// receive no prediction data, so the prediction must already be in job.cur.
Error reconstructLuma(const MbRecon& job) {
  const ParsedPicture& pic = job.pic;
  const Macroblock& mb = pic.mbs[static_cast<size_t>(job.addr)];
  const MbPlace place = placeOf(pic, job.addr);
  uint8_t* at = job.cur.at(0, 16 * place.x, 16 * place.y);
  const int step = job.cur.stride(0);
  CallCounts* calls = &job.stats.calls;
  Coefficients<int16_t> co(pic.coeff16, mb);
  int16_t* first = co.data.data();
  // Luma comes first in the copy, so the start of the chroma part is also the number of luma
  // elements.
  const size_t count = co.chroma;
  const bool intra = isIntra(mb.cls);
  const Scale scale = reconScale(job.routes.luma);
  // At 8 bits QpBdOffsetY is 0, so qpY equals QP'Y and is not negative, as the level scale lookup
  // requires.
  const int qp = mb.qpY;
  const uint8_t bypass = mb.bypass ? 1 : 0;
  const int16_t* levels = nullptr;
  // Wrapped in a lambda so that the level scales are generated only on the paths that pass them
  // on; the built-in exports do without.
  const auto levels4x4 = [&] { return job.scales.get4x4(intra ? 0 : 3, qp, levels); };
  const uint8_t edges = intra ? intraEdgeFlags(pic, job.addr) : 0;
  switch (mb.cls) {
    case MbClass::I4x4: {
      qxv32s modes[16];
      for (int k = 0; k < 16; ++k) modes[k] = mb.intra4x4Mode[static_cast<size_t>(k)];
      // Bit 0 belongs to the Intra16x16 DC block, so 4x4 block k is reported in bit k + 1:
      // lumaCoded 0x0005 becomes 0x000a.
      const uint32_t cbp = static_cast<uint32_t>(mb.lumaCoded) << 1;
      // routesFor does not choose the built-in family for a bypass macroblock, so no residual
      // needs accumulating on this path.
      if (scale == Scale::BuiltIn)
        return withCursor(first, count, "Intra_4x4", [&](int16_t** c) {
          return invoke(QXVCONF_EXPORT(qxviReconstructLumaIntraMB_H264_16s8u_C1R), calls, c, at, step, modes, cbp,
                        static_cast<uint32_t>(qp), edges);
        });
      QXVCONF_TRY(levels4x4());
      // Changes the private copy before the export reads it; the parsed picture keeps its
      // coefficients.
      if (mb.bypass) accumulate4x4(mb, first, job.stats);
      return withCursor(first, count, "Intra_4x4", [&](int16_t** c) {
        return invoke(QXVCONF_EXPORT(qxviReconstructLumaIntra4x4MB_H264_16s8u_C1R), calls, c, at, step, modes, cbp,
                      static_cast<uint32_t>(qp), edges, levels, bypass);
      });
    }
    case MbClass::I16x16: {
      const uint32_t mode = static_cast<uint32_t>(mb.intra16x16Mode);
      uint32_t cbp = (mb.lumaDcCoded ? 1u : 0u) | (static_cast<uint32_t>(mb.lumaCoded) << 1);
      if (scale == Scale::BuiltIn)
        return withCursor(first, count, "Intra_16x16", [&](int16_t** c) {
          return invoke(QXVCONF_EXPORT(qxviReconstructLumaIntra16x16MB_H264_16s8u_C1R), calls, c, at, step, mode, cbp,
                        static_cast<uint32_t>(qp), edges);
        });
      QXVCONF_TRY(levels4x4());
      // Declared outside the condition because `src` may point into it until the export has
      // returned.
      std::vector<int16_t> accumulated;
      int16_t* src = first;
      size_t n = count;
      // Modes 0 and 1 are vertical and horizontal; the two other Intra16x16 modes pass their
      // residual on as coded.
      if (mb.bypass && mode <= 1) {
        accumulated = accumulate16x16(mb, first, job.stats);
        src = accumulated.data();
        n = accumulated.size();
        // Seventeen bits, the DC block and all sixteen AC blocks, to match the 272 elements of the
        // rebuilt buffer. With the parsed bits the export would read the wrong number of blocks.
        cbp = 0x1ffff;
      }
      return withCursor(src, n, "Intra_16x16", [&](int16_t** c) {
        return invoke(QXVCONF_EXPORT(qxviReconstructLumaIntra_16x16MB_H264_16s8u_C1R), calls, c, at, step, mode, cbp,
                      static_cast<uint32_t>(qp), edges, levels, bypass);
      });
    }
    case MbClass::PInter:
    case MbClass::PSkip:
    case MbClass::BInter:
    case MbClass::BSkip: {
      // Nothing to add: the prediction is already the final picture.
      if (!mb.lumaCoded) return {};
      if (mb.transform8x8) {
        QXVCONF_TRY(job.scales.get8x8(1, qp, levels));
        return withCursor(first, count, "inter luma 8x8", [&](int16_t** c) {
          // Here bit b stands for 8x8 block b directly, without the shift that the 4x4 exports
          // need for their DC bit.
          return invoke(QXVCONF_EXPORT(qxviReconstructLumaInter8x8MB_H264_16s8u_C1R), calls, c, at, step,
                        static_cast<uint32_t>(mb.lumaCoded), qp, levels, bypass);
        });
      }
      const uint32_t cbp = static_cast<uint32_t>(mb.lumaCoded) << 1;
      if (scale == Scale::BuiltIn)
        return withCursor(first, count, "inter luma", [&](int16_t** c) {
          return invoke(QXVCONF_EXPORT(qxviReconstructLumaInterMB_H264_16s8u_C1R), calls, c, at, step, cbp,
                        static_cast<uint32_t>(qp));
        });
      QXVCONF_TRY(levels4x4());
      return withCursor(first, count, "inter luma", [&](int16_t** c) {
        return invoke(QXVCONF_EXPORT(qxviReconstructLumaInter4x4MB_H264_16s8u_C1R), calls, c, at, step, cbp, qp, levels,
                      bypass);
      });
    }
    case MbClass::I8x8: {
      qxv32u modes[4];
      for (int b = 0; b < 4; ++b) modes[b] = mb.intra8x8Mode[static_cast<size_t>(b)];
      QXVCONF_TRY(job.scales.get8x8(0, qp, levels));
      if (mb.bypass) accumulate8x8(mb, first, job.stats);
      return withCursor(first, count, "Intra_8x8", [&](int16_t** c) {
        return invoke(QXVCONF_EXPORT(qxviReconstructLumaIntra8x8MB_H264_16s8u_C1R), calls, c, at, step, modes,
                      static_cast<uint32_t>(mb.lumaCoded), static_cast<uint32_t>(qp), edges, levels, bypass);
      });
    }
    // I_PCM gets no routes from routesFor, so arriving here is a caller's mistake and is reported
    // as an error.
    case MbClass::IPCM: break;
  }
  return Error::unsupported("I_PCM reconstruction through the luma routes");
}

// The counterpart of reconstructLuma for samples above 8 bits. It reads the 32-bit coefficients
// and passes most arguments in one record; there is no built-in family at this width, so level
// scales are fetched on every path that calls an export.
Error reconstructLumaHigh(const MbReconOf<uint16_t>& job) {
  const ParsedPicture& pic = job.pic;
  const Macroblock& mb = pic.mbs[static_cast<size_t>(job.addr)];
  const bool intra = isIntra(mb.cls);
  // Returns before the coefficients are copied, as an inter macroblock without coded luma has
  // nothing to add.
  if (!intra && !mb.lumaCoded) return {};
  const MbPlace place = placeOf(pic, job.addr);
  const int mx = place.x, my = place.y;
  Coefficients<int32_t> co(pic.coeff32, mb);
  int32_t* first = co.data.data();
  size_t count = co.chroma;
  // The primed quantiser includes the bit depth offset and so cannot be negative. At 10 bits the
  // offset is 12: QPY -12 becomes 0 and QPY 26 becomes 38.
  const int qp = mb.qpPrimeY;
  // An intra macroblock shows its transform size by its class, an inter one by the flag. This
  // choice decides both the level scale table and the layout of the coded-block bits.
  const bool t8x8 = mb.cls == MbClass::I8x8 || (!intra && mb.transform8x8);
  const int16_t* levels = nullptr;
  QXVCONF_TRY(t8x8 ? job.scales.get8x8(intra ? 0 : 1, qp, levels) : job.scales.get4x4(intra ? 0 : 3, qp, levels));
  qxvH264HighReconstructParams record{};
  record.plane = job.cur.at(0, 16 * mx, 16 * my);
  record.step = job.cur.stride(0);
  record.cbp = t8x8 ? mb.lumaCoded : static_cast<uint32_t>(mb.lumaCoded) << 1;
  record.qp = qp;
  record.levelScale = levels;
  record.bypass = mb.bypass ? 1 : 0;
  record.bitDepth = static_cast<uint32_t>(pic.sps.bitDepthLuma);
  CallCounts* calls = &job.stats.calls;
  const uint32_t edges = intra ? intraEdgeFlags(pic, job.addr) : 0;
  std::vector<int32_t> accumulated;
  qxv32u modes[16] = {};
  switch (mb.cls) {
    case MbClass::I4x4:
      for (int k = 0; k < 16; ++k) modes[k] = mb.intra4x4Mode[static_cast<size_t>(k)];
      if (mb.bypass) accumulate4x4(mb, first, job.stats);
      return withCursor(first, count, "Intra_4x4", [&](int32_t** c) {
        // The cursor is a local of withCursor, so its address can enter the record only inside the
        // callback.
        record.coeffCursor = c;
        return invoke(QXVCONF_EXPORT(qxviReconstructLumaIntra4x4_H264High_32s16u_IP1R), calls, &record, modes, edges);
      });
    case MbClass::I8x8:
      for (int b = 0; b < 4; ++b) modes[b] = mb.intra8x8Mode[static_cast<size_t>(b)];
      if (mb.bypass) accumulate8x8(mb, first, job.stats);
      return withCursor(first, count, "Intra_8x8", [&](int32_t** c) {
        record.coeffCursor = c;
        return invoke(QXVCONF_EXPORT(qxviReconstructLumaIntra8x8_H264High_32s16u_IP1R), calls, &record, modes, edges);
      });
    case MbClass::I16x16: {
      const uint32_t mode = static_cast<uint32_t>(mb.intra16x16Mode);
      // The shift above left bit 0 free for the DC block.
      record.cbp |= mb.lumaDcCoded ? 1u : 0u;
      if (mb.bypass && mode <= 1) {
        accumulated = accumulate16x16(mb, first, job.stats);
        // Pointer, count and coded-block bits have to change together; an export reading the new
        // buffer with the old bits would fail the cursor check.
        first = accumulated.data();
        count = accumulated.size();
        record.cbp = 0x1ffff;
      }
      return withCursor(first, count, "Intra_16x16", [&](int32_t** c) {
        record.coeffCursor = c;
        return invoke(QXVCONF_EXPORT(qxviReconstructLumaIntra16x16_H264High_32s16u_IP1R), calls, &record, mode, edges);
      });
    }
    case MbClass::PInter:
    case MbClass::PSkip:
    case MbClass::BInter:
    case MbClass::BSkip:
      return withCursor(first, count, "inter luma", [&](int32_t** c) {
        record.coeffCursor = c;
        return mb.transform8x8
                   ? invoke(QXVCONF_EXPORT(qxviReconstructLumaInter8x8_H264High_32s16u_IP1R), calls, &record)
                   : invoke(QXVCONF_EXPORT(qxviReconstructLumaInter4x4_H264High_32s16u_IP1R), calls, &record);
      });
    case MbClass::IPCM: break;
  }
  return Error::unsupported("I_PCM reconstruction through the luma routes");
}

// Serves 8-bit 4:2:2 with bytes and 16-bit coefficients, and deeper 4:2:0 and 4:2:2 with 16-bit
// samples and 32-bit coefficients. Cb and Cr get a record each but are reconstructed in a single
// call.
template <typename T>
Error reconstructChromaHigh(const MbReconOf<T>& job) {
  constexpr bool kBytes = sizeof(T) == 1;
  using C = std::conditional_t<kBytes, int16_t, int32_t>;
  const ParsedPicture& pic = job.pic;
  const Macroblock& mb = pic.mbs[static_cast<size_t>(job.addr)];
  const int format = pic.sps.chromaArrayType();
  // 8-bit 4:2:0 has exports of its own, which reconstructChroma calls directly.
  if (kBytes && format != 2) return Error::unsupported("8-bit chroma through the High record entries other than 4:2:2");
  const int blocks = format == 2 ? 8 : 4;
  const MbPlace place = placeOf(pic, job.addr);
  const int mx = place.x, my = place.y;
  // A macroblock covers 8 chroma rows in 4:2:0 and 16 in 4:2:2.
  const int rows = 2 * blocks;
  // The explicit reference return type matters: without it the lambda would return a copy of the
  // whole picture's coefficients for each macroblock.
  Coefficients<C> co([&]() -> const std::vector<C>& {
    if constexpr (kBytes)
      return pic.coeff16;
    else
      return pic.coeff32;
  }(), mb);
  C* first = co.data.data() + co.chroma;
  size_t count = co.end - co.chroma;
  const uint32_t allAc = (1u << blocks) - 1;
  uint32_t cbp[2];
  // Unlike chromaCbp, these exports take one word per plane, with DC in bit 0 and AC block k in
  // bit k + 1.
  for (int c = 0; c < 2; ++c)
    cbp[c] = ((mb.chromaDcCoded >> c) & 1u) | (static_cast<uint32_t>(mb.chromaAcCoded[static_cast<size_t>(c)]) << 1);
  const bool intra = isIntra(mb.cls);
  // Intra macroblocks go on even without coefficients, because the export still has to predict.
  if (!intra && cbp[0] == 0 && cbp[1] == 0) return {};
  const uint32_t mode = static_cast<uint32_t>(mb.intraChromaMode);
  const uint32_t edges = intra ? intraEdgeFlags(pic, job.addr) : 0;
  std::vector<C> accumulated;
  if (intra && mb.bypass && (mode == 1 || mode == 2)) {
    accumulated = accumulateChroma(mb, first, blocks, job.stats);
    first = accumulated.data();
    count = accumulated.size();
    // Marks every block as coded, to match the rebuilt buffer: 0x1f per plane in 4:2:0 and 0x1ff
    // in 4:2:2.
    cbp[0] = cbp[1] = 1u | allAc << 1;
  }
  qxvH264HighReconstructParams rec[2] = {};
  uint32_t dcScale[2] = {0, 0};
  for (int c = 0; c < 2; ++c) {
    // Under the transform bypass the quantisers only select the bypass
    // (quantiser 0), whatever the chroma offsets make of QP'Y 0.
    const int qp = mb.bypass ? 0 : mb.qpPrimeC[c];
    // Selects list 1 or 2 for intra Cb and Cr, 4 or 5 for inter.
    const int list = (intra ? 1 : 4) + c;
    const int16_t* levels = nullptr;
    QXVCONF_TRY(job.scales.get4x4(list, qp, levels));
    if (format == 2) {
      const int16_t* dc = nullptr;
      // In 4:2:2 the chroma DC coefficients are scaled with a quantiser 3 higher than the AC ones.
      // For quantiser 28 the AC blocks use slot 4 and the DC block slot 31 % 6 = 1, of which only
      // the entry at position 0 is needed.
      QXVCONF_TRY(job.scales.get4x4(list, qp + 3, dc));
      dcScale[c] = static_cast<uint32_t>(dc[0]);
    }
    T* plane = job.cur.at(1 + c, 8 * mx, rows * my);
    if constexpr (kBytes)
      rec[c].plane = reinterpret_cast<qxv16u*>(plane);  // the 16s8u entries read it as bytes
    else
      rec[c].plane = plane;
    rec[c].step = job.cur.stride(1 + c);
    rec[c].cbp = cbp[c];
    rec[c].qp = qp;
    rec[c].levelScale = levels;
    rec[c].bypass = mb.bypass ? 1 : 0;
    rec[c].bitDepth = static_cast<uint32_t>(pic.sps.bitDepthChroma);
  }
  // Holds pointers to the two records, so setting the cursor in `rec` later also reaches the
  // export.
  qxvH264HighReconstructChromaPair pair = {&rec[0], &rec[1]};
  CallCounts* calls = &job.stats.calls;
  return withCursor(first, count, intra ? "intra chroma" : "inter chroma", [&](C** cursor) {
    // One cursor for both planes; the 16s8u entries read it as 16-bit.
    for (auto& r : rec) r.coeffCursor = reinterpret_cast<qxv32s**>(cursor);
    if constexpr (kBytes) {
      return intra ? invoke(QXVCONF_EXPORT(qxviReconstructChroma422Intra4x4_H264High_16s8u_IP2R), calls, &pair, mode,
                            edges, dcScale[0], dcScale[1])
                   : invoke(QXVCONF_EXPORT(qxviReconstructChroma422Inter4x4_H264High_16s8u_IP2R), calls, &pair,
                            dcScale[0], dcScale[1]);
    } else if (format == 2) {
      // Only the 4:2:2 exports take the separate DC scales; the 4:2:0 calls below leave them out,
      // and dcScale stays 0 there.
      return intra ? invoke(QXVCONF_EXPORT(qxviReconstructChroma422Intra4x4_H264High_32s16u_IP2R), calls, &pair, mode,
                            edges, dcScale[0], dcScale[1])
                   : invoke(QXVCONF_EXPORT(qxviReconstructChroma422Inter4x4_H264High_32s16u_IP2R), calls, &pair,
                            dcScale[0], dcScale[1]);
    } else {
      return intra ? invoke(QXVCONF_EXPORT(qxviReconstructChromaIntra4x4_H264High_32s16u_IP2R), calls, &pair, mode,
                            edges)
                   : invoke(QXVCONF_EXPORT(qxviReconstructChromaInter4x4_H264High_32s16u_IP2R), calls, &pair);
    }
  });
}

// The template's body is in this source file only, so the 16-bit version is instantiated here for
// callers elsewhere. The 8-bit one results from the call in reconstructChroma.
template Error reconstructChromaHigh<uint16_t>(const MbReconOf<uint16_t>& job);

// Reconstructs Cb and Cr of an 8-bit macroblock together: 4:2:2 is handed to the record entries,
// 4:2:0 is done here with the built-in or the caller-scaled exports.
Error reconstructChroma(const MbRecon& job) {
  const ParsedPicture& pic = job.pic;
  const Macroblock& mb = pic.mbs[static_cast<size_t>(job.addr)];
  if (pic.sps.chromaArrayType() == 2) return reconstructChromaHigh(job);
  if (pic.sps.chromaArrayType() != 1) return Error::unsupported("chroma reconstruction other than 4:2:0 and 4:2:2");
  const MbPlace place = placeOf(pic, job.addr);
  const int mx = place.x, my = place.y;
  uint8_t* cb = job.cur.at(1, 8 * mx, 8 * my);
  uint8_t* cr = job.cur.at(2, 8 * mx, 8 * my);
  // Both chroma planes have the same width and therefore the same row step, so one value serves
  // the two.
  const int step = job.cur.stride(1);
  CallCounts* calls = &job.stats.calls;
  Coefficients<int16_t> co(pic.coeff16, mb);
  int16_t* first = co.data.data() + co.chroma;
  size_t count = co.end - co.chroma;
  const bool intra = isIntra(mb.cls);
  uint32_t cbp = chromaCbp(mb.chromaDcCoded, mb.chromaAcCoded[0], mb.chromaAcCoded[1]);
  // An inter macroblock without a chroma residual keeps its prediction, and routesFor has listed
  // no reconstruction route for it.
  if (!intra && cbp == 0) return {};
  const Scale scale = reconScale(job.routes.chroma);
  // Under the transform bypass the quantisers only select the bypass
  // (quantiser 0), whatever the chroma offsets make of QPY 0.
  const uint32_t qpCb = mb.bypass ? 0 : static_cast<uint32_t>(mb.qpPrimeC[0]);
  const uint32_t qpCr = mb.bypass ? 0 : static_cast<uint32_t>(mb.qpPrimeC[1]);
  const uint8_t bypass = mb.bypass ? 1 : 0;
  if (intra) {
    const uint8_t edges = intraEdgeFlags(pic, job.addr);
    const uint32_t mode = static_cast<uint32_t>(mb.intraChromaMode);
    // Passing the Cb quantiser alone is enough, because routesFor picks this family only when both
    // planes have the same one.
    if (scale == Scale::BuiltIn)
      return withCursor(first, count, "intra chroma", [&](int16_t** c) {
        return invoke(QXVCONF_EXPORT(qxviReconstructChromaIntraMB_H264_16s8u_P2R), calls, c, cb, cr, step, mode, cbp,
                      qpCb, edges);
      });
    const int16_t *lsCb = nullptr, *lsCr = nullptr;
    // Lists 1 and 2 are intra Cb and Cr. Each plane has its own table, since both weights and
    // quantisers may differ.
    QXVCONF_TRY(job.scales.get4x4(1, static_cast<int>(qpCb), lsCb));
    QXVCONF_TRY(job.scales.get4x4(2, static_cast<int>(qpCr), lsCr));
    std::vector<int16_t> accumulated;
    // Mode 1 is horizontal and mode 2 vertical in the chroma numbering, unlike luma, where 0 is
    // vertical.
    if (mb.bypass && (mode == 1 || mode == 2)) {
      accumulated = accumulateChroma(mb, first, 4, job.stats);
      first = accumulated.data();
      count = accumulated.size();
      // Both DC blocks and all eight AC blocks, in step with the 136 elements of the rebuilt
      // buffer.
      cbp = chromaCbp(3, 15, 15);
    }
    return withCursor(first, count, "intra chroma", [&](int16_t** c) {
      return invoke(QXVCONF_EXPORT(qxviReconstructChromaIntra4x4MB_H264_16s8u_P2R), calls, c, cb, cr, step,
                    static_cast<qxv32s>(mode), cbp, qpCb, qpCr, edges, lsCb, lsCr, bypass);
    });
  }
  if (scale == Scale::BuiltIn)
    return withCursor(first, count, "inter chroma", [&](int16_t** c) {
      return invoke(QXVCONF_EXPORT(qxviReconstructChromaInterMB_H264_16s8u_P2R), calls, c, cb, cr, step, cbp, qpCb);
    });
  const int16_t *lsCb = nullptr, *lsCr = nullptr;
  // Lists 4 and 5 are inter Cb and Cr. The residual goes out as coded even under the bypass, since
  // only intra prediction has a direction to accumulate along.
  QXVCONF_TRY(job.scales.get4x4(4, static_cast<int>(qpCb), lsCb));
  QXVCONF_TRY(job.scales.get4x4(5, static_cast<int>(qpCr), lsCr));
  return withCursor(first, count, "inter chroma", [&](int16_t** c) {
    return invoke(QXVCONF_EXPORT(qxviReconstructChromaInter4x4MB_H264_16s8u_P2R), calls, c, cb, cr, step, cbp, qpCb,
                  qpCr, lsCb, lsCr, bypass);
  });
}

}  // namespace qxvconf
