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
#include <initializer_list>
#include <ostream>
#include <iterator>
#include <string>
#include <vector>

#include "conformance/encoder/h263_intra.h"
#include "conformance/encoder/mpeg2_intra.h"
#include "conformance/encoder/mpeg4_intra.h"
#include "conformance/encoder/scans.h"
#include "conformance/encoder/source.h"
#include "conformance/fixtures.h"
#include "conformance/mpeg12/decoder.h"

#if QXVCONF_FFMPEG_IDCT
extern "C" void ff_simple_idct_int16_8bit(int16_t* block);
#endif

namespace {

using namespace qxvconf;

#if QXVCONF_FFMPEG_IDCT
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

// Encodes the first `pictures` sources; the written stream must equal the
// committed one, the reconstruction the reference decoder's pictures and
// (closely) the sources, and the encoder must reach `exports`.
template <typename E>
void encodeAndCheck(Error (*encode)(const std::vector<Frame>&, encoder::IdctFn, E&), E& e, const std::string& name,
                    const std::string& ext, int pictures, double minPsnr, std::initializer_list<const char*> exports) {
  const std::vector<Frame> src = sources(pictures);
  const Error err = encode(src, &ff_simple_idct_int16_8bit, e);
  ASSERT_FALSE(err) << err.what;
  writeIfAsked(name + "." + ext, e);
  for (const char* x : exports) EXPECT_GT(e.calls[x], 0) << x;
  const std::vector<uint8_t> committed = readFile(fixtures::path("encoder/" + name, ext));
  ASSERT_FALSE(committed.empty()) << name;
  EXPECT_EQ(e.bytes.size(), committed.size()) << name;
  EXPECT_TRUE(e.bytes == committed) << name << ": the stream differs from the committed one";
  fixtures::FrameMd5 md5;
  ASSERT_TRUE(fixtures::readFrameMd5("encoder/" + name, md5));
  ASSERT_EQ(e.recon.size(), md5.md5.size());
  for (size_t i = 0; i < e.recon.size(); ++i) {
    EXPECT_EQ(e.recon[i].md5(), md5.md5[i]) << name << " picture " << i;
    for (int p = 0; p < 3; ++p)
      EXPECT_GT(encoder::psnr(e.recon[i], src[i], p), minPsnr) << name << " picture " << i << " plane " << p;
  }
}
#endif

TEST(EncoderMpeg2Intra, StreamDecodesToTheReconstruction) {
#if !QXVCONF_FFMPEG_IDCT
  GTEST_SKIP() << "the reference decoder's simple IDCT (libavcodec.a) is not linked";
#else
  encoder::Encoded e;
  encodeAndCheck(&encoder::encodeMpeg2Intra, e, "mpeg2_intra", "m2v", 4, 25.0,
                 {"qxviCreateRLEncodeTable", "qxviQuantIntra_MPEG2_16s_C1I", "qxviPutIntraBlock",
                  "qxviQuantInvIntra_MPEG2_16s_C1I"});
  if (HasFatalFailure()) return;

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
  encoder::Encoded e;
  encodeAndCheck(&encoder::encodeH263Intra, e, "h263_intra", "h263", 6, 22.0,
                 {"qxviQuantIntra_H263_16s_C1I", "qxviEncodeDCIntra_H263_16s1u", "qxviEncodeCoeffsIntra_H263_16s1u",
                  "qxviQuantInvIntra_H263_16s_C1I"});
#endif
}

// The MPEG-4 stream (data-partitioned I-VOPs, reversible codes): the
// reconstruction against the reference decoder's MD5s; and every texture
// partition read back through the reversible decoders, forward block by
// block from each block's first bit, and backward from the partition's
// last bit, each call leaving the cursor on the previous block's last bit.
// The partition's first block is read forward only: before it lie the
// partition 2 fields, not a block's final code.
struct Mpeg4Case {
  const char* name;
  Error (*encode)(const std::vector<Frame>&, encoder::IdctFn, encoder::Mpeg4Encoded&);
};
const Mpeg4Case kMpeg4Cases[] = {
    {"mpeg4_intra_rvlc", &encoder::encodeMpeg4IntraRvlc},                // H.263 method
    {"mpeg4_intra_rvlc_matrix", &encoder::encodeMpeg4IntraRvlcMatrix},  // downloaded intra matrix
};

void PrintTo(const Mpeg4Case& c, std::ostream* os) { *os << c.name; }

class EncoderMpeg4IntraRvlc : public testing::TestWithParam<Mpeg4Case> {};

TEST_P(EncoderMpeg4IntraRvlc, StreamDecodesToTheReconstructionAndReadsBackward) {
#if !QXVCONF_FFMPEG_IDCT
  GTEST_SKIP() << "the reference decoder's simple IDCT (libavcodec.a) is not linked";
#else
  encoder::Mpeg4Encoded e;
  encodeAndCheck(GetParam().encode, e, GetParam().name, "m4v", 4, 22.0,
                 {"qxviQuantIntraInit_MPEG4", "qxviQuantIntra_MPEG4_16s_C1I", "qxviEncodeDCIntra_MPEG4_16s1u",
                  "qxviEncodeCoeffsIntra_MPEG4_16s1u", "qxviQuantInvIntra_MPEG4_16s_C1I"});
  if (HasFatalFailure()) return;

  // The stream with room for the decoders' read-ahead on both sides.
  constexpr size_t kPad = 8;
  std::vector<uint8_t> buf(kPad, 0);
  buf.insert(buf.end(), e.bytes.begin(), e.bytes.end());
  buf.resize(buf.size() + kPad, 0);
  const auto at = [&](size_t bit, qxv8u*& p, qxv32s& pos) {
    p = buf.data() + kPad + bit / 8;
    pos = static_cast<qxv32s>(bit % 8);
  };
  const auto bitOf = [&](const qxv8u* p, qxv32s pos) { return static_cast<size_t>(p - buf.data() - kPad) * 8 + static_cast<size_t>(pos); };
  size_t backward = 0, blocks = 0;
  for (size_t pi = 0; pi < e.partitions.size(); ++pi) {
    const auto& bl = e.partitions[pi].blocks;
    ASSERT_FALSE(bl.empty());
    std::vector<qxv32s> lastForward(bl.size());
    for (size_t b = 0; b < bl.size(); ++b, ++blocks) {
      qxv8u* p;
      qxv32s pos;
      at(bl[b].begin, p, pos);
      alignas(16) qxv16s c[64] = {};
      qxv32s last = 0;
      ASSERT_EQ(qxviDecodeCoeffsIntra_MPEG4_1u16s(&p, &pos, c, &last, 1, 1, 0), qxvStatusOk) << pi << "/" << b;
      EXPECT_EQ(bitOf(p, pos), bl[b].end) << pi << "/" << b;
      for (int i = 1; i < 64; ++i) ASSERT_EQ(c[i], bl[b].levels[static_cast<size_t>(i)]) << pi << "/" << b << " at " << i;
      lastForward[b] = last;
    }
    qxv8u* p;
    qxv32s pos;
    at(bl.back().end - 1, p, pos);
    for (size_t b = bl.size() - 1; b >= 1; --b, ++backward) {
      alignas(16) qxv16s c[64] = {};
      qxv32s last = 0;
      ASSERT_EQ(qxviDecodeCoeffsIntraRVLCBack_MPEG4_1u16s(&p, &pos, c, &last, 1), qxvStatusOk) << pi << "/" << b;
      EXPECT_EQ(bitOf(p, pos), bl[b - 1].end - 1) << pi << "/" << b;
      EXPECT_EQ(last, lastForward[b]) << pi << "/" << b;
      // Decoding order: position k is raster index zigzag[k].
      for (int k = 1; k < 64; ++k)
        ASSERT_EQ(c[k], bl[b].levels[static_cast<size_t>(encoder::kZigzag[static_cast<size_t>(k)])])
            << pi << "/" << b << " at " << k;
    }
  }
  EXPECT_GT(backward, 0u);
  std::fprintf(stderr, "%s: reversible blocks: %zu forward, %zu backward\n", GetParam().name, blocks, backward);
#endif
}

INSTANTIATE_TEST_SUITE_P(Streams, EncoderMpeg4IntraRvlc, testing::ValuesIn(kMpeg4Cases),
                         [](const testing::TestParamInfo<Mpeg4Case>& i) { return std::string(i.param.name); });

}  // namespace
