// The conformance decoder's loop filter, proven without reconstruction: the
// reference decoder's picture as it stood before its own loop filter
// (NAME.prefilter.yuv, see fixtures/prefilter.c) goes through the decoder's
// filter, driven by the parsed macroblocks and the library's deblocking
// exports, and must equal the reference decoder's output picture, I and P
// pictures alike. Streams with the filter off use their output as input and
// must come through unchanged. Hand-made macroblock pairs cover what the
// streams do not reach (I_PCM, per-plane chroma offsets, one picture named
// by different indices), with thresholds worked by hand from Tables 8-15 to
// 8-17.
#include "conformance/h264/loopfilter.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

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
  kSliceEdges = 1u << 7,      // macroblock edges between slices filtered (idc 0)
  kSliceEdgesOff = 1u << 8,   // ... and left alone (idc 2)
  kFilterOff = 1u << 9,       // slices with idc 1
  kFilterOffOnly = 1u << 10,  // no slice with the filter on
  // A format whose deblocking exports the decoder does not call yet (4:2:2
  // chroma, samples above 8 bits): the filter refuses it, and the
  // pre-filter pictures wait for it.
  kNotYet = 1u << 11,
};

struct Fixture {
  const char* name;
  unsigned reach;
};

const Fixture kFixtures[] = {
    {"cbp_qp28", kBs1Motion | kBs2 | kBs3 | kBs4},
    {"cbp_qp40_nodbk", kFilterOff | kFilterOffOnly},
    {"cbp_aq_ref3_slices", kBs1Reference | kBs1Motion | kBs2 | kBs3 | kBs4 | kSliceEdges},
    {"cbp_slices_idc", kBs1Reference | kBs1Motion | kBs2 | kBs3 | kBs4 | kSliceEdges | kSliceEdgesOff | kFilterOff},
    {"cbp_pan_crop", kBs1Reference | kBs1Motion | kBs2 | kBs3 | kBs4},
    {"high_8x8_cqm", kBs1Reference | kBs1Motion | kBs2 | kBs2Block8x8 | kBs3 | kBs4 | kSkip8x8Edges},
    {"lossless", kFilterOff | kFilterOffOnly},
    {"high10_intra", kNotYet},
    {"high10_p", kNotYet},
    {"high422_intra", kNotYet},
    {"high422_10_intra", kNotYet},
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
    case kSliceEdges: return s.sliceEdgesFiltered > 0;
    case kSliceEdgesOff: return s.sliceEdgesSkipped > 0;
    case kFilterOff: return s.mbsOff > 0;
    case kFilterOffOnly: return s.mbsOff > 0 && s.calls[0] == 0;
    case kNotYet: return true;
  }
  return false;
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
    int n = 0, changed = 0, pChanged = 0;
    for (;; ++n) {
      const Error e = parser.nextPicture(pic);
      if (e.kind == ErrorKind::EndOfStream) break;
      ASSERT_FALSE(e) << e.what;
      sps = pic.sps;
      Frame before = uncroppedFrame(pic.sps);
      ASSERT_TRUE(readRawFrame(input, n, before)) << input << " picture " << n;
      PictureBuffer<uint8_t> planes;
      planes.allocate(pic.sps);
      if (fx.reach & kNotYet) {
        EXPECT_EQ(loopFilter(pic, planes, &stats).kind, ErrorKind::Unsupported);
        continue;
      }
      ASSERT_TRUE(planes.load(before));
      const Frame unfiltered = planes.output(pic.sps);
      Frame want = croppedFrame(pic.sps);
      ASSERT_TRUE(readRawFrame(fixtures::path(fx.name, "yuv"), n, want)) << "picture " << n;
      const bool intra = pic.header().type == SliceType::I;
      // Chroma through the one-plane entries, then through the interleaved
      // ones.
      for (const ChromaEntries chroma : {ChromaEntries::Planar, ChromaEntries::Interleaved}) {
        PictureBuffer<uint8_t> filtered = planes;
        const Error f = loopFilter(pic, filtered, &stats, chroma);
        ASSERT_FALSE(f) << f.what;
        const Difference d = firstDifference(filtered.output(pic.sps), want);
        EXPECT_FALSE(d.found) << fx.name << " picture " << n << (intra ? " (I)" : " (P)")
                              << (chroma == ChromaEntries::Planar ? "" : ", interleaved chroma") << ": "
                              << d.describe();
      }
      // The filter's work shows: its input differs from the output.
      if (firstDifference(unfiltered, want).found) {
        ++changed;
        pChanged += !intra;
      }
    }
    EXPECT_GT(n, 0);
    Frame past = uncroppedFrame(sps);
    EXPECT_FALSE(readRawFrame(input, n, past)) << "more input pictures than the stream has";
    if (filterOff) {
      EXPECT_EQ(changed, 0);
    } else if (!(fx.reach & kNotYet)) {
      EXPECT_EQ(changed, n) << "pictures the reference decoder's filter left unchanged";
      EXPECT_GT(pChanged, 0);
      for (int k = 0; k < 6; ++k) EXPECT_GT(stats.calls[k], 0) << "calls of export kind " << k;
    }
    for (unsigned bit = 1; bit <= kNotYet; bit <<= 1) {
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

}  // namespace
