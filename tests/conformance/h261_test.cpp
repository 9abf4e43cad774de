// H.261 streams made by ffmpeg's encoder, decoded by the test-side decoder on
// the library's exports (conformance/h261): with the reference decoder's C
// simple IDCT in the decoder's IDCT slot every picture must equal the
// reference decoder's (its per-frame MD5s); with the library's inverse DCT
// the pictures are measured against those (PSNR and largest difference),
// with a floor that a wrong block would break. Hand-made streams check the
// vector prediction and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "conformance/check_command.h"
#include "conformance/common/stream_checks.h"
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

// Every picture of `bytes` through the library's inverse DCT; the decoder's
// figures in `stats` when asked.
std::vector<Frame> decodeBytes(const std::vector<uint8_t>& bytes, Error* err, h261::Stats* stats = nullptr) {
  h261::Decoder dec;
  dec.open(bytes);
  std::vector<Frame> out = common::decodeAll(dec, err);
  if (stats) *stats = dec.stats();
  return out;
}

// A hand-made H.261 stream, written bit by bit (QCIF unless asked).
struct Writer {
  std::string bits;
  void put(uint32_t v, int n) {
    for (int k = n - 1; k >= 0; --k) bits += ((v >> k) & 1) ? '1' : '0';
  }
  void code(const char* c) { bits += c; }
  void picture(bool cif = false, bool stillOff = true) {
    put(0x10, 20);  // PSC
    put(0, 5);      // TR
    put(0, 3);
    put(cif, 1);
    put(stillOff, 1);
    put(1, 1);
    put(0, 1);  // PEI
  }
  void gob(int gn, int quant) {
    put(1, 16);
    put(static_cast<uint32_t>(gn), 4);
    put(static_cast<uint32_t>(quant), 5);
    put(0, 1);  // GEI
  }
  // MBA increment 1..3.
  void mba(int inc) { code(inc == 1 ? "1" : inc == 2 ? "011" : "010"); }
  // One MVD component, -3..3 or +-8 (Table 3).
  void mvd(int d) {
    const int m = std::abs(d);
    code(m == 0 ? "1" : m == 1 ? "01" : m == 2 ? "001" : m == 3 ? "0001" : "000001011");
    if (m) put(d < 0, 1);
  }
  // An intra macroblock of flat blocks: six DC levels, each block ended at once.
  void intraMb(const std::array<int, 6>& dc) {
    code("0001");
    for (const int d : dc) {
      put(static_cast<uint32_t>(d), 8);
      code("10");
    }
  }
  // Motion compensated without coefficients (FIL: with the loop filter).
  void mcMb(int dx, int dy, bool fil = false) {
    code(fil ? "001" : "000000001");
    mvd(dx);
    mvd(dy);
  }
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out((bits.size() + 7) / 8 + 2, 0);
    for (size_t i = 0; i < bits.size(); ++i)
      if (bits[i] == '1') out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    return out;
  }
};

// An intra picture of flat blocks, every block its own level.
void intraPicture(Writer& w) {
  w.picture();
  for (int g = 0; g < 3; ++g) {
    w.gob(2 * g + 1, 8);
    for (int m = 0; m < 33; ++m) {
      w.mba(1);
      const int b = 10 + 4 * ((33 * g + m) % 27);  // levels 1..254 but 128
      w.intraMb({b, b + 1, b + 2, b + 3, 60 + m, 100 + 3 * g});
    }
  }
}

// The H.261 loop filter of one 8x8 block (H.261 3.2.3): 1/4 1/2 1/4 in each
// direction, the identity at the block's edges, rounded once.
void filterModel(const uint8_t* src, int step, uint8_t* dst) {
  int t[8][8];
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      t[r][c] = (c == 0 || c == 7) ? 4 * src[r * step + c]
                                   : src[r * step + c - 1] + 2 * src[r * step + c] + src[r * step + c + 1];
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      dst[8 * r + c] = static_cast<uint8_t>((r == 0 || r == 7) ? (t[r][c] + 2) >> 2
                                                               : (t[r - 1][c] + 2 * t[r][c] + t[r + 1][c] + 8) >> 4);
}

// Vector prediction: from the previous macroblock only when it was
// transmitted just before, was motion compensated and this one does not start
// a row of the GOB; differences wrap into -16..15; chroma vectors halve toward
// zero; FIL filters the prediction; what is not transmitted is copied.
TEST(H261Handmade, VectorPredictionFilterAndCopiesFollowTheStandard) {
  Writer w;
  intraPicture(w);
  w.picture();
  w.gob(1, 8);
  struct Mb {
    int addr;  // 1..33
    int vx, vy;
    bool fil;
  };
  std::vector<Mb> expect;
  const auto mc = [&](int inc, int addr, int dx, int dy, int vx, int vy, bool fil = false) {
    w.mba(inc);
    w.mcMb(dx, dy, fil);
    expect.push_back({addr, vx, vy, fil});
  };
  mc(2, 2, 8, 2, 8, 2);       // the first of the GOB: no prediction
  mc(1, 3, 0, 0, 8, 2);       // predicted
  mc(1, 4, -3, -2, 5, 0);     // predicted, moved
  w.mba(1);                   // 5: intra, the levels of the first picture
  w.intraMb({26, 27, 28, 29, 64, 100});
  mc(1, 6, 1, 3, 1, 3);       // after an intra macroblock: no prediction
  mc(2, 8, -1, 1, -1, 1);     // 7 not transmitted: no prediction
  mc(3, 11, -3, 0, -3, 0);
  mc(1, 12, 1, -2, 1, -2);    // starts the GOB's second row: no prediction
  mc(1, 13, 8, 0, 9, -2);
  mc(1, 14, 8, 0, -15, -2);   // 17 wraps to -15 (chroma -7: toward zero)
  mc(1, 15, -3, 0, 14, -2);   // -18 wraps to 14
  mc(1, 16, -3, 3, 11, 1, true);
  mc(1, 17, 0, 0, 11, 1, true);  // predicted from a filtered one
  Error e;
  h261::Stats stats;
  const std::vector<Frame> got = decodeBytes(w.bytes(), &e, &stats);
  ASSERT_FALSE(e) << e.what;
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(stats.filterMbs, 2);
  EXPECT_EQ(stats.skipped, 99 - 13);

  const Frame& ref = got[0];
  Frame want = ref;
  for (const Mb& m : expect) {
    const int mx = (m.addr - 1) % 11, my = (m.addr - 1) / 11;
    for (int p = 0; p < 3; ++p) {
      const int n = p ? 8 : 16, pw = ref.planeWidth(p);
      const int vx = p ? m.vx / 2 : m.vx, vy = p ? m.vy / 2 : m.vy;
      const auto& src = ref.planes[static_cast<size_t>(p)];
      auto& dst = want.planes[static_cast<size_t>(p)];
      for (int by = 0; by < n; by += 8)
        for (int bx = 0; bx < n; bx += 8) {
          uint8_t pred[64];
          const int x0 = n * mx + bx + vx, y0 = n * my + by + vy;
          ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x0 + 8 <= pw && y0 + 8 <= ref.planeHeight(p));
          uint8_t block[64];
          for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
              block[8 * r + c] = static_cast<uint8_t>(src[static_cast<size_t>((y0 + r) * pw + x0 + c)]);
          if (m.fil)
            filterModel(block, 8, pred);
          else
            std::copy(block, block + 64, pred);
          for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
              dst[static_cast<size_t>((n * my + by + r) * pw + n * mx + bx + c)] = pred[8 * r + c];
        }
    }
  }
  const Difference d = firstDifference(got[1], want);
  EXPECT_FALSE(d.found) << d.describe();
}

// CIF: twelve GOBs, two a row, odd numbers on the left; 33 macroblocks each,
// 11 a row. Each macroblock's flat levels tell its GOB and address.
TEST(H261Handmade, CifGobsAndMacroblocksLandInPlace) {
  Writer w;
  w.picture(true);
  for (int gn = 1; gn <= 12; ++gn) {
    w.gob(gn, 8);
    for (int m = 1; m <= 33; ++m) {
      w.mba(1);
      const int y = 20 + 2 * (m - 1) + gn % 2;
      w.intraMb({y, y, y, y, 10 * gn, 130 + m});
    }
  }
  Error e;
  const std::vector<Frame> got = decodeBytes(w.bytes(), &e);
  ASSERT_FALSE(e) << e.what;
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].width, 352);
  ASSERT_EQ(got[0].height, 288);
  for (int my = 0; my < 18; ++my)
    for (int mx = 0; mx < 22; ++mx) {
      const int gn = 2 * (my / 3) + mx / 11 + 1, m = 11 * (my % 3) + mx % 11 + 1;
      const int want[3] = {20 + 2 * (m - 1) + gn % 2, 10 * gn, 130 + m};
      for (int p = 0; p < 3; ++p) {
        const int n = p ? 8 : 16;
        const int v = got[0].planes[static_cast<size_t>(p)][static_cast<size_t>((n * my + 5) * got[0].planeWidth(p) +
                                                                                 n * mx + 5)];
        EXPECT_NEAR(v, want[p], 1) << "macroblock (" << mx << ", " << my << ") plane " << p;
      }
    }
}

// Streams that break the syntax or need what the decoder has not: a named
// error after the pictures before it.
TEST(H261Handmade, RefusalsNameTheFault) {
  struct Case {
    const char* name;
    std::function<void(Writer&)> write;
    ErrorKind kind;
    const char* says;
    size_t pictures;
  };
  const auto oneIntra = [](Writer& w, int gn) {
    w.gob(gn, 8);
    w.mba(1);
    w.intraMb({10, 10, 10, 10, 10, 10});
  };
  const Case cases[] = {
      {"vector outside", [](Writer& w) { intraPicture(w); w.picture(); w.gob(1, 8); w.mba(1); w.mcMb(-1, 0); },
       ErrorKind::Corrupt, "motion vector (-1, 0) points outside the picture", 1},
      {"vector below", [](Writer& w) { intraPicture(w); w.picture(); w.gob(5, 8); w.code("00000100010"); w.mcMb(0, 1); },
       ErrorKind::Corrupt, "points outside the picture", 1},
      {"GOB 2 in QCIF", [&](Writer& w) { w.picture(); oneIntra(w, 2); }, ErrorKind::Corrupt,
       "GOB number 2 in a QCIF picture", 0},
      {"GOB 13 in CIF", [&](Writer& w) { w.picture(true); oneIntra(w, 13); }, ErrorKind::Corrupt,
       "GOB number 13 in a CIF picture", 0},
      {"still image", [](Writer& w) { w.picture(false, false); }, ErrorKind::Unsupported, "still-image mode", 0},
      {"inter first", [](Writer& w) { w.picture(); w.gob(1, 8); w.mba(1); w.mcMb(0, 0); }, ErrorKind::Corrupt,
       "an inter macroblock without a reference picture", 0},
      {"copy first", [&](Writer& w) { w.picture(); oneIntra(w, 1); }, ErrorKind::Corrupt,
       "not transmitted without a reference picture", 0},
      {"GQUANT 0", [](Writer& w) { intraPicture(w); w.picture(); w.gob(1, 0); }, ErrorKind::Corrupt, "GQUANT 0", 1},
      {"MQUANT 0", [](Writer& w) { w.picture(); w.gob(1, 8); w.mba(1); w.code("0000001"); w.put(0, 5); },
       ErrorKind::Corrupt, "MQUANT 0", 0},
      {"DC 0", [](Writer& w) { w.picture(); w.gob(1, 8); w.mba(1); w.intraMb({10, 0, 10, 10, 10, 10}); },
       ErrorKind::Corrupt, "qxviReconstructCoeffsIntra_H261_1u16s returned status -191", 0},
      {"address past 33", [](Writer& w) { intraPicture(w); w.picture(); w.gob(1, 8); w.code("00000011000"); w.mcMb(0, 0); w.mba(2); },
       ErrorKind::Corrupt, "macroblock address past the GOB", 1},
      {"GOB twice", [&](Writer& w) { intraPicture(w); w.picture(); oneIntra(w, 1); oneIntra(w, 1); },
       ErrorKind::Corrupt, "macroblock transmitted twice", 1},
      {"CBP 0", [](Writer& w) { intraPicture(w); w.picture(); w.gob(1, 8); w.mba(1); w.code("01"); w.mvd(0); w.mvd(0); w.code("000000001"); },
       ErrorKind::Corrupt, "CBP matches no code", 1},
  };
  for (const Case& c : cases) {
    Writer w;
    c.write(w);
    Error e;
    const std::vector<Frame> got = decodeBytes(w.bytes(), &e);
    EXPECT_EQ(e.kind, c.kind) << c.name << ": " << e.what;
    EXPECT_NE(e.what.find(c.says), std::string::npos) << c.name << ": " << e.what;
    EXPECT_EQ(got.size(), c.pictures) << c.name;
  }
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
    Error e;
    const std::vector<Frame> got = decodeBytes(d, &e);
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

// The command prints the reference decoder's MD5s (exact leg) and names the
// first difference from a reference file: the exact leg's pictures written
// as the reference, with one sample changed.
TEST_P(H261Stream, TheCheckCommandPrintsTheReferenceMd5sAndNamesADifference) {
  ASSERT_TRUE(mpegCheckCommandBuilt());
  const Stream& st = GetParam();
  const std::string stream = fixture(st.name, "h261");
#if !QXVCONF_FFMPEG_IDCT
  const CommandResult r = runMpegCheckCommand({"--idct=peer", stream});
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("--idct=peer"), std::string::npos) << r.output;
  GTEST_SKIP() << "the reference decoder's simple IDCT (libavcodec.a) is not linked";
#else
  fixtures::FrameMd5 ref;
  ASSERT_TRUE(fixtures::readFrameMd5(std::string("h261/") + st.name, ref));
  const CommandResult r = runMpegCheckCommand({"--md5", "--format=h261", "--idct=peer", stream});
  ASSERT_EQ(r.status, 0) << r.output;
  for (size_t i = 0; i < ref.md5.size(); ++i)
    EXPECT_NE(r.output.find(std::to_string(i) + " 176x144 " + ref.md5[i] + "\n"), std::string::npos)
        << "picture " << i << "\n" << r.output;

  Error e;
  const std::vector<Frame> pictures = decodeFixture(st.name, {&ff_simple_idct_int16_8bit}, nullptr, &e);
  ASSERT_FALSE(e) << e.what;
  ASSERT_EQ(pictures.size(), 6u);
  ASSERT_EQ(pictures[0].raw().size(), 38016u);
  std::vector<uint8_t> raw, changed;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const std::vector<uint8_t> r1 = pictures[i].raw();
    raw.insert(raw.end(), r1.begin(), r1.end());
  }
  const CommandResult same =
      runMpegCheckCommand({"--idct=peer", stream, writeTempFile(std::string(st.name) + "_same.yuv", raw)});
  EXPECT_EQ(same.status, 0) << same.output;
  EXPECT_NE(same.output.find("identical to the reference"), std::string::npos) << same.output;
  changed = raw;
  // Picture 4, Cb sample (30, 21): macroblock (3, 2).
  changed[4 * 38016 + 176 * 144 + 21 * 88 + 30] ^= 1;
  const CommandResult d =
      runMpegCheckCommand({"--idct=peer", stream, writeTempFile(std::string(st.name) + ".yuv", changed)});
  EXPECT_EQ(d.status, 1) << d.output;
  EXPECT_NE(d.output.find("picture 4: macroblock (3, 2) plane Cb sample (30, 21)"), std::string::npos) << d.output;
  raw.resize(raw.size() - 38016);
  const CommandResult shortRef =
      runMpegCheckCommand({"--idct=peer", stream, writeTempFile(std::string(st.name) + "_short.yuv", raw)});
  EXPECT_EQ(shortRef.status, 1) << shortRef.output;
  EXPECT_NE(shortRef.output.find("picture 5: the reference ends before it"), std::string::npos) << shortRef.output;
#endif
}

INSTANTIATE_TEST_SUITE_P(Fixtures, H261Stream, testing::ValuesIn(kStreams),
                         [](const testing::TestParamInfo<Stream>& i) { return std::string(i.param.name); });


// The command's refusals and verdicts on what is not a whole H.261 stream.
TEST(H261Command, RefusalsAndDamage) {
  ASSERT_TRUE(mpegCheckCommandBuilt());
  const std::string h261 = fixture("h261", "h261");
  std::vector<uint8_t> data;
  ASSERT_TRUE(readFile(h261, data));
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      // An H.261 stream read as another format is damaged there.
      {{"--format=mpeg4", h261}, 3, "damaged stream: no picture in it"},
      {{"--format=h263", h261}, 3, "damaged stream: no picture start code"},
      {{"--format=mpeg1", fixtures::dir() + "/mpeg/mpeg2_422.m2v"}, 4, "MPEG-2 sequence extensions"},
      {{"--format=vc1", h261}, 4, "unknown format vc1"},
      {{"--idct=library", writeTempFile("h261_empty.h261", {})}, 3, "no MPEG-1/2, MPEG-4, H.263 or H.261 start code"},
      {{"--idct=library", "--format=h261", writeTempFile("h261_empty.h261", {})}, 3, "no picture in it"},
      // Cut inside the second picture (bytes 7517 to 8719): the first is whole.
      {{"--idct=library", "--md5", writeTempFile("h261_cut.h261", std::vector<uint8_t>(data.begin(), data.begin() + 8000))},
       3, "(after 1 pictures)"},
      {{"--idct=library", fixtures::dir() + "/h261/missing.h261"}, 4, "cannot read"},
  };
  for (const Case& c : cases) {
    const CommandResult r = runMpegCheckCommand(c.args);
    EXPECT_EQ(r.status, c.status) << c.args.front() << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args.front() << "\n" << r.output;
  }
}
}  // namespace
