// The conformance decoder's loop filter, proven without reconstruction: the
// reference decoder's picture as it stood before its own loop filter
// (NAME.prefilter.yuv, see fixtures/prefilter.c) goes through the decoder's
// filter, driven by the parsed macroblocks and the library's deblocking
// exports, and must equal the reference decoder's output picture, I and P
// pictures alike. Streams with the filter off use their output as input and
// must come through unchanged. Hand-made macroblocks cover what the streams
// do not reach (I_PCM, per-plane chroma offsets, one picture named by
// different indices, the 4:2:2 chroma rows of an inter 8x8-transform
// macroblock), with thresholds worked by hand from Tables 8-15 to 8-17.
#include "conformance/h264/loopfilter.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "conformance/fixtures.h"
#include "conformance/h264/stream.h"

namespace {

using namespace qxvconf;

// What a fixture's loop filter must reach.
enum Reach : unsigned {
  kBs1Reference = 1u << 0,  // bS 1 from different reference pictures
  kBs1Motion = 1u << 1,     // bS 1 from vectors 4 quarter samples apart
  kBs2 = 1u << 2,
  kBs2Block8x8 = 1u << 3,  // bS 2 from an 8x8 transform block
  kBs3 = 1u << 4,
  kBs4 = 1u << 5,
  kSkip8x8Edges = 1u << 6,    // internal edges 1 and 3 of 8x8-transform macroblocks left alone
  kChromaRows8x8 = 1u << 7,   // ... which stay 4:2:2 chroma edges
  kSliceEdges = 1u << 8,      // macroblock edges between slices filtered (idc 0)
  kSliceEdgesOff = 1u << 9,   // ... and left alone (idc 2)
  kFilterOff = 1u << 10,      // slices with idc 1
  kFilterOffOnly = 1u << 11,  // no slice with the filter on
};

bool reached(const LoopFilterStats& s, Reach r) {
  switch (r) {
    case kBs1Reference: return s.bS1Reference > 0;
    case kBs1Motion: return s.bS1Motion > 0;
    case kBs2: return s.bS[2] > 0;
    case kBs2Block8x8: return s.bS2Block8x8 > 0;
    case kBs3: return s.bS[3] > 0;
    case kBs4: return s.bS[4] > 0 && s.strongEdges > 0;
    case kSkip8x8Edges: return s.edges8x8Skipped > 0;
    case kChromaRows8x8: return s.chromaOnly8x8 > 0;
    case kSliceEdges: return s.sliceEdgesFiltered > 0;
    case kSliceEdgesOff: return s.sliceEdgesSkipped > 0;
    case kFilterOff: return s.mbsOff > 0;
    case kFilterOffOnly: return s.mbsOff > 0 && s.calls.empty();
  }
  return false;
}

using Names = std::set<std::string>;
Names operator+(Names a, const Names& b) {
  a.insert(b.begin(), b.end());
  return a;
}
const Names kLuma8 = {"qxviFilterDeblockingLuma_VerEdge_H264_8u_C1IR", "qxviFilterDeblockingLuma_HorEdge_H264_8u_C1IR"};
const Names kChroma8 = {
    "qxviFilterDeblockingChroma_VerEdge_H264_8u_C1IR", "qxviFilterDeblockingChroma_HorEdge_H264_8u_C1IR",
    "qxviFilterDeblockingChroma_VerEdge_H264_8u_C2IR", "qxviFilterDeblockingChroma_HorEdge_H264_8u_C2IR"};
const Names kChroma422_8 = {"qxviFilterDeblockingChroma422VerEdge_H264_8u_C1IR",
                            "qxviFilterDeblockingChroma422HorEdge_H264_8u_C1IR"};
const Names kLuma16 = {"qxviFilterDeblockingLumaVerEdge_H264_16u_C1IR",
                       "qxviFilterDeblockingLumaHorEdge_H264_16u_C1IR"};
const Names kChroma16 = {"qxviFilterDeblockingChromaVerEdge_H264_16u_C1IR",
                         "qxviFilterDeblockingChromaHorEdge_H264_16u_C1IR"};
const Names kChroma422_16 = {"qxviFilterDeblockingChroma422VerEdge_H264_16u_C1IR",
                             "qxviFilterDeblockingChroma422HorEdge_H264_16u_C1IR"};

struct Fixture {
  const char* name;
  unsigned reach;
  Names exports;  // every export the filter calls on the fixture
};

const Fixture kFixtures[] = {
    {"cbp_qp28", kBs1Motion | kBs2 | kBs3 | kBs4, kLuma8 + kChroma8 + kLuma16 + kChroma16},
    {"cbp_qp40_nodbk", kFilterOff | kFilterOffOnly, {}},
    {"cbp_aq_ref3_slices", kBs1Reference | kBs1Motion | kBs2 | kBs3 | kBs4 | kSliceEdges,
     kLuma8 + kChroma8 + kLuma16 + kChroma16},
    {"cbp_slices_idc", kBs1Reference | kBs1Motion | kBs2 | kBs3 | kBs4 | kSliceEdges | kSliceEdgesOff | kFilterOff,
     kLuma8 + kChroma8 + kLuma16 + kChroma16},
    {"cbp_pan_crop", kBs1Reference | kBs1Motion | kBs2 | kBs3 | kBs4, kLuma8 + kChroma8 + kLuma16 + kChroma16},
    {"high_8x8_cqm", kBs1Reference | kBs1Motion | kBs2 | kBs2Block8x8 | kBs3 | kBs4 | kSkip8x8Edges,
     kLuma8 + kChroma8 + kLuma16 + kChroma16},
    {"high10_intra", kBs3 | kBs4 | kSkip8x8Edges, kLuma16 + kChroma16},
    {"high10_p", kBs1Reference | kBs1Motion | kBs2 | kBs2Block8x8 | kBs3 | kBs4 | kSkip8x8Edges, kLuma16 + kChroma16},
    {"high422_intra", kBs3 | kBs4 | kSkip8x8Edges | kChromaRows8x8, kLuma8 + kChroma422_8 + kLuma16 + kChroma422_16},
    {"high422_10_intra", kBs3 | kBs4 | kSkip8x8Edges | kChromaRows8x8, kLuma16 + kChroma422_16},
    {"high422_p", kBs1Reference | kBs1Motion | kBs2 | kBs2Block8x8 | kBs3 | kBs4 | kSkip8x8Edges | kChromaRows8x8,
     kLuma8 + kChroma422_8 + kLuma16 + kChroma422_16},
    {"high422_10_p", kBs1Reference | kBs1Motion | kBs2 | kBs2Block8x8 | kBs3 | kBs4 | kSkip8x8Edges | kChromaRows8x8,
     kLuma16 + kChroma422_16},
    {"lossless", kFilterOff | kFilterOffOnly, {}},
    {"lossless_4x4", kFilterOff | kFilterOffOnly, {}},
    {"main_weightp", kBs1Motion | kBs2 | kBs3 | kBs4, kLuma8 + kChroma8 + kLuma16 + kChroma16},
    {"high10_weightp", kBs1Motion | kBs2 | kBs2Block8x8 | kBs3 | kBs4 | kSkip8x8Edges, kLuma16 + kChroma16},
};

// The ways a picture goes through the filter: bytes with one-plane or
// interleaved chroma entries (8-bit pictures; interleaved 4:2:0 only), and
// 16-bit words through the High entries (every depth).
enum class Pass { Bytes, BytesInterleaved, Words };

template <typename T>
Error filterPass(const ParsedPicture& pic, const Frame& input, Pass pass, LoopFilterStats& stats, Frame& out) {
  PictureBuffer<T> planes;
  planes.allocate(pic.sps);
  if (!planes.load(input)) return Error::corrupt("pre-filter picture of the wrong size");
  Error e;
  if constexpr (sizeof(T) == 1) {
    e = loopFilter(pic, planes, &stats, pass == Pass::Bytes ? ChromaEntries::Planar : ChromaEntries::Interleaved);
  } else {
    e = loopFilter(pic, planes, &stats);
  }
  out = planes.output(pic.sps);
  return e;
}

const char* passName(Pass p) {
  return p == Pass::Bytes              ? "8-bit entries"
         : p == Pass::BytesInterleaved ? "8-bit, interleaved chroma"
                                       : "16-bit entries";
}

TEST(ConformanceLoopFilter, PreFilterPicturesFilterToTheReferenceOutput) {
  for (const Fixture& fx : kFixtures) {
    SCOPED_TRACE(fx.name);
    const bool filterOff = fx.reach & kFilterOffOnly;
    const std::string input = fixtures::path(fx.name, filterOff ? "yuv" : "prefilter.yuv");
    StreamParser parser;
    ASSERT_TRUE(parser.openFile(fixtures::path(fx.name, "264")));
    LoopFilterStats stats;
    ParsedPicture pic;
    Sps sps;
    int n = 0, changed = 0;
    for (;; ++n) {
      const Error e = parser.nextPicture(pic);
      if (e.kind == ErrorKind::EndOfStream) break;
      ASSERT_FALSE(e) << e.what;
      sps = pic.sps;
      Frame before = uncroppedFrame(pic.sps);
      ASSERT_TRUE(readRawFrame(input, n, before)) << input << " picture " << n;
      Frame want = croppedFrame(pic.sps);
      ASSERT_TRUE(readRawFrame(fixtures::path(fx.name, "yuv"), n, want)) << "picture " << n;
      const bool intra = pic.header().type == SliceType::I;
      std::vector<Pass> passes = {Pass::Words};
      if (pic.sps.bitDepthLuma == 8) passes.push_back(Pass::Bytes);
      if (pic.sps.bitDepthLuma == 8 && pic.sps.chromaArrayType() == 1) passes.push_back(Pass::BytesInterleaved);
      for (const Pass pass : passes) {
        Frame got;
        const Error f = pass == Pass::Words ? filterPass<uint16_t>(pic, before, pass, stats, got)
                                            : filterPass<uint8_t>(pic, before, pass, stats, got);
        ASSERT_FALSE(f) << passName(pass) << ": " << f.what;
        const Difference d = firstDifference(got, want);
        EXPECT_FALSE(d.found) << fx.name << " picture " << n << (intra ? " (I), " : " (P), ") << passName(pass) << ": "
                              << d.describe();
      }
      // The filter's work shows: its input differs from the output.
      PictureBuffer<uint16_t> unfiltered;
      unfiltered.allocate(pic.sps);
      unfiltered.load(before);
      changed += firstDifference(unfiltered.output(pic.sps), want).found;
    }
    EXPECT_GT(n, 0);
    Frame past = uncroppedFrame(sps);
    EXPECT_FALSE(readRawFrame(input, n, past)) << "more input pictures than the stream has";
    EXPECT_EQ(changed, filterOff ? 0 : n) << "pictures that the reference decoder's filter changes";
    Names called;
    for (const auto& c : stats.calls) called.insert(c.first);
    EXPECT_EQ(called, fx.exports);
    for (unsigned bit = 1; bit <= kFilterOffOnly; bit <<= 1) {
      if (fx.reach & bit) {
        EXPECT_TRUE(reached(stats, static_cast<Reach>(bit))) << "reach bit " << bit;
      }
    }
  }
}

// Two macroblocks side by side, each in its own P slice: the left one
// (QPY 30) in slice 0 with RefPicList0 {7, 3}, the right one (QPY 33) in
// slice 1 with {3, 7}; both predict from picture 7 with zero vectors and no
// coefficients. Chroma offsets 2 (Cb) and -3 (Cr): QPC 31 and 27 on the
// left, 33 and 29 on the right. Slice 1 (that of q0 for the edge between
// them) has FilterOffsetA 4 and FilterOffsetB -2, slice 0 other offsets.
ParsedPicture macroblockPair() {
  ParsedPicture pic;
  pic.sps.widthMbs = 2;
  pic.sps.heightMapUnits = 1;
  pic.slices.resize(2);
  const int lists[2][2] = {{7, 3}, {3, 7}};
  for (int i = 0; i < 2; ++i) {
    Slice& sl = pic.slices[static_cast<size_t>(i)];
    sl.header.type = SliceType::P;
    sl.header.sliceAlphaC0OffsetDiv2 = i == 0 ? -3 : 2;
    sl.header.sliceBetaOffsetDiv2 = i == 0 ? 3 : -1;
    sl.pps.chromaQpIndexOffset = 2;
    sl.pps.secondChromaQpIndexOffset = -3;
    sl.refList0 = {lists[i][0], lists[i][1]};
  }
  pic.mbs.resize(2);
  const int qp[2] = {30, 33}, qpc[2][2] = {{31, 27}, {33, 29}};
  for (int i = 0; i < 2; ++i) {
    Macroblock& m = pic.mbs[static_cast<size_t>(i)];
    m.cls = MbClass::PInter;
    m.decoded = true;
    m.slice = i;
    m.qpY = m.qpPrimeY = qp[i];
    m.qpPrimeC[0] = qpc[i][0];
    m.qpPrimeC[1] = qpc[i][1];
    m.refIdx.fill(static_cast<int8_t>(i));
  }
  return pic;
}

TEST(ConformanceLoopFilter, VerticalEdgesOfHandMadeMacroblockPairs) {
  using A16 = std::array<int, 16>;
  using A8 = std::array<int, 8>;
  using A4 = std::array<int, 4>;
  // Per plane (Y, Cb, Cr) alpha0, beta0, alpha1, beta1. Edge 0 from qPav 32
  // (luma, Cb) and 28 (Cr) with offsets 4 / -2, internal edges from 33 and
  // 29: indexA 36 / 37 (alpha 50 / 56), Cr 32 / 33 (32 / 36); indexB 30 / 31
  // (beta 8), Cr 26 / 27 (6). tc0 rows used: indexA 36 {2, 3, 4}, 37 {3, 3,
  // 5}, 32 {1, 2, 3}, 33 {2, 2, 3}.
  using Thresholds = std::array<A4, 3>;
  const Thresholds common = {{{50, 8, 56, 8}, {50, 8, 56, 8}, {32, 6, 36, 6}}};
  // I_PCM on the left: qPp 0 for luma, for chroma the QPC of QPY 0 with each
  // plane's offset: 2 (Cb), 0 (Cr, qPI clipped to 0). qPav 17, Cb 18, Cr
  // 15: indexA 21, 22, 19 (alpha 8, 9, 6), indexB 15, 16, 13 (beta 0, 2, 0).
  const Thresholds pcm = {{{8, 0, 56, 8}, {9, 2, 56, 8}, {6, 0, 36, 6}}};
  struct Case {
    const char* what;
    std::function<void(ParsedPicture&)> setup;
    A16 bS, tc0Y;
    A8 tc0Cb, tc0Cr;
    const Thresholds* thresholds;  // null: the filter is off
  };
  // clang-format off
  const Case cases[] = {
      {"one picture through different indices", [](ParsedPicture&) {},
       {}, {}, {}, {}, &common},
      {"different reference pictures", [](ParsedPicture& p) { p.mbs[1].refIdx.fill(0); },
       {1, 1, 1, 1}, {2, 2, 2, 2}, {2, 2, 2, 2}, {1, 1, 1, 1}, &common},
      {"vertical components 4 apart", [](ParsedPicture& p) { p.mbs[1].mv.fill(Mv{0, -4}); },
       {1, 1, 1, 1}, {2, 2, 2, 2}, {2, 2, 2, 2}, {1, 1, 1, 1}, &common},
      {"components 3 apart", [](ParsedPicture& p) { p.mbs[1].mv.fill(Mv{3, -3}); },
       {}, {}, {}, {}, &common},
      {"coefficients in the 4x4 block left of rows 4..7",
       [](ParsedPicture& p) { p.mbs[0].totalCoeffLuma[7] = 3; p.mbs[0].lumaCoded = 1u << 7; },
       {0, 2}, {0, 3}, {0, 3}, {0, 2}, &common},
      {"coefficients in 8x8 block 2 (rows 8..15, columns 0..7)",
       [](ParsedPicture& p) { p.mbs[1].transform8x8 = true; p.mbs[1].lumaCoded = 1u << 2; },
       {0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 2, 2}, {0, 0, 3, 3, 0, 0, 0, 0, 0, 0, 3, 3},
       {0, 0, 3, 3, 0, 0, 3, 3}, {0, 0, 2, 2, 0, 0, 2, 2}, &common},
      {"intra on the left", [](ParsedPicture& p) { p.mbs[0].cls = MbClass::I4x4; },
       {4, 4, 4, 4}, {}, {}, {}, &common},
      {"Intra_16x16 on the right", [](ParsedPicture& p) { p.mbs[1].cls = MbClass::I16x16; },
       {4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, {0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
       {0, 0, 0, 0, 5, 5, 5, 5}, {0, 0, 0, 0, 3, 3, 3, 3}, &common},
      {"Intra_8x8 on the right: internal edges 1 and 3 left alone",
       [](ParsedPicture& p) { p.mbs[1].cls = MbClass::I8x8; p.mbs[1].transform8x8 = true; },
       {4, 4, 4, 4, 0, 0, 0, 0, 3, 3, 3, 3}, {0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5},
       {0, 0, 0, 0, 5, 5, 5, 5}, {0, 0, 0, 0, 3, 3, 3, 3}, &common},
      {"I_PCM on the left", [](ParsedPicture& p) { p.mbs[0].cls = MbClass::IPCM; },
       {4, 4, 4, 4}, {}, {}, {}, &pcm},
      {"idc 2: the left macroblock is in another slice",
       [](ParsedPicture& p) { p.mbs[0].cls = MbClass::I4x4; p.slices[1].header.disableDeblockingFilterIdc = 2; },
       {}, {}, {}, {}, &common},
      {"idc 1", [](ParsedPicture& p) { p.slices[1].header.disableDeblockingFilterIdc = 1; },
       {}, {}, {}, {}, nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    ParsedPicture pic = macroblockPair();
    c.setup(pic);
    const MbFilter f = deriveMbFilter(pic, 1);
    EXPECT_EQ(f.on, c.thresholds != nullptr) << c.what;
    if (!f.on || !c.thresholds) continue;
    const EdgeSet& v = f.dir[0];
    A16 bS{};
    for (size_t i = 0; i < 16; ++i) bS[i] = v.bS[i];
    EXPECT_EQ(bS, c.bS) << c.what;
    EXPECT_EQ(v.luma.tc0, c.tc0Y) << c.what;
    const PlaneThresholds* t[3] = {&v.luma, &v.chroma[0], &v.chroma[1]};
    for (size_t p = 0; p < 3; ++p) {
      EXPECT_EQ((A4{t[p]->alpha[0], t[p]->beta[0], t[p]->alpha[1], t[p]->beta[1]}), (*c.thresholds)[p])
          << c.what << " plane " << p;
    }
    for (int p = 0; p < 2; ++p) {
      A8 tc0{};
      for (size_t i = 0; i < 8; ++i) tc0[i] = v.chroma[p].tc0[i];
      EXPECT_EQ(tc0, p == 0 ? c.tc0Cb : c.tc0Cr) << c.what << " chroma plane " << p;
    }
  }
  // One set of thresholds serves both components of the interleaved
  // entries, so the pair's different chroma offsets are refused there.
  const ParsedPicture pair = macroblockPair();
  PictureBuffer<uint8_t> planes;
  planes.allocate(pair.sps);
  EXPECT_FALSE(loopFilter(pair, planes));
  EXPECT_EQ(loopFilter(pair, planes, nullptr, ChromaEntries::Interleaved).kind, ErrorKind::Unsupported);
  // The left macroblock's edge 0 is the picture's edge.
  const MbFilter left = deriveMbFilter(macroblockPair(), 0);
  EXPECT_TRUE(left.on);
  for (int e = 0; e < 4; ++e) EXPECT_EQ(left.dir[0].bS[static_cast<size_t>(e)], 0);
}

// A lone 4:2:2 inter macroblock (QPY 30, no chroma offset: QPC 29, slice
// offsets 0) with the 8x8 transform and coefficients in 8x8 blocks 0 and 3.
// Chroma rows 4 and 12 stay edges (chroma has the 4x4 transform only) with
// the bS of the luma samples there: 2 where the 8x8 block holding them has
// coefficients. Luma keeps edges 0 and 2 only. tc0 for bS 2: indexA 30 (luma)
// and 29 (chroma) both give 1; alpha 25 / 22, beta 8 / 7.
TEST(ConformanceLoopFilter, Chroma422EdgesOfAn8x8TransformMacroblock) {
  ParsedPicture pic;
  pic.sps.widthMbs = 1;
  pic.sps.heightMapUnits = 1;
  pic.sps.chromaFormatIdc = 2;
  pic.slices.resize(1);
  pic.slices[0].header.type = SliceType::P;
  pic.slices[0].refList0 = {4};
  Macroblock& m = pic.mbs.emplace_back();
  m.cls = MbClass::PInter;
  m.decoded = true;
  m.slice = 0;
  m.qpY = m.qpPrimeY = 30;
  m.qpPrimeC[0] = m.qpPrimeC[1] = 29;
  m.refIdx.fill(0);
  m.transform8x8 = true;
  m.lumaCoded = 0b1001;
  const MbFilter f = deriveMbFilter(pic, 0);
  ASSERT_TRUE(f.on);
  using B = std::array<uint8_t, 16>;
  using T = std::array<int, 16>;
  const EdgeSet& ver = f.dir[0];
  const EdgeSet& hor = f.dir[1];
  EXPECT_EQ(ver.bS, (B{0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2}));
  EXPECT_EQ(ver.bSChroma, (B{0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2}));
  EXPECT_EQ(hor.bS, (B{0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2}));
  EXPECT_EQ(hor.bSChroma, (B{0, 0, 0, 0, 2, 2, 0, 0, 2, 2, 2, 2, 0, 0, 2, 2}));
  EXPECT_EQ(ver.luma.tc0, (T{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(hor.luma.tc0, (T{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}));
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(ver.chroma[c].tc0, (T{0, 0, 0, 0, 1, 1, 1, 1})) << c;
    EXPECT_EQ(hor.chroma[c].tc0, (T{0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1})) << c;
    EXPECT_EQ(hor.chroma[c].alpha[1], 22) << c;
    EXPECT_EQ(hor.chroma[c].beta[1], 7) << c;
  }
  EXPECT_EQ(hor.luma.alpha[1], 25);
  EXPECT_EQ(hor.luma.beta[1], 8);
}

}  // namespace
