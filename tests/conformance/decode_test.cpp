// Every fixture decoded by the conformance decoder, through the library's
// reconstruction, inter-prediction and deblocking exports, and compared
// picture by picture with the reference decoder's output. Each stream goes
// through twice: block interpolation entries on the reference pictures as
// decoded with the built-in-table reconstruction exports, then plain
// interpolation entries on border-expanded references with the caller-scale
// exports and interleaved chroma deblocking.
//
// Fixtures that need exports not built yet stay pending (skipped, naming
// them): their macroblock parts that need those exports are taken from the
// reference decoder's pre-filter picture, everything else is still decoded
// by the library and compared.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "conformance/fixtures.h"
#include "conformance/h264/decoder.h"

namespace {

using namespace qxvconf;

using Names = std::set<std::string>;
Names operator+(Names a, const Names& b) {
  a.insert(b.begin(), b.end());
  return a;
}
Names operator-(Names a, const Names& b) {
  for (const std::string& x : b) a.erase(x);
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
const Names kBlockInterp = {"qxviInterpolateLumaBlock_H264_8u_P1R", "qxviInterpolateChromaBlock_H264_8u_P2R"};
const Names kPlainInterp = {"qxviInterpolateLuma_H264_8u_C1R", "qxviInterpolateChroma_H264_8u_C1R",
                            "qxviExpandPlane_H264_8u_C1R"};

const Names kWeight = {"qxviUniDirWeightBlock_H264_8u_C1R"};

struct Pass {
  const char* name;
  DecoderOptions options;
};
const Pass kPasses[] = {
    {"block entries, built-in scales", {InterEntries::Block, false, ChromaEntries::Planar}},
    {"expanded planes, caller scales", {InterEntries::Expanded, true, ChromaEntries::Interleaved}},
};

struct Fixture {
  const char* name;
  // Reconstruction and inter-prediction exports of each pass (deblocking:
  // loopfilter_test.cpp).
  Names exports[2];
  // Exports that are not built yet and that the stream needs: the fixture
  // is pending while this is not empty.
  Names pending;
};

const Names kBuiltIn = kIntraBuiltIn + kInterBuiltIn;
const Names kScaled = kIntraScaled + kInterScaled;
const Names kHighIntra = {"qxviReconstructLumaIntra4x4_H264High_32s16u_IP1R",
                          "qxviReconstructLumaIntra8x8_H264High_32s16u_IP1R",
                          "qxviReconstructLumaIntra16x16_H264High_32s16u_IP1R"};
const Names kIntra8x8 = {"qxviReconstructLumaIntra8x8MB_H264_16s8u_C1R"};
const Names kIntra8x8High = {"qxviReconstructLumaIntra8x8_H264High_32s16u_IP1R"};

const Fixture kFixtures[] = {
    {"cbp_qp28", {kBuiltIn + kBlockInterp, kScaled + kPlainInterp}, {}},
    {"cbp_qp40_nodbk", {kBuiltIn + kBlockInterp, kScaled + kPlainInterp}, {}},
    {"cbp_aq_ref3_slices", {kBuiltIn + kBlockInterp, kScaled + kPlainInterp}, {}},
    {"cbp_slices_idc", {kBuiltIn + kBlockInterp, kScaled + kPlainInterp}, {}},
    {"cbp_pan_crop", {kBuiltIn + kBlockInterp, kScaled + kPlainInterp}, {}},
    {"high_8x8_cqm", {kScaled + kInter8x8 + kBlockInterp, kScaled + kInter8x8 + kPlainInterp}, kIntra8x8},
    {"high10_intra", {{}, {}}, kHighIntra + Names{"qxviReconstructChromaIntra4x4_H264High_32s16u_IP2R"}},
    {"high10_p",
     {{}, {}},
     kHighIntra - kIntra8x8High +
         Names{"qxviReconstructChromaIntra4x4_H264High_32s16u_IP2R", "qxviReconstructChromaInter4x4_H264High_32s16u_IP2R",
               "qxviReconstructLumaInter4x4_H264High_32s16u_IP1R", "qxviReconstructLumaInter8x8_H264High_32s16u_IP1R",
               "qxviInterpolateLumaBlock_H264_16u_P1R", "qxviInterpolateChromaBlock_H264_16u_P2R"}},
    {"high422_intra",
     {{"qxviReconstructLumaIntraMB_H264_16s8u_C1R", "qxviReconstructLumaIntra16x16MB_H264_16s8u_C1R"},
      {"qxviReconstructLumaIntra4x4MB_H264_16s8u_C1R", "qxviReconstructLumaIntra_16x16MB_H264_16s8u_C1R",
       "qxviGenScaleLevel4x4_H264_8u16s_C1", "qxviExpandPlane_H264_8u_C1R"}},
     kIntra8x8 + Names{"qxviReconstructChroma422Intra4x4_H264High_16s8u_IP2R"}},
    {"high422_10_intra", {{}, {}}, kHighIntra + Names{"qxviReconstructChroma422Intra4x4_H264High_32s16u_IP2R"}},
    {"lossless", {kScaled + kInter8x8 + kBlockInterp, kScaled + kInter8x8 + kPlainInterp}, kIntra8x8},
    {"main_weightp", {kBuiltIn + kBlockInterp + kWeight, kScaled + kPlainInterp + kWeight}, {}},
};

// The reference decoder's picture `n` of a fixture before its loop filter,
// uncropped: NAME.prefilter.yuv, or NAME.yuv for streams with the filter
// off and nothing cropped.
bool prefilterPicture(const std::string& name, int n, Frame& f) {
  return readRawFrame(fixtures::path(name, "prefilter.yuv"), n, f) || readRawFrame(fixtures::path(name, "yuv"), n, f);
}

std::string list(const Names& n) {
  std::string s;
  for (const std::string& x : n) s += (s.empty() ? "" : ", ") + x;
  return s;
}

class ConformanceDecode : public testing::TestWithParam<Fixture> {};

TEST_P(ConformanceDecode, EveryPictureEqualsTheReferenceDecoder) {
  const Fixture& fx = GetParam();
  fixtures::FrameMd5 md5;
  ASSERT_TRUE(fixtures::readFrameMd5(fx.name, md5));
  Names assisted;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(kPasses[pass].name);
    Decoder dec(kPasses[pass].options);
    ASSERT_TRUE(dec.openFile(fixtures::path(fx.name, "264")));
    dec.setAssist([&](int n, Frame& f) { return prefilterPicture(fx.name, n, f); });
    int n = 0;
    for (;; ++n) {
      Frame got;
      const Error e = dec.nextPicture(got);
      if (e.kind == ErrorKind::EndOfStream) break;
      ASSERT_FALSE(e) << "picture " << n << ": " << e.what;
      Frame want = got;
      ASSERT_TRUE(readRawFrame(fixtures::path(fx.name, "yuv"), n, want)) << "picture " << n;
      const Difference d = firstDifference(got, want);
      EXPECT_FALSE(d.found) << fx.name << ", " << kPasses[pass].name << ": picture " << n << ": " << d.describe();
    }
    EXPECT_EQ(static_cast<size_t>(n), md5.md5.size());
    const DecoderStats& s = dec.stats();
    Names called;
    for (const auto& c : s.recon.calls) called.insert(c.first);
    for (const auto& c : s.inter.calls) called.insert(c.first);
    EXPECT_EQ(called, fx.exports[pass]) << "called: " << list(called);
    for (const auto& a : s.assisted) assisted.insert(a.first);
    std::ostringstream info;
    info << fx.name << " pass " << pass << ": mbs";
    for (int c : s.mbs) info << " " << c;
    info << " blocks " << s.inter.blocks << " outside " << s.inter.outsideFrame << " beyond " << s.inter.beyondBorder
         << " shapes";
    for (int c : s.inter.partitionShapes) info << " " << c;
    info << " bypassAcc " << s.recon.bypassAccumulated << " assisted";
    for (const auto& a : s.assisted) info << " " << a.first << "=" << a.second;
    std::printf("%s\n", info.str().c_str());
  }
  EXPECT_EQ(assisted, fx.pending);
  if (!fx.pending.empty()) GTEST_SKIP() << "pending: needs " << list(fx.pending);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ConformanceDecode, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<Fixture>& i) { return std::string(i.param.name); });

}  // namespace
