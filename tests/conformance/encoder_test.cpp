// The test-side intra encoders (conformance/encoder) on the library's
// quantisers and coefficient writers. Each committed stream was decoded by
// the reference decoder (C code, its C simple IDCT) without a warning and
// its pictures equalled the encoder's reconstruction
// (fixtures/encoder/make_fixtures.sh). Here each stream is regenerated
// byte for byte, its reconstruction compared with the reference decoder's
// per-frame MD5s and with the sources (a transposed or misplaced block
// would decode consistently yet far from the source), and, where the
// test-side decoder exists, decoded again through its exact leg.
//
// QXVCONF_WRITE_ENCODER_FIXTURES=DIR writes each stream and its
// reconstruction (raw 4:2:0) into DIR.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "conformance/encoder/h263_intra.h"
#include "conformance/encoder/mpeg2_intra.h"
#include "conformance/encoder/source.h"
#include "conformance/fixtures.h"
#include "conformance/mpeg12/decoder.h"

#if QXVCONF_FFMPEG_IDCT
extern "C" void ff_simple_idct_int16_8bit(int16_t* block);
#endif

namespace {

using namespace qxvconf;

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void writeIfAsked(const std::string& file, const encoder::Encoded& e) {
  const char* dir = std::getenv("QXVCONF_WRITE_ENCODER_FIXTURES");
  if (!dir) return;
  std::ofstream(std::string(dir) + "/" + file, std::ios::binary)
      .write(reinterpret_cast<const char*>(e.bytes.data()), static_cast<std::streamsize>(e.bytes.size()));
  std::ofstream raw(std::string(dir) + "/" + file + ".yuv", std::ios::binary);
  for (const Frame& f : e.recon) {
    const std::vector<uint8_t> r = f.raw();
    raw.write(reinterpret_cast<const char*>(r.data()), static_cast<std::streamsize>(r.size()));
  }
}

std::vector<Frame> sources(int n) {
  std::vector<Frame> s;
  for (int i = 0; i < n; ++i) s.push_back(encoder::sourcePicture(i));
  return s;
}

// The written stream equals the committed one, and the reconstruction the
// reference decoder's pictures and (closely) the sources.
void checkStream(const std::string& name, const std::string& ext, const encoder::Encoded& e,
                 const std::vector<Frame>& src, double minPsnr) {
  writeIfAsked(name + "." + ext, e);
  const std::vector<uint8_t> committed = readFile(fixtures::path("encoder/" + name, ext));
  ASSERT_FALSE(committed.empty()) << name;
  EXPECT_EQ(e.bytes.size(), committed.size()) << name;
  EXPECT_TRUE(e.bytes == committed) << name << ": the stream differs from the committed one";
  fixtures::FrameMd5 md5;
  ASSERT_TRUE(fixtures::readFrameMd5("encoder/" + name, md5));
  ASSERT_EQ(e.recon.size(), md5.md5.size());
  for (size_t i = 0; i < e.recon.size(); ++i) {
    EXPECT_EQ(e.recon[i].md5(), md5.md5[i]) << name << " picture " << i;
    for (int p = 0; p < 3; ++p) EXPECT_GT(encoder::psnr(e.recon[i], src[i], p), minPsnr) << name << " picture " << i << " plane " << p;
  }
}

TEST(EncoderMpeg2Intra, StreamDecodesToTheReconstruction) {
#if !QXVCONF_FFMPEG_IDCT
  GTEST_SKIP() << "the reference decoder's simple IDCT (libavcodec.a) is not linked";
#else
  const std::vector<Frame> src = sources(4);
  encoder::Encoded e;
  const Error err = encoder::encodeMpeg2Intra(src, &ff_simple_idct_int16_8bit, e);
  ASSERT_FALSE(err) << err.what;
  checkStream("mpeg2_intra", "m2v", e, src, 25.0);
  for (const char* x : {"qxviCreateRLEncodeTable", "qxviQuantIntra_MPEG2_16s_C1I", "qxviPutIntraBlock",
                        "qxviQuantInvIntra_MPEG2_16s_C1I"})
    EXPECT_GT(e.calls[x], 0) << x;

  // The test-side decoder's exact leg gives the same pictures.
  mpeg12::Decoder dec({&ff_simple_idct_int16_8bit});
  dec.open(e.bytes);
  for (size_t i = 0;; ++i) {
    Frame f;
    const Error de = dec.nextPicture(f);
    if (de.kind == ErrorKind::EndOfStream) {
      EXPECT_EQ(i, e.recon.size());
      break;
    }
    ASSERT_FALSE(de) << de.what;
    ASSERT_LT(i, e.recon.size());
    const Difference d = firstDifference(f, e.recon[i]);
    EXPECT_FALSE(d.found) << "picture " << i << ": " << d.describe();
  }
  EXPECT_EQ(dec.stats().pictures[0], 4);
  EXPECT_GT(dec.stats().quantChanges, 0);
#endif
}

// The H.263 stream: the reconstruction against the reference decoder's
// MD5s (the test-side H.263 decoder is not part of this program yet).
TEST(EncoderH263Intra, StreamDecodesToTheReconstruction) {
#if !QXVCONF_FFMPEG_IDCT
  GTEST_SKIP() << "the reference decoder's simple IDCT (libavcodec.a) is not linked";
#else
  const std::vector<Frame> src = sources(6);
  encoder::Encoded e;
  const Error err = encoder::encodeH263Intra(src, &ff_simple_idct_int16_8bit, e);
  ASSERT_FALSE(err) << err.what;
  checkStream("h263_intra", "h263", e, src, 22.0);
  for (const char* x : {"qxviQuantIntra_H263_16s_C1I", "qxviEncodeDCIntra_H263_16s1u",
                        "qxviEncodeCoeffsIntra_H263_16s1u", "qxviQuantInvIntra_H263_16s_C1I"})
    EXPECT_GT(e.calls[x], 0) << x;
#endif
}

}  // namespace
