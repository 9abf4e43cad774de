// The parsing layer of the conformance decoder on the committed fixtures:
// every slice parses exactly to its rbsp_stop_one_bit, every picture's
// macroblocks are all covered, and each macroblock's type, partition and QP
// equal what the reference decoder reported for it. Each fixture must also
// reach the coding tools it was made for.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <string>

#include "conformance/fixtures.h"
#include "conformance/h264/frame.h"
#include "conformance/h264/stream.h"

namespace {

using namespace qxvconf;

// What a fixture's pictures contain, counted over the whole stream.
struct Stats {
  int pictures = 0;
  int slices = 0;
  int maxSlicesPerPicture = 0;
  int profileIdc = 0;
  int chromaFormat = 0;
  int bitDepth = 0;
  bool cropped = false;
  bool spsScaling = false, ppsScaling = false;
  bool customScaling = false;   // a list that is neither flat nor the default
  bool deblockOff = false;      // disable_deblocking_filter_idc 1
  bool deblockOffsets = false;  // non-zero alpha or beta offsets
  int chromaQpOffset = 0;
  int weightedSlices = 0;  // P slices with explicit luma and chroma weights
  // Classes that never occur have no entry, so readers must allow for a missing key. The sum of
  // the values is the stream's macroblock count, which the transform-bypass check relies on.
  std::map<MbClass, int> classes;
  // The first four count macroblocks by partition shape; subBelow8x8 counts 8x8 quarters, so one
  // macroblock can add up to four to it.
  int inter16x16 = 0, inter16x8 = 0, inter8x16 = 0, inter8x8 = 0, subBelow8x8 = 0;
  int refIdxAboveZero = 0;
  int maxNumRefIdx = 0;
  int qpDeltas = 0;           // macroblocks with a non-zero mb_qp_delta
  int interTransform8x8 = 0;  // inter macroblocks with the 8x8 transform
  int bypassMbs = 0;
  int chromaQpAbove29 = 0;  // macroblocks whose chroma QP index reaches the table's upper part
  int lumaDcBlocks = 0, chromaDcBlocks = 0, chromaAcBlocks = 0, luma4x4Blocks = 0, luma8x8Blocks = 0;
  int outOfFrameBlocks = 0;  // inter 4x4 blocks whose reference area leaves the picture
  int nonZeroSkipMvs = 0;    // P_Skip macroblocks with a predicted, non-zero vector
  unsigned intra4x4Modes = 0, intra8x8Modes = 0, intra16x16Modes = 0, chromaModes = 0;
};

// Each list is judged on its own and may match either default, whatever its position, so a set
// mixing flat and default lists still counts as not custom. One list that is neither is enough to
// return false.
bool isFlatOrDefault(const ScalingLists& s) {
  for (size_t i = 0; i < 6; ++i) {
    const auto& l = s.list4x4[i];
    const bool flat = std::all_of(l.begin(), l.end(), [](uint8_t v) { return v == 16; });
    if (!flat && l != kDefault4x4Intra && l != kDefault4x4Inter) return false;
  }
  for (size_t i = 0; i < 2; ++i) {
    const auto& l = s.list8x8[i];
    const bool flat = std::all_of(l.begin(), l.end(), [](uint8_t v) { return v == 16; });
    if (!flat && l != kDefault8x8Intra && l != kDefault8x8Inter) return false;
  }
  return true;
}

// The reference decoder's characters for a macroblock.
char typeChar(const Macroblock& m) {
  switch (m.cls) {
    case MbClass::I4x4:
    case MbClass::I8x8: return 'i';
    case MbClass::I16x16: return 'I';
    case MbClass::IPCM: return 'P';
    case MbClass::PSkip: return 'S';
    case MbClass::PInter: return '>';
    case MbClass::BSkip: return 'd';
    case MbClass::BInter: {
      // Type 0 in a B slice is B_Direct_16x16, which codes no partition or reference index of its
      // own, so it is told apart before the lists are looked at.
      if (m.mbType == 0) return 'D';
      if (m.part == Part::P8x8) return 'X';  // B_8x8 counts as using both lists
      // A negative index means the list is unused for that part. The lists are examined over the
      // whole macroblock: with the upper 16x8 half predicted from list 0 and the lower from list
      // 1, both flags are set and the result is 'X', though no single part is bi-predicted.
      const bool l0 = std::any_of(m.refIdx.begin(), m.refIdx.end(), [](int8_t r) { return r >= 0; });
      const bool l1 = std::any_of(m.refIdx1.begin(), m.refIdx1.end(), [](int8_t r) { return r >= 0; });
      return l0 && l1 ? 'X' : (l1 ? '<' : '>');
    }
  }
  return '?';
}
// Gives the second character of the reference decoder's report. Intra, skipped and direct
// macroblocks give a blank, and so does 16x16, so a blank alone does not say which it was;
// typeChar's result is compared alongside it.
char partitionChar(const Macroblock& m) {
  if (m.cls != MbClass::PInter && !(m.cls == MbClass::BInter && m.mbType != 0)) return ' ';
  switch (m.part) {
    case Part::P16x16: return ' ';
    case Part::P16x8: return '-';
    case Part::P8x16: return '|';
    case Part::P8x8: return '+';
  }
  return '?';
}

// A 4x4 block's reference area, with the 6-tap filter's margins where the
// vector is fractional, reaches outside the decoded picture.
bool leavesPicture(int x, int y, Mv mv, int width, int height) {
  // Vectors are in quarter samples. The shift rounds towards minus infinity and the low two bits
  // give the fraction, so -3 becomes position -1 plus one quarter.
  const int ix = x + (mv.x >> 2), iy = y + (mv.y >> 2);
  // The six-tap filter needs two samples before the block and three after it. The upper bounds are
  // exclusive: with width 16, a block at x 8 and mv.x 5 spans 7 to 16 and stays inside, while mv.x
  // 9 gives 8 to 17 and leaves.
  const int x0 = ix - ((mv.x & 3) ? 2 : 0), x1 = ix + 4 + ((mv.x & 3) ? 3 : 0);
  const int y0 = iy - ((mv.y & 3) ? 2 : 0), y1 = iy + 4 + ((mv.y & 3) ? 3 : 0);
  return x0 < 0 || y0 < 0 || x1 > width || y1 > height;
}

// Adds one picture to the running statistics. Counters accumulate and flags stay set once raised,
// so it must be called exactly once for each parsed picture; parseFixture does so before its
// comparisons, so that a picture failing one is still counted.
void count(const ParsedPicture& pic, Stats& s) {
  ++s.pictures;
  s.slices += static_cast<int>(pic.slices.size());
  s.maxSlicesPerPicture = std::max(s.maxSlicesPerPicture, static_cast<int>(pic.slices.size()));
  s.profileIdc = pic.sps.profileIdc;
  s.chromaFormat = pic.sps.chromaFormatIdc;
  s.bitDepth = pic.sps.bitDepthLuma;
  s.cropped = s.cropped || pic.sps.cropping;
  s.spsScaling = s.spsScaling || pic.sps.scalingMatrixPresent;
  for (const Slice& sl : pic.slices) {
    s.ppsScaling = s.ppsScaling || sl.pps.scalingMatrixPresent;
    s.customScaling = s.customScaling || !isFlatOrDefault(sl.pps.scaling);
    s.deblockOff = s.deblockOff || sl.header.disableDeblockingFilterIdc == 1;
    s.deblockOffsets = s.deblockOffsets || sl.header.sliceAlphaC0OffsetDiv2 != 0 || sl.header.sliceBetaOffsetDiv2 != 0;
    s.chromaQpOffset = sl.pps.chromaQpIndexOffset;
    if (sl.header.type == SliceType::P) s.maxNumRefIdx = std::max(s.maxNumRefIdx, sl.header.numRefIdxActive);
    const auto& w = sl.header.weights;
    if (sl.pps.weightedPred && sl.header.hasWeights &&
        std::any_of(w.begin(), w.end(), [](const PredWeight& p) { return p.lumaFlag; }) &&
        std::any_of(w.begin(), w.end(), [](const PredWeight& p) { return p.chromaFlag; }))
      ++s.weightedSlices;
  }
  const int w = pic.widthMbs() * 16, h = pic.heightMbs() * 16;
  for (size_t a = 0; a < pic.mbs.size(); ++a) {
    const Macroblock& m = pic.mbs[a];
    const int mbx = static_cast<int>(a) % pic.widthMbs(), mby = static_cast<int>(a) / pic.widthMbs();
    ++s.classes[m.cls];
    if (m.mbQpDelta != 0) ++s.qpDeltas;
    if (m.bypass) ++s.bypassMbs;
    // Chroma QP equals its index up to 29 and falls behind it from 30 on, where 30 maps to 29.
    // With an offset of 2, luma QP 28 is the first to count.
    if (m.qpY + pic.slices[static_cast<size_t>(m.slice)].pps.chromaQpIndexOffset >= 30) ++s.chromaQpAbove29;
    if (m.lumaDcCoded) ++s.lumaDcBlocks;
    s.chromaDcBlocks += __builtin_popcount(m.chromaDcCoded);
    s.chromaAcBlocks += __builtin_popcount(m.chromaAcCoded[0]) + __builtin_popcount(m.chromaAcCoded[1]);
    (m.transform8x8 ? s.luma8x8Blocks : s.luma4x4Blocks) += __builtin_popcount(m.lumaCoded);
    if (m.cls == MbClass::I4x4)
      for (uint8_t mode : m.intra4x4Mode) s.intra4x4Modes |= 1u << mode;
    if (m.cls == MbClass::I8x8)
      for (uint8_t mode : m.intra8x8Mode) s.intra8x8Modes |= 1u << mode;
    if (m.cls == MbClass::I16x16) s.intra16x16Modes |= 1u << m.intra16x16Mode;
    if (isIntra(m.cls)) s.chromaModes |= 1u << m.intraChromaMode;
    if (m.cls == MbClass::PSkip && !(m.mv[0] == Mv{})) ++s.nonZeroSkipMvs;
    if (m.cls == MbClass::PInter) {
      if (m.transform8x8) ++s.interTransform8x8;
      switch (m.part) {
        case Part::P16x16: ++s.inter16x16; break;
        case Part::P16x8: ++s.inter16x8; break;
        case Part::P8x16: ++s.inter8x16; break;
        case Part::P8x8:
          ++s.inter8x8;
          for (SubPart sp : m.subPart) s.subBelow8x8 += sp != SubPart::S8x8;
          break;
      }
      for (int8_t r : m.refIdx) s.refIdxAboveZero += r > 0;
    }
    // Skipped macroblocks are included because they also fetch reference samples. Vectors are
    // stored per 4x4 block in raster order: block 6 is column 2, row 1, so its samples start at
    // (8, 4) within the macroblock.
    if (m.cls == MbClass::PInter || m.cls == MbClass::PSkip)
      for (int b = 0; b < 16; ++b)
        s.outOfFrameBlocks +=
            leavesPicture(16 * mbx + 4 * (b & 3), 16 * mby + 4 * (b >> 2), m.mv[static_cast<size_t>(b)], w, h);
  }
}

// The derived motion vectors (prediction, P_Skip included, plus the coded
// differences) against the reference decoder's: every vector it reports,
// and no inter macroblock without its report.
void expectMotion(const char* name, size_t n, const ParsedPicture& pic, const std::vector<fixtures::MvReport>& mvs) {
  // The reference decoder is expected to report one vector per 16x16, two per 16x8 or 8x16 and
  // four per 8x8 macroblock, with nothing extra for sub-partitions. Comparing the total catches
  // missing reports, which the loop below, driven by the reports, could not notice.
  size_t expected = 0;
  for (const Macroblock& m : pic.mbs) {
    if (m.cls == MbClass::PSkip || (m.cls == MbClass::PInter && m.part == Part::P16x16)) expected += 1;
    if (m.cls == MbClass::PInter && (m.part == Part::P16x8 || m.part == Part::P8x16)) expected += 2;
    if (m.cls == MbClass::PInter && m.part == Part::P8x8) expected += 4;
  }
  EXPECT_EQ(mvs.size(), expected) << name << " picture " << n;
  int mismatches = 0;
  for (const fixtures::MvReport& r : mvs) {
    // The reported point picks the macroblock and then the 4x4 block containing it. In a picture
    // 11 macroblocks wide, (40, 24) gives address 1 * 11 + 2 = 13 and block 4 * 2 + 2 = 10.
    const int addr = (r.y / 16) * pic.widthMbs() + r.x / 16;
    const Macroblock& m = pic.mbs[static_cast<size_t>(addr)];
    const Mv mv = m.mv[static_cast<size_t>(4 * ((r.y % 16) / 4) + (r.x % 16) / 4)];
    // A vector reported for an intra macroblock is a mismatch in itself. At most five failures are
    // printed for a picture, because one wrong vector can spread through prediction to its
    // neighbours.
    if (mismatches < 5 && (isIntra(m.cls) || mv.x != r.mvx || mv.y != r.mvy)) {
      ++mismatches;
      ADD_FAILURE() << name << " picture " << n << " macroblock " << addr << " block at (" << r.x << ", " << r.y << ") "
                    << r.w << "x" << r.h << ": derived vector (" << mv.x << ", " << mv.y << "), reference (" << r.mvx
                    << ", " << r.mvy << ")";
    }
  }
}

// Coding tools a fixture is made to reach.
enum Feature : unsigned {
  // The bits must stay contiguous and kWeighted the highest, because the test walks from bit 0 up
  // to it. A new flag also needs a case in has and in featureName.
  kInter = 1u << 0,          // P macroblocks of every partition shape
  kSubPartitions = 1u << 1,  // sub-macroblock partitions below 8x8
  kSkipMotion = 1u << 2,     // P_Skip with a predicted non-zero vector
  kOutOfFrame = 1u << 3,     // reference blocks reaching outside the picture
  kMultiRef = 1u << 4,       // reference indices above 0
  kIntra4x4 = 1u << 5,       // every Intra_4x4 mode
  kIntra8x8 = 1u << 6,       // Intra_8x8 macroblocks
  kIntra16x16 = 1u << 7,     // Intra_16x16 with a coded DC block
  kChromaModes = 1u << 8,    // every intra chroma mode
  kInter8x8Transform = 1u << 9,
  kScalingLists = 1u << 10,    // scaling lists in the PPS
  kCustomScaling = 1u << 11,   // lists that are neither flat nor the default
  kQpDelta = 1u << 12,         // non-zero mb_qp_delta
  kChromaQpTable = 1u << 13,   // chroma QP index in the table's non-linear part
  // Holds only if no slice in the stream turns the filter off, so it cannot be listed together
  // with kNoDeblock. Idc 2, which filters but not across slice edges, counts as on.
  kDeblock = 1u << 14,         // loop filter on
  kNoDeblock = 1u << 15,       // loop filter off (disable_deblocking_filter_idc 1)
  kDeblockOffsets = 1u << 16,  // non-zero alpha / beta offsets
  kSlices = 1u << 17,          // more than one slice per picture
  kCropping = 1u << 18,
  kBypass = 1u << 19,    // transform-bypass macroblocks
  kWeighted = 1u << 20,  // explicit weighted prediction, luma and chroma
};

// Answers from the finished statistics whether the stream reached the tool, so it is meaningful
// only after the last picture has been counted: kDeblock and kBypass can turn from true to false
// as more pictures arrive.
bool has(const Stats& s, Feature f) {
  const auto n = [&](MbClass c) { return s.classes.count(c) ? s.classes.at(c) : 0; };
  switch (f) {
    case kInter: return s.inter16x16 > 0 && s.inter16x8 > 0 && s.inter8x16 > 0 && s.inter8x8 > 0;
    case kSubPartitions: return s.subBelow8x8 > 0;
    case kSkipMotion: return s.nonZeroSkipMvs > 0;
    case kOutOfFrame: return s.outOfFrameBlocks > 0;
    case kMultiRef: return s.refIdxAboveZero > 0 && s.maxNumRefIdx > 1;
    // 0x1FF has nine bits, one for each of modes 0 to 8.
    case kIntra4x4: return n(MbClass::I4x4) > 0 && s.intra4x4Modes == 0x1FF;
    case kIntra8x8: return n(MbClass::I8x8) > 0 && s.luma8x8Blocks > 0;
    case kIntra16x16: return n(MbClass::I16x16) > 0 && s.lumaDcBlocks > 0;
    case kChromaModes: return s.chromaModes == 0xF;
    case kInter8x8Transform: return s.interTransform8x8 > 0;
    case kScalingLists: return s.ppsScaling;
    case kCustomScaling: return s.customScaling;
    case kQpDelta: return s.qpDeltas > 0;
    case kChromaQpTable: return s.chromaQpAbove29 > 0;
    case kDeblock: return !s.deblockOff;
    case kNoDeblock: return s.deblockOff;
    case kDeblockOffsets: return s.deblockOffsets;
    case kSlices: return s.maxSlicesPerPicture > 1;
    case kCropping: return s.cropped;
    case kWeighted: return s.weightedSlices > 0;
    case kBypass:
      // Transform bypass has to cover every macroblock of every class; one ordinary macroblock
      // makes the sum larger than bypassMbs.
      return s.bypassMbs == static_cast<int>(std::accumulate(s.classes.begin(), s.classes.end(), 0,
                                                             [](int a, const auto& c) { return a + c.second; }));
  }
  return false;
}

// Without B pictures the pictures come out in decoding order, and without
// list modifications or marking operations RefPicList0 holds the preceding
// pictures, latest first. Every reference index a macroblock uses must name
// a picture.
void expectReferences(const char* name, const ParsedPicture& pic, int& lastIdr, int& lastPoc) {
  // lastIdr and lastPoc carry state from one picture to the next, so pictures must be passed in
  // decoding order, starting with an IDR picture for lastIdr to be right.
  const SliceHeader& first = pic.header();
  if (first.idr) {
    lastIdr = pic.id;
  } else {
    EXPECT_GT(pic.poc, lastPoc) << name << " picture " << pic.id;
  }
  lastPoc = pic.poc;
  EXPECT_TRUE(pic.reference) << name << " picture " << pic.id;
  for (const Slice& sl : pic.slices) {
    const SliceHeader& h = sl.header;
    EXPECT_FALSE(h.adaptiveMarking) << name;
    if (h.type != SliceType::P || h.refListModification) continue;
    ASSERT_EQ(sl.refList0.size(), static_cast<size_t>(h.numRefIdxActive)) << name;
    for (size_t i = 0; i < sl.refList0.size(); ++i) {
      // Pictures before the last IDR cannot be referenced, so their places hold -1. With the IDR
      // at id 10, picture 12 and three active entries, the list must be 11, 10, -1.
      const int expected = pic.id - 1 - static_cast<int>(i);
      EXPECT_EQ(sl.refList0[i], expected >= lastIdr ? expected : -1) << name << " picture " << pic.id << " entry " << i;
    }
  }
  for (const Macroblock& m : pic.mbs) {
    if (m.cls != MbClass::PInter) continue;
    // Reference indices count within the list of the macroblock's own slice, so a picture with
    // several slices needs the lookup per macroblock.
    const Slice& sl = pic.slices[static_cast<size_t>(m.slice)];
    for (int8_t r : m.refIdx) EXPECT_GE(sl.refList0[static_cast<size_t>(r)], 0) << name << " picture " << pic.id;
  }
}

struct Fixture {
  const char* name;
  int profileIdc, chromaFormat, bitDepth;
  unsigned features;
};

// The name is the base shared by the stream, raw picture and report files. The three numbers are
// profile_idc, chroma_format_idc and luma bit depth as the sequence parameter set must give them;
// chroma format 1 is 4:2:0 and 2 is 4:2:2.
const Fixture kFixtures[] = {
    {"cbp_qp28", 66, 1, 8, kInter | kSubPartitions | kSkipMotion | kOutOfFrame | kIntra16x16 | kChromaModes | kDeblock},
    {"cbp_qp40_nodbk", 66, 1, 8,
     kInter | kSubPartitions | kSkipMotion | kOutOfFrame | kMultiRef | kIntra16x16 | kChromaModes | kChromaQpTable |
         kNoDeblock},
    {"cbp_aq_ref3_slices", 66, 1, 8,
     kInter | kSubPartitions | kSkipMotion | kOutOfFrame | kMultiRef | kIntra4x4 | kQpDelta | kDeblock |
         kDeblockOffsets | kSlices},
    {"cbp_slices_idc", 66, 1, 8,
     kInter | kSubPartitions | kSkipMotion | kOutOfFrame | kMultiRef | kIntra4x4 | kIntra16x16 | kNoDeblock |
         kDeblockOffsets | kSlices},
    {"cbp_pan_crop", 66, 1, 8,
     kInter | kSubPartitions | kSkipMotion | kOutOfFrame | kMultiRef | kIntra16x16 | kDeblock | kCropping},
    {"high_8x8_cqm", 100, 1, 8,
     kInter | kSkipMotion | kOutOfFrame | kMultiRef | kIntra8x8 | kIntra16x16 | kChromaModes | kInter8x8Transform |
         kScalingLists | kCustomScaling | kDeblock | kDeblockOffsets},
    {"high10_intra", 110, 1, 10,
     kIntra4x4 | kIntra8x8 | kIntra16x16 | kChromaModes | kScalingLists | kDeblock | kDeblockOffsets},
    {"high10_p", 110, 1, 10,
     kSubPartitions | kSkipMotion | kOutOfFrame | kMultiRef | kIntra16x16 | kChromaModes | kInter8x8Transform |
         kDeblock},
    {"high422_intra", 122, 2, 8, kIntra4x4 | kIntra8x8 | kIntra16x16 | kChromaModes | kDeblock},
    {"high422_10_intra", 122, 2, 10, kIntra4x4 | kIntra8x8 | kIntra16x16 | kChromaModes | kDeblock},
    {"high422_p", 122, 2, 8,
     kInter | kSubPartitions | kSkipMotion | kOutOfFrame | kMultiRef | kIntra8x8 | kIntra16x16 | kChromaModes |
         kInter8x8Transform | kDeblock},
    {"high422_10_p", 122, 2, 10,
     kInter | kSubPartitions | kSkipMotion | kOutOfFrame | kMultiRef | kIntra8x8 | kIntra16x16 | kChromaModes |
         kInter8x8Transform | kDeblock},
    {"lossless", 244, 1, 8,
     kSubPartitions | kSkipMotion | kOutOfFrame | kIntra8x8 | kIntra16x16 | kInter8x8Transform | kBypass | kNoDeblock},
    {"lossless_4x4", 244, 1, 8, kSubPartitions | kOutOfFrame | kBypass | kNoDeblock},
    {"high10_weightp", 110, 1, 10, kSubPartitions | kOutOfFrame | kMultiRef | kInter8x8Transform | kDeblock | kWeighted},
    {"main_weightp", 77, 1, 8,
     kInter | kSubPartitions | kOutOfFrame | kMultiRef | kIntra16x16 | kDeblock | kWeighted},
};

const char* featureName(Feature f) {
  switch (f) {
    case kInter: return "every P partition shape";
    case kSubPartitions: return "sub-partitions below 8x8";
    case kSkipMotion: return "P_Skip with a predicted vector";
    case kOutOfFrame: return "reference blocks outside the picture";
    case kMultiRef: return "reference indices above 0";
    case kIntra4x4: return "every Intra_4x4 mode";
    case kIntra8x8: return "Intra_8x8";
    case kIntra16x16: return "Intra_16x16 with a DC block";
    case kChromaModes: return "every intra chroma mode";
    case kInter8x8Transform: return "inter 8x8 transform";
    case kScalingLists: return "PPS scaling lists";
    case kCustomScaling: return "custom scaling lists";
    case kQpDelta: return "mb_qp_delta";
    case kChromaQpTable: return "chroma QP table above 29";
    case kDeblock: return "loop filter on";
    case kNoDeblock: return "loop filter off";
    case kDeblockOffsets: return "loop filter offsets";
    case kSlices: return "several slices";
    case kCropping: return "frame cropping";
    case kBypass: return "transform bypass";
    case kWeighted: return "explicit weighted prediction";
  }
  return "?";
}

// Parses a whole fixture, checking every picture against the reference
// decoder's reports; returns the stream's statistics.
Stats parseFixture(const Fixture& f) {
  // Checks here use EXPECT, or ADD_FAILURE with an explicit way out, because gtest's ASSERT macros
  // work only in functions returning void. On an early return the caller still tests the partial
  // statistics, so missing features may be reported as well.
  Stats s;
  fixtures::FrameMd5 md5;
  std::vector<fixtures::PictureReport> reports;
  std::vector<std::vector<fixtures::MvReport>> mvs;
  EXPECT_TRUE(fixtures::readFrameMd5(f.name, md5)) << f.name;
  EXPECT_TRUE(fixtures::readMbInfo(f.name, reports)) << f.name;
  EXPECT_TRUE(fixtures::readMvs(f.name, mvs)) << f.name;
  StreamParser parser;
  if (!parser.openFile(fixtures::path(f.name, "264"))) {
    ADD_FAILURE() << f.name << ": stream missing";
    return s;
  }
  ParsedPicture pic;
  int lastIdr = 0, lastPoc = 0;
  for (size_t n = 0;; ++n) {
    const Error e = parser.nextPicture(pic);
    if (e.kind == ErrorKind::EndOfStream) break;
    if (e) {
      ADD_FAILURE() << f.name << " picture " << n << ": " << e.what;
      return s;
    }
    count(pic, s);
    // Guards the access to reports[n] below. The opposite case, a stream that ends early, is
    // caught by the picture count after the loop.
    if (n >= reports.size()) {
      ADD_FAILURE() << f.name << ": more pictures than the reference decoder output";
      break;
    }
    EXPECT_EQ(pic.sps.outputWidth(), md5.width) << f.name;
    EXPECT_EQ(pic.sps.outputHeight(), md5.height) << f.name;
    const fixtures::PictureReport& rep = reports[n];
    EXPECT_EQ(rep.type, pic.header().type == SliceType::I ? 'I' : 'P') << f.name << " picture " << n;
    if (rep.mbs.size() != pic.mbs.size()) {
      ADD_FAILURE() << f.name << " picture " << n << ": " << pic.mbs.size() << " macroblocks, reference "
                    << rep.mbs.size();
      continue;
    }
    int mismatches = 0;
    for (size_t a = 0; a < pic.mbs.size() && mismatches < 5; ++a) {
      const Macroblock& m = pic.mbs[a];
      const fixtures::MbReport& r = rep.mbs[a];
      // The reference QP includes the bit-depth offset, so it is compared with qpPrimeY, not qpY.
      // At 10 bits the offset is 12, and a luma QP of 28 is reported as 40.
      const bool same = r.qp == m.qpPrimeY && r.type == typeChar(m) && r.partition == partitionChar(m);
      if (!same) {
        ++mismatches;
        ADD_FAILURE() << f.name << " picture " << n << " macroblock " << a << " ("
                      << a % static_cast<size_t>(pic.widthMbs()) << ", " << a / static_cast<size_t>(pic.widthMbs())
                      << "): parsed QP " << m.qpPrimeY << " type '" << typeChar(m) << partitionChar(m)
                      << "', reference QP " << r.qp << " type '" << r.type << r.partition << "'";
      }
    }
    for (const Slice& sl : pic.slices) EXPECT_GT(sl.dataBits, 0u) << f.name;
    expectReferences(f.name, pic, lastIdr, lastPoc);
    if (n < mvs.size()) expectMotion(f.name, n, pic, mvs[n]);
  }
  EXPECT_EQ(static_cast<size_t>(s.pictures), md5.md5.size()) << f.name;
  // The committed pictures are the ones the reference decoder checksummed.
  for (size_t n = 0; n < md5.md5.size(); ++n) {
    // A raw picture file has no header, so size, chroma format and depth must be set before
    // reading; together they determine where frame n starts. The dimensions are the cropped output
    // ones.
    Frame ref;
    ref.width = md5.width;
    ref.height = md5.height;
    ref.chromaFormat = f.chromaFormat;
    ref.bitDepth = f.bitDepth;
    EXPECT_TRUE(readRawFrame(fixtures::path(f.name, "yuv"), static_cast<int>(n), ref)) << f.name << " frame " << n;
    EXPECT_EQ(ref.md5(), md5.md5[n]) << f.name << " frame " << n;
  }
  // Reading one frame beyond the last must fail, which shows that the raw file holds no further
  // complete frame than the reference checksums cover.
  Frame past;
  past.width = md5.width;
  past.height = md5.height;
  past.chromaFormat = f.chromaFormat;
  past.bitDepth = f.bitDepth;
  EXPECT_FALSE(readRawFrame(fixtures::path(f.name, "yuv"), static_cast<int>(md5.md5.size()), past)) << f.name;
  EXPECT_EQ(s.profileIdc, f.profileIdc) << f.name;
  EXPECT_EQ(s.chromaFormat, f.chromaFormat) << f.name;
  EXPECT_EQ(s.bitDepth, f.bitDepth) << f.name;
  return s;
}

TEST(ConformanceParse, EveryFixtureParsesToTheStopBitAndMatchesTheReferenceReports) {
  for (const Fixture& f : kFixtures) {
    SCOPED_TRACE(f.name);
    const Stats s = parseFixture(f);
    EXPECT_GT(s.pictures, 0);
    // Tries bits 0 to 20 in turn, so each missing tool gets its own message. Reaching a tool the
    // fixture does not list is no failure.
    for (unsigned bit = 1; bit <= kWeighted; bit <<= 1) {
      const Feature feature = static_cast<Feature>(bit);
      if (f.features & bit) {
        EXPECT_TRUE(has(s, feature)) << f.name << " lacks " << featureName(feature);
      }
    }
  }
}

}  // namespace
