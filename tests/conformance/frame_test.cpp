// Output-side helpers of the conformance decoder: MD5 against RFC 1321's
// test suite, and the first difference between two pictures reported by
// macroblock and plane.
#include "conformance/h264/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "conformance/fixtures.h"
#include "conformance/h264/md5.h"

namespace {

using namespace qxvconf;

std::string md5Of(const std::string& s) {
  Md5 m;
  m.update(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  return m.hex();
}

TEST(ConformanceFrame, Md5TestSuite) {
  const struct {
    const char* in;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(md5Of(c.in), c.digest) << '"' << c.in << '"';
  // Fed in pieces across block boundaries.
  const std::string s(200, 'x');
  Md5 m;
  for (size_t i = 0; i < s.size(); i += 7)
    m.update(reinterpret_cast<const uint8_t*>(s.data()) + i, std::min<size_t>(7, s.size() - i));
  EXPECT_EQ(m.hex(), md5Of(s));
}

Frame fixtureFrame(const char* name, int chromaFormat, int bitDepth, int index) {
  fixtures::FrameMd5 md5;
  EXPECT_TRUE(fixtures::readFrameMd5(name, md5));
  Frame f;
  f.width = md5.width;
  f.height = md5.height;
  f.chromaFormat = chromaFormat;
  f.bitDepth = bitDepth;
  EXPECT_TRUE(readRawFrame(fixtures::path(name, "yuv"), index, f));
  return f;
}

TEST(ConformanceFrame, FirstDifferenceNamesMacroblockAndPlane) {
  const Frame ref = fixtureFrame("high422_10_intra", 2, 10, 1);
  EXPECT_FALSE(firstDifference(ref, ref).found);
  // Cr of 4:2:2 is 32 x 48: sample (13, 20) lies in macroblock (1, 1).
  Frame got = ref;
  got.planes[2][20 * 32 + 13] ^= 1;
  // A later difference in luma, macroblock (3, 2), does not come first.
  got.planes[0][40 * 64 + 50] ^= 4;
  Difference d = firstDifference(got, ref);
  ASSERT_TRUE(d.found);
  EXPECT_EQ(d.mbX, 1);
  EXPECT_EQ(d.mbY, 1);
  EXPECT_EQ(d.plane, 2);
  EXPECT_EQ(d.x, 13);
  EXPECT_EQ(d.y, 20);
  EXPECT_EQ(d.want, ref.planes[2][20 * 32 + 13]);
  EXPECT_EQ(d.got, d.want ^ 1);
  EXPECT_NE(d.describe().find("macroblock (1, 1) plane Cr"), std::string::npos) << d.describe();
  got.planes[2] = ref.planes[2];
  d = firstDifference(got, ref);
  EXPECT_EQ(d.mbX, 3);
  EXPECT_EQ(d.mbY, 2);
  EXPECT_EQ(d.plane, 0);

  // 4:2:0 with cropping on the left and top: macroblocks count from the
  // uncropped origin.
  Frame a = fixtureFrame("cbp_pan_crop", 1, 8, 2);
  a.cropLeft = 4;
  a.cropTop = 2;
  Frame b = a;
  b.planes[1][3 * 38 + 5] ^= 1;    // Cb (5, 3): luma (10 + 4, 6 + 2): macroblock (0, 0)
  b.planes[0][20 * 76 + 12] ^= 1;  // luma (12 + 4, 20 + 2): macroblock (1, 1)
  d = firstDifference(b, a);
  EXPECT_EQ(d.mbX, 0);
  EXPECT_EQ(d.mbY, 0);
  EXPECT_EQ(d.plane, 1);
  b.planes[1] = a.planes[1];
  d = firstDifference(b, a);
  EXPECT_EQ(d.mbX, 1);
  EXPECT_EQ(d.mbY, 1);
  EXPECT_EQ(d.plane, 0);

  Frame other = ref;
  other.width = 62;
  EXPECT_TRUE(firstDifference(other, ref).found);
  EXPECT_EQ(firstDifference(other, ref).describe(), "picture size or format differs");
}

}  // namespace
