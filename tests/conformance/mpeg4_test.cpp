// MPEG-4 part 2 streams made by ffmpeg's encoder, decoded by the test-side
// decoder on the library's exports (conformance/mpeg4): with the reference
// decoder's C simple IDCT in the decoder's IDCT slot every picture must
// equal the reference decoder's (its per-frame MD5s); with the library's
// inverse DCT the pictures are measured against those (PSNR and largest
// difference), with a floor that a wrong block would break.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conformance/common/stream_checks.h"
#include "conformance/fixtures.h"
#include "conformance/mpeg4/mpeg4_decoder.h"

#if QXVCONF_FFMPEG_IDCT
extern "C" void ff_simple_idct_int16_8bit(int16_t* block);
#endif

namespace {

using namespace qxvconf;

struct Stream {
  const char* name;
  bool fourMv, partitioned, quarterSample, matrices, acPredAndDquant;
  std::vector<const char*> reaches;  // exports the stream must reach
};

std::vector<const char*> operator+(std::vector<const char*> a, const std::vector<const char*>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const std::vector<const char*> kCoeffs = {"qxviDecodeDCIntra_MPEG4_1u16s", "qxviDecodeCoeffsIntra_MPEG4_1u16s",
                                          "qxviQuantInvIntra_MPEG4_16s_C1I", "qxviReconstructCoeffsInter_MPEG4_1u16s",
                                          "qxviQuantInvIntraInit_MPEG4", "qxviQuantInvInterInit_MPEG4"};
const std::vector<const char*> kHalf = {"qxviMC16x16_8u_C1", "qxviMC8x8_8u_C1", "qxviCopy16x16HP_8u_C1R",
                                        "qxviCopy8x8HP_8u_C1R"};
const std::vector<const char*> kQuarter = {"qxviCopy16x16QP_MPEG4_8u_C1R", "qxviAdd8x8_16s8u_C1IRS",
                                           "qxviMC8x8_8u_C1", "qxviCopy8x8HP_8u_C1R"};

const std::vector<const char*> kQuarter4 = {"qxviCopy8x8QP_MPEG4_8u_C1R"};

const Stream kStreams[] = {
    {"mpeg4_plain", false, false, false, false, false, kCoeffs + kHalf},
    {"mpeg4_mv4_dp", true, true, false, false, false, kCoeffs + kHalf},
    {"mpeg4_qpel_mq", false, false, true, true, false, kCoeffs + kQuarter},
    {"mpeg4_qpel_mv4", true, false, true, false, false, kCoeffs + kQuarter + kQuarter4},
    {"mpeg4_qpel_matrices", false, false, true, true, false, kCoeffs + kQuarter},
    {"mpeg4_acpred_aq", false, false, false, false, true, kCoeffs + kHalf},
    {"mpeg4_packets", false, false, false, false, false, kCoeffs + kHalf},
    {"mpeg4_dp_acpred", true, true, false, false, false, kCoeffs + kHalf},
};

std::string fixture(const std::string& name, const char* ext) { return fixtures::dir() + "/mpeg4/" + name + "." + ext; }

std::vector<Frame> decodeAll(const std::string& name, mpeg4::Options o, mpeg4::Stats* stats, Error* err) {
  return common::decodeFile<mpeg4::Decoder>(fixture(name, "m4v"), o, stats, err);
}

class Mpeg4Stream : public testing::TestWithParam<Stream> {};

TEST_P(Mpeg4Stream, ExactLegEqualsTheReferenceDecoder) {
#if !QXVCONF_FFMPEG_IDCT
  GTEST_SKIP() << "the reference decoder's simple IDCT (libavcodec.a) is not linked";
#else
  const Stream& st = GetParam();
  std::vector<std::string> md5;
  ASSERT_TRUE(common::readFrameMd5s(fixture(st.name, "framemd5"), md5));
  mpeg4::Stats stats;
  Error e;
  const std::vector<Frame> got = decodeAll(st.name, {&ff_simple_idct_int16_8bit}, &stats, &e);
  ASSERT_FALSE(e) << e.what;
  ASSERT_EQ(got.size(), md5.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].md5(), md5[i]) << st.name << " picture " << i;
  for (const char* x : st.reaches) EXPECT_GT(stats.calls[x], 0) << x;
  EXPECT_GT(stats.pictures[0], 0) << "I-VOPs";
  EXPECT_GT(stats.pictures[1], 0) << "P-VOPs";
  EXPECT_GT(stats.intraMbs, 0);
  EXPECT_GT(stats.interMbs, 0);
  EXPECT_EQ(stats.inter4vMbs > 0, st.fourMv);
  EXPECT_EQ(stats.dataPartitioned, st.partitioned);
  EXPECT_EQ(stats.quarterSample, st.quarterSample);
  EXPECT_EQ(stats.matrices, st.matrices);
  EXPECT_EQ(stats.acPredicted > 0 && stats.quantChanges > 0, st.acPredAndDquant);
  // ffmpeg's encoder starts a video packet at every macroblock row; the
  // -ps streams more often.
  const bool small = std::string(st.name).find("packets") != std::string::npos;
  EXPECT_EQ(stats.packets > 6 * 8, small) << stats.packets;
  EXPECT_GE(stats.packets, 6 * 8);
  std::fprintf(stderr, "%s: %d video packets after the first; I %d P %d, macroblocks intra %d (ac_pred %d) inter %d 4MV %d skipped %d, dquant %d\n",
               st.name, stats.packets, stats.pictures[0], stats.pictures[1], stats.intraMbs, stats.acPredicted, stats.interMbs,
               stats.inter4vMbs, stats.skipped, stats.quantChanges);
  for (const auto& [name, n] : stats.calls) std::fprintf(stderr, "  %s %d\n", name.c_str(), n);
#endif
}

// The library's inverse DCT rounds otherwise: pictures drift from the
// exact ones, but stay close. Figures per picture on stderr.
TEST_P(Mpeg4Stream, MeasuredLegStaysCloseToTheExactOne) {
#if !QXVCONF_FFMPEG_IDCT
  GTEST_SKIP() << "the reference decoder's simple IDCT (libavcodec.a) is not linked";
#else
  const Stream& st = GetParam();
  Error e1, e2;
  mpeg4::Stats stats;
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
TEST_P(Mpeg4Stream, DamagedStreamsEndInANamedErrorOrDecode) {
  const Stream& st = GetParam();
  const std::vector<uint8_t> data = common::readBytes(fixture(st.name, "m4v"));
  ASSERT_FALSE(data.empty());
  const int errors = common::damagedErrors<mpeg4::Decoder>(data, 40);
  EXPECT_GT(errors, 0) << "no damaged stream was refused";
}

// What the decoder does not decode it refuses by name, after the pictures
// before it: ffmpeg's B-VOP and interlaced streams, and the plain stream
// with its first VOP retyped.
TEST(Mpeg4Refusals, NameTheFeature) {
  const std::vector<uint8_t> plain = common::readBytes(fixture("mpeg4_plain", "m4v"));
  ASSERT_FALSE(plain.empty());
  const auto retyped = [&](uint8_t type) {
    std::vector<uint8_t> d = plain;
    for (size_t i = 0; i + 4 < d.size(); ++i)
      if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1 && d[i + 3] == 0xB6) {
        d[i + 4] = static_cast<uint8_t>((d[i + 4] & 0x3F) | (type << 6));
        break;
      }
    return d;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    int picturesBefore;
    const char* feature;
  };
  const Case cases[] = {
      {"refuse_bvop", common::readBytes(fixture("refuse_bvop", "m4v")), 2, "B-VOPs"},
      {"refuse_interlaced", common::readBytes(fixture("refuse_interlaced", "m4v")), 0, "interlaced video"},
      {"S-VOP", retyped(3), 0, "sprites and global motion compensation (S-VOPs)"},
      {"B-VOP first", retyped(2), 0, "B-VOPs"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.data.empty()) << c.what;
    mpeg4::Decoder dec;
    dec.open(c.data);
    Frame f;
    Error e;
    int pictures = 0;
    while (!(e = dec.nextPicture(f))) ++pictures;
    EXPECT_EQ(e.kind, ErrorKind::Unsupported) << c.what << ": " << e.what;
    EXPECT_EQ(e.what, c.feature) << c.what;
    EXPECT_EQ(pictures, c.picturesBefore) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Mpeg4Stream, testing::ValuesIn(kStreams),
                         [](const testing::TestParamInfo<Stream>& i) { return std::string(i.param.name); });

}  // namespace
