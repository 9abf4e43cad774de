// MPEG-1 and MPEG-2 video streams made by ffmpeg's encoders, decoded by the
// test-side decoder on the library's exports (conformance/mpeg12): with the
// reference decoder's C simple IDCT in the decoder's IDCT slot every picture
// must equal the reference decoder's (its per-frame MD5s); with the
// library's inverse DCT the pictures are measured against those (PSNR and
// largest difference), with a floor that a wrong block would break.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conformance/common/stream_checks.h"
#include "conformance/fixtures.h"
#include "conformance/mpeg12/decoder.h"

#if QXVCONF_FFMPEG_IDCT
extern "C" void ff_simple_idct_int16_8bit(int16_t* block);
#endif

namespace {

using namespace qxvconf;

struct Stream {
  const char* name;
  bool bPictures;
  std::vector<const char*> reaches;  // exports the stream must reach
};

const std::vector<const char*> kMpeg1 = {"qxviReconstructDCTBlockIntra_MPEG1_32s", "qxviReconstructDCTBlock_MPEG1_32s"};
const std::vector<const char*> kMpeg2 = {"qxviReconstructDCTBlockIntra_MPEG2_32s", "qxviReconstructDCTBlock_MPEG2_32s"};
std::vector<const char*> operator+(std::vector<const char*> a, const std::vector<const char*>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const std::vector<const char*> kP420 = {"qxviMC16x16_8u_C1", "qxviMC8x8_8u_C1", "qxviCopy16x16HP_8u_C1R"};
const std::vector<const char*> kB420 = {"qxviMC16x16B_8u_C1", "qxviMC8x8B_8u_C1"};

const Stream kStreams[] = {
    {"mpeg1", true, kMpeg1 + kP420 + kB420},
    {"mpeg2_nonlinear", true, kMpeg2 + kP420 + kB420},
    {"mpeg2_matrices", true, kMpeg2 + kP420 + kB420},
    {"mpeg2_dc11", true, kMpeg2 + kP420 + kB420},
    {"mpeg2_422", false, kMpeg2 + std::vector<const char*>{"qxviMC16x16_8u_C1", "qxviMC8x16_8u_C1"}},
};

std::string fixture(const std::string& name, const char* ext) { return fixtures::dir() + "/mpeg/" + name + "." + ext; }

[[maybe_unused]] std::vector<Frame> decodeAll(const std::string& name, mpeg12::Options o, mpeg12::Stats* stats,
                                              Error* err) {
  mpeg12::Decoder dec(o);
  if (!dec.openFile(fixture(name, "m2v"))) {
    *err = Error::corrupt("cannot read " + name);
    return {};
  }
  std::vector<Frame> out = common::decodeAll(dec, err);
  if (stats) *stats = dec.stats();
  return out;
}

class Mpeg12Stream : public testing::TestWithParam<Stream> {};

TEST_P(Mpeg12Stream, ExactLegEqualsTheReferenceDecoder) {
#if !QXVCONF_FFMPEG_IDCT
  GTEST_SKIP() << "the reference decoder's simple IDCT (libavcodec.a) is not linked";
#else
  const Stream& st = GetParam();
  std::vector<std::string> md5;
  ASSERT_TRUE(common::readFrameMd5s(fixture(st.name, "framemd5"), md5));
  mpeg12::Stats stats;
  Error e;
  const std::vector<Frame> got = decodeAll(st.name, {&ff_simple_idct_int16_8bit}, &stats, &e);
  ASSERT_FALSE(e) << e.what;
  ASSERT_EQ(got.size(), md5.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].md5(), md5[i]) << st.name << " picture " << i;
  for (const char* x : st.reaches) EXPECT_GT(stats.calls[x], 0) << x;
  EXPECT_GT(stats.pictures[1], 0) << "P pictures";
  if (st.bPictures) {
    EXPECT_GT(stats.pictures[2], 0) << "B pictures";
  }
#endif
}

// The library's inverse DCT rounds otherwise: pictures drift from the
// exact ones, but stay close. Figures per picture on stderr.
TEST_P(Mpeg12Stream, MeasuredLegStaysCloseToTheExactOne) {
#if !QXVCONF_FFMPEG_IDCT
  GTEST_SKIP() << "the reference decoder's simple IDCT (libavcodec.a) is not linked";
#else
  const Stream& st = GetParam();
  Error e1, e2;
  mpeg12::Stats stats;
  const std::vector<Frame> exact = decodeAll(st.name, {&ff_simple_idct_int16_8bit}, nullptr, &e1);
  const std::vector<Frame> measured = decodeAll(st.name, {}, &stats, &e2);
  ASSERT_FALSE(e1) << e1.what;
  ASSERT_FALSE(e2) << e2.what;
  EXPECT_GT(stats.calls["qxviDCT8x8Inv_AANTransposed_16s_C1R"], 0);
  common::expectMeasuredLegClose(st.name, exact, measured, 35.0);
#endif
}

// Flipped bits and cut streams end in a named error or decode; nothing is
// read or written outside the decoder's buffers (the sanitizer build
// watches).
TEST_P(Mpeg12Stream, DamagedStreamsEndInANamedErrorOrDecode) {
  const Stream& st = GetParam();
  std::vector<uint8_t> data;
  ASSERT_TRUE(readFile(fixture(st.name, "m2v"), data));
  EXPECT_GT(common::damagedErrors<mpeg12::Decoder>(data, 40), 0) << "no damaged stream was refused";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Mpeg12Stream, testing::ValuesIn(kStreams),
                         [](const testing::TestParamInfo<Stream>& i) { return std::string(i.param.name); });

}  // namespace
