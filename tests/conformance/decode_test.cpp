// Every fixture decoded by the conformance decoder, through the library's
// reconstruction, inter-prediction and deblocking exports, and compared
// picture by picture with the reference decoder's output; the first
// differing picture is reported with its first differing macroblock and
// plane. Each stream goes through four times: block interpolation entries
// on the reference pictures as decoded, or plain interpolation entries on
// border-expanded references; chroma interpolation one plane at a time or
// interleaved; the built-in-table or the caller-scale reconstruction
// exports (the built-in ones where they apply); one-plane or interleaved
// chroma deblocking.
//
// Fixtures that need exports not built yet stay pending (skipped, naming
// them). Their macroblock parts that need those exports are taken from the
// reference decoder's pre-filter picture; everything else is still decoded
// through the library and compared, so the skip comes after a bit-exact
// check of all the rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "conformance/check_command.h"
#include "conformance/fixtures.h"
#include "conformance/h264/decoder.h"

namespace {

using namespace qxvconf;

using Names = std::set<std::string>;
Names operator+(Names a, const Names& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// Exports by family.
const Names kIntraBuiltIn = {"qxviReconstructLumaIntraMB_H264_16s8u_C1R",
                             "qxviReconstructLumaIntra16x16MB_H264_16s8u_C1R",
                             "qxviReconstructChromaIntraMB_H264_16s8u_P2R"};
const Names kInterBuiltIn = {"qxviReconstructLumaInterMB_H264_16s8u_C1R",
                             "qxviReconstructChromaInterMB_H264_16s8u_P2R"};
const Names kIntraScaled = {"qxviReconstructLumaIntra4x4MB_H264_16s8u_C1R",
                            "qxviReconstructLumaIntra_16x16MB_H264_16s8u_C1R",
                            "qxviReconstructChromaIntra4x4MB_H264_16s8u_P2R", "qxviGenScaleLevel4x4_H264_8u16s_C1"};
const Names kInterScaled = {"qxviReconstructLumaInter4x4MB_H264_16s8u_C1R",
                            "qxviReconstructChromaInter4x4MB_H264_16s8u_P2R", "qxviGenScaleLevel4x4_H264_8u16s_C1"};
const Names kInter8x8 = {"qxviReconstructLumaInter8x8MB_H264_16s8u_C1R", "qxviGenScaleLevel8x8_H264_8u16s_D2"};
const Names kWeight = {"qxviUniDirWeightBlock_H264_8u_C1R"};
const Names kHighInterLuma = {"qxviReconstructLumaInter4x4_H264High_32s16u_IP1R",
                              "qxviReconstructLumaInter8x8_H264High_32s16u_IP1R", "qxviGenScaleLevel4x4_H264_8u16s_C1",
                              "qxviGenScaleLevel8x8_H264_8u16s_D2"};
const Names kBuiltIn = kIntraBuiltIn + kInterBuiltIn;
const Names kScaled = kIntraScaled + kInterScaled;
const Names kIntra8x8 = {"qxviReconstructLumaIntra8x8MB_H264_16s8u_C1R", "qxviGenScaleLevel8x8_H264_8u16s_D2"};
// The High record entries (every depth in 16-bit words; 8-bit 4:2:2 chroma).
const Names kHighIntra4x4And16x16 = {"qxviReconstructLumaIntra4x4_H264High_32s16u_IP1R",
                                     "qxviReconstructLumaIntra16x16_H264High_32s16u_IP1R",
                                     "qxviGenScaleLevel4x4_H264_8u16s_C1"};
const Names kHighIntra8x8 = {"qxviReconstructLumaIntra8x8_H264High_32s16u_IP1R", "qxviGenScaleLevel8x8_H264_8u16s_D2"};
const Names kHighChromaIntra = {"qxviReconstructChromaIntra4x4_H264High_32s16u_IP2R",
                                "qxviGenScaleLevel4x4_H264_8u16s_C1"};
const Names kHighChromaInter = {"qxviReconstructChromaInter4x4_H264High_32s16u_IP2R",
                                "qxviGenScaleLevel4x4_H264_8u16s_C1"};
const Names kChroma422Intra8 = {"qxviReconstructChroma422Intra4x4_H264High_16s8u_IP2R",
                                "qxviGenScaleLevel4x4_H264_8u16s_C1"};
const Names kChroma422Intra16 = {"qxviReconstructChroma422Intra4x4_H264High_32s16u_IP2R",
                                 "qxviGenScaleLevel4x4_H264_8u16s_C1"};
const Names kChroma422Inter8 = {"qxviReconstructChroma422Inter4x4_H264High_16s8u_IP2R",
                                "qxviGenScaleLevel4x4_H264_8u16s_C1"};
const Names kChroma422Inter16 = {"qxviReconstructChroma422Inter4x4_H264High_32s16u_IP2R",
                                 "qxviGenScaleLevel4x4_H264_8u16s_C1"};

struct Pass {
  const char* name;
  DecoderOptions options;
};
const Pass kPasses[] = {
    {"block entries, built-in scales", {InterEntries::Block, false, false, ChromaEntries::Planar}},
    {"expanded planes, caller scales", {InterEntries::Expanded, true, false, ChromaEntries::Interleaved}},
    {"block entries, caller scales, interleaved chroma", {InterEntries::Block, true, true, ChromaEntries::Interleaved}},
    {"expanded planes, built-in scales, interleaved chroma",
     {InterEntries::Expanded, false, true, ChromaEntries::Planar}},
    {"edge-row entries, built-in scales", {InterEntries::EdgeRows, false, false, ChromaEntries::Planar}},
};

// The interpolation exports of a pass (8-bit; the edge-row entries are
// added where a fixture's blocks reach them).
Names interpolation(const DecoderOptions& o) {
  const bool block = o.inter != InterEntries::Expanded;
  Names n = {block ? "qxviInterpolateLumaBlock_H264_8u_P1R" : "qxviInterpolateLuma_H264_8u_C1R"};
  if (o.interleavedChroma)
    n.insert(block ? "qxviInterpolateChromaBlock_H264_8u_C2P2R" : "qxviInterpolateChroma_H264_8u_C2P2R");
  else
    n.insert(block ? "qxviInterpolateChromaBlock_H264_8u_P2R" : "qxviInterpolateChroma_H264_8u_C1R");
  return n;
}

// What a fixture's decode must reach (in each pass).
enum Reach : unsigned {
  kOutside = 1u << 0,       // luma blocks whose read area leaves the reference frame
  kShapes = 1u << 1,        // every luma partition size, 16x16 down to 4x4
  kLaterRefs = 1u << 2,     // prediction through reference indices above 0
  kSkip = 1u << 3,          // P_Skip macroblocks
  kWeights = 1u << 4,       // explicit weighted prediction
  kBypass4x4 = 1u << 5,     // lossless Intra_4x4 blocks accumulated vertically and horizontally
  kBypass16x16V = 1u << 6,  // ... Intra_16x16 macroblocks accumulated vertically
  kBypass16x16H = 1u << 7,  // ... and horizontally
  kBypassChroma = 1u << 8,  // ... intra chroma, both ways
  kBypass8x8H = 1u << 9,    // ... Intra_8x8 blocks accumulated horizontally (vertically: decoder_test.cpp)
  kBi = 1u << 10,           // blocks predicted from both lists
  kList1 = 1u << 11,        // ... from list 1 alone
  kDirect = 1u << 12,       // direct-predicted blocks, some in 4x4 blocks of their own
  kBSkip = 1u << 13,        // B_Skip macroblocks
  kImplicit = 1u << 14,     // implicit weights other than 32, 32
  kEdgeRows = 1u << 15,     // the four edge-row entries of the depth (luma and chroma, top and bottom; edge-row pass)
  kFieldMbs = 1u << 16,     // MBAFF: partitions of field macroblocks, chroma from fields of the other parity
  kFieldCorner = 1u << 17,  // MBAFF: intra bottom frame macroblocks beside a field pair (left samples from both fields)
  kFieldDirect = 1u << 18,  // MBAFF: direct-predicted blocks of field macroblocks
  kFieldEdges = 1u << 19,   // MBAFF: both kinds of mixed left edge, frame under field pairs and field over frame pairs
  kLastReach = kFieldEdges,
};

// The edge-row entries, which the edge-row pass calls where a fixture's
// blocks cross the top or bottom edge.
bool edgeRowEntry(const std::string& name) {
  return name.find("Top_H264") != std::string::npos || name.find("Bottom_H264") != std::string::npos;
}

bool reached(const DecoderStats& s, Reach r) {
  const auto both = [&](int kind) {
    return s.recon.bypassAccumulated[kind][0] > 0 && s.recon.bypassAccumulated[kind][1] > 0;
  };
  switch (r) {
    case kOutside: return s.inter.outsideFrame > 0;
    case kShapes:
      for (int c : s.inter.partitionShapes)
        if (c == 0) return false;
      return true;
    case kLaterRefs: return s.inter.laterReferences > 0;
    case kSkip: return s.mbs[static_cast<size_t>(MbClass::PSkip)] > 0;
    case kWeights: return s.inter.weightedBlocks > 0;
    case kBypass4x4: return both(0);
    case kBypass16x16V: return s.recon.bypassAccumulated[1][0] > 0;
    case kBypass16x16H: return s.recon.bypassAccumulated[1][1] > 0;
    case kBypassChroma: return both(2);
    case kBypass8x8H: return s.recon.bypassAccumulated[3][1] > 0;
    case kBi: return s.inter.biBlocks > 0;
    case kList1: return s.inter.list1Blocks > 0;
    case kDirect: return s.inter.directBlocks > 0 && s.inter.partitionShapes[6] > 0;
    case kBSkip: return s.mbs[static_cast<size_t>(MbClass::BSkip)] > 0;
    case kImplicit: return s.inter.implicitBlocks > 0;
    case kFieldMbs: return s.inter.fieldBlocks > 0 && s.inter.oppositeParity > 0;
    case kFieldCorner: return s.recon.cornerFromField > 0;
    case kFieldDirect: return s.inter.fieldDirectBlocks > 0;
    case kFieldEdges:
      return s.filter.fieldPairLeftRuns[0] > 0 && s.filter.fieldPairLeftRuns[1] > 0 && s.filter.fieldTopEdges > 0 &&
             s.filter.fieldOverFrame > 0;
    case kEdgeRows:
      return std::count_if(s.inter.calls.begin(), s.inter.calls.end(),
                           [](const auto& c) { return edgeRowEntry(c.first); }) == 4;
  }
  return false;
}

struct Fixture {
  const char* name;
  bool eightBit;  // else 10-bit samples (16-bit words)
  // Reconstruction exports with the built-in scales where they apply (empty:
  // they never do, for scaling matrices or the transform bypass), and with
  // the caller's scales.
  Names builtIn, scaled;
  bool inter;   // P pictures
  Names extra;  // called in every pass
  // Exports that are not built yet and that the stream needs: the fixture
  // is pending while this is not empty.
  Names pending;
  unsigned reach;
  // B pictures: bi-prediction by the rounded average or implicit weights.
  enum class Bi { None, Average, Implicit } bi = Bi::None;
  // Some block's read area leaves the frame on a side: the edge-row pass
  // calls the block entries.
  bool crossesSides = true;

  // The bi-prediction exports of a pass: the one-step forms with the block
  // entries, the three-step forms with the plain entries, the weighted
  // average with interleaved chroma; the 16-bit records above 8 bits.
  Names bipred(const DecoderOptions& o) const {
    if (bi == Bi::None) return {};
    const bool avg = bi == Bi::Average;
    if (!eightBit) return {avg ? "qxviBidir_H264_16u_P2P1R" : "qxviBidirWeightImplicit_H264_16u_P2P1R"};
    if (o.interleavedChroma) return {"qxviWeightedAverage_H264_8u_C1IR"};
    const bool one = o.inter != InterEntries::Expanded;
    if (avg) return {one ? "qxviInterpolateBlock_H264_8u_P2P1R" : "qxviInterpolateBlock_H264_8u_P3P1R"};
    return {one ? "qxviBiDirWeightBlockImplicit_H264_8u_P2P1R" : "qxviBiDirWeightBlockImplicit_H264_8u_P3P1R"};
  }

  // Every reconstruction and inter-prediction export the decoder calls on
  // the fixture in a pass (deblocking: loopfilter_test.cpp).
  Names exports(const DecoderOptions& o) const {
    Names n = (builtIn.empty() || o.callerScale ? scaled : builtIn) + extra;
    // The plain entries read reference pictures whose borders are expanded.
    if (eightBit && o.inter == InterEntries::Expanded) n.insert("qxviExpandPlane_H264_8u_C1R");
    if (!inter) return n;
    n = n + bipred(o);
    // The edge-row pass takes the plain entries inside the frame.
    if (o.inter == InterEntries::EdgeRows)
      n = n + (eightBit ? Names{"qxviInterpolateLuma_H264_8u_C1R", "qxviInterpolateChroma_H264_8u_C1R"}
                        : Names{"qxviInterpolateLuma_H264_16u_C1R", "qxviInterpolateChroma_H264_16u_C1R"});
    if (o.inter == InterEntries::EdgeRows && !crossesSides) return n;
    // Deeper samples take the 16-bit block entries in every pass.
    return n + (eightBit ? interpolation(o)
                         : Names{"qxviInterpolateLumaBlock_H264_16u_P1R", "qxviInterpolateChromaBlock_H264_16u_P2R"});
  }
};
void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

const Fixture kFixtures[] = {
    {"cbp_qp28", true, kBuiltIn, kScaled, true, {}, {}, kOutside | kShapes | kSkip | kEdgeRows},
    {"cbp_qp40_nodbk", true, kBuiltIn, kScaled, true, {}, {}, kOutside | kLaterRefs | kSkip},
    {"cbp_aq_ref3_slices", true, kBuiltIn, kScaled, true, {}, {}, kOutside | kShapes | kLaterRefs | kSkip},
    {"cbp_slices_idc", true, kBuiltIn, kScaled, true, {}, {}, kOutside | kLaterRefs | kSkip},
    {"cbp_pan_crop", true, kBuiltIn, kScaled, true, {}, {}, kOutside | kShapes | kLaterRefs | kSkip | kEdgeRows},
    {"main_weightp", true, kBuiltIn, kScaled, true, kWeight, {}, kOutside | kShapes | kLaterRefs | kSkip | kWeights | kEdgeRows},
    {"lossless_4x4", true, {}, kScaled, true, {}, {}, kOutside | kSkip | kBypass4x4 | kBypass16x16H | kBypassChroma, Fixture::Bi::None, false},
    {"high_8x8_cqm", true, {}, kScaled + kInter8x8 + kIntra8x8, true, {}, {}, kOutside | kLaterRefs | kSkip | kEdgeRows},
    {"lossless",
     true,
     {},
     kScaled + kInter8x8 + kIntra8x8,
     true,
     {},
     {},
     kOutside | kSkip | kBypass4x4 | kBypass16x16V | kBypassChroma | kBypass8x8H},
    {"high422_intra",
     true,
     Names{"qxviReconstructLumaIntraMB_H264_16s8u_C1R", "qxviReconstructLumaIntra16x16MB_H264_16s8u_C1R"} + kIntra8x8 +
         kChroma422Intra8,
     Names{"qxviReconstructLumaIntra4x4MB_H264_16s8u_C1R", "qxviReconstructLumaIntra_16x16MB_H264_16s8u_C1R",
           "qxviGenScaleLevel4x4_H264_8u16s_C1"} +
         kIntra8x8 + kChroma422Intra8,
     false,
     {},
     {},
     0},
    {"high10_intra", false, {}, kHighIntra4x4And16x16 + kHighIntra8x8 + kHighChromaIntra, false, {}, {}, 0},
    {"high10_p",
     false,
     {},
     kHighIntra4x4And16x16 + kHighChromaIntra + kHighInterLuma + kHighChromaInter,
     true,
     {},
     {},
     kOutside | kLaterRefs | kSkip | kEdgeRows},
    {"high10_weightp",
     false,
     {},
     kHighIntra4x4And16x16 + kHighIntra8x8 + kHighChromaIntra + kHighInterLuma + kHighChromaInter,
     true,
     {"qxviUnidirWeight_H264_16u_IP2P1R"},
     {},
     kOutside | kLaterRefs | kWeights},
    {"high422_10_intra", false, {}, kHighIntra4x4And16x16 + kHighIntra8x8 + kChroma422Intra16, false, {}, {}, 0},
    {"high422_p",
     true,
     Names{"qxviReconstructLumaIntraMB_H264_16s8u_C1R", "qxviReconstructLumaIntra16x16MB_H264_16s8u_C1R",
           "qxviReconstructLumaInterMB_H264_16s8u_C1R"} +
         kIntra8x8 + kInter8x8 + kChroma422Intra8 + kChroma422Inter8,
     Names{"qxviReconstructLumaIntra4x4MB_H264_16s8u_C1R", "qxviReconstructLumaIntra_16x16MB_H264_16s8u_C1R",
           "qxviReconstructLumaInter4x4MB_H264_16s8u_C1R", "qxviGenScaleLevel4x4_H264_8u16s_C1"} +
         kIntra8x8 + kInter8x8 + kChroma422Intra8 + kChroma422Inter8,
     true,
     {},
     {},
     kOutside | kShapes | kLaterRefs | kSkip},
    {"high422_10_p",
     false,
     {},
     kHighIntra4x4And16x16 + kHighIntra8x8 + kHighInterLuma + kChroma422Intra16 + kChroma422Inter16,
     true,
     {},
     {},
     kOutside | kShapes | kLaterRefs | kSkip},
    {"main_b_spatial", true, kBuiltIn, kScaled, true, {}, {},
     kOutside | kShapes | kLaterRefs | kSkip | kBi | kList1 | kDirect | kBSkip | kEdgeRows, Fixture::Bi::Average},
    {"main_b_temporal", true, kBuiltIn, kScaled, true, {}, {},
     kOutside | kShapes | kLaterRefs | kSkip | kBi | kList1 | kDirect | kBSkip | kEdgeRows, Fixture::Bi::Average},
    {"high_b_implicit", true, kBuiltIn + kIntra8x8 + kInter8x8, kScaled + kIntra8x8 + kInter8x8, true, {}, {},
     kOutside | kLaterRefs | kSkip | kBi | kList1 | kBSkip | kImplicit, Fixture::Bi::Implicit},
    {"high10_b_implicit",
     false,
     {},
     kHighIntra4x4And16x16 + kHighIntra8x8 + kHighChromaIntra + kHighInterLuma + kHighChromaInter,
     true,
     {},
     {},
     kOutside | kLaterRefs | kBi | kList1 | kBSkip | kImplicit | kEdgeRows,
     Fixture::Bi::Implicit},
    {"mbaff_p_tff", true, kBuiltIn, kScaled, true, {}, {},
     kOutside | kShapes | kLaterRefs | kSkip | kFieldMbs | kFieldCorner | kFieldEdges},
    {"mbaff_high10_p",
     false,
     {},
     kHighIntra4x4And16x16 + kHighIntra8x8 + kHighChromaIntra + kHighInterLuma + kHighChromaInter,
     true,
     {},
     {},
     kOutside | kShapes | kLaterRefs | kSkip | kFieldMbs | kFieldCorner | kFieldEdges},
    {"mbaff_b_bff", true, kBuiltIn, kScaled, true, {}, {},
     kOutside | kLaterRefs | kSkip | kBi | kList1 | kDirect | kBSkip | kFieldMbs | kFieldCorner | kFieldDirect | kFieldEdges,
     Fixture::Bi::Average},
    {"mbaff_b_temporal", true, kBuiltIn, kScaled, true, {}, {},
     kOutside | kLaterRefs | kBi | kList1 | kBSkip | kImplicit | kFieldMbs | kFieldDirect,
     Fixture::Bi::Implicit},
    {"high10_b_average",
     false,
     {},
     kHighIntra4x4And16x16 + kHighIntra8x8 + kHighChromaIntra + kHighInterLuma + kHighChromaInter,
     true,
     {},
     {},
     kOutside | kBi | kBSkip,
     Fixture::Bi::Average},
};

// The reference decoder's picture `n` of a fixture before its loop filter,
// uncropped: NAME.prefilter.yuv, or NAME.yuv for the streams with the filter
// off (none of them is cropped).
bool prefilterPicture(const std::string& name, int n, Frame& f) {
  return readRawFrame(fixtures::path(name, "prefilter.yuv"), n, f) || readRawFrame(fixtures::path(name, "yuv"), n, f);
}

std::string list(const Names& n) {
  std::string s;
  for (const std::string& x : n) s += (s.empty() ? "" : ", ") + x;
  return s;
}

template <typename M>
Names keys(const M& m) {
  Names n;
  for (const auto& e : m) n.insert(e.first);
  return n;
}

class ConformanceDecode : public testing::TestWithParam<Fixture> {};

TEST_P(ConformanceDecode, EveryPictureEqualsTheReferenceDecoder) {
  const Fixture& fx = GetParam();
  fixtures::FrameMd5 md5;
  ASSERT_TRUE(fixtures::readFrameMd5(fx.name, md5));
  int parts = 0, assistedParts = 0;
  for (const Pass& pass : kPasses) {
    SCOPED_TRACE(pass.name);
    Decoder dec(pass.options);
    ASSERT_TRUE(dec.openFile(fixtures::path(fx.name, "264")));
    if (!fx.pending.empty()) dec.setAssist([&](int n, Frame& f) { return prefilterPicture(fx.name, n, f); });
    int n = 0;
    for (;; ++n) {
      Frame got;
      const Error e = dec.nextPicture(got);
      if (e.kind == ErrorKind::EndOfStream) break;
      ASSERT_FALSE(e) << "picture " << n << ": " << e.what;
      Frame want = got;
      ASSERT_TRUE(readRawFrame(fixtures::path(fx.name, "yuv"), n, want)) << "picture " << n;
      const Difference d = firstDifference(got, want);
      // Later pictures predict from this one: the first difference says it.
      ASSERT_FALSE(d.found) << fx.name << " (" << pass.name << "): picture " << n << ": " << d.describe();
    }
    EXPECT_EQ(static_cast<size_t>(n), md5.md5.size()) << "pictures";
    const DecoderStats& s = dec.stats();
    Names called = keys(s.recon.calls) + keys(s.inter.calls);
    const bool edgeRows = pass.options.inter == InterEntries::EdgeRows;
    if (edgeRows) {
      // The edge-row entries come on top, of the picture's depth.
      for (auto it = called.begin(); it != called.end();)
        if (edgeRowEntry(*it)) {
          EXPECT_NE(it->find(fx.eightBit ? "_8u_" : "_16u_"), std::string::npos) << *it;
          it = called.erase(it);
        } else {
          ++it;
        }
    }
    EXPECT_EQ(called, fx.exports(pass.options));
    EXPECT_EQ(keys(s.assisted), fx.pending);
    for (unsigned bit = 1; bit <= kLastReach; bit <<= 1)
      if ((fx.reach & bit) && (bit != kEdgeRows || edgeRows)) {
        EXPECT_TRUE(reached(s, static_cast<Reach>(bit))) << "reach bit " << bit;
      }
    if (&pass == kPasses) {
      for (int c : s.mbs) parts += 2 * c;  // luma and chroma of each macroblock
      assistedParts = s.assistedParts;
    }
  }
  if (fx.pending.empty()) return;
  // Without the assist the decoder refuses the stream, naming an export it
  // lacks.
  Decoder plain;
  ASSERT_TRUE(plain.openFile(fixtures::path(fx.name, "264")));
  Frame f;
  Error e;
  while (!(e = plain.nextPicture(f))) {
  }
  ASSERT_EQ(e.kind, ErrorKind::Unsupported) << e.what;
  EXPECT_TRUE(std::any_of(fx.pending.begin(), fx.pending.end(), [&](const std::string& x) {
    return e.what.find(x) != std::string::npos;
  })) << e.what;
  GTEST_SKIP() << "pending: needs " << list(fx.pending) << "; " << parts - assistedParts << " of " << parts
               << " macroblock parts (luma or chroma) decoded through the library and bit-exact, the others taken from "
                  "the reference decoder";
}

// The command's flags for a pass's options.
std::vector<std::string> commandFlags(const DecoderOptions& o) {
  std::vector<std::string> f = {o.inter == InterEntries::Block      ? "--inter=block"
                                : o.inter == InterEntries::Expanded ? "--inter=expanded"
                                                                    : "--inter=edge-rows",
                                o.filterChroma == ChromaEntries::Planar ? "--filter-chroma=planar"
                                                                        : "--filter-chroma=interleaved"};
  if (o.callerScale) f.push_back("--caller-scales");
  if (o.interleavedChroma) f.push_back("--interleaved-chroma");
  return f;
}

// qxvmd-h264-check reaches the same verdict in every pass: identical to the
// reference output, or (pending, in the first pass only: the refusal comes
// before any choice of entries matters) refused with status 2, naming an
// export the fixture waits for.
TEST_P(ConformanceDecode, TheCheckCommandReachesTheSameVerdict) {
  if (!checkCommandBuilt()) GTEST_SKIP() << "qxvmd-h264-check is not part of this build";
  const Fixture& fx = GetParam();
  const size_t passes = fx.pending.empty() ? std::size(kPasses) : 1;
  for (const Pass& pass : std::vector<Pass>(kPasses, kPasses + passes)) {
    SCOPED_TRACE(pass.name);
    std::vector<std::string> args = commandFlags(pass.options);
    args.push_back(fixtures::path(fx.name, "264"));
    args.push_back(fixtures::path(fx.name, "yuv"));
    const CommandResult r = runCheckCommand(args);
    if (fx.pending.empty()) {
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_NE(r.output.find("identical to the reference"), std::string::npos) << r.output;
    } else {
      EXPECT_EQ(r.status, 2) << r.output;
      EXPECT_NE(r.output.find("unsupported: "), std::string::npos) << r.output;
      EXPECT_TRUE(std::any_of(fx.pending.begin(), fx.pending.end(), [&](const std::string& x) {
        return r.output.find(x + " is not built yet") != std::string::npos;
      })) << r.output;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ConformanceDecode, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<Fixture>& i) { return std::string(i.param.name); });

}  // namespace
