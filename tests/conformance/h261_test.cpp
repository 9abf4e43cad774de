// H.261 streams made by ffmpeg's encoder, decoded by the test-side decoder on
// the library's exports (conformance/h261): with the reference decoder's C
// simple IDCT in the decoder's IDCT slot every picture must equal the
// reference decoder's (its per-frame MD5s); with the library's inverse DCT
// the pictures are measured against those (PSNR and largest difference),
// with a floor that a wrong block would break. Hand-made streams check the
// vector prediction and the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "conformance/common/legs.h"
#include "conformance/fixtures.h"
#include "conformance/h261/decoder.h"

#if QXVCONF_FFMPEG_IDCT
extern "C" void ff_simple_idct_int16_8bit(int16_t* block);
#endif

namespace {

using namespace qxvconf;

struct Stream {
  const char* name;
  std::vector<const char*> reaches;  // exports the stream must reach
  bool filter;                       // macroblocks with FIL
};

const Stream kStreams[] = {
    {"h261",
     {"qxviReconstructCoeffsIntra_H261_1u16s", "qxviReconstructCoeffsInter_H261_1u16s", "qxviMC16x16_8u_C1",
      "qxviMC8x8_8u_C1", "qxviCopy16x16_8u_C1R", "qxviCopy8x8_8u_C1R"},
     false},
    {"h261_loop",
     {"qxviReconstructCoeffsIntra_H261_1u16s", "qxviReconstructCoeffsInter_H261_1u16s", "qxviFilter8x8_H261_8u_C1R",
      "qxviAdd8x8_16s8u_C1IRS"},
     true},
};

std::string fixture(const std::string& name, const char* ext) { return fixtures::dir() + "/h261/" + name + "." + ext; }



std::vector<Frame> decodeFixture(const std::string& name, h261::Options o, h261::Stats* stats, Error* err) {
  h261::Decoder dec(o);
  if (!dec.openFile(fixture(name, "h261"))) {
    *err = Error::corrupt("cannot read " + name);
    return {};
  }
  std::vector<Frame> out = common::decodeAll(dec, err);
  if (stats) *stats = dec.stats();
  return out;
}

class H261Stream : public testing::TestWithParam<Stream> {};

TEST_P(H261Stream, ExactLegEqualsTheReferenceDecoder) {
#if !QXVCONF_FFMPEG_IDCT
  GTEST_SKIP() << "the reference decoder's simple IDCT (libavcodec.a) is not linked";
#else
  const Stream& st = GetParam();
  fixtures::FrameMd5 ref;
  ASSERT_TRUE(fixtures::readFrameMd5(std::string("h261/") + st.name, ref));
  const std::vector<std::string>& md5 = ref.md5;
  h261::Stats stats;
  Error e;
  const std::vector<Frame> got = decodeFixture(st.name, {&ff_simple_idct_int16_8bit}, &stats, &e);
  ASSERT_FALSE(e) << e.what;
  ASSERT_EQ(got.size(), md5.size());
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i].md5(), md5[i]) << st.name << " picture " << i
                                    << ": qxvmd-mpeg-check --format=h261 --idct=peer STREAM REF.yuv (REF.yuv from "
                                       "the framemd5 command line with -f rawvideo) names the first macroblock";
  for (const char* x : st.reaches) EXPECT_GT(stats.calls[x], 0) << x;
  EXPECT_GT(stats.pictures[0], 0) << "intra pictures";
  EXPECT_GT(stats.pictures[1], 0) << "predicted pictures";
  EXPECT_GT(stats.nonZeroVectors, 0);
  if (st.filter) {
    EXPECT_GT(stats.filterMbs, 0);
  } else {
    EXPECT_EQ(stats.filterMbs, 0);
    EXPECT_EQ(stats.calls.count("qxviFilter8x8_H261_8u_C1R"), 0u);
  }
#endif
}

// The library's inverse DCT rounds otherwise: pictures drift from the
// exact ones, but stay close. Figures per picture on stderr.
TEST_P(H261Stream, MeasuredLegStaysCloseToTheExactOne) {
#if !QXVCONF_FFMPEG_IDCT
  GTEST_SKIP() << "the reference decoder's simple IDCT (libavcodec.a) is not linked";
#else
  const Stream& st = GetParam();
  Error e1, e2;
  h261::Stats stats;
  const std::vector<Frame> exact = decodeFixture(st.name, {&ff_simple_idct_int16_8bit}, nullptr, &e1);
  const std::vector<Frame> measured = decodeFixture(st.name, {}, &stats, &e2);
  ASSERT_FALSE(e1) << e1.what;
  ASSERT_FALSE(e2) << e2.what;
  EXPECT_GT(stats.calls["qxviDCT8x8Inv_AANTransposed_16s_C1R"], 0);
  common::expectMeasuredLegClose(st.name, exact, measured, 35.0);
#endif
}

// Flipped bits and cut streams end in a named error or decode whole
// pictures; nothing is read or written outside the decoder's buffers (the
// sanitizer build watches; vectors are checked against the reference).
TEST_P(H261Stream, DamagedStreamsEndInANamedErrorOrDecode) {
  const Stream& st = GetParam();
  std::vector<uint8_t> data;
  ASSERT_TRUE(readFile(fixture(st.name, "h261"), data));
  int errors = 0;
  for (const std::vector<uint8_t>& d : common::damagedCopies(data, 2611, 48)) {
    h261::Decoder dec;
    dec.open(d);
    Error e;
    const std::vector<Frame> got = common::decodeAll(dec, &e);
    for (const Frame& fr : got) {
      EXPECT_EQ(fr.width, 176);
      EXPECT_EQ(fr.planes[2].size(), 88u * 72u);
    }
    if (e) {
      EXPECT_FALSE(e.what.empty());
      ++errors;
    }
  }
  EXPECT_GT(errors, 0) << "no damaged stream was refused";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, H261Stream, testing::ValuesIn(kStreams),
                         [](const testing::TestParamInfo<Stream>& i) { return std::string(i.param.name); });

}  // namespace
