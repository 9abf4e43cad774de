// H.263 and H.263+ streams made by ffmpeg's encoders, decoded by the
// test-side decoder on the library's exports (conformance/mpeg4): with the
// reference decoder's C simple IDCT in the decoder's IDCT slot every picture
// must equal the reference decoder's (its per-frame MD5s), by the one-pass
// reconstruction and by decoding then inverse quantisation alike; with the
// library's inverse DCT the pictures are measured against the exact ones
// (PSNR and largest difference), with a floor that a wrong block would
// break.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "conformance/common/stream_checks.h"
#include "conformance/fixtures.h"
#include "conformance/mpeg4/h263_decoder.h"

#if QXVCONF_FFMPEG_IDCT
extern "C" void ff_simple_idct_int16_8bit(int16_t* block);
#endif

namespace {

using namespace qxvconf;

struct Stream {
  const char* name;
  std::vector<const char*> reaches;  // exports the stream must reach (one-pass leg)
  bool ap, plus;                     // advanced prediction; the extended picture type's tools
  // P pictures equal the reference decoder's. Not for plus_obmc: there the
  // reference decoder's overlapped prediction takes the right neighbour's
  // vector from its look-ahead parse, which predicts that vector before the
  // current one-vector macroblock's own vector is stored, and so departs
  // from the decoded vector in slice rows (first P picture, macroblock
  // (0, 7): it weights vector (0, 0) where the stream codes (2, 0)). Its I
  // pictures must match, and its first P picture with that look-ahead
  // modelled (H263LookAhead).
  bool exactP;
};

std::vector<const char*> operator+(std::vector<const char*> a, const std::vector<const char*>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const std::vector<const char*> kCoeffs = {"qxviReconstructCoeffsIntra_H263_1u16s",
                                          "qxviReconstructCoeffsInter_H263_1u16s"};
const std::vector<const char*> kMc = {"qxviMC16x16_8u_C1", "qxviMC8x8_8u_C1", "qxviCopy16x16HP_8u_C1R",
                                      "qxviCopy8x8HP_8u_C1R"};
const std::vector<const char*> kObmc = {"qxviOBMC8x8HP_MPEG4_8u_C1R", "qxviAdd8x8_16s8u_C1IRS", "qxviMC8x8_8u_C1",
                                        "qxviCopy8x8HP_8u_C1R"};
const std::vector<const char*> kLoop = {"qxviFilterDeblocking8x8HorEdge_H263_8u_C1IR",
                                        "qxviFilterDeblocking8x8VerEdge_H263_8u_C1IR"};

const Stream kStreams[] = {
    {"base", kCoeffs + kMc, false, false, true},
    {"annexf", kCoeffs + kObmc, true, false, true},
    {"plus", kCoeffs + kMc + kLoop, false, true, true},
    {"plus_obmc", kCoeffs + kObmc + kLoop, true, true, false},
};

std::string fixture(const std::string& name, const char* ext) { return fixtures::dir() + "/h263/" + name + "." + ext; }

std::vector<uint8_t> readStream(const std::string& name) {
  std::vector<uint8_t> data;
  FILE* f = std::fopen(fixture(name, "h263").c_str(), "rb");
  if (!f) return data;
  int c;
  while ((c = std::fgetc(f)) != EOF) data.push_back(static_cast<uint8_t>(c));
  std::fclose(f);
  return data;
}

std::vector<Frame> decodeAll(const std::vector<uint8_t>& data, h263::Options o, h263::Stats* stats, Error* err) {
  h263::Decoder dec(o);
  dec.open(data);
  std::vector<Frame> out;
  for (;;) {
    Frame f;
    const Error e = dec.nextPicture(f);
    if (e.kind == ErrorKind::EndOfStream) break;
    if (e) {
      *err = e;
      break;
    }
    out.push_back(std::move(f));
  }
  if (stats) *stats = dec.stats();
  return out;
}

class H263Stream : public testing::TestWithParam<Stream> {};

TEST_P(H263Stream, ExactLegEqualsTheReferenceDecoder) {
#if !QXVCONF_FFMPEG_IDCT
  GTEST_SKIP() << "the reference decoder's simple IDCT (libavcodec.a) is not linked";
#else
  const Stream& st = GetParam();
  fixtures::FrameMd5 ref;
  ASSERT_TRUE(fixtures::readFrameMd5(std::string("h263/") + st.name, ref));
  const std::vector<std::string>& md5 = ref.md5;
  const std::vector<uint8_t> data = readStream(st.name);
  ASSERT_FALSE(data.empty());
  for (const bool twoPass : {false, true}) {
    SCOPED_TRACE(twoPass ? "decode, then inverse quantisation" : "one-pass reconstruction");
    h263::Stats stats;
    Error e;
    const std::vector<Frame> got = decodeAll(data, {&ff_simple_idct_int16_8bit, twoPass}, &stats, &e);
    ASSERT_FALSE(e) << e.what;
    ASSERT_EQ(got.size(), md5.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].width, ref.width);
      EXPECT_EQ(got[i].height, ref.height);
      // Pictures 0 and 3 are the I pictures (-g 3).
      if (st.exactP || i % 3 == 0) {
        EXPECT_EQ(got[i].md5(), md5[i]) << st.name << " picture " << i;
      }
    }
    EXPECT_EQ(stats.pictures[0], 2);
    EXPECT_EQ(stats.pictures[1], 4);
    EXPECT_GT(stats.skipped, 0);
    EXPECT_EQ(stats.ap, st.ap);
    EXPECT_EQ(stats.inter4vMbs > 0, st.ap);
    EXPECT_EQ(stats.aic, st.plus);
    EXPECT_EQ(stats.mq, st.plus);
    EXPECT_EQ(stats.loop, st.plus);
    EXPECT_EQ(stats.umv, st.plus);
    EXPECT_EQ(stats.ss, st.plus);
    if (st.plus) {
      EXPECT_GT(stats.segments, 0) << "slice headers";
    }
    if (!twoPass) {
      for (const char* x : st.reaches) EXPECT_GT(stats.calls[x], 0) << x;
    } else {
      for (const char* x : {"qxviDecodeCoeffsIntra_H263_1u16s", "qxviDecodeCoeffsInter_H263_1u16s",
                            "qxviQuantInvIntra_H263_16s_C1I", "qxviQuantInvInter_H263_16s_C1I"})
        EXPECT_GT(stats.calls[x], 0) << x;
      EXPECT_EQ(stats.calls["qxviDecodeDCIntra_H263_1u16s"] > 0, !st.plus);
    }
    std::string line;
    for (const auto& [name, n] : stats.calls) line += " " + name + "=" + std::to_string(n);
    std::fprintf(stderr, "%s%s:%s\n", st.name, twoPass ? " (two-pass)" : "", line.c_str());
  }
#endif
}

// The library's inverse DCT rounds otherwise: pictures drift from the
// exact ones, but stay close. Figures per picture on stderr.
TEST_P(H263Stream, MeasuredLegStaysCloseToTheExactOne) {
#if !QXVCONF_FFMPEG_IDCT
  GTEST_SKIP() << "the reference decoder's simple IDCT (libavcodec.a) is not linked";
#else
  const Stream& st = GetParam();
  const std::vector<uint8_t> data = readStream(st.name);
  Error e1, e2;
  h263::Stats stats;
  const std::vector<Frame> exact = decodeAll(data, {&ff_simple_idct_int16_8bit, false}, nullptr, &e1);
  const std::vector<Frame> measured = decodeAll(data, {}, &stats, &e2);
  ASSERT_FALSE(e1) << e1.what;
  ASSERT_FALSE(e2) << e2.what;
  EXPECT_GT(stats.calls["qxviDCT8x8Inv_AANTransposed_16s_C1R"], 0);
  common::expectMeasuredLegClose(st.name, exact, measured, 35.0);
#endif
}

// Flipped bits and cut streams end in a named error or decode; nothing is
// read or written outside the decoder's buffers (the sanitizer build
// watches).
TEST_P(H263Stream, DamagedStreamsEndInANamedErrorOrDecode) {
  const Stream& st = GetParam();
  const std::vector<uint8_t> data = readStream(st.name);
  ASSERT_FALSE(data.empty());
  const int errors = common::damagedErrors<h263::Decoder>(data, 40, 12345, 16);
  EXPECT_GT(errors, 0) << "no damaged stream was refused";
}

// Features outside the decoder end in Unsupported naming them: a header bit
// of the first picture set (bit positions counted from the picture start
// code).
TEST(H263Refusals, NameTheFeature) {
  struct Case {
    const char* stream;
    int bit;
    const char* feature;
  };
  const Case cases[] = {
      {"base", 39, "unrestricted vectors without the extended picture type"},
      {"base", 40, "syntax-based arithmetic coding"},
      {"base", 42, "PB frames"},
      {"plus", 51, "reference picture selection"},
      {"plus", 52, "independent segment decoding"},
      {"plus", 53, "alternative inter VLC (Annex S)"},
      {"plus", 81, "rectangular slices"},
      {"plus", 82, "arbitrary slice ordering"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> d = readStream(c.stream);
    ASSERT_FALSE(d.empty());
    d[static_cast<size_t>(c.bit / 8)] ^= static_cast<uint8_t>(0x80u >> (c.bit % 8));
    h263::Decoder dec;
    dec.open(d);
    Frame f;
    const Error e = dec.nextPicture(f);
    EXPECT_EQ(e.kind, ErrorKind::Unsupported) << c.stream << " bit " << c.bit << ": " << e.what;
    EXPECT_EQ(e.what, c.feature) << c.stream << " bit " << c.bit;
  }
}

// The overlapped prediction of plus_obmc is exact once the right
// neighbour's vector is taken as the reference decoder's look-ahead finds it:
// its first P picture then equals the reference decoder's, which the decoded
// vectors do not give. The one-vector streams without slice rows are not
// changed by it.
TEST(H263LookAhead, ExplainsTheFirstPPictureOfPlusObmc) {
#if !QXVCONF_FFMPEG_IDCT
  GTEST_SKIP() << "the reference decoder's simple IDCT (libavcodec.a) is not linked";
#else
  for (const char* name : {"plus_obmc", "annexf"}) {
    SCOPED_TRACE(name);
    fixtures::FrameMd5 ref;
    ASSERT_TRUE(fixtures::readFrameMd5(std::string("h263/") + name, ref));
    const std::vector<uint8_t> data = readStream(name);
    h263::Options o{&ff_simple_idct_int16_8bit, false};
    Error e;
    const std::vector<Frame> decoded = decodeAll(data, o, nullptr, &e);
    ASSERT_FALSE(e) << e.what;
    o.lookAheadRightVector = true;
    const std::vector<Frame> ahead = decodeAll(data, o, nullptr, &e);
    ASSERT_FALSE(e) << e.what;
    ASSERT_EQ(ahead.size(), ref.md5.size());
    ASSERT_EQ(decoded.size(), ref.md5.size());
    if (std::string(name) == "plus_obmc") {
      EXPECT_EQ(ahead[1].md5(), ref.md5[1]);
      EXPECT_NE(decoded[1].md5(), ref.md5[1]);
    } else {
      for (size_t i = 0; i < ahead.size(); ++i) EXPECT_EQ(ahead[i].md5(), ref.md5[i]) << "picture " << i;
    }
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(Fixtures, H263Stream, testing::ValuesIn(kStreams),
                         [](const testing::TestParamInfo<Stream>& i) { return std::string(i.param.name); });

}  // namespace
