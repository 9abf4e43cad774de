// The decoder on hand-made streams: I_PCM (which no fixture holds: the
// encoder never writes it) with an intra neighbour predicted from its
// samples, and refusals that name the feature or the export that stopped
// the picture.
#include "conformance/h264/decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "conformance/synthetic.h"
#include "support/cavlc_writer.h"

namespace {

using namespace qxvconf;
using namespace qxvconf::synthetic;

// pcmSliceBits: a 32x16 picture, I_PCM then Intra_16x16 and chroma in DC
// prediction with nothing coded.
TEST(ConformanceDecoder, PcmSamplesAndTheIntraPredictionFromThem) {
  SpsSpec sps;
  sps.widthMbs = 2;
  Decoder dec;
  dec.open(stream(sps, PpsSpec{}, pcmSliceBits()));
  Frame f;
  const Error e = dec.nextPicture(f);
  ASSERT_FALSE(e) << e.what;
  ASSERT_EQ(f.width, 32);
  ASSERT_EQ(f.height, 16);
  const auto sample = [&](int p, int x, int y) {
    return static_cast<int>(f.planes[static_cast<size_t>(p)][static_cast<size_t>(y * f.planeWidth(p) + x)]);
  };
  // The I_PCM macroblock holds its samples.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(sample(0, i % 16, i / 16), pcmSample(i)) << "luma " << i;
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 64; ++i) EXPECT_EQ(sample(1 + c, i % 8, i / 8), pcmSample(256 + 64 * c + i)) << "chroma " << i;
  // Intra_16x16 DC with only the left neighbour: (sum of p[-1, 0..15] + 8)
  // >> 4 on every sample.
  int sum = 0;
  for (int y = 0; y < 16; ++y) sum += pcmSample(16 * y + 15);
  for (int y = 0; y < 16; ++y)
    for (int x = 16; x < 32; ++x) ASSERT_EQ(sample(0, x, y), (sum + 8) >> 4) << x << ", " << y;
  // Chroma DC with only the left neighbour: each 4x4 quadrant the rounded
  // mean of the four left samples of its rows, (s + 2) >> 2.
  for (int c = 0; c < 2; ++c)
    for (int half = 0; half < 2; ++half) {
      int s = 0;
      for (int y = 4 * half; y < 4 * half + 4; ++y) s += pcmSample(256 + 64 * c + 8 * y + 7);
      for (int y = 4 * half; y < 4 * half + 4; ++y)
        for (int x = 8; x < 16; ++x) ASSERT_EQ(sample(1 + c, x, y), (s + 2) >> 2) << c << ": " << x << ", " << y;
    }
  EXPECT_EQ(dec.nextPicture(f).kind, ErrorKind::EndOfStream);
  EXPECT_EQ(dec.stats().mbs[static_cast<size_t>(MbClass::IPCM)], 1);
}

// Lossless (High 4:4:4 Predictive, 4:2:0, QP'Y 0) with a chroma QP offset
// of 3: the transform bypass follows QP'Y alone, so chroma bypasses too,
// although its QP'C is 3. One Intra_16x16 macroblock, DC prediction (128
// everywhere: no neighbours), luma without residual, chroma DC levels only:
// under the bypass each DC level is the residual of its 4x4 block's first
// sample (8.5.11.1), untransformed.
TEST(ConformanceDecoder, LosslessChromaBypassesUnderAChromaQpOffset) {
  SpsSpec sps;
  sps.profile = 244;
  sps.transformBypass = true;
  PpsSpec pps;
  pps.high = true;
  pps.chromaQpOffset = 3;
  const int dc[2][4] = {{5, -3, 0, 2}, {-1, 0, 7, 1}};
  BitWriter w;
  idrSliceHeader(w, 7);
  w.ue(7);       // I_16x16_2_1_0: DC prediction, chroma DC coded, no luma AC
  w.ue(0);       // intra_chroma_pred_mode: DC
  w.se(-26);     // mb_qp_delta: QPY 0
  w.putBit(1);   // luma DC block, coeff_token at nC 0: TotalCoeff 0
  for (const auto& plane : dc) {
    const std::vector<int64_t> levels(plane, plane + 4);
    qxvtest::cavlc::writeBlock(w, qxvtest::cavlc::tokenTableForNc(-1), 4, qxvtest::cavlc::syntaxOf(levels.data(), 4));
  }
  Decoder dec;
  dec.open(stream(sps, pps, w));
  Frame f;
  const Error e = dec.nextPicture(f);
  ASSERT_FALSE(e) << e.what;
  for (int i = 0; i < 256; ++i) EXPECT_EQ(f.planes[0][static_cast<size_t>(i)], 128) << "luma " << i;
  for (int c = 0; c < 2; ++c)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const int want = 128 + (x % 4 == 0 && y % 4 == 0 ? dc[c][2 * (y / 4) + x / 4] : 0);
        EXPECT_EQ(f.planes[static_cast<size_t>(1 + c)][static_cast<size_t>(8 * y + x)], want)
            << (c ? "Cr" : "Cb") << " (" << x << ", " << y << ")";
      }
}

// Lossless Intra_8x8 (the committed lossless stream has horizontal
// Intra_8x8 blocks only, and 8-bit samples): one macroblock, blocks 0 and 1
// DC (half the sample range: no neighbours, no residual), block 2 vertical
// from block 0's bottom row, block 3 vertical from block 1 (no residual).
// Block 2's four interleaved parts each code one level at their position 0,
// which the 8x8 scan puts at raster (0, 0), (1, 0), (0, 1), (0, 2); under
// the bypass those are the residual, accumulated down the columns: column 0
// holds 5, 5 + 7, 5 + 7 - 2 from row 2 on, column 1 -3 in every row. At 8
// bits through the 8-bit entries, at 10 through the High record entries.
TEST(ConformanceDecoder, LosslessIntra8x8VerticalAccumulatesDownTheColumns) {
  const struct {
    int bitDepth;
    int qpDelta;  // to QP'Y 0 from QPY 26: QPY -QpBdOffsetY, wrapping at 52 + QpBdOffsetY
  } depths[] = {{8, -26}, {10, 26}};
  for (const auto& d : depths) {
    SCOPED_TRACE(d.bitDepth);
    SpsSpec sps;
    sps.profile = 244;
    sps.bitDepth = d.bitDepth;
    sps.transformBypass = true;
    PpsSpec pps;
    pps.high = true;
    BitWriter w;
    idrSliceHeader(w, 7);
    w.ue(0);      // I_NxN
    w.putBit(1);  // transform_size_8x8_flag
    w.putBit(1);  // block 0: predicted mode (DC: no neighbours)
    w.putBit(1);  // block 1: predicted mode (DC: no upper neighbour)
    w.putBit(0);  // block 2: predicted DC, rem_intra8x8_pred_mode 0: vertical
    w.put(0, 3);
    w.putBit(1);  // block 3: predicted min(vertical, DC): vertical
    w.ue(0);      // intra_chroma_pred_mode: DC
    w.ue(31);     // coded_block_pattern 4: luma 8x8 block 2 only (Table 9-4, intra)
    w.se(d.qpDelta);
    const int first[4] = {5, -3, 7, -2};
    for (const int level : first) {
      // nC 0 or 1 for every part: one table.
      std::vector<int64_t> levels(16, 0);
      levels[0] = level;
      qxvtest::cavlc::writeBlock(w, qxvtest::cavlc::tokenTableForNc(0), 16,
                                 qxvtest::cavlc::syntaxOf(levels.data(), 16));
    }
    Decoder dec;
    dec.open(stream(sps, pps, w));
    Frame f;
    const Error e = dec.nextPicture(f);
    ASSERT_FALSE(e) << e.what;
    ASSERT_EQ(f.bitDepth, d.bitDepth);
    EXPECT_EQ(dec.stats().recon.bypassAccumulated[3][0], 1);
    const int half = 1 << (d.bitDepth - 1);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        int want = half;
        if (y >= 8 && x == 0) want += y == 8 ? 5 : (y == 9 ? 12 : 10);
        if (y >= 8 && x == 1) want -= 3;
        EXPECT_EQ(f.planes[0][static_cast<size_t>(16 * y + x)], want) << "luma (" << x << ", " << y << ")";
      }
    for (int c = 1; c < 3; ++c)
      for (const uint16_t v : f.planes[static_cast<size_t>(c)]) EXPECT_EQ(v, half) << "plane " << c;
  }
}

// One macroblock of a monochrome High picture: Intra_16x16 DC, nothing
// coded (no intra_chroma_pred_mode in monochrome syntax).
Bytes monochromePicture() {
  SpsSpec sps;
  sps.profile = 100;
  sps.chromaFormat = 0;
  BitWriter w;
  idrSliceHeader(w, 7);
  w.ue(3);      // I_16x16_2_0_0
  w.se(0);      // mb_qp_delta
  w.putBit(1);  // DC block coeff_token at nC 0: TotalCoeff 0
  return stream(sps, PpsSpec{}, w);
}

TEST(ConformanceDecoder, RefusalsNameTheFeatureOrTheExport) {
  PpsSpec cabac;
  cabac.cabac = true;
  const Refusal cases[] = {
      // The parser's refusals come through.
      {"CABAC", stream(SpsSpec{}, cabac, idrSliceBits(7)), ErrorKind::Unsupported, "CABAC"},
      {"monochrome", monochromePicture(), ErrorKind::Unsupported, "monochrome"},
      // Intra_16x16 vertical prediction in the top-left macroblock: the
      // export refuses the missing upper neighbour.
      {"vertical prediction without the upper row", stream(SpsSpec{}, PpsSpec{}, idrSliceBits(7)), ErrorKind::Corrupt,
       "qxviReconstructLumaIntra16x16MB_H264_16s8u_C1R returned status -117"},
  };
  for (const auto& c : cases) {
    Decoder dec;
    dec.open(c.data);
    Frame f;
    const Error e = dec.nextPicture(f);
    EXPECT_EQ(e.kind, c.kind) << c.what << ": " << e.what;
    EXPECT_NE(e.what.find(c.message), std::string::npos) << c.what << ": " << e.what;
    // Nothing more after an error.
    EXPECT_EQ(dec.nextPicture(f).kind, c.kind) << c.what;
  }
}

}  // namespace
