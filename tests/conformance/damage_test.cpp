// Damaged fixtures: bits flipped in slice data, or streams cut short, must
// end in a named error or at the end of the stream, never read or write
// outside the parser's buffers (the sanitizer build watches), and every
// picture the parser does return must be whole. The flipped and the cut
// streams also go through the whole decoder in each of its four option sets,
// which hands the library's reconstruction, interpolation and deblocking
// exports whatever the damage made of the syntax.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "conformance/fixtures.h"
#include "conformance/h264/decoder.h"
#include "conformance/h264/stream.h"
#include "support/rng.h"

namespace {

using namespace qxvconf;

// A fixture's stream; the MBAFF ones (176x144, the largest) cut after
// their third slice (I, P and for B pictures one B picture), which keeps
// the tests quick.
std::vector<uint8_t> readStream(const std::string& name) {
  std::ifstream f(fixtures::path(name, "264"), std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (name.rfind("mbaff_", 0) != 0) return data;
  int slices = 0;
  for (const NalUnit& u : splitAnnexB(data.data(), data.size())) {
    if (u.type != kNalSlice && u.type != kNalIdrSlice) continue;
    if (++slices <= 3) continue;
    // Up to the start code of the fourth slice.
    size_t cut = u.offset;
    if (cut >= 3 && data[cut - 1] == 1 && data[cut - 2] == 0 && data[cut - 3] == 0) cut -= 3;
    while (cut > 0 && data[cut - 1] == 0) --cut;
    data.resize(cut);
    break;
  }
  return data;
}

// Parses to the end; returns the final result, checking every returned
// picture's consistency.
Error parseDamaged(const std::vector<uint8_t>& data, int& pictures) {
  StreamParser p;
  p.open(data);
  pictures = 0;
  for (int guard = 0; guard < 1000; ++guard) {
    ParsedPicture pic;
    const Error e = p.nextPicture(pic);
    if (e) return e;
    ++pictures;
    const size_t coeffs = pic.wideCoeffs ? pic.coeff32.size() : pic.coeff16.size();
    for (const Macroblock& m : pic.mbs) {
      EXPECT_TRUE(m.decoded);
      EXPECT_LE(m.lumaCoeffOffset, m.chromaCoeffOffset);
      EXPECT_LE(m.chromaCoeffOffset, m.coeffEnd);
      EXPECT_LE(m.coeffEnd, coeffs);
      for (int8_t r : m.refIdx) EXPECT_LT(r, 32);
    }
  }
  ADD_FAILURE() << "the parser does not reach the end";
  return {};
}

// The four option sets of the decode tests: every entry family.
const DecoderOptions kOptionSets[] = {{InterEntries::Block, false, false, ChromaEntries::Planar},
                                      {InterEntries::Expanded, true, false, ChromaEntries::Interleaved},
                                      {InterEntries::Block, true, true, ChromaEntries::Interleaved},
                                      {InterEntries::Expanded, false, true, ChromaEntries::Planar},
                                      {InterEntries::EdgeRows, false, false, ChromaEntries::Planar}};

// Decodes to the end through the whole decoder (reconstruction, inter
// prediction, loop filter: the library's exports on whatever the damage
// made of the syntax); every picture it hands out has the stream's size.
Error decodeDamaged(const std::vector<uint8_t>& data, int width, int height, const DecoderOptions& options) {
  Decoder d(options);
  d.open(data);
  for (int guard = 0; guard < 1000; ++guard) {
    Frame f;
    const Error e = d.nextPicture(f);
    if (e) return e;
    EXPECT_EQ(f.width, width);
    EXPECT_EQ(f.height, height);
  }
  ADD_FAILURE() << "the decoder does not reach the end";
  return {};
}

const char* const kNames[] = {"cbp_qp28",      "cbp_aq_ref3_slices", "cbp_pan_crop",     "high_8x8_cqm", "high10_p",
                              "high422_intra", "high422_10_intra",   "high422_10_p", "lossless",
                              "main_b_temporal", "high_b_implicit", "high10_b_average", "mbaff_p_tff",
                              "mbaff_high10_p", "mbaff_b_bff", "mbaff_b_temporal"};

TEST(ConformanceDamage, FlippedBitsEndInANamedErrorOrAWholeStream) {
  QXV_SEEDED_RNG(rng);
  int errors = 0, decodeErrors = 0;
  for (const char* name : kNames) {
    const std::vector<uint8_t> clean = readStream(name);
    ASSERT_FALSE(clean.empty()) << name;
    fixtures::FrameMd5 md5;
    ASSERT_TRUE(fixtures::readFrameMd5(name, md5)) << name;
    const auto units = splitAnnexB(clean.data(), clean.size());
    std::vector<size_t> sliceBytes;  // offsets of slice payload bytes past the header byte
    for (const NalUnit& u : units)
      if (u.type == kNalSlice || u.type == kNalIdrSlice)
        for (size_t i = u.offset + 3; i < u.offset + 1 + u.rbsp.size(); ++i) sliceBytes.push_back(i);
    for (int trial = 0; trial < 40; ++trial) {
      std::vector<uint8_t> data = clean;
      const int flips = static_cast<int>(rng.range(1, 4));
      for (int k = 0; k < flips; ++k) {
        const size_t at = sliceBytes[static_cast<size_t>(rng.range(0, static_cast<int64_t>(sliceBytes.size()) - 1))];
        data[at] = static_cast<uint8_t>(data[at] ^ (1u << rng.range(0, 7)));
      }
      int pictures = 0;
      const Error e = parseDamaged(data, pictures);
      EXPECT_NE(e.kind, ErrorKind::None) << name;
      if (e.kind != ErrorKind::EndOfStream) {
        ++errors;
        EXPECT_FALSE(e.what.empty()) << name;
      }
      for (const DecoderOptions& o : kOptionSets) {
        const Error d = decodeDamaged(data, md5.width, md5.height, o);
        EXPECT_TRUE(d.kind != ErrorKind::None && !d.what.empty()) << name;
        if (d.kind != ErrorKind::EndOfStream && d.kind != ErrorKind::Unsupported) ++decodeErrors;
      }
    }
  }
  EXPECT_GT(errors, 0);  // damage is found, not always absorbed
  EXPECT_GT(decodeErrors, 0);
}

TEST(ConformanceDamage, StreamsCutShort) {
  for (const char* name : kNames) {
    const std::vector<uint8_t> clean = readStream(name);
    const auto cleanUnits = splitAnnexB(clean.data(), clean.size());
    fixtures::FrameMd5 md5;
    ASSERT_TRUE(fixtures::readFrameMd5(name, md5)) << name;
    int cleanPictures = 0;
    ASSERT_EQ(parseDamaged(clean, cleanPictures).kind, ErrorKind::EndOfStream) << name;
    for (size_t keep = clean.size() * 3 / 10; keep < clean.size(); keep += clean.size() / 23) {
      const std::vector<uint8_t> data(clean.begin(), clean.begin() + static_cast<std::ptrdiff_t>(keep));
      // Whether the cut falls inside a slice's or a parameter set's NAL unit.
      const auto units = splitAnnexB(data.data(), data.size());
      bool insideSlice = false, insideParams = false;
      for (const NalUnit& u : cleanUnits) {
        if (units.empty() || u.offset != units.back().offset || u.rbsp.size() == units.back().rbsp.size()) continue;
        insideSlice = u.type == kNalSlice || u.type == kNalIdrSlice;
        insideParams = u.type == kNalSps || u.type == kNalPps;
      }
      int pictures = 0;
      const Error e = parseDamaged(data, pictures);
      EXPECT_LE(pictures, cleanPictures) << name;
      for (const DecoderOptions& o : kOptionSets) {
        // The whole decoder reaches the parser's verdict.
        const Error d = decodeDamaged(data, md5.width, md5.height, o);
        EXPECT_EQ(d.kind, e.kind) << name << " cut at " << keep << ": " << d.what << " / " << e.what;
      }
      // The picture whose slice lost its end is incomplete: a named fault. A
      // cut parameter set is refused, or may by chance still parse.
      if (insideParams) {
        EXPECT_TRUE(e.kind == ErrorKind::Corrupt || e.kind == ErrorKind::EndOfStream) << name << ": " << e.what;
      } else {
        EXPECT_EQ(e.kind, insideSlice ? ErrorKind::Corrupt : ErrorKind::EndOfStream)
            << name << " cut at " << keep << ": " << e.what;
      }
    }
  }
}

}  // namespace
