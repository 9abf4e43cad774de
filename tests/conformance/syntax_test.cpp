// The conformance decoder's syntax layer on hand-made input: byte-stream
// splitting and emulation prevention, the RBSP reader on the library's word
// cursor, the standard's tables, the scaling-list fall-back rules, and the
// refusals that name an unsupported feature or a broken stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "conformance/h264/macroblock.h"
#include "conformance/h264/nal.h"
#include "conformance/h264/params.h"
#include "conformance/h264/stream.h"
#include "conformance/synthetic.h"
#include "support/bitwriter.h"

namespace {

using namespace qxvconf;
using qxvtest::BitWriter;
using namespace qxvconf::synthetic;

Error parseAll(const Bytes& data, std::vector<ParsedPicture>* pictures = nullptr) {
  StreamParser parser;
  parser.open(data);
  for (;;) {
    ParsedPicture pic;
    const Error e = parser.nextPicture(pic);
    if (e.kind == ErrorKind::EndOfStream) return {};
    if (e) return e;
    if (pictures) pictures->push_back(std::move(pic));
  }
}

TEST(ConformanceSyntax, AnnexBSplittingAndEmulationPrevention) {
  // Three- and four-byte start codes, leading garbage, trailing zero bytes,
  // and an escaped payload.
  const Bytes data = {0x12, 0x00, 0x00, 0x01, 0x67, 0xAA, 0x00, 0x00, 0x00, 0x01, 0x68, 0x00, 0x00,
                      0x03, 0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x65, 0x80, 0x00};
  const auto units = splitAnnexB(data.data(), data.size());
  ASSERT_EQ(units.size(), 3u);
  EXPECT_EQ(units[0].type, 7);
  EXPECT_EQ(units[0].refIdc, 3);
  EXPECT_EQ(units[0].rbsp, (Bytes{0xAA}));
  EXPECT_EQ(units[1].type, 8);
  EXPECT_EQ(units[1].rbsp, (Bytes{0x00, 0x00, 0x01, 0x00, 0x00}));
  EXPECT_EQ(units[2].type, 5);
  EXPECT_EQ(units[2].rbsp, (Bytes{0x80}));

  const struct {
    Bytes in, out;
  } cases[] = {
      {{0x00, 0x00, 0x03, 0x03}, {0x00, 0x00, 0x03}},
      {{0x00, 0x03, 0x00}, {0x00, 0x03, 0x00}},
      {{0x00, 0x00, 0x03, 0x00, 0x00, 0x03}, {0x00, 0x00, 0x00, 0x00}},
      {{0x00, 0x00, 0x00, 0x03}, {0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) EXPECT_EQ(unescapeRbsp(c.in.data(), c.in.size()), c.out);
}

TEST(ConformanceSyntax, ReaderMixesFixedLengthAndLibraryCodesAcrossWords) {
  BitWriter w;
  w.put(0x5, 3);
  w.ue(300);
  w.put(0xABCDE, 20);
  w.se(-7);
  w.put(0xFFFFFFFFu, 32);
  w.ue(0);
  w.put(0x12345678u, 32);
  w.se(1000);
  w.ue(70000);
  w.se(-300);
  const Bytes b = rbsp(w);
  RbspReader r(b);
  EXPECT_EQ(r.u(3), 0x5u);
  EXPECT_EQ(r.ue(), 300u);
  EXPECT_EQ(r.u(20), 0xABCDEu);
  EXPECT_EQ(r.se(), -7);
  EXPECT_EQ(r.u(32), 0xFFFFFFFFu);
  EXPECT_EQ(r.ue(), 0u);
  EXPECT_EQ(r.u(32), 0x12345678u);
  EXPECT_EQ(r.se(), 1000);
  EXPECT_EQ(r.ue16(), 70000u % 65536u);  // the 16-bit decoder keeps the low 16 bits
  EXPECT_EQ(r.se16(), -300);
  EXPECT_EQ(r.bitPos(), w.size());
  EXPECT_FALSE(r.moreRbspData());
  EXPECT_FALSE(r.overrun());
  EXPECT_TRUE(r.trailingBits());
  // Reading on past the payload is reported.
  r.ue();
  EXPECT_TRUE(r.overrun());
}

TEST(ConformanceSyntax, StandardTables) {
  // Table 8-13 (frame scan), written out.
  const uint8_t zigzag8x8[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
                                 41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
                                 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
  const uint8_t zigzag4x4[16] = {0, 1, 4, 8, 5, 2, 3, 6, 9, 12, 13, 10, 7, 11, 14, 15};
  EXPECT_TRUE(std::equal(kZigzag8x8.begin(), kZigzag8x8.end(), zigzag8x8));
  EXPECT_TRUE(std::equal(kZigzag4x4.begin(), kZigzag4x4.end(), zigzag4x4));
  // Table 9-4: each column a permutation of the patterns, with the
  // standard's first and last rows.
  for (int col = 0; col < 2; ++col) {
    std::set<int> seen12, seen03;
    for (const auto& row : kCbpChroma12) seen12.insert(row[col]);
    for (const auto& row : kCbpChroma03) seen03.insert(row[col]);
    EXPECT_EQ(seen12.size(), 48u);
    EXPECT_EQ(*seen12.rbegin(), 47);
    EXPECT_EQ(seen03.size(), 16u);
    EXPECT_EQ(*seen03.rbegin(), 15);
  }
  EXPECT_EQ(kCbpChroma12[0][0], 47);
  EXPECT_EQ(kCbpChroma12[0][1], 0);
  EXPECT_EQ(kCbpChroma12[12][1], 47);
  EXPECT_EQ(kCbpChroma12[47][0], 41);
  EXPECT_EQ(kCbpChroma12[47][1], 41);
  EXPECT_EQ(kCbpChroma03[0][0], 15);
  EXPECT_EQ(kCbpChroma03[15][1], 9);
  // Table 8-15.
  const int qpc[][2] = {{0, 0},   {29, 29}, {30, 29}, {33, 32}, {34, 32}, {36, 34},
                        {37, 34}, {42, 37}, {44, 37}, {45, 38}, {48, 39}, {51, 39}};
  for (const auto& c : qpc) EXPECT_EQ(chromaQpFromIndex(c[0]), c[1]) << "qPI " << c[0];
  // Block positions in the decoding order of 4x4 blocks.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(blkAt(blkX(k), blkY(k)), k);
  EXPECT_EQ(blkX(5), 12);
  EXPECT_EQ(blkY(5), 0);
  EXPECT_EQ(blkX(10), 0);
  EXPECT_EQ(blkY(10), 12);
}

// Scaling lists: explicit values, useDefaultScalingMatrixFlag, the "repeat
// the last value" end, and fall-back rules A (SPS) and B (PPS).
TEST(ConformanceSyntax, ScalingListsAndFallBackRules) {
  std::vector<int> ascending = {-4};  // 4, 6, 8, ..., 34
  for (int j = 1; j < 16; ++j) ascending.push_back(2);
  const std::vector<int> useDefault = {-8};
  const std::vector<int> twenty = {12, -20};  // 20, then nextScale 0: 20 to the end
  SpsSpec s;
  s.profile = 100;
  s.scaling = true;
  s.lists = {useDefault, {}, ascending, {}, {}, twenty, {}, useDefault};
  PpsSpec p;
  p.high = true;
  p.scaling = true;
  const std::vector<int> thirty = {22, -30};
  p.lists = {{}, thirty, {}, {}, {}, {}, {}, thirty};

  std::vector<ParsedPicture> pics;
  const Error e = parseAll(stream(s, p, idrSliceBits(7)), &pics);
  ASSERT_FALSE(e) << e.what;
  ASSERT_EQ(pics.size(), 1u);
  const ScalingLists& seq = pics[0].sps.scaling;
  std::array<uint8_t, 16> asc{}, l20{}, l30{};
  for (int j = 0; j < 16; ++j) asc[static_cast<size_t>(j)] = static_cast<uint8_t>(4 + 2 * j);
  l20.fill(20);
  l30.fill(30);
  EXPECT_EQ(seq.list4x4[0], kDefault4x4Intra);
  EXPECT_EQ(seq.list4x4[1], kDefault4x4Intra);  // rule A: the previous list
  EXPECT_EQ(seq.list4x4[2], asc);
  // In raster order the ascending list's third value (scan position 2) is
  // below the first row: row 1, column 0.
  EXPECT_EQ(scalingListToRaster(seq.list4x4[2])[4], 8);
  EXPECT_EQ(scalingListToRaster(seq.list4x4[2])[15], 34);
  EXPECT_EQ(seq.list4x4[3], kDefault4x4Inter);  // rule A: the default
  EXPECT_EQ(seq.list4x4[4], kDefault4x4Inter);
  EXPECT_EQ(seq.list4x4[5], l20);
  EXPECT_EQ(seq.list8x8[0], kDefault8x8Intra);
  EXPECT_EQ(seq.list8x8[1], kDefault8x8Inter);
  const ScalingLists& pic = pics[0].slices[0].pps.scaling;
  EXPECT_EQ(pic.list4x4[0], seq.list4x4[0]);  // rule B: the sequence's list
  EXPECT_EQ(pic.list4x4[1], l30);
  EXPECT_EQ(pic.list4x4[2], l30);  // rule B: the previous list
  EXPECT_EQ(pic.list4x4[3], seq.list4x4[3]);
  EXPECT_EQ(pic.list4x4[5], kDefault4x4Inter);  // lists 4 and 5 repeat list 3
  EXPECT_EQ(pic.list8x8[0], seq.list8x8[0]);
  std::array<uint8_t, 64> l30x8{};
  l30x8.fill(30);
  EXPECT_EQ(pic.list8x8[1], l30x8);

  // A PPS with lists under an SPS without them falls back to the defaults.
  SpsSpec plain;
  plain.profile = 100;
  pics.clear();
  ASSERT_FALSE(parseAll(stream(plain, p, idrSliceBits(7)), &pics));
  EXPECT_EQ(pics[0].slices[0].pps.scaling.list4x4[0], kDefault4x4Intra);
  EXPECT_EQ(pics[0].slices[0].pps.scaling.list4x4[3], kDefault4x4Inter);
  EXPECT_EQ(pics[0].slices[0].pps.scaling.list8x8[0], kDefault8x8Intra);
}

TEST(ConformanceSyntax, HandMadePictureParses) {
  std::vector<ParsedPicture> pics;
  const Error e = parseAll(stream(SpsSpec{}, PpsSpec{}, idrSliceBits(2)), &pics);
  ASSERT_FALSE(e) << e.what;
  ASSERT_EQ(pics.size(), 1u);
  ASSERT_EQ(pics[0].mbs.size(), 1u);
  const Macroblock& m = pics[0].mbs[0];
  EXPECT_EQ(m.cls, MbClass::I16x16);
  EXPECT_EQ(m.intra16x16Mode, 0);
  EXPECT_EQ(m.qpY, 29);
  EXPECT_EQ(m.qpPrimeC[0], 29);
  EXPECT_FALSE(m.lumaDcCoded);
  EXPECT_EQ(pics[0].slices[0].header.disableDeblockingFilterIdc, 1);
}

// I_PCM: samples after the alignment bits, and as a neighbour it counts 16
// coefficients per block, so the next macroblock's DC block reads the
// fixed-length coeff_token of nC 8 and above.
TEST(ConformanceSyntax, PcmMacroblockAndItsNeighbourContext) {
  SpsSpec sps;
  sps.widthMbs = 2;
  std::vector<ParsedPicture> pics;
  const Error e = parseAll(stream(sps, PpsSpec{}, pcmSliceBits()), &pics);
  ASSERT_FALSE(e) << e.what;
  ASSERT_EQ(pics[0].mbs.size(), 2u);
  EXPECT_EQ(pics[0].mbs[0].cls, MbClass::IPCM);
  EXPECT_EQ(pics[0].mbs[1].cls, MbClass::I16x16);
  ASSERT_EQ(pics[0].pcm.size(), 384u);
  for (int i = 0; i < 384; ++i) EXPECT_EQ(pics[0].pcm[static_cast<size_t>(i)], pcmSample(i)) << i;
}

// A P slice header with every optional part: reference count override,
// list modification, prediction weights, marking operations and deblocking
// offsets; its one macroblock skipped.
// An IDR picture, then such a P slice whose luma weight is `lumaWeight`.
Bytes pSliceWithEveryOptionalPart(int lumaWeight) {
  SpsSpec sps;
  PpsSpec pps;
  pps.weighted = true;
  BitWriter w;
  w.ue(0);      // first_mb_in_slice
  w.ue(5);      // slice_type P
  w.ue(0);      // pic_parameter_set_id
  w.put(1, 4);  // frame_num
  w.put(2, 4);  // pic_order_cnt_lsb
  w.putBit(1);  // num_ref_idx_active_override_flag
  w.ue(0);      // num_ref_idx_l0_active_minus1
  w.putBit(1);  // ref_pic_list_modification_flag_l0
  w.ue(0);      // modification_of_pic_nums_idc: subtract
  w.ue(0);      // abs_diff_pic_num_minus1
  w.ue(3);
  w.ue(5);      // luma_log2_weight_denom
  w.ue(3);      // chroma_log2_weight_denom
  w.putBit(1);  // luma_weight_l0_flag
  w.se(lumaWeight);
  w.se(-3);
  w.putBit(1);  // chroma_weight_l0_flag
  w.se(9);
  w.se(1);
  w.se(7);
  w.se(-2);
  w.putBit(1);  // adaptive_ref_pic_marking_mode_flag
  w.ue(1);      // memory_management_control_operation 1
  w.ue(0);      // difference_of_pic_nums_minus1
  w.ue(0);
  w.se(-2);  // slice_qp_delta
  w.ue(0);   // disable_deblocking_filter_idc
  w.se(2);
  w.se(-3);
  w.ue(1);  // mb_skip_run
  return cat({stream(sps, pps, idrSliceBits(7)), nal(2, kNalSlice, rbsp(w))});
}

TEST(ConformanceSyntax, PSliceHeaderWithEveryOptionalPart) {
  StreamParser parser;
  parser.open(pSliceWithEveryOptionalPart(40));
  ParsedPicture idr, p;
  ASSERT_FALSE(parser.nextPicture(idr));
  const Error e = parser.nextPicture(p);
  ASSERT_FALSE(e) << e.what;
  const SliceHeader& h = p.header();
  EXPECT_EQ(h.type, SliceType::P);
  EXPECT_EQ(h.frameNum, 1u);
  EXPECT_EQ(h.pocLsb, 2u);
  EXPECT_EQ(h.numRefIdxActive, 1);
  ASSERT_EQ(h.modifications.size(), 1u);
  EXPECT_EQ(h.modifications[0].idc, 0);
  ASSERT_TRUE(h.hasWeights);
  EXPECT_EQ(h.lumaLog2Denom, 5);
  EXPECT_EQ(h.chromaLog2Denom, 3);
  ASSERT_EQ(h.weights.size(), 1u);
  EXPECT_EQ(h.weights[0].lumaWeight, 40);
  EXPECT_EQ(h.weights[0].lumaOffset, -3);
  EXPECT_EQ(h.weights[0].chromaWeight[0], 9);
  EXPECT_EQ(h.weights[0].chromaOffset[0], 1);
  EXPECT_EQ(h.weights[0].chromaWeight[1], 7);
  EXPECT_EQ(h.weights[0].chromaOffset[1], -2);
  ASSERT_EQ(h.mmcos.size(), 1u);
  EXPECT_EQ(h.mmcos[0].op, 1);
  EXPECT_EQ(h.sliceQp, 24);
  EXPECT_EQ(h.sliceAlphaC0OffsetDiv2, 2);
  EXPECT_EQ(h.sliceBetaOffsetDiv2, -3);
  EXPECT_EQ(p.slices[0].refList0, (std::vector<int>{0}));
  EXPECT_EQ(p.poc, 2);
  ASSERT_EQ(p.mbs.size(), 1u);
  EXPECT_EQ(p.mbs[0].cls, MbClass::PSkip);
  EXPECT_EQ(p.mbs[0].qpY, 24);
  // The marking operation dropped the IDR picture: only this one remains.
  ASSERT_EQ(parser.referenceFrames().size(), 1u);
  EXPECT_EQ(parser.referenceFrames()[0].id, 1);
  ParsedPicture none;
  EXPECT_EQ(parser.nextPicture(none).kind, ErrorKind::EndOfStream);
}

TEST(ConformanceSyntax, RefusalsNameTheFeatureOrTheFault) {
  SpsSpec interlaced;
  interlaced.frameMbsOnly = false;
  SpsSpec yuv444;
  yuv444.profile = 244;
  yuv444.chromaFormat = 3;
  PpsSpec cabac;
  cabac.cabac = true;
  PpsSpec groups;
  groups.sliceGroups = 2;
  const Refusal cases[] = {
      {"CABAC", stream(SpsSpec{}, cabac, idrSliceBits(7)), ErrorKind::Unsupported, "CABAC"},
      {"field picture", stream(interlaced, PpsSpec{}, interlacedIdrSliceBits(true)), ErrorKind::Unsupported,
       "field pictures (field_pic_flag 1)"},
      {"4:4:4", stream(yuv444, PpsSpec{}, idrSliceBits(7)), ErrorKind::Unsupported, "4:4:4"},
      {"slice groups", stream(SpsSpec{}, groups, idrSliceBits(7)), ErrorKind::Unsupported, "slice groups"},
      {"IDR B slice", stream(SpsSpec{}, PpsSpec{}, idrSliceBits(6)), ErrorKind::Corrupt, "IDR picture with a P or B"},
      {"SI slice", stream(SpsSpec{}, PpsSpec{}, idrSliceBits(9)), ErrorKind::Unsupported, "SP and SI"},
      {"missing PPS", cat({nal(3, kNalSps, rbsp(spsBits(SpsSpec{}))), nal(3, kNalIdrSlice, rbsp(idrSliceBits(7)))}),
       ErrorKind::Corrupt, "missing PPS"},
      {"truncated residual", stream(SpsSpec{}, PpsSpec{}, idrSliceBits(7, true)), ErrorKind::Corrupt,
       "runs past the slice"},
      {"weight out of range", pSliceWithEveryOptionalPart(128), ErrorKind::Corrupt, "outside -128..127"},
  };
  for (const auto& c : cases) {
    const Error e = parseAll(c.data);
    EXPECT_EQ(e.kind, c.kind) << c.what << ": " << e.what;
    EXPECT_NE(e.what.find(c.message), std::string::npos) << c.what << ": " << e.what;
  }
  // A frame picture of an interlaced sequence without MBAFF is a frame like
  // any other.
  std::vector<ParsedPicture> pics;
  const Error e = parseAll(stream(interlaced, PpsSpec{}, interlacedIdrSliceBits(false)), &pics);
  EXPECT_FALSE(e) << e.what;
  ASSERT_EQ(pics.size(), 1u);
  EXPECT_EQ(pics[0].mbs.size(), 2u);  // 16x32: two rows of map units
  EXPECT_FALSE(pics[0].mbaff());
}

}  // namespace
