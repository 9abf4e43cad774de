// The qxvmd-h264-check command: its output files and MD5s against the
// reference decoder's, the first difference it reports against altered
// reference files, and its refusals and exit statuses. (Its verdict on
// every fixture: decode_test.cpp.)
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "conformance/check_command.h"
#include "conformance/fixtures.h"
#include "conformance/synthetic.h"

namespace {

using namespace qxvconf;
using namespace qxvconf::synthetic;

class ConformanceCommand : public testing::Test {
 protected:
  void SetUp() override {
    if (!checkCommandBuilt()) GTEST_SKIP() << "qxvmd-h264-check is not part of this build";
  }
};

// The hashes of --md5 lines ("index WxH hash"), checking index and size.
std::vector<std::string> md5Lines(const std::string& output, const std::string& size) {
  std::vector<std::string> hashes;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    int index = -1;
    std::string wh, hash;
    if (!(l >> index >> wh >> hash) || hash.size() != 32) continue;
    EXPECT_EQ(index, static_cast<int>(hashes.size())) << line;
    EXPECT_EQ(wh, size) << line;
    hashes.push_back(hash);
  }
  return hashes;
}

TEST_F(ConformanceCommand, WritesThePicturesAndTheirMd5sAsTheReferenceDecoder) {
  // Cropped on the right and bottom (76x44 of 80x48), six pictures.
  const std::string name = "cbp_pan_crop";
  const std::string out = testing::TempDir() + "qxvconf_pan_crop.yuv";
  const CommandResult r = runCheckCommand({"-o", out, "--md5", fixtures::path(name, "264")});
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(readFileBytes(out), readFileBytes(fixtures::path(name, "yuv")));
  fixtures::FrameMd5 want;
  ASSERT_TRUE(fixtures::readFrameMd5(name, want));
  EXPECT_EQ(md5Lines(r.output, "76x44"), want.md5) << r.output;
  // To stdout: the pictures alone (the reports go to stderr, dropped here).
  const CommandResult toStdout = runCheckCommand({"-o", "-", "--quiet", fixtures::path(name, "264")});
  ASSERT_EQ(toStdout.status, 0);
  const std::vector<uint8_t> bytes(toStdout.output.begin(), toStdout.output.end());
  EXPECT_EQ(bytes, readFileBytes(fixtures::path(name, "yuv")));
}

// cbp_qp28: 64x48, five pictures of 4608 bytes (Y 64x48, Cb and Cr 32x24).
TEST_F(ConformanceCommand, ReportsTheFirstDifferingPictureMacroblockAndPlane) {
  const std::string stream = fixtures::path("cbp_qp28", "264");
  const std::vector<uint8_t> ref = readFileBytes(fixtures::path("cbp_qp28", "yuv"));
  ASSERT_EQ(ref.size(), 5u * 4608);
  const auto at = [](int picture, int plane, int x, int y) {
    const size_t base = static_cast<size_t>(picture) * 4608;
    return plane == 0 ? base + static_cast<size_t>(64 * y + x)
                      : base + 3072 + static_cast<size_t>(plane - 1) * 768 + static_cast<size_t>(32 * y + x);
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* message;
  };
  std::vector<Case> cases;
  {
    // Changes in picture 2: luma in macroblocks (2, 0) and (0, 1), Cb in
    // macroblock (0, 0); raster order of macroblocks decides, then planes.
    std::vector<uint8_t> f = ref;
    f[at(2, 0, 40, 5)] ^= 1;
    f[at(2, 0, 0, 16)] ^= 1;
    f[at(2, 1, 3, 2)] ^= 0x80;
    f[at(4, 0, 0, 0)] ^= 1;
    cases.push_back({"three macroblocks", f, "picture 2: macroblock (0, 0) plane Cb sample (3, 2)"});
  }
  {
    // Same macroblock (1, 1), Cr and Y: Y comes first.
    std::vector<uint8_t> f = ref;
    f[at(3, 2, 13, 9)] ^= 4;
    f[at(3, 0, 31, 31)] ^= 4;
    cases.push_back({"one macroblock, two planes", f, "picture 3: macroblock (1, 1) plane Y sample (31, 31)"});
  }
  cases.push_back({"one picture short", std::vector<uint8_t>(ref.begin(), ref.end() - 4608),
                   "picture 4: the reference ends before it"});
  {
    std::vector<uint8_t> f = ref;
    f.insert(f.end(), ref.begin(), ref.begin() + 4608);
    cases.push_back({"one picture more", f, "the reference holds 6 pictures of 64x48, the stream 5"});
  }
  {
    std::vector<uint8_t> f = ref;
    f.push_back(0);
    cases.push_back({"a partial picture more", f, "the reference holds 5 pictures and a partial one"});
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const std::string file = writeTempFile("altered" + std::to_string(i) + ".yuv", c.file);
    const CommandResult r = runCheckCommand({stream, file});
    EXPECT_EQ(r.status, 1) << c.what << ": " << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << ": " << r.output;
  }
  // The unaltered file passes.
  const CommandResult same = runCheckCommand({stream, fixtures::path("cbp_qp28", "yuv")});
  EXPECT_EQ(same.status, 0) << same.output;
  EXPECT_NE(same.output.find("5 pictures, 64x48, 4:2:0, 8 bits, identical to the reference"), std::string::npos)
      << same.output;
}

// A reference holding the stream's pictures at the other sample width (the
// 10-bit high10_intra against its samples >> 2 in one byte each, the 8-bit
// cbp_qp28 against its samples << 2 in two bytes each) is reported as one
// that cannot match, not by a first differing sample.
TEST_F(ConformanceCommand, SaysWhenTheReferenceCannotMatchTheSampleFormat) {
  const std::vector<uint8_t> ref10 = readFileBytes(fixtures::path("high10_intra", "yuv"));
  const std::vector<uint8_t> ref8 = readFileBytes(fixtures::path("cbp_qp28", "yuv"));
  ASSERT_EQ(ref10.size(), 3u * 9216);
  ASSERT_EQ(ref8.size(), 5u * 4608);
  std::vector<uint8_t> narrowed, widened;
  for (size_t i = 0; i + 1 < ref10.size(); i += 2)
    narrowed.push_back(static_cast<uint8_t>((ref10[i] | ref10[i + 1] << 8) >> 2));
  for (const uint8_t v : ref8) {
    widened.push_back(static_cast<uint8_t>(v << 2));
    widened.push_back(static_cast<uint8_t>(v >> 6));
  }
  struct Case {
    const char* stream;
    std::vector<uint8_t> file;
    const char* message;
  };
  const Case cases[] = {
      {"high10_intra", narrowed,
       "the reference cannot match the stream's sample format: its 13824 bytes are 3 pictures of 64x48 4:2:0 at 1 "
       "byte per sample, the stream's 10-bit pictures take 2 bytes per sample (9216 bytes each)"},
      {"cbp_qp28", widened,
       "the reference cannot match the stream's sample format: its 46080 bytes are 5 pictures of 64x48 4:2:0 at 2 "
       "bytes per sample, the stream's 8-bit pictures take 1 byte per sample (4608 bytes each)"},
  };
  for (const Case& c : cases) {
    const std::string file = writeTempFile(std::string("other_width_") + c.stream + ".yuv", c.file);
    const CommandResult r = runCheckCommand({fixtures::path(c.stream, "264"), file});
    EXPECT_EQ(r.status, 1) << c.stream << ": " << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.stream << ": " << r.output;
    EXPECT_EQ(r.output.find("macroblock"), std::string::npos) << c.stream << ": " << r.output;
  }
}

TEST_F(ConformanceCommand, RefusesWhatItDoesNotDecodeNamingIt) {
  PpsSpec cabac;
  cabac.cabac = true;
  SpsSpec interlaced;
  interlaced.profile = 77;
  interlaced.frameMbsOnly = false;
  const std::vector<uint8_t> fixture = readFileBytes(fixtures::path("cbp_qp28", "264"));
  ASSERT_GT(fixture.size(), 1000u);
  const std::string missing = testing::TempDir() + "qxvconf_no_such_stream.264";
  struct Case {
    const char* what;
    std::vector<std::string> args;  // "@" stands for the case's stream file
    std::vector<uint8_t> stream;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"CABAC", {"@"}, stream(SpsSpec{}, cabac, idrSliceBits(7)), 2, "unsupported: CABAC"},
      {"field picture", {"@"}, stream(interlaced, PpsSpec{}, interlacedIdrSliceBits(true)), 2,
       "unsupported: field pictures"},
      {"SP slice", {"@"}, stream(SpsSpec{}, PpsSpec{}, idrSliceBits(8)), 2, "unsupported: SP and SI slices"},
      // Cut in the middle of a slice.
      {"cut short", {"@"}, std::vector<uint8_t>(fixture.begin(), fixture.begin() + fixture.size() / 2), 3,
       "damaged stream: "},
      {"empty file", {"@"}, {}, 3, "damaged stream: no picture in it"},
      {"not H.264", {"@"}, std::vector<uint8_t>(300, 'x'), 3, "damaged stream: no picture in it"},
      {"parameter sets only", {"@"}, std::vector<uint8_t>(fixture.begin(), fixture.begin() + 33), 3, "no picture in it"},
      {"no such file", {missing}, {}, 4, "cannot read"},
      {"no stream", {"--md5"}, {}, 4, "usage: qxvmd-h264-check"},
      {"unknown option", {"--cabac", "@"}, {}, 4, "unknown option --cabac"},
      {"three files", {"@", "@", "@"}, {}, 4, "at most one reference"},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string file = writeTempFile("refusal" + std::to_string(k++) + ".264", c.stream);
    std::vector<std::string> args = c.args;
    for (std::string& a : args)
      if (a == "@") a = file;
    const CommandResult r = runCheckCommand(args);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << ": " << r.output;
  }
  // The pictures complete before the damage still come out, right.
  const std::string cut = writeTempFile(
      "cut.264", std::vector<uint8_t>(fixture.begin(), fixture.begin() + static_cast<ptrdiff_t>(fixture.size() * 3 / 4)));
  const CommandResult r = runCheckCommand({"--md5", cut});
  EXPECT_EQ(r.status, 3) << r.output;
  const std::vector<std::string> got = md5Lines(r.output, "64x48");
  fixtures::FrameMd5 want;
  ASSERT_TRUE(fixtures::readFrameMd5("cbp_qp28", want));
  ASSERT_GE(got.size(), 1u) << r.output;
  ASSERT_LT(got.size(), want.md5.size()) << r.output;
  EXPECT_EQ(got, std::vector<std::string>(want.md5.begin(), want.md5.begin() + static_cast<ptrdiff_t>(got.size())));
}

}  // namespace
